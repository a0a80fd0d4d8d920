#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "design/type_handlers.h"
#include "design/threads.h"
#include "formats/sew.h"
#include "test_support.h"
#include "services/settings.h"

namespace {

const size_t SewHeaderSize = 7544;
const Bytes Marker = {0x80, 0x02, 0x00, 0x00}; // the writer's jump-of-zero at 7544
const Bytes End = {0x80, 0x10};

// A SEW file: header with `threads` at offset 2, then `steps` from offset 7544.
Bytes SewFile(const std::vector<uint16_t>& threads, const Bytes& steps) {
    Bytes file(SewHeaderSize, 0);
    file[0] = uint8_t(threads.size());
    for (size_t i = 0; i < threads.size(); ++i) {
        file[2 + 2 * i] = uint8_t(threads[i]);
        file[3 + 2 * i] = uint8_t(threads[i] >> 8);
    }
    file.insert(file.end(), steps.begin(), steps.end());
    return file;
}

Bytes Join(std::vector<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Design* Read(const Bytes& file, int32_t* result) {
    return ReadSewDesign(file.data(), file.data() + file.size(), result);
}

int32_t SewThread(int32_t number) {
    return SewFirstThreadIndex + number;
}

struct StepCase {
    const char* what;
    std::vector<uint16_t> threads;
    Bytes steps;
    std::vector<StitchRecord> records;
    std::vector<int32_t> colours; // SEW thread numbers
    int32_t stitchCount;
    DesignRect extents;
};

class SewSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(SewSteps, DecodeToRecords) {
    const StepCase& c = GetParam();
    int32_t result = -1;
    Design* design = Read(SewFile(c.threads, c.steps), &result);
    ASSERT_NE(design, nullptr) << c.what;
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(RecordsOf(design), c.records) << c.what;
    ASSERT_EQ(design->info.colourCount, int32_t(c.colours.size())) << c.what;
    for (size_t i = 0; i < c.colours.size(); ++i)
        EXPECT_EQ(design->info.colours[i], SewThread(c.colours[i])) << c.what << " colour " << i;
    EXPECT_EQ(design->stitchCount, c.stitchCount) << c.what;
    EXPECT_EQ(design->info.stitchCount, c.stitchCount) << c.what;
    const DesignRect& e = design->extents;
    EXPECT_EQ(e.left, c.extents.left) << c.what;
    EXPECT_EQ(e.top, c.extents.top) << c.what;
    EXPECT_EQ(e.right, c.extents.right) << c.what;
    EXPECT_EQ(e.bottom, c.extents.bottom) << c.what;
    EXPECT_EQ(design->info.width, c.extents.right - c.extents.left) << c.what;
    EXPECT_EQ(design->info.height, c.extents.bottom - c.extents.top) << c.what;
    FreeDesign(design);
}

const StitchRecord Start[] = {{0, 0, ColourChange}, {450, 350, Move}};

std::vector<StitchRecord> From(std::vector<StitchRecord> more) {
    std::vector<StitchRecord> records(Start, Start + 2);
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SewSteps,
    ::testing::Values(StepCase{"y counts upwards; markers are skipped",
                               {7},
                               Join({Marker, {0x05, 0xFB}, Marker, {0xFE, 0x03}, End}),
                               From({{455, 355, Stitch}, {453, 352, Stitch}}),
                               {7},
                               2,
                               {450, 350, 455, 355}},
                      StepCase{"colour change takes the next thread and skips two bytes",
                               {5, 9},
                               Join({Marker, {0x01, 0x01, 0x80, 0x01, 0x7F, 0x7F, 0x02, 0x02}, End}),
                               From({{451, 349, Stitch}, {1, 0, ColourChange}, {453, 347, Stitch}}),
                               {5, 9},
                               2,
                               {450, 347, 453, 350}},
                      StepCase{"jumps count but do not widen the extents",
                               {1},
                               Join({Marker, {0x80, 0x02, 0x7F, 0x81, 0x80, 0x02, 0x81, 0x7F}, End}),
                               From({{577, 477, Jump}, {450, 350, Jump}}),
                               {1},
                               2,
                               {450, 350, 450, 350}},
                      StepCase{"other control codes are ignored; the end code stops reading",
                               {3},
                               Join({Marker, {0x80, 0x05, 0x0A, 0x00}, End, {0x0A, 0x00}}),
                               From({{460, 350, Stitch}}),
                               {3},
                               1,
                               {450, 350, 460, 350}},
                      StepCase{"no end code: reading stops at the last whole pair",
                               {3},
                               Join({Marker, {0x0A, 0x00, 0x0A}}),
                               From({{460, 350, Stitch}}),
                               {3},
                               1,
                               {450, 350, 460, 350}},
                      StepCase{"a header without stitch data is the start point alone",
                               {4},
                               {0x80, 0x02, 0x00, 0x00, 0x05},
                               From({}),
                               {4},
                               0,
                               {450, 350, 450, 350}},
                      StepCase{"blocks past the twelve stored threads take thread 0",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                               Join({Marker,
                                     {0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0,
                                      0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0,
                                      0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0, 0x80, 0x01, 0, 0},
                                     End}),
                               From({{1, 0, ColourChange},
                                     {2, 0, ColourChange},
                                     {3, 0, ColourChange},
                                     {4, 0, ColourChange},
                                     {5, 0, ColourChange},
                                     {6, 0, ColourChange},
                                     {7, 0, ColourChange},
                                     {8, 0, ColourChange},
                                     {9, 0, ColourChange},
                                     {10, 0, ColourChange},
                                     {11, 0, ColourChange},
                                     {12, 0, ColourChange}}),
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0},
                               0,
                               {450, 350, 450, 350}}));

TEST(SewReader, FailsOnMissingBytesAndRunawayPositions) {
    Bytes runaway = Marker;
    for (int i = 0; i < 300; ++i) {
        runaway.push_back(0x7F);
        runaway.push_back(0x00);
    }
    const std::vector<ReadCase> cases = {
        {"empty", {}, ResultErrorReadingFile},
        {"no first thread number", {1, 0, 5}, ResultErrorReadingFile},
        {"jump cut after its code", SewFile({1}, Join({Marker, {0x80, 0x02}})), ResultErrorReadingFile},
        {"jump cut after dx", SewFile({1}, Join({Marker, {0x80, 0x02, 0x05}})), ResultErrorReadingFile},
        {"position beyond 16 bits", SewFile({1}, runaway), ResultErrorReadingFile},
    };
    ExpectReadResults(FileTypeSew, cases);
}

TEST(SewReader, SetsStartPointAndHoop) {
    int32_t result = -1;
    Design* design = Read(SewFile({2}, Join({Marker, {0x10, 0x10}, End})), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->fileType, FileTypeSew);
    EXPECT_EQ(design->startPoint.x, 450);
    EXPECT_EQ(design->startPoint.y, 350);
    EXPECT_EQ(design->info.startPoint.x, 450);
    EXPECT_EQ(design->info.startPoint.y, 350);
    EXPECT_EQ(design->hoop.right, 1250);
    EXPECT_EQ(design->hoop.bottom, 899);
    EXPECT_EQ(design->info.extents.right, 466);
    EXPECT_EQ(design->info.extents.top, 334);
    FreeDesign(design);
}

// Encodes `design` with its extents computed (nearest-thread matching); answers the bytes.
Bytes EncodeSew(Design* design) {
    return EncodedWith(design,
                       [&](OutputBuffer* out) { return EncodeSewStitches(design, out, nullptr, 0, false); });
}

TEST(SewEncoder, SplitsLongStepsAndReadsBack) {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange},
                                              {100, 100, Stitch},
                                              {400, 100, Stitch},
                                              {400, 300, Jump},
                                              {0, 0, ColourChange},
                                              {390, 310, Stitch}});
    Bytes file = EncodeSew(design);
    // Centre (250, 205). The first pair carries the jump prefix although it is a stitch, the
    // second not; the stitch 300 to the right is three plain pairs, the jump 200 down two codes.
    Bytes expected = Join({Marker,
                           {0x80, 0x02, uint8_t(-127), 0, uint8_t(-23), 105, 127, 0, 127, 0, 46, 0},
                           {0x80, 0x02, 0, uint8_t(-127), 0x80, 0x02, 0, uint8_t(-73)},
                           {0x80, 0x01, 0, 0},
                           Marker,
                           {uint8_t(-10), uint8_t(-10), 0x80, 0x10}});
    ASSERT_EQ(file.size(), SewHeaderSize + expected.size());
    EXPECT_EQ(Bytes(file.begin() + SewHeaderSize, file.end()), expected);
    EXPECT_EQ(file[0], 2);
    EXPECT_NE(file[2] | file[3] << 8, 0);
    EXPECT_NE(file[4] | file[5] << 8, 0);
    EXPECT_EQ(file[50] | file[51] << 8, 12); // marker to the change code, in pairs
    EXPECT_EQ(file[52] | file[53] << 8, 3);  // marker to the end code

    int32_t result = -1;
    Design* back = Read(file, &result);
    ASSERT_NE(back, nullptr) << result;
    // Read back around (450, 350): every point moves by (200, 145); the first pair reads as a jump.
    EXPECT_EQ(RecordsOf(back), From({{323, 350, Jump},
                                     {300, 245, Stitch},
                                     {427, 245, Stitch},
                                     {554, 245, Stitch},
                                     {600, 245, Stitch},
                                     {600, 372, Jump},
                                     {600, 445, Jump},
                                     {1, 0, ColourChange},
                                     {590, 455, Stitch}}));
    FreeDesign(back);
    FreeDesign(design);
}

