#include <gtest/gtest.h>

#include "formats/pec.h"
#include "test_support.h"
#include "design/hoops.h"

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

bool smallHoopOnly = false;
bool AnswerSmallHoopOnly() {
    return smallHoopOnly;
}

// Every test starts with three XXX hoops and the default PES setting.
class Hoops : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFormatHoops();
        SetSmallHoopOnlyQuery(nullptr);
    }
    void TearDown() override {
        ResetFormatHoops();
        SetSmallHoopOnlyQuery(nullptr);
    }
};

// A design whose stitches span (x, y)-(x + width, y + height), with a leading jump, a colour change
// and a trailing jump that trimming removes.
Design* MakeBox(FileTypeId type, int16_t x, int16_t y, int16_t width, int16_t height) {
    return MakeDesign(
        type, {J(0, 0), M(x, y), S(x + width, y), CC, S(x + width, y + height), S(x, y + height), J(5, 5)});
}

FitSettings Settings(int32_t rotate, int32_t shrink, int32_t maximumShrink, int32_t margin) {
    FitSettings settings = {rotate, shrink, maximumShrink, margin, 0};
    return settings;
}

int32_t Width(const DesignRect& r) {
    return r.right - r.left;
}
int32_t Height(const DesignRect& r) {
    return r.bottom - r.top;
}

struct TableCase {
    FileTypeId type;
    int32_t count;
    int32_t largestWidth, largestHeight;
};

TEST_F(Hoops, TableHoldsEachTargetsHoopsSmallestFirst) {
    const TableCase cases[] = {
        {FileTypePes, 2, 1299, 1800}, {FileTypePec, 2, 1299, 1800}, {FileTypeHus, 1, 1000, 1000},
        {FileTypePcs, 2, 1200, 1150}, {FileTypeSew, 1, 1250, 899},  {FileTypeCsd, 1, 1000, 1000},
        {FileTypeXxx, 3, 1300, 2400},
    };
    for (const TableCase& c : cases) {
        const FormatHoops* hoops = FindFormatHoops(c.type);
        ASSERT_NE(hoops, nullptr) << "type " << c.type;
        ASSERT_EQ(hoops->hoopCount, c.count) << "type " << c.type;
        const DesignRect& largest = hoops->hoops[c.count - 1];
        EXPECT_EQ(largest.left, 0);
        EXPECT_EQ(largest.top, 0);
        EXPECT_EQ(Width(largest), c.largestWidth) << "type " << c.type;
        EXPECT_EQ(Height(largest), c.largestHeight) << "type " << c.type;
        for (int32_t i = 1; i < c.count; ++i)
            EXPECT_LT(Width(hoops->hoops[i - 1]) * Height(hoops->hoops[i - 1]),
                      Width(hoops->hoops[i]) * Height(hoops->hoops[i]));
    }
    const FileTypeId withoutHoops[] = {FileTypeNone, FileTypeWrn, FileTypePcd,   FileTypePcq,
                                       FileTypeDst,  FileTypeExp, FileTypePel,   FileTypeBmp,
                                       FileTypeTxt,  FileTypeArt, FileTypeCount, -1};
    for (FileTypeId type : withoutHoops)
        EXPECT_EQ(FindFormatHoops(type), nullptr) << "type " << type;
}

TEST_F(Hoops, PesHoopCountFollowsTheSettingAtEveryLookup) {
    SetSmallHoopOnlyQuery(AnswerSmallHoopOnly);
    smallHoopOnly = true;
    EXPECT_EQ(FindFormatHoops(FileTypePes)->hoopCount, 1);
    EXPECT_EQ(FindFormatHoops(FileTypePec)->hoopCount, 1);
    smallHoopOnly = false;
    EXPECT_EQ(FindFormatHoops(FileTypePes)->hoopCount, 2);

    // With the small hoop only, a design of 100 x 150 mm no longer fits a PES hoop.
    smallHoopOnly = true;
    FitSettings settings = Settings(1, 0, 0, 0);
    Design* design = MakeBox(FileTypePec, 0, 0, 1000, 1500);
    design->fitSettings = &settings;
    EXPECT_EQ(FitDesignToHoop(design, FileTypePes), FitNone);
    FreeDesign(design);
    smallHoopOnly = false;
    design = MakeBox(FileTypePec, 0, 0, 1000, 1500);
    design->fitSettings = &settings;
    EXPECT_EQ(FitDesignToHoop(design, FileTypePes), FitUnchanged);
    FreeDesign(design);
}

