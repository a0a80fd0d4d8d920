#include "sew.h"

#include "design/byte_cursor.h"
#include "design/threads.h"

namespace {

const int32_t SewCapacity = 1000;

// Header: 16-bit colour count, then twelve 16-bit SEW thread numbers from offset 2.
const size_t ThreadTableOffset = 2;
const int32_t ThreadTableEntries = 12;
// Stitch data starts at 7544 with a jump-of-zero marker (0x80 0x02 0x00 0x00) that is skipped.
const size_t FirstStepOffset = 7548;

// Designs read from SEW start here in the 125 x 89.9 mm hoop.
const int32_t OriginX = 450, OriginY = 350;
const DesignRect SewHoop = {0, 0, 1250, 899};
const int32_t CoordinateLimit = 32000; // records hold 16-bit coordinates

// A step whose first byte is 0x80 is a control code named by its second byte.
const uint8_t ControlByte = 0x80;
const uint8_t ColourChangeCode = 0x01; // two padding bytes follow
const uint8_t JumpCode = 0x02;         // dx dy follow; (0, 0) is a block marker
const uint8_t EndCode = 0x10;

int32_t Signed8(uint8_t byte) {
    return byte < 0x80 ? byte : int32_t(byte) - 0x100;
}

bool InRange(int32_t x, int32_t y) {
    return x >= -CoordinateLimit && x <= CoordinateLimit && y >= -CoordinateLimit && y <= CoordinateLimit;
}

int32_t DecodeSteps(ByteCursor& file, Design* design) {
    DesignRect extents = {OriginX, OriginY, OriginX, OriginY};
    int32_t x = OriginX, y = OriginY;
    int32_t colour = 0;
    size_t at = FirstStepOffset;
    while (at + 2 <= file.Size()) {
        uint8_t first = file.At(at), second = file.At(at + 1);
        at += 2;
        if (first != ControlByte) {
            // SEW counts y upwards.
            x += Signed8(first);
            y -= Signed8(second);
            if (!InRange(x, y)) return ResultErrorReadingFile;
            if (!AppendRecord(design, x, y, Stitch)) return ResultNoMemory;
            design->stitchCount++;
            if (x < extents.left) extents.left = x;
            if (x > extents.right) extents.right = x;
            if (y < extents.top) extents.top = y;
            if (y > extents.bottom) extents.bottom = y;
        } else if (second == ColourChangeCode) {
            // Only twelve thread numbers are stored; later blocks take thread 0, "Any Color".
            colour++;
            int32_t thread =
                colour < ThreadTableEntries ? int32_t(file.U16At(ThreadTableOffset + 2 * size_t(colour))) : 0;
            if (!AppendColourChange(design, thread)) return ResultNoMemory;
            at += 2;
        } else if (second == JumpCode) {
            int32_t dx = Signed8(file.At(at)), dy = Signed8(file.At(at + 1));
            at += 2;
            if (file.Failed()) return ResultErrorReadingFile;
            if (dx == 0 && dy == 0) continue;
            x += dx;
            y -= dy;
            if (!InRange(x, y)) return ResultErrorReadingFile;
            if (!AppendRecord(design, x, y, Jump)) return ResultNoMemory;
            design->stitchCount++;
        } else if (second == EndCode) {
            break;
        }
        // Any other control code is ignored.
    }
    DesignInfo& info = design->info;
    info.stitchCount = design->stitchCount;
    design->extents = extents;
    info.extents = extents;
    info.width = extents.right - extents.left;
    info.height = extents.bottom - extents.top;
    return ResultOk;
}

// Writer: block lengths at offset 50, the stitch data from 7544, the design centred in the hoop.
const size_t BlockLengthOffset = 50;
const size_t ZeroFieldOffset = 26;
const size_t StitchDataOffset = 7544;
const int32_t LongestStep = 127;
// A design wider than 90 mm or higher than 70 mm starts its first step from a shifted point.
const int32_t WideDesign = 900, HighDesign = 700;
const int32_t WideShiftX = 175, WideShiftY = 99;

struct SewEncoder {
    OutputBuffer* out;
    int32_t pairs = 0; // stitch and jump pairs written

