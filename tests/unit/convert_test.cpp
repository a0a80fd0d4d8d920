// The convert wizard's names, duplicate test, settings and summary.
#include <string.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "storage/zip_folders.h"
#include "design/frame.h"
#include "design/type_handlers.h"
#include "services/settings.h"
#include "test_support.h"
#include "tools/convert.h"

namespace {

std::map<int, std::string> settingValues;

int ReadSetting(int setting, char* buffer, int size) {
    auto found = settingValues.find(setting);
    if (found == settingValues.end() || found->second.empty()) return 0;
    snprintf(buffer, size_t(size), "%s", found->second.c_str());
    return 1;
}

void WriteSetting(int setting, const char* text) { settingValues[setting] = text; }

void Touch(const std::string& path) { WriteBytes(path, Bytes{1, 2, 3}); }

TEST(ConvertNames, TakenNamesAreNumberedAndPartsLettered) {
    std::string folder = TempPath("names");
    MakeFolder(folder);
    std::string source = folder + "/Rose.Dst";
    struct Case {
        const char* what;
        std::vector<std::string> existing;
        bool split;
        bool resized;
        const char* path;
        const char* lastExisting;
    };
    const Case cases[] = {
        {"a free name", {}, false, false, "Rose.pes", ""},
        {"a taken name", {"Rose.pes"}, false, false, "Rose-2.pes", "Rose.pes"},
        {"two taken names", {"Rose.pes", "Rose-2.pes"}, false, false, "Rose-3.pes", "Rose-2.pes"},
        {"a resized design", {"Rose.pes"}, false, true, "Rose#.pes", ""},
        {"a split design, its parts there", {"Rose-b.pes"}, true, false, "Rose-2.pes", "Rose.pes"},
        {"a split design, a whole file there", {"Rose.pes"}, true, false, "Rose.pes", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : c.existing) Touch(folder + "/" + name);
        OutputName out;
        ASSERT_TRUE(MakeOutputName(source.c_str(), FileTypePes, false, c.split, c.resized, &out));
        EXPECT_EQ(std::string(out.path), folder + "/" + c.path);
        EXPECT_EQ(std::string(out.lastExisting), *c.lastExisting ? folder + "/" + c.lastExisting : "");
        EXPECT_EQ(std::string(out.baseName), c.resized ? "Rose#" : "Rose");
        for (const std::string& name : c.existing) remove((folder + "/" + name).c_str());
    }
    char part[ZipPathSize];
    ASSERT_TRUE(MakePartName((folder + "/Rose-2.pes").c_str(), 1, part));
    EXPECT_EQ(std::string(part), folder + "/Rose-2-a.pes");
    ASSERT_TRUE(MakePartName((folder + "/Rose.pes").c_str(), 9, part));
    EXPECT_EQ(std::string(part), folder + "/Rose-i.pes");
    EXPECT_FALSE(MakePartName((folder + "/Rose.pes").c_str(), 10, part));
}

TEST(ConvertNames, EntriesOfZipFiles) {
    SetZipDisplayMode(ZipShowAsFolders);
    std::string zip = TempPath("convert-names.zip");
    Bytes design = ReadBytes(CorpusPath("dst/emm-shamrockin.dst"));
    std::string source = zip + "/sub/Rose.dst";
    ASSERT_TRUE(WriteZipEntry(source.c_str(), design.data(), design.size()));
    ASSERT_TRUE(WriteZipEntry((zip + "/sub/Rose.exp").c_str(), design.data(), design.size()));
    OutputName out;
    ASSERT_TRUE(MakeOutputName(source.c_str(), FileTypeExp, true, false, false, &out));
    EXPECT_EQ(std::string(out.path), zip + "\\sub/Rose-2.exp");
    EXPECT_EQ(std::string(out.lastExisting), zip + "\\sub/Rose.exp");
    // Not into the ZIP: beside it, under the entry's own name.
    ASSERT_TRUE(MakeOutputName(source.c_str(), FileTypeExp, false, false, false, &out));
    std::string folder = zip.substr(0, zip.find_last_of("/\\") + 1);
    EXPECT_EQ(std::string(out.path), folder + "Rose.exp");
    // The duplicate test reads entries as well as files.
    std::string plain = TempPath("convert-plain.dst");
    WriteBytes(plain, design);
    EXPECT_TRUE(FilesIdentical(source.c_str(), plain.c_str()));
    design.back() ^= 1;
    WriteBytes(plain, design);
    EXPECT_FALSE(FilesIdentical(source.c_str(), plain.c_str()));
    EXPECT_FALSE(FilesIdentical(source.c_str(), TempPath("convert-missing.dst").c_str()));
    SetZipDisplayMode(ZipShowAsFiles);
}

TEST(ConvertNames, PartsCompareOneByOne) {
    std::string folder = TempPath("parts");
    MakeFolder(folder);
    auto make = [&](const char* name, Bytes bytes) { WriteBytes(folder + "/" + name, bytes); };
    make("A-a.pes", {1});
    make("A-b.pes", {2});
    make("B-a.pes", {1});
    make("B-b.pes", {2});
    std::string a = folder + "/A.pes", b = folder + "/B.pes";
    EXPECT_TRUE(PartsIdentical(a.c_str(), b.c_str()));
    make("B-c.pes", {3});
    EXPECT_FALSE(PartsIdentical(a.c_str(), b.c_str()));
    make("A-c.pes", {4});
    EXPECT_FALSE(PartsIdentical(a.c_str(), b.c_str()));
}

TEST(ConvertSettings, ReadWithTheirLimitsAndWrittenBack) {
    settingValues = {{SettingConvertTo, "pes"},        {SettingFilesToConvert, "catalog"},
                     {SettingFilesToDisplay, "Both"},  {SettingRotateIfNecessary, "maybe"},
                     {SettingScaleIfNecessary, "yes"}, {SettingMaxToScale, "80"},
                     {SettingConvertIfOversized, "NO"}, {SettingMinimumHoopMargin, "-4"}};
    ConversionChoices choices = LoadConversionChoices(ReadSetting);
    EXPECT_EQ(choices.target, FileTypePes);
    EXPECT_EQ(choices.filesToConvert, ConvertCatalog);
    EXPECT_EQ(choices.filesToDisplay, DisplayBoth);
    EXPECT_EQ(choices.fit.rotateAllowed, 1);
    EXPECT_EQ(choices.fit.shrinkAllowed, 1);
    EXPECT_EQ(choices.fit.maximumShrink, 50);
    EXPECT_EQ(choices.fit.convertIfOversized, 0);
    EXPECT_EQ(choices.fit.hoopMargin, 0);
    EXPECT_EQ(choices.deleteSources, 0);

    // A type that is no target, and empty values, leave the defaults.
    settingValues = {{SettingConvertTo, "PCD"}, {SettingMaxToScale, ""}, {SettingRotateIfNecessary, "NO"}};
    choices = LoadConversionChoices(ReadSetting);
    EXPECT_EQ(choices.target, 0);
    EXPECT_EQ(choices.fit.maximumShrink, DefaultFitSettings().maximumShrink);
    EXPECT_EQ(choices.fit.rotateAllowed, 0);
    // A margin larger than any hoop is kept as written (fitting then uses none), not cut to 500.
    settingValues = {{SettingMinimumHoopMargin, "600"}};
    EXPECT_EQ(LoadConversionChoices(ReadSetting).fit.hoopMargin, 600);

    choices.target = FileTypeDst;
    choices.filesToConvert = ConvertSelection;
    choices.fit.maximumShrink = 10;
    choices.fit.hoopMargin = 3;
    settingValues.clear();
    SaveConversionChoices(choices, WriteSetting);
    ConversionChoices back = LoadConversionChoices(ReadSetting);
    EXPECT_EQ(settingValues[SettingConvertTo], "DST");
    EXPECT_EQ(settingValues[SettingFilesToConvert], "Selection");
    EXPECT_EQ(back.target, FileTypeDst);
    EXPECT_EQ(back.filesToConvert, ConvertSelection);
    EXPECT_EQ(back.fit.maximumShrink, 10);
    EXPECT_EQ(back.fit.hoopMargin, 3);
    EXPECT_EQ(back.fit.rotateAllowed, 0);
}

TEST(ConvertSummary, LinesOnlyForCountsThatHappened) {
    char text[1000];
    ConversionCounts counts = {};
    counts.converted = 0;
    ConversionSummary(counts, false, text, sizeof text);
    EXPECT_STREQ(text, "0 designs were Converted.");
    counts.converted = 3;
    counts.duplicates = 1;
    counts.notFitting = 2;
    ConversionSummary(counts, false, text, sizeof text);
    EXPECT_STREQ(text, "3 designs were Converted.\n\n1 designs were converted but exactly matched a previously "
                       "converted file, and so were deleted.\n\n2 designs will not fit in the new hoop and were not "
                       "converted.");
    ConversionSummary(counts, true, text, sizeof text);
    EXPECT_NE(strstr(text, "\n\n2 designs do not fit in the new hoop."), nullptr);
    char small[10];
    ConversionSummary(counts, true, small, sizeof small);
    EXPECT_STREQ(small, "3 designs");
}


// A scratch folder holding a copy of one corpus design.
std::string FolderWith(const char* name, const char* corpusFile, const char* copyName) {
    std::string folder = TempPath(name);
    MakeFolder(folder);
    WriteBytes(folder + "/" + copyName, ReadBytes(CorpusPath(corpusFile)));
    return folder;
}

ConversionJob JobFor(FileTypeId target) {
    ConversionJob job = {};
    job.target = target;
    job.fit = DefaultFitSettings();
    job.intoZip = true;
    return job;
}

TEST(ConvertBatch, ARefusedSplitIsNamedWithThePartsItWouldNeed) {
    std::string folder = FolderWith("batch-refused", "dst/myemb-big-bunny.dst", "Bunny.dst");
    std::string source = folder + "/Bunny.dst";
    SplitCriteria criteria = {1, 0, 0, 1, 1000, 0, 0}; // a part at most every 1000 stitches
    ConversionJob job = JobFor(FileTypePcs);
    job.split = &criteria;
    ConvertedDesign design;
    ASSERT_EQ(ConvertDesignFile(source.c_str(), job, &design), ConvertNotSaved);
    EXPECT_GT(design.partsNeeded, int32_t(SplitPartLimit));
    EXPECT_FALSE(FileIsThere(folder + "/Bunny-a.pcs"));

    ConversionCounts counts = {};
    for (int k = 0; k < 7; ++k) CountConversion(design, &counts);
    char text[1000];
    ConversionSummary(counts, false, text, sizeof text);
    std::string expected = "0 designs were Converted.\n\n7 designs could not be successfully saved.";
    std::string line = "\nBunny.dst: a split would need " + std::to_string(design.partsNeeded) +
                       " parts; at most 9 are made.";
    for (int k = 0; k < 5; ++k) expected += line;
    expected += "\n... and 2 more.";
    EXPECT_EQ(std::string(text), expected);
}

TEST(ConvertBatch, SecondRunIsADuplicateAndOnlyAKeptOutputFreesTheSource) {
    std::string folder = FolderWith("batch-twice", "dst/emm-shamrockin.dst", "Shamrock.dst");
    std::string source = folder + "/Shamrock.dst";
    ConversionJob job = JobFor(FileTypePes);
    ConvertedDesign first, second;
    ASSERT_EQ(ConvertDesignFile(source.c_str(), job, &first), ConvertDone);
    EXPECT_EQ(std::string(first.output), folder + "/Shamrock.pes");
    EXPECT_EQ(ConvertDesignFile(source.c_str(), job, &second), ConvertDuplicate);
    EXPECT_FALSE(FileIsThere(folder + "/Shamrock-2.pes"));
    // Neither a duplicate nor an output that was not read back frees the source.
    EXPECT_FALSE(DeleteConvertedSource(source.c_str(), second));
    EXPECT_FALSE(DeleteConvertedSource(source.c_str(), first));
    EXPECT_TRUE(FileIsThere(source));

    ConversionCounts counts = {};
    CountConversion(first, &counts);
    CountConversion(second, &counts);
    EXPECT_EQ(counts.converted, 1);
    EXPECT_EQ(counts.duplicates, 1);

    // The same design to another type, read back: the source goes only now.
    job = JobFor(FileTypeExp);
    job.verify = true;
    ConvertedDesign kept;
    ASSERT_EQ(ConvertDesignFile(source.c_str(), job, &kept), ConvertDone);
    EXPECT_TRUE(kept.verified);
    EXPECT_TRUE(DeleteConvertedSource(source.c_str(), kept));
    EXPECT_FALSE(FileIsThere(source));
    EXPECT_TRUE(FileIsThere(folder + "/Shamrock.exp"));
}

TEST(ConvertBatch, OutcomesOfDesignsThatAreNotWritten) {
    std::string folder = TempPath("batch-outcomes");
    MakeFolder(folder);
    WriteBytes(folder + "/broken.dst", Bytes());
    WriteBytes(folder + "/same.pes", ReadBytes(CorpusPath("pes/emm-shamrockin.pes")));
    Design* huge = MakeDesign(FileTypeDst, {{0, 0, Stitch}, {3000, 3000, Stitch}});
    ASSERT_EQ(WriteDesign(huge, (folder + "/huge.dst").c_str(), nullptr, FileTypeDst, false), ResultOk);
    FreeDesign(huge);
    struct Case {
        const char* file;
        int32_t convertIfOversized;
        int32_t outcome;
    };
    const Case cases[] = {
        {"broken.dst", 0, ConvertNotRead},
        {"same.pes", 0, ConvertPassedOver},
        {"huge.dst", 0, ConvertTooBig},
        {"huge.dst", 1, ConvertDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.convertIfOversized ? ", oversized converted" : ""));
        ConversionJob job = JobFor(FileTypePes);
        job.fit.convertIfOversized = c.convertIfOversized;
        ConvertedDesign design;
        EXPECT_EQ(ConvertDesignFile((folder + "/" + c.file).c_str(), job, &design), c.outcome);
        ConversionCounts counts = {};
        CountConversion(design, &counts);
        EXPECT_EQ(counts.notFitting, std::string(c.file) == "huge.dst" ? 1 : 0);
        EXPECT_EQ(FileIsThere(folder + "/huge.pes"), c.outcome == ConvertDone);
    }
}

