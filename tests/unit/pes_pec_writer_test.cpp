#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "design/type_handlers.h"
#include "formats/pec.h"
#include "formats/pec_writer.h"
#include "formats/pes.h"
#include "formats/pes_writer.h"
#include "test_support.h"

namespace {

uint32_t U16(const Bytes& bytes, size_t at) {
    return bytes.at(at) | uint32_t(bytes.at(at + 1)) << 8;
}
int32_t S16(const Bytes& bytes, size_t at) {
    return int16_t(uint16_t(U16(bytes, at)));
}
uint32_t U24(const Bytes& bytes, size_t at) {
    return U16(bytes, at) | uint32_t(bytes.at(at + 2)) << 16;
}
uint32_t U32(const Bytes& bytes, size_t at) {
    return U24(bytes, at) | uint32_t(bytes.at(at + 3)) << 24;
}
float F32(const Bytes& bytes, size_t at) {
    uint32_t bits = U32(bytes, at);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}
Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
    return Bytes(bytes.begin() + ptrdiff_t(from), bytes.begin() + ptrdiff_t(from + count));
}

Bytes EncodedRecords(FileTypeId designType, const std::vector<StitchRecord>& records, FileTypeId type) {
    Design* design = MakeDesign(designType, records);
    Bytes file = Encoded(design, type);
    FreeDesign(design);
    return file;
}

// A design whose ColourChange records carry the colour number as a file of `type` states it.
Design* ColouredDesign(FileTypeId type, const std::vector<StitchRecord>& records) {
    Design* design = CreateDesign(type, int32_t(records.size()));
    for (const StitchRecord& r : records) {
        if (r.flag == ColourChange)
            AppendColourChange(design, r.x);
        else
            AppendRecord(design, r.x, r.y, r.flag);
    }
    return design;
}

// Where a file's PEC block starts: after the signature, or at the PES header's offset.
size_t BlockOf(const Bytes& file) {
    return memcmp(file.data(), "#PEC", 4) == 0 ? 8 : U32(file, 8);
}
size_t ThumbnailsOf(const Bytes& file) {
    return BlockOf(file) + 0x200 + U24(file, BlockOf(file) + 0x202);
}
// The stitch data after the start mark, its closing 0xFF included.
Bytes StreamOf(const Bytes& file) {
    size_t block = BlockOf(file);
    return Bytes(file.begin() + ptrdiff_t(block + 0x210), file.begin() + ptrdiff_t(ThumbnailsOf(file)));
}
Bytes ThumbnailOf(const Bytes& file, size_t index) {
    return Slice(file, ThumbnailsOf(file) + 228 * index, 228);
}

const Bytes ColourChangeMark = {0xFE, 0xB0};

// The stitch object of a PES file this writer made, as its bytes say.
struct Segment {
    uint32_t kind, colour;
    std::vector<std::pair<int32_t, int32_t>> points;
};
struct StitchObject {
    std::vector<Segment> segments;
    std::vector<std::pair<uint32_t, uint32_t>> table; // segment index, colour
    size_t end;                                       // after the two zero words that close the object stream
};

const size_t OneData = 18 + 6 + 7; // after the tag of a new "CEmbOne" class

StitchObject ParseStitchObject(const Bytes& file) {
    StitchObject object;
    size_t at = OneData + 0x3C;
    for (;;) {
        uint32_t tag = U16(file, at);
        if (tag == 0xFFFF) {
            EXPECT_EQ(Slice(file, at + 2, 4), (Bytes{0, 0, 7, 0}));
            EXPECT_EQ(std::string(file.begin() + ptrdiff_t(at + 6), file.begin() + ptrdiff_t(at + 13)),
                      "CSewSeg");
            EXPECT_TRUE(object.segments.empty()) << "the class is new only once";
            at += 13;
        } else if (tag == 0x8003) {
            EXPECT_FALSE(object.segments.empty());
            at += 2;
        } else {
            break;
        }
        Segment s{U16(file, at), U16(file, at + 2), {}};
        uint32_t points = U16(file, at + 4);
        at += 6;
        for (uint32_t i = 0; i < points; ++i, at += 4)
            s.points.push_back({S16(file, at), S16(file, at + 2)});
        object.segments.push_back(s);
    }
    uint32_t entries = U16(file, at);
    at += 2;
    for (uint32_t i = 0; i < entries; ++i, at += 4)
        object.table.push_back({U16(file, at), U16(file, at + 2)});
    EXPECT_EQ(U32(file, at), 0u) << "two zero words";
    object.end = at + 4;
    return object;
}

std::vector<uint32_t> PointCounts(const StitchObject& object) {
    std::vector<uint32_t> counts;
    for (const Segment& s : object.segments)
        counts.push_back(uint32_t(s.points.size()));
    return counts;
}

