#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "design/frame.h"
#include "design/threads.h"
#include "formats/bmp_file.h"
#include "render/paint_stitches.h"
#include "formats/pixel_canvas.h"
#include "test_support.h"

namespace {

typedef std::pair<int32_t, int32_t> Pixel;
typedef std::set<Pixel> Pixels;

const ThreadRgb24 White = {255, 255, 255};

// The pixels of a 24-bit canvas that are not white.
Pixels Marked(const PixelCanvas& canvas) {
    Pixels marked;
    for (int32_t y = 0; y < canvas.Height(); ++y)
        for (int32_t x = 0; x < canvas.Width(); ++x)
            if (canvas.ColourAt(x, y) != White) marked.insert(Pixel(x, y));
    return marked;
}

// The pixels of one colour.
Pixels MarkedIn(const PixelCanvas& canvas, ThreadRgb24 rgb) {
    Pixels marked;
    for (int32_t y = 0; y < canvas.Height(); ++y)
        for (int32_t x = 0; x < canvas.Width(); ++x)
            if (canvas.ColourAt(x, y) == rgb) marked.insert(Pixel(x, y));
    return marked;
}

Pixels LinePixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t size = 16) {
    PixelCanvas canvas;
    EXPECT_TRUE(canvas.Create(size, size, 24, nullptr, 0));
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
    return Marked(canvas);
}

TEST(PixelCanvasLine, DrawsFromTheStartAndLeavesOutTheEnd) {
    struct Case {
        const char* what;
        int32_t x0, y0, x1, y1;
        Pixels pixels;
    } cases[] = {
        {"right", 1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}}},
        {"left", 4, 1, 1, 1, {{4, 1}, {3, 1}, {2, 1}}},
        {"down", 2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}}},
        {"up", 2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
        {"one step", 5, 5, 6, 5, {{5, 5}}},
        {"a single point draws nothing", 5, 5, 5, 5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinePixels(c.x0, c.y0, c.x1, c.y1), c.pixels) << c.what;
}

// In every octant: one pixel per step of the longer axis, the start drawn and the end not,
// each pixel touching the next, and none further than half a pixel from the true line.
TEST(PixelCanvasLine, EveryOctantStepsAlongTheLongerAxis) {
    const int32_t cx = 10, cy = 10;
    const Pixel ends[] = {{7, 3}, {3, 7}, {-3, 7}, {-7, 3}, {-7, -3}, {-3, -7}, {3, -7}, {7, -3}, {6, 6}, {-6, 6}};
    for (const Pixel& end : ends) {
        int32_t dx = end.first, dy = end.second;
        Pixels pixels = LinePixels(cx, cy, cx + dx, cy + dy, 21);
        int32_t steps = abs(dx) > abs(dy) ? abs(dx) : abs(dy);
        EXPECT_EQ(int32_t(pixels.size()), steps) << dx << "," << dy;
        EXPECT_EQ(pixels.count(Pixel(cx, cy)), 1u) << dx << "," << dy;
        EXPECT_EQ(pixels.count(Pixel(cx + dx, cy + dy)), 0u) << dx << "," << dy;
        for (const Pixel& p : pixels) {
            // Distance along the minor axis from the ideal line, in doubled units.
            double t = abs(dx) >= abs(dy) ? double(p.first - cx) / dx : double(p.second - cy) / dy;
            double offset = abs(dx) >= abs(dy) ? (p.second - cy) - t * dy : (p.first - cx) - t * dx;
            EXPECT_LE(offset < 0 ? -offset : offset, 0.5 + 1e-9) << dx << "," << dy;
            EXPECT_GE(t, 0.0);
            EXPECT_LT(t, 1.0);
        }
    }
}

TEST(PixelCanvasLine, ConnectedLinesDrawEachJointOnce) {
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(8, 8, 24, nullptr, 0));
    canvas.MoveTo(0, 0);
    canvas.LineTo(3, 0);
    canvas.LineTo(3, 3);
    EXPECT_EQ(Marked(canvas), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
}

