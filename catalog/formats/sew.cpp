#include "sew.h"

#include <string.h>

#include <new>

#include "design/arithmetic.h"
#include "design/byte_cursor.h"
#include "design/threads.h"
#include "formats/stitch_picture.h"
#include "formats/pixel_canvas.h"
#include "services/settings.h"

// Rows in ThreadTable order: the PEC colours 1-65, HUS 66-95, PCS 96-115, CSD/XXX 211-226 (the
// comment names the index). Prussian Blue and Blue are the makers' own choices; the other rows
// take the nearest SEW thread of the mode and, as the alternative, the next nearest.
const ThreadMatchRow SewBestMatchTable[SewMatchRows] = {
    {{26, 10, 148}, 12, 30}, // 1
    {{15, 117, 255}, 28, 76}, // 2
    {{0, 147, 76}, 75, 49}, // 3
    {{186, 189, 254}, 26, 21}, // 4
    {{236, 0, 0}, 10, 42}, // 5
    {{228, 153, 90}, 53, 13}, // 6
    {{204, 72, 171}, 8, 64}, // 7
    {{253, 196, 250}, 38, 23}, // 8
    {{221, 132, 205}, 64, 17}, // 9
    {{107, 211, 138}, 48, 47}, // 10
    {{228, 169, 69}, 53, 13}, // 11
    {{255, 189, 66}, 72, 13}, // 12
    {{255, 230, 0}, 37, 3}, // 13
    {{108, 217, 0}, 22, 45}, // 14
    {{193, 169, 65}, 70, 53}, // 15
    {{181, 173, 151}, 77, 19}, // 16
    {{186, 156, 95}, 35, 66}, // 17
    {{250, 245, 158}, 68, 16}, // 18
    {{128, 128, 128}, 24, 66}, // 19
    {{0, 0, 0}, 1, 46}, // 20
    {{0, 28, 223}, 76, 60}, // 21
    {{223, 0, 184}, 63, 39}, // 22
    {{98, 98, 98}, 50, 44}, // 23
    {{105, 38, 13}, 58, 14}, // 24
    {{255, 0, 96}, 42, 39}, // 25
    {{191, 130, 0}, 69, 70}, // 26
    {{243, 145, 120}, 34, 54}, // 27
    {{255, 104, 5}, 4, 52}, // 28
    {{240, 240, 240}, 2, 23}, // 29
    {{200, 50, 205}, 63, 8}, // 30
    {{176, 191, 155}, 77, 19}, // 31
    {{101, 191, 235}, 28, 7}, // 32
    {{255, 186, 4}, 37, 71}, // 33
    {{255, 240, 108}, 36, 68}, // 34
    {{254, 202, 21}, 37, 73}, // 35
    {{243, 129, 1}, 4, 71}, // 36
    {{55, 169, 35}, 45, 67}, // 37
    {{35, 70, 95}, 29, 5}, // 38
    {{166, 166, 149}, 24, 35}, // 39
    {{206, 191, 166}, 19, 77}, // 40
    {{150, 170, 2}, 22, 69}, // 41
    {{255, 227, 198}, 16, 51}, // 42
    {{255, 153, 215}, 17, 38}, // 43
    {{0, 112, 4}, 67, 46}, // 44
    {{237, 204, 251}, 38, 23}, // 45
    {{192, 137, 216}, 15, 21}, // 46
    {{231, 217, 180}, 16, 19}, // 47
    {{233, 14, 134}, 39, 63}, // 48
    {{207, 104, 41}, 52, 56}, // 49
    {{64, 134, 21}, 45, 6}, // 50
    {{219, 23, 151}, 39, 63}, // 51
    {{255, 167, 4}, 71, 37}, // 52
    {{185, 255, 255}, 27, 26}, // 53
    {{34, 137, 39}, 67, 6}, // 54
    {{182, 18, 205}, 39, 63}, // 55
    {{0, 170, 0}, 67, 75}, // 56
    {{254, 169, 220}, 38, 31}, // 57
    {{254, 213, 16}, 37, 73}, // 58
    {{0, 151, 223}, 76, 61}, // 59
    {{255, 255, 132}, 68, 36}, // 60
    {{207, 231, 116}, 62, 36}, // 61
    {{255, 200, 100}, 72, 13}, // 62
    {{255, 200, 150}, 36, 18}, // 63
    {{255, 200, 200}, 31, 38}, // 64
    {{220, 220, 220}, 23, 43}, // 65
    {{0, 0, 0}, 1, 46}, // 66
    {{0, 0, 255}, 60, 76}, // 67
    {{0, 255, 0}, 75, 67}, // 68
    {{255, 0, 0}, 10, 42}, // 69
    {{255, 0, 255}, 63, 64}, // 70
    {{255, 255, 0}, 3, 73}, // 71
    {{128, 128, 128}, 24, 66}, // 72
    {{0, 128, 255}, 76, 61}, // 73
    {{0, 255, 128}, 75, 48}, // 74
    {{255, 128, 0}, 4, 71}, // 75
    {{255, 160, 160}, 54, 17}, // 76
    {{192, 64, 0}, 56, 52}, // 77
    {{240, 240, 240}, 2, 23}, // 78
    {{0, 0, 128}, 12, 30}, // 79
    {{0, 128, 0}, 67, 46}, // 80
    {{160, 0, 0}, 20, 40}, // 81
    {{255, 120, 120}, 9, 54}, // 82
    {{128, 0, 128}, 41, 65}, // 83
    {{255, 128, 255}, 38, 17}, // 84
    {{192, 192, 0}, 69, 37}, // 85
    {{255, 255, 160}, 68, 16}, // 86
    {{64, 64, 64}, 5, 58}, // 87
    {{192, 192, 192}, 77, 21}, // 88
    {{228, 64, 0}, 74, 4}, // 89
    {{255, 174, 52}, 72, 53}, // 90
    {{255, 90, 120}, 9, 32}, // 91
    {{255, 208, 208}, 38, 31}, // 92
    {{128, 32, 0}, 58, 14}, // 93
    {{230, 96, 36}, 52, 33}, // 94
    {{192, 220, 192}, 43, 62}, // 95
    {{0, 0, 0}, 1, 46}, // 96
    {{128, 0, 0}, 20, 14}, // 97
    {{0, 128, 0}, 67, 46}, // 98
    {{128, 128, 0}, 45, 22}, // 99
    {{0, 0, 128}, 12, 30}, // 100
    {{128, 0, 128}, 41, 65}, // 101
    {{0, 128, 128}, 49, 29}, // 102
    {{192, 192, 192}, 77, 21}, // 103
    {{192, 220, 192}, 43, 62}, // 104
    {{166, 202, 240}, 26, 21}, // 105
    {{255, 251, 240}, 2, 51}, // 106
    {{160, 160, 164}, 24, 15}, // 107
    {{128, 128, 128}, 24, 66}, // 108
    {{255, 0, 0}, 10, 42}, // 109
    {{0, 255, 0}, 75, 67}, // 110
    {{255, 255, 0}, 3, 73}, // 111
    {{0, 0, 255}, 60, 76}, // 112
    {{255, 0, 255}, 63, 64}, // 113
    {{0, 255, 255}, 47, 7}, // 114
    {{255, 255, 255}, 2, 51}, // 115
    {{151, 202, 241}, 26, 21}, // 211
    {{0, 0, 254}, 60, 76}, // 212
    {{255, 127, 178}, 64, 17}, // 213
    {{255, 160, 0}, 71, 37}, // 214
    {{0, 254, 0}, 75, 67}, // 215
    {{191, 0, 224}, 39, 63}, // 216
    {{255, 191, 175}, 31, 17}, // 217
    {{177, 110, 77}, 55, 11}, // 218
    {{0, 144, 0}, 67, 6}, // 219
    {{63, 63, 63}, 5, 58}, // 220
    {{255, 0, 0}, 10, 42}, // 221
    {{255, 255, 0}, 3, 73}, // 222
    {{0, 0, 0}, 1, 46}, // 223
    {{0, 0, 160}, 60, 12}, // 224
    {{160, 160, 160}, 24, 15}, // 225
    {{255, 255, 255}, 2, 51}, // 226
};