TEST(SewEncoder, AWideDesignStartsFromAShiftedPoint) {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {0, 0, Stitch}, {950, 100, Stitch}});
    Bytes file = EncodeSew(design);
    // Centre (475, 50) shifted to (300, -49).
    Bytes expected = {0x80, 0x02, uint8_t(-127), 0, uint8_t(-127), 0, uint8_t(-46), uint8_t(-49)};
    EXPECT_EQ(Bytes(file.begin() + SewHeaderSize + 4, file.begin() + SewHeaderSize + 4 + expected.size()),
              expected);
    FreeDesign(design);
}

TEST(SewEncoder, ThirteenColoursWriteTwelveEntries) {
    Design* design = ColourBlocks(FileTypePec, 13);
    Bytes file = EncodeSew(design);
    int32_t changes = 0;
    for (size_t at = SewHeaderSize; at + 2 <= file.size(); at += 2) {
        if (file[at] != 0x80) continue;
        changes += file[at + 1] == 0x01;
        at += file[at + 1] == 0x10 ? 0 : 2;
    }
    EXPECT_EQ(changes, 11);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NE(file[50 + 2 * i] | file[51 + 2 * i] << 8, 0) << "block length " << i;
    int32_t result = -1;
    Design* back = Read(file, &result);
    ASSERT_NE(back, nullptr) << result;
    EXPECT_EQ(back->info.colourCount, 12);
    // The file's first pair, a jump, reaches the first stitch, which is sewn there after it.
    EXPECT_EQ(back->stitchCount, 14);
    FreeDesign(back);
    FreeDesign(design);
}

