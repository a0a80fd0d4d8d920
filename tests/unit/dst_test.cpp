#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "design/type_handlers.h"
#include "formats/dst.h"
#include "test_support.h"

namespace {

// A DST file: header `lines` padded with spaces to 512 bytes, then the records.
Bytes DstFile(const std::string& lines, const Bytes& records) {
    Bytes file(512, ' ');
    memcpy(file.data(), lines.data(), lines.size());
    file.insert(file.end(), records.begin(), records.end());
    return file;
}

// A header the reader ignores (no extents): the records are counted by the file's length.
const std::string PlainHeader = "LA:fixture\r";

std::string CountingHeader(const std::string& st) {
    return "LA:fixture\rST:" + st + "\rCO:  0\r+X:   10\r-X:   10\r+Y:   10\r-Y:   10\r";
}

Design* Read(const Bytes& file, int32_t* result) {
    return ReadDstDesign(file.data(), file.data() + file.size(), result);
}

// Header lines up to the 0x1A, without their carriage returns.
std::vector<std::string> HeaderLines(const Bytes& file) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < 512 && i < file.size() && file[i] != 0x1A; ++i) {
        if (file[i] == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += char(file[i]);
        }
    }
    return lines;
}

TEST(DstReader, EachBitAddsItsDisplacement) {
    struct Case {
        int byte, bit, dx, dy; // dy counted upwards, as in the file
    } cases[] = {
        {0, 0, 1, 0},   {0, 1, -1, 0}, {0, 2, 9, 0},  {0, 3, -9, 0}, {0, 4, 0, -9}, {0, 5, 0, 9},
        {0, 6, 0, -1},  {0, 7, 0, 1},  {1, 0, 3, 0},  {1, 1, -3, 0}, {1, 2, 27, 0}, {1, 3, -27, 0},
        {1, 4, 0, -27}, {1, 5, 0, 27}, {1, 6, 0, -3}, {1, 7, 0, 3},  {2, 2, 81, 0}, {2, 3, -81, 0},
        {2, 4, 0, -81}, {2, 5, 0, 81}, {2, 0, 0, 0},  {2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Bytes record = {0x00, 0x00, 0x00};
        record[c.byte] |= uint8_t(1 << c.bit);
        int32_t result;
        Design* design = Read(DstFile(PlainHeader, record), &result);
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(StitchesOf(design),
                  (std::vector<StitchRecord>{{int16_t(500 + c.dx), int16_t(500 - c.dy), Stitch}}))
            << "byte " << c.byte << " bit " << c.bit;
        FreeDesign(design);
    }
}

TEST(DstReader, TheSignatureIsLaOrTwoSpaces) {
    struct Case {
        Bytes start;
        int32_t result;
    } cases[] = {
        {{'L', 'A'}, ResultOk},
        {{' ', ' '}, ResultOk},
        {{'l', 'a'}, ResultCorruptedFile},
        {{'L', ' '}, ResultCorruptedFile},
        {{'S', 'T'}, ResultCorruptedFile},
        {{'L'}, ResultCorruptedFile},
        {{' '}, ResultCorruptedFile},
    };
    for (const Case& c : cases)
        ExpectReadResult(FileTypeDst, c.start, c.result, std::string(c.start.begin(), c.start.end()));
    int32_t result = -1;
    EXPECT_EQ(ReadDstDesign(nullptr, nullptr, &result), nullptr);
    EXPECT_EQ(result, ResultCorruptedFile);
}

TEST(DstReader, AHeaderAloneIsTheStartWithItsFirstColour) {
    int32_t result = -1;
    Design* design = Read(DstFile(CountingHeader("      1"), {}), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(design->fileType, FileTypeDst);
    EXPECT_EQ(RecordsOf(design), (std::vector<StitchRecord>{{0, 0, ColourChange}, {500, 500, Move}}));
    EXPECT_EQ(ColoursOf(design), std::vector<uint8_t>{20}); // "Black"
    EXPECT_EQ(design->stitchCount, 0);
    EXPECT_EQ(design->info.width, 0);
    FreeDesign(design);
}

TEST(DstReader, AValidHeaderMayOnlyLowerTheRecordCount) {
    const Bytes fourStitches = {0x01, 0x00, 0x03, 0x01, 0x00, 0x03, 0x01, 0x00, 0x03, 0x01, 0x00, 0x03};
    const std::string label35(35, 'x'), label36(36, 'x');
    struct Case {
        const char* what;
        std::string header;
        size_t cut; // bytes taken off the end of the file
        int32_t stitches;
    } cases[] = {
        {"a larger ST does not extend the count", CountingHeader("     20"), 0, 4},
        {"a smaller ST shortens it", CountingHeader("      2"), 0, 2},
        {"blanks and a plus sign", CountingHeader("  +3"), 0, 3},
        {"digits end at the first other character", CountingHeader("1x9"), 0, 1},
        {"ST 0", CountingHeader("0"), 0, 0},
        {"a negative ST", CountingHeader("-3"), 0, 0},
        {"no header line is needed for the count", PlainHeader, 0, 4},
        {"a first line without LA: ignores the header", "  fixture\rST: 2\r+X: 10\r-X: 10\r+Y: 10\r-Y: 10\r",
         0, 4},
        {"an extent of 0 ignores the header", "LA:a\rST: 2\r+X: 10\r-X: 10\r+Y: 0\r-Y: 10\r", 0, 4},
        {"lines in any order", "LA:a\r-Y: 5\r+X: 7\rCO: 9\r-X: 1\r+Y: 1\rST: 1\r", 0, 1},
        {"a 38-character first line is read", "LA:" + label35 + "\rST: 2\r+X: 1\r-X: 1\r+Y: 1\r-Y: 1\r", 0,
         2},
        {"a 39-character line ends the header", "LA:" + label36 + "\rST: 2\r+X: 1\r-X: 1\r+Y: 1\r-Y: 1\r", 0,
         4},
        {"a long line later ends the scan there",
         "LA:a\rST: 2\r+X: 1\r-X: 1\r+Y: 1\r" + label36 + "xyz\r-Y: 1\r", 0, 4},
        {"a cut last record is not read", PlainHeader, 1, 3},
        {"nor one cut by two bytes", PlainHeader, 2, 3},
    };
    for (const Case& c : cases) {
        Bytes file = DstFile(c.header, fourStitches);
        file.resize(file.size() - c.cut);
        int32_t result = -1;
        Design* design = Read(file, &result);
        ASSERT_NE(design, nullptr) << c.what;
        EXPECT_EQ(result, ResultOk) << c.what;
        EXPECT_EQ(design->stitchCount, c.stitches) << c.what;
        EXPECT_EQ(design->info.stitchCount, c.stitches) << c.what;
        EXPECT_EQ(int32_t(StitchesOf(design).size()), c.stitches) << c.what;
        FreeDesign(design);
    }
}

// A widely used library writes each trim as three jumps but counts it once in ST, so its header
// falls short of the end record by two records a trim. Reading goes on to the end record when
// one follows the counted records; otherwise the count stands.
TEST(DstReader, AHeaderThatUndercountsTrimsReadsOnToTheEndRecord) {
    const Bytes stitch = {0x01, 0x00, 0x03}, jump = {0x01, 0x00, 0x83}, end = {0x00, 0x00, 0xF3};
    auto records = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Two stitches, a trim, two stitches, a trim, three stitches, the end record and 0x1A: 14
    // records, counted as 10.
    const Bytes trimmed = records({stitch, stitch, jump, jump, jump, stitch, stitch, jump, jump, jump, stitch,
                                   stitch, stitch, end, {0x1A}});
    const Bytes noEnd = records({stitch, stitch, jump, jump, jump, stitch, stitch, jump, jump, jump, stitch,
                                 stitch, stitch, stitch});
    const Bytes earlyEnd = records({stitch, stitch, end, stitch, stitch, end});
    struct Case {
        const char* what;
        Bytes records;
        std::string st;
        int32_t stitches;
    } cases[] = {
        {"trims counted once: read on to the end record", trimmed, "10", 7},
        {"a count one short of the end record", trimmed, "13", 7},
        {"a count that reaches the end record", trimmed, "14", 7},
        {"a count that stops inside the first trim", trimmed, "3", 7},
        {"no end record after the count: the count stands", noEnd, "10", 4},
        {"the counted records hold an end record: the count stands", earlyEnd, "4", 3},
        {"a count of 0 with an end record after it", trimmed, "0", 7},
    };
    for (const Case& c : cases) {
        int32_t result = -1;
        Design* design = Read(DstFile(CountingHeader(c.st), c.records), &result);
        ASSERT_NE(design, nullptr) << c.what;
        EXPECT_EQ(design->stitchCount, c.stitches) << c.what;
        std::vector<StitchRecord> sewn = StitchesOf(design);
        ASSERT_EQ(int32_t(sewn.size()), c.stitches) << c.what;
        // Every record moves one unit right, jumps included.
        if (c.records == trimmed) {
            EXPECT_EQ(sewn.back(), (StitchRecord{513, 500, Stitch})) << c.what;
        }
        FreeDesign(design);
    }
}

TEST(DstReader, ColourChangesTakeEffectAtTheNextStitch) {
    const Bytes records = {
        0x00, 0x00, 0xC3, // before any stitch: no colour
        0x01, 0x00, 0x03, // stitch +1
        0x05, 0x05, 0xC3, // colour change: its displacement is ignored
        0x00, 0x00, 0xC3, // a second one in a row adds no further colour
        0x05, 0x05, 0x87, // jump +121
        0x80, 0x00, 0x03, // stitch y +1 (upwards): lands at the sum with the jump
        0x00, 0x00, 0xF3, // the end record is read as a colour change and does not stop reading
        0x02, 0x00, 0x03, // stitch -1
    };
    int32_t result = -1;
    Design* design = Read(DstFile(PlainHeader, records), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(RecordsOf(design), (std::vector<StitchRecord>{{0, 0, ColourChange},
                                                            {500, 500, Move},
                                                            {501, 500, Stitch},
                                                            {1, 0, ColourChange},
                                                            {622, 499, Stitch},
                                                            {2, 0, ColourChange},
                                                            {621, 499, Stitch}}));
    EXPECT_EQ(ColoursOf(design), (std::vector<uint8_t>{20, 2, 14}));
    EXPECT_EQ(design->stitchCount, 3);
    FreeDesign(design);

    // A colour change after the last stitch adds nothing.
    design = Read(DstFile(PlainHeader, {0x01, 0x00, 0x03, 0x00, 0x00, 0xC3, 0x00, 0x00, 0xF3}), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->info.colourCount, 1);
    EXPECT_EQ(design->recordCount, 3);
    FreeDesign(design);
}

TEST(DstReader, ColoursFollowTheDefaultSequenceAndStopAt100) {
    Bytes records;
    for (int block = 1; block <= 101; ++block) {
        if (block > 1) records.insert(records.end(), {0x00, 0x00, 0xC3});
        records.insert(records.end(), {0x01, 0x00, 0x03});
    }
    int32_t result = -1;
    Design* design = Read(DstFile(PlainHeader, records), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->info.colourCount, 100);
    EXPECT_EQ(design->info.tooManyColours, 1);
    const uint8_t* colours = design->info.colours;
    EXPECT_EQ(
        (std::vector<uint8_t>{colours[0], colours[1], colours[2], colours[19], colours[20], colours[21]}),
        (std::vector<uint8_t>{20, 2, 14, 47, 53, 20}));
    EXPECT_EQ(design->stitchCount, 101); // stitches after the refused colour stay in the last one
    FreeDesign(design);
}

TEST(DstReader, ExtentsHoopAndStartPoint) {
    // Stitches at (491, 500), (491, 509), (612, 509): a jump out to x 733 widens nothing.
    const Bytes records = {0x08, 0x00, 0x03, 0x10, 0x00, 0x03, 0x05, 0x05, 0x87,
                           0x05, 0x05, 0x87, 0x0A, 0x0A, 0x0B, 0x00, 0x00, 0xF3};
    int32_t result = -1;
    Design* design = Read(DstFile(PlainHeader, records), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(StitchesOf(design),
              (std::vector<StitchRecord>{{491, 500, Stitch}, {491, 509, Stitch}, {612, 509, Stitch}}));
    ExpectPlacement(design, {491, 500, 612, 509}, {500, 500}, {0, 0, 1000, 1000});
    FreeDesign(design);
}

// Records hold 16-bit coordinates: a stitch beyond 32000 is refused, far jumps that come back are not.
TEST(DstReader, AStitchBeyond32000IsAReadingError) {
    struct Case {
        int jumps;  // of 121 to the right
        int back;   // then of 121 to the left
        Bytes last; // the final stitch
        int32_t result;
    } cases[] = {
        {260, 0, {0x00, 0x00, 0x03}, ResultOk},               // x = 31960
        {260, 0, {0x05, 0x05, 0x07}, ResultErrorReadingFile}, // x = 32081
        {400, 400, {0x01, 0x00, 0x03}, ResultOk},             // out and back
    };
    for (const Case& c : cases) {
        Bytes records;
        for (int i = 0; i < c.jumps; ++i)
            records.insert(records.end(), {0x05, 0x05, 0x87});
        for (int i = 0; i < c.back; ++i)
            records.insert(records.end(), {0x0A, 0x0A, 0x8B});
        records.insert(records.end(), c.last.begin(), c.last.end());
        ExpectReadResult(FileTypeDst, DstFile(PlainHeader, records), c.result,
                         std::to_string(c.jumps) + " " + std::to_string(c.back));
    }
}

TEST(DstReader, LoadsThroughTheFrame) {
    Design* design = LoadedFixture(FileTypeDst, "Fixture.DST", DstFile(PlainHeader, {0x01, 0x00, 0x03}));
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->stitchCount, 1);
    FreeDesignObject(FileTypeDst, design);
}

TEST(DstWriter, EncodesEachDisplacementByTheTable) {
    struct Case {
        int32_t dx, dy; // dy counted upwards
        Bytes record;
    } cases[] = {
        {1, 0, {0x01, 0x00, 0x03}},     {-1, 0, {0x02, 0x00, 0x03}},      {0, 1, {0x80, 0x00, 0x03}},
        {0, -1, {0x40, 0x00, 0x03}},    {40, 0, {0x05, 0x05, 0x03}},      {41, 0, {0x0A, 0x0A, 0x07}},
        {0, 40, {0xA0, 0xA0, 0x03}},    {13, -14, {0xA5, 0x91, 0x03}},    {-2, 2, {0x41, 0x82, 0x03}},
        {121, 121, {0xA5, 0xA5, 0x27}}, {-121, -121, {0x5A, 0x5A, 0x1B}}, {-41, 41, {0x55, 0x55, 0x2B}},
        {0, 0, {0x00, 0x00, 0x03}},
    };
    for (const Case& c : cases) {
        Design* design = MakeDesign(
            FileTypeDst, {{0, 0, ColourChange}, {0, 0, Stitch}, {int16_t(c.dx), int16_t(-c.dy), Stitch}});
        Bytes file = Encoded(design, FileTypeDst);
        ASSERT_EQ(file.size(), 512u + 3 * 3 + 1);
        EXPECT_EQ(Bytes(file.begin() + 515, file.begin() + 518), c.record) << c.dx << ", " << c.dy;
        FreeDesign(design);
    }
}

TEST(DstWriter, WritesTheHeaderFieldByField) {
    Design* design = MakeDesign(
        FileTypeDst,
        {{0, 0, ColourChange}, {-7, 10, Stitch}, {20, -3, Stitch}, {0, 0, ColourChange}, {5, 30, Stitch}});
    std::string path = TempPath("Rose.dst");
    ASSERT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypeDst, false), ResultOk);
    Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 512u + 5 * 3 + 1);
    // Extents (-7, -3)-(20, 30), centre (6, 13).
    const std::string header = "LA: Rose           \r"
                               "ST:      5\r"
                               "CO:  1\r"
                               "+X:   14\r"
                               "-X:   13\r"
                               "+Y:   17\r"
                               "-Y:   16\r"
                               "AX:-    0\rAY:+    0\rMX:+    0\rMY:+    0\rPD******\r\x1A";
    EXPECT_EQ(std::string(file.begin(), file.begin() + header.size()), header);
    EXPECT_EQ(Bytes(file.begin() + header.size(), file.begin() + 512), Bytes(512 - header.size(), ' '));
    const Bytes stream = {
        0x0A, 0x82, 0x03, // (-13, +3) from the centre to (-7, 10)
        0xA0, 0x84, 0x03, // (27, 13)
        0x00, 0x00, 0xC3, // the colour change
        0x14, 0x99, 0x03, // (-15, -33)
        0x00, 0x00, 0xF3, 0x1A,
    };
    EXPECT_EQ(Bytes(file.begin() + 512, file.end()), stream);
    FreeDesign(design);
}

