#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>

#include "render/design_text.h"
#include "render/paint_stitches.h"
#include "services/settings.h"

// Beside DesignRect in the global namespace, where the test macros look for them; file-local.
static bool operator==(const DesignRect& a, const DesignRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& out, const DesignRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The settings a query answers; a setting not in the map reads as missing (choice 0).
std::map<int, int> storedChoices;
int StoredChoice(int setting) {
    auto found = storedChoices.find(setting);
    return found != storedChoices.end() ? found->second : 0;
}

// Every test starts and ends with the switches as a fresh program has them.
class DesignText : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        storedChoices.clear();
        LoadDisplaySwitches(nullptr);
        LoadTextSettings(nullptr);
        PrintQuality = 1;
    }
};

std::string StitchCount(int32_t count, bool unknown = false) {
    char text[StitchCountTextSize];
    memset(text, 'x', sizeof(text));
    FormatStitchCount(count, unknown, text, sizeof(text));
    return text;
}

DesignInfo InfoOf(int32_t width, int32_t height, int32_t stitches, std::initializer_list<uint8_t> colours) {
    DesignInfo info = {};
    info.width = width;
    info.height = height;
    info.stitchCount = stitches;
    for (uint8_t colour : colours)
        info.colours[info.colourCount++] = colour;
    return info;
}

std::string Summary(const DesignInfo& info) {
    char text[SewSummarySize];
    FormatSewSummary(&info, text, sizeof(text));
    return text;
}

std::string Notice(const DesignInfo* info) {
    char text[DesignNoticeSize];
    int32_t length = FormatDesignNotice(info, text, sizeof(text));
    EXPECT_EQ(size_t(length), strlen(text));
    return text;
}

