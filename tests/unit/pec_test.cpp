#include <gtest/gtest.h>

#include <string.h>

#include "design/type_handlers.h"
#include "formats/pec.h"
#include "test_support.h"

namespace {

Design* Read(const Bytes& file, int32_t* result) {
    return ReadPecDesign(file.data(), file.data() + file.size(), result);
}

Design* ReadStitches(const Bytes& stitches, int32_t* result) {
    PecFixture fixture;
    fixture.stitches = stitches;
    return Read(MakePec(fixture), result);
}

struct DecodeCase {
    const char* what;
    Bytes stitches; // after a first stitch at (0, 0)
    std::vector<StitchRecord> records;
};

TEST(PecDecoder, ReadsEachByteForm) {
    const DecodeCase cases[] = {
        {"two short forms", {0x05, 0x7B}, {{5, -5, Stitch}}},
        {"long x then short y", {0x8F, 0xFF, 0x10}, {{-1, 16, Stitch}}},
        {"short x then long y", {0x10, 0x8F, 0xFF}, {{16, -1, Stitch}}},
        {"a long form with a flag is a jump", {0x91, 0x00, 0x90, 0x00}, {{256, 0, Jump}}},
        {"the jump flag on y alone", {0x01, 0xA0, 0x05}, {{1, 5, Jump}}},
        {"plain long forms at the 12-bit limits", {0x87, 0xFF, 0x88, 0x00}, {{2047, -2048, Stitch}}},
        {"positions accumulate", {0x3F, 0x40, 0x3F, 0x40}, {{63, -64, Stitch}, {126, -128, Stitch}}},
    };
    for (const DecodeCase& c : cases) {
        Bytes stitches = {0x00, 0x00}; // the first stitch, at the origin
        stitches.insert(stitches.end(), c.stitches.begin(), c.stitches.end());
        int32_t result;
        Design* design = ReadStitches(stitches, &result);
        ASSERT_NE(design, nullptr) << c.what;
        std::vector<StitchRecord> records = RecordsOf(design);
        ASSERT_EQ(records.size(), c.records.size() + 2) << c.what;
        EXPECT_EQ(records[1], (StitchRecord{0, 0, Move})) << c.what;
        EXPECT_EQ(std::vector<StitchRecord>(records.begin() + 2, records.end()), c.records) << c.what;
        EXPECT_EQ(design->stitchCount, int32_t(c.records.size() + 1)) << c.what;
        FreeDesign(design);
    }
}

TEST(PecDecoder, ColourChangesTakeTheNextColourBytes) {
    PecFixture fixture;
    fixture.colours = {20, 13, 29};
    fixture.stitches = {0x00, 0x00, 0x01, 0x01, 0xFE, 0xB0, 0x02, 0x02, 0x02, 0xB0, 0x01, 0x03, 0x03};
    int32_t result;
    Design* design = Read(MakePec(fixture), &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(design->info.colourCount, 3);
    EXPECT_EQ(design->info.colours[0], 20);
    EXPECT_EQ(design->info.colours[1], 13);
    EXPECT_EQ(design->info.colours[2], 29);
    EXPECT_EQ(RecordsOf(design),
              (std::vector<StitchRecord>{{0, 0, ColourChange}, {0, 0, Move}, {1, 1, Stitch}, {1, 0, ColourChange},
                                         {3, 3, Stitch}, {2, 0, ColourChange}, {6, 6, Stitch}}));
    EXPECT_EQ(design->stitchCount, 4);
    FreeDesign(design);
}

TEST(PecDecoder, ARepeatedColourBlockJoinsThePreviousOne) {
    PecFixture fixture;
    fixture.colours = {5, 5};
    fixture.stitches = {0x00, 0x00, 0x01, 0x01, 0xFE, 0xB0, 0x02, 0x02, 0x02};
    int32_t result;
    Design* design = Read(MakePec(fixture), &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(design->info.colourCount, 1);
    EXPECT_EQ(design->recordCount, 4); // one colour change, three stitches
    FreeDesign(design);
}

TEST(PecDecoder, MoreThan64ColourBlocksSetTooManyColours) {
    PecFixture fixture;
    fixture.colours.clear();
    fixture.stitches = {0x00, 0x00};
    for (int i = 0; i < 70; ++i) {
        fixture.colours.push_back(uint8_t(1 + i % 2));
        if (i > 0) fixture.stitches.insert(fixture.stitches.end(), {0xFE, 0xB0, uint8_t(1 + i % 2)});
        fixture.stitches.insert(fixture.stitches.end(), {0x01, 0x01});
    }
    int32_t result;
    Design* design = Read(MakePec(fixture), &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(design->info.colourCount, 64);
    EXPECT_EQ(design->info.tooManyColours, 1);
    EXPECT_EQ(design->stitchCount, 71);
    FreeDesign(design);
}

TEST(PecDecoder, TheFirstRecordIsAMoveEvenWhenFlaggedAsAJump) {
    int32_t result;
    Design* design = ReadStitches({0xA0, 0x10, 0xA0, 0x20, 0x05, 0x05}, &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(RecordsOf(design), (std::vector<StitchRecord>{{0, 0, ColourChange}, {16, 32, Move}, {21, 37, Stitch}}));
    EXPECT_EQ(design->startPoint.x, 0); // the start point is relative to the extents
    EXPECT_EQ(design->extents.left, 16);
    EXPECT_EQ(design->extents.bottom, 37);
    EXPECT_EQ(design->info.width, 5);
    EXPECT_EQ(design->info.height, 5);
    FreeDesign(design);
}

TEST(PecDecoder, JumpsDoNotWidenTheExtents) {
    int32_t result;
    Design* design = ReadStitches({0x00, 0x00, 0xA1, 0x00, 0xA0, 0x00, 0x01, 0x01, 0xAF, 0x00, 0xA0, 0x00}, &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(design->extents.left, 0);
    EXPECT_EQ(design->extents.right, 257);
    EXPECT_EQ(design->info.stitchCount, 4);
    FreeDesign(design);
}

TEST(PecDecoder, StitchesPastTheRecordedEndAreKeptAndFlagged) {
    PecFixture fixture;
    fixture.stitches = {0x00, 0x00, 0x01, 0x01, 0x02, 0x02, 0x03, 0x03};
    fixture.lengthAdjust = -5; // the recorded end falls before the last stitches
    int32_t result;
    Design* design = Read(MakePec(fixture), &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(design->info.badCardData, 1);
    EXPECT_GE(design->stitchCount, 2);
    EXPECT_LT(design->stitchCount, 4);
    FreeDesign(design);

    fixture.lengthAdjust = 0;
    design = Read(MakePec(fixture), &result);
    EXPECT_EQ(design->info.badCardData, 0);
    EXPECT_EQ(design->stitchCount, 4);
    FreeDesign(design);
}

TEST(PecDecoder, CardDataOutsideItsRecordedSizeIsFlaggedOnlyForPes) {
    PecFixture fixture;
    fixture.stitches = {0x00, 0x00, 0x7F, 0x00, 0x0A, 0x0A}; // reaches x = -1
    fixture.width = 20;
    fixture.height = 20;
    Bytes file = MakePec(fixture);
    for (bool fromPes : {false, true}) {
        Design* design = CreateDesign(FileTypePec, 10000);
        ASSERT_EQ(DecodePecBlock(file.data() + 8, file.data() + file.size(), design, fromPes), ResultOk);
        EXPECT_EQ(design->info.badCardData, fromPes ? 1 : 0);
        FreeDesign(design);
    }
}

TEST(PecDecoder, FindsTheStartMarkWithinTenBytes) {
    Bytes file = MakePec(PecFixture{{1}, {0x00, 0x00, 0x05, 0x05}});
    // Without the size words the mark search starts at 0x206; the second form may be used too.
    const size_t block = 8;
    Bytes shifted = file;
    shifted.insert(shifted.begin() + block + 0x20C, {0x20, 0x20, 0x20}); // three bytes later
    shifted[block + 0x202] += 3;
    int32_t result;
    Design* design = Read(shifted, &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(design->stitchCount, 2);
    FreeDesign(design);

    Bytes noSize = file;
    noSize[block + 0x206] = 0x00; // no 0xFF 0xF0: the size words are skipped as data
    noSize[block + 0x20C] = 0x77; // the second form of the mark: x 0x01 0xE0 0x01
    noSize[block + 0x20D] = 0x01;
    noSize[block + 0x20E] = 0xE0;
    noSize[block + 0x20F] = 0x01;
    design = Read(noSize, &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(design->stitchCount, 2);
    FreeDesign(design);

    Bytes noMark = file;
    for (size_t i = 0x206; i < 0x220; ++i) noMark[block + i] = 0x20;
    EXPECT_EQ(Read(noMark, &result), nullptr);
    EXPECT_EQ(result, ResultNoStitchStart);
}

TEST(PecReader, HeaderFlagsAndHoops) {
    struct Case {
        Bytes stitches;
        uint8_t asterisk;
        int32_t hoopRight, hoopBottom, tooBig;
    } cases[] = {
        {{0x00, 0x00, 0x83, 0xE7, 0x83, 0xE7}, 0, 999, 999, 0},  // 999 x 999 fits the small hoop
        {{0x00, 0x00, 0x83, 0xE8, 0x00}, 1, 1299, 1800, 0},      // 1000 wide
        {{0x00, 0x00, 0x85, 0x14, 0x00}, 0, 1299, 1800, 1},      // 1300 wide is too big
    };
    for (const Case& c : cases) {
        PecFixture fixture;
        fixture.stitches = c.stitches;
        fixture.sizeAsterisk = c.asterisk;
        int32_t result;
        Design* design = Read(MakePec(fixture), &result);
        ASSERT_EQ(result, ResultOk);
        EXPECT_EQ(design->info.sizeAsterisk, c.asterisk);
        EXPECT_EQ(design->hoop.right, c.hoopRight);
        EXPECT_EQ(design->hoop.bottom, c.hoopBottom);
        EXPECT_EQ(design->info.tooBig, c.tooBig);
        EXPECT_EQ(design->hoopOffsetX, (c.hoopRight - design->info.width) / 2 - design->extents.left);
        FreeDesign(design);
    }
}

TEST(PecReader, RejectsDamagedFilesWithTheirCodes) {
    Bytes good = MakePec(PecFixture{{1}, {0x00, 0x00, 0x05, 0x05}});
    int32_t result;

    Bytes wrongSignature = good;
    wrongSignature[4] = '1';
    EXPECT_EQ(Read(wrongSignature, &result), nullptr);
    EXPECT_EQ(result, ResultCorruptedFile);
    EXPECT_EQ(Read(Bytes(good.begin(), good.begin() + 5), &result), nullptr);
    EXPECT_EQ(result, ResultCorruptedFile);

    EXPECT_EQ(Read(Bytes(good.begin(), good.begin() + 0x100), &result), nullptr);
    EXPECT_EQ(result, ResultErrorReadingFile); // the header ends early

    Bytes cutLongForm = MakePec(PecFixture{{1}, {0x00, 0x00, 0x81, 0x05}, false});
    cutLongForm.resize(8 + 0x210 + 4); // the file ends inside a long form
    EXPECT_EQ(Read(cutLongForm, &result), nullptr);
    EXPECT_EQ(result, ResultErrorReadingFile);
}

TEST(PecReader, LoadsThroughTheFrameWithItsName) {
    Design* design =
        LoadedFixture(FileTypePec, "Fixture Name.PEC", MakePec(PecFixture{{7}, {0x00, 0x00, 0x05, 0x05}}));
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->fileType, FileTypePec);
    EXPECT_EQ(design->info.colours[0], 7);
    FreeDesignObject(FileTypePec, design);
}

TEST(BuiltInDesign, IsTheSixColourBee) {
    char name[DesignNameSize] = "stale";
    int32_t result = -1;
    Design* design = static_cast<Design*>(LoadDesign(FileTypePec, "", name, &result, BuiltInDesignResource));
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(result, ResultOk);
    EXPECT_STREQ(name, "");
    const std::vector<uint8_t> colours = {13, 20, 16, 20, 29, 20};
    EXPECT_EQ(std::vector<uint8_t>(design->info.colours, design->info.colours + design->info.colourCount),
              colours);
    EXPECT_EQ(design->stitchCount, 8279);
    Bytes file = ReadBytes(WREN_SAMPLE_PEC);
    ASSERT_GT(file.size(), 8u + 0x20Cu);
    EXPECT_EQ(file[8 + 0x208] | file[8 + 0x209] << 8, 923);
    EXPECT_EQ(file[8 + 0x20A] | file[8 + 0x20B] << 8, 853);
    EXPECT_EQ(design->info.width, 923);
    EXPECT_EQ(design->info.height, 853);
    EXPECT_EQ(memcmp(file.data() + 8, "LA:WRENBEE ", 11), 0);
    EXPECT_EQ(design->info.badCardData, 0);
    EXPECT_EQ(design->info.tooBig, 0);
    FreeDesignObject(FileTypePec, design);
}

} // namespace