struct FitsCase {
    DesignRect rect;
    DesignRect hoop;
    int32_t margin;
    bool turned;
    bool fits;
};

TEST(FitsHoop, ComparesSizePlusMarginOnBothSides) {
    const DesignRect small = {0, 0, 999, 999};
    const DesignRect wide = {0, 0, 1250, 899};
    const FitsCase cases[] = {
        {{0, 0, 999, 999}, small, 0, false, true},       // exactly the hoop: no +1 on either size
        {{-500, -500, 499, 499}, small, 0, false, true}, // position does not matter
        {{0, 0, 1000, 999}, small, 0, false, false},
        {{0, 0, 999, 1000}, small, 0, false, false},
        {{0, 0, 900, 900}, {0, 0, 1000, 1000}, 100, false, false}, // 90 mm with 10 mm each side
        {{0, 0, 800, 800}, {0, 0, 1000, 1000}, 100, false, true},
        {{0, 0, 801, 800}, {0, 0, 1000, 1000}, 100, false, false},
        {{0, 0, 800, 1200}, wide, 0, false, false},
        {{0, 0, 800, 1200}, wide, 0, true, true}, // width against the hoop's height
        {{0, 0, 900, 1200}, wide, 0, true, false},
        {{0, 0, 899, 1250}, wide, 0, true, true},
        {{0, 0, 0, 0}, small, 500, false, false},          // a margin wider than half the hoop
        {{0, 0, 10, 10}, small, 2000000000, false, false}, // no overflow of the margin sum
    };
    for (const FitsCase& c : cases)
        EXPECT_EQ(FitsHoop(c.rect, c.hoop, c.margin, c.turned), c.fits)
            << c.rect.right - c.rect.left << " x " << c.rect.bottom - c.rect.top << " margin " << c.margin
            << (c.turned ? " turned" : "");
}

struct FitCase {
    const char* what;
    FileTypeId target;
    int16_t width, height;
    FitSettings settings;
    int32_t result;
    int32_t widthAfter, heightAfter;
};

