#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "design/type_handlers.h"
#include "formats/exp.h"
#include "test_support.h"

namespace {

Design* Read(const Bytes& file, int32_t* result) {
    return ReadExpDesign(file.data(), file.data() + file.size(), result);
}

const StitchRecord Start[] = {{0, 0, ColourChange}, {500, 500, Move}};

TEST(ExpReader, ReadsEachPairForm) {
    struct Case {
        const char* what;
        Bytes file;
        std::vector<StitchRecord> records; // after the start
        std::vector<uint8_t> colours;
    } cases[] = {
        {"stitch pairs are signed bytes, y upwards",
         {0x05, 0x03, 0xFB, 0x7F},
         {{505, 497, Stitch}, {500, 370, Stitch}},
         {20}},
        {"the second byte may be -128", {0x7F, 0x80}, {{627, 628, Stitch}}, {20}},
        {"a colour change with its two zero bytes",
         {0x01, 0x00, 0x80, 0x01, 0x00, 0x00, 0x01, 0x00},
         {{501, 500, Stitch}, {1, 0, ColourChange}, {502, 500, Stitch}},
         {20, 2}},
        {"0x80 0x03 without the zero bytes",
         {0x01, 0x00, 0x80, 0x03, 0x01, 0x00},
         {{501, 500, Stitch}, {1, 0, ColourChange}, {502, 500, Stitch}},
         {20, 2}},
        {"bytes after a colour change that are not both 0 are a stitch",
         {0x80, 0x01, 0x00, 0x05},
         {{1, 0, ColourChange}, {500, 495, Stitch}},
         {20, 2}},
        {"colour changes before any stitch and in a row each add a colour",
         {0x80, 0x01, 0x80, 0x01, 0x00, 0x00, 0x01, 0x00},
         {{1, 0, ColourChange}, {2, 0, ColourChange}, {501, 500, Stitch}},
         {20, 2, 14}},
        {"a colour change at the very end",
         {0x01, 0x00, 0x80, 0x01},
         {{501, 500, Stitch}, {1, 0, ColourChange}},
         {20, 2}},
        {"a 0x80 0x02 jump lands the next stitch at the sum",
         {0x80, 0x02, 0x0A, 0xF6, 0x01, 0x01},
         {{511, 509, Stitch}},
         {20}},
        {"a 0x80 0x04 jump", {0x80, 0x04, 0x80, 0x7F, 0x00, 0x00}, {{372, 373, Stitch}}, {20}},
        {"0x80 0x80 skips two bytes", {0x80, 0x80, 0x05, 0x05, 0x01, 0x00}, {{501, 500, Stitch}}, {20}},
        {"other codes are the pair alone", {0x80, 0x05, 0x80, 0x00, 0x01, 0x00}, {{501, 500, Stitch}}, {20}},
        {"a single byte left over is ignored", {0x01, 0x00, 0x07}, {{501, 500, Stitch}}, {20}},
        {"an empty run is the start alone", {}, {}, {20}},
    };
    for (const Case& c : cases) {
        int32_t result = -1;
        Design* design = Read(c.file, &result);
        ASSERT_NE(design, nullptr) << c.what;
        EXPECT_EQ(result, ResultOk) << c.what;
        std::vector<StitchRecord> expected(Start, Start + 2);
        expected.insert(expected.end(), c.records.begin(), c.records.end());
        EXPECT_EQ(RecordsOf(design), expected) << c.what;
        EXPECT_EQ(ColoursOf(design), c.colours) << c.what;
        EXPECT_EQ(design->stitchCount, int32_t(StitchesOf(design).size())) << c.what;
        EXPECT_EQ(design->info.stitchCount, design->stitchCount) << c.what;
        FreeDesign(design);
    }
}

TEST(ExpReader, ControlCodesCutShortAreReadingErrors) {
    const Bytes cases[] = {{0x01, 0x00, 0x80, 0x02}, {0x80, 0x04, 0x05}, {0x80, 0x80}, {0x80, 0x80, 0x00}};
    for (const Bytes& file : cases)
        ExpectReadResult(FileTypeExp, file, ResultErrorReadingFile, std::to_string(file.size()));
}

// Records hold 16-bit coordinates: a stitch beyond 32000 is refused, far jumps that come back are not.
TEST(ExpReader, AStitchBeyond32000IsAReadingError) {
    struct Case {
        int jumps;     // count of jumps of (jx, jy)
        int8_t jx, jy; // y upwards
        int8_t sx, sy; // the stitch after them
        int32_t result;
    } cases[] = {
        {248, 127, 0, 4, 0, ResultOk},                 // x = 32000
        {248, 127, 0, 5, 0, ResultErrorReadingFile},   // x = 32001
        {255, 0, 127, 0, 115, ResultOk},               // y = -32000
        {255, 0, 127, 0, 116, ResultErrorReadingFile}, // y = -32001
        {256, -127, 0, 12, 0, ResultOk},               // x = -32000
        {252, 0, -127, 0, -5, ResultErrorReadingFile}, // y = 32509
    };
    for (const Case& c : cases) {
        Bytes file;
        for (int i = 0; i < c.jumps; ++i)
            file.insert(file.end(), {0x80, 0x04, uint8_t(c.jx), uint8_t(c.jy)});
        file.insert(file.end(), {uint8_t(c.sx), uint8_t(c.sy)});
        ExpectReadResult(FileTypeExp, file, c.result,
                         std::to_string(c.jumps) + " " + std::to_string(c.jx) + " " + std::to_string(c.sy));
    }
    Bytes outAndBack;
    for (int i = 0; i < 400; ++i)
        outAndBack.insert(outAndBack.end(), {0x80, 0x04, 0x7F, 0x00});
    for (int i = 0; i < 400; ++i)
        outAndBack.insert(outAndBack.end(), {0x80, 0x02, 0x81, 0x00});
    outAndBack.insert(outAndBack.end(), {0x01, 0x00});
    int32_t result = -1;
    Design* design = Read(outAndBack, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(StitchesOf(design), (std::vector<StitchRecord>{{501, 500, Stitch}}));
    FreeDesign(design);
}

TEST(ExpReader, ExtentsHoopAndStartPoint) {
    // Stitches at (490, 500), (490, 520), (505, 520); a jump out to x 617 and back widens nothing.
    int32_t result = -1;
    Design* design =
        Read({0xF6, 0x00, 0x00, 0xEC, 0x80, 0x04, 0x7F, 0x00, 0x80, 0x04, 0x81, 0x00, 0x0F, 0x00}, &result);
    ASSERT_NE(design, nullptr);
    ExpectPlacement(design, {490, 500, 505, 520}, {500, 500}, {0, 0, 1000, 1000});
    EXPECT_EQ(design->fileType, FileTypeExp);
    FreeDesign(design);
}

TEST(ExpReader, LoadsThroughTheFrame) {
    Design* design =
        LoadedFixture(FileTypeExp, "Fixture.exp", {0x01, 0x00, 0x80, 0x01, 0x00, 0x00, 0x02, 0x00});
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(ColoursOf(design), (std::vector<uint8_t>{20, 2}));
    FreeDesignObject(FileTypeExp, design);

    // The frame gives no bytes for a missing or an empty file.
    std::string path = TempPath("empty.exp");
    WriteBytes(path, {});
    int32_t result = -1;
    EXPECT_EQ(LoadFile(FileTypeExp, path, &result), nullptr);
    EXPECT_EQ(result, ResultFileNotFound);
}

TEST(ExpWriter, EncodesMovesJumpsStitchesAndColourChanges) {
    struct Case {
        const char* what;
        std::vector<StitchRecord> records;
        Bytes output;
    } cases[] = {
        {"a move of (+10, 0) after a stitch: a jump half way and a stitch",
         {{0, 0, ColourChange}, {0, 0, Stitch}, {10, 0, Move}},
         {0x00, 0x00, 0x80, 0x04, 0x05, 0x00, 0x05, 0x00}},
        {"a stitch 300 right and 10 up: jumps of 127 while needed",
         {{0, 0, ColourChange}, {0, 0, Stitch}, {300, -10, Stitch}},
         {0x00, 0x00, 0x80, 0x04, 0x7F, 0x0A, 0x80, 0x04, 0x7F, 0x00, 0x2E, 0x00}},
        {"halves of a short jump truncate toward zero",
         {{-7, 3, Jump}},
         {0x80, 0x04, 0xFD, 0xFF, 0xFC, 0xFE}},
        {"a move of 127 on each axis is still halved",
         {{127, -127, Move}},
         {0x80, 0x04, 0x3F, 0x3F, 0x40, 0x40}},
        {"a long move takes jumps of 127 and a stitch",
         {{200, 0, Move}},
         {0x80, 0x04, 0x7F, 0x00, 0x49, 0x00}},
        {"a long jump takes steps on each axis",
         {{-300, -130, Jump}},
         {0x80, 0x04, 0x81, 0x7F, 0x80, 0x04, 0x81, 0x03, 0xD2, 0x00}},
        {"colour changes before the first position are dropped, those in a row all written",
         {{0, 0, ColourChange},
          {0, 0, ColourChange},
          {1, -1, Stitch},
          {0, 0, ColourChange},
          {0, 0, ColourChange},
          {2, -2, Stitch}},
         {0x01, 0x01, 0x80, 0x01, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x01, 0x01}},
        {"records of other flags are skipped",
         {{1, 0, Stitch}, {9, 9, 7}, {2, 0, Stitch}},
         {0x01, 0x00, 0x01, 0x00}},
        {"no records, no bytes", {}, {}},
    };
    for (const Case& c : cases) {
        Design* design = MakeDesign(FileTypeExp, c.records);
        design->extents = DesignRect{-1, -1, 1, 1}; // centre (0, 0); the writer is run untrimmed
        OutputBuffer out;
        ASSERT_TRUE(out.Open());
        ASSERT_EQ(WriteExpDesign(design, "label", &out, nullptr), ResultOk) << c.what;
        EXPECT_EQ(Bytes(out.Data(), out.Data() + out.Size()), c.output) << c.what;
        FreeDesign(design);
    }
}

TEST(ExpWriter, StartsFromTheCentreOfTheExtents) {
    // Trimming drops the leading move; extents (10, 20)-(21, 41), centre (15, 30).
    Design* design =
        MakeDesign(FileTypeExp, {{0, 0, ColourChange}, {90, 90, Move}, {10, 20, Stitch}, {21, 41, Stitch}});
    std::string path = TempPath("centre.exp");
    ASSERT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypeExp, false), ResultOk);
    EXPECT_EQ(ReadBytes(path), (Bytes{0xFB, 0x0A, 0x0B, 0xEB}));
    FreeDesign(design);
}

} // namespace
