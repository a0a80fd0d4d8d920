#include "pec.h"

#include <string.h>

#include "design/byte_cursor.h"
#include "design/frame.h"

namespace {

const char PecSignature[] = "#PEC0001";
const size_t PecSignatureSize = 8;
const int32_t PecCapacity = 10000;

// Offsets within a PEC block.
const size_t SizeAsteriskByte = 0x21;
const size_t FirstColourByte = 0x31;
const size_t StitchLengthField = 0x202; // 24-bit: thumbnails begin at 0x200 + this
const size_t SizeMarkField = 0x206;     // 0xFF 0xF0, then width and height
const size_t WidthField = 0x208;
const size_t HeightField = 0x20A;
const size_t StartMarkSearch = 10; // positions tried for the start mark
const size_t ReservedRecordLimit = 1000000;

// Stitch stream codes.
const uint8_t EndOfStitches = 0xFF;
const uint8_t ColourChangeEscape = 0xFE;
const uint8_t ColourChangeCode = 0xB0;
const uint8_t LongForm = 0x80;
const uint8_t LongFormFlags = 0x70; // trim (0x10) and jump (0x20) bits, read as a jump

int32_t Signed12(uint32_t high, uint32_t low) { return SignExtend((high & 0x0F) << 8 | low, 12); }

bool FindStartMark(ByteCursor& block, size_t from, size_t* stitches) {
    for (size_t q = from; q < from + StartMarkSearch; ++q) {
        uint8_t b0 = block.At(q), b1 = block.At(q + 1);
        bool found = (b0 == 0xE0 && b1 == 0x01) || (b1 == 0x01 && block.At(q + 2) == 0xE0 && block.At(q + 3) == 0x01);
        if (block.Failed()) return false;
        if (found) {
            *stitches = q + 4;
            return true;
        }
    }
    return false;
}

} // namespace

int32_t DecodePecBlock(const uint8_t* blockStart, const uint8_t* end, Design* design, bool fromPes) {
    ByteCursor block(blockStart, end);
    DesignInfo& info = design->info;
    if (block.At(SizeAsteriskByte) != 0) info.sizeAsterisk = 1;
    uint8_t firstColour = block.At(FirstColourByte);
    if (block.Failed()) return ResultErrorReadingFile;
    if (!AppendColourChange(design, firstColour)) return ResultNoMemory;
    size_t nextColour = FirstColourByte + 1;

    size_t stitchEnd = StitchLengthField + block.U24At(StitchLengthField);
    if (stitchEnd > block.Size()) stitchEnd = block.Size();

    size_t p = SizeMarkField;
    bool haveSize = false;
    uint32_t headerWidth = 0, headerHeight = 0;
    if (block.At(p) == 0xFF && block.At(p + 1) == 0xF0) {
        headerWidth = block.U16At(WidthField);
        headerHeight = block.U16At(HeightField);
        haveSize = true;
        p = HeightField + 2;
    }
    if (block.Failed()) return ResultErrorReadingFile;
    size_t pos;
    if (!FindStartMark(block, p, &pos)) return block.Failed() ? ResultErrorReadingFile : ResultNoStitchStart;

    // Every record takes at least two bytes of the stitch data: room for them at once (for so many
    // as a design may sensibly hold; beyond, the array grows).
    size_t room = pos < stitchEnd ? (stitchEnd - pos) / 2 : 0;
    if (!ReserveRecords(design, int32_t(room < ReservedRecordLimit ? room : ReservedRecordLimit)))
        return ResultNoMemory;
    int32_t x = 0, y = 0;
    int32_t minX = 32000, minY = 32000, maxX = -32000, maxY = -32000;
    bool first = true;
    for (;;) {
        if (pos + 2 > stitchEnd) {
            info.badCardData = 1;
            break;
        }
        uint8_t b0 = blockStart[pos], b1 = blockStart[pos + 1]; // within stitchEnd, within the block
        pos += 2;
        if (b0 == EndOfStitches) break;
        if ((b0 == ColourChangeEscape && b1 == ColourChangeCode) || b0 == ColourChangeCode) {
            if (b0 == ColourChangeEscape) pos++;
            uint8_t colour = block.At(nextColour++);
            if (block.Failed()) return ResultErrorReadingFile;
            if (!AppendColourChange(design, colour)) return ResultNoMemory;
            continue;
        }
        uint8_t flag = Stitch;
        int32_t dx, dy;
        if (b0 & LongForm) {
            dx = Signed12(b0, b1);
            if (b0 & LongFormFlags) flag = Jump;
            b1 = block.At(pos++);
        } else {
            dx = SignExtend(b0, 7);
        }
        if (b1 & LongForm) {
            dy = Signed12(b1, block.At(pos++));
            if (b1 & LongFormFlags) flag = Jump;
        } else {
            dy = SignExtend(b1, 7);
        }
        if (block.Failed()) return ResultErrorReadingFile;
        x += dx;
        y += dy;
        if (first) {
            flag = Move;
            minX = maxX = x;
            minY = maxY = y;
            design->startPoint = DesignPoint{x, y};
            first = false;
        } else if (flag == Stitch) {
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
        if (!AppendRecord(design, x, y, flag)) return ResultNoMemory;
        design->stitchCount++;
    }

    if (fromPes && haveSize &&
        (minX < 0 || minY < 0 || maxX > int32_t(headerWidth) || maxY > int32_t(headerHeight)))
        info.badCardData = 1;
    int32_t width = maxX - minX, height = maxY - minY;
    bool small = width <= 999 && height <= 999;
    if (!small && (width > PesLargeHoop.right || height > PesLargeHoop.bottom)) info.tooBig = 1;
    DesignPoint startPoint = {design->startPoint.x - minX, design->startPoint.y - minY};
    FinishReadDesign(design, DesignRect{minX, minY, maxX, maxY}, startPoint, small ? PesSmallHoop : PesLargeHoop);
    return ResultOk;
}

Design* ReadPecDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    if (size_t(end - start) < PecSignatureSize || memcmp(start, PecSignature, PecSignatureSize) != 0) {
        *result = ResultCorruptedFile;
        return nullptr;
    }
    Design* design = CreateDesign(FileTypePec, PecCapacity);
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    *result = DecodePecBlock(start + PecSignatureSize, end, design, false);
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}

