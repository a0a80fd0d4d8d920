#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

#include "design/type_handlers.h"
#include "design/threads.h"
#include "formats/csd.h"
#include "test_support.h"
#include "services/settings.h"

namespace {

const size_t CsdHeaderSize = 72;
const size_t ImageLength = 2700;
const size_t TrailerSize = 83;

// The colour sequence 0, 1, .. 13: each colour change takes the next palette slot.
std::vector<uint8_t> PlainSequence() {
    std::vector<uint8_t> sequence(14);
    for (size_t i = 0; i < sequence.size(); ++i) sequence[i] = uint8_t(i);
    return sequence;
}

struct CsdFixture {
    bool oldLayout = false;
    uint8_t seed = 0x41;
    uint8_t version = 2;
    std::vector<uint8_t> sequence = PlainSequence();
    Bytes records; // from offset 72; the end record is added unless `closeRecords` is false
    bool closeRecords = true;
    bool trailer = true;      // current layout only
    uint32_t imageOffset = 0; // 0: where the image block lies
};

// Palette slot s holds the colour of ThreadTable entry 211 + s, the CSD palette.
ThreadRgb24 SlotColour(int32_t slot) {
    return ThreadRgb(CsdFirstThreadIndex + slot);
}

void Put32(Bytes& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = uint8_t(value >> (8 * i));
}

// The plain bytes of a CSD file.
Bytes PlainCsd(const CsdFixture& f) {
    Bytes file(CsdHeaderSize, 0);
    file[0] = f.oldLayout ? uint8_t(CsdOldLayoutMark) : f.seed;
    file[1] = f.version;
    file[2] = 72;
    for (int32_t slot = 0; slot < 16; ++slot) {
        ThreadRgb24 rgb = SlotColour(slot);
        file[8 + 3 * slot] = rgb.red;
        file[9 + 3 * slot] = rgb.green;
        file[10 + 3 * slot] = rgb.blue;
    }
    file[56] = file[57] = 0x7F;
    for (size_t i = 0; i < f.sequence.size() && i < 14; ++i)
        file[58 + i] = f.sequence[i];
    file.insert(file.end(), f.records.begin(), f.records.end());
    if (f.closeRecords) file.insert(file.end(), {0x87, 0, 0});
    Put32(file, 4, uint32_t((file.size() - CsdHeaderSize) / 3));
    if (f.oldLayout || !f.trailer) return file;
    size_t block = file.size();
    file.insert(file.end(), {0x87, 0, 0, uint8_t(ImageLength), uint8_t(ImageLength >> 8)});
    for (size_t i = 0; i < ImageLength; ++i)
        file.push_back(uint8_t(i * 7 + 1));
    size_t words = file.size() + 3;
    file.insert(file.end(), {0x87, 0, 0});
    file.resize(words + 80, 0);
    Put32(file, words, f.imageOffset != 0 ? f.imageOffset : uint32_t(block));
    return file;
}

Bytes ScrambledCsd(const CsdFixture& f) {
    Bytes file = PlainCsd(f);
    ScrambleCsdBytes(file.data(), file.size());
    return file;
}

Design* Read(const Bytes& file, int32_t* result) {
    return ReadCsdDesign(file.data(), file.data() + file.size(), result);
}

std::vector<StitchRecord> From(std::vector<StitchRecord> more) {
    std::vector<StitchRecord> records = {{0, 0, ColourChange}, {500, 500, Move}};
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

struct RecordCase {
    const char* what;
    std::vector<uint8_t> sequence;
    Bytes records;
    std::vector<StitchRecord> expected;
    std::vector<int32_t> slots; // palette slot of each colour block
    int32_t stitchCount;
    DesignRect extents;
};

class CsdRecords : public ::testing::TestWithParam<std::tuple<RecordCase, bool>> {};

TEST_P(CsdRecords, DecodeInBothLayouts) {
    const RecordCase& c = std::get<0>(GetParam());
    CsdFixture fixture;
    fixture.oldLayout = std::get<1>(GetParam());
    if (!c.sequence.empty()) fixture.sequence = c.sequence;
    fixture.records = c.records;
    int32_t result = -1;
    Design* design = Read(ScrambledCsd(fixture), &result);
    ASSERT_NE(design, nullptr) << c.what << " result " << result;
    EXPECT_EQ(design->fileType, FileTypeCsd);
    EXPECT_EQ(RecordsOf(design), c.expected) << c.what;
    ASSERT_EQ(design->info.colourCount, int32_t(c.slots.size())) << c.what;
    for (size_t i = 0; i < c.slots.size(); ++i)
        EXPECT_EQ(design->info.colours[i], CsdFirstThreadIndex + c.slots[i]) << c.what << " colour " << i;
    EXPECT_EQ(design->stitchCount, c.stitchCount) << c.what;
    EXPECT_EQ(design->info.stitchCount, c.stitchCount) << c.what;
    const DesignRect& e = design->info.extents;
    EXPECT_EQ(e.left, c.extents.left) << c.what;
    EXPECT_EQ(e.top, c.extents.top) << c.what;
    EXPECT_EQ(e.right, c.extents.right) << c.what;
    EXPECT_EQ(e.bottom, c.extents.bottom) << c.what;
    EXPECT_EQ(design->info.width, e.right - e.left);
    EXPECT_EQ(design->info.height, e.bottom - e.top);
    EXPECT_EQ(design->startPoint.x, 500);
    EXPECT_EQ(design->startPoint.y, 500);
    EXPECT_EQ(design->hoop.right, 1000);
    EXPECT_EQ(design->hoop.bottom, 1000);
    FreeDesign(design);
}

const RecordCase RecordCases[] = {
    {"direction bits; jumps count and widen the extents",
     {},
     {0x80, 5, 10, 0xA0, 5, 10, 0xC0, 10, 0, 0x90, 0, 20, 0x8A, 0, 0},
     From({{510, 495, Stitch}, {500, 490, Stitch}, {500, 500, Stitch}, {520, 500, Jump}, {520, 500, Stitch}}),
     {0},
     5,
     {500, 490, 520, 500}},
    {"a distance of 128 or more is a stitch in place, even under the end code",
     {},
     {0x80, 0, 10, 0x87, 0x80, 0, 0x85, 0, 0x90, 0x90, 0xF0, 1},
     From({{510, 500, Stitch}, {510, 500, Stitch}, {510, 500, Stitch}, {510, 500, Stitch}}),
     {0},
     4,
     {500, 500, 510, 500}},
    {"b1 names the sequence position; 0 and past 14 advance by one",
     {3, 5, 7, 9, 11, 13, 15, 2, 4, 6, 8, 10, 12, 14},
     {0x85, 0, 0, 0x80, 0, 1, 0x85, 5, 0, 0x80, 0, 1, 0x85, 15, 0, 0x80, 0, 1},
     From({{1, 0, ColourChange},
           {501, 500, Stitch},
           {2, 0, ColourChange},
           {502, 500, Stitch},
           {3, 0, ColourChange},
           {503, 500, Stitch}}),
     {3, 5, 11, 13},
     3,
     {500, 500, 503, 500}},
    {"a change followed by a record with an odd b0 is ignored",
     {4, 6, 8},
     {0x85, 2, 0, 0x85, 3, 0, 0x80, 0, 1, 0x85, 2, 0, 0x8B, 0, 0, 0x85, 2, 0},
     From({{1, 0, ColourChange}, {501, 500, Stitch}, {501, 500, Stitch}}),
     {4, 8},
     2,
     {500, 500, 501, 500}},
    {"the position wraps from 13 to 0",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
     {0x85, 14, 0, 0x80, 0, 1, 0x85, 0, 0, 0x80, 0, 1},
     From({{1, 0, ColourChange}, {501, 500, Stitch}, {2, 0, ColourChange}, {502, 500, Stitch}}),
     {1, 14, 1},
     2,
     {500, 500, 502, 500}},
    {"a slot of 16 or more counts as 1 for the first block, 0 later",
     {20, 30, 5},
     {0x85, 2, 0, 0x80, 0, 1},
     From({{1, 0, ColourChange}, {501, 500, Stitch}}),
     {1, 0},
     1,
     {500, 500, 501, 500}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CsdRecords,
                         ::testing::Combine(::testing::ValuesIn(RecordCases), ::testing::Bool()));

TEST(CsdReader, RejectsBadFiles) {
    CsdFixture unclosed;
    unclosed.records = {0x80, 0, 1};
    unclosed.closeRecords = false;
    unclosed.trailer = false;
    CsdFixture lastChange = unclosed;
    lastChange.records = {0x85, 2, 0};
    CsdFixture badVersion;
    badVersion.version = 3;
    CsdFixture oldVersion = badVersion;
    oldVersion.oldLayout = true;
    Bytes shortCurrent = ScrambledCsd(CsdFixture{});
    shortCurrent.resize(CsdHeaderSize - 1);
    CsdFixture old;
    old.oldLayout = true;
    Bytes shortOld = ScrambledCsd(old);
    shortOld.resize(40);
    const std::vector<ReadCase> cases = {
        {"empty", {}, ResultErrorReadingFile},
        {"version 3", ScrambledCsd(badVersion), ResultCorruptedFile},
        {"old layout version 3", ScrambledCsd(oldVersion), ResultCorruptedFile},
        {"current layout under 72 bytes", shortCurrent, ResultCorruptedFile},
        {"old layout cut in the palette", shortOld, ResultErrorReadingFile},
        {"no end record", ScrambledCsd(unclosed), ResultErrorReadingFile},
        {"a colour change as the last bytes", ScrambledCsd(lastChange), ResultErrorReadingFile},
        {"only the mark", {CsdOldLayoutMark}, ResultErrorReadingFile},
    };
    ExpectReadResults(FileTypeCsd, cases);
}

TEST(CsdReader, LeavesTheCallersBytesAsTheyAre) {
    Bytes file = ScrambledCsd(CsdFixture{});
    Bytes copy = file;
    int32_t result = -1;
    FreeDesign(Read(file, &result));
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(file, copy);
}

TEST(CsdScrambling, RoundTripsEveryFieldOfTheCurrentLayout) {
    CsdFixture fixture;
    fixture.records = {0x80, 5, 5, 0x85, 2, 0, 0x90, 100, 100};
    Bytes plain = PlainCsd(fixture);
    Bytes file = plain;
    ScrambleCsdBytes(file.data(), file.size());
    EXPECT_EQ(file[0], fixture.seed);
    // Every field is scrambled: header, records, image block and the closing words.
    size_t image = CsdHeaderSize + fixture.records.size() + 3 + 5;
    size_t changed = 0;
    for (size_t i = 1; i < plain.size(); ++i)
        changed += file[i] != plain[i];
    EXPECT_GT(changed, plain.size() * 9 / 10);
    EXPECT_NE(Bytes(file.begin() + image, file.begin() + image + 64),
              Bytes(plain.begin() + image, plain.begin() + image + 64));
    EXPECT_NE(Bytes(file.end() - TrailerSize, file.end()), Bytes(plain.end() - TrailerSize, plain.end()));
    UnscrambleCsdBytes(file.data(), file.size());
    EXPECT_EQ(file, plain);
}

// The index of a current-layout byte: the table entry of its offset mod 256, plus 256 times the
// 256-byte block its field starts in. A field that crosses a block boundary keeps the block of
// its start; the next field starts in the new one.
TEST(CsdScrambling, CurrentLayoutIndexFollowsTheFieldRule) {
    struct Case {
        size_t offset, fieldStart, index;
    } cases[] = {
        {1, 1, 0x6E},                // version
        {2, 2, 0x72},   {3, 2, 0x7A}, // stitch data offset
        {7, 4, 0x6F},                // last byte of the record count
        {8, 8, 0x7C},   {10, 8, 0x5D}, // first palette colour
        {56, 56, 0x32}, {57, 57, 0x6F}, {71, 71, 0x28}, // the fillers and the last sequence byte
        {72, 72, 0x38},              // first stitch record
        {255, 255, 0x90}, {256, 255, 0x43}, {257, 255, 0x6E}, // the record that crosses 256
        {258, 258, 0x72 + 256},      // the next one starts in the second block
        {510, 510, 0xAD + 256}, {511, 510, 0x90 + 256}, {512, 510, 0x43 + 256}, // crosses 512
        {513, 513, 0x6E + 512},
        {0x1FFE, 0x1FFD, 0xAD + 0x1F00}, {0x2000, 0x1FFD, 0x43 + 0x1F00}, // a trailer word across 8 KB
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsdCurrentLayoutIndex(c.offset, c.fieldStart), c.index) << c.offset << " in " << c.fieldStart;
}

// Bytes of a current-layout file with seed 0x41, worked out by hand. The two tables come from the
// generator state = state * 1103515245 + 12345 (mod 2^32) starting at 0x41, bits 16-23 of each
// new state, 479 entries and then 501. A byte at index i is scrambled as
// (plain + T479[i mod 479]) XOR T501[i mod 501]:
//   offset   1 (field 1)   plain 0x02 index 110: T479 0x2F, T501 0x7F -> 0x4E
//   offset   2 (field 2)   plain 0x48 index 114: T479 0x7D, T501 0xE4 -> 0x21
//   offset   3 (field 2)   plain 0x00 index 122: T479 0x38, T501 0xFC -> 0xC4
//   offset   4 (field 4)   plain 0x40 index 118: T479 0x04, T501 0x3D -> 0x79
//   offset   5 (field 4)   plain 0x00 index 108: T479 0xD4, T501 0x7A -> 0xAE
//   offset   6 (field 4)   plain 0x00 index  97: T479 0x20, T501 0x72 -> 0x52
//   offset   7 (field 4)   plain 0x00 index 111: T479 0x10, T501 0x3D -> 0x2D
//   offset  72 (field 72)  plain 0x80 index  56: T479 0xB4, T501 0x6C -> 0x58
//   offset  73 (field 72)  plain 0x00 index  48: T479 0x82, T501 0x3B -> 0xB9
//   offset  74 (field 72)  plain 0x00 index  56: T479 0xB4, T501 0x6C -> 0xD8
//   offset 255 (field 255) plain 0x80 index 144: T479 0x19, T501 0xB0 -> 0x29
//   offset 256 (field 255) plain 0x01 index  67: T479 0x6B, T501 0xE7 -> 0x8B
//   offset 257 (field 255) plain 0x02 index 110: T479 0x2F, T501 0x7F -> 0x4E
//   offset 258 (field 258) plain 0x80 index 370: T479 0x0B, T501 0x1A -> 0x91
//   offset 259 (field 258) plain 0x03 index 378: T479 0xEC, T501 0x20 -> 0xCF
//   offset 260 (field 258) plain 0x04 index 374: T479 0xB4, T501 0x63 -> 0xDB
//   offset 261 (field 261) plain 0x87 index 364: T479 0x14, T501 0x81 -> 0x1A
//   offset 262 (field 261) plain 0x00 index 353: T479 0xF8, T501 0xA5 -> 0x5D
//   offset 263 (field 261) plain 0x00 index 367: T479 0x82, T501 0xF0 -> 0x72
TEST(CsdScrambling, CurrentLayoutBytesAsWorkedOutByHand) {
    CsdFixture fixture;
    fixture.seed = 0x41;
    fixture.trailer = false;
    // 61 stitches in place fill 72..254, so the 62nd record crosses offset 256.
    for (int i = 0; i < 61; ++i)
        fixture.records.insert(fixture.records.end(), {0x80, 0, 0});
    fixture.records.insert(fixture.records.end(), {0x80, 1, 2, 0x80, 3, 4});
    Bytes file = ScrambledCsd(fixture);
    ASSERT_EQ(file.size(), 264u);
    EXPECT_EQ(file[0], 0x41);
    EXPECT_EQ(Bytes(file.begin() + 1, file.begin() + 8), (Bytes{0x4E, 0x21, 0xC4, 0x79, 0xAE, 0x52, 0x2D}));
    EXPECT_EQ(Bytes(file.begin() + 72, file.begin() + 75), (Bytes{0x58, 0xB9, 0xD8}));
    EXPECT_EQ(Bytes(file.begin() + 255, file.end()),
              (Bytes{0x29, 0x8B, 0x4E, 0x91, 0xCF, 0xDB, 0x1A, 0x5D, 0x72}));
    int32_t result = -1;
    Design* design = Read(file, &result);
    ASSERT_NE(design, nullptr) << result;
    std::vector<StitchRecord> records = RecordsOf(design);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2], (StitchRecord{502, 499, Stitch}));
    EXPECT_EQ(records.back(), (StitchRecord{506, 496, Stitch}));
    FreeDesign(design);
}

TEST(CsdScrambling, AnImageOffsetOutsideTheFileLeavesTheImageAlone) {
    CsdFixture fixture;
    fixture.imageOffset = 0xFFFFFF00u;
    Bytes plain = PlainCsd(fixture);
    Bytes file = plain;
    ScrambleCsdBytes(file.data(), file.size());
    size_t image = CsdHeaderSize + 3;
    EXPECT_EQ(Bytes(file.begin() + image, file.end() - TrailerSize),
              Bytes(plain.begin() + image, plain.end() - TrailerSize));
    EXPECT_NE(Bytes(file.end() - TrailerSize, file.end()), Bytes(plain.end() - TrailerSize, plain.end()));
    UnscrambleCsdBytes(file.data(), file.size());
    EXPECT_EQ(file, plain);
    int32_t result = -1;
    Design* design = Read(ScrambledCsd(fixture), &result);
    EXPECT_NE(design, nullptr);
    FreeDesign(design);
}

TEST(CsdScrambling, OldLayoutKeepsTheMarkAndIndexesByOffset) {
    // The same plain byte at two offsets scrambles differently; the mark stays plain.
    CsdFixture fixture;
    fixture.oldLayout = true;
    fixture.records = Bytes(30, 0x10);
    Bytes file = ScrambledCsd(fixture);
    EXPECT_EQ(file[0], CsdOldLayoutMark);
    Bytes run(file.begin() + CsdHeaderSize, file.begin() + CsdHeaderSize + 30);
    EXPECT_NE(run, Bytes(30, run[0]));
}

// Encodes `design` with its extents computed; answers the plain bytes from offset 0.
Bytes EncodePlain(Design* design, bool standardColours) {
    return EncodedWith(design,
                       [&](OutputBuffer* out) { return EncodeCsdStitches(design, out, standardColours); });
}

TEST(CsdEncoder, SplitsLongStepsAndReadsBackAsAnOldLayoutFile) {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange},
                                              {100, 100, Stitch},
                                              {400, 100, Stitch},
                                              {400, 300, Jump},
                                              {380, 320, Stitch},
                                              {0, 0, ColourChange},
                                              {0, 0, Stitch}});
    Bytes plain = EncodePlain(design, true);
    // Centre (200, 160); the first step goes left 100 and up 60.
    // Then 300 to the right in three records, and a jump down 200 in two.
    Bytes expected = {0x8A, 0,    0, 0xA0, 60,   100, 0x80, 0,    127, 0x80, 0,
                      127,  0x80, 0, 46,   0xD0, 127, 0,    0xD0, 73,  0};
    ASSERT_GT(plain.size(), 72 + expected.size());
    EXPECT_EQ(Bytes(plain.begin() + 72, plain.begin() + 72 + expected.size()), expected);
    EXPECT_EQ(plain[1], 2);
    EXPECT_EQ(plain[2], 72);
    EXPECT_EQ(plain[56], 0x7F);
    EXPECT_EQ(plain[57], 0x7F);
    EXPECT_EQ(Bytes(plain.end() - 3, plain.end()), (Bytes{0x87, 0, 0}));
    uint32_t count = plain[4] | plain[5] << 8 | plain[6] << 16 | uint32_t(plain[7]) << 24;
    EXPECT_EQ(count, (plain.size() - 72) / 3);

    plain[0] = CsdOldLayoutMark;
    Bytes file = plain;
    ScrambleCsdBytes(file.data(), file.size());
    int32_t result = -1;
    Design* back = Read(file, &result);
    ASSERT_NE(back, nullptr) << result;
    // Read back around the start (500, 500): every point moves by (300, 340).
    std::vector<StitchRecord> records = RecordsOf(back);
    std::vector<StitchRecord> sewn;
    for (const StitchRecord& r : records)
        if (r.flag == Stitch) sewn.push_back(r);
    ASSERT_EQ(sewn.size(), 9u); // the long stitches back to (0, 0) take three records
    EXPECT_EQ(sewn[1], (StitchRecord{400, 440, Stitch}));
    EXPECT_EQ(sewn[4], (StitchRecord{700, 440, Stitch}));
    EXPECT_EQ(sewn[5], (StitchRecord{680, 660, Stitch}));
    EXPECT_EQ(sewn[8], (StitchRecord{300, 340, Stitch}));
    EXPECT_EQ(records.back().x, 500); // the closing jump returns to the start
    EXPECT_EQ(records.back().y, 500);
    EXPECT_EQ(back->info.colourCount, 2);
    FreeDesign(back);
    FreeDesign(design);
}

