#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "design/type_handlers.h"
#include "design/threads.h"
#include "formats/hus.h"
#include "formats/hus_coder.h"
#include "test_support.h"

namespace {

uint32_t Le32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
int32_t Le16s(const Bytes& b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }

// A HUS file around three uncompressed sections of equal length (one record each).
struct HusFixture {
    std::vector<int16_t> colours{0};
    Bytes commands, xs, ys;
    int64_t count = -1; // the header's record count; -1 takes the sections' length
    uint8_t signature[4] = {0x5B, 0xAF, 0xC8, 0x00};
    const char* text = "";
};

Bytes MakeHus(const HusFixture& f) {
    Bytes file(42, 0);
    memcpy(file.data(), f.signature, 4);
    uint32_t count = f.count < 0 ? uint32_t(f.commands.size()) : uint32_t(f.count);
    auto put16 = [&](size_t at, uint32_t v) {
        file[at] = uint8_t(v);
        file[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    put32(4, count);
    put16(8, uint32_t(f.colours.size()));
    strncpy(reinterpret_cast<char*>(&file[32]), f.text, 8);
    for (int16_t c : f.colours) {
        file.push_back(uint8_t(c));
        file.push_back(uint8_t(uint16_t(c) >> 8));
    }
    const Bytes* sections[3] = {&f.commands, &f.xs, &f.ys};
    for (int s = 0; s < 3; ++s) {
        put32(20 + 4 * s, uint32_t(file.size()));
        Bytes packed = HusCompressed(*sections[s]);
        file.insert(file.end(), packed.begin(), packed.end());
    }
    return file;
}

Design* Read(const Bytes& file, int32_t* result) {
    return ReadHusDesign(file.data(), file.data() + file.size(), result);
}

// The decoded sections of a file: commands, x and y.
std::vector<Bytes> SectionsOf(const Bytes& file) {
    std::vector<Bytes> sections;
    uint32_t count = Le32(file, 4);
    for (int s = 0; s < 3; ++s) {
        Bytes section(count + 10);
        size_t produced = 0;
        bool complete = false;
        HusExpand(file.data(), file.size(), Le32(file, 20 + 4 * s), section.data(), section.size(), &produced,
                  &complete);
        EXPECT_TRUE(complete);
        section.resize(produced);
        sections.push_back(section);
    }
    return sections;
}

TEST(HusReader, WalksTheRecordsFromTheCentreWithYUpwards) {
    HusFixture f;
    f.colours = {3, 15};
    f.text = "Cotton thread";
    // stitch, jump far left (no record), ignored 0x82 and 0x88, colour change, stitch, end.
    f.commands = {0x80, 0x81, 0x82, 0x88, 0x84, 0x80, 0x90};
    f.xs = {10, uint8_t(-100), 50, 50, 0, 20, 0};
    f.ys = {20, 0, 50, 50, 0, uint8_t(-5), 0};
    int32_t result = -1;
    Design* design = Read(MakeHus(f), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(result, ResultOk);
    std::vector<StitchRecord> expected = {{0, 0, ColourChange}, {500, 500, Move}, {510, 480, Stitch},
                                          {1, 0, ColourChange}, {430, 485, Stitch}};
    EXPECT_EQ(RecordsOf(design), expected);
    EXPECT_EQ(ColoursOf(design), (std::vector<uint8_t>{3 + 66, 15 + 66}));
    // The jump to x = 410 widens the extents.
    DesignRect extents = design->extents;
    EXPECT_EQ(extents.left, 410);
    EXPECT_EQ(extents.right, 510);
    EXPECT_EQ(extents.top, 480);
    EXPECT_EQ(extents.bottom, 500);
    EXPECT_EQ(design->info.width, 100);
    EXPECT_EQ(design->info.height, 20);
    EXPECT_EQ(design->startPoint.x, 90);
    EXPECT_EQ(design->startPoint.y, 20);
    EXPECT_EQ(design->info.startPoint.y, 20);
    EXPECT_EQ(design->stitchCount, 7);
    EXPECT_EQ(design->info.stitchCount, 7);
    EXPECT_EQ(design->hoop.right, 1000);
    EXPECT_STREQ(design->info.notes, "Cotton t");
    FreeDesign(design);
}

TEST(HusReader, AnEndCommandStopsReadingButTheCountStaysTheHeaders) {
    HusFixture f;
    f.commands = {0x80, 0x90, 0x80, 0x80};
    f.xs = {1, 0, 1, 1};
    f.ys = {1, 0, 1, 1};
    int32_t result;
    Design* design = Read(MakeHus(f), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(StitchesOf(design).size(), 1u);
    EXPECT_EQ(design->stitchCount, 4);
    FreeDesign(design);
}

TEST(HusReader, SignatureAndHeaderChecks) {
    struct Case {
        const char* what;
        uint8_t signature[4];
        int64_t count;
        size_t cut; // keep only this many bytes; 0 keeps all
        int32_t expected;
    };
    const Case cases[] = {
        {"other signature bytes than byte 2", {0, 0, 0xC8, 7}, -1, 0, ResultOk},
        {"byte 2 wrong", {0x5B, 0xAF, 0xC9, 0}, -1, 0, ResultWrongSignature},
        {"two bytes", {0x5B, 0xAF, 0xC8, 0}, -1, 2, ResultWrongSignature},
        {"header cut short", {0x5B, 0xAF, 0xC8, 0}, -1, 41, ResultReadPastEnd},
        {"a count no design holds", {0x5B, 0xAF, 0xC8, 0}, 0xFFFFFFF0, 0, ResultCorruptedFile},
        {"a count beyond the sections", {0x5B, 0xAF, 0xC8, 0}, 100000, 0, ResultErrorReadingFile},
    };
    for (const Case& c : cases) {
        HusFixture f;
        memcpy(f.signature, c.signature, 4);
        f.count = c.count;
        f.commands = {0x80, 0x80};
        f.xs = {5, 5};
        f.ys = {5, 5};
        Bytes file = MakeHus(f);
        if (c.cut != 0) file.resize(c.cut);
        int32_t result = -1;
        Design* design = Read(file, &result);
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(design != nullptr, c.expected == ResultOk) << c.what;
        if (design != nullptr) {
            EXPECT_EQ(StitchesOf(design).size(), 2u) << c.what;
        }
        FreeDesign(design);
    }
}

// Each section holds the header's N records. One that ends before them, because the file is cut
// or the count is too large, is a reading error, never a design that stops where the bytes do.
TEST(HusReader, ASectionThatEndsBeforeItsCountIsAReadingError) {
    HusFixture f;
    f.commands = {0x80, 0x80, 0x84, 0x80, 0x90};
    f.xs = {5, 5, 0, 7, 0};
    f.ys = {5, 5, 0, 7, 0};
    f.colours = {1, 2};
    Bytes whole = MakeHus(f);
    size_t ySection = Le32(whole, 28), xSection = Le32(whole, 24);
    struct Case {
        const char* what;
        int64_t count;
        size_t size;
        int32_t expected;
    } cases[] = {
        {"whole", -1, whole.size(), ResultOk},
        {"a count below the sections' length", 3, whole.size(), ResultOk},
        {"a count one beyond", 6, whole.size(), ResultErrorReadingFile},
        {"the last byte cut", -1, whole.size() - 1, ResultErrorReadingFile},
        {"cut in the y section", -1, ySection + 2, ResultErrorReadingFile},
        {"cut where the y section starts", -1, ySection, ResultErrorReadingFile},
        {"cut in the x section", -1, xSection + 1, ResultErrorReadingFile},
        {"only the header and colours", -1, 46, ResultErrorReadingFile},
    };
    for (const Case& c : cases) {
        HusFixture fixture = f;
        fixture.count = c.count;
        Bytes file = MakeHus(fixture);
        file.resize(c.size);
        PrefixBlock block(file);
        int32_t result = -1;
        Design* design = ReadHusDesign(block.Start(), block.Limit(file.size()), &result);
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(design != nullptr, c.expected == ResultOk) << c.what;
        FreeDesign(design);
    }
    // A corpus design cut to half its length says so, as the other formats do.
    for (const std::string& name : CorpusFiles("HUS")) {
        Bytes file = ReadBytes(CorpusPath(name));
        file.resize(file.size() / 2);
        ExpectReadResult(FileTypeHus, file, ResultErrorReadingFile, name + " cut to half");
    }
}

TEST(HusReader, ColourChangesBeyondTheTableAddNoColour) {
    HusFixture f;
    f.colours = {1};
    f.commands = {0x80, 0x84, 0x80};
    f.xs = {1, 0, 1};
    f.ys = {1, 0, 1};
    int32_t result;
    Design* design = Read(MakeHus(f), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(ColoursOf(design), std::vector<uint8_t>{67});
    EXPECT_EQ(StitchesOf(design).size(), 2u);
    FreeDesign(design);
}

// Each corpus file: its sections decode completely, and it loads through the type table with the
// size its header states.
TEST(HusCorpus, EveryFileDecodesAndLoadsWithTheHeadersSize) {
    std::vector<std::string> files = CorpusFiles("HUS");
    ASSERT_GE(files.size(), 10u);
    for (const std::string& file : files) {
        Bytes bytes = ReadBytes(CorpusPath(file));
        std::vector<Bytes> sections = SectionsOf(bytes);
        for (const Bytes& s : sections)
            EXPECT_EQ(s.size(), Le32(bytes, 4)) << file;
        EXPECT_EQ(sections[0].back(), 0x90) << file;
        int32_t result = -1;
        Design* design = LoadFile(FileTypeHus, CorpusPath(file), &result);
        ASSERT_NE(design, nullptr) << file;
        EXPECT_EQ(result, ResultOk);
        EXPECT_EQ(design->fileType, FileTypeHus);
        // The header's extents measure the design from its centre.
        EXPECT_EQ(design->info.width, Le16s(bytes, 12) - Le16s(bytes, 16)) << file;
        EXPECT_EQ(design->info.height, Le16s(bytes, 14) - Le16s(bytes, 18)) << file;
        FreeDesignObject(FileTypeHus, design);
    }
}

// Figures of emm-shamrockin.hus read from its bytes by hand: 1479 records, one colour (HUS 2,
// Green), extents +249/+246/-250/-247 around the centre, text "Untitled".
TEST(HusCorpus, FiguresAgreeWithTheFile) {
    int32_t result;
    Design* design = LoadFile(FileTypeHus, CorpusPath("hus/emm-shamrockin.hus"), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->stitchCount, 1479);
    EXPECT_EQ(ColoursOf(design), std::vector<uint8_t>{66 + 2});
    EXPECT_EQ(design->info.width, 499);
    EXPECT_EQ(design->info.height, 493);
    EXPECT_STREQ(design->info.notes, "Untitled");
    FreeDesignObject(FileTypeHus, design);
}

TEST(HusWriter, HeaderAndSectionsFollowTheLayout) {
    // Colours: PEC Prussian Blue twice (13, then its alternative 1), then PEC Red (3).
    Design* design = MakeDesign(FileTypeHus, {{0, 0, ColourChange}, {100, 100, Stitch}, {400, 100, Stitch},
                                              {1, 0, ColourChange}, {400, 150, Move}, {400, 200, Move},
                                              {380, 180, Stitch}, {2, 0, ColourChange}, {100, 300, Stitch}});
    design->info.colourCount = 3;
    design->info.colours[0] = 1;
    design->info.colours[1] = 1;
    design->info.colours[2] = 5;
    Bytes file = Encoded(design, FileTypeHus, "label");
    ASSERT_GT(file.size(), 48u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x5B, 0xAF, 0xC8, 0x00}));
    EXPECT_EQ(Le32(file, 8), 3u); // colours, and bytes 10-11 zero
    // Extents (100, 100)-(400, 300), centre (250, 200).
    EXPECT_EQ(Le16s(file, 12), 150);
    EXPECT_EQ(Le16s(file, 14), 100);
    EXPECT_EQ(Le16s(file, 16), -150);
    EXPECT_EQ(Le16s(file, 18), -100);
    EXPECT_EQ(Le32(file, 20), 42u + 2 * 3);
    EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 42), Bytes(10, 0));
    EXPECT_EQ(Le16s(file, 42), 13);
    EXPECT_EQ(Le16s(file, 44), 1);
    EXPECT_EQ(Le16s(file, 46), 3);

    std::vector<Bytes> s = SectionsOf(file);
    EXPECT_EQ(Le32(file, 24), Le32(file, 20) + HusCompressed(s[0]).size());
    EXPECT_EQ(Le32(file, 28), Le32(file, 24) + HusCompressed(s[1]).size());
    EXPECT_EQ(file.size(), Le32(file, 28) + HusCompressed(s[2]).size());
    // From the centre: steps of 128 and more go as jumps of 127 first ((300, 0): two jumps and
    // 46); no 0x84 for the first colour; Move, Move: a jump, then 0x80 before the stitch.
    Bytes commands = {0x81, 0x80, 0x81, 0x81, 0x80, 0x84, 0x81, 0x80, 0x80, 0x84, 0x81, 0x81, 0x80, 0x90};
    Bytes xs = {uint8_t(-127), uint8_t(-23), 127, 127, 46, 0, 0, 0, uint8_t(-20), 0,
                uint8_t(-127), uint8_t(-127), uint8_t(-26), 0};
    Bytes ys = {0, 100, 0, 0, 0, 0, uint8_t(-50), uint8_t(-50), 20, 0, 0, 0, uint8_t(-120), 0};
    EXPECT_EQ(Le32(file, 4), commands.size());
    EXPECT_EQ(s[0], commands);
    EXPECT_EQ(s[1], xs);
    EXPECT_EQ(s[2], ys);
    FreeDesign(design);
}

TEST(HusWriter, MatchTableExamples) {
    struct Case {
        ThreadRgb24 rgb;
        int32_t number, alternative;
    };
    const Case cases[] = {{{26, 10, 148}, 13, 1}, {{15, 117, 255}, 7, 1},   {{236, 0, 0}, 3, 15},
                          {{0, 0, 160}, 13, 1},   {{160, 160, 160}, 6, 22}, {{255, 255, 255}, 12, 26}};
    for (const Case& c : cases) {
        const ThreadMatchRow* row = nullptr;
        for (const ThreadMatchRow& r : HusMatchTable)
            if (r.rgb == c.rgb && row == nullptr) row = &r;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->number, c.number);
        EXPECT_EQ(row->alternative, c.alternative);
    }
    EXPECT_EQ(HusMatchTable[0].rgb, ThreadRgb(1));
    EXPECT_EQ(HusMatchTable[HusMatchRows - 1].rgb, ThreadRgb(226));
}

TEST(HusWriter, AFileBeyondTheOutputAreaFailsWithResult8) {
    // Stitches all over the hoop: about five bytes of compressed data per record.
    std::vector<StitchRecord> records = {{0, 0, ColourChange}};
    uint32_t seed = 1;
    for (int i = 0; i < 60000; ++i) {
        seed = seed * 1103515245 + 12345;
        records.push_back({int16_t(seed >> 8 & 0x3FF), int16_t(seed >> 20 & 0x3FF), Stitch});
    }
    Design* design = MakeDesign(FileTypeHus, records);
    TrimDesign(design);
    OutputBuffer out;
    ASSERT_TRUE(out.Open());
    EXPECT_EQ(WriteHusDesign(design, "label", &out, nullptr), ResultWriteFailed);
    FreeDesign(design);
}

} // namespace

namespace {

TEST(HusWriter, TheFrameWritesAndLoadsHusThroughItsTables) {
    int32_t result;
    Design* design = LoadFile(FileTypeHus, CorpusPath("hus/emm-shamrockin.hus"), &result);
    ASSERT_NE(design, nullptr);
    std::string path = TempPath("frame.hus");
    EXPECT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypeHus, false), ResultOk);
    Design* back = LoadFile(FileTypeHus, path, &result);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(StitchesOf(back).size(), StitchesOf(design).size());
    FreeDesignObject(FileTypeHus, back);
    FreeDesignObject(FileTypeHus, design);
}

} // namespace
