#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/type_handlers.h"
#include "design/threads.h"
#include "formats/pcs.h"
#include "test_support.h"
#include "services/settings.h"

namespace {

void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
uint32_t Get16(const Bytes& b, size_t at) {
    return b[at] | uint32_t(b[at + 1]) << 8;
}
int32_t Get32(const Bytes& b, size_t at) {
    return int32_t(Get16(b, at) | Get16(b, at + 2) << 16);
}

// One 9-byte record of the "2" and "1" layouts.
struct Raw {
    int32_t x, y;
    uint8_t flag;
};
Raw Position(int32_t x, int32_t y) {
    return Raw{x, y, 0};
}
Raw ColourSlot(uint8_t slot) {
    return Raw{slot, 0, 3};
}

// A file in the "2" layout: PCS files carry `colours` (16 of them when empty: black), then the
// count of position records, the records and the trailer bytes.
Bytes FixedFile(FileTypeId type, uint8_t hoopCode, const std::vector<Raw>& records,
                const Bytes& trailer = Bytes(13, 0), const std::vector<ThreadRgb24>& colours = {}) {
    Bytes b = {'2', hoopCode};
    Put16(b, 16);
    if (type == FileTypePcs) {
        for (int32_t slot = 0; slot < 16; ++slot) {
            ThreadRgb24 rgb = slot < int32_t(colours.size()) ? colours[slot] : ThreadRgb24{0, 0, 0};
            b.insert(b.end(), {rgb.red, rgb.green, rgb.blue, 0});
        }
    }
    uint32_t positions = 0;
    for (const Raw& r : records)
        if (r.flag != 3) positions++;
    Put16(b, positions);
    for (const Raw& r : records) {
        Put32(b, uint32_t(r.x));
        Put32(b, uint32_t(r.y));
        b.push_back(r.flag);
    }
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

Design* Read(const Bytes& file, FileTypeId type, int32_t* result) {
    return ReadPcsFamilyDesign(file.data(), file.data() + file.size(), type, result);
}

// Reading PCS colours fills the program-wide custom thread slots; put them back as they start.
class PcsFiles : public ::testing::Test {
  protected:
    void TearDown() override {
        for (int32_t slot = 0; slot < CustomThreadSlots; ++slot)
            SetCustomThread(ThreadRgb24{0, 0, 0}, slot);
    }
};
class PcsReader : public PcsFiles {};
class PcsCorpus : public PcsFiles {};

// 1/6 mm with 8 fraction bits for a length in 0.1 mm that is a multiple of 10.
int32_t Fixed(int32_t tenths) {
    return tenths / 10 * 6 * 256;
}

TEST_F(PcsReader, FixedLayoutPositionsColoursAndCount) {
    // Positions at (10, 20) and (30, 0) mm counted up from the bottom of the 80 x 80 mm hoop,
    // with colour changes (one of an unknown slot) that the count leaves out.
    Bytes file =
        FixedFile(FileTypePcs, 2,
                  {ColourSlot(1), Position(Fixed(100), Fixed(200)), ColourSlot(20), Position(Fixed(300), 0)},
                  Bytes(13, 0), {{255, 0, 0}, {0, 255, 0}});
    int32_t result = -1;
    Design* design = Read(file, FileTypePcs, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(design->fileType, FileTypePcs);
    // Slot 1 is green (PCS "Green" 110), slot 20 counts as slot 0: red (PCS "Red").
    std::vector<StitchRecord> expected = {
        {0, 0, ColourChange}, {100, 600, Move}, {1, 0, ColourChange}, {300, 800, Stitch}};
    EXPECT_EQ(RecordsOf(design), expected);
    ASSERT_EQ(design->info.colourCount, 2);
    EXPECT_EQ(design->info.colours[0], 110);
    EXPECT_EQ(ThreadRgb(design->info.colours[1]), (ThreadRgb24{255, 0, 0}));
    EXPECT_EQ(design->stitchCount, 2);
    EXPECT_EQ(design->info.stitchCount, 2);
    DesignRect extents = {100, 600, 300, 800};
    EXPECT_EQ(memcmp(&design->extents, &extents, sizeof extents), 0);
    EXPECT_EQ(memcmp(&design->info.extents, &extents, sizeof extents), 0);
    EXPECT_EQ(design->info.width, 200);
    EXPECT_EQ(design->info.height, 200);
    EXPECT_EQ(design->startPoint.x, 0);
    EXPECT_EQ(design->startPoint.y, 0);
    EXPECT_EQ(design->hoop.right, 800);
    EXPECT_EQ(design->hoop.bottom, 800);
    EXPECT_EQ(design->hoopOffsetY, 0);
    EXPECT_EQ(design->info.tooBig, 0);
    FreeDesign(design);
}

TEST_F(PcsReader, FixedPointIsRoundedThenShiftedArithmetically) {
    // raw -1: MulDiv gives -2 (-1.67 rounded), shifted right by 8 gives -1, not 0.
    // raw 1535: 2558.3 -> 2558 -> 9; raw 1536: 2560 -> 10.
    struct Case {
        int32_t raw, x;
    } cases[] = {{-1, -1}, {0, 0}, {1535, 9}, {1536, 10}, {-1536, -10}, {-1537, -11}};
    for (const Case& c : cases) {
        Bytes file = FixedFile(FileTypePcd, 2, {Position(c.raw, 0)});
        int32_t result;
        Design* design = Read(file, FileTypePcd, &result);
        ASSERT_NE(design, nullptr) << c.raw;
        EXPECT_EQ(design->records[1].x, c.x) << c.raw;
        FreeDesign(design);
    }
}

TEST_F(PcsReader, PcdAndPcqIgnoreColourChangesAndStartBlack) {
    for (FileTypeId type : {FileTypePcd, FileTypePcq}) {
        Bytes file =
            FixedFile(type, 1, {ColourSlot(4), Position(0, 0), ColourSlot(5), Position(Fixed(10), 0)});
        int32_t result;
        Design* design = Read(file, type, &result);
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(design->fileType, type);
        EXPECT_EQ(ColoursOf(design), std::vector<uint8_t>{96});
        std::vector<StitchRecord> expected = {{0, 0, ColourChange}, {0, 667, Move}, {10, 667, Stitch}};
        EXPECT_EQ(RecordsOf(design), expected);
        FreeDesign(design);
    }
}

TEST_F(PcsReader, OversizedSmallHoopTakesTheLargeHoop) {
    // 90 mm wide in the 80 x 80 mm hoop.
    Bytes file = FixedFile(FileTypePcs, 2, {Position(0, 0), Position(Fixed(900), Fixed(100))});
    int32_t result;
    Design* design = Read(file, FileTypePcs, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->hoop.right, 1200);
    EXPECT_EQ(design->hoop.bottom, 1150);
    EXPECT_EQ(design->hoopOffsetY, 350);
    EXPECT_EQ(design->info.tooBig, 1);
    // The colour added before the first position is slot 0's.
    EXPECT_EQ(ColoursOf(design), std::vector<uint8_t>{96});
    FreeDesign(design);

    // Too big for the large hoop: flagged, the hoop stays.
    file = FixedFile(FileTypePcs, 3, {Position(0, 0), Position(0, Fixed(1160))});
    design = Read(file, FileTypePcs, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->hoop.bottom, 1150);
    EXPECT_EQ(design->hoopOffsetY, 0);
    EXPECT_EQ(design->info.tooBig, 1);
    FreeDesign(design);
}

TEST_F(PcsReader, DesignAboveTheHoopIsMovedDown) {
    // y 85 mm in the 80 mm hoop: top -50; 10 mm tall, so it fits.
    Bytes file = FixedFile(FileTypePcs, 2, {Position(0, Fixed(850)), Position(0, Fixed(750))});
    int32_t result;
    Design* design = Read(file, FileTypePcs, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->extents.top, -50);
    EXPECT_EQ(design->hoopOffsetY, 50);
    EXPECT_EQ(design->info.tooBig, 0);
    FreeDesign(design);
}

TEST_F(PcsReader, TrailerBecomesNotes) {
    Bytes trailer = {'A', 'B', 'C', 0, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    std::string text(400, 'n');
    trailer.insert(trailer.end(), text.begin(), text.end());
    Bytes file = FixedFile(FileTypePcs, 2, {Position(0, 0)}, trailer);
    int32_t result;
    Design* design = Read(file, FileTypePcs, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(std::string(design->info.notes), "ABC" + std::string(296, 'n'));
    FreeDesign(design);

    // A file that ends with its records has no notes.
    file = FixedFile(FileTypePcs, 2, {Position(0, 0)}, Bytes());
    design = Read(file, FileTypePcs, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_STREQ(design->info.notes, "");
    FreeDesign(design);
}

TEST_F(PcsReader, LongLayout) {
    // "1": count at 1, records from 3, the 166.5 x 66.7 mm hoop; PCS slots keep default colours.
    Bytes file = {'1'};
    Put16(file, 2);
    for (Raw r : {ColourSlot(8), Position(Fixed(100), 0), Position(Fixed(200), Fixed(100))}) {
        Put32(file, uint32_t(r.x));
        Put32(file, uint32_t(r.y));
        file.push_back(r.flag);
    }
    int32_t result;
    Design* design = Read(file, FileTypePcs, &result);
    ASSERT_NE(design, nullptr);
    std::vector<StitchRecord> expected = {{0, 0, ColourChange}, {100, 667, Move}, {200, 567, Stitch}};
    EXPECT_EQ(RecordsOf(design), expected);
    EXPECT_EQ(ThreadRgb(design->info.colours[0]), (ThreadRgb24{255, 0, 0}));
    EXPECT_EQ(design->hoop.right, 1665);
    EXPECT_EQ(design->hoop.bottom, 667);
    FreeDesign(design);
}

// A file in the "0" layout: records of x, y, flag and the padding.
Bytes ShortFile(uint8_t hoopCode, const std::vector<Raw>& records) {
    Bytes b = {'0', hoopCode, 0, 0};
    Put16(b, uint32_t(records.size()));
    for (const Raw& r : records) {
        Put16(b, uint32_t(r.x));
        Put16(b, uint32_t(r.y));
        b.push_back(r.flag);
        b.insert(b.end(), hoopCode == 0 ? 1 : 2, 0xEE);
    }
    return b;
}

TEST_F(PcsReader, ShortLayoutRecordSizesAndFlaggedRecords) {
    // Hoop 0 (330 x 90) has 6-byte records, the others 7-byte ones. A record flagged 3 stays out
    // of the extents.
    for (uint8_t code : {uint8_t(0), uint8_t(3)}) {
        int32_t bottom = code == 0 ? 90 : 1150;
        Bytes file = ShortFile(code, {{6, 12, 0}, {60, 30, 3}, {30, 6, 7}});
        int32_t result;
        Design* design = Read(file, FileTypePcd, &result);
        ASSERT_NE(design, nullptr) << int(code);
        std::vector<StitchRecord> expected = {{0, 0, ColourChange},
                                              {10, int16_t(bottom - 20), Move},
                                              {100, int16_t(bottom - 50), Jump},
                                              {50, int16_t(bottom - 10), Stitch}};
        EXPECT_EQ(RecordsOf(design), expected) << int(code);
        EXPECT_EQ(design->extents.right, 50);
        EXPECT_EQ(design->extents.top, bottom - 20);
        EXPECT_EQ(design->stitchCount, 3);
        EXPECT_EQ(ColoursOf(design), std::vector<uint8_t>{96});
        FreeDesign(design);
    }
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST_F(PcsReader, TextLayout) {
    // The running offset grows by each fourth number; the line that is neither form ends reading;
    // the file's last byte is never read.
    Bytes file = Text(" header\nsecond\n1: 6 12\n2: 12 6 6\n3: 18 0\n4 18 0\nnot read: 0 0\n");
    int32_t result;
    Design* design = Read(file, FileTypePcd, &result);
    ASSERT_NE(design, nullptr);
    std::vector<StitchRecord> expected = {
        {0, 0, ColourChange}, {10, 70, Move}, {20, 70, Stitch}, {30, 80, Stitch}};
    EXPECT_EQ(RecordsOf(design), expected);
    EXPECT_EQ(design->stitchCount, 3);
    EXPECT_EQ(design->hoop.bottom, 90);
    EXPECT_EQ(design->hoopOffsetY, 10);
    EXPECT_EQ(ColoursOf(design), std::vector<uint8_t>{96});
    FreeDesign(design);

    // PCS and PCQ text files use the 166.5 x 66.7 mm hoop; the last byte (here a digit) is not read.
    design = Read(Text(" a\nb\n-1:-6 -6 \n1: 6 69"), FileTypePcq, &result);
    ASSERT_NE(design, nullptr);
    expected = {{0, 0, ColourChange}, {-10, 677, Move}, {10, 657, Stitch}};
    EXPECT_EQ(RecordsOf(design), expected);
    EXPECT_EQ(design->hoop.bottom, 667);
    FreeDesign(design);
}

TEST_F(PcsReader, RejectedFiles) {
    Bytes lastRecordCut = FixedFile(FileTypePcd, 2, {Position(0, 0), Position(0, 0)}, Bytes());
    lastRecordCut.pop_back();
    const std::vector<ReadCase> cases = {
        {"empty", Bytes(), ResultErrorReadingFile},
        {"unknown layout", Text("3abc"), ResultCorruptedFile},
        {"text of two lines", Text(" one\ntwo\n"), ResultCorruptedFile},
        {"hoop code 4", FixedFile(FileTypePcs, 4, {Position(0, 0)}), ResultErrorReadingFile},
        {"short layout hoop code 9", ShortFile(9, {{0, 0, 0}}), ResultErrorReadingFile},
        {"last record cut", lastRecordCut, ResultErrorReadingFile},
        {"position beyond a record", FixedFile(FileTypePcd, 2, {Position(Fixed(40000), 0)}),
         ResultErrorReadingFile},
        {"short position beyond a record", ShortFile(0, {{60000, 0, 0}}), ResultErrorReadingFile},
        {"text position beyond a record", Text(" \n\n1: 99999 0\n"), ResultErrorReadingFile},
    };
    ExpectReadResults(FileTypePcd, cases);
}

// Figures taken from the files' bytes by hand.
TEST_F(PcsCorpus, FiguresAgreeWithTheFiles) {
    int32_t result;
    Design* pcs = LoadFile(FileTypePcs, CorpusPath("pcs/emm-shamrockin.pcs"), &result);
    ASSERT_NE(pcs, nullptr);
    // Hoop code 3; 1473 positions; one colour change to slot 0, which holds (0, 255, 0).
    EXPECT_EQ(pcs->hoop.right, 1200);
    EXPECT_EQ(pcs->hoop.bottom, 1150);
    EXPECT_EQ(pcs->stitchCount, 1473);
    EXPECT_EQ(pcs->recordCount, 1474);
    EXPECT_EQ(ColoursOf(pcs), std::vector<uint8_t>{110});
    // First record (81100, 59750): x 135166.7 -> 135167 >> 8 = 527; y 1150 - 388 = 762.
    EXPECT_EQ(pcs->records[1], (StitchRecord{527, 762, Move}));
    DesignRect extents = {350, 330, 848, 823};
    EXPECT_EQ(memcmp(&pcs->extents, &extents, sizeof extents), 0);
    EXPECT_EQ(pcs->startPoint.x, 177);
    EXPECT_EQ(pcs->startPoint.y, 432);
    EXPECT_STREQ(pcs->info.notes, "");

    // The PCQ file of the same design: hoop code 1, no colours, the same shape.
    Design* pcq = LoadFile(FileTypePcq, CorpusPath("pcq/emm-shamrockin.pcq"), &result);
    ASSERT_NE(pcq, nullptr);
    EXPECT_EQ(pcq->hoop.right, 1665);
    EXPECT_EQ(pcq->stitchCount, 1473);
    EXPECT_EQ(ColoursOf(pcq), std::vector<uint8_t>{96});
    EXPECT_EQ(pcq->records[1], (StitchRecord{760, 554, Move}));
    EXPECT_EQ(pcq->info.width, pcs->info.width);
    EXPECT_EQ(pcq->info.height, pcs->info.height);
    FreeDesign(pcs);
    FreeDesign(pcq);
}

// The writer's settings are answered by each test's choices, 0 (unset) until it makes them.
class PcsWriter : public PcsFiles {
  protected:
    WriterSettings settings;

    // Runs the writer on a design as the frame hands it over.
    static Bytes Written(Design* design) { return Encoded(design, FileTypePcs, "label"); }
};

// A PCS design: one colour change per entry of `colours` (ThreadTable indices), each followed by
// a stitch, after a first Move at (0, 0).
Design* ColouredDesign(const std::vector<int32_t>& colours) {
    Design* design = CreateDesign(FileTypePcs, 10);
    for (size_t i = 0; i < colours.size(); ++i) {
        AppendColourChange(design, colours[i]);
        if (i == 0) AppendRecord(design, 0, 0, Move);
        AppendRecord(design, int32_t(i) * 10, 0, Stitch);
    }
    return design;
}

// Slots of the colour-change records of a written file.
std::vector<uint8_t> SlotsOf(const Bytes& file) {
    std::vector<uint8_t> slots;
    for (size_t at = 70, n = 0; n < Get16(file, 68); at += 9)
        if (file[at + 8] == 3)
            slots.push_back(file[at]);
        else
            n++;
    return slots;
}

ThreadRgb24 HeaderColour(const Bytes& file, int32_t slot) {
    return ThreadRgb24{file[4 + slot * 4], file[5 + slot * 4], file[6 + slot * 4]};
}

TEST_F(PcsWriter, HeaderRecordsAndTrailer) {
    settings.Choose(SettingPcsColours, ColoursStandard);
    Design* design = MakeDesign(FileTypePcs, {{0, 0, ColourChange},
                                              {100, 200, Move},
                                              {300, 400, Stitch},
                                              {0, 0, ColourChange},
                                              {120, 230, Jump},
                                              {500, 600, Stitch}});
    strcpy(design->info.notes, "hello notes");
    Bytes file = Written(design);
    // 70 header bytes, 6 records, 13 zero bytes, the notes and a zero.
    ASSERT_EQ(file.size(), 70u + 6 * 9 + 13 + 12);
    EXPECT_EQ(file[0], '2');
    EXPECT_EQ(file[1], 2); // 40 x 40 mm: the small hoop
    EXPECT_EQ(Get16(file, 2), 16u);
    const ThreadRgb24 defaults[16] = {{0, 0, 0},     {0, 0, 128},     {0, 0, 255},     {0, 128, 128},
                                      {0, 255, 255}, {128, 0, 128},   {255, 0, 255},   {128, 0, 0},
                                      {255, 0, 0},   {0, 128, 0},     {0, 255, 0},     {128, 128, 0},
                                      {255, 255, 0}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255}};
    for (int32_t slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(HeaderColour(file, slot), defaults[slot]) << slot;
        EXPECT_EQ(file[7 + slot * 4], 0) << slot;
    }
    EXPECT_EQ(Get16(file, 68), 4u);
    // Centred in the 80 x 80 mm hoop: dx = 400 - 300 = 100, dy = 400 - 400 = 0; y counts up
    // from the bottom (800). Raw = MulDiv(v * 256, 6, 10).
    struct Expected {
        int32_t x, y;
        uint8_t flag;
    } records[] = {{0, 0, 3}, {200 * 1536 / 10, 600 * 1536 / 10, 4}, {400 * 1536 / 10, 400 * 1536 / 10, 0},
                   {1, 0, 3}, {220 * 1536 / 10, 570 * 1536 / 10, 0}, {600 * 1536 / 10, 200 * 1536 / 10, 4}};
    for (size_t i = 0; i < 6; ++i) {
        size_t at = 70 + i * 9;
        EXPECT_EQ(Get32(file, at), records[i].x) << i;
        EXPECT_EQ(Get32(file, at + 4), records[i].y) << i;
        EXPECT_EQ(file[at + 8], records[i].flag) << i;
    }
    EXPECT_EQ(Bytes(file.begin() + 124, file.begin() + 137), Bytes(13, 0));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[137])), "hello notes");
    EXPECT_EQ(file.back(), 0);
    FreeDesign(design);
}

TEST_F(PcsWriter, HoopCodeByExtents) {
    struct Case {
        int32_t width, height;
        uint8_t code;
    } cases[] = {{800, 800, 2}, {801, 800, 3}, {800, 801, 3}, {0, 0, 2}};
    for (const Case& c : cases) {
        Design* design = MakeDesign(
            FileTypePcs, {{0, 0, ColourChange}, {0, 0, Move}, {int16_t(c.width), int16_t(c.height), Stitch}});
        Bytes file = Written(design);
        EXPECT_EQ(file[1], c.code) << c.width << " x " << c.height;
        FreeDesign(design);
    }
}

TEST_F(PcsWriter, StandardModeCountsSlotsAndWrapsAfterSixteen) {
    settings.Choose(SettingPcsColours, ColoursStandard);
    settings.Choose(SettingPcsVersion22, 1); // ignored in standard mode
    std::vector<int32_t> colours;
    for (int32_t i = 0; i < 18; ++i)
        colours.push_back(96 + i % 2);
    Design* design = ColouredDesign(colours);
    Bytes file = Written(design);
    std::vector<uint8_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1};
    EXPECT_EQ(SlotsOf(file), expected);
    EXPECT_EQ(HeaderColour(file, 1), (ThreadRgb24{0, 0, 128}));
    FreeDesign(design);
}

TEST_F(PcsWriter, BestModeDefinesSlotsFromMatchedThreads) {
    // PEC colours 1..17 (default settings: best, not 2.2). Each of the first 16 takes its own
    // slot with its matched thread's colour; the 17th reuses the nearest slot but the last.
    std::vector<int32_t> colours;
    for (int32_t i = 1; i <= 17; ++i)
        colours.push_back(i);
    Design* design = ColouredDesign(colours);
    Bytes file = Written(design);
    std::vector<uint8_t> slots = SlotsOf(file);
    ASSERT_EQ(slots.size(), 17u);
    int32_t previous = -1;
    for (int32_t j = 0; j < 16; ++j) {
        EXPECT_EQ(slots[j], j);
        int32_t thread = MatchThread(design, j, previous, FileTypePes, PecMatchTable, PecMatchRows);
        EXPECT_EQ(HeaderColour(file, j), ThreadRgb(thread)) << j;
        previous = thread;
    }
    ThreadRgb24 last = ThreadRgb(MatchThread(design, 16, previous, FileTypePes, PecMatchTable, PecMatchRows));
    int32_t best = -1;
    for (int32_t slot = 0; slot < 15; ++slot)
        if (best < 0 ||
            ColourDistance(last, HeaderColour(file, slot)) < ColourDistance(last, HeaderColour(file, best)))
            best = slot;
    EXPECT_EQ(slots[16], best);
    FreeDesign(design);
}

TEST_F(PcsWriter, Version22TakesNearestFreeDefaultSlot) {
    settings.Choose(SettingPcsVersion22, ChoiceYes);
    settings.Choose(SettingPcsColours, 3); // "Best for PCD 2.2" is a best mode too
    // Black three times: slot 0, then the nearest free slots (ties go to the lowest); PCS
    // "Red" takes slot 8. Once 0..14 are all taken, the nearest except the previous slot.
    std::vector<int32_t> colours = {96, 96, 96, 109};
    for (int32_t i = 0; i < 13; ++i)
        colours.push_back(96);
    Design* design = ColouredDesign(colours);
    Bytes file = Written(design);
    std::vector<uint8_t> slots = SlotsOf(file);
    ASSERT_EQ(slots.size(), 17u);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[1], 1);
    EXPECT_EQ(slots[2], 7);
    EXPECT_EQ(ThreadRgb(109), (ThreadRgb24{255, 0, 0}));
    EXPECT_EQ(slots[3], 8);
    std::vector<bool> used(16, false);
    for (int32_t j = 0; j < 16; ++j)
        used[slots[j]] = true;
    for (int32_t slot = 0; slot < 15; ++slot)
        EXPECT_TRUE(used[slot]) << slot;
    EXPECT_EQ(slots[16], slots[15] == 0 ? 1 : 0); // black again, never the previous slot
    EXPECT_EQ(HeaderColour(file, 8), (ThreadRgb24{255, 0, 0}));
    FreeDesign(design);
}

TEST_F(PcsWriter, SettingsAreAskedByNumberAndDefaultToBest) {
    Design* design = ColouredDesign({1, 2});
    Bytes file = Written(design);
    const std::vector<int32_t>& asked = settings.Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), 27), asked.end());
    // Best mode: slot 1 holds PEC colour 2's RGB, not the default (0, 0, 128).
    EXPECT_EQ(HeaderColour(file, 1), ThreadRgb(2));
    SetWriterSettingChoiceQuery(nullptr);
    Bytes unset = Written(design);
    EXPECT_EQ(unset, file);
    FreeDesign(design);
}

