// The PES tools on copies of corpus files and of files our PES writer made: what each worker
// writes, what it leaves alone, and the summaries made from its counts.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "storage/zip_folders.h"
#include "formats/pes.h"
#include "formats/pes_tools.h"
#include "design/type_handlers.h"
#include "test_support.h"

namespace {

typedef std::pair<int32_t, int32_t> Point;

const size_t PecOffsetField = 8, HoopCodeByte = 12;

std::string Copy(const std::string& corpusFile, const std::string& name) {
    std::string path = TempPath(name);
    WriteBytes(path, ReadBytes(CorpusPath(corpusFile)));
    return path;
}

uint32_t PecOffsetOf(const Bytes& file) {
    return file.at(PecOffsetField) | uint32_t(file.at(PecOffsetField + 1)) << 8 |
           uint32_t(file.at(PecOffsetField + 2)) << 16;
}

void SetPecOffset(Bytes& file, uint32_t offset) {
    for (size_t i = 0; i < 3; ++i)
        file.at(PecOffsetField + i) = uint8_t(offset >> (8 * i));
}

// Makes a file read as version 2 ("#PES0020").
void MakeVersion2(Bytes& file) {
    memcpy(file.data() + 4, "0020", 4);
}

// The card data of a PES file as the catalog shows it (the object view off).
Design* CardDesign(const Bytes& file) {
    int32_t result;
    Design* design = ReadPesDesign(file.data(), file.data() + file.size(), nullptr, &result);
    EXPECT_EQ(result, ResultOk);
    return design;
}

// The needle's path as card data keeps it: every position in order, of a run of jumps only the
// last, a repeat of the one before left out, measured from the path's own top left corner.
// Flags are left out: card data marks a block's first stitch like a move.
std::vector<Point> NeedlePath(const Design* design) {
    std::vector<Point> path;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& r = design->records[i];
        if (r.flag == ColourChange) continue;
        if (r.flag == Jump && i + 1 < design->recordCount && design->records[i + 1].flag == Jump) continue;
        Point p = {r.x, r.y};
        if (path.empty() || path.back() != p) path.push_back(p);
    }
    Point corner = path.empty() ? Point{0, 0} : path[0];
    for (const Point& p : path)
        corner = {std::min(corner.first, p.first), std::min(corner.second, p.second)};
    for (Point& p : path)
        p = {p.first - corner.first, p.second - corner.second};
    return path;
}

// Every Stitch record's point, in order, stacked stitches and stitches of no length each one, from
// the stitches' own top left corner.
std::vector<Point> SewnPoints(const Design* design) {
    std::vector<Point> points;
    for (const StitchRecord& r : StitchesOf(design))
        points.push_back({r.x, r.y});
    Point corner = points.empty() ? Point{0, 0} : points[0];
    for (const Point& p : points)
        corner = {std::min(corner.first, p.first), std::min(corner.second, p.second)};
    for (Point& p : points)
        p = {p.first - corner.first, p.second - corner.second};
    return points;
}