// The same rows naming only the SEW threads offered in the standard mode.
const ThreadMatchRow SewStandardMatchTable[SewMatchRows] = {
    {{26, 10, 148}, 12, 30}, // 1
    {{15, 117, 255}, 12, 21}, // 2
    {{0, 147, 76}, 6, 5}, // 3
    {{186, 189, 254}, 26, 21}, // 4
    {{236, 0, 0}, 10, 20}, // 5
    {{228, 153, 90}, 13, 34}, // 6
    {{204, 72, 171}, 8, 9}, // 7
    {{253, 196, 250}, 23, 2}, // 8
    {{221, 132, 205}, 17, 15}, // 9
    {{107, 211, 138}, 48, 7}, // 10
    {{228, 169, 69}, 13, 78}, // 11
    {{255, 189, 66}, 13, 18}, // 12
    {{255, 230, 0}, 3, 13}, // 13
    {{108, 217, 0}, 22, 45}, // 14
    {{193, 169, 65}, 13, 35}, // 15
    {{181, 173, 151}, 19, 35}, // 16
    {{186, 156, 95}, 35, 13}, // 17
    {{250, 245, 158}, 16, 78}, // 18
    {{128, 128, 128}, 24, 35}, // 19
    {{0, 0, 0}, 1, 14}, // 20
    {{0, 28, 223}, 12, 41}, // 21
    {{223, 0, 184}, 39, 8}, // 22
    {{98, 98, 98}, 50, 11}, // 23
    {{105, 38, 13}, 14, 20}, // 24
    {{255, 0, 96}, 39, 10}, // 25
    {{191, 130, 0}, 4, 11}, // 26
    {{243, 145, 120}, 34, 18}, // 27
    {{255, 104, 5}, 4, 10}, // 28
    {{240, 240, 240}, 2, 23}, // 29
    {{200, 50, 205}, 8, 9}, // 30
    {{176, 191, 155}, 19, 25}, // 31
    {{101, 191, 235}, 7, 21}, // 32
    {{255, 186, 4}, 3, 4}, // 33
    {{255, 240, 108}, 13, 78}, // 34
    {{254, 202, 21}, 3, 13}, // 35
    {{243, 129, 1}, 4, 11}, // 36
    {{55, 169, 35}, 45, 6}, // 37
    {{35, 70, 95}, 5, 12}, // 38
    {{166, 166, 149}, 24, 35}, // 39
    {{206, 191, 166}, 19, 78}, // 40
    {{150, 170, 2}, 22, 45}, // 41
    {{255, 227, 198}, 16, 23}, // 42
    {{255, 153, 215}, 17, 9}, // 43
    {{0, 112, 4}, 6, 5}, // 44
    {{237, 204, 251}, 23, 2}, // 45
    {{192, 137, 216}, 15, 21}, // 46
    {{231, 217, 180}, 16, 19}, // 47
    {{233, 14, 134}, 39, 9}, // 48
    {{207, 104, 41}, 11, 4}, // 49
    {{64, 134, 21}, 45, 6}, // 50
    {{219, 23, 151}, 39, 8}, // 51
    {{255, 167, 4}, 4, 3}, // 52
    {{185, 255, 255}, 26, 23}, // 53
    {{34, 137, 39}, 6, 5}, // 54
    {{182, 18, 205}, 39, 8}, // 55
    {{0, 170, 0}, 6, 45}, // 56
    {{254, 169, 220}, 17, 23}, // 57
    {{254, 213, 16}, 3, 13}, // 58
    {{0, 151, 223}, 7, 48}, // 59
    {{255, 255, 132}, 16, 78}, // 60
    {{207, 231, 116}, 78, 13}, // 61
    {{255, 200, 100}, 13, 18}, // 62
    {{255, 200, 150}, 18, 78}, // 63
    {{255, 200, 200}, 23, 16}, // 64
    {{220, 220, 220}, 23, 2}, // 65
    {{0, 0, 0}, 1, 14}, // 66
    {{0, 0, 255}, 12, 41}, // 67
    {{0, 255, 0}, 22, 45}, // 68
    {{255, 0, 0}, 10, 4}, // 69
    {{255, 0, 255}, 9, 39}, // 70
    {{255, 255, 0}, 3, 13}, // 71
    {{128, 128, 128}, 24, 35}, // 72
    {{0, 128, 255}, 7, 48}, // 73
    {{0, 255, 128}, 48, 7}, // 74
    {{255, 128, 0}, 4, 13}, // 75
    {{255, 160, 160}, 17, 18}, // 76
    {{192, 64, 0}, 4, 11}, // 77
    {{240, 240, 240}, 2, 23}, // 78
    {{0, 0, 128}, 12, 30}, // 79
    {{0, 128, 0}, 6, 5}, // 80
    {{160, 0, 0}, 20, 14}, // 81
    {{255, 120, 120}, 9, 34}, // 82
    {{128, 0, 128}, 41, 39}, // 83
    {{255, 128, 255}, 17, 9}, // 84
    {{192, 192, 0}, 22, 3}, // 85
    {{255, 255, 160}, 16, 78}, // 86
    {{64, 64, 64}, 5, 50}, // 87
    {{192, 192, 192}, 21, 19}, // 88
    {{228, 64, 0}, 4, 10}, // 89
    {{255, 174, 52}, 13, 18}, // 90
    {{255, 90, 120}, 9, 34}, // 91
    {{255, 208, 208}, 23, 16}, // 92
    {{128, 32, 0}, 14, 20}, // 93
    {{230, 96, 36}, 4, 11}, // 94
    {{192, 220, 192}, 26, 25}, // 95
    {{0, 0, 0}, 1, 14}, // 96
    {{128, 0, 0}, 20, 14}, // 97
    {{0, 128, 0}, 6, 5}, // 98
    {{128, 128, 0}, 45, 22}, // 99
    {{0, 0, 128}, 12, 30}, // 100
    {{128, 0, 128}, 41, 39}, // 101
    {{0, 128, 128}, 12, 6}, // 102
    {{192, 192, 192}, 21, 19}, // 103
    {{192, 220, 192}, 26, 25}, // 104
    {{166, 202, 240}, 26, 21}, // 105
    {{255, 251, 240}, 2, 23}, // 106
    {{160, 160, 164}, 24, 15}, // 107
    {{128, 128, 128}, 24, 35}, // 108
    {{255, 0, 0}, 10, 4}, // 109
    {{0, 255, 0}, 22, 45}, // 110
    {{255, 255, 0}, 3, 13}, // 111
    {{0, 0, 255}, 12, 41}, // 112
    {{255, 0, 255}, 9, 39}, // 113
    {{0, 255, 255}, 7, 48}, // 114
    {{255, 255, 255}, 2, 23}, // 115
    {{151, 202, 241}, 26, 21}, // 211
    {{0, 0, 254}, 12, 41}, // 212
    {{255, 127, 178}, 17, 9}, // 213
    {{255, 160, 0}, 4, 3}, // 214
    {{0, 254, 0}, 22, 45}, // 215
    {{191, 0, 224}, 39, 8}, // 216
    {{255, 191, 175}, 17, 19}, // 217
    {{177, 110, 77}, 11, 35}, // 218
    {{0, 144, 0}, 6, 5}, // 219
    {{63, 63, 63}, 5, 50}, // 220
    {{255, 0, 0}, 10, 4}, // 221
    {{255, 255, 0}, 3, 13}, // 222
    {{0, 0, 0}, 1, 14}, // 223
    {{0, 0, 160}, 12, 30}, // 224
    {{160, 160, 160}, 24, 15}, // 225
    {{255, 255, 255}, 2, 23}, // 226
};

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