TEST_F(PcsWriter, RoundTripThroughTheFrame) {
    Design* design = MakeDesign(FileTypePcs, {{0, 0, ColourChange},
                                              {-200, -300, Move},
                                              {400, 250, Stitch},
                                              {0, 0, ColourChange},
                                              {401, 251, Jump},
                                              {-7, 13, Stitch},
                                              {1, 4, Stitch}});
    strcpy(design->info.notes, "Pfaff notes survive");
    std::string path = TempPath("roundtrip.pcs");
    ASSERT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypePcs, false), ResultOk);
    int32_t result;
    Design* back = LoadFile(FileTypePcs, path, &result);
    ASSERT_NE(back, nullptr) << result;
    EXPECT_STREQ(back->info.notes, "Pfaff notes survive");
    EXPECT_EQ(back->info.colourCount, 2);
    // 60 x 55 mm is written in the small hoop and read back shifted into it: dx = 400 - 100,
    // dy = 400 - (-25) = 425. The fixed point loses at most 0.1 mm: x reads back equal or one
    // less, y (counted from the bottom) equal or one more.
    EXPECT_EQ(back->hoop.right, 800);
    std::vector<StitchRecord> in = RecordsOf(design), out = RecordsOf(back);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].flag, in[i].flag == Jump ? uint8_t(Stitch) : in[i].flag) << i;
        if (in[i].flag == ColourChange) continue;
        int32_t dxRead = out[i].x - (in[i].x + 300), dyRead = out[i].y - (in[i].y + 425);
        EXPECT_TRUE(dxRead == 0 || dxRead == -1) << i << " " << out[i];
        EXPECT_TRUE(dyRead == 0 || dyRead == 1) << i << " " << out[i];
    }
    EXPECT_EQ(back->stitchCount, 5);
    FreeDesign(back);
    FreeDesign(design);
}

} // namespace