// The label of a PES file's card data, without its padding.
std::string CardLabel(const Bytes& file) {
    size_t label = PecOffsetOf(file) + 3;
    std::string text(file.begin() + ptrdiff_t(label), file.begin() + ptrdiff_t(label + 16));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A one-colour design of a w x h outline, written by our PES writer (card data, hoop code 0 for a
// design up to 999 each way, else 1), with its hoop byte then set to `hoopCode`.
Bytes OutlinePes(int16_t w, int16_t h, int32_t hoopCode) {
    Design* design = MakeDesign(FileTypePes, {{0, 0, ColourChange},
                                              {0, 0, Stitch},
                                              {w, 0, Stitch},
                                              {w, h, Stitch},
                                              {0, h, Stitch},
                                              {0, 0, Stitch}});
    Bytes file = Encoded(design, FileTypePes, "outline");
    FreeDesign(design);
    file.at(HoopCodeByte) = uint8_t(hoopCode);
    return file;
}

std::string Written(const std::string& name, const Bytes& bytes) {
    std::string path = TempPath(name);
    WriteBytes(path, bytes);
    return path;
}

// Entries of ZIP files are named "archive.zip/entry" while a test of this fixture runs.
class PesToolZip : public ::testing::Test {
  protected:
    void SetUp() override { SetZipDisplayMode(ZipShowAsFolders); }
    void TearDown() override { SetZipDisplayMode(ZipShowAsFiles); }
};

Bytes EntryBytes(const std::string& path) {
    uint8_t* bytes = nullptr;
    size_t count = 0;
    EXPECT_EQ(ReadZipEntry(path.c_str(), &bytes, &count), ResultOk);
    Bytes entry(bytes, bytes + count);
    free(bytes);
    return entry;
}

TEST(PesToolFitHoop, PatchesTheHoopByteOrWritesTheFileAgainAsTheDesignNeeds) {
    struct Case {
        const char* what;
        Bytes file;
        bool smallHoopOnly;
        int32_t result;
        int32_t hoopCode; // byte 12 afterwards
        bool patched;     // only byte 12 may differ from before; otherwise a new file (or none)
    } cases[] = {
        {"80 x 80 mm inside the small hoop, claiming the large one", OutlinePes(800, 800, 1), false,
         FitHoopAdjusted, 0, true},
        {"110 x 50 mm claiming the small hoop", OutlinePes(1100, 500, 0), false, FitHoopAdjusted, 1, true},
        {"110 x 50 mm with only the small hoop", OutlinePes(1100, 500, 0), true, FitHoopTooLarge, 0, true},
        {"80 x 80 mm already in the small hoop", OutlinePes(800, 800, 0), false, FitHoopAlreadyFits, 0, true},
        {"140 mm wide fits no hoop", OutlinePes(1400, 500, 1), false, FitHoopTooLarge, 1, true},
        // 1000 wide needs the small hoop here, but centred in the large canvas hoop it starts at
        // 499, outside the small one: written again, and the writer keeps the large hoop.
        {"exactly 1000 wide", OutlinePes(1000, 500, 1), false, FitHoopAdjusted, 1, false},
        {"a small design drawn from real card data", ReadBytes(CorpusPath("pes/pemb-pes1fix.pes")), false,
         FitHoopAdjusted, 0, true},
        // Its stitch object's bounds are left empty: its stitches, 169 x 111 mm, decide.
        {"a design too large for any hoop", ReadBytes(CorpusPath("pes/woven-full_year_visualization.pes")),
         false, FitHoopTooLarge, 1, true},
    };
    for (const Case& c : cases) {
        std::string path = Written("fit.pes", c.file);
        EXPECT_EQ(FitPesHoop(path.c_str(), c.smallHoopOnly), c.result) << c.what;
        Bytes after = ReadBytes(path);
        ASSERT_GE(after.size(), 18u) << c.what;
        EXPECT_EQ(after[HoopCodeByte], c.hoopCode) << c.what;
        Bytes expected = c.file;
        expected[HoopCodeByte] = uint8_t(c.hoopCode);
        if (c.patched) {
            EXPECT_EQ(after, expected) << c.what;
        } else {
            // Written again: the card data is labelled with the file's name.
            EXPECT_EQ(CardLabel(after), "fit") << c.what;
            Design* card = CardDesign(after);
            ASSERT_NE(card, nullptr) << c.what;
            EXPECT_EQ(card->info.width, 1000) << c.what;
            FreeDesign(card);
        }
    }
}

// An entry of a ZIP file is patched as a plain file is: every byte but the hoop byte stays, so
// the card data keeps its stacked tie-in stitches, which the stitch objects do not hold.
TEST_F(PesToolZip, FitHoopPatchesAnEntryInsideAZipFileAsAPlainFile) {
    Bytes original = ReadBytes(CorpusPath("pes/pemb-pes1fix.pes"));
    std::string zip = TempPath("fit.zip");
    std::string entry = zip + "/designs/fix.pes";
    ASSERT_TRUE(WriteZipEntry(entry.c_str(), original.data(), original.size()));
    EXPECT_EQ(FitPesHoop(entry.c_str(), false), FitHoopAdjusted);
    Bytes patched = original;
    patched[HoopCodeByte] = 0;
    EXPECT_EQ(EntryBytes(entry), patched);
    // A second run finds nothing to do.
    EXPECT_EQ(FitPesHoop(entry.c_str(), false), FitHoopAlreadyFits);
}

// Damages done to the card data of a copy: each leaves the stitch objects as they were.
struct Damage {
    const char* what;
    void (*apply)(Bytes& file);
};
const Damage Damages[] = {
    {"the card data is missing", [](Bytes& file) { SetPecOffset(file, uint32_t(file.size() + 100)); }},
    {"the stitch section is recorded short",
     [](Bytes& file) {
         size_t length = PecOffsetOf(file) + 0x202;
         file.at(length) = 20;
         file.at(length + 1) = file.at(length + 2) = 0;
     }},
};

TEST(PesToolFixCardData, RebuildsDamagedCardDataFromTheStitchObjects) {
    int32_t fixed = 0;
    for (const std::string& corpusFile : CorpusFiles("PES")) {
        Bytes original = ReadBytes(CorpusPath(corpusFile));
        int32_t result;
        Design* objects = ReadPesObjects(original.data(), original.data() + original.size(), &result);
        bool rebuildable = objects != nullptr && objects->noCardStitches == 0 && !StitchesOf(objects).empty();
        if (!rebuildable) {
            FreeDesign(objects);
            continue;
        }
        TrimDesign(objects);
        bool fits = objects->info.width <= 1300 && objects->info.height <= 1800;
        for (const Damage& damage : Damages) {
            std::string what = corpusFile + ", " + damage.what;
            Bytes damaged = original;
            damage.apply(damaged);
            Design* broken = CardDesign(damaged);
            ASSERT_NE(broken, nullptr) << what;
            EXPECT_TRUE(broken->info.noCardData || broken->info.badCardData) << what;
            FreeDesign(broken);

            std::string path = Written("fix.pes", damaged);
            if (!fits) {
                EXPECT_EQ(FixPesCardData(path.c_str()), FixCardDataTooLarge) << what;
                EXPECT_EQ(ReadBytes(path), damaged) << what;
                continue;
            }
            ASSERT_EQ(FixPesCardData(path.c_str()), FixCardDataFixed) << what;
            Bytes after = ReadBytes(path);
            Design* card = CardDesign(after);
            ASSERT_NE(card, nullptr) << what;
            EXPECT_EQ(card->fileType, FileTypePec) << what; // read from card data again
            EXPECT_EQ(card->info.noCardData, 0) << what;
            EXPECT_EQ(card->info.badCardData, 0) << what;
            EXPECT_EQ(NeedlePath(card), NeedlePath(objects)) << what;
            EXPECT_EQ(SewnPoints(card), SewnPoints(objects)) << what;
            EXPECT_EQ(ColoursOf(card), ColoursOf(objects)) << what;
            FreeDesign(card);
            // Fixed card data is sound: a second run leaves the file alone.
            EXPECT_EQ(FixPesCardData(path.c_str()), FixCardDataSound) << what;
            EXPECT_EQ(ReadBytes(path), after) << what;
            fixed++;
        }
        FreeDesign(objects);
    }
    EXPECT_GE(fixed, 2 * 9); // the corpus files with stitch objects that fit a hoop, damaged both ways
}

TEST(PesToolFixCardData, OnlyDamagedCardDataIsWritten) {
    struct Case {
        const char* file;
        int32_t result;
    } cases[] = {
        {"pes/woven-hello_pem-4.pes", FixCardDataSound},
        {"pes/emm-shamrockin.pes", FixCardDataSound},
        // Its stitches reach x = -1, outside the size its card data records.
        {"pes/pemb-pes1fix.pes", FixCardDataFixed},
        // No card stitches and no objects: nothing to rebuild from.
        {"pes/libpes-frno7-blank-v1.pes", PesToolNoStitches},
        // Version 6 without card stitches: the object-only loader refuses it.
        {"pes/libpes-frno7-metadata-v5.pes", FixCardDataNotRead},
    };
    for (const Case& c : cases) {
        std::string path = Copy(c.file, "sound.pes");
        EXPECT_EQ(FixPesCardData(path.c_str()), c.result) << c.file;
        bool same = ReadBytes(path) == ReadBytes(CorpusPath(c.file));
        EXPECT_EQ(same, c.result != FixCardDataFixed) << c.file;
    }
}

TEST(PesToolVersion2To1, RewritesEveryVersion2FileAsVersion1WithTheSameStitches) {
    int32_t converted = 0;
    for (const std::string& corpusFile : CorpusFiles("PES")) {
        Bytes file = ReadBytes(CorpusPath(corpusFile));
        MakeVersion2(file);
        int32_t result;
        Design* before = ReadPesDesign(file.data(), file.data() + file.size(), nullptr, &result);
        std::string path = Written("v2.pes", file);
        int32_t converting = ConvertPesToVersion1(path.c_str());
        std::string what = corpusFile + " as version 2";
        if (before == nullptr) {
            EXPECT_EQ(converting, Version2To1NotRead) << what;
        } else if (before->records == nullptr || StitchesOf(before).empty()) {
            EXPECT_EQ(converting, PesToolNoStitches) << what;
        } else if (before->info.tooManyColours) {
            EXPECT_EQ(converting, Version2To1TooManyColours) << what;
        } else {
            ASSERT_EQ(converting, Version2To1Converted) << what;
            Bytes after = ReadBytes(path);
            EXPECT_EQ(PesVersion(after.data(), after.data() + after.size()), 1) << what;
            EXPECT_EQ(std::string(after.begin(), after.begin() + 8), "#PES0001") << what;
            Design* card = CardDesign(after);
            ASSERT_NE(card, nullptr) << what;
            EXPECT_EQ(card->pesVersion, 1);
            EXPECT_EQ(NeedlePath(card), NeedlePath(before)) << what;
            EXPECT_EQ(SewnPoints(card), SewnPoints(before)) << what;
            EXPECT_EQ(ColoursOf(card), ColoursOf(before)) << what;
            // A design for the 180 x 130 mm hoop stays in it, shown turned as before.
            EXPECT_EQ(card->info.tooBig, before->info.tooBig) << what;
            if (file[HoopCodeByte] == 180) {
                EXPECT_EQ(Sides(card->hoop), Sides(before->hoop)) << what;
            }
            FreeDesign(card);
            // Version 1 now: a second run counts it as such and leaves it.
            EXPECT_EQ(ConvertPesToVersion1(path.c_str()), Version2To1AlreadyVersion1) << what;
            EXPECT_EQ(ReadBytes(path), after) << what;
            converted++;
            FreeDesign(before);
            continue;
        }
        EXPECT_EQ(ReadBytes(path), file) << what;
        FreeDesign(before);
    }
    EXPECT_GE(converted, 25);
}

TEST(PesToolVersion2To1, FilesWithoutCardStitchesAreNeverEmptied) {
    // A version-2 file saved without card data: its stitch objects are all there is.
    Bytes objectsOnly = ReadBytes(CorpusPath("pes/woven-hello_pem-4.pes"));
    MakeVersion2(objectsOnly);
    SetPecOffset(objectsOnly, uint32_t(objectsOnly.size() + 100));
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"stitch objects and no card data", objectsOnly},
        {"a blank version-2 file", ReadBytes(CorpusPath("pes/libpes-frno7-blank-v2.pes"))},
    };
    for (const Case& c : cases) {
        std::string path = Written("objects.pes", c.file);
        PesToolCounts counts = {};
        EXPECT_EQ(RunPesTool(PesToolVersion2To1, path.c_str(), false, &counts), PesToolNoStitches) << c.what;
        EXPECT_EQ(counts.count[PesToolNoStitches], 1) << c.what;
        EXPECT_EQ(ReadBytes(path), c.file) << c.what;
    }
}