TEST(PixelCanvasLine, LinesLeavingThePictureAreCutAtItsEdge) {
    EXPECT_EQ(LinePixels(-2, 1, 2, 1, 4), (Pixels{{0, 1}, {1, 1}}));
    EXPECT_EQ(LinePixels(1, 2, 1, 9, 4), (Pixels{{1, 2}, {1, 3}}));
    EXPECT_EQ(LinePixels(-2000000000, 1, 2000000000, 1, 4), (Pixels{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(LinePixels(-50, -50, -10, 90, 4), Pixels{});
}

TEST(PixelCanvasMapping, MapsTheWindowOntoTheViewport) {
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(20, 20, 24, nullptr, 0));
    // 1000 x 500 logical units onto 10 x 10 pixels from (5, 5): 100 units a pixel across,
    // 50 down; results round to the nearest pixel.
    ASSERT_TRUE(canvas.SetMapping(DesignRect{0, 0, 1000, 500}, DesignRect{5, 5, 15, 15}));
    canvas.MoveTo(0, 0);
    canvas.LineTo(249, 0); // 2.49 pixels: 2
    canvas.MoveTo(0, 475); // 9.5 pixels down: 10
    canvas.LineTo(350, 475);
    EXPECT_EQ(Marked(canvas), (Pixels{{5, 5}, {6, 5}, {5, 15}, {6, 15}, {7, 15}, {8, 15}}));
    EXPECT_FALSE(canvas.SetMapping(DesignRect{0, 0, 0, 10}, DesignRect{0, 0, 10, 10}));
}

TEST(PixelCanvas, RefusesSizesAndDepthsItCannotHold) {
    ThreadRgb24 table[2] = {{0, 0, 0}, {255, 255, 255}};
    PixelCanvas canvas;
    EXPECT_FALSE(canvas.Create(0, 5, 24, nullptr, 0));
    EXPECT_FALSE(canvas.Create(5, PixelCanvas::LargestSide + 1, 24, nullptr, 0));
    EXPECT_FALSE(canvas.Create(5, 5, 16, nullptr, 0));
    EXPECT_FALSE(canvas.Create(5, 5, 8, nullptr, 0));
    EXPECT_FALSE(canvas.Create(5, 5, 8, table, 257));
    EXPECT_EQ(canvas.Dib(), nullptr);
    ASSERT_TRUE(canvas.Create(5, 5, 8, table, 2));
    // A new 8-bit canvas is white: the table's nearest colour to it.
    EXPECT_EQ(canvas.PixelAt(4, 4), 1u);
}

TEST(FitRectToAspect, KeepsTheSourceProportionsInsideTheTarget) {
    const int32_t CentreBottom = AlignCentreAcross + AlignBottom;
    struct Case {
        const char* what;
        DesignRect target, source;
        int32_t resolutionX, resolutionY, align;
        DesignRect fitted;
    } cases[] = {
        {"twice as wide fills the width and rests on the bottom", {0, 0, 100, 100}, {0, 0, 200, 100}, 96, 96,
         CentreBottom, {0, 50, 100, 100}},
        {"twice as tall fills the height, centred across", {0, 0, 100, 100}, {0, 0, 100, 200}, 96, 96, CentreBottom,
         {25, 0, 75, 100}},
        {"enlarged without limit", {10, 20, 510, 320}, {-5, -5, 5, 5}, 96, 96, CentreBottom, {110, 20, 410, 320}},
        {"horizontal over vertical resolution", {0, 0, 100, 100}, {0, 0, 100, 100}, 200, 100, 0, {0, 0, 50, 100}},
        {"vertical over horizontal resolution", {0, 0, 100, 100}, {0, 0, 100, 100}, 100, 200, 0, {0, 0, 100, 50}},
        {"right edge", {0, 0, 100, 100}, {0, 0, 100, 200}, 1, 1, AlignRight, {50, 0, 100, 100}},
        {"centre wins over right edge", {0, 0, 100, 100}, {0, 0, 100, 200}, 1, 1, AlignRight + AlignCentreAcross,
         {25, 0, 75, 100}},
        {"centred down, halves truncated", {0, 0, 10, 10}, {0, 0, 3, 1}, 1, 1, AlignCentreDown, {0, 3, 10, 6}},
        {"no flags: top left", {0, 0, 10, 10}, {0, 0, 3, 1}, 1, 1, 0, {0, 0, 10, 3}},
        {"flat source", {0, 0, 10, 10}, {0, 0, 30, 0}, 1, 1, AlignBottom, {0, 10, 10, 10}},
        {"source without width: unchanged", {1, 2, 10, 10}, {5, 0, 5, 30}, 1, 1, CentreBottom, {1, 2, 10, 10}},
        {"empty target: unchanged", {1, 2, 1, 10}, {0, 0, 5, 5}, 1, 1, CentreBottom, {1, 2, 1, 10}},
        {"zero resolution: unchanged", {1, 2, 9, 10}, {0, 0, 5, 5}, 0, 1, CentreBottom, {1, 2, 9, 10}},
        {"very tall source", {0, 0, 100, 100}, {0, 0, 1, 65535}, 1000, 1, 0, {0, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        DesignRect r = c.target;
        FitRectToAspect(&r, c.source, c.resolutionX, c.resolutionY, c.align);
        EXPECT_EQ(Sides(r), Sides(c.fitted)) << c.what;
    }
}

// Two colour blocks (PEC threads 1 and 2) on a 12 x 12 canvas, one unit per pixel.
Design* TwoBlockDesign() {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange},
                                              {1, 1, Move},
                                              {5, 1, Stitch},
                                              {5, 5, Jump},
                                              {8, 5, Stitch},
                                              {0, 0, ColourChange},
                                              {8, 8, Stitch}});
    design->extents = DesignRect{1, 1, 8, 8};
    return design;
}

TEST(PaintStitches, DrawsStitchesInTheirColoursAndLeavesJumpsOut) {
    Design* design = TwoBlockDesign();
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(12, 12, 24, nullptr, 0));
    PaintStitches(&canvas, design, false, false, false);
    // The new colour starts with the line from the last point of the old one.
    EXPECT_EQ(MarkedIn(canvas, ThreadRgb(1)), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 5}, {6, 5}, {7, 5}}));
    EXPECT_EQ(MarkedIn(canvas, ThreadRgb(2)), (Pixels{{8, 5}, {8, 6}, {8, 7}}));
    EXPECT_EQ(Marked(canvas).size(), 10u);
    // The canvas's own black pen is back afterwards.
    canvas.MoveTo(0, 11);
    canvas.LineTo(2, 11);
    EXPECT_EQ(MarkedIn(canvas, ThreadRgb24{0, 0, 0}), (Pixels{{0, 11}, {1, 11}}));
    FreeDesign(design);
}