TEST(DstWriter, WritesTheStreamAsDescribed) {
    Design* design = MakeDesign(FileTypeDst, {{0, 0, ColourChange},
                                              {50, 50, Move},
                                              {60, 60, Jump},
                                              {0, 0, ColourChange},
                                              {0, 0, Stitch},
                                              {10, 0, Move},
                                              {5, 0, Jump},
                                              {0, 0, ColourChange},
                                              {99, 99, 7},
                                              {305, 0, Stitch},
                                              {303, 2, Stitch},
                                              {0, 0, ColourChange}});
    design->extents = DesignRect{-10, -10, 10, 10}; // centre (0, 0); the writer is run untrimmed
    OutputBuffer out;
    ASSERT_TRUE(out.Open());
    ASSERT_EQ(WriteDstDesign(design, "x", &out, nullptr), ResultOk);
    Bytes file(out.Data(), out.Data() + out.Size());
    const Bytes stream = {
        0x00, 0x00, 0x03, // the first stitch; the move, the jump and the colour change before it are not
                          // written
        0x05, 0x00, 0x03, // a move after it is a normal stitch of (10, 0)
        0x09, 0x01, 0x03, // so is a jump, (-5, 0)
        0x00, 0x00, 0xC3, // the pending colour change; the record with flag 7 is skipped
        0x05, 0x05, 0x87, // 300 to the right: two jumps of 121
        0x05, 0x05, 0x87, 0x01, 0x09, 0x07, // and a stitch of 58
        0x81, 0x42, 0x03,                   // (-2, -2)
        0x00, 0x00, 0xF3, 0x1A,             // the last colour change is not written
    };
    EXPECT_EQ(Bytes(file.begin() + 512, file.end()), stream);
    std::vector<std::string> lines = HeaderLines(file);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "ST:      9");
    EXPECT_EQ(lines[2], "CO:  1");
    FreeDesign(design);
}