TEST(CsdEncoder, ColoursPastTheSequenceReuseItsPositions) {
    Design* design = ColourBlocks(FileTypePec, 16);
    Bytes plain = EncodePlain(design, true);
    std::vector<int32_t> positions;
    for (size_t at = 72; at + 3 <= plain.size(); at += 3)
        if (plain[at] == 0x85) positions.push_back(plain[at + 1]);
    ASSERT_EQ(positions.size(), 15u); // no record for the first colour
    for (int32_t k = 1; k < 14; ++k)
        EXPECT_EQ(positions[k - 1], k + 1);
    for (size_t i = 13; i < 15; ++i) {
        EXPECT_GE(positions[i], 1);
        EXPECT_LE(positions[i], 14);
        EXPECT_NE(positions[i], positions[i - 1]);
    }
    FreeDesign(design);
}

TEST(CsdEncoder, BestModeGivesAnUnmatchedColourAFreeSlot) {
    // PEC 1, Prussian Blue (26, 10, 148), is more than 5 percent from every default colour.
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {10, 10, Stitch}});
    Bytes standard = EncodePlain(design, true);
    Bytes best = EncodePlain(design, false);
    EXPECT_EQ(standard[58], 13); // the default (0, 0, 160)
    EXPECT_EQ(Bytes(standard.begin() + 8, standard.begin() + 11), (Bytes{144, 192, 239}));
    EXPECT_EQ(best[58], 0);
    ThreadRgb24 rgb = ThreadRgb(1);
    EXPECT_EQ(Bytes(best.begin() + 8, best.begin() + 11), (Bytes{rgb.red, rgb.green, rgb.blue}));
    FreeDesign(design);
}

