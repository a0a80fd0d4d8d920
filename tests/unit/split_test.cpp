// Splitting designs: the criteria defaults and their settings-file keys, the cut on colour and
// stitch limits, and parts made as designs of their own that write and load back.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <array>

#include "design/type_handlers.h"
#include "profile_stores.h"
#include "test_support.h"
#include "tools/split.h"

namespace {

StitchRecord S(int16_t x, int16_t y) {
    return {x, y, Stitch};
}
StitchRecord J(int16_t x, int16_t y) {
    return {x, y, Jump};
}
StitchRecord M(int16_t x, int16_t y) {
    return {x, y, Move};
}
const StitchRecord CC = {0, 0, ColourChange};

// What a reader leaves besides the records: the stitch count (moves, stitches and jumps) and the
// extents, in the design and its info.
Design* Finished(Design* design) {
    int32_t count = 0;
    for (const StitchRecord& r : RecordsOf(design))
        if (r.flag != ColourChange) ++count;
    design->stitchCount = count;
    design->info.stitchCount = count;
    ComputeExtents(design, &design->extents);
    design->info.extents = design->extents;
    design->info.width = design->extents.right - design->extents.left;
    design->info.height = design->extents.bottom - design->extents.top;
    return design;
}

// `count` stitches in a row from x = `x`, one unit apart.
std::vector<StitchRecord> Row(int32_t count, int16_t x = 0) {
    std::vector<StitchRecord> records;
    for (int32_t i = 0; i < count; ++i)
        records.push_back(S(int16_t(x + i), 0));
    return records;
}

std::vector<StitchRecord> Join(std::initializer_list<std::vector<StitchRecord>> pieces) {
    std::vector<StitchRecord> records;
    for (const auto& piece : pieces)
        records.insert(records.end(), piece.begin(), piece.end());
    return records;
}

// Splitting on; a limit of 0 leaves its check off.
SplitCriteria Criteria(int32_t colourLimit, int32_t stitchLimit, int32_t backUp = 0, int32_t corners = 0) {
    return SplitCriteria{1, colourLimit > 0, colourLimit, stitchLimit > 0, stitchLimit, backUp, corners};
}

typedef std::array<int32_t, 4> Part; // first and last record, first and last colour

std::vector<Part> PartsOf(const Design* design) {
    std::vector<Part> parts;
    for (int32_t k = 1; k <= design->partCount && k < DesignPartRoom; ++k) {
        const DesignPart& p = design->parts[k];
        parts.push_back({p.firstRecord, p.lastRecord, p.firstColour, p.lastColour});
    }
    return parts;
}

std::vector<int32_t> Fields(const SplitCriteria& c) {
    return {c.split,       c.colourLimitOn, c.colourLimit,   c.stitchLimitOn,
            c.stitchLimit, c.backUp,        c.cornerStitches};
}

struct DefaultsCase {
    FileTypeId type;
    std::vector<int32_t> fields;
};

TEST(SplitCriteria, DefaultsPerTargetType) {
    const DefaultsCase cases[] = {
        {FileTypePes, {0, 1, 63, 0, 0, 1, 1}},
        {FileTypeHus, {0, 1, 22, 0, 0, 1, 1}},
        {FileTypePcs, {0, 1, 14, 1, 14000, 1, 1}},
        {FileTypeDst, {0, 0, 0, 0, 0, 1, 0}},
        {FileTypeExp, {0, 0, 0, 0, 0, 1, 0}},
        {FileTypeSew, {1, 1, 12, 1, 60000, 1, 0}},
        {FileTypeCsd, {0, 1, 14, 0, 30000, 1, 0}},
        {FileTypeXxx, {1, 1, 15, 1, 30000, 1, 1}},
        {FileTypePec, {0, 0, 0, 0, 0, 0, 0}},
        {FileTypePcd, {0, 0, 0, 0, 0, 0, 0}},
        {FileTypeNone, {0, 0, 0, 0, 0, 0, 0}},
        {FileTypeCount, {0, 0, 0, 0, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const DefaultsCase& c : cases)
        EXPECT_EQ(Fields(DefaultSplitCriteria(c.type)), c.fields) << "type " << c.type;
    // Seven 32-bit fields and nothing else: the settings file and the dialog take them in order.
    EXPECT_EQ(sizeof(SplitCriteria), 7 * sizeof(int32_t));
}

struct ParseCase {
    const char* text;
    int32_t count;
    std::vector<int32_t> fields; // starting from all 9
};

TEST(SplitCriteria, TextReadsAsManyNumbersAsItHolds) {
    const ParseCase cases[] = {
        {"1,2,3,4,5,6,7", 7, {1, 2, 3, 4, 5, 6, 7}},
        {" 1, 2,3", 3, {1, 2, 3, 9, 9, 9, 9}},
        {"1 ,2", 1, {1, 9, 9, 9, 9, 9, 9}}, // the comma must follow the number
        {"-5,+6,x,8", 2, {-5, 6, 9, 9, 9, 9, 9}},
        {"", 0, {9, 9, 9, 9, 9, 9, 9}},
        {"yes", 0, {9, 9, 9, 9, 9, 9, 9}},
        {"1,2,3,4,5,6,7,8", 7, {1, 2, 3, 4, 5, 6, 7}},
        {"99999999999,-99999999999", 2, {INT32_MAX, INT32_MIN, 9, 9, 9, 9, 9}},
    };
    for (const ParseCase& c : cases) {
        SplitCriteria criteria = {9, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(ParseSplitCriteria(c.text, &criteria), c.count) << c.text;
        EXPECT_EQ(Fields(criteria), c.fields) << c.text;
    }
    char text[SplitCriteriaTextSize];
    FormatSplitCriteria(SplitCriteria{1, 0, -3, 1, 60000, 1, INT32_MIN}, text);
    EXPECT_STREQ(text, "1,0,-3,1,60000,1,-2147483648");
}

// The criteria in the settings file, through each store.
typedef SettingsFileTest SplitSettings;

TEST_P(SplitSettings, CriteriaLiveUnderTheTypesExtension) {
    // Nothing stored: the defaults.
    EXPECT_EQ(Fields(LoadSplitCriteria(FileTypeSew, ReadSettingsValue)),
              Fields(DefaultSplitCriteria(FileTypeSew)));

    SplitCriteria pes = {1, 1, 40, 1, 20000, 0, 1};
    ASSERT_TRUE(SaveSplitCriteria(FileTypePes, pes, WriteSettingsValue));
    EXPECT_EQ(IniValue("Split Criteria", "PES"), "1,1,40,1,20000,0,1");
    EXPECT_EQ(Fields(LoadSplitCriteria(FileTypePes, ReadSettingsValue)), Fields(pes));
    // Each type has its own key.
    EXPECT_EQ(Fields(LoadSplitCriteria(FileTypeHus, ReadSettingsValue)),
              Fields(DefaultSplitCriteria(FileTypeHus)));

    // A short value changes only the fields it holds; the rest keep the type's defaults.
    WriteIni("[Split Criteria]\nXXX = 0,0,7\ncsd=1,1,2,1,3,0,1\n");
    EXPECT_EQ(Fields(LoadSplitCriteria(FileTypeXxx, ReadSettingsValue)),
              (std::vector<int32_t>{0, 0, 7, 1, 30000, 1, 1}));
    EXPECT_EQ(Fields(LoadSplitCriteria(FileTypeCsd, ReadSettingsValue)),
              (std::vector<int32_t>{1, 1, 2, 1, 3, 0, 1}));

    // A type without an extension has no key: nothing is written.
    EXPECT_FALSE(SaveSplitCriteria(FileTypeNone, pes, WriteSettingsValue));
    // A read-only settings file: the save answers false.
    MakeReadOnly(ini, true);
    EXPECT_FALSE(SaveSplitCriteria(FileTypeDst, pes, WriteSettingsValue));
    EXPECT_EQ(IniValue("Split Criteria", "DST"), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, SplitSettings, ::testing::ValuesIn(TestedProfileStores()), ProfileStoreName);

struct UnchangedCase {
    const char* what;
    bool attach;
    SplitCriteria criteria;
};

TEST(Split, DesignWithinTheLimitsStaysWhole) {
    const UnchangedCase cases[] = {
        {"no criteria", false, Criteria(1, 1)},
        {"splitting off", true, {0, 1, 1, 1, 1, 1, 1}},
        {"limits off", true, {1, 0, 1, 0, 1, 1, 1}},
        {"colour limit 0 with its check on", true, {1, 1, 0, 0, 0, 1, 1}},
        {"exactly the limits (the jump counts)", true, Criteria(3, 7)},
    };
    for (const UnchangedCase& c : cases) {
        Design* design =
            Finished(MakeDesign(FileTypeDst, Join({{CC}, Row(2), {CC}, Row(2), {CC, J(5, 5)}, Row(2)})));
        std::vector<StitchRecord> before = RecordsOf(design);
        if (c.attach) design->splitCriteria = &c.criteria;
        EXPECT_EQ(SplitDesign(design), SplitNotNeeded) << c.what;
        EXPECT_EQ(design->partCount, 0) << c.what;
        EXPECT_EQ(RecordsOf(design), before) << c.what;
        EXPECT_EQ(design->trimmed, 0) << c.what;
        FreeDesign(design);
    }
}

struct CutCase {
    const char* what;
    std::vector<StitchRecord> records;
    FileTypeId type;
    SplitCriteria criteria;
    std::vector<Part> parts;
    std::vector<int32_t> inserted; // positions of the colour changes the cut inserted
};

TEST(Split, CutsAtColourAndStitchLimits) {
    const CutCase cases[] = {
        {"three colours per part",
         Join({{CC},
               Row(1),
               {CC},
               Row(1),
               {CC},
               Row(1),
               {CC},
               Row(1),
               {CC},
               Row(1),
               {CC},
               Row(1),
               {CC},
               Row(1)}),
         FileTypeDst,
         Criteria(3, 0),
         {{0, 5, 0, 2}, {6, 11, 3, 5}, {12, 13, 6, 6}},
         {}},
        // The part holds 4 counted records (limit + 1); the next starts at an inserted colour
        // change of the same colour, which holds it and 3 more.
        {"stitch limit 3",
         Join({{CC}, Row(10)}),
         FileTypeDst,
         Criteria(0, 3),
         {{0, 4, 0, 0}, {5, 8, 0, 0}, {9, 12, 0, 0}},
         {5, 9}},
        {"back up to the colour change when the stitches since it fit",
         Join({{CC}, Row(4), {CC}, Row(3)}),
         FileTypeDst,
         Criteria(0, 4, 1),
         {{0, 4, 0, 0}, {5, 8, 1, 1}},
         {}},
        {"no back up: the cut falls inside the second colour",
         Join({{CC}, Row(4), {CC}, Row(3)}),
         FileTypeDst,
         Criteria(0, 4, 0),
         {{0, 6, 0, 1}, {7, 9, 1, 1}},
         {7}},
        {"back up on, but the stitches since the change reach the limit",
         Join({{CC}, Row(1), {CC}, Row(6)}),
         FileTypeDst,
         Criteria(0, 4, 1),
         {{0, 6, 0, 1}, {7, 9, 1, 1}},
         {7}},
        // A PES design keeps its leading move through trimming; it and the jump after it are
        // not counted, so the first part takes four stitches after them.
        {"leading move and jump are not counted",
         Join({{CC, M(0, 0), J(1, 1), M(2, 2)}, Row(6)}),
         FileTypePes,
         Criteria(0, 3),
         {{0, 7, 0, 0}, {8, 10, 0, 0}},
         {8}},
        {"both limits: a colour cut resets the stitch count",
         Join({{CC}, Row(3), {CC}, Row(3), {CC}, Row(3)}),
         FileTypeDst,
         Criteria(2, 5),
         {{0, 7, 0, 1}, {8, 11, 2, 2}},
         {}},
    };
    for (const CutCase& c : cases) {
        Design* design = Finished(MakeDesign(c.type, c.records));
        design->splitCriteria = &c.criteria;
        std::vector<StitchRecord> expected = c.records;
        for (int32_t at : c.inserted)
            expected.insert(expected.begin() + at, CC);
        ASSERT_EQ(SplitDesign(design), SplitDone) << c.what;
        EXPECT_EQ(PartsOf(design), c.parts) << c.what;
        std::vector<StitchRecord> records = RecordsOf(design);
        ASSERT_EQ(records.size(), expected.size()) << c.what;
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].flag, expected[i].flag) << c.what << ", record " << i;
        FreeDesign(design);
    }
}

struct LimitCase {
    const char* what;
    std::vector<StitchRecord> records;
    SplitCriteria criteria;
    int32_t result;
    int32_t partCount;
    int32_t partsNeeded; // for a refusal: what the summary reports
};

TEST(Split, NinePartsAtMostAndATenthIsRefused) {
    auto blocks = [](int32_t count) {
        std::vector<StitchRecord> records;
        for (int32_t k = 0; k < count; ++k) {
            records.push_back(CC);
            records.push_back(S(int16_t(k), 0));
        }
        return records;
    };
    const LimitCase cases[] = {
        {"nine colours, one per part", blocks(9), Criteria(1, 0), SplitDone, 9, 0},
        {"ten colours, one per part", blocks(10), Criteria(1, 0), SplitTooManyParts, 0, 10},
        {"twelve colours, one per part", blocks(12), Criteria(1, 0), SplitTooManyParts, 0, 12},
        {"stitches for nine parts", Join({{CC}, Row(9 * 4 - 1 * 8)}), Criteria(0, 3), SplitDone, 9, 0},
        // Part 1 holds 4 counted stitches, each later part an inserted colour change and 3 more:
        // 40 stitches are 4 + 12 x 3.
        {"stitches for thirteen parts", Join({{CC}, Row(10 * 4)}), Criteria(0, 3), SplitTooManyParts, 0, 13},
        // Limit 0 cuts before every record; the cut, and the counting, must stop rather than run on.
        {"stitch limit 0 with its check on",
         Join({{CC}, Row(30)}),
         {1, 0, 0, 1, 0, 0, 0},
         SplitTooManyParts,
         0,
         SplitPartsCounted},
    };
    for (const LimitCase& c : cases) {
        Design* design = Finished(MakeDesign(FileTypeDst, c.records));
        std::vector<StitchRecord> before = RecordsOf(design);
        design->splitCriteria = &c.criteria;
        int32_t needed = -1;
        EXPECT_EQ(SplitDesign(design, &needed), c.result) << c.what;
        EXPECT_EQ(design->partCount, c.partCount) << c.what;
        EXPECT_EQ(needed, c.partsNeeded) << c.what;
        if (c.result == SplitTooManyParts) {
            // The inserted colour changes are gone again: the records are as trimmed.
            EXPECT_EQ(RecordsOf(design), before) << c.what;
        } else {
            EXPECT_EQ(design->parts[9].lastRecord, design->recordCount - 1) << c.what;
        }
        FreeDesign(design);
    }
}

TEST(MakeDesignPart, PartHasItsRecordsColoursAndCornerStitches) {
    Design* design = Finished(MakeDesign(
        FileTypeDst, Join({{CC, J(-7, 3)}, Row(3, -5), {CC}, Row(3, 20), {CC, S(4, 9)}, Row(2, 1)})));
    design->hoop = DesignRect{0, 0, 999, 999};
    design->info.notes[0] = 'n';
    SplitCriteria criteria = Criteria(2, 0, 1, 1);
    design->splitCriteria = &criteria;
    ASSERT_EQ(SplitDesign(design), SplitDone);
    ASSERT_EQ(PartsOf(design), (std::vector<Part>{{0, 8, 0, 1}, {9, 12, 2, 2}}));
    const DesignRect whole = design->extents;
    EXPECT_EQ(Sides(whole), (std::vector<int32_t>{-5, 0, 22, 9}));

    Design* second = MakeDesignPart(design, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RecordsOf(second),
              (std::vector<StitchRecord>{CC, S(4, 9), S(1, 0), S(2, 0), S(-5, 0), S(22, 9)}));
    EXPECT_EQ(ColoursOf(second), (std::vector<uint8_t>{design->info.colours[2]}));
    EXPECT_EQ(Sides(second->extents), Sides(whole));
    EXPECT_EQ(Sides(second->info.extents), Sides(whole));
    EXPECT_EQ(second->stitchCount, design->stitchCount + 2);
    EXPECT_EQ(second->info.stitchCount, design->stitchCount + 2);
    EXPECT_EQ(Sides(second->hoop), Sides(design->hoop));
    EXPECT_EQ(second->trimmed, 1);
    EXPECT_EQ(second->partCount, 0);
    EXPECT_EQ(second->info.notes[0], 'n');
    EXPECT_GE(second->capacity, second->recordCount);
    EXPECT_NE(second->records, design->records);

    Design* first = MakeDesignPart(design, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->recordCount, 9 + 2);
    EXPECT_EQ(ColoursOf(first), (std::vector<uint8_t>{design->info.colours[0], design->info.colours[1]}));
    // Each colour change names its place in the part's own list.
    EXPECT_EQ(first->records[5].flag, ColourChange);
    EXPECT_EQ(first->records[5].x, 1);

    // Part 0 is the whole design; a part past the table is none.
    Design* all = MakeDesignPart(design, 0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->recordCount, design->recordCount + 2);
    EXPECT_EQ(ColoursOf(all), ColoursOf(design));
    EXPECT_EQ(MakeDesignPart(design, 3), nullptr);
    EXPECT_EQ(MakeDesignPart(design, -1), nullptr);

    // Without corner stitches a part is its records alone.
    criteria.cornerStitches = 0;
    Design* plain = MakeDesignPart(design, 2);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(RecordsOf(plain), (std::vector<StitchRecord>{CC, S(4, 9), S(1, 0), S(2, 0)}));
    EXPECT_EQ(plain->stitchCount, design->stitchCount);
    for (Design* d : {second, first, all, plain})
        FreeDesign(d);
    FreeDesign(design);
}

TEST(MakeDesignPart, PartNeverHoldsTheDesignsFileBytes) {
    // An object-based PES design keeps its file's bytes and has no records; its copy must not
    // hold them too, or freeing both would free them twice (AddressSanitizer would say so).
    Design* design = CreateDesign(FileTypePes, 0);
    uint8_t* bytes = static_cast<uint8_t*>(malloc(16));
    memset(bytes, 0x23, 16);
    design->source = ByteSource{ByteSourceOwnedBlock, FileTypePes, bytes, bytes + 16, nullptr};
    SplitCriteria criteria = Criteria(1, 1, 1, 1);
    design->splitCriteria = &criteria;
    EXPECT_EQ(SplitDesign(design), SplitNotNeeded);
    Design* copy = MakeDesignPart(design, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->source.kind, 0);
    EXPECT_EQ(copy->source.start, nullptr);
    EXPECT_EQ(design->source.start, bytes);
    FreeDesign(copy);
    FreeDesign(design);
}

// A DST design of `count` colour blocks of three stitches each, colours 1..60 over and over, with
// a leading jump that trimming drops.
Design* DstColourBlocks(int32_t count) {
    Design* design = CreateDesign(FileTypeDst, 1000);
    AppendRecord(design, 0, 0, Jump);
    for (int32_t k = 0; k < count; ++k) {
        AppendColourChange(design, k % 60 + 1);
        for (int32_t i = 0; i < 3; ++i)
            AppendRecord(design, k * 10 + i * 3, (k % 7) * 20 + i, Stitch);
    }
    return Finished(design);
}

TEST(Split, SeventyColourDstForPesMakesTwoPartsThatLoadBack) {
    Design* design = DstColourBlocks(70);
    ASSERT_EQ(design->info.colourCount, 70);
    SplitCriteria criteria = DefaultSplitCriteria(FileTypePes);
    criteria.split = 1;
    design->splitCriteria = &criteria;
    ASSERT_EQ(SplitDesign(design), SplitDone);
    ASSERT_EQ(design->partCount, 2);
    EXPECT_EQ(PartsOf(design), (std::vector<Part>{{0, 63 * 4 - 1, 0, 62}, {63 * 4, 70 * 4 - 1, 63, 69}}));
    const DesignRect whole = design->extents;

    const int32_t colourCounts[] = {63, 7};
    for (int32_t k = 1; k <= 2; ++k) {
        Design* part = MakeDesignPart(design, k);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->info.colourCount, colourCounts[k - 1]);
        std::vector<StitchRecord> records = RecordsOf(part);
        ASSERT_GE(records.size(), 2u);
        EXPECT_EQ(records[records.size() - 2], S(int16_t(whole.left), int16_t(whole.top))) << "part " << k;
        EXPECT_EQ(records.back(), S(int16_t(whole.right), int16_t(whole.bottom))) << "part " << k;

        std::string path = TempPath("split-" + std::to_string(k) + ".pes");
        ASSERT_EQ(WriteDesign(part, path.c_str(), nullptr, FileTypePes, false), ResultOk) << "part " << k;
        int32_t result = -1;
        Design* back = LoadFile(FileTypePes, path, &result);
        ASSERT_NE(back, nullptr) << "part " << k << ", result " << result;
        EXPECT_EQ(back->info.colourCount, colourCounts[k - 1]) << "part " << k;
        EXPECT_EQ(back->info.tooManyColours, 0) << "part " << k;
        EXPECT_EQ(back->info.width, whole.right - whole.left) << "part " << k;
        EXPECT_EQ(back->info.height, whole.bottom - whole.top) << "part " << k;
        FreeDesign(back);
        FreeDesign(part);
    }
    FreeDesign(design);
}

// Every writable type: a design cut into three parts by colour writes each part, and each loads
// back with its colours and, through the corner stitches, the whole design's size.
TEST(Split, PartsOfEveryWritableTypeLoadBack) {
    for (FileTypeId type : WritableTypes()) {
        Design* design = DstColourBlocks(7);
        SplitCriteria criteria = Criteria(3, 0, 1, 1);
        design->splitCriteria = &criteria;
        ASSERT_EQ(SplitDesign(design), SplitDone) << FileTypeExtension(type);
        ASSERT_EQ(design->partCount, 3);
        const int32_t colourCounts[] = {3, 3, 1};
        const int32_t unit = type == FileTypePcs ? 1 : 0; // PCS positions read back within a unit
        for (int32_t k = 1; k <= 3; ++k) {
            std::string what = std::string(FileTypeExtension(type)) + " part " + std::to_string(k);
            Design* part = MakeDesignPart(design, k);
            ASSERT_NE(part, nullptr) << what;
            std::string path = TempPath("split-part." + std::string(FileTypeExtension(type)));
            ASSERT_EQ(WriteDesign(part, path.c_str(), nullptr, type, true), ResultOk) << what;
            int32_t result = -1;
            Design* back = LoadFile(type, path, &result);
            ASSERT_NE(back, nullptr) << what << ", result " << result;
            EXPECT_EQ(back->info.colourCount, colourCounts[k - 1]) << what;
            EXPECT_NEAR(back->info.width, design->info.width, unit) << what;
            EXPECT_NEAR(back->info.height, design->info.height, unit) << what;
            FreeDesign(back);
            FreeDesign(part);
        }
        FreeDesign(design);
    }
}

} // namespace