TEST(ConvertBatch, SplitPartsAndTheRefusedTenthPart) {
    std::string folder = TempPath("batch-split");
    MakeFolder(folder);
    Design* blocks = ColourBlocks(FileTypeDst, 70);
    ASSERT_EQ(WriteDesign(blocks, (folder + "/Blocks.dst").c_str(), nullptr, FileTypeDst, false), ResultOk);
    FreeDesign(blocks);
    std::string source = folder + "/Blocks.dst";
    SplitCriteria criteria = {1, 1, 10, 0, 0, 0, 1};
    ConversionJob job = JobFor(FileTypePes);
    job.split = &criteria;
    job.verify = true;
    ConvertedDesign design;
    ASSERT_EQ(ConvertDesignFile(source.c_str(), job, &design), ConvertDone);
    EXPECT_EQ(design.partCount, 7);
    char path[ZipPathSize];
    for (int32_t k = 1; k <= 7; ++k) {
        ASSERT_TRUE(ConvertedFilePath(design, k, path));
        int32_t result;
        Design* part = LoadFile(FileTypePes, path, &result);
        ASSERT_NE(part, nullptr) << path;
        EXPECT_LE(part->info.colourCount, 10);
        FreeDesign(part);
    }
    EXPECT_FALSE(ConvertedFilePath(design, 8, path));
    EXPECT_EQ(std::string(path), folder + "/Blocks-g.pes");
    // The same parts again are duplicates.
    EXPECT_EQ(ConvertDesignFile(source.c_str(), job, &design), ConvertDuplicate);
    EXPECT_FALSE(FileIsThere(folder + "/Blocks-2-a.pes"));

    // Seven colours a part would need ten parts: refused, nothing written.
    criteria.colourLimit = 7;
    EXPECT_EQ(ConvertDesignFile(source.c_str(), JobFor(FileTypeExp), &design), ConvertDone);
    job.target = FileTypeHus;
    EXPECT_EQ(ConvertDesignFile(source.c_str(), job, &design), ConvertNotSaved);
    EXPECT_FALSE(FileIsThere(folder + "/Blocks-a.hus"));
    EXPECT_FALSE(FileIsThere(folder + "/Blocks.hus"));
}

