#include "pcs.h"

#include <string.h>

#include "design/arithmetic.h"
#include "design/byte_cursor.h"
#include "design/threads.h"
#include "services/settings.h"

namespace {

const int32_t PcsCapacity = 1000;

// The file's hoop by the code in byte 1, as (0, 0, width, height) in 0.1 mm. y in the files
// counts upwards from the hoop's bottom edge.
const DesignRect CodeHoops[] = {{0, 0, 330, 90}, {0, 0, 1665, 667}, {0, 0, 800, 800}, {0, 0, 1200, 1150}};
const uint32_t HoopCodeCount = 4;
const uint32_t ShortHoopCode = 0, LongHoopCode = 1, SmallPcsHoopCode = 2, LargePcsHoopCode = 3;

const uint8_t ColourChangeByte = 3; // every other flag byte marks a position
const uint8_t WrittenStitchByte = 0, WrittenMoveByte = 4;
const int32_t BlackThread = 96; // PCS palette "Black"

// "2" layout: hoop code at 1, a 16-bit field at 2 (16), for PCS 16 colours of (red, green, blue,
// 0) at 4, then the 16-bit record count and 9-byte records: x and y (signed 32-bit, 1/6 mm with
// 8 fraction bits) and the flag byte. PCD and PCQ have no colours. "1" layout: the count at 1.
const size_t ColoursOffset = 4, PcsCountOffset = 68, PcsRecordsOffset = 70;
const size_t PlainCountOffset = 4, PlainRecordsOffset = 6;
const size_t LongCountOffset = 1, LongRecordsOffset = 3;
const size_t FixedRecordSize = 9;
const uint32_t WrittenField2 = 16;
const int32_t PaletteSlots = 16;
const int32_t ChoosableSlots = 15; // the writer's best modes pick among slots 0..14

// After the records of the "2" layout: a 13-byte field, then text up to a zero byte.
const size_t TrailerFieldSize = 13;
const size_t TrailerTextRoom = 296;

// "0" layout: hoop code at 1, 16-bit count at 4, records from 6 of x and y (unsigned 16-bit,
// 1/6 mm) and the flag byte, padded to 6 bytes (7 when the hoop code is not 0).
const size_t ShortCountOffset = 4, ShortRecordsOffset = 6;

// Text layout: numbers beyond this stop growing.
const int64_t NumberCeiling = 100000000;

const int32_t FarthestDistance = 195075; // 3 * 255 * 255

const ThreadRgb24 DefaultPalette[PaletteSlots] = {
    {0, 0, 0},     {0, 0, 128},     {0, 0, 255},     {0, 128, 128},   {0, 255, 255}, {128, 0, 128},
    {255, 0, 255}, {128, 0, 0},     {255, 0, 0},     {0, 128, 0},     {0, 255, 0},   {128, 128, 0},
    {255, 255, 0}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255},
};

// Drops the 8 fraction bits, rounding toward minus infinity as an arithmetic shift does.
int64_t DropFraction(int64_t value) {
    return value >= 0 ? value / 256 : -((-value + 255) / 256);
}

int32_t Width(const DesignRect& r) {
    return r.right - r.left;
}
int32_t Height(const DesignRect& r) {
    return r.bottom - r.top;
}

// The position records of one design as they are read.
struct Positions {
    Design* design;
    bool any = false; // the first position (a Move) has been appended
    bool haveExtents = false;
    DesignRect extents = {0, 0, 0, 0};
    DesignPoint first = {0, 0};
};

// Appends a position: the first a Move, later ones a Stitch, or a Jump when it stays out of the
// extents. Answers 5 for a position a record cannot hold, 6 when memory is short.
int32_t AddPosition(Positions& p, int64_t x, int64_t y, bool inExtents) {
    if (!InRecordRange(x, y))
        return ResultErrorReadingFile;
    int32_t sx = int32_t(x), sy = int32_t(y);
    uint8_t flag = !p.any ? Move : inExtents ? Stitch : Jump;
    if (!AppendRecord(p.design, sx, sy, flag)) return ResultNoMemory;
    if (!p.any) {
        p.first = DesignPoint{sx, sy};
        p.any = true;
    }
    if (!inExtents) return ResultOk;
    if (!p.haveExtents) {
        p.extents = DesignRect{sx, sy, sx, sy};
        p.haveExtents = true;
    }
    GrowExtents(p.extents, sx, sy);
    return ResultOk;
}

