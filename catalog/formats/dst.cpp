#include "dst.h"

#include <stdio.h>
#include <string.h>

#include "design/byte_cursor.h"
#include "design/threads.h"

namespace {

const int32_t DstCapacity = 1000;
const size_t ReservedRecordLimit = 1000000;

// The header: carriage-return-ended text lines padded with spaces to 512 bytes.
const size_t HeaderSize = 512;
const size_t RecordSize = 3;
const size_t LineRoom = 40;              // buffer of the header line reader
const size_t LongestLine = 38;           // a line of 39 characters or more ends the header scan
const int32_t NumberCeiling = 100000000; // header numbers stop growing here

// Designs read from DST start at the middle of a 100 mm hoop.
const int32_t Origin = 500;
const DesignRect DstHoop = {0, 0, 1000, 1000};

// Byte 2 of a record: bits 0 and 1 are always set; bit 6 marks a colour change (and, with bit
// 7, the end record), bit 7 alone a jump.
const uint8_t AlwaysSet = 0x03;
const uint8_t ColourChangeBit = 0x40;
const uint8_t JumpBit = 0x80;
const uint8_t ColourChangeKind = 0xC0;
const uint8_t EndRecord[RecordSize + 1] = {0x00, 0x00, 0xF3, 0x1A}; // the end record and 0x1A

// +1, -1 or 0 from the bits of one step of a record byte.
constexpr int32_t Trit(uint8_t byte, int plusBit, int minusBit) {
    return ((byte >> plusBit) & 1) - ((byte >> minusBit) & 1);
}

// Bits (plus, minus) of each step: dx 1 and 9 in b0 (0, 1) and (2, 3), 3 and 27 in b1 likewise,
// 81 in b2 (2, 3); dy, counted upwards, 1 and 9 in b0 (7, 6) and (5, 4), 3 and 27 in b1
// likewise, 81 in b2 (5, 4).
// What each byte of a record adds to dx and dy, by its place in the record: a record's step is
// the sum over its three bytes.
struct StepTables {
    int8_t dx[RecordSize][256];
    int8_t dy[RecordSize][256];
};

constexpr StepTables MakeStepTables() {
    StepTables t = {};
    for (int32_t b = 0; b < 256; ++b) {
        uint8_t byte = uint8_t(b);
        t.dx[0][b] = int8_t(Trit(byte, 0, 1) + 9 * Trit(byte, 2, 3));
        t.dx[1][b] = int8_t(3 * Trit(byte, 0, 1) + 27 * Trit(byte, 2, 3));
        t.dx[2][b] = int8_t(81 * Trit(byte, 2, 3));
        t.dy[0][b] = int8_t(Trit(byte, 7, 6) + 9 * Trit(byte, 5, 4));
        t.dy[1][b] = int8_t(3 * Trit(byte, 7, 6) + 27 * Trit(byte, 5, 4));
        t.dy[2][b] = int8_t(81 * Trit(byte, 5, 4));
    }
    return t;
}

constexpr StepTables Steps = MakeStepTables();

int32_t RecordDx(const uint8_t bytes[RecordSize]) {
    return Steps.dx[0][bytes[0]] + Steps.dx[1][bytes[1]] + Steps.dx[2][bytes[2]];
}
int32_t RecordDy(const uint8_t bytes[RecordSize]) {
    return Steps.dy[0][bytes[0]] + Steps.dy[1][bytes[1]] + Steps.dy[2][bytes[2]];
}

// One record moves at most 81 + 27 + 9 + 3 + 1 units on each axis.
const int32_t LongestStep = 121;

// Encoding, largest step first: a remainder of at least (step + 1) / 2 takes +step, one below
// -(step - 1) / 2 takes -step. The step's bits sit in byte `byte`.
struct EncodeStep {
    int32_t value;
    int32_t byte;
    uint8_t plusX, minusX, plusY, minusY;
};
const EncodeStep EncodeSteps[] = {
    {81, 2, 0x04, 0x08, 0x20, 0x10}, {27, 1, 0x04, 0x08, 0x20, 0x10}, {9, 0, 0x04, 0x08, 0x20, 0x10},
    {3, 1, 0x01, 0x02, 0x80, 0x40},  {1, 0, 0x01, 0x02, 0x80, 0x40},
};

// The label field: "LA:" and 16 characters, the first a space. Machines read the header lines at
// fixed offsets, so a longer label is cut rather than moving every line after it.
const size_t LabelRoom = 15;
const char FixedHeaderText[] = "AX:-    0\rAY:+    0\rMX:+    0\rMY:+    0\rPD******\r\x1A";

// Copies the header line at `offset` up to its carriage return into `line`. Answers its length
// plus one, or 0 when it has 39 or more characters or no carriage return before `limit`.
size_t ReadHeaderLine(ByteCursor& file, size_t offset, size_t limit, char line[LineRoom]) {
    for (size_t length = 0; length <= LongestLine; ++length) {
        if (offset + length >= limit) return 0;
        uint8_t c = file.At(offset + length);
        if (c == '\r') {
            line[length] = 0;
            return length + 1;
        }
        line[length] = char(c);
    }
    return 0;
}

// Blanks, an optional sign and the digits up to the first other character.
int32_t HeaderNumber(const char* text) {
    while (*text == ' ')
        ++text;
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;
    int32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value < NumberCeiling) value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

// The ST count of a header that counts: its first line begins "LA:" and none of its four
// extents is 0. False when the header is to be ignored.
bool ReadHeaderCount(ByteCursor& file, int32_t* stitchRecords) {
    size_t limit = file.Size() < HeaderSize ? file.Size() : HeaderSize;
    char line[LineRoom];
    int32_t count = 0, plusX = 0, minusX = 0, plusY = 0, minusY = 0;
    size_t offset = 0;
    for (bool first = true;; first = false) {
        size_t step = ReadHeaderLine(file, offset, limit, line);
        if (step == 0) break;
        if (first && strncmp(line, "LA:", 3) != 0) return false;
        if (strncmp(line, "ST:", 3) == 0)
            count = HeaderNumber(line + 3);
        else if (strncmp(line, "+X:", 3) == 0)
            plusX = HeaderNumber(line + 3);
        else if (strncmp(line, "-X:", 3) == 0)
            minusX = -HeaderNumber(line + 3);
        else if (strncmp(line, "+Y:", 3) == 0)
            plusY = HeaderNumber(line + 3);
        else if (strncmp(line, "-Y:", 3) == 0)
            minusY = -HeaderNumber(line + 3);
        offset += step;
    }
    if (plusX == 0 || minusX == 0 || plusY == 0 || minusY == 0) return false;
    *stitchRecords = count;
    return true;
}

bool IsEndRecordAt(ByteCursor& file, size_t record) {
    size_t at = HeaderSize + record * RecordSize;
    return file.At(at) == EndRecord[0] && file.At(at + 1) == EndRecord[1] && file.At(at + 2) == EndRecord[2];
}

// The number of records to read when the header counts `counted` of the `present` records. Some
// writers count each trim once although they write it as several jumps, so their header falls
// short of the end record: when no counted record is the end record and one follows within the
// file, reading goes on through it. Otherwise the header's count stands.
size_t ReadOnToEndRecord(ByteCursor& file, size_t counted, size_t present) {
    for (size_t record = 0; record < counted; ++record)
        if (IsEndRecordAt(file, record)) return counted;
    for (size_t record = counted; record < present; ++record)
        if (IsEndRecordAt(file, record)) return record + 1;
    return counted;
}

int32_t DecodeRecords(ByteCursor& file, const uint8_t* start, size_t count, Design* design) {
    if (count > 0 && HeaderSize + count * RecordSize > file.Size()) return ResultErrorReadingFile;
    // Room for every record at once (for so many as a design may sensibly hold): the first colour
    // and the move, then at most one a record.
    if (!ReserveRecords(design, int32_t(count < ReservedRecordLimit ? count : ReservedRecordLimit) + 2))
        return ResultNoMemory;
    int32_t block = 1;
    if (!AppendColourChange(design, DefaultColourSequence(block))) return ResultNoMemory;
    if (!AppendRecord(design, Origin, Origin, Move)) return ResultNoMemory;
    // Jumps are not recorded and may wander far before a stitch: keep the position wide.
    int64_t x = Origin, y = Origin;
    DesignRect extents = {Origin, Origin, Origin, Origin};
    bool colourPending = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* bytes = start + HeaderSize + i * RecordSize; // within the file, checked above
        int32_t dx = RecordDx(bytes), dy = RecordDy(bytes);
        // A colour change (the end record too) takes effect at the next stitch, and only once
        // something has been sewn; its displacement is ignored.
        if (bytes[2] & ColourChangeBit) {
            if (design->stitchCount > 0) colourPending = true;
            continue;
        }
        x += dx;
        y -= dy;
        if (bytes[2] & JumpBit) continue;
        if (colourPending) {
            block++;
            if (!AppendColourChange(design, DefaultColourSequence(block))) return ResultNoMemory;
            colourPending = false;
        }
        int32_t result = AppendPosition(design, x, y, Stitch);
        if (result != ResultOk) return result;
        GrowExtents(extents, int32_t(x), int32_t(y));
    }
    FinishReadDesign(design, extents, DesignPoint{Origin, Origin}, DstHoop);
    return ResultOk;
}