// The frame's writer of type 13 (the design trimmed first) with setting 48 at `oldFormatChoice`.
Bytes WriteCsd(Design* design, int32_t oldFormatChoice) {
    WriterSettings settings({{SettingCsdOldFileFormat, oldFormatChoice}});
    return Encoded(design, FileTypeCsd, nullptr);
}

uint32_t Get32(const Bytes& file, size_t at) {
    return file.at(at) | uint32_t(file.at(at + 1)) << 8 | uint32_t(file.at(at + 2)) << 16 |
           uint32_t(file.at(at + 3)) << 24;
}

Design* Diagonal() {
    // Red (PEC 5) from (0, 0) to (560, 560): a square design.
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {0, 0, Stitch}, {560, 560, Stitch}});
    design->info.colours[0] = 5;
    return design;
}

// Setting 48 missing or "YES" gives the old layout, "NO" the current one; both hold the same
// header and records, the current one 2788 bytes more.
TEST(CsdWriter, TheSettingChoosesTheLayout) {
    Design* design = Diagonal();
    Bytes encoded = EncodePlain(design, false);
    struct Case {
        const char* what;
        int32_t choice;
        bool old;
    } cases[] = {{"missing", 0, true}, {"YES", 1, true}, {"NO", ChoiceNo, false}};
    for (const Case& c : cases) {
        Bytes file = WriteCsd(design, c.choice);
        ASSERT_EQ(file.size(), encoded.size() + (c.old ? 0 : 2788)) << c.what;
        Bytes plain = file;
        UnscrambleCsdBytes(plain.data(), plain.size());
        EXPECT_EQ(plain[0] == CsdOldLayoutMark, c.old) << c.what;
        EXPECT_EQ(Bytes(plain.begin() + 1, plain.begin() + ptrdiff_t(encoded.size())),
                  Bytes(encoded.begin() + 1, encoded.end()))
            << c.what;
        EXPECT_NE(Bytes(file.begin() + 1, file.begin() + 72), Bytes(plain.begin() + 1, plain.begin() + 72))
            << c.what << ": scrambled";
        int32_t result = -1;
        Design* back = Read(file, &result);
        ASSERT_NE(back, nullptr) << c.what << " " << result;
        EXPECT_EQ(back->stitchCount, int32_t(Get32(plain, 4)) - 1) << c.what; // all but the end record
        FreeDesign(back);
    }
    FreeDesign(design);
}