TEST(PecWriter, WritesTheHeaderFieldByField) {
    // HUS "Black" twice: the second block takes the match table's alternative, 23. The last colour
    // change has no stitch after it and is trimmed away.
    Design* design = CreateDesign(FileTypeHus, 10);
    AppendColourChange(design, 0);
    AppendRecord(design, -20, 5, Stitch);
    AppendRecord(design, 80, 35, Stitch);
    AppendColourChange(design, 0);
    AppendRecord(design, 0, 0, Stitch);
    AppendColourChange(design, 4);
    std::string path = TempPath("Header.pec");
    ASSERT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypePec, false), ResultOk);
    Bytes file = ReadBytes(path);
    ASSERT_GT(file.size(), 0x210u + 8);

    Bytes header(0x200, ' ');
    memcpy(header.data(), "LA:Header", 9);
    header[0x13] = 0x0D;
    header[0x20] = 0xFF;
    header[0x21] = 0x00;
    header[0x22] = 6;
    header[0x23] = 38;
    header[0x30] = 1;
    header[0x31] = 20;
    header[0x32] = 23;
    EXPECT_EQ(Slice(file, 0, 8), (Bytes{'#', 'P', 'E', 'C', '0', '0', '0', '1'}));
    EXPECT_EQ(Slice(file, 8, 0x200), header);
    Bytes stream = StreamOf(file);
    uint32_t length = uint32_t(0x10 + stream.size());
    // The size of the extents (-20, 0)-(80, 35).
    EXPECT_EQ(Slice(file, 8 + 0x200, 0x10), (Bytes{0x00, 0x00, uint8_t(length), uint8_t(length >> 8), 0x00,
                                                   0x31, 0xFF, 0xF0, 100, 0, 35, 0, 0xE0, 0x01, 0xB0, 0x01}));
    EXPECT_EQ(file.size(), 8 + 0x200 + length + 3 * 228u);
    FreeDesign(design);
}