TEST(PaintStitches, HoopOffsetsMoveEveryPoint) {
    Design* design = TwoBlockDesign();
    design->hoopOffsetX = 2;
    design->hoopOffsetY = -1;
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(12, 12, 24, nullptr, 0));
    PaintStitches(&canvas, design, false, false, true);
    // In one colour (black) every line shows, moved by (2, -1).
    EXPECT_EQ(MarkedIn(canvas, ThreadRgb(SingleColourThread)),
              (Pixels{{3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {10, 5}, {10, 6}}));
    EXPECT_EQ(Marked(canvas).size(), 10u);
    FreeDesign(design);
}

TEST(PaintStitches, DetailDrawsJumpsAndStitchDots) {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {2, 2, Move}, {2, 6, Jump}, {9, 6, Stitch}});
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(12, 12, 24, nullptr, 0));
    PaintStitches(&canvas, design, true, false, false);
    Pixels expected = {{2, 2}, {2, 3}, {2, 4}, {2, 5}}; // the jump, dash-dot: its first run is 9 long
    for (int32_t x = 2; x < 9; ++x)
        expected.insert(Pixel(x, 6));
    for (int32_t y = 5; y <= 7; ++y)
        for (int32_t x = 8; x <= 10; ++x)
            expected.insert(Pixel(x, y)); // the 3 x 3 dot round (9, 6)
    EXPECT_EQ(MarkedIn(canvas, ThreadRgb(1)), expected);
    EXPECT_EQ(Marked(canvas), expected);
    FreeDesign(design);
}

TEST(PaintStitches, BorderIsADottedRectangleRoundTheMovedExtents) {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {1, 1, Move}});
    design->extents = DesignRect{0, 0, 6, 4};
    design->hoopOffsetX = 1;
    design->hoopOffsetY = 1;
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(10, 10, 24, nullptr, 0));
    PaintStitches(&canvas, design, false, true, false);
    // Outline from (1, 1) to (6, 4); every other pixel of each side, from each side's start.
    Pixels expected = {{1, 1}, {3, 1}, {5, 1}, {6, 1}, {6, 3}, {6, 4}, {4, 4}, {2, 4}, {1, 4}, {1, 2}};
    EXPECT_EQ(MarkedIn(canvas, ThreadRgb24{0, 0, 0}), expected);
    FreeDesign(design);
}

TEST(PaintStitches, ExtraColourChangesKeepTheLastColourAndNothingIsReadPastTheList) {
    Design* design = CreateDesign(FileTypePec, 10);
    AppendColourChange(design, 3);
    AppendRecord(design, 0, 0, Move);
    AppendRecord(design, 0, 0, ColourChange); // no colour-list entry behind it
    AppendRecord(design, 2, 0, Stitch);
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(4, 4, 24, nullptr, 0));
    PaintStitches(&canvas, design, false, false, false);
    EXPECT_EQ(MarkedIn(canvas, ThreadRgb(3)), (Pixels{{0, 0}, {1, 0}}));
    FreeDesign(design);

    Design* empty = CreateDesign(FileTypePes, 0);
    ASSERT_EQ(empty->records, nullptr);
    PaintStitches(&canvas, empty, true, true, false);
    PaintStitches(&canvas, nullptr, true, true, false);
    EXPECT_EQ(Marked(canvas).size(), 2u);
    FreeDesign(empty);
}

