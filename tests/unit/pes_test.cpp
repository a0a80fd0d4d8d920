#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>

#include "design/type_handlers.h"
#include "formats/pes.h"
#include "test_support.h"

namespace {

void Put16(Bytes& b, int32_t value) {
    b.push_back(uint8_t(value));
    b.push_back(uint8_t(uint32_t(value) >> 8));
}

void PutFloat(Bytes& b, float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    Put16(b, int32_t(bits & 0xFFFF));
    Put16(b, int32_t(bits >> 16));
}

void PutClass(Bytes& b, const char* name) {
    Put16(b, 0xFFFF);
    Put16(b, 0);
    Put16(b, int32_t(strlen(name)));
    b.insert(b.end(), name, name + strlen(name));
}

// The common object header: rectangles A and B, and a transform moving by (dx, dy).
void PutHeader(Bytes& b, DesignRect bounds, float dx = 0, float dy = 0) {
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t v : {bounds.left, bounds.top, bounds.right, bounds.bottom}) Put16(b, v);
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f, dx, dy}) PutFloat(b, v);
}

struct Segment {
    int32_t kind, block;
    std::vector<std::pair<int16_t, int16_t>> points;
};

// A stitch object (CEmbOne) with its segments and colour table. `classIndex` tracks the stream's
// class indices: CEmbOne first, then CSewSeg.
void PutStitchObject(Bytes& b, int32_t* counter, int32_t* oneIndex, int32_t* segIndex, DesignRect bounds,
                     const std::vector<Segment>& segments, const std::vector<std::pair<int32_t, int32_t>>& colours,
                     float dx = 0, float dy = 0) {
    if (*oneIndex == 0) {
        PutClass(b, "CEmbOne");
        *oneIndex = ++*counter;
    } else {
        Put16(b, 0x8000 | *oneIndex);
    }
    ++*counter;
    PutHeader(b, bounds, dx, dy);
    Put16(b, 1);
    b.insert(b.end(), 0x3A - 0x2A, 0);
    Put16(b, int32_t(segments.size()));
    for (const Segment& s : segments) {
        if (*segIndex == 0) {
            PutClass(b, "CSewSeg");
            *segIndex = ++*counter;
        } else {
            Put16(b, 0x8000 | *segIndex);
        }
        ++*counter;
        Put16(b, s.kind);
        Put16(b, s.block);
        Put16(b, int32_t(s.points.size()));
        for (auto p : s.points) {
            Put16(b, p.first);
            Put16(b, p.second);
        }
    }
    Put16(b, int32_t(colours.size()));
    for (auto c : colours) {
        Put16(b, c.first);
        Put16(b, c.second);
    }
}

void PutRect(Bytes& b, int32_t* counter, int32_t* rectIndex, DesignRect bounds) {
    if (*rectIndex == 0) {
        PutClass(b, "CEmbRect");
        *rectIndex = ++*counter;
    } else {
        Put16(b, 0x8000 | *rectIndex);
    }
    ++*counter;
    PutHeader(b, bounds);
    b.insert(b.end(), 0x58 - 0x28, 0);
}

// A PES file: header, object stream, then the card data (a PEC block, or none).
Bytes MakePes(const char* signature, int32_t hoopCode, int32_t objectCount, const Bytes& objects, const Bytes* pec) {
    Bytes file(signature, signature + 8);
    Put16(file, 0);
    Put16(file, 0); // PEC offset, filled below
    file.push_back(uint8_t(hoopCode));
    file.push_back(0);
    file.push_back(1);
    file.push_back(0);
    Put16(file, objectCount);
    file.insert(file.end(), objects.begin(), objects.end());
    uint32_t pecOffset = pec != nullptr ? uint32_t(file.size()) : 0x100000;
    file[8] = uint8_t(pecOffset);
    file[9] = uint8_t(pecOffset >> 8);
    file[10] = uint8_t(pecOffset >> 16);
    if (pec != nullptr) file.insert(file.end(), pec->begin() + 8, pec->end()); // the block, without "#PEC0001"
    return file;
}