// The current layout's trailer, image header and seed, field by field.
TEST(CsdWriter, CurrentLayoutTrailerImageAndSeed) {
    Design* design = Diagonal();
    Bytes file = WriteCsd(design, ChoiceNo);
    EXPECT_EQ(design->fileType, FileTypeCsd);
    Bytes plain = file;
    UnscrambleCsdBytes(plain.data(), plain.size());
    size_t block = 72 + 3 * size_t(Get32(plain, 4));
    ASSERT_EQ(plain.size(), block + 5 + ImageLength + TrailerSize);
    EXPECT_EQ(Bytes(plain.begin() + ptrdiff_t(block), plain.begin() + ptrdiff_t(block) + 5),
              (Bytes{0x87, 0, 0, uint8_t(ImageLength), uint8_t(ImageLength >> 8)}));
    size_t image = block + 5;
    EXPECT_EQ(Bytes(plain.begin() + ptrdiff_t(image), plain.begin() + ptrdiff_t(image) + 12),
              (Bytes{80, 0, 56, 0, 0, 0xFF, 12, 0, 1, 0, 4, 0}));
    size_t trailer = plain.size() - TrailerSize;
    EXPECT_EQ(Bytes(plain.begin() + ptrdiff_t(trailer), plain.begin() + ptrdiff_t(trailer) + 3), (Bytes{0x87, 0, 0}));
    EXPECT_EQ(Get32(plain, trailer + 3), block);
    EXPECT_EQ(Bytes(plain.begin() + ptrdiff_t(trailer) + 7, plain.end()), Bytes(76, 0));
    uint8_t sum = 0;
    for (size_t i = 1; i < plain.size(); ++i)
        sum ^= plain[i];
    EXPECT_EQ(plain[0], sum % 224 + 3);

    // The picture: the diagonal fitted into the middle 56 x 56 pixels in red (image colour 12)
    // on white (15).
    auto pixel = [&](int x, int y) {
        int index = 0;
        for (int plane = 0; plane < 4; ++plane)
            if (plain[image + 12 + size_t(plane) * 672 + size_t(y) * 12 + size_t(x / 8)] & (0x80 >> (x % 8)))
                index |= 1 << plane;
        return index;
    };
    int red = 0;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 80; ++x) {
            int index = pixel(x, y);
            ASSERT_TRUE(index == 15 || index == 12) << x << "," << y << " " << index;
            if (index != 12) continue;
            red++;
            EXPECT_LE(abs(x - 12 - y), 1) << x << "," << y;
        }
    EXPECT_GE(red, 50);
    // The padding bytes 10 and 11 of every row stay clear.
    for (int plane = 0; plane < 4; ++plane)
        for (int y = 0; y < 56; ++y)
            EXPECT_EQ(plain[image + 12 + size_t(plane) * 672 + size_t(y) * 12 + 10] |
                          plain[image + 12 + size_t(plane) * 672 + size_t(y) * 12 + 11],
                      0);
    FreeDesign(design);
}