// A step whose first byte is 0x80 is a control code named by its second byte.
const uint8_t ControlByte = 0x80;
const uint8_t ColourChangeCode = 0x01; // two padding bytes follow
const uint8_t JumpCode = 0x02;         // dx dy follow; (0, 0) is a block marker
const uint8_t EndCode = 0x10;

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
            x += SignExtend(first, 8);
            y -= SignExtend(second, 8);
            int32_t result = AppendPosition(design, x, y, Stitch);
            if (result != ResultOk) return result;
            GrowExtents(extents, x, y);
        } else if (second == ColourChangeCode) {
            // Only twelve thread numbers are stored; later blocks take thread 0, "Any Color".
            colour++;
            int32_t thread =
                colour < ThreadTableEntries ? int32_t(file.U16At(ThreadTableOffset + 2 * size_t(colour))) : 0;
            if (!AppendColourChange(design, thread)) return ResultNoMemory;
            at += 2;
        } else if (second == JumpCode) {
            int32_t dx = file.S8At(at), dy = file.S8At(at + 1);
            at += 2;
            if (file.Failed()) return ResultErrorReadingFile;
            if (dx == 0 && dy == 0) continue;
            x += dx;
            y -= dy;
            int32_t result = AppendPosition(design, x, y, Jump);
            if (result != ResultOk) return result;
        } else if (second == EndCode) {
            break;
        }
        // Any other control code is ignored.
    }
    FinishReadDesign(design, extents, DesignPoint{OriginX, OriginY}, SewHoop);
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