Design* Read(const Bytes& file, int32_t* result) {
    return ReadPesDesign(file.data(), file.data() + file.size(), nullptr, result);
}

TEST(PesReader, CardDataIsReadLikeThePecFile) {
    int32_t result;
    Design* pes = LoadFile(FileTypePes, CorpusPath("pes/emm-shamrockin.pes"), &result);
    Design* pec = LoadFile(FileTypePec, CorpusPath("pec/emm-shamrockin.pec"), &result);
    ASSERT_NE(pes, nullptr);
    ASSERT_NE(pec, nullptr);
    EXPECT_EQ(pes->fileType, FileTypePec); // a PES read from its card data is a PEC design
    EXPECT_EQ(RecordsOf(pes), RecordsOf(pec));
    EXPECT_EQ(pes->stitchCount, 1473);
    EXPECT_EQ(pes->pesVersion, 1);
    FreeDesign(pes);
    FreeDesign(pec);
}

TEST(PesReader, TheHoopCodeChoosesTheHoopAndCode180TurnsTheDesign) {
    PecFixture fixture;
    fixture.stitches = {0x00, 0x00, 0x14, 0x00, 0x00, 0x0A}; // (0,0) (20,0) (20,10)
    Bytes pec = MakePec(fixture);
    struct Case {
        int32_t code;
        DesignRect hoop;
    } cases[] = {{0, {0, 0, 999, 999}}, {100, {0, 0, 999, 999}}, {1, {0, 0, 1299, 1800}},
                 {130, {0, 0, 1299, 1800}}, {180, {0, 0, 1800, 1300}}};
    for (const Case& c : cases) {
        int32_t result;
        Design* design = Read(MakePes("#PES0001", c.code, 0, {}, &pec), &result);
        ASSERT_NE(design, nullptr) << c.code;
        EXPECT_EQ(design->hoop.right, c.hoop.right) << c.code;
        EXPECT_EQ(design->hoop.bottom, c.hoop.bottom) << c.code;
        int32_t width = c.code == 180 ? 10 : 20;
        EXPECT_EQ(design->info.width, width) << c.code;
        EXPECT_EQ(design->extents.right - design->extents.left, width) << c.code;
        EXPECT_EQ(design->hoopOffsetX, (c.hoop.right - width) / 2 - design->extents.left) << c.code;
        if (c.code == 180) {
            // Centre (10, 5): (x, y) ends at (10 + y - 5, 5 + 10 - x).
            EXPECT_EQ(RecordsOf(design), (std::vector<StitchRecord>{
                                             {0, 0, ColourChange}, {5, 15, Move}, {5, -5, Stitch}, {15, -5, Stitch}}));
            EXPECT_EQ(design->extents.left, 5);
            EXPECT_EQ(design->extents.top, -5);
            EXPECT_EQ(design->extents.right, 15);
            EXPECT_EQ(design->extents.bottom, 15);
            EXPECT_EQ(design->info.height, 20);
        }
        FreeDesign(design);
    }
}

TEST(PesReader, VersionComesFromTheFirstSevenBytes) {
    Bytes pec = MakePec(PecFixture{{1}, {0x00, 0x00, 0x05, 0x05}});
    const struct {
        const char* signature;
        int32_t version;
    } cases[] = {{"#PES0001", 1}, {"#PES0020", 2}, {"#PES0100", 1}, {"#PES0060", 1}};
    for (const auto& c : cases) {
        int32_t result;
        Bytes file = MakePes(c.signature, 0, 0, {}, &pec);
        Design* design = Read(file, &result);
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(design->pesVersion, c.version) << c.signature;
        FreeDesign(design);
        Design* objects = ReadPesObjects(file.data(), file.data() + file.size(), &result);
        EXPECT_EQ(objects == nullptr, strcmp(c.signature, "#PES0001") != 0) << c.signature;
        if (objects == nullptr) {
            EXPECT_EQ(result, ResultCorruptedFile) << c.signature;
        }
        FreeDesign(objects);
    }
}