// Extents, start point, stitch count and hoop into the design and its info. The positions are
// the hoop's own, so the design is not centred.
void Finish(Positions& p, int32_t stitchCount, const DesignRect& hoop) {
    p.design->stitchCount = stitchCount;
    DesignPoint startPoint = {p.first.x - p.extents.left, p.first.y - p.extents.top};
    FinishReadDesign(p.design, p.extents, startPoint, hoop, KeepFilePlace);
}

// Notes of the "2" and "1" layouts from `offset` on: the 13-byte field up to its first zero byte
// and up to 296 characters of the text after it. Missing bytes end the text.
void ReadTrailer(ByteCursor& file, size_t offset, DesignInfo& info) {
    size_t length = 0;
    for (size_t i = 0; i < TrailerFieldSize && offset + i < file.Size(); ++i) {
        uint8_t c = file.At(offset + i);
        if (c == 0) break;
        info.notes[length++] = char(c);
    }
    size_t text = offset + TrailerFieldSize;
    for (size_t i = 0; i < TrailerTextRoom && text + i < file.Size(); ++i) {
        uint8_t c = file.At(text + i);
        if (c == 0) break;
        info.notes[length++] = char(c);
    }
    info.notes[length] = 0;
}

// The "2" and "1" layouts. `longLayout` is the "1" layout, whose hoop is fixed.
int32_t ReadFixedLayout(ByteCursor& file, bool longLayout, Design* design) {
    FileTypeId type = FileTypeId(design->fileType);
    uint32_t hoopCode = longLayout ? LongHoopCode : file.At(1);
    if (hoopCode >= HoopCodeCount) return ResultErrorReadingFile;
    DesignRect hoop = CodeHoops[hoopCode];

    // A PCS file's slots become ThreadTable indices; the "1" layout holds no colours, so its
    // slots keep the default palette.
    int32_t slotThreads[PaletteSlots];
    bool pcs = type == FileTypePcs;
    size_t countOffset = longLayout ? LongCountOffset : pcs ? PcsCountOffset : PlainCountOffset;
    size_t offset = longLayout ? LongRecordsOffset : pcs ? PcsRecordsOffset : PlainRecordsOffset;
    if (pcs) {
        for (int32_t slot = 0; slot < PaletteSlots; ++slot) {
            ThreadRgb24 rgb = DefaultPalette[slot];
            if (!longLayout) {
                size_t at = ColoursOffset + size_t(slot) * 4;
                rgb = ThreadRgb24{file.At(at), file.At(at + 1), file.At(at + 2)};
            }
            slotThreads[slot] = PcsColourIndex(rgb, slot);
        }
    }
    uint32_t count = file.U16At(countOffset);
    if (file.Failed()) return ResultErrorReadingFile;

    // Records until `count` positions have been read; colour changes do not count.
    Positions p{design};
    for (uint32_t positions = 0; positions < count; offset += FixedRecordSize) {
        int32_t rawX = int32_t(file.U32At(offset));
        int32_t rawY = int32_t(file.U32At(offset + 4));
        uint8_t flag = file.At(offset + 8);
        if (file.Failed()) return ResultErrorReadingFile;
        if (flag == ColourChangeByte) {
            // The slot is the record's first byte; PCD and PCQ ignore colour changes.
            uint32_t slot = file.At(offset);
            if (slot >= uint32_t(PaletteSlots)) slot = 0;
            if (pcs && !AppendColourChange(design, slotThreads[slot])) return ResultNoMemory;
            continue;
        }
        if (design->info.colourCount == 0 && !AppendColourChange(design, pcs ? slotThreads[0] : BlackThread))
            return ResultNoMemory;
        int64_t x = DropFraction(MulDivRound64(rawX, 10, 6));
        int64_t y = hoop.bottom - DropFraction(MulDivRound64(rawY, 10, 6));
        int32_t added = AddPosition(p, x, y, true);
        if (added != ResultOk) return added;
        positions++;
    }
    ReadTrailer(file, offset, design->info);

    // A design that fits keeps the file's hoop, moved down when it starts above it; one that
    // does not is too big, and a small PCS hoop gives way to the large one.
    Finish(p, int32_t(count), hoop);
    if (Width(p.extents) <= Width(hoop) && Height(p.extents) <= Height(hoop)) {
        if (p.extents.top < hoop.top) design->hoopOffsetY = hoop.top - p.extents.top;
    } else {
        if (hoopCode == SmallPcsHoopCode) {
            design->hoop = CodeHoops[LargePcsHoopCode];
            design->hoopOffsetY = Height(CodeHoops[LargePcsHoopCode]) - Height(CodeHoops[SmallPcsHoopCode]);
        }
        design->info.tooBig = 1;
    }
    return ResultOk;
}