TEST(DstWriter, LongMovesSplitIntoJumpsOnEachAxisThatNeedsThem) {
    Design* design = MakeDesign(
        FileTypeDst, {{0, 0, ColourChange}, {0, 0, Stitch}, {300, -200, Stitch}, {170, -200, Stitch}});
    Bytes file = Encoded(design, FileTypeDst);
    // Extents (0, -200)-(300, 0), centre (150, -100).
    const Bytes stream = {
        0x0A, 0x0A, 0x8B, // (-150, -100) to the first stitch: a jump (-121, 0)
        0x61, 0x1A, 0x13, // and a stitch (-29, -100)
        0xA5, 0xA5, 0xA7, // (300, 200): a jump (121, 121)
        0x05, 0x05, 0x87, // a jump (121, 0)
        0x81, 0x49, 0x27, // and a stitch (58, 79)
        0x0A, 0x0A, 0x8B, // (-130, 0): a jump (-121, 0)
        0x08, 0x00, 0x03, // and a stitch (-9, 0)
        0x00, 0x00, 0xF3, 0x1A,
    };
    EXPECT_EQ(Bytes(file.begin() + 512, file.end()), stream);
    EXPECT_EQ(HeaderLines(file)[1], "ST:      8");
    FreeDesign(design);
}

TEST(DstWriter, LabelsAreCutTo15CharactersSoTheLinesKeepTheirOffsets) {
    struct Case {
        std::string label, line;
    } cases[] = {
        {"", "LA:                "},
        {"Fifteen chars..", "LA: Fifteen chars.."},
        {"Sixteen chars...", "LA: Sixteen chars.."},
        {std::string(40, 'L'), "LA: " + std::string(15, 'L')},
        {"tab\there", "LA: tab here       "},
    };
    for (const Case& c : cases) {
        Design* design = MakeDesign(FileTypeDst, {{0, 0, ColourChange}, {0, 0, Stitch}, {5, 5, Stitch}});
        Bytes file = Encoded(design, FileTypeDst, c.label.c_str());
        std::vector<std::string> lines = HeaderLines(file);
        ASSERT_EQ(lines.size(), 12u) << c.label;
        EXPECT_EQ(lines[0], c.line);
        EXPECT_EQ(lines[1], "ST:      3") << c.label;
        EXPECT_EQ(std::string(file.begin() + 20, file.begin() + 23), "ST:") << c.label;
        EXPECT_EQ(file[512 - 1], ' ');
        FreeDesign(design);
    }
}