TEST(PesReader, WithoutCardStitchesTheObjectsAreSummarised) {
    Bytes objects;
    int32_t counter = 0, one = 0, seg = 0;
    // Two segments of colour block 1 then one of block 2: two colour entries.
    PutStitchObject(objects, &counter, &one, &seg, {600, 650, 700, 720},
                    {{0, 1, {{0, 0}, {10, 0}, {10, 10}}}, {0, 1, {{10, 10}, {20, 10}}}, {0, 2, {{20, 10}, {30, 30}}}},
                    {{0, 5}, {2, 13}});
    Bytes file = MakePes("#PES0001", 0, 1, objects, nullptr); // the PEC offset lies past the end
    int32_t result;
    ByteSource* source = static_cast<ByteSource*>(calloc(1, sizeof(ByteSource)));
    uint8_t* copy = static_cast<uint8_t*>(malloc(file.size()));
    memcpy(copy, file.data(), file.size());
    *source = ByteSource{ByteSourceOwnedBlock, FileTypePes, copy, copy + file.size(), nullptr};
    Design* design = ReadPesDesign(source->start, source->end, source, &result);
    CloseDesignBytes(source); // the design took the bytes over
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->fileType, FileTypePes);
    EXPECT_EQ(design->records, nullptr);
    EXPECT_EQ(design->info.noCardData, 1);
    EXPECT_EQ(design->info.stitchCountUnknown, 0);
    EXPECT_EQ(design->info.stitchCount, 7);
    EXPECT_EQ(design->stitchCount, 7);
    EXPECT_EQ(design->info.colourCount, 2);
    EXPECT_EQ(design->info.colours[0], 5);
    EXPECT_EQ(design->info.colours[1], 13);
    EXPECT_EQ(design->extents.left, 600);
    EXPECT_EQ(design->extents.bottom, 720);
    EXPECT_EQ(design->info.width, 100);
    EXPECT_EQ(design->hoop.left, 500); // the small canvas hoop
    EXPECT_EQ(design->hoopOffsetX, 0);
    EXPECT_EQ(Bytes(design->source.start, design->source.end), file);
    EXPECT_EQ(design->source.kind, ByteSourceOwnedBlock | ByteSourceEmbedded);
    FreeDesign(design); // frees the kept bytes
}