// The writer centres the design in the hoop: a point (x, y) lies at (x + 625 - cx, y + 449 - cy)
// of the hoop (0, 0)-(1250, 899).
const int32_t HoopCentreX = 625, HoopCentreY = 449;
const int32_t HoopWidth = 1250, HoopHeight = 899;

// Preview images: byte 0 the width in bytes, byte 1 the height in rows, then the rows top to
// bottom, one bit a pixel, most significant bit first, 1 = ink. The hoop maps into the image
// less an inset on every side.
struct PreviewLayout {
    size_t offset;
    int32_t width, height; // pixels
    int32_t inset;
    bool sideBorders; // first and last column set in rows 2 to height - 3
};
const size_t PreviewsOffset = 74;
const size_t PreviewsSize = StitchDataOffset - PreviewsOffset;
const PreviewLayout WholeSmall = {74, 48, 32, 3, false};      // image 1
const PreviewLayout ColourSmall = {268, 24, 22, 2, false};    // image 2, one per colour
const PreviewLayout WholeBordered = {1084, 64, 48, 2, true};  // image 3
const PreviewLayout ColourBordered = {1470, 64, 48, 2, true}; // image 4, one per colour
const PreviewLayout WholeLines = {6102, 128, 90, 1, false};   // image 5, drawn with lines

