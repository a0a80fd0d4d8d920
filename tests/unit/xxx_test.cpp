#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>

#include "design/type_handlers.h"
#include "design/threads.h"
#include "formats/xxx.h"
#include "test_support.h"
#include "design/hoops.h"

namespace {

void Put32(Bytes& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = uint8_t(value >> (8 * i));
}

uint32_t Get32(const Bytes& file, size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
}

int32_t Get16(const Bytes& file, size_t at) {
    return int16_t(file[at] | file[at + 1] << 8);
}

// An XXX file: a header whose only field is the palette offset, `data` from offset 256, then
// the palette block with `colours` first and zeros after them.
Bytes XxxFile(const Bytes& data, const std::vector<ThreadRgb24>& colours = {{255, 0, 0}}) {
    Bytes file(256 + data.size(), 0);
    std::copy(data.begin(), data.end(), file.begin() + 256);
    Put32(file, 252, uint32_t(file.size()));
    Bytes block = {0x7F, 0x7F, 3, 20, 0, 0, 0};
    for (size_t i = 0; i < 21; ++i) {
        ThreadRgb24 c = i < colours.size() ? colours[i] : ThreadRgb24{0, 0, 0};
        block.insert(block.end(), {c.red, c.green, c.blue, 0});
    }
    block.insert(block.end(), {0xFF, 0xFF, 0xFF, 0x00, 0x01});
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

Design* Read(const Bytes& file, int32_t* result) {
    return ReadXxxDesign(file.data(), file.data() + file.size(), result);
}

// The records after the opening colour change and the move to (500, 500).
std::vector<StitchRecord> RecordsAfterStart(const Design* design) {
    std::vector<StitchRecord> records = RecordsOf(design);
    EXPECT_GE(records.size(), 2u);
    EXPECT_EQ(records[0], (StitchRecord{0, 0, ColourChange}));
    EXPECT_EQ(records[1], (StitchRecord{500, 500, Move}));
    return std::vector<StitchRecord>(records.begin() + 2, records.end());
}

TEST(XxxReader, ReadsEachRecordForm) {
    struct Case {
        const char* what;
        Bytes data;
        std::vector<StitchRecord> records;
        int32_t stitchCount;
    } cases[] = {
        {"short stitch, y upwards", {0x05, 0xFD}, {{505, 503, Stitch}}, 1},
        {"negative short stitch", {0x81, 0x7C}, {{373, 376, Stitch}}, 1},
        {"long stitch", {0x7D, 0x2C, 0x01, 0x38, 0xFF}, {{800, 700, Stitch}}, 1},
        {"long jump", {0x7E, 0x9C, 0xFF, 0x64, 0x00}, {{400, 400, Jump}}, 1},
        {"short jump", {0x7F, 0x01, 0x03, 0x04}, {{503, 496, Jump}}, 1},
        {"zero jump moves nothing", {0x7F, 0x01, 0x00, 0x00, 0x01, 0x01}, {{501, 499, Stitch}}, 1},
        {"ignored codes", {0x7F, 0x02, 0x7F, 0x03, 0x7F, 0x16, 0x7F, 0x17, 0x7F, 0x18, 0x7F, 0x1C, 0x7F, 0x46, 0x01, 0x00},
         {{501, 500, Stitch}}, 1},
        {"unknown code, next pair read normally", {0x7F, 0x50, 0x02, 0x00}, {{502, 500, Stitch}}, 1},
        {"end code stops before the palette", {0x01, 0x00, 0x7F, 0x7F, 0x05, 0x05}, {{501, 500, Stitch}}, 1},
        {"a first byte of 0x7D or 0x7E is never a short stitch", {0x7D, 0x00, 0x00, 0x00, 0x00}, {{500, 500, Stitch}}, 1},
    };
    for (const Case& c : cases) {
        int32_t result = -1;
        Design* design = Read(XxxFile(c.data), &result);
        ASSERT_NE(design, nullptr) << c.what;
        EXPECT_EQ(result, ResultOk);
        EXPECT_EQ(RecordsAfterStart(design), c.records) << c.what;
        EXPECT_EQ(design->stitchCount, c.stitchCount) << c.what;
        EXPECT_EQ(design->info.stitchCount, c.stitchCount) << c.what;
        FreeDesign(design);
    }
}

TEST(XxxReader, ColourCodeTakesTheFollowingPairThenChangesColour) {
    const std::vector<ThreadRgb24> palette = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    // 0x7F 0x0A selects entry 1 (its zero pair is consumed), 0x7F 0x09 selects entry 0 and its
    // pair (5, 6) is a stitch still in entry 1's colour.
    Bytes data = {0x01, 0x00, 0x7F, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x7F, 0x09, 0x05, 0x06, 0x01, 0x00};
    int32_t result = -1;
    Design* design = Read(XxxFile(data, palette), &result);
    ASSERT_NE(design, nullptr);
    std::vector<StitchRecord> expected = {{501, 500, Stitch}, {1, 0, ColourChange}, {502, 500, Stitch},
                                          {507, 494, Stitch}, {2, 0, ColourChange}, {508, 494, Stitch}};
    EXPECT_EQ(RecordsAfterStart(design), expected);
    ASSERT_EQ(design->info.colourCount, 3);
    EXPECT_EQ(design->info.colours[0], design->info.colours[2]);
    EXPECT_TRUE(WithinTolerance(ThreadRgb(design->info.colours[0]), palette[0], 5));
    EXPECT_TRUE(WithinTolerance(ThreadRgb(design->info.colours[1]), palette[1], 5));
    EXPECT_EQ(design->stitchCount, 4);
    FreeDesign(design);
}

TEST(XxxReader, NextColourCodeCountsUpAndWrapsAfterEntry14) {
    std::vector<ThreadRgb24> palette;
    for (uint8_t i = 0; i < 15; ++i)
        palette.push_back(ThreadRgb24{uint8_t(i * 17), uint8_t(255 - i * 17), uint8_t(i & 1 ? 0 : 255)});
    // 0x2D selects entry 14; 0x08 then goes to 0 and to 1.
    Bytes data = {0x7F, 0x2D, 0x00, 0x00, 0x7F, 0x08, 0x00, 0x00, 0x7F, 0x08, 0x00, 0x00};
    int32_t result = -1;
    Design* design = Read(XxxFile(data, palette), &result);
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(design->info.colourCount, 4);
    const int32_t entries[] = {0, 14, 0, 1};
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_TRUE(WithinTolerance(ThreadRgb(design->info.colours[k]), palette[entries[k]], 5)) << k;
    EXPECT_EQ(design->stitchCount, 0);
    FreeDesign(design);
}

TEST(XxxReader, ColourCodeLeavesAFollowingLongRecordAlone) {
    Bytes data = {0x7F, 0x08, 0x7D, 0x0A, 0x00, 0x00, 0x00};
    int32_t result = -1;
    Design* design = Read(XxxFile(data, {{255, 0, 0}, {0, 0, 255}}), &result);
    ASSERT_NE(design, nullptr);
    std::vector<StitchRecord> expected = {{1, 0, ColourChange}, {510, 500, Stitch}};
    EXPECT_EQ(RecordsAfterStart(design), expected);
    FreeDesign(design);
}

TEST(XxxReader, ExtentsFollowJumpsAndTheStart) {
    // A long jump 1000 units left, then a stitch 10 right of the start.
    Bytes data = {0x7E, 0x18, 0xFC, 0x00, 0x00, 0x7D, 0xF2, 0x03, 0x00, 0x00};
    int32_t result = -1;
    Design* design = Read(XxxFile(data), &result);
    ASSERT_NE(design, nullptr);
    const DesignRect& e = design->extents;
    EXPECT_EQ(Sides(e), (std::vector<int32_t>{-500, 500, 510, 500}));
    EXPECT_EQ(design->info.extents.left, -500);
    EXPECT_EQ(design->info.width, 1010);
    EXPECT_EQ(design->info.height, 0);
    EXPECT_EQ(design->startPoint.x, 500);
    EXPECT_EQ(design->info.startPoint.y, 500);
    FreeDesign(design);
}

TEST(XxxReader, PositionBeyond32000Fails) {
    struct Case {
        int16_t dx;
        int32_t result;
    } cases[] = {{31500, ResultOk}, {31501, ResultErrorReadingFile}, {-32500, ResultOk}, {-32501, ResultErrorReadingFile}};
    for (const Case& c : cases) {
        Bytes data = {0x7E, uint8_t(c.dx), uint8_t(uint16_t(c.dx) >> 8), 0x00, 0x00};
        ExpectReadResult(FileTypeXxx, XxxFile(data), c.result, std::to_string(c.dx));
    }
}

TEST(XxxReader, PaletteOffsetMustLeaveTheWholePaletteInTheFile) {
    Bytes good = XxxFile({0x01, 0x00});
    struct Case {
        const char* what;
        uint32_t offset;
        size_t size;
        int32_t result;
    } cases[] = {
        {"intact", 258, good.size(), ResultOk},
        {"last colour cut", 258, 258 + 7 + 60 - 1, ResultErrorReadingFile},
        {"colours 15 to 20 missing", 258, 258 + 7 + 60, ResultOk},
        // An offset outside the file: the end code is found by walking the stitch data.
        {"offset past the end", uint32_t(good.size()), good.size(), ResultOk},
        {"offset near 4 GB", 0xFFFFFFF0u, good.size(), ResultOk},
        {"offset 0 lies inside the file: read as it says", 0, good.size(), ResultOk},
        {"offset past the end, last colour cut", 0xFFFFFFF0u, 258 + 7 + 60 - 1, ResultErrorReadingFile},
        {"offset past the end, no end code", 0xFFFFFFF0u, 258, ResultErrorReadingFile},
        {"offset past the end, the end code cut in two", 0xFFFFFFF0u, 259, ResultErrorReadingFile},
        {"header cut", 258, 255, ResultErrorReadingFile},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        Put32(file, 252, c.offset);
        file.resize(c.size);
        PrefixBlock block(file);
        int32_t result = -1;
        Design* design = ReadXxxDesign(block.Start(), block.Limit(file.size()), &result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(design != nullptr, c.result == ResultOk) << c.what;
        FreeDesign(design);
    }
}

// One writer's header is four bytes short: its stitch data starts at 252, over the palette
// offset, which then points outside the file, and the offset follows the stitch data, just
// before the end code. The end code is found by walking the stitch data, and the palette block
// read there.
TEST(XxxReader, AShortHeaderIsReadByWalkingToTheEndCode) {
    // Stitch data from 252: a jump by (3, 4), a stitch by (5, -3), a change to the next colour
    // with a stitch by (1, 1) in the old colour, a stitch by (2, 0).
    const Bytes data = {0x7F, 0x01, 0x03, 0x04, 0x05, 0xFD, 0x7F, 0x08, 0x01, 0x01, 0x02, 0x00};
    const std::vector<ThreadRgb24> colours = {{255, 0, 0}, {0, 0, 255}};
    // The same records from a file written as every other writer does.
    int32_t result = -1;
    Design* expected = Read(XxxFile(data, colours), &result);
    ASSERT_NE(expected, nullptr) << result;
    std::vector<StitchRecord> records = RecordsOf(expected);
    std::vector<uint8_t> expectedColours = ColoursOf(expected);
    ASSERT_EQ(expectedColours.size(), 2u);
    FreeDesign(expected);

    auto shortHeader = [&](const Bytes& stitchData, bool offsetBeforeEnd) {
        Bytes file = XxxFile({}, colours); // 256 bytes of header, the palette block at 256
        Bytes block(file.begin() + 256, file.end());
        file.resize(252);
        file.insert(file.end(), stitchData.begin(), stitchData.end());
        uint32_t endCode = uint32_t(file.size() + (offsetBeforeEnd ? 4 : 0));
        if (offsetBeforeEnd) file.insert(file.end(), {uint8_t(endCode), uint8_t(endCode >> 8), 0, 0});
        file.insert(file.end(), block.begin(), block.end());
        return file;
    };
    Design* design = Read(shortHeader(data, true), &result);
    ASSERT_NE(design, nullptr) << result;
    EXPECT_EQ(RecordsOf(design), records);
    EXPECT_EQ(ColoursOf(design), expectedColours);
    FreeDesign(design);

    // Without the offset before the end code, the bytes there are stitch data like any other.
    Bytes withPair = data;
    withPair.insert(withPair.end(), {0x10, 0x00});
    design = Read(shortHeader(withPair, false), &result);
    ASSERT_NE(design, nullptr) << result;
    std::vector<StitchRecord> more = records;
    more.push_back({int16_t(more.back().x + 16), more.back().y, Stitch});
    EXPECT_EQ(RecordsOf(design), more);
    FreeDesign(design);

    // Data at 252 that does not start with a jump is taken as a damaged offset: the stitch data
    // starts at 256 as usual.
    Bytes damaged = {0x11, 0x22, 0x33, 0x44};
    damaged.insert(damaged.end(), data.begin(), data.end());
    design = Read(shortHeader(damaged, true), &result);
    ASSERT_NE(design, nullptr) << result;
    EXPECT_EQ(RecordsOf(design), records);
    FreeDesign(design);
}

TEST(XxxReader, ChoosesTheFirstHoopInUseThatHoldsTheDesign) {
    ResetFormatHoops();
    struct Case {
        int16_t width, height;
        DesignRect hoop;
    } cases[] = {
        {550, 550, {0, 0, 550, 550}},
        {551, 100, {0, 0, 1140, 1140}},
        {1200, 300, {0, 0, 1300, 2400}}, // 120 mm wide with three hoops in use
        {1000, 2400, {0, 0, 1300, 2400}},
        {2000, 100, {0, 0, 1300, 2400}}, // fits none of the three: the 130 x 240 mm hoop
    };
    for (const Case& c : cases) {
        Bytes data = {0x7D, uint8_t(c.width), uint8_t(c.width >> 8), 0x00, 0x00,
                      0x7E, 0x00, 0x00, uint8_t(c.height), uint8_t(c.height >> 8)};
        int32_t result = -1;
        Design* design = Read(XxxFile(data), &result);
        ASSERT_NE(design, nullptr) << c.width;
        const DesignRect& h = design->hoop;
        EXPECT_EQ(Sides(h), Sides(c.hoop)) << c.width << " x " << c.height;
        // The extents run from (500, 500 - height) to (500 + width, 500).
        EXPECT_EQ(design->hoopOffsetX, (c.hoop.right - c.width) / 2 - 500) << c.width;
        EXPECT_EQ(design->hoopOffsetY, (c.hoop.bottom - c.height) / 2 - (500 - c.height)) << c.width;
        FreeDesign(design);
    }
}

// Figures read from the file's bytes by hand: the palette block at 2818 holds one colour
// (16, 140, 255); the stitch data has 1238 positions, 34 short jumps, no colour change.
TEST(XxxCorpus, FiguresAgreeWithTheFile) {
    ResetFormatHoops();
    int32_t result = -1;
    std::string path = CorpusPath("xxx/myemb-small-bunny-doodle-redwork.xxx");
    Design* design = LoadFile(FileTypeXxx, path, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(design->fileType, FileTypeXxx);
    EXPECT_EQ(design->stitchCount, 1238);
    EXPECT_EQ(design->recordCount, 1240);
    const DesignRect& e = design->extents;
    EXPECT_EQ(Sides(e), (std::vector<int32_t>{15, 122, 985, 878}));
    EXPECT_EQ(design->info.width, 970);
    EXPECT_EQ(design->info.height, 756);
    EXPECT_EQ(design->hoop.right, 1140);
    EXPECT_EQ(design->hoop.bottom, 1140);
    EXPECT_EQ(design->hoopOffsetX, 70);
    EXPECT_EQ(design->hoopOffsetY, 70);
    ASSERT_EQ(design->info.colourCount, 1);
    EXPECT_TRUE(WithinTolerance(ThreadRgb(design->info.colours[0]), ThreadRgb24{16, 140, 255}, 5));
    // The design ends where it started.
    const StitchRecord& last = design->records[design->recordCount - 1];
    EXPECT_EQ(last.x, 500);
    EXPECT_EQ(last.y, 500);
    FreeDesignObject(FileTypeXxx, design);

    EXPECT_EQ(LoadDesign(FileTypeXxx, TempPath("missing.xxx").c_str(), nullptr, &result, 0), nullptr);
    EXPECT_EQ(result, ResultFileNotFound);
}

// The writers' headers record the positions plus one, the number of colours, the size and
// where the last position lies from the start. The two PEmbroider files have the four-byte short
// header (their stitch data starts at 252, over the palette offset); their headers count
// differently, but their last position agrees.
TEST(XxxCorpus, EveryFileAgreesWithItsHeader) {
    ResetFormatHoops();
    std::vector<std::string> files = CorpusFiles("XXX");
    ASSERT_GE(files.size(), 15u);
    int32_t shortHeaders = 0;
    for (const std::string& file : files) {
        Bytes bytes = ReadBytes(CorpusPath(file));
        ASSERT_GT(bytes.size(), 256u) << file;
        bool shortHeader = Get32(bytes, 252) >= bytes.size();
        shortHeaders += shortHeader;
        int32_t result = -1;
        Design* design = Read(bytes, &result);
        ASSERT_NE(design, nullptr) << file << ": " << result;
        const StitchRecord& last = design->records[design->recordCount - 1];
        EXPECT_EQ(last.x - 500, Get16(bytes, 49)) << file;
        EXPECT_EQ(last.y - 500, Get16(bytes, 51)) << file;
        if (!shortHeader) {
            // The files' writer counted each colour change as a position too.
            EXPECT_EQ(uint32_t(design->stitchCount), Get32(bytes, 23) - 1 - (design->info.colourCount - 1)) << file;
            EXPECT_EQ(design->info.colourCount, Get16(bytes, 39)) << file;
            EXPECT_EQ(design->info.width, Get16(bytes, 45)) << file;
            EXPECT_EQ(design->info.height, Get16(bytes, 47)) << file;
        }
        EXPECT_FALSE(design->info.tooManyColours) << file;
        FreeDesign(design);
    }
    EXPECT_EQ(shortHeaders, 2);
}

// The stitch data between the fixed first position and the end code.
Bytes StitchData(const Bytes& file) {
    size_t palette = Get32(file, 252);
    EXPECT_EQ(Bytes(file.begin() + 256, file.begin() + 260), (Bytes{0x7F, 0x01, 0x00, 0x00}));
    return Bytes(file.begin() + 260, file.begin() + palette);
}

TEST(XxxWriter, EncodesShortAndLongRecords) {
    struct Case {
        const char* what;
        StitchRecord record;
        Bytes bytes;
    } cases[] = {
        {"a move 3 right and 4 up", {103, 96, Move}, {0x7F, 0x01, 0x03, 0x04}},
        {"a jump", {90, 100, Jump}, {0x7F, 0x01, 0xF6, 0x00}},
        {"a short stitch", {220, 100 - 120, Stitch}, {0x78, 0x78}},
        {"a stitch of 200 is one long record", {300, 100, Stitch}, {0x7D, 0xC8, 0x00, 0x00, 0x00}},
        {"121 down is long", {100, 221, Stitch}, {0x7D, 0x00, 0x00, 0x87, 0xFF}},
        {"a long jump", {-21, 100, Jump}, {0x7E, 0x87, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        // A stitch at (100, 100) first, then the record; a stitch closes the design so the
        // trim keeps what is being tested.
        Design* design = MakeDesign(FileTypeXxx, {{0, 0, ColourChange}, {100, 100, Stitch}, c.record, {c.record.x, c.record.y, Stitch}});
        design->extents = DesignRect{100, 100, 100, 100};
        Bytes data = StitchData(Encoded(design, FileTypeXxx, ""));
        // The first stitch is moved from the centre of the extents the trim refreshed.
        ASSERT_FALSE(data.empty());
        size_t at = data[0] == 0x7D || data[0] == 0x7E ? 5 : 2;
        ASSERT_GE(data.size(), at + c.bytes.size() + 2) << c.what;
        EXPECT_EQ(Bytes(data.begin() + at, data.begin() + at + c.bytes.size()), c.bytes) << c.what;
        FreeDesign(design);
    }
}

TEST(XxxWriter, SixteenColoursKeepFifteenPaletteEntries) {
    Design* design = ColourBlocks(FileTypePec, 16);
    design->fileType = FileTypeXxx;
    // PEC colours 1..16; the 16th is nearest to one of the first fifteen.
    ASSERT_EQ(design->info.colourCount, 16);
    Bytes file = Encoded(design, FileTypeXxx, "");
    EXPECT_EQ(Get16(file, 39), 15);
    size_t palette = Get32(file, 252);
    EXPECT_EQ(Bytes(file.begin() + palette, file.begin() + palette + 7), (Bytes{0x7F, 0x7F, 3, 20, 0, 0, 0}));
    for (int32_t k = 0; k < 15; ++k) {
        ThreadRgb24 rgb = ThreadRgb(design->info.colours[k]);
        const uint8_t* entry = file.data() + palette + 7 + 4 * k;
        EXPECT_EQ((Bytes{entry[0], entry[1], entry[2], entry[3]}), (Bytes{rgb.red, rgb.green, rgb.blue, 0})) << k;
    }
    EXPECT_EQ(Bytes(file.end() - 9, file.end()), (Bytes{255, 255, 255, 0, 0xFF, 0xFF, 0xFF, 0x00, 0x01}));
    int32_t nearest = 0, best = -1;
    for (int32_t k = 0; k < 14; ++k) {
        int32_t d = ColourDistance(ThreadRgb(design->info.colours[15]), ThreadRgb(design->info.colours[k]));
        if (best < 0 || d < best) best = d, nearest = k;
    }
    // The sixteenth block's code names that entry.
    const uint8_t codes[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x19, 0x1A, 0x1B, 0x2D};
    Bytes data = StitchData(file);
    Bytes tail(data.end() - 6, data.end());
    EXPECT_EQ(tail, (Bytes{0x7F, codes[nearest], 0x00, 0x00, 0x0A, 0x00}));
    FreeDesign(design);
}

TEST(XxxWriter, CorpusDesignsReadBackTheSame) {
    for (const char* name : {"xxx/myemb-big-bunny-redwork.xxx", "xxx/myemb-little-chick-in-egg.xxx"}) {
        Bytes bytes = ReadBytes(CorpusPath(name));
        int32_t result = -1;
        Design* original = Read(bytes, &result);
        ASSERT_NE(original, nullptr) << name;
        Bytes file = Encoded(original, FileTypeXxx, "");
        Design* copy = Read(file, &result);
        ASSERT_NE(copy, nullptr) << name;
        EXPECT_EQ(copy->info.colourCount, original->info.colourCount) << name;
        EXPECT_EQ(uint32_t(copy->stitchCount + 1), Get32(file, 23)) << name;
        EXPECT_EQ(Get16(file, 45), original->extents.right - original->extents.left) << name;
        int32_t cx = (original->extents.left + original->extents.right) / 2;
        int32_t cy = (original->extents.top + original->extents.bottom) / 2;
        std::vector<StitchRecord> a, b;
        for (const StitchRecord& r : RecordsOf(original))
            if (r.flag == Stitch) a.push_back({int16_t(r.x - cx + 500), int16_t(r.y - cy + 500), Stitch});
        for (const StitchRecord& r : RecordsOf(copy))
            if (r.flag == Stitch) b.push_back(r);
        EXPECT_EQ(a, b) << name;
        FreeDesign(copy);
        FreeDesign(original);
    }
}

TEST(XxxWriter, StoresAPictureBesideTheFileWhenAskedTo) {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {0, 0, Stitch}, {400, 300, Stitch},
                                              {0, 0, ColourChange}, {0, 300, Stitch}});
    design->fileType = FileTypeXxx;
    std::string path = TempPath("picture.xxx"), picture = TempPath("picture.bmc");
    EXPECT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypeXxx, false), ResultOk);
    EXPECT_FALSE(FileIsThere(picture));
    EXPECT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypeXxx, true), ResultOk);
    Bytes bmp = ReadBytes(picture);
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(Get32(bmp, 14 + 4), 130u);
    EXPECT_EQ(Get32(bmp, 14 + 8), 113u);
    EXPECT_EQ(Get16(bmp, 14 + 14), 8);
    EXPECT_EQ(Get32(bmp, 14 + 32), 3u); // two colours and white
    EXPECT_EQ(Bytes(bmp.begin() + 54 + 8, bmp.begin() + 54 + 12), (Bytes{255, 255, 255, 0}));
    size_t offset = Get32(bmp, 10);
    ASSERT_EQ(bmp.size(), offset + 132 * 113);
    int32_t counts[3] = {};
    for (size_t row = 0; row < 113; ++row)
        for (size_t x = 0; x < 130; ++x)
            if (bmp[offset + row * 132 + x] < 3) counts[bmp[offset + row * 132 + x]]++;
    // 400 x 300 fitted into 130 x 97: the diagonal and the bottom line are each about 130 long.
    EXPECT_GE(counts[0], 120);
    EXPECT_GE(counts[1], 120);
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 130 * 113);
    FreeDesign(design);
}

} // namespace