// The "0" layout: one black colour; records flagged 3 are kept as jumps, out of the extents.
int32_t ReadShortLayout(ByteCursor& file, Design* design) {
    uint32_t hoopCode = file.At(1);
    if (hoopCode >= HoopCodeCount) return ResultErrorReadingFile;
    const DesignRect& hoop = CodeHoops[hoopCode];
    size_t recordSize = hoopCode == ShortHoopCode ? 6 : 7;
    uint32_t count = file.U16At(ShortCountOffset);
    if (file.Failed()) return ResultErrorReadingFile;
    if (!AppendColourChange(design, BlackThread)) return ResultNoMemory;
    Positions p{design};
    for (uint32_t i = 0; i < count; ++i) {
        // The padding after the flag byte carries nothing and may be missing from the last record.
        size_t offset = ShortRecordsOffset + size_t(i) * recordSize;
        uint32_t rawX = file.U16At(offset), rawY = file.U16At(offset + 2);
        uint8_t flag = file.At(offset + 4);
        if (file.Failed()) return ResultErrorReadingFile;
        int32_t added =
            AddPosition(p, MulDivRound64(rawX, 10, 6), hoop.bottom - MulDivRound64(rawY, 10, 6), flag != ColourChangeByte);
        if (added != ResultOk) return added;
    }
    Finish(p, int32_t(count), hoop);
    return ResultOk;
}