// Some programs write stitch objects only and leave the PEC offset 0 or pointing into the
// header. Such a file is read from its objects, as one whose card data lies past its end, and
// not by decoding the header's own bytes as card data. So is one whose card data the end of the
// file cuts short. Made by our writer (card data and stitch objects), then cut, its offset set.
TEST(PesReader, AnOffsetIntoTheHeaderMeansNoCardData) {
    Design* source = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {0, 0, Stitch}, {120, 40, Stitch},
                                              {0, 0, ColourChange}, {60, 90, Stitch}, {10, 10, Stitch}});
    source->info.colours[0] = 5;
    source->info.colours[1] = 13;
    Bytes written = Encoded(source, FileTypePes);
    FreeDesign(source);
    size_t pecOffset = written[8] | size_t(written[9]) << 8 | size_t(written[10]) << 16;
    ASSERT_GT(pecOffset, 18u);
    ASSERT_LT(pecOffset, written.size());
    DesignInfo objects;
    ASSERT_EQ(WalkPesObjects(written.data(), written.data() + written.size(), &objects, nullptr), ResultOk);
    ASSERT_GT(objects.stitchCount, 0);

    // The offset 0 or into the header, and card data cut short by the end of the file (its
    // stitch section recorded to end past it), are no card data.
    std::vector<Bytes> files;
    Bytes cut(written.begin(), written.begin() + ptrdiff_t(pecOffset));
    for (uint32_t offset : {0u, 8u, 12u, 17u}) {
        Bytes file = cut;
        file[8] = uint8_t(offset);
        file[9] = file[10] = file[11] = 0;
        files.push_back(file);
    }
    size_t stitchEnd = pecOffset + 0x202 + (written[pecOffset + 0x202] | size_t(written[pecOffset + 0x203]) << 8 |
                                            size_t(written[pecOffset + 0x204]) << 16);
    ASSERT_LE(stitchEnd, written.size());
    files.push_back(Bytes(written.begin(), written.begin() + ptrdiff_t(stitchEnd) - 1));
    files.push_back(Bytes(written.begin(), written.begin() + ptrdiff_t(pecOffset) + 0x220));
    for (size_t k = 0; k < files.size(); ++k) {
        const Bytes& file = files[k];
        std::string offset = "file " + std::to_string(k);
        EXPECT_TRUE(PesHasNoCardStitches(file.data(), file.data() + file.size())) << offset;
        int32_t result = -1;
        Design* design = Read(file, &result);
        ASSERT_NE(design, nullptr) << offset << ": " << result;
        EXPECT_EQ(design->fileType, FileTypePes) << offset;
        EXPECT_EQ(design->records, nullptr) << offset;
        EXPECT_EQ(design->info.noCardData, 1) << offset;
        EXPECT_EQ(design->info.stitchCount, objects.stitchCount) << offset;
        EXPECT_EQ(design->info.stitchCountUnknown, 0) << offset;
        EXPECT_EQ(ColoursOf(design), (std::vector<uint8_t>{5, 13})) << offset;
        EXPECT_EQ(Sides(design->extents), Sides(objects.extents)) << offset;
        FreeDesign(design);
        // The object-only loader, which the card-data repair uses, reads it too.
        Design* stitches = ReadPesObjects(file.data(), file.data() + file.size(), &result);
        ASSERT_NE(stitches, nullptr) << offset << ": " << result;
        EXPECT_EQ(stitches->noCardStitches, 1) << offset;
        EXPECT_EQ(stitches->stitchCount, objects.stitchCount) << offset;
        FreeDesign(stitches);
    }
    // The file as written keeps its card data, and so does one cut right after its stitches.
    EXPECT_FALSE(PesHasNoCardStitches(written.data(), written.data() + written.size()));
    EXPECT_FALSE(PesHasNoCardStitches(written.data(), written.data() + stitchEnd));

    // Cut short with an empty object stream (as the later versions' streams read), the file is
    // damaged, not an empty design; with only its offset pointing nowhere it stays an empty one.
    Bytes sectionCut(written.begin(), written.begin() + ptrdiff_t(stitchEnd) - 1);
    Bytes blockCut(written.begin(), written.begin() + ptrdiff_t(pecOffset) - 1);
    int32_t result = -1;
    for (Bytes* file : {&sectionCut, &blockCut}) {
        (*file)[16] = 0; // no objects
        result = -1;
        EXPECT_EQ(Read(*file, &result), nullptr) << file->size();
        EXPECT_EQ(result, ResultErrorReadingFile) << file->size();
    }
    Bytes noOffset(written.begin(), written.begin() + ptrdiff_t(pecOffset));
    noOffset[16] = 0; // no objects
    noOffset[8] = noOffset[9] = noOffset[10] = noOffset[11] = 0;
    Design* empty = Read(noOffset, &result);
    ASSERT_NE(empty, nullptr) << result;
    EXPECT_EQ(empty->info.stitchCount, 0);
    FreeDesign(empty);
}

TEST(PesReader, AShapeMakesTheStitchCountUnknown) {
    Bytes objects;
    int32_t counter = 0, one = 0, seg = 0, rect = 0;
    PutRect(objects, &counter, &rect, {550, 550, 800, 900});
    PutStitchObject(objects, &counter, &one, &seg, {600, 600, 700, 700}, {{0, 1, {{0, 0}, {10, 0}}}}, {{0, 20}});
    int32_t result;
    Design* design = Read(MakePes("#PES0001", 1, 2, objects, nullptr), &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->info.stitchCountUnknown, 1);
    EXPECT_EQ(design->info.colourCount, 1);
    EXPECT_EQ(design->extents.left, 550);
    EXPECT_EQ(design->extents.bottom, 900);
    EXPECT_EQ(design->hoop.left, 350); // hoop code 1: the large canvas hoop
    FreeDesign(design);
}