// An XXX output comes with its picture (".bmc") beside it, in the ZIP file for an entry, whole or
// in parts; an output deleted again as a duplicate takes its picture along.
TEST(ConvertBatch, XxxPicturesComeAndGoWithTheirOutputs) {
    SetZipDisplayMode(ZipShowAsFolders);
    std::string folder = TempPath("batch-xxx");
    MakeFolder(folder);
    Design* blocks = ColourBlocks(FileTypeDst, 20);
    ASSERT_EQ(WriteDesign(blocks, (folder + "/Blocks.dst").c_str(), nullptr, FileTypeDst, false), ResultOk);
    FreeDesign(blocks);
    Bytes bytes = ReadBytes(folder + "/Blocks.dst");
    std::string entry = folder + "/pack.zip/Blocks.dst";
    ASSERT_TRUE(WriteZipEntry(entry.c_str(), bytes.data(), bytes.size()));
    SplitCriteria criteria = {1, 1, 10, 0, 0, 0, 1};
    auto picture = [](const char* path) {
        char out[ZipPathSize];
        return ChangePathExtension(path, "bmc", out) && DesignFileExists(out);
    };
    const struct {
        std::string source;
        bool split;
    } cases[] = {{folder + "/Blocks.dst", false}, {folder + "/Blocks.dst", true}, {entry, false}, {entry, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + (c.split ? ", split" : ""));
        ConversionJob job = JobFor(FileTypeXxx);
        job.split = c.split ? &criteria : nullptr;
        ConvertedDesign first, second;
        ASSERT_EQ(ConvertDesignFile(c.source.c_str(), job, &first), ConvertDone);
        EXPECT_EQ(first.partCount, c.split ? 2 : 0);
        char path[ZipPathSize];
        for (int32_t k = 1; ConvertedFilePath(first, k, path); ++k) EXPECT_TRUE(picture(path)) << path;
        ASSERT_EQ(ConvertDesignFile(c.source.c_str(), job, &second), ConvertDuplicate);
        if (!c.split) {
            EXPECT_FALSE(picture(second.output)) << second.output;
        }
        for (int32_t k = 1; k <= second.partCount && MakePartName(second.output, k, path); ++k)
            EXPECT_FALSE(picture(path)) << path;
    }
    SetZipDisplayMode(ZipShowAsFiles);
}