bool IsBlank(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One "%d" as scanf reads it within [*at, limit): blanks, an optional sign, digits.
// False when no digit follows.
bool ScanNumber(ByteCursor& file, size_t* at, size_t limit, int64_t* value) {
    size_t i = *at;
    while (i < limit && IsBlank(file.At(i)))
        ++i;
    bool negative = false;
    if (i < limit && (file.At(i) == '+' || file.At(i) == '-')) {
        negative = file.At(i) == '-';
        ++i;
    }
    size_t digits = i;
    int64_t number = 0;
    for (; i < limit && file.At(i) >= '0' && file.At(i) <= '9'; ++i)
        if (number < NumberCeiling) number = number * 10 + (file.At(i) - '0');
    if (i == digits) return false;
    *value = negative ? -number : number;
    *at = i;
    return true;
}

// How many of the numbers of "%d: %d %d %d" a line holds, as scanf counts them.
int32_t ScanLine(ByteCursor& file, size_t at, size_t limit, int64_t numbers[4]) {
    if (!ScanNumber(file, &at, limit, &numbers[0])) return 0;
    if (at >= limit || file.At(at) != ':') return 1;
    ++at;
    int32_t count = 1;
    while (count < 4 && ScanNumber(file, &at, limit, &numbers[count]))
        count++;
    return count;
}

// The text layout: lines separated by line feeds, the first two skipped, then "index: x y" with
// an optional y offset that adds to every later line. The file's last byte is not read.
int32_t ReadTextLayout(ByteCursor& file, Design* design) {
    size_t limit = file.Size() - 1;
    size_t lineStart = 0;
    for (int32_t skipped = 0; skipped < 2; ++skipped) {
        while (lineStart < limit && file.At(lineStart) != '\n')
            ++lineStart;
        if (lineStart >= limit) return ResultCorruptedFile;
        ++lineStart;
    }
    const DesignRect& hoop = CodeHoops[design->fileType == FileTypePcd ? ShortHoopCode : LongHoopCode];
    if (!AppendColourChange(design, BlackThread)) return ResultNoMemory;
    Positions p{design};
    int64_t offset = 0;
    int32_t lines = 0;
    while (lineStart <= limit) {
        size_t lineEnd = lineStart;
        while (lineEnd < limit && file.At(lineEnd) != '\n')
            ++lineEnd;
        int64_t numbers[4];
        int32_t count = ScanLine(file, lineStart, lineEnd, numbers);
        if (count < 3) break;
        if (count == 4) offset += numbers[3];
        int32_t added =
            AddPosition(p, MulDivRound64(numbers[1], 10, 6), hoop.bottom - MulDivRound64(offset + numbers[2], 10, 6), true);
        if (added != ResultOk) return added;
        lines++;
        lineStart = lineEnd + 1;
    }
    Finish(p, lines, hoop);
    design->hoopOffsetY = hoop.bottom - p.extents.bottom;
    return ResultOk;
}

// The writer's colour slots, by the colour mode read when the write starts.
enum ColourMode { StandardColours, BestColours, BestColours22 };

struct SlotChooser {
    ColourMode mode;
    ThreadRgb24 header[PaletteSlots];
    bool taken[ChoosableSlots] = {};
    int32_t previousSlot = -1;
    int32_t previousThread = -1;
    int32_t counter = 0;
};

// The slot among 0..14 whose colour in `palette` is nearest to `rgb`, leaving out taken slots
// (when `taken` is given) and `skip`; the first candidate stands when none is nearer than the
// farthest distance. -1 when every slot is left out.
int32_t NearestSlot(const ThreadRgb24* palette, ThreadRgb24 rgb, const bool* taken, int32_t skip) {
    int32_t kept = -1, best = FarthestDistance;
    for (int32_t slot = 0; slot < ChoosableSlots; ++slot) {
        if ((taken != nullptr && taken[slot]) || slot == skip) continue;
        if (kept < 0) kept = slot;
        int32_t distance = ColourDistance(rgb, palette[slot]);
        if (distance < best) {
            best = distance;
            kept = slot;
        }
    }
    return kept;
}

int32_t ChooseSlot(SlotChooser& c, const Design* design, int32_t colour) {
    int32_t slot;
    if (c.mode == StandardColours) {
        slot = c.counter % PaletteSlots;
    } else if (c.mode == BestColours22) {
        ThreadRgb24 rgb = DesignColourRgb(design, colour);
        slot = NearestSlot(DefaultPalette, rgb, c.taken, -1);
        if (slot < 0)
            slot = NearestSlot(DefaultPalette, rgb, nullptr, c.previousSlot);
        else
            c.taken[slot] = true;
    } else {
        int32_t thread =
            MatchThread(design, colour, c.previousThread, FileTypePes, PecMatchTable, PecMatchRows);
        ThreadRgb24 rgb = ThreadRgb(thread);
        // The first 16 colours define the slots in order; later ones reuse the nearest slot as it
        // stands, so the blocks that already use it keep their colour.
        if (c.counter < PaletteSlots) {
            slot = c.counter;
            c.header[slot] = rgb;
        } else {
            slot = NearestSlot(c.header, rgb, nullptr, c.previousSlot);
        }
        c.previousThread = thread;
    }
    c.counter++;
    c.previousSlot = slot;
    return slot;
}

// Every position of the largest design fits the 16-bit count: the buffer fills up first.
static_assert(OutputBuffer::Ceiling / FixedRecordSize < 65536, "record count field is 16-bit");

} // namespace

Design* ReadPcsFamilyDesign(const uint8_t* start, const uint8_t* end, FileTypeId type, int32_t* result) {
    *result = ResultOk;
    ByteCursor file(start, end);
    uint8_t layout = file.At(0);
    if (file.Failed()) {
        *result = ResultErrorReadingFile;
        return nullptr;
    }
    if (layout != '2' && layout != '1' && layout != '0' && layout != ' ') {
        *result = ResultCorruptedFile;
        return nullptr;
    }
    Design* design = CreateDesign(type, PcsCapacity);
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    if (layout == '2' || layout == '1')
        *result = ReadFixedLayout(file, layout == '1', design);
    else if (layout == '0')
        *result = ReadShortLayout(file, design);
    else
        *result = ReadTextLayout(file, design);
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}