void EncodeRecord(int32_t dx, int32_t dy, uint8_t kind, uint8_t bytes[RecordSize]) {
    bytes[0] = 0;
    bytes[1] = 0;
    bytes[2] = uint8_t(AlwaysSet | kind);
    for (const EncodeStep& step : EncodeSteps) {
        int32_t up = (step.value + 1) / 2, down = -(step.value - 1) / 2;
        if (dx >= up) {
            bytes[step.byte] |= step.plusX;
            dx -= step.value;
        } else if (dx < down) {
            bytes[step.byte] |= step.minusX;
            dx += step.value;
        }
        if (dy >= up) {
            bytes[step.byte] |= step.plusY;
            dy -= step.value;
        } else if (dy < down) {
            bytes[step.byte] |= step.minusY;
            dy += step.value;
        }
    }
}

void PutRecord(OutputBuffer* out, int32_t dx, int32_t dy, uint8_t kind) {
    uint8_t bytes[RecordSize];
    EncodeRecord(dx, dy, kind, bytes);
    out->PutBytes(bytes, RecordSize);
}

// The jump step on one axis: 121 toward `value` when it lies beyond 121 either way, else 0.
int32_t LongStep(int32_t value) {
    if (value > LongestStep) return LongestStep;
    if (value < -LongestStep) return -LongestStep;
    return 0;
}

} // namespace