// Each case: the records after the first colour change, and the stitch data written for them. A
// Stitch that starts a colour block is written as a move there with 0x10 and then 0x00 0x00, a
// stitch of no length, so that it reads back as a Stitch.
TEST(PecWriter, EncodesTheStitchStreamAsDescribed) {
    const StitchRecord CC = {0, 0, ColourChange};
    struct Case {
        const char* what;
        FileTypeId type;
        std::vector<StitchRecord> records;
        Bytes stream;
    } cases[] = {
        {"the first stitch is long with 0x10; then 50 and 100 apart: 0x32, then 0x80 0x64",
         FileTypePes,
         {CC, {0, 0, Stitch}, {10, 10, Stitch}, {60, 110, Stitch}},
         {0x90, 0x00, 0x90, 0x00, 0x00, 0x00, 0x0A, 0x0A, 0x32, 0x80, 0x64, 0xFF}},
        {"the first stitch after a colour change is long with 0x10 even for 1",
         FileTypePes,
         {CC, {0, 0, Stitch}, {5, 5, Stitch}, CC, {6, 5, Stitch}},
         {0x90, 0x00, 0x90, 0x00, 0x00, 0x00, 0x05, 0x05, 0xFE, 0xB0, 0x02, 0x90, 0x01, 0x90, 0x00, 0x00, 0x00,
          0xFF}},
        {"the second block starts with FE B0 02, the third with FE B0 01",
         FileTypePes,
         {CC, {0, 0, Stitch}, CC, {1, 0, Stitch}, CC, {2, 0, Stitch}, CC, {3, 0, Stitch}},
         {0x90, 0x00, 0x90, 0x00, 0x00, 0x00, 0xFE, 0xB0, 0x02, 0x90, 0x01, 0x90, 0x00, 0x00, 0x00,
          0xFE, 0xB0, 0x01, 0x90, 0x01, 0x90, 0x00, 0x00, 0x00, 0xFE, 0xB0, 0x02, 0x90, 0x01, 0x90,
          0x00, 0x00, 0x00, 0xFF}},
        {"three jumps are one jump to the third one's point",
         FileTypePes,
         {CC, {0, 0, Stitch}, {100, 0, Jump}, {200, 0, Jump}, {300, 10, Jump}, {300, 20, Stitch}},
         {0x90, 0x00, 0x90, 0x00, 0x00, 0x00, 0xA1, 0x2C, 0xA0, 0x0A, 0x00, 0x0A, 0xFF}},
        {"short forms end at -64 and 63; negative long forms",
         FileTypePes,
         {CC, {0, 0, Stitch}, {-1, -64, Stitch}, {-65, 0, Stitch}, {-365, 0, Jump}, {-300, 0, Stitch}},
         {0x91, 0x2C, 0x90, 0x40, 0x00, 0x00, 0x7F, 0x40, 0x40, 0x80, 0x40, 0xAE, 0xD4, 0xA0, 0x00, 0x80,
          0x41, 0x00, 0xFF}},
        {"a move is long with 0x10",
         FileTypePes,
         {CC, {0, 0, Stitch}, {10, 0, Move}, {20, 0, Stitch}},
         {0x90, 0x00, 0x90, 0x00, 0x00, 0x00, 0x90, 0x0A, 0x90, 0x00, 0x0A, 0x00, 0xFF}},
        {"a jump kept before the first stitch takes the 0x10 of the start",
         FileTypePes,
         {CC, {50, 50, Jump}, {-5, -5, Jump}, {0, 0, Stitch}, {10, 10, Stitch}},
         {0x9F, 0xFB, 0x9F, 0xFB, 0x05, 0x05, 0x0A, 0x0A, 0xFF}},
        {"a PEC design's leading move is its first stitch",
         FileTypePec,
         {CC, {4, 4, Move}, {0, 0, Stitch}, {10, 10, Stitch}},
         {0x90, 0x04, 0x90, 0x04, 0x7C, 0x7C, 0x0A, 0x0A, 0xFF}},
        {"-2048 and 2047 fit the long form",
         FileTypeDst,
         {CC, {0, 0, Stitch}, {2047, 0, Stitch}, {-1, 0, Stitch}},
         {0x90, 0x01, 0x90, 0x00, 0x00, 0x00, 0x87, 0xFF, 0x00, 0x88, 0x00, 0x00, 0xFF}},
        {"a longer displacement is reached by jumps rather than wrapped",
         FileTypeDst,
         {CC, {0, 0, Stitch}, {3000, -2100, Stitch}, {2990, -2100, Stitch}},
         {0x90, 0x00, 0x97, 0xFF, 0x90, 0x00, 0x90, 0x35, 0x00, 0x00, 0xA7, 0xFF, 0xA8, 0x01, 0x83, 0xB9,
          0x4B, 0x76, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        Bytes file = EncodedRecords(c.type, c.records, FileTypePec);
        EXPECT_EQ(StreamOf(file), c.stream) << c.what;
    }
}

TEST(PecWriter, ALongDisplacementReadsBackAtItsPoint) {
    Bytes file = EncodedRecords(
        FileTypeDst, {{0, 0, ColourChange}, {0, 0, Stitch}, {3000, -2100, Stitch}, {2990, -2100, Stitch}},
        FileTypePec);
    int32_t result = -1;
    Design* back = ReadPecDesign(file.data(), file.data() + file.size(), &result);
    ASSERT_NE(back, nullptr);
    // From the top left corner (0, -2100): the pieces are moves and jumps, the stitches land.
    EXPECT_EQ(RecordsOf(back), (std::vector<StitchRecord>{{0, 0, ColourChange},
                                                          {0, 2047, Move},
                                                          {0, 2100, Jump},
                                                          {0, 2100, Stitch},
                                                          {2047, 53, Jump},
                                                          {3000, 0, Stitch},
                                                          {2990, 0, Stitch}}));
    FreeDesign(back);
}

TEST(PesPecWriter, ColourNumbersKeepPecColoursAndMatchTheOthers) {
    struct Case {
        const char* what;
        FileTypeId type;
        std::vector<int16_t> colours; // as the design's file states them
        Bytes numbers;
    } cases[] = {
        {"PEC colours keep their numbers, applique steps too",
         FileTypePes,
         {62, 63, 64, 1, 61},
         {62, 63, 64, 1, 61}},
        {"HUS black twice: the match table's number, then its alternative", FileTypeHus, {0, 0}, {20, 23}},
        {"a PEC colour repeating the block before is matched", FileTypeDst, {20, 20, 5}, {20, 23, 5}},
        {"Not Defined is matched to the nearest thread", FileTypePes, {0, 20}, {29, 20}},
        {"rows are found by colour: SEW Any Color takes HUS Light Grey's", FileTypeSew, {0, 1}, {39, 20}},
    };
    for (const Case& c : cases) {
        std::vector<StitchRecord> records;
        for (size_t i = 0; i < c.colours.size(); ++i) {
            records.push_back({c.colours[i], 0, ColourChange});
            records.push_back({int16_t(i), 0, Stitch});
        }
        Design* design = ColouredDesign(c.type, records);
        uint8_t numbers[PecColourBlockRoom];
        ASSERT_EQ(PecColourBlocks(design, numbers), int32_t(c.numbers.size())) << c.what;
        EXPECT_EQ(Bytes(numbers, numbers + c.numbers.size()), c.numbers) << c.what;
        Bytes file = Encoded(design, FileTypePec);
        EXPECT_EQ(Slice(file, BlockOf(file) + 0x31, c.numbers.size()), c.numbers) << c.what;
        FreeDesign(design);
    }
    // A design that starts without a colour change gets a first block for those stitches.
    Design* design = CreateDesign(FileTypePes, 4);
    AppendRecord(design, 0, 0, Stitch);
    AppendColourChange(design, 5);
    AppendRecord(design, 1, 0, Stitch);
    uint8_t numbers[PecColourBlockRoom];
    ASSERT_EQ(PecColourBlocks(design, numbers), 2);
    EXPECT_EQ(numbers[0], 5);
    EXPECT_NE(numbers[1], 5);
    Bytes file = Encoded(design, FileTypePec);
    EXPECT_EQ(file[BlockOf(file) + 0x30], 1);
    EXPECT_EQ(StreamOf(file),
              (Bytes{0x90, 0x00, 0x90, 0x00, 0x00, 0x00, 0xFE, 0xB0, 0x02, 0x90, 0x01, 0x90, 0x00, 0x00, 0x00, 0xFF}));
    FreeDesign(design);
}

TEST(PecWriter, OneColourHasOneColourByteAndTwoEqualThumbnails) {
    Bytes file =
        EncodedRecords(FileTypePes, {{0, 0, ColourChange}, {0, 0, Stitch}, {300, 200, Stitch}}, FileTypePec);
    size_t block = BlockOf(file);
    EXPECT_EQ(file[block + 0x30], 0x00);
    EXPECT_EQ(file[block + 0x31], 1);
    EXPECT_EQ(file[block + 0x32], ' ');
    Bytes stream = StreamOf(file);
    EXPECT_EQ(std::search(stream.begin(), stream.end(), ColourChangeMark.begin(), ColourChangeMark.end()),
              stream.end());
    EXPECT_EQ(file.size(), ThumbnailsOf(file) + 2 * 228);
    EXPECT_EQ(ThumbnailOf(file, 0), ThumbnailOf(file, 1));
}

// A 48 x 38 thumbnail with its rounded frame and `pixels` (column, row) set.
Bytes Thumbnail(const std::vector<std::pair<int, int>>& pixels) {
    Bytes packed(228, 0);
    auto set = [&](int column, int row) {
        packed[size_t(row * 6 + column / 8)] |= uint8_t(1 << (column % 8));
    };
    for (int column = 4; column <= 43; ++column) {
        set(column, 1);
        set(column, 36);
    }
    for (int row = 4; row <= 33; ++row) {
        set(1, row);
        set(46, row);
    }
    for (auto corner : std::vector<std::pair<int, int>>{
             {3, 2}, {2, 3}, {44, 2}, {45, 3}, {3, 35}, {2, 34}, {44, 35}, {45, 34}})
        set(corner.first, corner.second);
    for (auto pixel : pixels)
        set(pixel.first, pixel.second);
    return packed;
}

TEST(PecWriter, ThumbnailsShowEachBlockAndTheWholeDesign) {
    // Extents (0, 0)-(100, 100) grow to 700 each way, then to 933 x 700 around their centre:
    // a point maps to column (x + 416) * 30 / 700 + 4 and row (y + 300) * 30 / 700 + 4, rounded.
    Bytes file = EncodedRecords(FileTypePes,
                                {{0, 0, ColourChange},
                                 {0, 0, Stitch},     // (22, 17)
                                 {100, 100, Stitch}, // (26, 21)
                                 {0, 0, ColourChange},
                                 {100, 0, Stitch},   // (26, 17)
                                 {3000, 3000, Jump}, // outside the grid: not drawn
                                 {100, 50, Stitch}}, // (26, 19)
                                FileTypePec);
    ASSERT_EQ(file.size(), ThumbnailsOf(file) + 3 * 228);
    EXPECT_EQ(ThumbnailOf(file, 1), Thumbnail({{22, 17}, {26, 21}}));
    EXPECT_EQ(ThumbnailOf(file, 2), Thumbnail({{26, 17}, {26, 19}}));
    EXPECT_EQ(ThumbnailOf(file, 0), Thumbnail({{22, 17}, {26, 21}, {26, 17}, {26, 19}}));
}

TEST(PecWriter, TheSampleDesignIsWrittenBackByteForByte) {
    int32_t result = -1;
    Design* design =
        static_cast<Design*>(LoadDesign(FileTypePec, "", nullptr, &result, BuiltInDesignResource));
    ASSERT_NE(design, nullptr);
    std::string path = TempPath("WRENBEE.pec");
    ASSERT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypePec, false), ResultOk);
    Bytes made = ReadBytes(path), committed = ReadBytes(WREN_SAMPLE_PEC);
    ASSERT_EQ(committed.size(), 18943u);
    EXPECT_TRUE(made == committed);
    FreeDesignObject(FileTypePec, design);
}