TEST_F(DesignText, StitchCountsGroupThreeDigitsWithCommas) {
    struct Case {
        int32_t count;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1005, "1,005"},
        {8123, "8,123"},
        {100000, "100,000"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {2147483647, "2,147,483,647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StitchCount(c.count), c.text) << c.count;
    EXPECT_EQ(StitchCount(8123, true), "?");
    // A negative count (never read from a file) keeps its sign on the highest group only.
    EXPECT_EQ(StitchCount(-1234), "-1,234");
}

TEST_F(DesignText, StitchCountIsCutToItsBuffer) {
    char text[4];
    FormatStitchCount(1234567, false, text, sizeof(text));
    EXPECT_STREQ(text, "1,2");
}

TEST_F(DesignText, SewSummaryInMillimetresAndInches) {
    // Five colour blocks of four different threads.
    DesignInfo info = InfoOf(1234, 567, 8123, {5, 20, 5, 13, 29});
    storedChoices[SettingUnits] = 2;
    LoadTextSettings(StoredChoice);
    EXPECT_EQ(Summary(info), "123.40x56.70 mm; 8,123 stitches\n5 thread changes; 4 colors");

    info.sizeAsterisk = 1;
    EXPECT_EQ(Summary(info), "123.40x56.70 mm*; 8,123 stitches\n5 thread changes; 4 colors");

    // Units missing from the settings: inches.
    storedChoices.clear();
    LoadTextSettings(StoredChoice);
    DesignInfo inches = InfoOf(254, 127, 999, {20});
    inches.stitchCountUnknown = 1;
    EXPECT_EQ(Summary(inches), "1.00x0.50 inches; ? stitches\n1 thread changes; 1 colors");
    storedChoices[SettingUnits] = 1;
    LoadTextSettings(StoredChoice);
    EXPECT_EQ(Summary(inches), "1.00x0.50 inches; ? stitches\n1 thread changes; 1 colors");
}

TEST_F(DesignText, SewSummaryCountsDistinctThreadsNotIndexZero) {
    DesignInfo info = InfoOf(0, 0, 0, {0, 0, 7, 7});
    EXPECT_EQ(Summary(info), "0.00x0.00 inches; 0 stitches\n4 thread changes; 1 colors");
}

TEST_F(DesignText, SewSummaryIsCutToItsBuffer) {
    DesignInfo info = InfoOf(1234, 567, 8123, {5});
    char text[12];
    FormatSewSummary(&info, text, sizeof(text));
    EXPECT_STREQ(text, "4.86x2.23 i");
}

TEST_F(DesignText, NoticesInTheirOrderAndOnlyWhenSwitchedOn) {
    DesignInfo info = {};
    EXPECT_EQ(Notice(&info), "");
    EXPECT_EQ(Notice(nullptr), "");
    info.badCardData = 1;
    EXPECT_EQ(Notice(&info), "Bad Card Data??");
    info.noCardData = 1; // "No Card Data" wins over the bad-data line
    info.tooManyColours = 1;
    EXPECT_EQ(Notice(&info), "No Card Data\nToo many colors");
    info.noCardData = info.badCardData = 0;
    EXPECT_EQ(Notice(&info), "Too many colors");

    storedChoices[SettingDesignNotifications] = 2; // "NO"
    LoadTextSettings(StoredChoice);
    EXPECT_FALSE(DesignNotifications);
    EXPECT_EQ(Notice(&info), "");
    storedChoices[SettingDesignNotifications] = 1;
    LoadTextSettings(StoredChoice);
    EXPECT_EQ(Notice(&info), "Too many colors");

    // The words come from the string table where the host has one; a missing string keeps its own.
    SetNoticeTextSource([](int32_t id, char* text, int32_t size) {
        if (id == NoticeBadCardData) return false;
        snprintf(text, size_t(size), "string %d", int(id));
        return true;
    });
    info.noCardData = 1;
    EXPECT_EQ(Notice(&info), "string 609\nstring 612");
    info.noCardData = 0;
    info.badCardData = 1;
    EXPECT_EQ(Notice(&info), "Bad Card Data??\nstring 612");
    SetNoticeTextSource(nullptr);
}

TEST_F(DesignText, DisplaySwitchesAreOnUnlessNo) {
    struct Case {
        int hoopChoice, borderChoice;
        bool hoop, border;
    } cases[] = {{0, 0, true, true}, {1, 2, true, false}, {2, 1, false, true}, {2, 2, false, false}};
    for (const Case& c : cases) {
        storedChoices[SettingShowHoop] = c.hoopChoice;
        storedChoices[SettingShowBorder] = c.borderChoice;
        LoadDisplaySwitches(StoredChoice);
        EXPECT_EQ(ShowHoop, c.hoop) << c.hoopChoice;
        EXPECT_EQ(ShowBorder, c.border) << c.borderChoice;
    }
}

TEST_F(DesignText, MulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(MulDivRound(5, 1, 2), 3);
    EXPECT_EQ(MulDivRound(-5, 1, 2), -3);
    EXPECT_EQ(MulDivRound(5, -1, 2), -3);
    EXPECT_EQ(MulDivRound(4, 1, 3), 1);
    EXPECT_EQ(MulDivRound(1000, 100, 254), 394);            // 393.7
    EXPECT_EQ(MulDivRound(100000, 100000, 1000), 10000000); // the product needs 64 bits
    EXPECT_EQ(MulDivRound(1, 1, 0), -1);
    EXPECT_EQ(MulDivRound(2147483647, 2, 1), -1);
}

TEST_F(DesignText, CoverRectGrowsToTheReferenceAspect) {
    struct Case {
        const char* what;
        DesignRect box, reference;
        int32_t align;
        DesignRect result;
    } cases[] = {
        {"too wide: grows down", {0, 0, 100, 10}, {0, 0, 50, 50}, 0, {0, 0, 100, 100}},
        {"too tall: grows across", {10, 20, 20, 120}, {0, 0, 100, 50}, 0, {10, 20, 210, 120}},
        {"already in proportion", {0, 0, 40, 20}, {5, 5, 105, 55}, 0, {0, 0, 40, 20}},
        {"centred across", {10, 20, 20, 120}, {0, 0, 100, 50}, AlignCentreAcross, {-85, 20, 115, 120}},
        {"kept at the right", {10, 20, 20, 120}, {0, 0, 100, 50}, AlignRight, {-180, 20, 20, 120}},
        {"centred down", {0, 0, 100, 10}, {0, 0, 50, 50}, AlignCentreDown, {0, -45, 100, 55}},
        {"reference without width", {0, 0, 100, 10}, {0, 0, 0, 50}, 0, {0, 0, 100, 10}},
        {"reference without height", {0, 0, 100, 10}, {0, 0, 50, 0}, 0, {0, 0, 100, 10}},
        // An extreme aspect is held at 2^28 units instead of overflowing.
        {"extreme aspect", {0, 0, 10, 100000}, {0, 0, 100000, 1}, 0, {0, 0, 268435456, 100000}},
    };
    for (const Case& c : cases) {
        DesignRect box = c.box;
        CoverRectToAspect(&box, c.reference, c.align);
        EXPECT_EQ(box, c.result) << c.what;
    }
}

TEST_F(DesignText, DisplayRectIsTheHoopOrItsUnionWithTheStitches) {
    Design design = {};
    design.hoop = DesignRect{0, 0, 1000, 1000};
    struct Case {
        const char* what;
        DesignRect extents;
        int32_t offsetX, offsetY;
        DesignRect display;
    } cases[] = {
        {"inside", {-100, -200, 100, 200}, 500, 500, {0, 0, 1000, 1000}},
        {"touching every edge", {-500, -500, 500, 500}, 500, 500, {0, 0, 1000, 1000}},
        {"over the right edge", {-100, -100, 700, 100}, 500, 500, {0, 0, 1200, 1000}},
        {"over the top and left", {-700, -900, 0, 0}, 500, 500, {-200, -400, 1000, 1000}},
        {"wholly outside", {2000, 2000, 2100, 2100}, 0, 0, {0, 0, 2100, 2100}},
    };
    for (const Case& c : cases) {
        design.extents = c.extents;
        design.hoopOffsetX = c.offsetX;
        design.hoopOffsetY = c.offsetY;
        DesignRect display = {}, hoop = {};
        GetDisplayRect(&design, &display, &hoop);
        EXPECT_EQ(display, c.display) << c.what;
        EXPECT_EQ(hoop, design.hoop) << c.what;
    }
}

TEST_F(DesignText, ThumbnailRectanglesLeaveRoomForTheText) {
    const DesignRect cell = {10, 20, 210, 320};
    struct Case {
        const char* what;
        int32_t mode;
        FileTypeId type;
        int32_t drawnMode;
        DesignRect picture, text;
    } cases[] = {
        {"file name only", SummaryFilenameOnly, FileTypePec, 0, {10, 20, 210, 302}, {10, 304, 210, 320}},
        {"sew summary", SummarySewSummary, FileTypePec, 1, {10, 20, 210, 274}, {10, 276, 210, 320}},
        {"colour breaks: left half",
         SummaryColorBreaks,
         FileTypeDst,
         2,
         {10, 20, 110, 274},
         {10, 276, 210, 320}},
        {"PCD shows the sew summary",
         SummaryColorBreaks,
         FileTypePcd,
         1,
         {10, 20, 210, 274},
         {10, 276, 210, 320}},
        {"PCQ shows the sew summary",
         SummaryColorBreaks,
         FileTypePcq,
         1,
         {10, 20, 210, 274},
         {10, 276, 210, 320}},
    };
    for (const Case& c : cases) {
        // Name line 15 pixels, summary lines 14.
        ThumbnailLayout layout = LayOutThumbnail(cell, c.mode, c.type, 15, 14);
        EXPECT_EQ(layout.mode, c.drawnMode) << c.what;
        EXPECT_EQ(layout.picture, c.picture) << c.what;
        EXPECT_EQ(layout.text, c.text) << c.what;
    }
}

// A wide design in a square picture area fills its width and rests on the bottom, above the text.
TEST_F(DesignText, ThumbnailPictureRestsOnTheBottomOfItsArea) {
    ThumbnailLayout layout =
        LayOutThumbnail(DesignRect{0, 0, 200, 243}, SummarySewSummary, FileTypePec, 15, 14);
    DesignRect picture = layout.picture; // (0, 0, 200, 197)
    FitRectToAspect(&picture, DesignRect{0, 0, 2000, 1000}, 96, 96, AlignCentreAcross | AlignBottom);
    EXPECT_EQ(picture, (DesignRect{0, 97, 200, 197}));
}

TEST_F(DesignText, ActualSizePictureAtTrueSizeInTheTopRightCorner) {
    struct Case {
        const char* what;
        DesignRect area, display;
        int32_t resolutionX, resolutionY;
        ActualSizeLayout layout;
    } cases[] = {
        // 1000 x 500 units at 100 dpi: 393.7 x 196.9 pixels, rounded.
        {"fits",
         {0, 0, 2000, 1500},
         {0, 0, 1000, 500},
         100,
         100,
         {{1606, 0, 2000, 197}, {0, 0, 1581, 197}, {0, 222, 2000, 1500}}},
        {"unequal resolutions",
         {0, 0, 2000, 1500},
         {-500, -250, 500, 250},
         100,
         200,
         {{1606, 0, 2000, 394}, {0, 0, 1581, 394}, {0, 444, 2000, 1500}}},
        // Half a pixel rounds up: 127 units at 1 dpi.
        {"half a pixel",
         {0, 0, 20, 20},
         {0, 0, 127, 381},
         1,
         1,
         {{19, 0, 20, 2}, {0, 0, 19, 2}, {0, 2, 20, 20}}},
        // Wider than the area: squeezed across only; no room beside it, so the information goes
        // below it (with no texts to size it, it takes no height) and the notes below that.
        {"too wide",
         {100, 50, 1100, 1550},
         {0, 0, 3000, 500},
         100,
         100,
         {{100, 50, 1100, 247}, {100, 272, 1100, 272}, {100, 297, 1100, 1550}}},
        {"too tall",
         {0, 0, 2000, 300},
         {0, 0, 500, 1000},
         100,
         100,
         {{1803, 0, 2000, 300}, {0, 0, 1778, 300}, {0, 325, 2000, 300}}},
    };
    for (const Case& c : cases) {
        ActualSizeLayout layout = LayOutActualSize(c.area, c.display, c.resolutionX, c.resolutionY);
        EXPECT_EQ(layout.picture, c.layout.picture) << c.what;
        EXPECT_EQ(layout.information, c.layout.information) << c.what;
        EXPECT_EQ(layout.notes, c.layout.notes) << c.what;
    }
}

TEST_F(DesignText, ColourListSpreadsOverUpToFourColumns) {
    struct Case {
        const char* what;
        DesignRect area;
        int32_t count, columnWidth, lineHeight;
        int32_t columns, rows;
        bool scaled;
        DesignRect box;
    } cases[] = {
        {"seven in a tall narrow area: one column",
         {0, 0, 120, 400},
         7,
         100,
         20,
         1,
         7,
         false,
         {0, 0, 120, 400}},
        {"seven in a wide low area: three columns",
         {0, 0, 400, 60},
         7,
         100,
         20,
         3,
         3,
         false,
         {0, 0, 400, 60}},
        {"seven in a wider lower area: four columns",
         {0, 0, 400, 40},
         7,
         100,
         20,
         4,
         2,
         false,
         {0, 0, 400, 40}},
        // Shrunk to 83 % and 75 %: still legible, so every entry is drawn.
        {"ten: four columns scaled", {0, 0, 400, 50}, 10, 100, 20, 4, 3, true, {0, 0, 480, 60}},
        {"more columns no narrower: back one", {0, 0, 150, 150}, 2, 200, 10, 1, 2, true, {0, 0, 200, 200}},
        {"no colours", {0, 0, 100, 100}, 0, 50, 10, 1, 0, false, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        ColourColumns layout = LayOutColourColumns(c.area, c.count, c.columnWidth, c.lineHeight);
        EXPECT_EQ(layout.columns, c.columns) << c.what;
        EXPECT_EQ(layout.rows, c.rows) << c.what;
        EXPECT_EQ(layout.scaled, c.scaled) << c.what;
        EXPECT_EQ(layout.box, c.box) << c.what;
        EXPECT_EQ(layout.shown, c.count) << c.what;
        EXPECT_EQ(layout.more, 0) << c.what;
    }
}

// Where the texts of the information block fit beside the picture at full size they go there,
// as tall as they need; where they do not (a design nearly as wide as the page), they go below
// the picture across the area. Either way the block never covers the picture.
TEST_F(DesignText, ActualSizeInformationGoesBelowAWideDesignAndNeverCoversIt) {
    // 7.5 x 10 inches at 100 dpi; texts: summary 230 x 32, columns 120 wide, lines 16 high.
    const DesignRect area = {0, 0, 750, 1000};
    struct Case {
        const char* what;
        DesignRect display;
        int32_t count;
        DesignRect information, notes;
    } cases[] = {
        // 2 x 1 inches: 525 pixels of room; four columns of 20 colours need 5 rows: 32 + 80.
        {"narrow design: beside it", {0, 0, 508, 254}, 20, {0, 0, 525, 112}, {0, 137, 750, 1000}},
        // A short picture keeps the block as tall as its texts: 100 colours in 4 columns, 25 rows.
        {"long list beside a flat design", {0, 0, 508, 127}, 100, {0, 0, 525, 432}, {0, 457, 750, 1000}},
        // 6.9 inches: 35 pixels left, less than the summary needs: below, six columns' room but
        // four at most, 3 rows.
        {"wide design: below it", {0, 0, 1753, 508}, 10, {0, 225, 750, 305}, {0, 330, 750, 1000}},
        // Wider than the area: squeezed, and the block below it.
        {"wider than the page", {0, 0, 2540, 254}, 4, {0, 125, 750, 173}, {0, 198, 750, 1000}},
        // A list longer than the rest of the area stops at its bottom.
        {"below, cut at the area's bottom", {0, 0, 1753, 2286}, 100, {0, 925, 750, 1000}, {0, 1025, 750, 1000}},
        // As tall as the area: squeezed to leave the summary and one line (48) under a gap.
        {"as tall as the page", {0, 0, 1753, 2540}, 100, {0, 952, 750, 1000}, {0, 1025, 750, 1000}},
    };
    for (const Case& c : cases) {
        InformationSize text = {230, 32, 120, 16, c.count};
        ActualSizeLayout layout = LayOutActualSize(area, c.display, 100, 100, text);
        EXPECT_EQ(layout.information, c.information) << c.what;
        EXPECT_EQ(layout.notes, c.notes) << c.what;
        const DesignRect& p = layout.picture;
        const DesignRect& i = layout.information;
        bool overlap = i.left < p.right && p.left < i.right && i.top < p.bottom && p.top < i.bottom;
        EXPECT_FALSE(overlap) << c.what << ": the information covers the picture";
    }
}

// A list too long to be read once shrunk to its area is drawn at the smallest legible size: as
// many entries as fit and a last row that counts the rest.
TEST_F(DesignText, ColourListTooLongToReadEndsWithARowCountingTheRest) {
    struct Case {
        const char* what;
        DesignRect area;
        int32_t count;
        int32_t columns, rows, shown, more;
        DesignRect box;
    } cases[] = {
        // 26 colours, columns 100 wide, lines 20: in 200 x 180 two columns of 13 shrink to 0.69:
        // legible, every entry shown.
        {"26 colours, shrunk but legible", {0, 0, 200, 180}, 26, 2, 13, 26, 0, {0, 0, 288, 260}},
        // 100 DST colour changes in the same area: at 67 % the box is 298 x 268: two columns of
        // 13 rows fit, 12 rows of entries and a row for the other 76.
        {"100 colour changes", {0, 0, 200, 180}, 100, 2, 12, 24, 76, {0, 0, 298, 268}},
        // No room for a single entry row: only the count.
        {"a sliver", {0, 0, 200, 20}, 50, 2, 0, 0, 50, {0, 0, 298, 29}},
    };
    for (const Case& c : cases) {
        ColourColumns layout = LayOutColourColumns(c.area, c.count, 100, 20);
        EXPECT_EQ(layout.columns, c.columns) << c.what;
        EXPECT_EQ(layout.rows, c.rows) << c.what;
        EXPECT_EQ(layout.shown, c.shown) << c.what;
        EXPECT_EQ(layout.more, c.more) << c.what;
        EXPECT_EQ(layout.box, c.box) << c.what;
        EXPECT_TRUE(layout.scaled) << c.what;
        // Whatever is drawn (entries and the last row) lies inside the box mapped onto the area.
        int32_t rows = layout.rows + (layout.more > 0 ? 1 : 0);
        EXPECT_LE(rows * 20, c.box.bottom - c.box.top) << c.what;
        EXPECT_LE(layout.columns * 100, c.box.right - c.box.left) << c.what;
        EXPECT_EQ(layout.shown + layout.more, c.count) << c.what;
    }
    char text[40];
    FormatMoreColours(76, text, sizeof text);
    EXPECT_STREQ(text, "... and 76 more");
}

// Every character 10 units wide.
int32_t TenEach(const char*, int32_t length, void*) { return length * 10; }

TEST_F(DesignText, LongTitlesLoseTheMiddleOfTheirPath) {
    const char* path = "Z:\\Designs\\Roses\\Climbing\\Red";
    struct Case {
        const char* what;
        int32_t limit;
        bool fits;
        const char* shown;
    } cases[] = {
        {"fits as it is", 1000, true, "Z:\\Designs\\Roses\\Climbing\\Red"},
        // 20 characters: the dots and 17 kept, 5 of them from the start.
        {"twenty characters", 200, true, "Z:\\De...Climbing\\Red"},
        {"only the dots", 35, true, "..."},
        {"not even the dots", 29, false, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_EQ(ShortenInMiddle(path, c.limit, TenEach, nullptr, out, sizeof out), c.fits) << c.what;
        EXPECT_STREQ(out, c.shown) << c.what;
        EXPECT_LE(int32_t(strlen(out)) * 10, c.limit) << c.what;
    }
    // A buffer too small for the whole text shortens it to the buffer.
    char small[12];
    EXPECT_TRUE(ShortenInMiddle(path, 1000, TenEach, nullptr, small, sizeof small));
    EXPECT_STREQ(small, "Z:...ng\\Red");
}

} // namespace