TEST(PesToolVersion2To1, Version1FilesAreCountedAndLeftAlone) {
    std::string path = Copy("pes/emm-shamrockin.pes", "v1.pes");
    EXPECT_EQ(ConvertPesToVersion1(path.c_str()), Version2To1AlreadyVersion1);
    EXPECT_EQ(ReadBytes(path), ReadBytes(CorpusPath("pes/emm-shamrockin.pes")));
}

// Each tool with the object view on does what it does with it off.
TEST(PesTools, TheObjectViewSwitchChangesNothing) {
    Bytes version2 = ReadBytes(CorpusPath("pes/convkit-lobster.pes"));
    Bytes noCardData = ReadBytes(CorpusPath("pes/pemb-pes1fix.pes"));
    Damages[0].apply(noCardData);
    struct Case {
        PesTool tool;
        Bytes file;
        int32_t result;
    } cases[] = {
        {PesToolFitHoop, ReadBytes(CorpusPath("pes/pemb-pes1fix.pes")), FitHoopAdjusted},
        {PesToolFixCardData, noCardData, FixCardDataFixed},
        {PesToolVersion2To1, version2, Version2To1Converted},
    };
    for (const Case& c : cases) {
        std::string what = PesToolTitle(c.tool);
        std::string path = Written("view.pes", c.file);
        forceObjectView = false;
        EXPECT_EQ(RunPesTool(c.tool, path.c_str(), false, nullptr), c.result) << what;
        Bytes written = ReadBytes(path);
        EXPECT_NE(written, c.file) << what;
        WriteBytes(path, c.file);
        forceObjectView = true;
        EXPECT_EQ(RunPesTool(c.tool, path.c_str(), false, nullptr), c.result) << what;
        // Fix Card Data turns the object view off; the others leave it as they found it.
        EXPECT_EQ(forceObjectView, c.tool != PesToolFixCardData) << what;
        forceObjectView = false;
        EXPECT_EQ(ReadBytes(path), written) << what;
    }
}