TEST(PesPecWriter, LabelsAreCutTo16CharactersInBothFormats) {
    struct Case {
        const char* label;
        const char* field; // the 16 bytes after "LA:"
    } cases[] = {
        {"", "                "},
        {"Rose", "Rose            "},
        {"Sixteen chars...", "Sixteen chars..."},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},
    };
    for (FileTypeId type : {FileTypePec, FileTypePes})
        for (const Case& c : cases) {
            Design* design = MakeDesign(FileTypePes, {{0, 0, ColourChange}, {0, 0, Stitch}, {9, 9, Stitch}});
            Bytes file = Encoded(design, type, c.label);
            size_t block = BlockOf(file);
            EXPECT_EQ(std::string(file.begin() + ptrdiff_t(block), file.begin() + ptrdiff_t(block + 19)),
                      std::string("LA:") + c.field)
                << type << " " << c.label;
            EXPECT_EQ(file[block + 0x13], 0x0D);
            FreeDesign(design);
        }
}

TEST(PesWriter, WritesTheHeaderAndTheStitchObjectFieldByField) {
    Design* design = MakeDesign(
        FileTypePes, {{0, 0, ColourChange}, {10, 20, Stitch}, {110, 70, Stitch}, {60, 45, Stitch}});
    std::string path = TempPath("Rose.pes");
    ASSERT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypePes, false), ResultOk);
    Bytes file = ReadBytes(path);
    ASSERT_GT(file.size(), OneData + 0x3C);

    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "#PES0001");
    // Hoop code 0, 1 at 14, one object at 16; then the tag of the new class "CEmbOne".
    EXPECT_EQ(Slice(file, 12, 6), (Bytes{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(Slice(file, 18, 6), (Bytes{0xFF, 0xFF, 0, 0, 7, 0}));
    EXPECT_EQ(std::string(file.begin() + 24, file.begin() + 31), "CEmbOne");

    // Extents (10, 20)-(110, 70), 100 x 50, centred in the canvas hoop (500, 500)-(1499, 1499):
    // moved by (449 + 490, 474 + 480).
    const size_t one = OneData;
    for (size_t rectangle : {one, one + 8})
        EXPECT_EQ((std::vector<int32_t>{S16(file, rectangle), S16(file, rectangle + 2),
                                        S16(file, rectangle + 4), S16(file, rectangle + 6)}),
                  (std::vector<int32_t>{949, 974, 1049, 1024}));
    EXPECT_EQ((std::vector<float>{F32(file, one + 0x10), F32(file, one + 0x14), F32(file, one + 0x18),
                                  F32(file, one + 0x1C), F32(file, one + 0x20), F32(file, one + 0x24)}),
              (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f, 949.0f, 1024.0f}));
    EXPECT_EQ(U16(file, one + 0x28), 1u);
    EXPECT_EQ(Slice(file, one + 0x2A, 4), Bytes(4, 0));
    EXPECT_EQ(U16(file, one + 0x2E), 100u);
    EXPECT_EQ(U16(file, one + 0x30), 50u);
    EXPECT_EQ(Slice(file, one + 0x32, 8), Bytes(8, 0));
    EXPECT_EQ(U16(file, one + 0x3A), 2u);

    // Points relative to the extents' left and bottom: a jump from the top left corner to the
    // first stitch, then the stitches from there.
    StitchObject object = ParseStitchObject(file);
    ASSERT_EQ(object.segments.size(), 2u);
    EXPECT_EQ(object.segments[0].kind, 1u);
    EXPECT_EQ(object.segments[0].colour, 1u);
    EXPECT_EQ(object.segments[0].points, (std::vector<std::pair<int32_t, int32_t>>{{0, -50}, {0, -50}}));
    EXPECT_EQ(object.segments[1].kind, 0u);
    EXPECT_EQ(object.segments[1].colour, 1u);
    EXPECT_EQ(object.segments[1].points,
              (std::vector<std::pair<int32_t, int32_t>>{{0, -50}, {0, -50}, {100, 0}, {50, -25}}));
    EXPECT_EQ(object.table, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}}));

    // The card data follows the object stream, with the same label.
    EXPECT_EQ(U32(file, 8), object.end);
    EXPECT_EQ(std::string(file.begin() + ptrdiff_t(object.end), file.begin() + ptrdiff_t(object.end + 7)),
              "LA:Rose");
    EXPECT_EQ(file.size(), ThumbnailsOf(file) + 2 * 228);
    FreeDesign(design);
}

