#include <gtest/gtest.h>

#include "design/design.h"
#include "test_support.h"

namespace {

const StitchRecord CC = {0, 0, ColourChange};
StitchRecord S(int16_t x, int16_t y) { return {x, y, Stitch}; }
StitchRecord J(int16_t x, int16_t y) { return {x, y, Jump}; }
StitchRecord M(int16_t x, int16_t y) { return {x, y, Move}; }

struct ThreadCase {
    int32_t colour;
    FileTypeId type;
    int32_t thread;
};

TEST(ThreadIndexFor, MapsEachFormatsNumbersIntoItsRange) {
    const ThreadCase cases[] = {
        {0, FileTypePec, 65},   {1, FileTypePec, 1},    {64, FileTypePes, 64},   {66, FileTypePes, 65},
        {7, FileTypeDst, 7},    {70, FileTypeExp, 65},  {0, FileTypeHus, 66},    {29, FileTypeHus, 95},
        {30, FileTypeHus, 66},  {-1, FileTypeHus, 66},  {1, FileTypePcs, 1},     {131, FileTypePcq, 131},
        {132, FileTypePcd, 96}, {0, FileTypePcs, 96},   {78, FileTypeSew, 210},  {79, FileTypeSew, 132},
        {-5, FileTypeSew, 132}, {227, FileTypeCsd, 227}, {228, FileTypeCsd, 211}, {0, FileTypeXxx, 211},
        {5, FileTypeArt, 0},    {5, FileTypeBmp, 0},    {200, -1, 200},
    };
    for (const ThreadCase& c : cases)
        EXPECT_EQ(ThreadIndexFor(c.colour, c.type), c.thread) << "colour " << c.colour << " type " << c.type;
}

TEST(AddColour, PecMergesABackToBackRepeatButHusKeepsIt) {
    Design* pec = CreateDesign(FileTypePec, 10);
    Design* hus = CreateDesign(FileTypeHus, 10);
    for (int32_t colour : {5, 5, 7}) {
        ASSERT_TRUE(AppendColourChange(pec, colour));
        ASSERT_TRUE(AppendColourChange(hus, colour));
    }
    EXPECT_EQ(pec->info.colourCount, 2);
    EXPECT_EQ(pec->recordCount, 2);
    EXPECT_EQ(pec->records[1].x, 1); // the record holds the colour's list position
    EXPECT_EQ(pec->info.tooManyColours, 0);
    EXPECT_EQ(hus->info.colourCount, 3);
    EXPECT_EQ(hus->recordCount, 3);
    EXPECT_EQ(hus->info.colours[0], 71);
    FreeDesign(pec);
    FreeDesign(hus);
}

struct ColourLimitCase {
    FileTypeId type;
    int32_t accepted; // colour blocks taken before the first refusal
};

TEST(AddColour, RefusesColoursBeyondEachFormatsLimit) {
    for (ColourLimitCase c : {ColourLimitCase{FileTypePes, 64}, {FileTypePec, 64}, {FileTypeDst, 100},
                              {FileTypeHus, 100}, {FileTypeCsd, 101}}) {
        DesignInfo info = {};
        int32_t taken = 0;
        for (int32_t i = 0; i < 120; ++i) {
            // Alternate two colours so formats that merge repeats still see a new colour each time.
            int32_t position = AddColour(&info, 1 + i % 2, c.type);
            if (position < 0) break;
            EXPECT_EQ(position, taken);
            taken++;
        }
        EXPECT_EQ(taken, c.accepted) << "type " << c.type;
        EXPECT_EQ(info.colourCount, c.accepted);
        EXPECT_EQ(info.tooManyColours, 1) << "type " << c.type;
    }
}

TEST(ReserveRecords, GrowsByAtLeast3000AndExactlyWhenAskedForMore) {
    Design* design = CreateDesign(FileTypePec, 10000);
    design->recordCount = 10000;
    ASSERT_TRUE(ReserveRecords(design, 0));
    EXPECT_EQ(design->capacity, 13000);
    design->recordCount = 13000;
    ASSERT_TRUE(ReserveRecords(design, 5000));
    EXPECT_EQ(design->capacity, 18000);
    ASSERT_TRUE(ReserveRecords(design, 5000)); // room already there
    EXPECT_EQ(design->capacity, 18000);
    FreeDesign(design);
}

TEST(ReserveRecords, LeavesTheDesignUnchangedWhenItCannotGrow) {
    Design* design = MakeDesign(FileTypeDst, {CC, S(1, 2), S(3, 4)});
    StitchRecord* records = design->records;
    int32_t capacity = design->capacity;
    EXPECT_FALSE(ReserveRecords(design, INT32_MAX));
    EXPECT_EQ(design->records, records);
    EXPECT_EQ(design->capacity, capacity);
    EXPECT_EQ(design->recordCount, 3);
    FreeDesign(design);
}

TEST(CreateDesign, StartsEmptyWithTheTypeInBothPlaces) {
    Design* design = CreateDesign(FileTypeHus, 1000);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->fileType, FileTypeHus);
    EXPECT_EQ(design->info.fileType, FileTypeHus);
    EXPECT_EQ(design->capacity, 1000);
    EXPECT_EQ(design->recordCount, 0);
    EXPECT_EQ(design->trimmed, 0);
    FreeDesign(design);

