#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "design/type_handlers.h"
#include "design/pec.h"
#include "test_support.h"

namespace {

TEST(PecCorpus, EveryFileLoadsOrGivesAResultCode) {
    std::vector<std::string> files = CorpusFiles("PEC");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        int32_t result = -1;
        Design* design = static_cast<Design*>(LoadDesign(FileTypePec, CorpusPath(file).c_str(), nullptr, &result, 0));
        EXPECT_EQ(design == nullptr, result != ResultOk) << file;
        if (design == nullptr) {
            EXPECT_STRNE(ResultMessage(result), "") << file;
            continue;
        }
        EXPECT_GT(design->stitchCount, 0) << file;
        EXPECT_EQ(design->records[0].flag, ColourChange) << file;
        FreeDesignObject(FileTypePec, design);
    }
}

// Figures decoded by hand from the files' bytes.
struct KnownPec {
    const char* file;
    int32_t stitchCount;
    std::vector<uint8_t> colours;
    DesignRect extents;
    int32_t tooBig;
};

TEST(PecCorpus, FiguresAgreeWithTheFiles) {
    const KnownPec known[] = {
        {"pec/convkit-trims.pec", 13, {22, 32}, {0, 0, 220, 90}, 0}, // blocks 22, 22, 32: the repeat joins
        {"pec/emm-embroidermodder.pec", 3418, {21}, {0, 0, 2225, 514}, 1},
        {"pec/emm-shamrockin.pec", 1473, {14}, {0, 1, 499, 494}, 0},
    };
    for (const KnownPec& k : known) {
        int32_t result;
        Design* design = static_cast<Design*>(LoadDesign(FileTypePec, CorpusPath(k.file).c_str(), nullptr, &result, 0));
        ASSERT_NE(design, nullptr) << k.file;
        EXPECT_EQ(design->stitchCount, k.stitchCount) << k.file;
        EXPECT_EQ(std::vector<uint8_t>(design->info.colours, design->info.colours + design->info.colourCount),
                  k.colours) << k.file;
        EXPECT_EQ(design->extents.left, k.extents.left) << k.file;
        EXPECT_EQ(design->extents.top, k.extents.top) << k.file;
        EXPECT_EQ(design->extents.right, k.extents.right) << k.file;
        EXPECT_EQ(design->extents.bottom, k.extents.bottom) << k.file;
        EXPECT_EQ(design->info.tooBig, k.tooBig) << k.file;
        EXPECT_EQ(design->info.badCardData, 0) << k.file;
        FreeDesignObject(FileTypePec, design);
    }
}

// A PES file named .pec is refused by its signature.
TEST(PecCorpus, AMisnamedFileIsCorrupted) {
    int32_t result;
    EXPECT_EQ(LoadDesign(FileTypePec, CorpusPath("pec/pemb-pembroider_shape_hatching_1.pec").c_str(), nullptr, &result, 0),
              nullptr);
    EXPECT_EQ(result, ResultCorruptedFile);
}

TEST(PecCorpus, EveryPrefixOfEveryFileIsReadSafely) {
    for (const std::string& file : CorpusFiles("PEC")) {
        Bytes bytes = ReadBytes(CorpusPath(file));
        PrefixBlock block(bytes);
        int32_t failed = 0;
        for (size_t size = 1; size <= bytes.size(); ++size) {
            int32_t result = -1;
            Design* design = ReadPecDesign(block.Start(), block.Limit(size), &result);
            EXPECT_EQ(design == nullptr, result != ResultOk) << file << " cut at " << size;
            if (design == nullptr) {
                EXPECT_STRNE(ResultMessage(result), "");
                failed++;
            }
            FreeDesign(design);
        }
        EXPECT_GT(failed, 0) << file;
    }
}

TEST(BuiltInDesign, IsTheSixColourBee) {
    char name[DesignNameSize] = "stale";
    int32_t result = -1;
    Design* design = static_cast<Design*>(LoadDesign(FileTypePec, "", name, &result, BuiltInDesignResource));
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(result, ResultOk);
    EXPECT_STREQ(name, "");
    const std::vector<uint8_t> colours = {13, 20, 16, 20, 29, 20};
    EXPECT_EQ(std::vector<uint8_t>(design->info.colours, design->info.colours + design->info.colourCount), colours);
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