TEST(PesWriter, TheHoopAndPlacementFollowTheExtents) {
    struct Case {
        DesignRect extents;
        uint8_t hoopCode;
        DesignRect bounds;
        DesignRect cardHoop; // the hoop the card data reads back with
    } cases[] = {
        {{0, 0, 999, 999}, 0, {500, 500, 1499, 1499}, {0, 0, 999, 999}},
        {{-30, 40, 71, 40}, 0, {949, 999, 1050, 999}, {0, 0, 999, 999}},
        {{0, 0, 1000, 10}, 1, {499, 994, 1499, 1004}, {0, 0, 1299, 1800}},
        {{5, 5, 15, 1005}, 1, {994, 499, 1004, 1499}, {0, 0, 1299, 1800}},
    };
    for (const Case& c : cases) {
        const DesignRect& e = c.extents;
        Design* design = MakeDesign(FileTypePes, {{0, 0, ColourChange},
                                                  {int16_t(e.left), int16_t(e.top), Stitch},
                                                  {int16_t(e.right), int16_t(e.bottom), Stitch}});
        Bytes file = Encoded(design, FileTypePes);
        EXPECT_EQ(file[12], c.hoopCode) << e.right;
        EXPECT_EQ((std::vector<int32_t>{S16(file, OneData + 8), S16(file, OneData + 10),
                                        S16(file, OneData + 12), S16(file, OneData + 14)}),
                  Sides(c.bounds))
            << e.right;
        EXPECT_EQ(F32(file, OneData + 0x20), float(c.bounds.left));
        EXPECT_EQ(F32(file, OneData + 0x24), float(c.bounds.bottom));
        EXPECT_EQ(U16(file, OneData + 0x2E), uint32_t(e.right - e.left));
        EXPECT_EQ(U16(file, OneData + 0x30), uint32_t(e.bottom - e.top));
        int32_t result = -1;
        Design* back = ReadPesDesign(file.data(), file.data() + file.size(), nullptr, &result);
        ASSERT_NE(back, nullptr) << e.right;
        EXPECT_EQ(Sides(back->hoop), Sides(c.cardHoop)) << e.right;
        EXPECT_EQ(back->info.badCardData, 0);
        FreeDesign(back);
        FreeDesign(design);
    }
}

