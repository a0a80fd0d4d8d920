#include "exp.h"

#include "design/byte_cursor.h"
#include "design/threads.h"

namespace {

const int32_t ExpCapacity = 1000;

// Designs read from EXP start at the middle of a 100 mm hoop.
const int32_t Origin = 500;
const DesignRect ExpHoop = {0, 0, 1000, 1000};

// A pair whose first byte is 0x80 is a control code; any other pair is a stitch (dx, dy) in
// signed bytes, y counted upwards.
const uint8_t Escape = 0x80;
const uint8_t ColourChangeCode = 0x01; // also 0x03; two zero bytes may follow
const uint8_t OtherColourChangeCode = 0x03;
const uint8_t JumpCode = 0x04; // also 0x02; followed by dx and dy
const uint8_t OtherJumpCode = 0x02;
const uint8_t SkipCode = 0x80; // followed by two bytes that mean nothing here
const uint8_t ColourChangeBytes[4] = {Escape, ColourChangeCode, 0x00, 0x00};

const int32_t LongestStep = 127;

bool FitsOneStep(int32_t value) {
    return value >= -LongestStep && value <= LongestStep;
}

int32_t ClipToStep(int32_t value) {
    if (value > LongestStep) return LongestStep;
    if (value < -LongestStep) return -LongestStep;
    return value;
}

int32_t DecodePairs(ByteCursor& file, Design* design) {
    int32_t block = 1;
    if (!AppendColourChange(design, DefaultColourSequence(block))) return ResultNoMemory;
    if (!AppendRecord(design, Origin, Origin, Move)) return ResultNoMemory;
    // Jumps are not recorded and may wander far before a stitch: keep the position wide.
    int64_t x = Origin, y = Origin;
    DesignRect extents = {Origin, Origin, Origin, Origin};
    size_t size = file.Size(), p = 0;
    while (size - p >= 2) {
        uint8_t b0 = file.At(p), b1 = file.At(p + 1);
        p += 2;
        if (b0 != Escape) {
            x += SignExtend(b0, 8);
            y -= SignExtend(b1, 8);
            int32_t result = AppendPosition(design, x, y, Stitch);
            if (result != ResultOk) return result;
            GrowExtents(extents, int32_t(x), int32_t(y));
            continue;
        }
        switch (b1) {
        case ColourChangeCode:
        case OtherColourChangeCode:
            // The two zero bytes are optional: a code at the very end still changes the colour.
            if (size - p >= 2 && file.At(p) == 0 && file.At(p + 1) == 0) p += 2;
            block++;
            if (!AppendColourChange(design, DefaultColourSequence(block))) return ResultNoMemory;
            break;
        case JumpCode:
        case OtherJumpCode:
            if (size - p < 2) return ResultErrorReadingFile;
            x += file.S8At(p);
            y -= file.S8At(p + 1);
            p += 2;
            break;
        case SkipCode:
            if (size - p < 2) return ResultErrorReadingFile;
            p += 2;
            break;
        default: // unknown codes are the pair alone
            break;
        }
    }
    if (file.Failed()) return ResultErrorReadingFile;
    FinishReadDesign(design, extents, DesignPoint{Origin, Origin}, ExpHoop);
    return ResultOk;
}

void PutJump(OutputBuffer* out, int32_t dx, int32_t dy) {
    const uint8_t bytes[4] = {Escape, JumpCode, uint8_t(dx), uint8_t(dy)};
    out->PutBytes(bytes, sizeof bytes);
}

} // namespace

Design* ReadExpDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    *result = ResultOk;
    Design* design = CreateDesign(FileTypeExp, ExpCapacity);
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    ByteCursor file(start, end);
    *result = DecodePairs(file, design);
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}

int32_t WriteExpDesign(Design* design, const char*, OutputBuffer* out, const char*) {
    const DesignRect& extents = design->extents;
    int32_t previousX = (extents.left + extents.right) / 2, previousY = (extents.top + extents.bottom) / 2;
    bool placed = false; // a position record has been written
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        if (record.flag == ColourChange) {
            if (placed) out->PutBytes(ColourChangeBytes, sizeof ColourChangeBytes);
            continue;
        }
        if (record.flag > ColourChange) continue;
        int32_t dx = record.x - previousX, dy = previousY - record.y;
        if (record.flag != Stitch && FitsOneStep(dx) && FitsOneStep(dy)) {
            // A short move: a jump half way, then a stitch the rest of the way.
            int32_t halfX = dx / 2, halfY = dy / 2;
            PutJump(out, halfX, halfY);
            dx -= halfX;
            dy -= halfY;
        } else {
            while (!FitsOneStep(dx) || !FitsOneStep(dy)) {
                int32_t stepX = ClipToStep(dx), stepY = ClipToStep(dy);
                PutJump(out, stepX, stepY);
                dx -= stepX;
                dy -= stepY;
            }
        }
        const uint8_t stitch[2] = {uint8_t(dx), uint8_t(dy)};
        out->PutBytes(stitch, sizeof stitch);
        placed = true;
        previousX = record.x;
        previousY = record.y;
    }
    return ResultOk;
}