Design* ReadDstDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    *result = ResultOk;
    ByteCursor file(start, end);
    // The signature: "LA" or two spaces.
    uint8_t first = file.At(0), second = file.At(1);
    if (file.Failed() || !((first == 'L' && second == 'A') || (first == ' ' && second == ' '))) {
        *result = ResultCorruptedFile;
        return nullptr;
    }
    Design* design = CreateDesign(FileTypeDst, DstCapacity);
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    // The file's length gives the records; a valid header may only lower the count.
    size_t count = file.Size() > HeaderSize ? (file.Size() - HeaderSize) / RecordSize : 0;
    int32_t headerCount;
    if (ReadHeaderCount(file, &headerCount) && (headerCount < 0 || size_t(headerCount) < count))
        count = ReadOnToEndRecord(file, headerCount < 0 ? 0 : size_t(headerCount), count);
    *result = DecodeRecords(file, start, count, design);
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}

int32_t WriteDstDesign(Design* design, const char* label, OutputBuffer* out, const char*) {
    out->PutFill(' ', HeaderSize);
    const DesignRect& extents = design->extents;
    int32_t centreX = (extents.left + extents.right) / 2, centreY = (extents.top + extents.bottom) / 2;
    int32_t previousX = centreX, previousY = centreY;
    int32_t colourChanges = 0;
    bool sewing = false, colourPending = false;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        if (record.flag == ColourChange) {
            colourPending = true;
            continue;
        }
        if (record.flag > ColourChange) continue;
        // Nothing is written before the first stitch, so a file never starts with a colour
        // change; after it moves and jumps are written as stitches.
        if (!sewing) {
            if (record.flag != Stitch) continue;
            sewing = true;
            colourPending = false;
        }
        if (colourPending) {
            PutRecord(out, 0, 0, ColourChangeKind);
            colourChanges++;
            colourPending = false;
        }
        int32_t dx = record.x - previousX, dy = previousY - record.y;
        while (dx > LongestStep || dx < -LongestStep || dy > LongestStep || dy < -LongestStep) {
            int32_t stepX = LongStep(dx), stepY = LongStep(dy);
            PutRecord(out, stepX, stepY, JumpBit);
            dx -= stepX;
            dy -= stepY;
        }
        PutRecord(out, dx, dy, 0);
        previousX = record.x;
        previousY = record.y;
    }
    out->PutBytes(EndRecord, sizeof EndRecord);
    size_t length = out->Tell();

    char text[LabelRoom + 1];
    size_t labelLength = label != nullptr ? strlen(label) : 0;
    if (labelLength > LabelRoom) labelLength = LabelRoom;
    for (size_t i = 0; i < labelLength; ++i)
        text[i] = uint8_t(label[i]) < 0x20 ? ' ' : label[i];
    text[labelLength] = 0;
    char header[HeaderSize];
    int written =
        snprintf(header, sizeof header, "LA: %-15s\rST:%7d\rCO:%3d\r+X:%5d\r-X:%5d\r+Y:%5d\r-Y:%5d\r", text,
                 int(length > HeaderSize ? (length - HeaderSize) / RecordSize : 0), int(colourChanges),
                 int(extents.right - centreX), int(centreX - extents.left), int(extents.bottom - centreY),
                 int(centreY - extents.top));
    // The lines take at most 129 bytes (a 35-character label, 32-bit numbers), so they and the
    // fixed text always fit the header.
    if (written < 0) written = 0;
    out->Seek(0);
    out->PutBytes(header, size_t(written));
    out->PutBytes(FixedHeaderText, sizeof FixedHeaderText - 1);
    out->Seek(length);
    return ResultOk;
}