// Written by the frame's writer of type 12 (trimmed first) in the standard colour mode or the
// default one.
Bytes WriteSew(Design* design, bool standard = false) {
    WriterSettings settings;
    if (standard) settings.Choose(SettingPcsColours, ColoursStandard);
    return Encoded(design, FileTypeSew, nullptr);
}

uint32_t U16(const Bytes& file, size_t at) {
    return file.at(at) | uint32_t(file.at(at + 1)) << 8;
}

// The ink pixels of a preview image as (column, row), the size bytes first.
std::vector<std::pair<int, int>> Ink(const Bytes& file, size_t image) {
    std::vector<std::pair<int, int>> pixels;
    size_t rowBytes = file.at(image), rows = file.at(image + 1);
    for (size_t row = 0; row < rows; ++row)
        for (size_t column = 0; column < rowBytes * 8; ++column)
            if (file.at(image + 2 + row * rowBytes + column / 8) & (0x80 >> (column % 8)))
                pixels.push_back({int(column), int(row)});
    return pixels;
}

std::vector<std::pair<int, int>> WithoutSides(std::vector<std::pair<int, int>> pixels, int width) {
    std::vector<std::pair<int, int>> inside;
    for (const auto& p : pixels)
        if (p.first != 0 && p.first != width - 1) inside.push_back(p);
    return inside;
}