Design* ReadPcsDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    return ReadPcsFamilyDesign(start, end, FileTypePcs, result);
}

Design* ReadPcdDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    return ReadPcsFamilyDesign(start, end, FileTypePcd, result);
}

Design* ReadPcqDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    return ReadPcsFamilyDesign(start, end, FileTypePcq, result);
}

int32_t WritePcsDesign(Design* design, const char*, OutputBuffer* out, const char*) {
    const DesignRect& extents = design->extents;
    uint32_t hoopCode = Width(extents) <= Width(CodeHoops[SmallPcsHoopCode]) &&
                                Height(extents) <= Height(CodeHoops[SmallPcsHoopCode])
                            ? SmallPcsHoopCode
                            : LargePcsHoopCode;
    const DesignRect& hoop = CodeHoops[hoopCode];

    SlotChooser chooser;
    chooser.mode = WriterSettingChoice(SettingPcsColours) == ColoursStandard  ? StandardColours
                   : WriterSettingChoice(SettingPcsVersion22) == ChoiceYes ? BestColours22
                                                                                 : BestColours;
    memcpy(chooser.header, DefaultPalette, sizeof DefaultPalette);

    // The header; the colours and the count are written again once the records are known.
    out->Put8('2');
    out->Put8(hoopCode);
    out->Put16(WrittenField2);
    out->PutFill(0, PcsRecordsOffset - ColoursOffset);

    // Centred in the hoop; y counts upwards from the hoop's bottom edge.
    int32_t dx = (hoop.left + hoop.right) / 2 - (extents.left + extents.right) / 2;
    int32_t dy = (hoop.top + hoop.bottom) / 2 - (extents.top + extents.bottom) / 2;
    uint32_t positions = 0;
    size_t lastFlag = 0;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        if (record.flag == ColourChange) {
            out->Put8(uint32_t(ChooseSlot(chooser, design, record.x)));
            out->PutFill(0, FixedRecordSize - 2);
        } else if (record.flag == Move || record.flag == Stitch || record.flag == Jump) {
            int64_t rawX = MulDivRound64(int64_t(record.x + dx) * 256, 6, 10);
            int64_t rawY = MulDivRound64(int64_t(hoop.bottom - (record.y + dy)) * 256, 6, 10);
            // The first position reads as the move to the start: a first Stitch is sewn there
            // after it, as a stitch of no length.
            if (positions == 0 && record.flag == Stitch) {
                out->Put32(uint32_t(rawX));
                out->Put32(uint32_t(rawY));
                out->Put8(WrittenMoveByte);
                positions++;
            }
            out->Put32(uint32_t(rawX));
            out->Put32(uint32_t(rawY));
            positions++;
        } else {
            continue;
        }
        lastFlag = out->Tell();
        out->Put8(record.flag == ColourChange ? ColourChangeByte
                  : record.flag == Move       ? WrittenMoveByte
                                              : WrittenStitchByte);
    }
    size_t end = out->Tell();
    if (lastFlag != 0) {
        out->Seek(lastFlag);
        out->Put8(WrittenMoveByte);
    }
    out->Seek(ColoursOffset);
    for (const ThreadRgb24& rgb : chooser.header) {
        out->Put8(rgb.red);
        out->Put8(rgb.green);
        out->Put8(rgb.blue);
        out->Put8(0);
    }
    out->Put16(positions);
    out->Seek(end);

    // The trailer: a zero 13-byte field, then the notes and their zero byte.
    out->PutFill(0, TrailerFieldSize);
    size_t length = 0;
    while (length < TrailerTextRoom && length < size_t(DesignNotesSize) && design->info.notes[length] != 0)
        ++length;
    out->PutBytes(design->info.notes, length);
    out->Put8(0);
    return ResultOk;
}