TEST(ExtractBatch, SecondExtractionIsADuplicateAndTheEntryGoesOnlyWhenAsked) {
    SetZipDisplayMode(ZipShowAsFolders);
    std::string folder = TempPath("extract");
    MakeFolder(folder);
    std::string zip = folder + "/pack.zip";
    Bytes bytes = ReadBytes(CorpusPath("dst/emm-shamrockin.dst"));
    std::string entry = zip + "/Shamrock.dst";
    ASSERT_TRUE(WriteZipEntry(entry.c_str(), bytes.data(), bytes.size()));
    ExtractedFile first, second;
    ASSERT_EQ(ExtractDesignFile(entry.c_str(), false, nullptr, nullptr, &first), ExtractDone);
    EXPECT_EQ(std::string(first.output), folder + "/Shamrock.dst");
    EXPECT_EQ(ReadBytes(folder + "/Shamrock.dst"), bytes);
    EXPECT_EQ(ExtractDesignFile(entry.c_str(), true, nullptr, nullptr, &second), ExtractDuplicate);
    EXPECT_FALSE(FileIsThere(folder + "/Shamrock-2.dst"));
    EXPECT_FALSE(DeleteExtractedSource(entry.c_str(), first)); // not read back
    EXPECT_TRUE(ZipEntryExists(entry.c_str()));
    EXPECT_EQ(ExtractDesignFile((folder + "/Shamrock.dst").c_str(), true, nullptr, nullptr, &second),
              ExtractPassedOver);

    remove((folder + "/Shamrock.dst").c_str());
    ASSERT_EQ(ExtractDesignFile(entry.c_str(), true, nullptr, nullptr, &first), ExtractDone);
    EXPECT_TRUE(DeleteExtractedSource(entry.c_str(), first));
    EXPECT_FALSE(ZipEntryExists(entry.c_str()));
    EXPECT_EQ(ReadBytes(folder + "/Shamrock.dst"), bytes);

    ExtractionCounts counts = {};
    CountExtraction(first, &counts);
    CountExtraction(second, &counts);
    char text[400];
    ExtractionSummary(counts, text, sizeof text);
    EXPECT_STREQ(text, "1 files were Extracted.");
    counts.duplicates = 2;
    ExtractionSummary(counts, text, sizeof text);
    EXPECT_STREQ(text, "1 files were Extracted.\n\n2 files were extracted but exactly matched a previously "
                       "extracted file, and so were deleted.");
    SetZipDisplayMode(ZipShowAsFiles);
}

} // namespace