TEST(PesTools, ReadOnlyAndOtherFilesAreNeverWritten) {
    Bytes noCardData = ReadBytes(CorpusPath("pes/pemb-pes1fix.pes"));
    Damages[0].apply(noCardData);
    Bytes version2 = ReadBytes(CorpusPath("pes/convkit-lobster.pes"));
    struct Case {
        PesTool tool;
        Bytes file; // a file the tool would write
        int32_t notWritten;
    } cases[] = {
        {PesToolFitHoop, OutlinePes(800, 800, 1), FitHoopNotWritten},
        {PesToolFixCardData, noCardData, FixCardDataNotWritten},
        {PesToolVersion2To1, version2, Version2To1NotWritten},
    };
    for (const Case& c : cases) {
        std::string what = PesToolTitle(c.tool);
        std::string path = Written("read-only.pes", c.file);
        MakeReadOnly(path, true);
        PesToolCounts counts = {};
        EXPECT_EQ(RunPesTool(c.tool, path.c_str(), false, &counts), PesToolReadOnly) << what;
        EXPECT_EQ(counts.count[PesToolReadOnly], 1) << what;
        // The worker itself cannot replace it either.
        int32_t result = c.tool == PesToolFitHoop       ? FitPesHoop(path.c_str(), false)
                         : c.tool == PesToolFixCardData ? FixPesCardData(path.c_str())
                                                        : ConvertPesToVersion1(path.c_str());
        EXPECT_EQ(result, c.notWritten) << what;
        EXPECT_EQ(ReadBytes(path), c.file) << what;
        MakeReadOnly(path, false);

        // A design of another type is passed over and counted nowhere.
        std::string pec = Copy("pec/emm-shamrockin.pec", "other.pec");
        PesToolCounts none = {};
        EXPECT_EQ(RunPesTool(c.tool, pec.c_str(), false, &none), PesToolNotPes) << what;
        for (int32_t n : none.count)
            EXPECT_EQ(n, 0) << what;
        EXPECT_EQ(ReadBytes(pec), ReadBytes(CorpusPath("pec/emm-shamrockin.pec"))) << what;
    }
}