TEST(PesReader, OnlyTheLowByteOfTheObjectCountIsRead) {
    Bytes objects;
    int32_t counter = 0, rect = 0;
    for (int32_t i = 0; i < 45; ++i) PutRect(objects, &counter, &rect, {500, 500, 510 + i, 600});
    int32_t result;
    Design* design = Read(MakePes("#PES0001", 0, 300, objects, nullptr), &result); // 300 reads as 44
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->extents.right, 510 + 43);
    FreeDesign(design);
}

// Each kind of object is followed by a rectangle far away: the walker reaches it only when it
// stepped over the object by its right length.
TEST(PesReader, TheWalkerStepsOverEveryKindOfObject) {
    struct Kind {
        const char* name;
        std::function<void(Bytes&)> data; // after the common header
    } kinds[] = {
        {"CEmbCirc", [](Bytes& b) { b.insert(b.end(), 0x60 - 0x28, 0); }},
        {"CEmbLine",
         [](Bytes& b) {
             b.insert(b.end(), 0x4E - 0x28, 0);
             Put16(b, 3);
             b.insert(b.end(), 3 * 14, 0);
         }},
        {"CEmbPunch",
         [](Bytes& b) {
             b.insert(b.end(), 0x2A - 0x28, 0);
             PutClass(b, "CSewFigSeg");
             for (int32_t v : {3, 1, 2, 10, 10, 20, 20}) Put16(b, v);
             Put16(b, 0x8000 | 3); // a second segment, by reference
             for (int32_t v : {3, 1, 1, 30, 30}) Put16(b, v);
             b.insert(b.end(), 12, 0);
         }},
        {"CEmbNText",
         [](Bytes& b) {
             Put16(b, 2); // two letters, each with a chain of one segment
             PutClass(b, "CLetter");
             b.insert(b.end(), 0x2A, 0);
             PutClass(b, "CSewSeg");
             for (int32_t v : {0, 1, 2, 0, 0, 5, 5}) Put16(b, v);
             Put16(b, 0x8000 | 3);
             b.insert(b.end(), 0x2A, 0);
             Put16(b, 0x8000 | 5);
             for (int32_t v : {0, 1, 1, 7, 7}) Put16(b, v);
             Put16(b, 1); // one line start
             Put16(b, 1);
             b.insert(b.end(), 0x14, 0);
         }},
        {"CEmbAText",
         [](Bytes& b) {
             Put16(b, 0);
             Put16(b, 0);
             b.insert(b.end(), 0x18, 0);
         }},
    };
    for (const Kind& kind : kinds) {
        Bytes objects;
        PutClass(objects, kind.name);
        PutHeader(objects, {600, 600, 610, 610});
        kind.data(objects);
        int32_t counter = 0, rect = 0;
        PutRect(objects, &counter, &rect, {500, 500, 1400, 1450});
        int32_t result;
        Design* design = Read(MakePes("#PES0001", 0, 2, objects, nullptr), &result);
        ASSERT_NE(design, nullptr) << kind.name;
        EXPECT_EQ(design->extents.right, 1400) << kind.name;
        EXPECT_EQ(design->extents.bottom, 1450) << kind.name;
        EXPECT_EQ(design->info.stitchCountUnknown, 1) << kind.name;
        FreeDesign(design);
    }
}