// The seed formula can give values that make the file read as the old layout: "|" itself, and
// 120, which scrambles byte 2 into 0xC3, the old layout's sign to other readers. The writer then
// takes the next value; every other seed is the formula's.
TEST(CsdWriter, SeedsThatReadAsTheOldLayoutAreAvoided) {
    const uint8_t avoided[] = {CsdOldLayoutMark, CsdSeedReadAsOldLayout};
    int found[2] = {};
    for (int16_t x = 1; x < 3000 && (found[0] == 0 || found[1] == 0); ++x) {
        Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {0, 0, Stitch}, {x, 37, Stitch}});
        Bytes file = WriteCsd(design, ChoiceNo);
        Bytes plain = file;
        UnscrambleCsdBytes(plain.data(), plain.size());
        uint8_t sum = 0;
        for (size_t i = 1; i < plain.size(); ++i)
            sum ^= plain[i];
        uint8_t seed = uint8_t(sum % 224 + 3);
        EXPECT_NE(file[2], 0xC3) << x;
        bool avoid = false;
        for (int k = 0; k < 2; ++k) {
            if (seed != avoided[k]) continue;
            avoid = true;
            if (found[k]++ > 0) continue;
            EXPECT_EQ(file[0], avoided[k] + 1) << x;
            // Written with the formula's seed, the file would carry the sign.
            Bytes withSeed = plain;
            withSeed[0] = seed;
            ScrambleCsdBytes(withSeed.data(), withSeed.size());
            EXPECT_TRUE(withSeed[0] == CsdOldLayoutMark || withSeed[2] == 0xC3) << x;
            int32_t result = -1;
            Design* back = Read(file, &result);
            ASSERT_NE(back, nullptr) << result;
            EXPECT_EQ(back->extents.right - back->extents.left, x);
            FreeDesign(back);
        }
        if (!avoid) {
            EXPECT_EQ(file[0], seed) << x;
        }
        FreeDesign(design);
    }
    EXPECT_GT(found[0], 0) << "no design in the range gave the mark";
    EXPECT_GT(found[1], 0) << "no design in the range gave seed 120";
}