TEST(PesTools, SummariesShowTheCountsInTheirOrder) {
    auto counts = [](std::vector<std::pair<int32_t, int32_t>> results) {
        PesToolCounts c = {};
        for (auto r : results)
            c.count[r.first] = r.second;
        return c;
    };
    const std::string notFit =
        "will not fit in a large hoop.  You will have to edit these in order to center or "
        "shrink the design.";
    const std::string colours =
        "with more than 63 color breaks.  You will have to edit these in order reduce the "
        "number of color breaks.";
    struct Case {
        PesTool tool;
        PesToolCounts counts;
        std::string text;
    } cases[] = {
        {PesToolFitHoop, counts({}), "The hoops on 0 files were adjusted."},
        {PesToolFitHoop,
         counts({{FitHoopAdjusted, 4},
                 {FitHoopTooLarge, 2},
                 {FitHoopTooManyColours, 1},
                 {PesToolReadOnly, 3},
                 {FitHoopAlreadyFits, 9},
                 {FitHoopNotRead, 5}}),
         "The hoops on 4 files were adjusted.\n\n2 files have designs that " + notFit +
             "\n\n1 files have designs " + colours + "\n\n3 files are read-only and were not processed."},
        {PesToolFixCardData, counts({{FixCardDataSound, 7}}), "0 files were fixed"},
        {PesToolFixCardData,
         counts({{FixCardDataFixed, 2},
                 {FixCardDataTooLarge, 1},
                 {FixCardDataTooManyColours, 5},
                 {PesToolNoStitches, 1}}),
         "2 files were fixed\n\n1 files have designs that " + notFit + "\n\n5 files have designs " + colours +
             "\n\n1 files have no stitches in their stitch objects and were not processed."},
        {PesToolVersion2To1,
         counts({{Version2To1Converted, 1},
                 {Version2To1AlreadyVersion1, 6},
                 {Version2To1TooManyColours, 2},
                 {PesToolReadOnly, 1},
                 {PesToolNoStitches, 2}}),
         "1 files were converted from PES2 to PES1.\n\n6 files are already version 1.\n\n2 files have "
         "designs " +
             colours +
             "\n\n1 files are read-only and were not processed.\n\n2 files have no stitches in their card "
             "data and "
             "were not processed."},
        {PesToolVersion2To1, counts({{Version2To1NotWritten, 3}}),
         "0 files were converted from PES2 to PES1."},
    };
    for (const Case& c : cases) {
        char text[PesToolSummarySize];
        PesToolSummary(c.tool, c.counts, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text) << PesToolTitle(c.tool);
    }
    // A short buffer is cut, never overrun.
    char small[12];
    PesToolSummary(PesToolFitHoop, counts({{FitHoopAdjusted, 4}}), small, sizeof small);
    EXPECT_EQ(std::string(small), "The hoops o");
    EXPECT_STREQ(PesToolTitle(PesToolFitHoop), "PES Fit Hoop");
    EXPECT_STREQ(PesToolTitle(PesToolFixCardData), "PES Fix Card Data");
    EXPECT_STREQ(PesToolTitle(PesToolVersion2To1), "PES2 To PES1");
}

} // namespace