int32_t RowBytes(const PreviewLayout& layout) {
    return (layout.width + 7) / 8;
}

size_t ImageSize(const PreviewLayout& layout) {
    return 2 + size_t(RowBytes(layout)) * size_t(layout.height);
}

// The hoop widened on one axis to the proportions of an image's box and centred on the hoop;
// both axes are scaled by the box height over the widened height.
struct HoopMapping {
    int32_t left, top, width, height; // of the widened hoop
    int32_t boxHeight, inset;

    explicit HoopMapping(const PreviewLayout& layout) {
        inset = layout.inset;
        int32_t boxWidth = layout.width - 2 * inset;
        boxHeight = layout.height - 2 * inset;
        left = 0, top = 0, width = HoopWidth, height = HoopHeight;
        if (int64_t(HoopWidth) * boxHeight < int64_t(HoopHeight) * boxWidth) {
            width = MulDivRound(HoopHeight, boxWidth, boxHeight);
            left = (HoopWidth - width) / 2;
        } else {
            height = MulDivRound(HoopWidth, boxHeight, boxWidth);
            top = (HoopHeight - height) / 2;
        }
    }
    int32_t Column(int32_t x) const { return MulDivRound(x - left, boxHeight, height) + inset; }
    int32_t Row(int32_t y) const { return MulDivRound(y - top, boxHeight, height) + inset; }
    // The widened hoop, which the drawing of image 5 maps onto the box.
    DesignRect Window() const { return DesignRect{left, top, left + width, top + height}; }
};

