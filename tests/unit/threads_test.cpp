#include <gtest/gtest.h>

#include <string.h>

#include <initializer_list>
#include <ostream>

#include "design/threads.h"

// At global scope so that GoogleTest finds it beside ThreadRgb24.
static std::ostream& operator<<(std::ostream& out, ThreadRgb24 c) {
    return out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

namespace {

const ThreadRgb24 Black = {0, 0, 0};
const ThreadRgb24 White = {255, 255, 255};

// A design whose colour list holds these ThreadTable indices.
Design* DesignWithColours(std::initializer_list<int32_t> indices) {
    Design* design = CreateDesign(FileTypePes, 0);
    for (int32_t index : indices)
        design->info.colours[design->info.colourCount++] = uint8_t(index);
    return design;
}

// The custom slots are process-wide and readers of other formats fill them: tests that look at
// them start and end with all slots black.
class CustomSlots : public ::testing::Test {
  protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        for (int32_t slot = 0; slot < CustomThreadSlots; ++slot)
            SetCustomThread(Black, slot);
    }
};

struct EntryCase {
    int32_t index;
    const char* name; // null for none
    ThreadRgb24 rgb;
    bool inPalette;
};

TEST_F(CustomSlots, TheTableHoldsEachPalettesEntriesAndFlags) {
    const EntryCase cases[] = {
        {0, "Bad Index", {0, 0, 0}, false},
        {1, "Prussian Blue", {26, 10, 148}, true},
        {29, "White", {240, 240, 240}, true},
        {64, "Applique", {255, 200, 200}, true},
        {65, "Not Defined", {220, 220, 220}, true},
        {66, "Black", {0, 0, 0}, true},
        {95, "Background", {192, 220, 192}, true},
        {104, "Money Green", {192, 220, 192}, true},
        {115, "White", {255, 255, 255}, true},
        {116, nullptr, {0, 0, 0}, false},
        {131, nullptr, {0, 0, 0}, false},
        {132, "Any Color", {192, 192, 192}, false},
        {134, "White (001)", {240, 240, 240}, false},
        {141, "Pink (201)", {246, 105, 160}, true},
        {142, "Red (225)", {255, 0, 0}, false},
        {196, "Floral Pink(266)", {238, 113, 175}, true},
        {210, "Bamboo (224)", {227, 190, 129}, true},
        {211, "Sky", {151, 202, 241}, true},
        {213, "Pink", {255, 127, 178}, true},
        {216, "Magenta", {191, 0, 224}, false},
        {219, "Dark Green", {0, 144, 0}, true},
        {220, "Dark Gray", {63, 63, 63}, false},
        {226, "White", {255, 255, 255}, false},
        {227, nullptr, {0, 0, 0}, false},
    };
    for (const EntryCase& c : cases) {
        const ThreadEntry& entry = ThreadTable[c.index];
        if (c.name == nullptr)
            EXPECT_EQ(entry.name, nullptr) << c.index;
        else
            EXPECT_STREQ(entry.name, c.name) << c.index;
        EXPECT_EQ(entry.rgb, c.rgb) << c.index;
        EXPECT_EQ(ThreadRgb(c.index), c.rgb) << c.index;
        EXPECT_EQ(entry.inPalette, c.inPalette) << c.index;
    }
    int32_t flagged = 0;
    for (int32_t index = 0; index < ThreadTableSize; ++index)
        flagged += ThreadTable[index].inPalette;
    EXPECT_EQ(flagged, 226 - 31); // all of 1..226 but the 31 listed exceptions
}

TEST(ThreadRgb, IsBlackOutsideTheTable) {
    for (int32_t index : {-1, 0, 228, 100000})
        EXPECT_EQ(ThreadRgb(index), Black) << index;
}

TEST(ThreadPalette, KeepsFlaggedColoursAndBlacksOutTheRest) {
    ThreadRgb24 palette[ThreadPaletteSize];
    memset(palette, 0xAB, sizeof palette);
    FillThreadPalette(palette);
    for (int32_t index = 1; index <= ThreadPaletteSize; ++index)
        EXPECT_EQ(palette[index - 1], ThreadTable[index].inPalette ? ThreadRgb(index) : Black) << index;
    EXPECT_EQ(palette[142 - 1], Black); // SEW "Red (225)" is pure red but has no palette entry

    uint8_t table[ThreadPaletteSize * 4];
    memset(table, 0xAB, sizeof table);
    FillThreadColourTable(table);
    const uint8_t prussianBlue[4] = {148, 10, 26, 0}; // blue, green, red, zero
    EXPECT_EQ(memcmp(table, prussianBlue, 4), 0);
    for (int32_t i = 0; i < ThreadPaletteSize; ++i) {
        EXPECT_EQ(table[i * 4 + 2], palette[i].red) << i;
        EXPECT_EQ(table[i * 4 + 3], 0) << i;
    }
}

TEST(PecMatchTable, RowsFollowTheOtherPalettesInTableOrder) {
    int32_t row = 0;
    for (int32_t index = HusFirstThreadIndex; index <= CsdLastThreadIndex; ++index) {
        if (index >= CustomFirstThreadIndex && index < SewFirstThreadIndex) continue;
        ASSERT_LT(row, PecMatchRows);
        EXPECT_EQ(PecMatchTable[row].rgb, ThreadRgb(index)) << index;
        row++;
    }
    EXPECT_EQ(row, PecMatchRows);
}

TEST_F(CustomSlots, ColourBreakNameNamesTheThreadOrItsRgb) {
    EXPECT_EQ(SetCustomThread({10, 20, 30}, 4), 120);
    struct Case {
        int32_t index;
        FileTypeId type;
        int32_t size;
        const char* text;
    } const cases[] = {
        {120, FileTypePcs, 50, "RGB(10,20,30)"},
        {1, FileTypePes, 50, "Prussian Blue"},
        {1, FileTypePes, 5, "Prus"}, // cut to the buffer with its terminator
        {227, FileTypeCsd, 50, "RGB(0,0,0)"},
        {20, FileTypeDst, 50, "___________"},
        {0, FileTypeExp, 50, "___________"},
        {0, FileTypePes, 50, "unchanged"},
        {228, FileTypeCsd, 50, "unchanged"},
        {1, FileTypePes, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        char buffer[50] = "unchanged";
        ColourBreakName(buffer, c.size, c.index, c.type);
        EXPECT_STREQ(buffer, c.text) << c.index << " size " << c.size;
    }
}

TEST_F(CustomSlots, SetCustomThreadFillsOnlySlots0To15) {
    const ThreadRgb24 teal = {0, 90, 90};
    EXPECT_EQ(SetCustomThread(teal, 0), 116);
    EXPECT_EQ(SetCustomThread(teal, 15), 131);
    EXPECT_EQ(ThreadRgb(116), teal);
    EXPECT_EQ(ThreadRgb(131), teal);
    EXPECT_EQ(SetCustomThread(teal, 16), -1);
    EXPECT_EQ(SetCustomThread(teal, -1), -1);
    EXPECT_EQ(ThreadRgb(132), (ThreadRgb24{192, 192, 192})); // the slot past the last is untouched
    EXPECT_EQ(ThreadRgb(115), White);
}

TEST(DefaultColourSequence, StartsAtTheSecondEntryAndWraps) {
    const int32_t cases[][2] = {{1, 20}, {2, 2}, {20, 47}, {21, 53}, {22, 20}, {0, 53}, {-1, 47}};
    for (const auto& c : cases)
        EXPECT_EQ(DefaultColourSequence(c[0]), c[1]) << "block " << c[0];
}

TEST(WithinTolerance, AllowsFivePercentAsThirteenPerChannel) {
    const ThreadRgb24 base = {100, 100, 100};
    EXPECT_TRUE(WithinTolerance(base, {113, 87, 113}, 5));
    EXPECT_FALSE(WithinTolerance(base, {114, 100, 100}, 5));
    EXPECT_FALSE(WithinTolerance(base, {100, 100, 86}, 5));
    EXPECT_TRUE(WithinTolerance(base, base, 0));
    EXPECT_FALSE(WithinTolerance(base, {101, 100, 100}, 0));
}

TEST(NearestInRange, FirstOfEqualsWinsAndToleranceCanRefuse) {
    // HUS "Black" (66) and PCS "Black" (96) are equal: the first of the range answers.
    EXPECT_EQ(NearestInRange(Black, -1, 66, 115, -1), 66);
    EXPECT_EQ(NearestInRange(Black, 66, 66, 115, -1), 96);
    EXPECT_EQ(NearestInRange({0, 0, 1}, -1, 66, 115, -1), 66);
    EXPECT_EQ(NearestInRange({13, 0, 13}, -1, 96, 115, 5), 96);
    EXPECT_EQ(NearestInRange({14, 0, 0}, -1, 96, 115, 5), -1);
    EXPECT_EQ(NearestInRange({14, 0, 0}, -1, 96, 115, -1), 96);
    // Nothing nearer than the largest distance: the first index stands, even when skipped.
    EXPECT_EQ(NearestInRange(White, -1, 20, 20, -1), 20);
    EXPECT_EQ(NearestInRange(White, 20, 20, 20, -1), 20);
    EXPECT_EQ(NearestInRange(White, -1, 20, 20, 5), -1);
}

TEST(NearestInRange, RefusesRangesOutsideTheTable) {
    const int32_t ranges[][2] = {{-1, 5}, {200, 228}, {50, 40}};
    for (const auto& r : ranges)
        EXPECT_EQ(NearestInRange(White, -1, r[0], r[1], -1), -1) << r[0] << ".." << r[1];
}

TEST_F(CustomSlots, PcsColourIndexTriesPcsThenPecThenASlot) {
    EXPECT_EQ(PcsColourIndex({0, 0, 128}, 3), 100);
    EXPECT_EQ(PcsColourIndex({4, 0, 130}, 3), 100); // within 5 percent
    EXPECT_EQ(PcsColourIndex({26, 10, 148}, 3), 1);
    EXPECT_EQ(PcsColourIndex({220, 220, 220}, 3), 65); // "Not Defined" is a candidate
    EXPECT_EQ(ThreadRgb(119), Black);
    const ThreadRgb24 odd = {10, 20, 30};
    EXPECT_EQ(PcsColourIndex(odd, 3), 119);
    EXPECT_EQ(ThreadRgb(119), odd);
}

TEST_F(CustomSlots, CsdColourIndexTriesThreePalettesAndAvoids) {
    EXPECT_EQ(CsdColourIndex({0, 0, 254}, 0, -1), 212);
    EXPECT_EQ(CsdColourIndex({0, 0, 254}, 0, 212), 112); // PCS "Blue" (0, 0, 255)
    EXPECT_EQ(CsdColourIndex({26, 10, 148}, 0, -1), 1);
    // Neither 227 nor PEC 65 "Not Defined" is a candidate, so light grey needs a slot.
    EXPECT_EQ(CsdColourIndex({220, 220, 220}, 7, -1), 123);
    EXPECT_EQ(ThreadRgb(123), (ThreadRgb24{220, 220, 220}));
}

struct NearestCase {
    ThreadRgb24 rgb;
    int32_t skip;
    FileTypeId target;
    bool sewStandardMode;
    int32_t number;
};

TEST(NearestThread, AnswersInTheTargetsNumbering) {
    const ThreadRgb24 ivory = {255, 255, 220}; // SEW 51 "Ivory White (253)", not standard
    const NearestCase cases[] = {
        {White, -1, FileTypePec, false, 29}, // "White", distance 675
        {White, 29, FileTypePes, false, 45}, // "Lavender", distance 2941
        {White, -1, FileTypePcs, false, 29},
        {{113, 113, 113}, -1, FileTypePec, false, 19}, // as near to 23 "Dark Gray": the first wins
        {{255, 200, 200}, -1, FileTypePcs, false, 64}, // "Applique" is in PCS's range
        {{255, 200, 200}, -1, FileTypePec, false, 42}, // but not in PEC's: "Linen"
        {White, -1, FileTypeHus, false, 12},
        {White, 12, FileTypeHus, false, 26},
        {{192, 220, 192}, -1, FileTypeHus, false, 22}, // never 29 "Background"
        {White, -1, FileTypeSew, false, 2},
        {{192, 192, 192}, -1, FileTypeSew, false, 77}, // never 0 "Any Color"
        {ivory, -1, FileTypeSew, false, 51},
        {ivory, -1, FileTypeSew, true, 2},
        {ivory, -1, FileTypePec, true, 29}, // the mode concerns SEW only
        {White, -1, FileTypeDst, false, -1},
        {White, -1, FileTypeCsd, false, -1},
    };
    for (const NearestCase& c : cases)
        EXPECT_EQ(NearestThread(c.rgb, c.skip, c.target, c.sewStandardMode), c.number)
            << c.rgb << " skip " << c.skip << " target " << c.target;
}

TEST(SewThreadAvailable, MarksTheStandardThreads) {
    int32_t available = 0;
    for (int32_t number = 0; number <= 79; ++number)
        available += SewThreadAvailable(number);
    EXPECT_EQ(available, 26 + 9);
    for (int32_t number : {1, 26, 30, 50, 78})
        EXPECT_TRUE(SewThreadAvailable(number)) << number;
    for (int32_t number : {0, 27, 51, 77})
        EXPECT_FALSE(SewThreadAvailable(number)) << number;
}

struct MatchCase {
    int32_t index; // ThreadTable index of the design colour
    int32_t previous;
    int32_t number;
};

TEST(MatchThread, LooksUpRowsByRgbAndAvoidsThePreviousNumber) {
    const MatchCase cases[] = {
        {66, -1, 20},  {66, 20, 23},  // HUS "Black"
        {20, 20, 23},                 // PEC "Black" shares the HUS row
        {100, -1, 1},  {100, 1, 21},  // PCS "Dark Blue" answers like HUS "Dark Blue"
        {104, -1, 0},  {104, 0, 0},   // PCS "Money Green" answers like HUS "Background"
        {226, -1, 29}, {226, 29, 58}, // CSD "White" answers like PCS "White"
        {1, -1, 1},    {1, 1, 38},    // no row: the nearest PEC colour other than the previous
    };
    for (const MatchCase& c : cases) {
        Design* design = DesignWithColours({5, c.index});
        EXPECT_EQ(MatchThread(design, 1, c.previous, FileTypePes, PecMatchTable, PecMatchRows), c.number)
            << "index " << c.index << " previous " << c.previous;
        FreeDesign(design);
    }
}

TEST(MatchThread, FallsBackToTheNearestSearchWithoutATable) {
    Design* design = DesignWithColours({183}); // SEW "Ivory White (253)"
    EXPECT_EQ(MatchThread(design, 0, -1, FileTypeSew, nullptr, 0), 51);
    EXPECT_EQ(MatchThread(design, 0, 51, FileTypeSew, nullptr, 0), 2);
    EXPECT_EQ(MatchThread(design, 0, -1, FileTypeSew, nullptr, 0, true), 2);
    FreeDesign(design);
}

TEST(DesignColourRgb, ReadsTheColourListAndIsBlackPastIt) {
    Design* design = DesignWithColours({1, 115});
    EXPECT_EQ(DesignColourRgb(design, 0), (ThreadRgb24{26, 10, 148}));
    EXPECT_EQ(DesignColourRgb(design, 1), White);
    EXPECT_EQ(DesignColourRgb(design, 2), Black);
    EXPECT_EQ(DesignColourRgb(design, -1), Black);
    FreeDesign(design);
}

TEST(DistinctColours, CountsEachIndexOnceAndNeverIndexZero) {
    struct Case {
        std::initializer_list<int32_t> colours;
        int32_t distinct;
    } const cases[] = {{{20, 20, 5, 20}, 2}, {{0, 5, 0}, 1}, {{}, 0}, {{1, 227, 116, 1}, 3}};
    for (const Case& c : cases) {
        Design* design = DesignWithColours(c.colours);
        EXPECT_EQ(DistinctColours(&design->info), c.distinct) << c.colours.size() << " colours";
        FreeDesign(design);
    }
}

} // namespace