TEST(PaintStitches, EightBitPicturesUseTheNearestTableColour) {
    Design* design = TwoBlockDesign();
    ThreadRgb24 table[3] = {ThreadRgb(1), ThreadRgb(2), White};
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(12, 12, 8, table, 3));
    PaintStitches(&canvas, design, false, false, false);
    EXPECT_EQ(canvas.PixelAt(1, 1), 0u);
    EXPECT_EQ(canvas.PixelAt(8, 6), 1u);
    EXPECT_EQ(canvas.PixelAt(0, 0), 2u);
    FreeDesign(design);
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

Bytes Encoded(const uint8_t* dib, size_t size, int32_t* result) {
    OutputBuffer out;
    EXPECT_TRUE(out.Open());
    *result = EncodeBmpFile(dib, size, &out);
    return Bytes(out.Data(), out.Data() + out.Size());
}

TEST(BmpFile, HeaderStatesSizeOffsetAndImageSize) {
    ThreadRgb24 table[3] = {{1, 2, 3}, {4, 5, 6}, White};
    struct Case {
        int32_t width, height, bits, colours;
        uint32_t rowSize;
    } cases[] = {{5, 3, 8, 3, 8}, {5, 3, 24, 0, 16}, {130, 113, 8, 3, 132}};
    for (const Case& c : cases) {
        PixelCanvas canvas;
        ASSERT_TRUE(canvas.Create(c.width, c.height, c.bits, table, c.colours));
        canvas.MoveTo(0, 0);
        canvas.LineTo(2, 0);
        Bytes dib(canvas.Dib(), canvas.Dib() + canvas.DibSize());
        memset(dib.data() + 20, 0, 4); // the image size is written whatever the DIB says
        int32_t result = -1;
        Bytes file = Encoded(dib.data(), dib.size(), &result);
        ASSERT_EQ(result, ResultOk);
        uint32_t pixels = c.rowSize * uint32_t(c.height), offset = 14 + 40 + 4 * uint32_t(c.colours);
        ASSERT_EQ(file.size(), size_t(offset + pixels)) << c.width;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Get32(file, 2), offset + pixels);
        EXPECT_EQ(Get32(file, 6), 0u);
        EXPECT_EQ(Get32(file, 10), offset);
        EXPECT_EQ(Get32(file, 14), 40u);
        EXPECT_EQ(Get32(file, 14 + 20), pixels);
        // The top row is the last in the file: its first two pixels are black.
        size_t top = offset + pixels - c.rowSize;
        EXPECT_EQ(file[top], 0);
        EXPECT_EQ(file[top + (c.bits == 8 ? 2 : 6)], c.bits == 8 ? 2 : 255);
        EXPECT_TRUE(memcmp(file.data() + offset, canvas.Dib() + offset - 14, pixels) == 0);
    }
}

TEST(BmpFile, RefusesWhatIsNoFortyByteDib) {
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(4, 4, 24, nullptr, 0));
    Bytes dib(canvas.Dib(), canvas.Dib() + canvas.DibSize());
    int32_t result = -1;
    Encoded(nullptr, 0, &result);
    EXPECT_EQ(result, ResultInvalidHandle);
    Encoded(dib.data(), dib.size() - 1, &result);
    EXPECT_EQ(result, ResultNotDib);
    Encoded(dib.data(), 30, &result);
    EXPECT_EQ(result, ResultNotDib);
    Bytes core = dib;
    core[0] = 12;
    Encoded(core.data(), core.size(), &result);
    EXPECT_EQ(result, ResultNotDib);
    // Run-length rows keep the image size the header states.
    Bytes runs = dib;
    runs[16] = 1;
    runs[20] = 10;
    runs[21] = runs[22] = runs[23] = 0;
    Bytes file = Encoded(runs.data(), runs.size(), &result);
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(file.size(), 14u + 40 + 10);
}

TEST(BmpFile, WritesTheEncodedBytesToTheFile) {
    ThreadRgb24 table[2] = {{0, 0, 0}, White};
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(7, 2, 8, table, 2));
    int32_t result = -1;
    Bytes encoded = Encoded(canvas.Dib(), canvas.DibSize(), &result);
    std::string path = TempPath("picture.bmc");
    EXPECT_EQ(WriteBmpFile(canvas.Dib(), canvas.DibSize(), path.c_str()), ResultOk);
    EXPECT_EQ(ReadBytes(path), encoded);
    EXPECT_EQ(WriteBmpFile(canvas.Dib(), canvas.DibSize(), TempPath("no-folder/picture.bmc").c_str()),
              ResultOpenFailed);
}

} // namespace
