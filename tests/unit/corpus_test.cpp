// Every reader of the type table against the real files of its format: each file loads or gives
// its result code, the figures decoded by hand agree, and every prefix of every file is read
// without a read outside it. A type with a reader is tested by being in the table; what its
// format promises beyond that is a row of the tables below.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/pes.h"
#include "design/threads.h"
#include "design/type_handlers.h"
#include "test_support.h"
#include "design/hoops.h"

namespace {

// Which prefixes of a file are tried. Every one for small files; for larger ones the first
// `head` and the last `tail` sizes, the multiples of a step between (`every` bytes, or the step
// that gives `spread` of them when `every` is 0), and the sizes around a section start where a
// cut changes how the file reads.
struct Sampling {
    size_t everyUpTo; // files up to this many bytes have every prefix tried
    size_t head, tail, spread, every;
};
const Sampling EveryPrefix = {SIZE_MAX, 0, 0, 0, 1};

// A section start: a fixed offset, or the little-endian number of `fieldBytes` bytes at `field`.
// The sizes from `before` bytes before it to `after` bytes after it are all tried.
struct Section {
    size_t offset, field, fieldBytes;
    size_t before, after;
};
const Section NoSection = {0, 0, 0, 0, 0};
// PES: the card data's header up to its first stitches, from the PEC offset at 8.
const Section PesCardData = {0, 8, 3, 0, 0x214};
// SEW: the end of the 7544-byte header and the first steps.
const Section SewSteps = {7544, 0, 0, 8, 64};
// XXX: around the palette block, from the offset at 252.
const Section XxxPalette = {0, 252, 4, 100, 101};

// Fixed-size stitch records after a header: a prefix of `size` bytes holds at most
// (size - header) / record stitches, and when `cutRefused`, a prefix that cuts the records the
// whole file holds is refused.
struct Records {
    size_t header, record;
    bool cutRefused;
};
const Records NoRecords = {0, 0, false};

const int32_t AnyCode = ResultOk;
const int32_t NoneMustLoad = -1;

struct PrefixRule {
    FileTypeId type;
    Sampling sampling;
    Section section;
    Records records;
    int32_t cutResult;    // the one code a refused prefix gives; AnyCode for any code with a message
    int32_t loadsWithin;  // every prefix this close to the end loads; NoneMustLoad for none
    BytesReader alsoRead; // a second reader of the same bytes, held to the same rules
};

// The PCS family: a cut before the last position record ends the records early; a cut in the
// 13 bytes after them still shows the design. Every EXP corpus file has jumps that a prefix
// cuts. PES files are read by the object-only loader too.
const PrefixRule PrefixRules[] = {
    {FileTypePes, {2048, 256, 64, 150, 0}, PesCardData, NoRecords, AnyCode, NoneMustLoad, ReadPesObjects},
    {FileTypePec, EveryPrefix, NoSection, NoRecords, AnyCode, NoneMustLoad, nullptr},
    {FileTypeHus, {2048, 64, 64, 120, 0}, NoSection, NoRecords, AnyCode, 0, nullptr},
    {FileTypePcs, {2048, 160, 400, 100, 0}, NoSection, {70, 9, true}, ResultErrorReadingFile, 13, nullptr},
    {FileTypePcd, {2048, 160, 400, 100, 0}, NoSection, {6, 9, true}, ResultErrorReadingFile, 13, nullptr},
    {FileTypePcq, {2048, 160, 400, 100, 0}, NoSection, {6, 9, true}, ResultErrorReadingFile, 13, nullptr},
    {FileTypeDst, {4096, 640, 64, 300, 0}, NoSection, {512, 3, false}, AnyCode, 0, nullptr},
    {FileTypeExp, {4096, 128, 64, 300, 0}, NoSection, {0, 2, false}, ResultErrorReadingFile, 0, nullptr},
    {FileTypeSew, {0, 16, 64, 0, 97}, SewSteps, NoRecords, AnyCode, 0, nullptr},
    {FileTypeCsd, {0, 80, 64, 0, 61}, NoSection, NoRecords, AnyCode, 0, nullptr},
    {FileTypeXxx, {4096, 300, 64, 100, 0}, XxxPalette, NoRecords, AnyCode, NoneMustLoad, nullptr},
};

// A type without a row has every prefix up to 4 KB tried, and 200 spread over a larger file with
// its last 64.
PrefixRule PrefixRuleOf(FileTypeId type) {
    for (const PrefixRule& rule : PrefixRules)
        if (rule.type == type) return rule;
    return PrefixRule{type, {4096, 0, 64, 200, 0}, NoSection, NoRecords, AnyCode, NoneMustLoad, nullptr};
}

std::vector<size_t> PrefixSizes(const Bytes& file, const PrefixRule& rule) {
    const Sampling& s = rule.sampling;
    size_t length = file.size(), start = rule.section.offset;
    if (rule.section.fieldBytes > 0) {
        start = 0;
        for (size_t i = 0; i < rule.section.fieldBytes && rule.section.field + i < length; ++i)
            start |= size_t(file[rule.section.field + i]) << (8 * i);
    }
    size_t step = s.every > 0 ? s.every : length / s.spread + 1;
    std::vector<size_t> sizes;
    for (size_t size = 0; size <= length; ++size) {
        bool nearSection = rule.section.after > 0 && size + rule.section.before >= start &&
                           size < start + rule.section.after;
        if (length <= s.everyUpTo || size < s.head || size + s.tail >= length || nearSection ||
            size % step == 0)
            sizes.push_back(size);
    }
    return sizes;
}

struct CorpusRule {
    FileTypeId type;
    size_t fewestFiles;     // the corpus holds at least this many files of the format
    size_t header;          // every file is longer than this
    int32_t fewestStitches; // in every design loaded
    FileTypeId cardType;    // the type a design read from card data takes
    bool fitsItsHoop;       // no design loaded is too big for its hoop
};

const CorpusRule CorpusRules[] = {
    {FileTypePes, 31, 0, 0, FileTypePec, false},      {FileTypePec, 1, 0, 1, FileTypePec, false},
    {FileTypeHus, 10, 0, 1, FileTypeHus, false},      {FileTypePcs, 11, 0, 1, FileTypePcs, true},
    {FileTypePcd, 0, 0, 1, FileTypePcd, true},        {FileTypePcq, 1, 0, 1, FileTypePcq, true},
    {FileTypeDst, 1, 512, 1, FileTypeDst, false},     {FileTypeExp, 1, 0, 1, FileTypeExp, false},
    {FileTypeSew, 10, 7544, 101, FileTypeSew, false}, {FileTypeCsd, 10, 0, 1001, FileTypeCsd, false},
    {FileTypeXxx, 15, 256, 1, FileTypeXxx, false},
};

// A type without a row: any number of files, each of which loads.
CorpusRule CorpusRuleOf(FileTypeId type) {
    for (const CorpusRule& rule : CorpusRules)
        if (rule.type == type) return rule;
    return CorpusRule{type, 0, 0, 0, type, false};
}

// The corpus files that are refused, with their result codes; every other file loads.
struct Refused {
    const char* file;
    int32_t result;
};

const Refused RefusedFiles[] = {
    // The PEC offset of this v6 file points at zeros: no start of stitch data.
    {"pes/libpes-ss-nothingv6.pes", ResultNoStitchStart},
    // A PES file named .pec is refused by its signature.
    {"pec/pemb-pembroider_shape_hatching_1.pec", ResultCorruptedFile},
};

// Figures decoded by hand from the files' bytes.
struct Known {
    const char* file;
    int32_t stitchCount;
    std::vector<uint8_t> colours;
    DesignRect extents;
    int32_t tooBig; // -1 where not decoded
};

const Known KnownFiles[] = {
    {"pec/convkit-trims.pec", 13, {22, 32}, {0, 0, 220, 90}, 0}, // blocks 22, 22, 32: the repeat joins
    {"pec/emm-embroidermodder.pec", 3418, {21}, {0, 0, 2225, 514}, 1},
    {"pec/emm-shamrockin.pec", 1473, {14}, {0, 1, 499, 494}, 0},
    {"dst/emm-embroidermodder.dst", 3407, {20}, {-613, 243, 1612, 757}, -1},
    {"dst/myemb-little-chick-in-egg.dst", 4118, {20, 2, 14, 5, 28, 13, 23, 30, 32}, {312, 236, 688, 766}, -1},
    {"dst/pemb-dst_no_color2.dst", 2926, {20}, {235, 195, 765, 823}, -1},
    {"exp/emm-embroidermodder.exp", 3407, {20}, {-613, 243, 1612, 757}, -1},
    {"exp/myemb-little-chick-in-egg.exp", 4118, {20, 2, 14, 5, 28, 13, 23, 30, 32}, {312, 236, 688, 766}, -1},
    {"exp/pemb-pembroider_bitmap_image_2.exp", 2100, {20, 2}, {309, 279, 699, 731}, -1},
};

class Readers : public ::testing::TestWithParam<FileTypeId> {
  protected:
    void SetUp() override { ResetFormatHoops(); }
    // Reading PCS colours fills the program-wide custom thread slots; put them back as they start.
    void TearDown() override {
        for (int32_t slot = 0; slot < CustomThreadSlots; ++slot)
            SetCustomThread(ThreadRgb24{0, 0, 0}, slot);
        ResetFormatHoops();
    }
};

// What the whole file reads as: through its stitch records, or, for a design drawn from its
// objects (no records), through its summary. Null members when the whole file is refused.
struct WholeRead {
    Design* design = nullptr;  // the reader's answer for the whole file
    Design* objects = nullptr; // PES: the whole file read from its objects
    ~WholeRead() {
        FreeDesign(design);
        FreeDesign(objects);
    }
};

// True when `part` holds nothing but a leading part of what `whole` holds: its records are the
// whole's first records, field by field and in order (a colour change is a record like any other,
// whose x is the colour's position in the list, so a prefix may end right after one but never
// have one the whole lacks or at another place), its colours the first of the whole's colours,
// its stitch count no larger. A design without records (drawn from PES objects) must agree with
// the whole file's object summary: a cut through the objects is refused, so one that reads has
// every object.
::testing::AssertionResult IsLeadingPart(const Design* part, const WholeRead& whole) {
    if (part->records == nullptr) {
        const Design* w = whole.objects;
        if (w == nullptr) return ::testing::AssertionFailure() << "object-based, but the whole file's objects are not read";
        if (part->info.stitchCount != w->info.stitchCount || ColoursOf(part) != ColoursOf(w) ||
            Sides(part->info.extents) != Sides(w->info.extents))
            return ::testing::AssertionFailure() << "object summary differs from the whole file's";
        return ::testing::AssertionSuccess();
    }
    const Design* w = whole.design;
    if (w == nullptr || w->records == nullptr)
        return ::testing::AssertionFailure() << "records, but the whole file gives none";
    if (part->recordCount > w->recordCount)
        return ::testing::AssertionFailure() << part->recordCount << " records, the whole file " << w->recordCount;
    for (int32_t i = 0; i < part->recordCount; ++i)
        if (!(part->records[i] == w->records[i]))
            return ::testing::AssertionFailure() << "record " << i << " is " << part->records[i] << ", the whole file's "
                                                 << w->records[i];
    std::vector<uint8_t> colours = ColoursOf(part), wholeColours = ColoursOf(w);
    if (colours.size() > wholeColours.size() || !std::equal(colours.begin(), colours.end(), wholeColours.begin()))
        return ::testing::AssertionFailure() << "colours are not the whole file's first colours";
    if (part->stitchCount > w->stitchCount)
        return ::testing::AssertionFailure() << part->stitchCount << " stitches, the whole file " << w->stitchCount;
    return ::testing::AssertionSuccess();
}

// Reads the prefix start..end with `read` and checks what it answers against the rule and the
// whole file's reading; answers whether it gave a design.
bool ExpectPrefixRead(BytesReader read, const uint8_t* start, const uint8_t* end, const PrefixRule& rule,
                      const WholeRead& whole, const std::string& file) {
    size_t size = size_t(end - start);
    int32_t result = -1;
    Design* design = read(start, end, &result);
    EXPECT_EQ(design == nullptr, result != ResultOk) << file << " cut at " << size;
    if (design == nullptr) {
        EXPECT_STRNE(ResultMessage(result), "") << file << " cut at " << size;
        if (rule.cutResult != AnyCode) {
            EXPECT_EQ(result, rule.cutResult) << file << " cut at " << size;
        }
        return false;
    }
    EXPECT_TRUE(IsLeadingPart(design, whole)) << file << " cut at " << size;
    if (rule.records.record > 0) {
        size_t room = size < rule.records.header ? 0 : (size - rule.records.header) / rule.records.record;
        EXPECT_LE(size_t(design->stitchCount), room) << file << " cut at " << size;
    }
    FreeDesign(design);
    return true;
}

// The whole file through `read`, and for PES through its objects as well.
void ReadWhole(BytesReader read, FileTypeId type, const uint8_t* start, const uint8_t* end, WholeRead* whole) {
    int32_t result = -1;
    whole->design = read(start, end, &result);
    if (type != FileTypePes || read != TypeHandlerOf(FileTypePes).read) return;
    forceObjectView = true;
    whole->objects = read(start, end, &result);
    forceObjectView = false;
}

// Every reader on truncations of every corpus file: each either fails with a result code that
// has a message, or gives a leading part of what the whole file gives (IsLeadingPart). Under
// AddressSanitizer the bytes past each prefix are poisoned, so any read past it fails.
TEST_P(Readers, EveryPrefixOfEveryCorpusFileFailsOrReadsALeadingPart) {
    FileTypeId type = GetParam();
    PrefixRule rule = PrefixRuleOf(type);
    BytesReader read = TypeHandlerOf(type).read;
    std::vector<std::string> files = CorpusFiles(FileTypeExtension(type));
    if (files.empty()) GTEST_SKIP() << "no corpus files";
    for (const std::string& file : files) {
        Bytes bytes = ReadBytes(CorpusPath(file));
        PrefixBlock block(bytes);
        WholeRead whole, wholeObjects;
        ReadWhole(read, type, block.Start(), block.Limit(bytes.size()), &whole);
        if (rule.alsoRead != nullptr) ReadWhole(rule.alsoRead, type, block.Start(), block.Limit(bytes.size()), &wholeObjects);
        size_t recordsEnd = rule.records.header +
                            rule.records.record * size_t(whole.design != nullptr ? whole.design->stitchCount : 0);
        int32_t refused = 0;
        for (size_t size : PrefixSizes(bytes, rule)) {
            const uint8_t* end = block.Limit(size);
            bool loaded = ExpectPrefixRead(read, block.Start(), end, rule, whole, file);
            refused += !loaded;
            if (rule.records.cutRefused && size < recordsEnd) {
                EXPECT_FALSE(loaded) << file << " cut at " << size;
            }
            if (rule.loadsWithin != NoneMustLoad && size + size_t(rule.loadsWithin) >= bytes.size()) {
                EXPECT_TRUE(loaded) << file << " cut at " << size;
            }
            if (rule.alsoRead != nullptr) ExpectPrefixRead(rule.alsoRead, block.Start(), end, rule, wholeObjects, file);
        }
        EXPECT_GT(refused, 0) << file;
    }
}

// Each corpus file loads through the type's load entry, or gives its result code.
TEST_P(Readers, EveryCorpusFileLoadsAndKnownFiguresAgree) {
    FileTypeId type = GetParam();
    CorpusRule rule = CorpusRuleOf(type);
    std::vector<std::string> files = CorpusFiles(FileTypeExtension(type));
    ASSERT_GE(files.size(), rule.fewestFiles);
    if (files.empty()) GTEST_SKIP() << "no corpus files";
    size_t known = 0, knownOfType = 0;
    for (const Known& k : KnownFiles)
        knownOfType += FileTypeOfPath(k.file) == type;
    for (const std::string& file : files) {
        EXPECT_GT(ReadBytes(CorpusPath(file)).size(), rule.header) << file;
        int32_t expected = ResultOk;
        for (const Refused& r : RefusedFiles)
            if (file == r.file) expected = r.result;
        int32_t result = -1;
        Design* design = LoadFile(type, CorpusPath(file), &result);
        EXPECT_EQ(result, expected) << file;
        EXPECT_EQ(design == nullptr, result != ResultOk) << file;
        if (design == nullptr) {
            EXPECT_STRNE(ResultMessage(result), "") << file;
            continue;
        }
        EXPECT_TRUE(design->fileType == type || design->fileType == rule.cardType) << file;
        EXPECT_GE(design->stitchCount, rule.fewestStitches) << file;
        EXPECT_EQ(design->info.stitchCount, design->stitchCount) << file;
        if (design->stitchCount > 0) {
            EXPECT_GE(design->info.colourCount, 1) << file;
        }
        if (design->records != nullptr) {
            // The records start with the first colour, and the extents are the ones they give.
            EXPECT_EQ(design->records[0].flag, ColourChange) << file;
            DesignRect extents = design->extents;
            ComputeExtents(design, &extents);
            EXPECT_EQ(Sides(extents), Sides(design->extents)) << file;
        }
        if (rule.fitsItsHoop) {
            EXPECT_EQ(design->info.tooBig, 0) << file;
        }
        for (const Known& k : KnownFiles) {
            if (file != k.file) continue;
            known++;
            EXPECT_EQ(design->stitchCount, k.stitchCount) << file;
            EXPECT_EQ(ColoursOf(design), k.colours) << file;
            EXPECT_EQ(Sides(design->extents), Sides(k.extents)) << file;
            if (k.tooBig >= 0) {
                EXPECT_EQ(design->info.tooBig, k.tooBig) << file;
            }
            EXPECT_EQ(design->info.badCardData, 0) << file;
        }
        FreeDesignObject(type, design);
    }
    EXPECT_EQ(known, knownOfType) << "figures of a file the corpus does not list";
}

INSTANTIATE_TEST_SUITE_P(TypeTable, Readers, ::testing::ValuesIn(ReaderTypes()),
                         [](const ::testing::TestParamInfo<FileTypeId>& info) {
                             return std::string(FileTypeExtension(info.param));
                         });

} // namespace