    Design* objects = CreateDesign(FileTypePes, 0);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->records, nullptr);
    EXPECT_EQ(objects->capacity, 0);
    FreeDesign(objects);
    FreeDesign(nullptr);
}

TEST(InsertRecord, ShiftsTheRecordsAfterThePosition) {
    Design* design = MakeDesign(FileTypeDst, {CC, S(1, 1), S(2, 2)});
    design->capacity = design->recordCount; // force the growth path
    ASSERT_TRUE(InsertRecord(design, 2, 0, 0, ColourChange));
    ASSERT_TRUE(InsertRecord(design, 4, 9, 9, Stitch));
    EXPECT_EQ(RecordsOf(design), (std::vector<StitchRecord>{CC, S(1, 1), CC, S(2, 2), S(9, 9)}));
    EXPECT_FALSE(InsertRecord(design, 6, 0, 0, Stitch));
    FreeDesign(design);
}

TEST(ComputeExtents, CoversMovesAndStitchesButNotJumps) {
    Design* design = MakeDesign(FileTypeDst, {CC, M(5, 5), S(-3, 8), J(100, -100), S(2, -1)});
    DesignRect rect = {};
    ComputeExtents(design, &rect);
    EXPECT_EQ(rect.left, -3);
    EXPECT_EQ(rect.top, -1);
    EXPECT_EQ(rect.right, 5);
    EXPECT_EQ(rect.bottom, 8);
    FreeDesign(design);

    Design* jumps = MakeDesign(FileTypeDst, {CC, J(10, 10), J(20, 20)});
    DesignRect untouched = {1, 2, 3, 4};
    ComputeExtents(jumps, &untouched);
    EXPECT_EQ(untouched.left, 1);
    EXPECT_EQ(untouched.bottom, 4);
    FreeDesign(jumps);
}

struct TrimCase {
    const char* what;
    FileTypeId type;
    std::vector<StitchRecord> before;
    std::vector<StitchRecord> after;
    int32_t colourCount;
};

TEST(TrimDesign, DropsLeadingTravelAndTrailingNonStitches) {
    const TrimCase cases[] = {
        {"keeps the jump leading to the first stitch", FileTypeDst,
         {CC, J(1, 1), J(2, 2), S(3, 3), S(4, 4)}, {CC, J(2, 2), S(3, 3), S(4, 4)}, 1},
        {"a leading move is the first stitch of a PEC design", FileTypePec,
         {CC, J(1, 1), M(2, 2), S(3, 3)}, {CC, M(2, 2), S(3, 3)}, 1},
        {"a leading move is dropped from a DST design", FileTypeDst,
         {CC, M(2, 2), S(3, 3)}, {CC, S(3, 3)}, 1},
        {"colour changes before the first stitch are kept together", FileTypeDst,
         {J(9, 9), CC, J(1, 1), CC, S(3, 3)}, {CC, {1, 0, ColourChange}, S(3, 3)}, 2},
        {"a trailing colour with no stitches leaves the list", FileTypeDst,
         {CC, S(1, 1), S(2, 2), CC, J(5, 5)}, {CC, S(1, 1), S(2, 2)}, 1},
        {"a design with no stitch is emptied", FileTypeHus,
         {CC, J(1, 1), CC, J(2, 2)}, {}, 0},
    };
    for (const TrimCase& c : cases) {
        Design* design = MakeDesign(c.type, c.before);
        TrimDesign(design);
        EXPECT_EQ(RecordsOf(design), c.after) << c.what;
        EXPECT_EQ(design->info.colourCount, c.colourCount) << c.what;
        EXPECT_EQ(design->trimmed, 1);
        FreeDesign(design);
    }
}

TEST(TrimDesign, RefreshesExtentsOnceAndNeverAgain) {
    Design* design = MakeDesign(FileTypeDst, {CC, J(-50, -50), S(10, 20), S(30, 5), CC, J(0, 0)});
    TrimDesign(design);
    EXPECT_EQ(design->extents.left, 10);
    EXPECT_EQ(design->extents.top, 5);
    EXPECT_EQ(design->extents.right, 30);
    EXPECT_EQ(design->extents.bottom, 20);
    EXPECT_EQ(design->info.extents.right, 30);
    EXPECT_EQ(design->info.width, 20);
    EXPECT_EQ(design->info.height, 15);
    EXPECT_EQ(design->info.colourCount, 1);
    std::vector<StitchRecord> once = RecordsOf(design);
    AppendRecord(design, 0, 0, Jump); // a second trim must not touch it
    TrimDesign(design);
    once.push_back(J(0, 0));
    EXPECT_EQ(RecordsOf(design), once);
    EXPECT_EQ(design->info.colourCount, 1);
    FreeDesign(design);
}

TEST(ComputeHoopOffsets, CentresTheExtentsInTheHoop) {
    Design* design = CreateDesign(FileTypePec, 1);
    design->hoop = DesignRect{0, 0, 999, 999};
    design->extents = DesignRect{-100, 50, 200, 450}; // 300 x 400
    ComputeHoopOffsets(design);
    EXPECT_EQ(design->hoopOffsetX, (999 - 300) / 2 + 100);
    EXPECT_EQ(design->hoopOffsetY, (999 - 400) / 2 - 50);
    design->extents = DesignRect{0, 0, 1100, 0}; // wider than the hoop: the halving truncates toward zero
    ComputeHoopOffsets(design);
    EXPECT_EQ(design->hoopOffsetX, -50);
    FreeDesign(design);
}

} // namespace