// The stitches, colours and extents read back are checked by the shared round trip; here the
// header lines of the written file against what it reads back as.
TEST(DstCorpus, HeaderLinesAgreeWithTheWrittenFile) {
    std::vector<std::string> files = CorpusFiles("DST");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        int32_t result = -1;
        Design* design = LoadFile(FileTypeDst, CorpusPath(file), &result);
        ASSERT_NE(design, nullptr) << file;
        std::string path = TempPath("round-trip.dst");
        ASSERT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypeDst, false), ResultOk) << file;
        Design* back = LoadFile(FileTypeDst, path, &result);
        ASSERT_NE(back, nullptr) << file;

        Bytes written = ReadBytes(path);
        std::vector<std::string> lines = HeaderLines(written);
        ASSERT_EQ(lines.size(), 12u) << file;
        EXPECT_EQ(atoi(lines[1].c_str() + 3), int32_t((written.size() - 512) / 3)) << file;
        EXPECT_EQ(atoi(lines[2].c_str() + 3), design->info.colourCount - 1) << file;
        EXPECT_EQ(atoi(lines[3].c_str() + 3), back->extents.right - 500) << file;
        EXPECT_EQ(atoi(lines[4].c_str() + 3), 500 - back->extents.left) << file;
        EXPECT_EQ(atoi(lines[5].c_str() + 3), back->extents.bottom - 500) << file;
        EXPECT_EQ(atoi(lines[6].c_str() + 3), 500 - back->extents.top) << file;
        FreeDesign(back);
        FreeDesign(design);
    }
}

} // namespace