TEST(PesObjects, TheObjectOnlyLoaderMakesRecords) {
    Bytes objects;
    int32_t counter = 0, one = 0, seg = 0;
    PutStitchObject(objects, &counter, &one, &seg, {600, 600, 700, 700},
                    {{1, 1, {{0, 0}, {50, 50}}}, {0, 1, {{50, 50}, {60, 50}, {60, 60}}}, {1, 1, {{60, 60}, {90, 60}}},
                     {0, 2, {{90, 60}, {95, 65}}}},
                    {{0, 20}, {3, 5}}, 500, 400);
    Bytes file = MakePes("#PES0001", 0, 1, objects, nullptr);
    int32_t result;
    Design* design = ReadPesObjects(file.data(), file.data() + file.size(), &result);
    ASSERT_NE(design, nullptr) << result;
    EXPECT_EQ(design->noCardStitches, 1);
    // A leading jump segment gives no Move; each segment's colour follows its first point.
    EXPECT_EQ(RecordsOf(design), (std::vector<StitchRecord>{{0, 0, ColourChange},
                                                            {550, 450, Move},
                                                            {560, 450, Stitch},
                                                            {560, 460, Stitch},
                                                            {560, 460, Move},
                                                            {590, 460, Jump},
                                                            {590, 460, Move},
                                                            {1, 0, ColourChange},
                                                            {595, 465, Stitch}}));
    EXPECT_EQ(design->stitchCount, 9);
    EXPECT_EQ(design->pesHoopCode, 0);
    FreeDesign(design);

    Bytes shapes;
    int32_t rect = 0;
    counter = 0;
    PutRect(shapes, &counter, &rect, {500, 500, 600, 600});
    Bytes withShape = MakePes("#PES0001", 0, 1, shapes, nullptr);
    EXPECT_EQ(ReadPesObjects(withShape.data(), withShape.data() + withShape.size(), &result), nullptr);
    EXPECT_EQ(result, ResultObjectBased);
}

TEST(PesTagReader, CountsEachTagOnceAndMatchesNamesOverTheirStoredLength) {
    Bytes b;
    PutClass(b, "CEmb"); // a prefix of "CEmbOne": matches it
    size_t second = b.size();
    PutClass(b, "CFancy");
    size_t third = b.size();
    Put16(b, 0x8001);
    size_t fourth = b.size();
    Put16(b, 0x8007);
    Put16(b, 0x8000);
    PesTagReader tags;
    tags.Reset();
    size_t data;
    bool truncated = false;
    EXPECT_EQ(tags.Read(b.data(), b.size(), 0, &data, &truncated), PesOne);
    EXPECT_EQ(data, 10u);
    EXPECT_EQ(tags.Read(b.data(), b.size(), 0, &data, &truncated), PesOne); // read again: no new index
    EXPECT_EQ(tags.Read(b.data(), b.size(), second, &data, &truncated), PesUnknown);
    EXPECT_EQ(tags.Read(b.data(), b.size(), third, &data, &truncated), PesOne); // CEmbOne has index 1
    EXPECT_EQ(tags.Read(b.data(), b.size(), fourth, &data, &truncated), PesUnknown); // no class has 7
    EXPECT_EQ(tags.Read(b.data(), b.size(), fourth + 2, &data, &truncated), PesEnd);
    EXPECT_FALSE(truncated);
    EXPECT_EQ(tags.Read(b.data(), 7, 0, &data, &truncated), PesEnd); // the name runs past the bytes
    EXPECT_TRUE(truncated);
}

// Figures taken from the files' bytes by hand.
TEST(PesCorpus, FiguresAgreeWithTheFiles) {
    int32_t result;
    Design* blank = LoadFile(FileTypePes, CorpusPath("pes/libpes-frno7-blank-v1.pes"), &result);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->info.noCardData, 1);
    EXPECT_EQ(blank->info.colourCount, 0);
    FreeDesign(blank);

    Design* big = LoadFile(FileTypePes, CorpusPath("pes/emm-embroidermodder.pes"), &result);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->hoop.bottom, 1800); // hoop code 1
    EXPECT_EQ(big->info.tooBig, 1);    // 222.5 mm tall, from the card data's own test
    FreeDesign(big);
}

} // namespace