TEST_F(Hoops, FitChoosesUnchangedTurnedScaledOrNone) {
    const FitCase cases[] = {
        {"999 x 999 in the small PES hoop", FileTypePes, 999, 999, Settings(0, 0, 0, 0), FitUnchanged, 999,
         999},
        {"1000 wide needs the large PES hoop", FileTypePes, 1000, 999, Settings(0, 0, 0, 0), FitUnchanged,
         1000, 999},
        {"90 mm with 10 mm margin in 100 mm", FileTypeHus, 900, 900, Settings(1, 0, 0, 10), FitNone, 900,
         900},
        {"80 mm with 10 mm margin in 100 mm", FileTypeCsd, 800, 800, Settings(0, 0, 0, 10), FitUnchanged, 800,
         800},
        {"margin above 500 counts as 0", FileTypeHus, 1000, 1000, Settings(0, 0, 0, 501), FitUnchanged, 1000,
         1000},
        {"negative margin counts as 0", FileTypeHus, 1000, 1000, Settings(0, 0, 0, -1), FitUnchanged, 1000,
         1000},
        {"120 x 80 PCS: large hoop unturned", FileTypePcs, 1200, 800, Settings(1, 0, 0, 0), FitUnchanged,
         1200, 800},
        {"tall SEW design turned", FileTypeSew, 800, 1200, Settings(1, 0, 0, 0), FitTurned, 1200, 800},
        {"tall SEW design, turning off", FileTypeSew, 800, 1200, Settings(0, 0, 0, 0), FitNone, 800, 1200},
        {"scale 0.95 within 10 percent", FileTypeHus, 1052, 500, Settings(0, 1, 10, 0), FitScaled, 1000, 475},
        {"scale 0.85 beyond 10 percent", FileTypeHus, 1176, 500, Settings(0, 1, 10, 0), FitNone, 1176, 500},
        {"shrink of 0 accepts nothing", FileTypeHus, 1001, 1001, Settings(1, 1, 0, 0), FitNone, 1001, 1001},
        {"shrinking not allowed", FileTypeHus, 1052, 500, Settings(1, 0, 50, 0), FitNone, 1052, 500},
        // PCS's largest hoop is wider than tall: the tall design turns, then shrinks to 0.923.
        {"turned and scaled", FileTypePcs, 1000, 1300, Settings(1, 1, 10, 0), FitScaled, 1200, 923},
        {"unturned it would need 0.885", FileTypePcs, 1000, 1300, Settings(0, 1, 10, 0), FitNone, 1000, 1300},
        // A square design is never turned for shrinking.
        {"square design scaled unturned", FileTypeSew, 1000, 1000, Settings(1, 1, 11, 0), FitScaled, 899,
         899},
        {"DST is never fitted", FileTypeDst, 5000, 5000, Settings(1, 1, 50, 10), FitUnchanged, 5000, 5000},
        {"EXP is never fitted", FileTypeExp, 5000, 5000, Settings(1, 1, 50, 10), FitUnchanged, 5000, 5000},
        {"PCD is never fitted", FileTypePcd, 5000, 5000, Settings(1, 1, 50, 10), FitUnchanged, 5000, 5000},
    };
    for (const FitCase& c : cases) {
        Design* design = MakeBox(FileTypePec, -300, 200, c.width, c.height);
        design->fitSettings = &c.settings;
        EXPECT_EQ(FitDesignToHoop(design, c.target), c.result) << c.what;
        EXPECT_EQ(design->trimmed, 1) << c.what;
        EXPECT_EQ(design->recordCount, 5) << c.what; // leading and trailing jumps trimmed
        // A shrunk size may come out a unit short through the float matrix.
        int32_t slack = c.result == FitScaled ? 1 : 0;
        EXPECT_NEAR(Width(design->extents), c.widthAfter, slack) << c.what;
        EXPECT_NEAR(Height(design->extents), c.heightAfter, slack) << c.what;
        if (c.result != FitNone) {
            const FormatHoops* hoops = FindFormatHoops(c.target);
            int32_t margin =
                c.settings.hoopMargin >= 0 && c.settings.hoopMargin <= 500 ? c.settings.hoopMargin * 10 : 0;
            bool inside = hoops == nullptr;
            for (int32_t i = 0; hoops != nullptr && i < hoops->hoopCount; ++i)
                inside = inside || FitsHoop(design->extents, hoops->hoops[i], margin, false);
            EXPECT_TRUE(inside) << c.what;
        }
        DesignRect actual = design->extents;
        ComputeExtents(design, &actual);
        EXPECT_EQ(actual.left, design->extents.left) << c.what;
        EXPECT_EQ(actual.top, design->extents.top) << c.what;
        EXPECT_EQ(actual.right, design->extents.right) << c.what;
        EXPECT_EQ(actual.bottom, design->extents.bottom) << c.what;
        FreeDesign(design);
    }
}

TEST_F(Hoops, WithoutSettingsFittingOnlyTrims) {
    Design* design = MakeBox(FileTypePec, 0, 0, 5000, 5000);
    std::vector<StitchRecord> before = RecordsOf(design);
    EXPECT_EQ(FitDesignToHoop(design, FileTypeHus), FitUnchanged);
    std::vector<StitchRecord> expected(before.begin() + 1, before.end() - 1);
    EXPECT_EQ(RecordsOf(design), expected);
    EXPECT_EQ(design->trimmed, 1);
    FreeDesign(design);
}

TEST_F(Hoops, DstTargetLeavesTheTrimmedRecordsAlone) {
    FitSettings settings = Settings(1, 1, 100, 0);
    Design* design = MakeBox(FileTypeDst, 100, 100, 3000, 2000);
    design->fitSettings = &settings;
    TrimDesign(design);
    std::vector<StitchRecord> trimmed = RecordsOf(design);
    EXPECT_EQ(FitDesignToHoop(design, FileTypeDst), FitUnchanged);
    EXPECT_EQ(RecordsOf(design), trimmed);
    FreeDesign(design);
}