// The preview area of the header, offsets 74 to 7543, built while the stitches are written.
class SewPreviews {
  public:
    SewPreviews() { memset(bytes_, 0, sizeof bytes_); }

    // A needle position of colour block `k` (0-11) at hoop point (x, y).
    void Point(int32_t k, int32_t x, int32_t y) {
        Set(WholeSmall, 0, x, y);
        Set(WholeBordered, 0, x, y);
        Set(ColourSmall, size_t(k) * ImageSize(ColourSmall), x, y);
        Set(ColourBordered, size_t(k) * ImageSize(ColourBordered), x, y);
    }

    // Image 5: the design drawn in one colour, then reduced to the outline of its ink. False when
    // memory for the drawing is short.
    bool DrawLines(const Design* design, int32_t shiftX, int32_t shiftY);

    const uint8_t* Bytes() const { return bytes_; }

  private:
    uint8_t* Image(const PreviewLayout& layout, size_t at) { return bytes_ + (layout.offset - PreviewsOffset) + at; }

    void Describe(const PreviewLayout& layout, size_t at) {
        uint8_t* image = Image(layout, at);
        image[0] = uint8_t(RowBytes(layout));
        image[1] = uint8_t(layout.height);
        if (!layout.sideBorders) return;
        for (int32_t row = 2; row <= layout.height - 3; ++row) {
            SetPixel(layout, image, 0, row);
            SetPixel(layout, image, layout.width - 1, row);
        }
    }

    static void SetPixel(const PreviewLayout& layout, uint8_t* image, int32_t column, int32_t row) {
        if (column < 0 || column >= layout.width || row < 0 || row >= layout.height) return;
        image[2 + size_t(row) * size_t(RowBytes(layout)) + size_t(column / 8)] |= uint8_t(0x80 >> (column % 8));
    }

    void Set(const PreviewLayout& layout, size_t at, int32_t x, int32_t y) {
        uint8_t* image = Image(layout, at);
        if (image[0] == 0) Describe(layout, at);
        HoopMapping map(layout);
        SetPixel(layout, image, map.Column(x), map.Row(y));
    }

    uint8_t bytes_[PreviewsSize];
};

bool SewPreviews::DrawLines(const Design* design, int32_t shiftX, int32_t shiftY) {
    const PreviewLayout& layout = WholeLines;
    const ThreadRgb24 colours[] = {{255, 255, 255}, {0, 0, 0}};
    const uint32_t Ink = 1;
    PixelCanvas canvas;
    if (!canvas.Create(layout.width, layout.height, 8, colours, 2)) return false;
    // The drawing moves the records by the design's hoop offsets; the window is the widened hoop
    // moved so that each point lands where the stitch data puts it.
    HoopMapping map(layout);
    DesignRect window = map.Window();
    int32_t moveX = design->hoopOffsetX - shiftX, moveY = design->hoopOffsetY - shiftY;
    window.left += moveX, window.right += moveX, window.top += moveY, window.bottom += moveY;
    DesignRect box = {layout.inset, layout.inset, layout.width - layout.inset, layout.height - layout.inset};
    if (canvas.SetMapping(window, box)) PaintStitchRecords(&canvas, design, false, false, true);

    int32_t width = layout.width, height = layout.height;
    int32_t minX = width, minY = height, maxX = -1, maxY = -1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (canvas.PixelAt(x, y) == Ink) {
                if (x < minX) minX = x;
                if (x > maxX) maxX = x;
                if (y < minY) minY = y;
                if (y > maxY) maxY = y;
            }
    uint8_t* image = Image(layout, 0);
    memset(image, 0, ImageSize(layout));
    image[0] = uint8_t(RowBytes(layout));
    image[1] = uint8_t(layout.height);
    if (maxX < 0) return true;
    // The outline: ink pixels with a blank pixel among their eight neighbours (inside the image),
    // placed relative to the ink's bounding box widened by one pixel on every side.
    int32_t left = minX - 1, top = minY - 1;
    int32_t rowBytes = (maxX - minX + 3 + 7) / 8, rows = maxY - minY + 3;
    if (rowBytes > RowBytes(layout)) rowBytes = RowBytes(layout);
    if (rows > layout.height) rows = layout.height;
    PreviewLayout outline = {layout.offset, rowBytes * 8, rows, 0, false};
    image[0] = uint8_t(rowBytes);
    image[1] = uint8_t(rows);
    for (int32_t y = minY; y <= maxY; ++y)
        for (int32_t x = minX; x <= maxX; ++x) {
            if (canvas.PixelAt(x, y) != Ink) continue;
            bool edge = false;
            for (int32_t ny = y - 1; ny <= y + 1 && !edge; ++ny)
                for (int32_t nx = x - 1; nx <= x + 1 && !edge; ++nx)
                    if (nx >= 0 && nx < width && ny >= 0 && ny < height && canvas.PixelAt(nx, ny) != Ink) edge = true;
            if (edge) SetPixel(outline, image, x - left, y - top);
        }
    return true;
}