TEST(PesWriter, SegmentsFollowTheRecordsAroundColourChanges) {
    const StitchRecord CC = {0, 0, ColourChange};
    Bytes file = EncodedRecords(FileTypePes,
                                {CC,
                                 {0, 0, Stitch},
                                 {10, 0, Stitch}, // a jump to the first stitch, then stitches
                                 CC,
                                 {20, 0, Stitch},
                                 {30, 0, Stitch}, // a stitch after a change: a jump to it, sewn there
                                 CC,
                                 {40, 0, Jump},
                                 {50, 0, Stitch}, // a jump after a change: as it comes
                                 CC,
                                 {60, 0, Move},
                                 {70, 8, Stitch}}, // a move: no segment, the start of the next
                                FileTypePes);
    StitchObject object = ParseStitchObject(file);
    typedef std::vector<std::pair<int32_t, int32_t>> Points;
    struct Expected {
        uint32_t kind, colour;
        Points points;
    } expected[] = {
        {1, 1, {{0, -8}, {0, -8}}},   {0, 1, {{0, -8}, {0, -8}, {10, -8}}}, {1, 2, {{10, -8}, {20, -8}}},
        {0, 2, {{20, -8}, {20, -8}, {30, -8}}}, {1, 3, {{30, -8}, {40, -8}}}, {0, 3, {{40, -8}, {50, -8}}},
        {0, 4, {{60, -8}, {70, 0}}},
    };
    ASSERT_EQ(object.segments.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < object.segments.size(); ++i) {
        EXPECT_EQ(object.segments[i].kind, expected[i].kind) << i;
        EXPECT_EQ(object.segments[i].colour, expected[i].colour) << i;
        EXPECT_EQ(object.segments[i].points, expected[i].points) << i;
    }
    EXPECT_EQ(object.table, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {2, 2}, {4, 3}, {6, 4}}));
    EXPECT_EQ(U16(file, OneData + 0x3A), 7u);
}