const size_t Image1 = 74, Image2 = 268, Image3 = 1084, Image4 = 1470, Image5 = 6102;

// Each case: the PEC colours of two blocks and the SEW thread numbers written for them.
TEST(SewWriter, ThreadNumbersComeFromTheTableOfTheColourMode) {
    struct Case {
        const char* what;
        bool standard;
        std::vector<uint8_t> colours;
        std::vector<uint32_t> numbers;
    } cases[] = {
        {"Prussian Blue, Blue in best mode", false, {1, 2}, {12, 28}},
        {"Prussian Blue, Blue in standard mode: 12 again takes the alternative", true, {1, 2}, {12, 21}},
        {"Sky Blue (28), Blue in best mode: 28 again takes the alternative", false, {32, 2}, {28, 76}},
    };
    for (const Case& c : cases) {
        Design* design = CreateDesign(FileTypePec, 8);
        for (size_t k = 0; k < c.colours.size(); ++k) {
            AppendColourChange(design, c.colours[k]);
            AppendRecord(design, int32_t(10 * k), 0, Stitch);
            AppendRecord(design, int32_t(10 * k + 5), 0, Stitch);
        }
        Bytes file = WriteSew(design, c.standard);
        EXPECT_EQ(U16(file, 0), c.numbers.size()) << c.what;
        for (size_t k = 0; k < 12; ++k) {
            EXPECT_EQ(U16(file, 2 + 2 * k), k < c.numbers.size() ? c.numbers[k] : 0) << c.what << " " << k;
            EXPECT_EQ(U16(file, 26 + 2 * k), 0u) << c.what;
        }
        FreeDesign(design);
    }
    // Every standard row names a thread the standard mode offers.
    for (const ThreadMatchRow& row : SewStandardMatchTable) {
        EXPECT_TRUE(SewThreadAvailable(row.number)) << int(row.number);
        EXPECT_TRUE(SewThreadAvailable(row.alternative)) << int(row.alternative);
    }
    EXPECT_EQ(SewBestMatchTable[SewMatchRows - 1].rgb, ThreadRgb(226));
}

// A stitch 200 long through the middle of the hoop: points (525, 449) and (725, 449). Image 1
// maps the hoop widened to 1452 x 899 (left -101) by 26 / 899 from (3, 3); image 2 widened to
// 1250 x 1125 (top -113) by 18 / 1125 from (2, 2); images 3 and 4 to 1250 x 917 (top -9) by
// 44 / 917 from (2, 2), with their side columns set in rows 2 to 45.
TEST(SewWriter, PreviewImagesHaveTheirSizesAndPoints) {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {-100, 0, Stitch}, {100, 0, Stitch},
                                              {0, 0, ColourChange}, {100, 0, Stitch}});
    Bytes file = WriteSew(design);
    struct Image {
        const char* what;
        size_t at;
        uint8_t rowBytes, rows;
        std::vector<std::pair<int, int>> points;
    } images[] = {
        {"image 1", Image1, 6, 32, {{21, 16}, {27, 16}}},
        {"image 2, colour 0", Image2, 3, 22, {{10, 11}, {14, 11}}},
        {"image 2, colour 1", Image2 + 68, 3, 22, {{14, 11}}},
        {"image 2, colour 2 (none)", Image2 + 2 * 68, 0, 0, {}},
        {"image 3", Image3, 8, 48, {{27, 24}, {37, 24}}},
        {"image 4, colour 0", Image4, 8, 48, {{27, 24}, {37, 24}}},
        {"image 4, colour 1", Image4 + 386, 8, 48, {{37, 24}}},
        {"image 4, colour 2 (none)", Image4 + 2 * 386, 0, 0, {}},
    };
    for (const Image& image : images) {
        EXPECT_EQ(file[image.at], image.rowBytes) << image.what;
        EXPECT_EQ(file[image.at + 1], image.rows) << image.what;
        EXPECT_EQ(WithoutSides(Ink(file, image.at), image.rowBytes == 8 ? 64 : 0), image.points) << image.what;
    }
    std::vector<std::pair<int, int>> sides;
    for (const auto& p : Ink(file, Image3))
        if (p.first == 0 || p.first == 63) sides.push_back(p);
    ASSERT_EQ(sides.size(), 2 * 44u);
    EXPECT_EQ(sides.front(), std::make_pair(0, 2));
    EXPECT_EQ(sides.back(), std::make_pair(63, 45));
    FreeDesign(design);
}