// The SEW writer's encoding; `previews` (may be null) receives every needle position.
int32_t EncodeSew(const Design* design, OutputBuffer* out, const ThreadMatchRow* table, int32_t rows,
                  bool standardColours, SewPreviews* previews);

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
        // A file without stitch data (under 7550 bytes) is the start point alone.
        *result = DecodeSteps(file, design);
    }
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}

namespace {

int32_t EncodeSew(const Design* design, OutputBuffer* out, const ThreadMatchRow* table, int32_t rows,
                  bool standardColours, SewPreviews* previews) {
    out->Seek(0);
    out->Put16(uint32_t(design->info.colourCount));
    const DesignRect& extents = design->extents;
    int32_t centreX = (extents.left + extents.right) / 2, centreY = (extents.top + extents.bottom) / 2;
    int32_t previousX = centreX, previousY = centreY;
    if (extents.right - extents.left > WideDesign || extents.bottom - extents.top > HighDesign) {
        previousX -= WideShiftX;
        previousY -= WideShiftY;
    }
    // Where a point lies in the hoop, for the previews.
    int32_t shiftX = HoopCentreX - centreX, shiftY = HoopCentreY - centreY;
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
        // The file's first pair is a jump: a first Stitch that it reaches is sewn where it lands,
        // as a stitch of no length.
        if (record.flag == Stitch && encoder.pairs == 1) encoder.Pair(0, 0, true);
        previousX = record.x;
        previousY = record.y;
        if (previews != nullptr) previews->Point(k < 0 ? 0 : k, record.x + shiftX, record.y + shiftY);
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

} // namespace

int32_t EncodeSewStitches(const Design* design, OutputBuffer* out, const ThreadMatchRow* table, int32_t rows,
                          bool standardColours) {
    return EncodeSew(design, out, table, rows, standardColours, nullptr);
}

int32_t WriteSewDesign(Design* design, const char*, OutputBuffer* out, const char*) {
    bool standard = WriterSettingChoice(SettingPcsColours) == ColoursStandard;
    SewPreviews* previews = new (std::nothrow) SewPreviews;
    if (previews == nullptr) return ResultNoMemory;
    EncodeSew(design, out, standard ? SewStandardMatchTable : SewBestMatchTable, SewMatchRows, standard,
              previews);
    size_t end = out->Tell();
    const DesignRect& extents = design->extents;
    int32_t shiftX = HoopCentreX - (extents.left + extents.right) / 2;
    int32_t shiftY = HoopCentreY - (extents.top + extents.bottom) / 2;
    bool drawn = previews->DrawLines(design, shiftX, shiftY);
    out->Seek(PreviewsOffset);
    out->PutBytes(previews->Bytes(), PreviewsSize);
    out->Seek(end);
    delete previews;
    return drawn ? ResultOk : ResultNoMemory;
}