TEST(PesWriter, ARunOf2500StitchesAfterAMoveMakesSegmentsOf1000) {
    std::vector<StitchRecord> records = {{0, 0, ColourChange}, {0, 0, Stitch}, {1, 0, Stitch}, {5, 5, Move}};
    for (int i = 0; i < 2500; ++i)
        records.push_back({int16_t(i % 50), int16_t(i / 50), Stitch});
    Bytes file = EncodedRecords(FileTypePes, records, FileTypePes);
    StitchObject object = ParseStitchObject(file);
    EXPECT_EQ(PointCounts(object), (std::vector<uint32_t>{2, 3, 1000, 1000, 503}));
    // Each segment of the run starts where the one before ended; the first at the move.
    ASSERT_EQ(object.segments.size(), 5u);
    EXPECT_EQ(object.segments[2].points.front(), (std::pair<int32_t, int32_t>{5, 5 - 49}));
    EXPECT_EQ(object.segments[3].points.front(), object.segments[2].points.back());
    EXPECT_EQ(object.segments[4].points.front(), object.segments[3].points.back());
    EXPECT_EQ(object.segments[4].points.back(), (std::pair<int32_t, int32_t>{2499 % 50, 2499 / 50 - 49}));
}

TEST(PesPecWriter, SixtyFourColourBlocksFitAndSixtyFiveAreRefused) {
    for (int blocks : {64, 65}) {
        std::vector<StitchRecord> records;
        for (int k = 0; k < blocks; ++k) {
            records.push_back({0, 0, ColourChange});
            records.push_back({int16_t(k), int16_t(k % 2), Stitch});
        }
        for (FileTypeId type : {FileTypePes, FileTypePec}) {
            // DST holds up to 100 colours: the design is what a conversion without splitting hands over.
            Design* design = MakeDesign(FileTypeDst, records);
            ASSERT_EQ(design->info.colourCount, blocks);
            std::string path = TempPath("colours.out");
            int32_t result = WriteDesign(design, path.c_str(), "colours", type, false);
            FreeDesign(design);
            if (blocks == 65) {
                EXPECT_EQ(result, ResultNoMemory) << type;
                EXPECT_FALSE(FileIsThere(path)) << type;
                continue;
            }
            ASSERT_EQ(result, ResultOk) << type;
            Bytes file = ReadBytes(path);
            size_t block = BlockOf(file);
            EXPECT_EQ(file[block + 0x30], 63) << type;
            EXPECT_NE(file[block + 0x31 + 63], ' ') << type;
            EXPECT_EQ(file[block + 0x31 + 64], ' ') << type;
            EXPECT_EQ(file.size(), ThumbnailsOf(file) + 65 * 228) << type;
            Design* back = type == FileTypePes
                               ? ReadPesObjects(file.data(), file.data() + file.size(), &result)
                               : ReadPecDesign(file.data(), file.data() + file.size(), &result);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->info.colourCount, 64) << type;
            EXPECT_EQ(back->info.tooManyColours, 0) << type;
            FreeDesign(back);
            if (type == FileTypePes) {
                EXPECT_EQ(ParseStitchObject(file).table.size(), 64u);
            }
        }
    }

    // The writers themselves write nothing for such a design.
    Design* design = ColourBlocks(FileTypeDst, 65, 1);
    OutputBuffer out;
    ASSERT_TRUE(out.Open());
    size_t written = 1;
    EXPECT_EQ(WritePecBlock(design, "x", &out, false, &written), ResultNoMemory);
    EXPECT_EQ(written, 0u);
    PesClassTagWriter tags;
    EXPECT_EQ(WritePesSegments(&out, design, &tags), -1);
    EXPECT_EQ(out.Size(), 0u);
    FreeDesign(design);
}