TEST(CsdWriter, AsksForTheColourAndLayoutSettings) {
    WriterSettings settings({{SettingPcsColours, ColoursStandard}});
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {10, 10, Stitch}, {20, 10, Stitch}});
    design->info.colours[0] = 1;
    Bytes plain = Encoded(design, FileTypeCsd, nullptr);
    std::vector<int32_t> asked = settings.Asked();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<int32_t>{SettingPcsColours, SettingCsdOldFileFormat}));
    UnscrambleCsdBytes(plain.data(), plain.size());
    EXPECT_EQ(plain[58], 13); // standard: Prussian Blue takes the nearest default slot
    FreeDesign(design);
}

// Figures from the unscrambled bytes, checked by hand: version 1, the end record at 6915, 2282
// records of which four are stitches in place or changes; changes to positions 1, 2 and 3 of the
// sequence 0, 1, 2, 0.
TEST(CsdCorpus, FiguresAgreeWithTheFile) {
    int32_t result = -1;
    Design* design = LoadFile(FileTypeCsd, CorpusPath("csd/myemb-big-bunny-redwork.csd"), &result);
    ASSERT_NE(design, nullptr) << result;
    EXPECT_EQ(design->stitchCount, 2278);
    EXPECT_EQ(design->extents.left, 106);
    EXPECT_EQ(design->extents.top, 173);
    EXPECT_EQ(design->extents.right, 894);
    EXPECT_EQ(design->extents.bottom, 827);
    ASSERT_EQ(design->info.colourCount, 4);
    // Slot 0 is (132, 66, 0), slot 1 (87, 47, 0), slot 2 black.
    EXPECT_EQ(design->info.colours[3], design->info.colours[0]);
    EXPECT_TRUE(WithinTolerance(ThreadRgb(design->info.colours[0]), ThreadRgb24{132, 66, 0}, 5));
    EXPECT_TRUE(WithinTolerance(ThreadRgb(design->info.colours[1]), ThreadRgb24{87, 47, 0}, 5));
    EXPECT_TRUE(WithinTolerance(ThreadRgb(design->info.colours[2]), ThreadRgb24{0, 0, 0}, 5));
    ASSERT_GT(design->recordCount, 3);
    EXPECT_EQ(design->records[2], (StitchRecord{500, 500, Stitch})); // the 0x8A first record
    FreeDesignObject(FileTypeCsd, design);
}

} // namespace