// A tall design for SEW (hoop wider than tall) turns by +90 about the centre of its extents:
// (x, y) relative to the centre goes to (y, -x). Colour changes, info copies, hoop and hoop
// offsets stay as they were.
TEST_F(Hoops, TurnByPlus90MovesEveryRecordAndTheExtents) {
    FitSettings settings = Settings(1, 0, 0, 0);
    Design* design =
        MakeDesign(FileTypePec, {M(101, -50), S(900, -50), J(400, 300), CC, S(900, 1150), S(101, 1150)});
    design->fitSettings = &settings;
    design->hoop = DesignRect{0, 0, 999, 999};
    design->hoopOffsetX = 7;
    design->hoopOffsetY = 9;
    TrimDesign(design);
    std::vector<StitchRecord> before = RecordsOf(design);
    DesignInfo info = design->info;
    const int32_t cx = (101 + 900) / 2, cy = (-50 + 1150) / 2; // 500, 550

    ASSERT_EQ(FitDesignToHoop(design, FileTypeSew), FitTurned);
    std::vector<StitchRecord> after = RecordsOf(design);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].flag == ColourChange) {
            EXPECT_EQ(after[i], before[i]);
            continue;
        }
        EXPECT_EQ(after[i].x, cx + (before[i].y - cy)) << "record " << i;
        EXPECT_EQ(after[i].y, cy - (before[i].x - cx)) << "record " << i;
        EXPECT_EQ(after[i].flag, before[i].flag);
    }
    EXPECT_EQ(design->extents.left, cx + (-50 - cy));
    EXPECT_EQ(design->extents.right, cx + (1150 - cy));
    EXPECT_EQ(design->extents.top, cy - (900 - cx));
    EXPECT_EQ(design->extents.bottom, cy - (101 - cx));
    EXPECT_TRUE(FitsHoop(design->extents, FindFormatHoops(FileTypeSew)->hoops[0], 0, false));
    EXPECT_EQ(design->info.width, info.width);
    EXPECT_EQ(design->info.height, info.height);
    EXPECT_EQ(design->info.extents.left, info.extents.left);
    EXPECT_EQ(design->hoop.right, 999);
    EXPECT_EQ(design->hoopOffsetX, 7);
    EXPECT_EQ(design->hoopOffsetY, 9);
    FreeDesign(design);
}

// XXX's third hoop is taller than wide, so a wide design that fits it turned turns by -90:
// (x, y) relative to the centre goes to (-y, x).
TEST_F(Hoops, TurnIntoATallHoopIsMinus90) {
    FitSettings settings = Settings(1, 0, 0, 0);
    Design* design = MakeDesign(FileTypePec, {M(0, 0), S(2300, 0), S(2300, 1200), S(10, 20)});
    design->fitSettings = &settings;
    ASSERT_EQ(FitDesignToHoop(design, FileTypeXxx), FitTurned);
    const int32_t cx = 1150, cy = 600;
    const StitchRecord expected[] = {
        {int16_t(cx + cy), int16_t(cy - cx), Move},
        {int16_t(cx + cy), int16_t(cy + 2300 - cx), Stitch},
        {int16_t(cx - (1200 - cy)), int16_t(cy + 2300 - cx), Stitch},
        {int16_t(cx - (20 - cy)), int16_t(cy + 10 - cx), Stitch},
    };
    EXPECT_EQ(RecordsOf(design), std::vector<StitchRecord>(expected, expected + 4));
    EXPECT_EQ(FindFormatHoops(FileTypeXxx)->hoopCount, 3); // no escalation needed
    FreeDesign(design);
}

// The margin stays whole around a shrunk design: 100 mm into a 100 mm hoop with 10 mm margins
// needs a scale of 0.8, which a maximum shrink of 19 percent does not allow.
TEST_F(Hoops, ShrinkKeepsTheFullMargin) {
    for (int32_t maximumShrink : {20, 19}) {
        FitSettings settings = Settings(1, 1, maximumShrink, 10);
        Design* design = MakeBox(FileTypeHus, 0, 0, 1000, 1000);
        design->fitSettings = &settings;
        int32_t result = FitDesignToHoop(design, FileTypeHus);
        if (maximumShrink == 20) {
            ASSERT_EQ(result, FitScaled);
            EXPECT_TRUE(FitsHoop(design->extents, FindFormatHoops(FileTypeHus)->hoops[0], 100, false));
            EXPECT_GE(Width(design->extents), 799);
        } else {
            EXPECT_EQ(result, FitNone);
        }
        FreeDesign(design);
    }
}