// The colour table is read by counting changes of the segments' colour numbers: blocks that would
// break that count are folded into their neighbours, and the objects show the card data's colours.
TEST(PesWriter, TheColourTableFollowsTheSegmentsColourChanges) {
    const StitchRecord Pink = {10, 0, ColourChange}, Black = {0, 0, ColourChange}; // HUS colour numbers
    struct Case {
        const char* what;
        FileTypeId type;
        std::vector<StitchRecord> records;
        Bytes pecColours;
        std::vector<std::pair<uint32_t, uint32_t>> table;
        std::vector<uint8_t> colours; // read back from the objects and from the card data
    } cases[] = {
        {"two pink blocks both match PEC 43, its own alternative",
         FileTypeHus,
         {Pink, {0, 0, Stitch}, {10, 0, Stitch}, Pink, {20, 0, Stitch}, Black, {30, 0, Stitch}},
         {43, 43, 20},
         {{0, 43}, {4, 20}},
         {43, 20}},
        {"a block without stitches",
         FileTypePes,
         {{1, 0, ColourChange},
          {0, 0, Stitch},
          {10, 0, Stitch},
          {2, 0, ColourChange},
          {3, 0, ColourChange},
          {20, 0, Stitch}},
         {1, 2, 3},
         {{0, 1}, {2, 3}},
         {1, 3}},
        {"an empty first block",
         FileTypePes,
         {{1, 0, ColourChange}, {2, 0, ColourChange}, {0, 0, Stitch}, {10, 0, Stitch}},
         {1, 2},
         {{0, 2}},
         {2}},
    };
    for (const Case& c : cases) {
        Design* design = ColouredDesign(c.type, c.records);
        Bytes file = Encoded(design, FileTypePes);
        FreeDesign(design);
        size_t block = BlockOf(file);
        EXPECT_EQ(Slice(file, block + 0x31, c.pecColours.size()), c.pecColours) << c.what;
        EXPECT_EQ(ParseStitchObject(file).table, c.table) << c.what;
        int32_t result = -1;
        Design* objects = ReadPesObjects(file.data(), file.data() + file.size(), &result);
        ASSERT_NE(objects, nullptr) << c.what;
        EXPECT_EQ(ColoursOf(objects), c.colours) << c.what;
        // The last stitch is sewn in the last colour.
        int32_t colourChanges = 0;
        for (const StitchRecord& r : RecordsOf(objects))
            if (r.flag == ColourChange) colourChanges++;
        EXPECT_EQ(colourChanges, int32_t(c.colours.size())) << c.what;
        FreeDesign(objects);
    }
}

// A first stitch is sewn from the needle's first position, whether a move or a kept jump gives it.
TEST(PesWriter, TheFirstNeedlePositionIsKeptInTheObjects) {
    struct Case {
        FileTypeId type;
        StitchRecord start;
    } cases[] = {{FileTypePec, {5, 5, Move}}, {FileTypePes, {5, 5, Jump}}};
    for (const Case& c : cases) {
        Design* design =
            MakeDesign(c.type, {{0, 0, ColourChange}, c.start, {0, 0, Stitch}, {20, 10, Stitch}});
        Bytes file = Encoded(design, FileTypePes);
        FreeDesign(design);
        int32_t result = -1;
        Design* objects = ReadPesObjects(file.data(), file.data() + file.size(), &result);
        ASSERT_NE(objects, nullptr);
        // Extents (0, 0)-(20, 10) are moved by (489 + 500, 494 + 500).
        EXPECT_EQ(RecordsOf(objects),
                  (std::vector<StitchRecord>{
                      {0, 0, ColourChange}, {994, 999, Move}, {989, 994, Stitch}, {1009, 1004, Stitch}}))
            << int(c.start.flag);
        FreeDesign(objects);
        Design* card = ReadPesDesign(file.data(), file.data() + file.size(), nullptr, &result);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(RecordsOf(card), (std::vector<StitchRecord>{
                                       {0, 0, ColourChange}, {5, 5, Move}, {0, 0, Stitch}, {20, 10, Stitch}}))
            << int(c.start.flag);
        FreeDesign(card);
    }
}

TEST(PesClassTagWriter, NewClassesThenReferencesAsTheReaderCountsThem) {
    OutputBuffer out;
    ASSERT_TRUE(out.Open());
    PesClassTagWriter tags;
    tags.Reset();
    const PesObjectType written[] = {PesOne, PesSewSeg, PesSewSeg, PesRect, PesOne};
    for (PesObjectType type : written)
        tags.Write(&out, type);
    tags.Write(&out, PesEnd);
    tags.Write(&out, PesUnknown); // no class of its own: nothing is written
    Bytes bytes(out.Data(), out.Data() + out.Size());
    Bytes expected = {0xFF, 0xFF, 0, 0, 7,   0,   'C', 'E', 'm', 'b', 'O', 'n',  'e',  0xFF, 0xFF,
                      0,    0,    7, 0, 'C', 'S', 'e', 'w', 'S', 'e', 'g', 0x03, 0x80, 0xFF, 0xFF,
                      0,    0,    8, 0, 'C', 'E', 'm', 'b', 'R', 'e', 'c', 't',  0x01, 0x80};
    EXPECT_EQ(bytes, expected);

    PesTagReader reader;
    reader.Reset();
    size_t offset = 0;
    for (PesObjectType type : written) {
        bool truncated = false;
        EXPECT_EQ(reader.Read(bytes.data(), bytes.size(), offset, &offset, &truncated), type);
        EXPECT_FALSE(truncated);
    }
    EXPECT_EQ(offset, bytes.size());

    // After a reset the counting starts again.
    tags.Reset();
    size_t before = out.Size();
    tags.Write(&out, PesSewSeg);
    tags.Write(&out, PesSewSeg);
    EXPECT_EQ(Bytes(out.Data() + before + 13, out.Data() + out.Size()), (Bytes{0x01, 0x80}));
}

} // namespace