// Image 5 keeps only the outline of the drawn ink, in a box one pixel larger than the ink.
TEST(SewWriter, TheLineImageIsTheOutlineOfTheDrawnDesign) {
    // A solid block about 40 x 20 pixels: rows of stitches 2 units apart, 400 x 200 units.
    std::vector<StitchRecord> records = {{0, 0, ColourChange}};
    for (int16_t y = 0; y <= 200; y += 2) {
        records.push_back({0, y, Stitch});
        records.push_back({400, y, Stitch});
    }
    Design* design = MakeDesign(FileTypePec, records);
    Bytes file = WriteSew(design);
    std::vector<std::pair<int, int>> ink = Ink(file, Image5);
    ASSERT_FALSE(ink.empty());
    int minX = 999, minY = 999, maxX = -1, maxY = -1;
    for (const auto& p : ink) {
        minX = std::min(minX, p.first), maxX = std::max(maxX, p.first);
        minY = std::min(minY, p.second), maxY = std::max(maxY, p.second);
    }
    // The widened box puts the ink one pixel in from the top left corner.
    EXPECT_EQ(minX, 1);
    EXPECT_EQ(minY, 1);
    EXPECT_EQ(file[Image5], (maxX + 2 + 7) / 8);
    EXPECT_EQ(file[Image5 + 1], maxY + 2);
    EXPECT_GE(maxX, 36);
    EXPECT_GE(maxY, 17);
    // An outline: the middle is blank, the edges are ink.
    size_t rowBytes = file[Image5];
    auto at = [&](int x, int y) { return (file[Image5 + 2 + size_t(y) * rowBytes + size_t(x / 8)] >> (7 - x % 8)) & 1; };
    EXPECT_EQ(at((minX + maxX) / 2, (minY + maxY) / 2), 0);
    EXPECT_EQ(at(minX, (minY + maxY) / 2), 1);
    EXPECT_EQ(at((minX + maxX) / 2, minY), 1);
    EXPECT_LT(ink.size(), size_t(2 * (maxX + maxY)));
    // Nothing of the 1440-byte area is left beyond the new size.
    size_t used = 2 + rowBytes * file[Image5 + 1];
    EXPECT_EQ(Bytes(file.begin() + Image5 + used, file.begin() + Image5 + 1442), Bytes(1442 - used, 0));
    FreeDesign(design);
}

TEST(SewWriter, AsksOnlyForTheColourSettingAndDefaultsToBest) {
    WriterSettings settings;
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {0, 0, Stitch}, {5, 5, Stitch}});
    design->info.colours[0] = 2;
    Bytes file = Encoded(design, FileTypeSew, nullptr);
    EXPECT_EQ(settings.Asked(), std::vector<int32_t>{SettingPcsColours});
    EXPECT_EQ(file.at(2), 28); // PEC Blue in best mode
    FreeDesign(design);
}

// Figures taken from the file's bytes by hand: thread 22 in one block, 1473 stitches and three
// jumps ending at 10506, the first step a jump by (34, -95).
TEST(SewCorpus, FiguresAgreeWithTheFile) {
    int32_t result = -1;
    char name[DesignNameSize];
    Design* design = LoadFile(FileTypeSew, CorpusPath("sew/emm-shamrockin.sew"), &result, name);
    ASSERT_NE(design, nullptr) << result;
    EXPECT_STREQ(name, "emm-shamrockin.sew");
    ASSERT_EQ(design->info.colourCount, 1);
    EXPECT_EQ(design->info.colours[0], SewThread(22));
    EXPECT_EQ(design->stitchCount, 1476);
    EXPECT_EQ(design->extents.left, 375);
    EXPECT_EQ(design->extents.top, 203);
    EXPECT_EQ(design->extents.right, 874);
    EXPECT_EQ(design->extents.bottom, 696);
    ASSERT_GT(design->recordCount, 3);
    EXPECT_EQ(design->records[2], (StitchRecord{484, 445, Jump}));
    FreeDesignObject(FileTypeSew, design);
}

} // namespace