// Scaling is about the centre of the extents, which stays where it was.
TEST_F(Hoops, ScaleKeepsTheCentre) {
    FitSettings settings = Settings(0, 1, 50, 0);
    Design* design = MakeDesign(FileTypePec, {M(-1000, 400), S(1000, 400), S(1000, 2400), S(0, 1400)});
    design->fitSettings = &settings;
    ASSERT_EQ(FitDesignToHoop(design, FileTypeHus), FitScaled); // scale 0.5
    const StitchRecord expected[] = {
        {-500, 900, Move}, {500, 900, Stitch}, {500, 1900, Stitch}, {0, 1400, Stitch}};
    EXPECT_EQ(RecordsOf(design), std::vector<StitchRecord>(expected, expected + 4));
    FreeDesign(design);
}

// The float matrix may land a shrunk corner a unit further out than the exact scale would; the
// shrunk design must still fit. Truncating both corners toward zero may lose a unit at each side.
TEST_F(Hoops, ShrunkDesignsNeverOverrunTheHoop) {
    FitSettings settings = Settings(0, 1, 50, 0);
    int32_t shrunk = 0;
    for (int16_t left : {-2000, -300, 0, 1700}) {
        for (int16_t width = 1001; width <= 2000; width += 3) {
            Design* design = MakeBox(FileTypeHus, left, 0, width, 100);
            design->fitSettings = &settings;
            ASSERT_EQ(FitDesignToHoop(design, FileTypeHus), FitScaled) << width << " from " << left;
            EXPECT_TRUE(FitsHoop(design->extents, FindFormatHoops(FileTypeHus)->hoops[0], 0, false))
                << width << " from " << left << " became " << Width(design->extents);
            EXPECT_GE(Width(design->extents), 998) << width << " from " << left;
            shrunk++;
            FreeDesign(design);
        }
    }
    EXPECT_EQ(shrunk, 4 * 334);
}

struct XxxCase {
    const char* what;
    int16_t width, height;
    FitSettings settings;
    int32_t result;
    int32_t countAfter;
};

TEST_F(Hoops, XxxAddsItsFourthHoopOnlyWhenNeeded) {
    const XxxCase cases[] = {
        {"fits the third hoop", 1300, 2400, Settings(0, 0, 0, 0), FitUnchanged, 3},
        {"shrinks into the third hoop", 1400, 2600, Settings(0, 1, 10, 0), FitScaled, 3},
        {"shrink too large: fourth hoop", 1400, 2600, Settings(0, 1, 5, 0), FitUnchanged, 4},
        {"no shrink: fourth hoop", 2000, 4000, Settings(0, 0, 0, 0), FitUnchanged, 4},
        {"fourth hoop turned", 4000, 2000, Settings(1, 0, 0, 0), FitTurned, 4},
        {"fits not even the fourth", 2200, 4400, Settings(0, 0, 0, 0), FitNone, 4},
        {"shrunk into the fourth", 2200, 4400, Settings(0, 1, 10, 0), FitScaled, 4},
    };
    for (const XxxCase& c : cases) {
        ResetFormatHoops();
        Design* design = MakeBox(FileTypeXxx, 0, 0, c.width, c.height);
        design->fitSettings = &c.settings;
        EXPECT_EQ(FitDesignToHoop(design, FileTypeXxx), c.result) << c.what;
        EXPECT_EQ(FindFormatHoops(FileTypeXxx)->hoopCount, c.countAfter) << c.what;
        FreeDesign(design);
    }
}

TEST_F(Hoops, XxxKeepsFourHoopsAfterTheFirstEscalation) {
    FitSettings settings = Settings(0, 0, 0, 0);
    Design* big = MakeBox(FileTypeXxx, 0, 0, 2000, 4000);
    big->fitSettings = &settings;
    ASSERT_EQ(FitDesignToHoop(big, FileTypeXxx), FitUnchanged);
    FreeDesign(big);
    // Later designs see the fourth hoop at once, with shrinking off and without a new escalation.
    Design* next = MakeBox(FileTypeXxx, 0, 0, 2100, 4300);
    next->fitSettings = &settings;
    EXPECT_EQ(FitDesignToHoop(next, FileTypeXxx), FitUnchanged);
    EXPECT_EQ(FindFormatHoops(FileTypeXxx)->hoopCount, 4);
    FreeDesign(next);
    ResetFormatHoops();
    EXPECT_EQ(FindFormatHoops(FileTypeXxx)->hoopCount, 3);
}