    void Pair(int32_t dx, int32_t dy, bool plain) {
        if (!plain || pairs == 0) {
            out->Put8(ControlByte);
            out->Put8(JumpCode);
        }
        out->Put8(uint32_t(dx) & 0xFF);
        out->Put8(uint32_t(dy) & 0xFF);
        pairs++;
    }

    // dy counts upwards. Steps of 127 on each axis beyond 127, then the rest.
    void Step(int32_t dx, int32_t dy, bool stitch) {
        while (dx > LongestStep || dx < -LongestStep || dy > LongestStep || dy < -LongestStep) {
            int32_t stepX = dx > LongestStep ? LongestStep : dx < -LongestStep ? -LongestStep : 0;
            int32_t stepY = dy > LongestStep ? LongestStep : dy < -LongestStep ? -LongestStep : 0;
            Pair(stepX, stepY, stitch);
            dx -= stepX;
            dy -= stepY;
        }
        Pair(dx, dy, stitch);
    }
};

} // namespace

Design* ReadSewDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    *result = ResultOk;
    ByteCursor file(start, end);
    Design* design = CreateDesign(FileTypeSew, SewCapacity);
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    int32_t firstThread = int32_t(file.U16At(ThreadTableOffset));
    if (file.Failed()) {
        *result = ResultErrorReadingFile;
    } else if (!AppendColourChange(design, firstThread) || !AppendRecord(design, OriginX, OriginY, Move)) {
        *result = ResultNoMemory;
    } else {
        design->startPoint = DesignPoint{OriginX, OriginY};
        design->info.startPoint = design->startPoint;
        design->hoop = SewHoop;
        // A file without stitch data (under 7550 bytes) is the start point alone.
        *result = DecodeSteps(file, design);
    }
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    ComputeHoopOffsets(design);
    return design;
}

void* LoadSewFile(const char* path, char* name, int32_t, int32_t* result, int32_t resource) {
    return LoadWithReader(FileTypeSew, ReadSewDesign, path, name, result, resource);
}

int32_t EncodeSewStitches(const Design* design, OutputBuffer* out, const ThreadMatchRow* table, int32_t rows,
                          bool standardColours) {
    out->Seek(0);
    out->Put16(uint32_t(design->info.colourCount));
    const DesignRect& extents = design->extents;
    int32_t centreX = (extents.left + extents.right) / 2, centreY = (extents.top + extents.bottom) / 2;
    int32_t previousX = centreX, previousY = centreY;
    if (extents.right - extents.left > WideDesign || extents.bottom - extents.top > HighDesign) {
        previousX -= WideShiftX;
        previousY -= WideShiftY;
    }
    SewEncoder encoder{out};
    out->Seek(StitchDataOffset);
    int32_t k = -1, previousThread = -1;
    size_t blockStart = StitchDataOffset;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        if (record.flag == ColourChange) {
            if (k >= ThreadTableEntries - 1) continue; // later colours go on in the twelfth
            size_t here = out->Tell();
            if (k >= 0) {
                out->Seek(BlockLengthOffset + 2 * size_t(k));
                out->Put16(uint32_t((here - blockStart) / 2));
                out->Seek(ZeroFieldOffset + 2 * size_t(k));
                out->Put16(0);
                out->Seek(here);
            }
            k++;
            if (k > 0) {
                out->Put8(ControlByte);
                out->Put8(ColourChangeCode);
                out->Put16(0);
            }
            blockStart = out->Tell();
            out->Put8(ControlByte);
            out->Put8(JumpCode);
            out->Put16(0);
            int32_t thread =
                MatchThread(design, k, previousThread, FileTypeSew, table, rows, standardColours);
            size_t after = out->Tell();
            out->Seek(ThreadTableOffset + 2 * size_t(k));
            out->Put16(uint32_t(thread));
            out->Seek(after);
            previousThread = thread;
            continue;
        }
        if (record.flag > ColourChange) continue;
        encoder.Step(record.x - previousX, previousY - record.y, record.flag == Stitch);
        previousX = record.x;
        previousY = record.y;
    }
    size_t end = out->Tell();
    if (k >= 0) {
        out->Seek(BlockLengthOffset + 2 * size_t(k));
        out->Put16(uint32_t((end - blockStart) / 2));
        out->Seek(end);
    }
    out->Put8(ControlByte);
    out->Put8(EndCode);
    return ResultOk;
}