TEST(DefaultFitSettings, AreTheWizardsStartingChoices) {
    FitSettings settings = DefaultFitSettings();
    EXPECT_EQ(settings.rotateAllowed, 1);
    EXPECT_EQ(settings.shrinkAllowed, 0);
    EXPECT_EQ(settings.maximumShrink, 0);
    EXPECT_EQ(settings.hoopMargin, 0);
    EXPECT_EQ(settings.convertIfOversized, 0);
}

TEST(Transform, QuarterTurnsAreExact) {
    // Rotations about a centre far from the origin expose any rounding in cos and sin.
    const int32_t centres[][2] = {{0, 0}, {12345, -7001}, {-20000, 16001}, {501, 499}};
    const float angles[] = {90.0f, -90.0f, 180.0f, 270.0f, -270.0f, 450.0f, 360.0f, -720.0f};
    for (const auto& c : centres) {
        for (float angle : angles) {
            Transform t;
            TransformIdentity(&t);
            TransformTranslate(&t, float(-c[0]), float(-c[1]));
            TransformRotate(&t, angle);
            TransformTranslate(&t, float(c[0]), float(c[1]));
            int32_t quarter = ((int32_t(angle) / 90) % 4 + 4) % 4;
            for (int32_t dx = -9999; dx <= 9999; dx += 1111) {
                for (int32_t dy = -9999; dy <= 9999; dy += 1234) {
                    // +90: (x, y) -> (y, -x), applied `quarter` times.
                    int32_t ex = dx, ey = dy;
                    for (int32_t q = 0; q < quarter; ++q) {
                        int32_t nx = ey, ny = -ex;
                        ex = nx;
                        ey = ny;
                    }
                    DesignPoint p = TransformPoint(&t, c[0] + dx, c[1] + dy);
                    ASSERT_EQ(p.x, c[0] + ex) << "angle " << angle << " point " << dx << ", " << dy;
                    ASSERT_EQ(p.y, c[1] + ey) << "angle " << angle << " point " << dx << ", " << dy;
                }
            }
        }
    }
}

TEST(Transform, OperationsApplyInTheOrderCalled) {
    Transform moveThenScale, scaleThenMove;
    TransformIdentity(&moveThenScale);
    TransformTranslate(&moveThenScale, 10.0f, 0.0f);
    TransformScale(&moveThenScale, 2.0f);
    TransformIdentity(&scaleThenMove);
    TransformScale(&scaleThenMove, 2.0f);
    TransformTranslate(&scaleThenMove, 10.0f, 0.0f);
    EXPECT_EQ(TransformPoint(&moveThenScale, 5, 3).x, 30);
    EXPECT_EQ(TransformPoint(&moveThenScale, 5, 3).y, 6);
    EXPECT_EQ(TransformPoint(&scaleThenMove, 5, 3).x, 20);
    EXPECT_EQ(TransformPoint(&scaleThenMove, 5, 3).y, 6);

    // Turn then move differs from move then turn.
    Transform turnThenMove;
    TransformIdentity(&turnThenMove);
    TransformRotate(&turnThenMove, 90.0f);
    TransformTranslate(&turnThenMove, 100.0f, 0.0f);
    DesignPoint p = TransformPoint(&turnThenMove, 1, 2);
    EXPECT_EQ(p.x, 102);
    EXPECT_EQ(p.y, -1);
}

TEST(Transform, ResultsTruncateTowardZero) {
    Transform half;
    TransformIdentity(&half);
    TransformScale(&half, 0.5f);
    DesignPoint p = TransformPoint(&half, -3, 3);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 1);

    // An arbitrary angle uses cos and sin: 45 degrees takes (100, 0) to (70.7, -70.7).
    Transform turn;
    TransformIdentity(&turn);
    TransformRotate(&turn, 45.0f);
    p = TransformPoint(&turn, 100, 0);
    EXPECT_EQ(p.x, 70);
    EXPECT_EQ(p.y, -70);
}

TEST(Transform, RectComesBackInOrder) {
    Transform t;
    TransformIdentity(&t);
    TransformRotate(&t, 90.0f);
    DesignRect r = {10, 20, 110, 60}; // corners go to (20, -10) and (60, -110)
    TransformRect(&t, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, -110);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, -10);
}

TEST(Transform, DesignKeepsColourChangesAndHoldsCoordinatesInRange) {
    Design* design = MakeDesign(FileTypePec, {M(100, 200), S(30000, -30000), CC, J(-20000, 5)});
    const StitchRecord colourChange = design->records[2];
    Transform t;
    TransformIdentity(&t);
    TransformScale(&t, 2.0f);
    TransformDesign(&t, design);
    const StitchRecord expected[] = {
        {200, 400, Move}, {32767, -32768, Stitch}, colourChange, {-32768, 10, Jump}};
    EXPECT_EQ(RecordsOf(design), std::vector<StitchRecord>(expected, expected + 4));
    FreeDesign(design);

    // A huge translation stays within 32 bits.
    TransformIdentity(&t);
    TransformTranslate(&t, 1e20f, -1e20f);
    DesignPoint p = TransformPoint(&t, 0, 0);
    EXPECT_EQ(p.x, INT32_MAX);
    EXPECT_EQ(p.y, INT32_MIN);
}

TEST(RectCentre, HalvesTowardZero) {
    DesignPoint c = RectCentre(DesignRect{-5, -4, 0, 1});
    EXPECT_EQ(c.x, -2);
    EXPECT_EQ(c.y, -1);
    c = RectCentre(DesignRect{0, 1, 5, 2});
    EXPECT_EQ(c.x, 2);
    EXPECT_EQ(c.y, 1);
}

// Real designs fitted to every target with hoops, with generous settings: the stitches end inside a
// hoop of the target with the margin, the extents describe the moved records, and every record
// keeps its kind (colour changes their values).
TEST_F(Hoops, CorpusDesignsFitEveryTarget) {
    std::vector<FileTypeId> targets;
    for (FileTypeId type : WritableTypes())
        if (FindFormatHoops(type) != nullptr) targets.push_back(type);
    ASSERT_GE(targets.size(), 6u);
    const FitSettings settings = Settings(1, 1, 90, 3);
    int32_t seen[4] = {}; // designs per fit result
    for (const std::string& file : CorpusFiles("PEC")) {
        Bytes bytes = ReadBytes(CorpusPath(file));
        for (FileTypeId target : targets) {
            int32_t result = -1;
            Design* design = ReadPecDesign(bytes.data(), bytes.data() + bytes.size(), &result);
            if (design == nullptr) continue; // the PEC tests cover files that do not read
            design->fitSettings = &settings;
            TrimDesign(design);
            std::vector<StitchRecord> trimmed = RecordsOf(design);
            int32_t fit = FitDesignToHoop(design, target);
            ASSERT_GE(fit, FitUnchanged) << file << " target " << target;
            ASSERT_LE(fit, FitScaled);
            seen[fit]++;
            std::vector<StitchRecord> after = RecordsOf(design);
            ASSERT_EQ(after.size(), trimmed.size());
            for (size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].flag, trimmed[i].flag);
                if (trimmed[i].flag == ColourChange) {
                    EXPECT_EQ(after[i], trimmed[i]);
                }
            }
            DesignRect actual = design->extents;
            ComputeExtents(design, &actual);
            EXPECT_EQ(actual.left, design->extents.left) << file;
            EXPECT_EQ(actual.top, design->extents.top) << file;
            EXPECT_EQ(actual.right, design->extents.right) << file;
            EXPECT_EQ(actual.bottom, design->extents.bottom) << file;
            const FormatHoops* hoops = FindFormatHoops(target);
            bool inside = false;
            for (int32_t i = 0; i < hoops->hoopCount; ++i)
                inside = inside || FitsHoop(design->extents, hoops->hoops[i], 30, false);
            EXPECT_TRUE(inside) << file << " target " << target << " result " << fit;
            FreeDesign(design);
        }
    }
    // The corpus holds designs that fit as they are, and a 222 x 51 mm one that turns into the
    // tall XXX hoop and shrinks for the other targets.
    EXPECT_GT(seen[FitUnchanged], 0);
    EXPECT_GT(seen[FitTurned], 0);
    EXPECT_GT(seen[FitScaled], 0);
}

} // namespace
