// Catalog numbering against a tree of the test's own, and the rules of the catalog window that
// need no window system: zoom settings, fit, scroll ranges, page numbers, menu state, the library
// version check, the table-of-contents layout and the page layout settings.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/catalog_pages.h"
#include "app/view_rules.h"
#include "design/frame.h"
#include "print/page_layout.h"

namespace {

// A catalog tree as the services library walks it: files in display order, each marked when it
// is the first of its folder, with the numbers the catalog gives them and a cursor.
struct FakeTree {
    std::vector<bool> firstOfFolder;
    std::vector<int> numbers;
    int cursor = -1;

    // Folders of `sizes[i]` files each, in that order.
    explicit FakeTree(const std::vector<int>& sizes) {
        for (int size : sizes)
            for (int i = 0; i < size; ++i) firstOfFolder.push_back(i == 0);
        numbers.assign(firstOfFolder.size(), 0);
    }
};

FakeTree* tree = nullptr;

int FirstFile(char* path) {
    tree->cursor = tree->numbers.empty() ? -1 : 0;
    if (path != nullptr) strcpy(path, "first");
    return tree->cursor == 0;
}
int NextFile(char* path, int* newFolder) {
    if (tree->cursor + 1 >= int(tree->numbers.size())) return 0;
    ++tree->cursor;
    *newFolder = tree->firstOfFolder[tree->cursor];
    if (path != nullptr) strcpy(path, "next");
    return 1;
}
void SetNumber(int number) { tree->numbers[tree->cursor] = number; }
int GetNumber() { return tree->cursor >= 0 ? tree->numbers[tree->cursor] : 0; }
int GotoNumber(int number) {
    for (size_t i = 0; i < tree->numbers.size(); ++i)
        if (tree->numbers[i] == number) {
            tree->cursor = int(i);
            return 1;
        }
    return 0;
}
// The cursor as an item: the file's position plus one, so that no file is the null item.
void* Cursor() { return reinterpret_cast<void*>(intptr_t(tree->cursor + 1)); }
void PutCursor(void* item) { tree->cursor = int(reinterpret_cast<intptr_t>(item)) - 1; }

const CatalogTreeCalls Calls = {FirstFile, NextFile, SetNumber, GetNumber, GotoNumber, Cursor, PutCursor};

class CatalogNumbering : public ::testing::Test {
protected:
    void Use(FakeTree& t) { tree = &t; }
    void TearDown() override { tree = nullptr; }
};

TEST_F(CatalogNumbering, AFolderFillsPagesAndLeavesTheRestOfItsLastPageEmpty) {
    FakeTree ten({10});
    Use(ten);
    int32_t pages = 0;
    EXPECT_EQ(NumberCatalogFiles(Calls, 8, -1, &pages), -1);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(ten.numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(PageOfIndex(8, 8), 2);
    EXPECT_EQ(CellOfIndex(9, 8), 1);
}

TEST_F(CatalogNumbering, EachFolderStartsAPage) {
    FakeTree two({3, 3});
    Use(two);
    int32_t pages = 0;
    NumberCatalogFiles(Calls, 8, -1, &pages);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(two.numbers, (std::vector<int>{1, 2, 3, 9, 10, 11}));
    // The numbers after a folder's last file belong to nobody.
    EXPECT_FALSE(GotoNumber(4));
}

TEST_F(CatalogNumbering, SwitchingToOneDesignAPageAndBackKeepsTheFollowedDesign) {
    FakeTree one({20});
    Use(one);
    int32_t pages = 0;
    NumberCatalogFiles(Calls, 8, -1, &pages);
    int32_t selected = IndexOfCell(2, 2, 8); // the third cell of page 2
    int32_t index = NumberCatalogFiles(Calls, 1, selected, &pages);
    EXPECT_EQ(pages, 20);
    EXPECT_EQ(PageOfIndex(index, 1), 11);
    index = NumberCatalogFiles(Calls, 8, index, &pages);
    EXPECT_EQ(PageOfIndex(index, 8), 2);
    EXPECT_EQ(CellOfIndex(index, 8), 2);
}

TEST_F(CatalogNumbering, AnEmptyTreeLeavesThePageCount) {
    FakeTree none({});
    Use(none);
    int32_t pages = 7;
    EXPECT_EQ(NumberCatalogFiles(Calls, 8, 3, &pages), -1);
    EXPECT_EQ(pages, 7);
}

// A file that is there always gets a message that is true of it; only a vanished file's summary
// cell stays blank.
TEST(CatalogNumbers, FailedCellsSayWhatIsWrongWithAFileThatIsThere) {
    struct Case {
        const char* what;
        int32_t result;
        bool present;
        int64_t size;
        bool actualSize;
        const char* message; // null: a blank cell
    } cases[] = {
        {"vanished, summary", ResultFileNotFound, false, -1, false, nullptr},
        {"vanished, actual size", ResultFileNotFound, false, -1, true, "File Not\nFound"},
        {"empty DST", ResultFileNotFound, true, 0, false, "Empty\nFile"},
        {"empty bitmap", ResultNotDib, true, 0, true, "Empty\nFile"},
        {"there but not readable", ResultFileNotFound, true, 2000, false, "Cannot\nOpen\nFile"},
        {"there, size unknown (ZIP entry)", ResultFileNotFound, true, -1, true, "Cannot\nOpen\nFile"},
        {"damaged", ResultCorruptedFile, true, 3000, false, "Corrupted\nFile"},
        {"reader without a reason", ResultOk, true, 40, false, "Corrupted\nFile"},
        {"truncated", ResultErrorReadingFile, true, 100, true, "Error\nReading\nFile"},
    };
    for (const Case& c : cases) {
        const char* message = FailedCellMessage(c.result, c.present, c.size, c.actualSize);
        if (c.message == nullptr) EXPECT_EQ(message, nullptr) << c.what;
        else EXPECT_STREQ(message, c.message) << c.what;
    }
}

TEST(CatalogNumbers, TableOfContentsNumberGivesThePage) {
    EXPECT_EQ(PageOfNumber(9, 8), 2);
    EXPECT_EQ(PageOfNumber(8, 8), 1);
    EXPECT_EQ(PageOfNumber(17, 8), 3);
    EXPECT_EQ(PageOfNumber(11, 1), 11);
}

TEST(ViewRules, ZoomSettingChoices) {
    const struct {
        int32_t choice, zoom, savedAs;
    } cases[] = {{1, 25, 1}, {2, 50, 2}, {3, 75, 3}, {4, 100, 4}, {5, -100, 5}, {0, 75, 3}, {9, 75, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomOfChoice(c.choice), c.zoom) << c.choice;
        EXPECT_EQ(ChoiceOfZoom(ZoomOfChoice(c.choice)), c.savedAs) << c.choice;
    }
    EXPECT_EQ(ChoiceOfZoom(-63), 5); // a computed fit is saved as "Fit Screen"
}

TEST(ViewRules, FitIsRecomputedOnlyWhenThePictureNoLongerFitsOrIsSmallerBothWays) {
    EXPECT_TRUE(FitNeedsRecompute(false, 800, 600, 0, 0));
    EXPECT_FALSE(FitNeedsRecompute(true, 800, 900, 800, 600)); // as wide, taller: kept
    EXPECT_TRUE(FitNeedsRecompute(true, 799, 900, 800, 600));  // narrower
    EXPECT_TRUE(FitNeedsRecompute(true, 801, 601, 800, 600));  // larger both ways
    EXPECT_FALSE(FitNeedsRecompute(true, 900, 600, 800, 600));
}

TEST(ViewRules, FitPercentageLeavesASixteenthOfAnInch) {
    // A page area ending at (828, 1068) at 96 dpi: 834 x 1074 with the sixteenth.
    EXPECT_EQ(FitPercentage(834, 2000, 828, 1068, 96, 96), 100);
    EXPECT_EQ(FitPercentage(2000, 537, 828, 1068, 96, 96), 50);
    EXPECT_EQ(FitPercentage(400, 537, 828, 1068, 96, 96), 47); // 40000 / 834, truncated
    EXPECT_EQ(FitPercentage(0, 0, 828, 1068, 96, 96), 1);
}

TEST(ViewRules, ScrollRangesCoverWhatTheClientAreaDoesNotShow) {
    ScrollRanges none = ComputeScrollRanges(false, 900, 1200, 500, 400, 0, 0, 17, 17);
    EXPECT_EQ(none.maxX, 0);
    EXPECT_EQ(none.maxY, 0);
    ScrollRanges fits = ComputeScrollRanges(true, 400, 300, 483, 383, 17, 17, 17, 17);
    EXPECT_EQ(fits.maxX, 0);
    EXPECT_EQ(fits.maxY, 0);
    ScrollRanges bigger = ComputeScrollRanges(true, 900, 1200, 500, 400, 0, 0, 17, 17);
    EXPECT_EQ(bigger.maxX, 900 - 500 + 17 - 1);
    EXPECT_EQ(bigger.maxY, 1200 - 400 + 17 - 1);
    EXPECT_EQ(ClampScroll(-4, 10), 0);
    EXPECT_EQ(ClampScroll(14, 10), 10);
}

TEST(ViewRules, GoToPageTakesOnlyAPageOfTheCatalog) {
    const struct {
        const char* text;
        int32_t page;
    } cases[] = {{"7", 7}, {"12", 12}, {"15", 0}, {"0", 0}, {"", 0}, {"3x", 0}, {"-2", 0}, {"99999999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParsePageNumber(c.text, 12), c.page) << c.text;
}

TEST(ViewRules, MenuState) {
    MenuFacts closed = {false, true, true, false};
    for (int32_t id : {106, 107, 102, 180, 200, 210, 220, 230, 235, 101, 121, 129, 120}) EXPECT_FALSE(MenuItemEnabled(id, closed)) << id;
    for (int32_t id : {360, 370, 330, 125, 114, 130, 310, 405}) EXPECT_TRUE(MenuItemEnabled(id, closed)) << id;
    MenuFacts open = {true, false, false, false};
    EXPECT_TRUE(MenuItemEnabled(107, open));
    EXPECT_FALSE(MenuItemEnabled(121, open)); // ZIP display "None"
    EXPECT_FALSE(MenuItemEnabled(129, open)); // nothing to repeat
    EXPECT_FALSE(MenuItemEnabled(190, open)); // no file selected
    MenuFacts selected = {true, true, true, true};
    for (int32_t id : {121, 129, 190, 109}) EXPECT_TRUE(MenuItemEnabled(id, selected)) << id;
}

TEST(ViewRules, LibraryVersionCheck) {
    const uint8_t need[4] = {3, 15, 0, 11};
    const struct {
        uint16_t have[4];
        bool passes;
    } cases[] = {{{3, 15, 0, 11}, true}, {{3, 15, 0, 10}, false}, {{3, 16, 0, 0}, true},
                 {{4, 0, 0, 0}, true},   {{3, 14, 99, 99}, false}, {{0, 0, 0, 0}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(VersionAtLeast(c.have, need), c.passes) << c.have[0] << "." << c.have[1] << "." << c.have[3];
}

TEST(ViewRules, TableOfContentsIndentsSubFoldersUnderTheSharedPart) {
    EXPECT_EQ(SharedFolderPrefix("C:\\Designs\\Roses\\", "C:\\Designs\\Tulips\\"), int32_t(strlen("C:\\Designs\\")));
    EXPECT_EQ(SharedFolderPrefix("C:\\Designs\\Roses\\", "C:\\Designs\\Roses\\Red\\"),
              int32_t(strlen("C:\\Designs\\Roses\\")));
    // Sharing "C:\Designs\Ro" cuts back to the backslash before it.
    EXPECT_EQ(SharedFolderPrefix("C:\\Designs\\Roses\\", "C:\\Designs\\Robins\\"), int32_t(strlen("C:\\Designs\\")));
    EXPECT_EQ(SharedFolderPrefix("", "C:\\Designs\\"), 0);
    EXPECT_EQ(LeaderStart(10, 95, 20), 120); // largest multiple of 20 not above 125
    EXPECT_EQ(LeaderStart(0, 100, 20), 120);
}

TEST(PageLayout, GridCountsAndLengths) {
    // 1 to 10; a count above 10 comes back as 9.
    const int32_t counts[][2] = {{0, 1}, {-3, 1}, {1, 1}, {9, 9}, {10, 10}, {11, 9}, {15, 9}, {500, 9}};
    for (const auto& c : counts) EXPECT_EQ(ClampGridCount(c[0]), c[1]) << c[0];
    const struct {
        const char* text;
        char decimal;
        int32_t thousandths;
    } lengths[] = {
        {"0.5", '.', 500},    {"1.234", '.', 1234}, {"1.25\"", '.', 1250}, {" 2", '.', 2000},
        {"0.1239", '.', 123}, {"0.29", '.', 290},   {"4.35", '.', 4350},   {"abc", '.', 0},
        {"-0.5", '.', -500},  {"0,5", ',', 500},    {"0,5", '.', 0},       {"1.5", ',', 1000},
        {"", '.', 0},         {".75", '.', 750},
    };
    for (const auto& c : lengths) EXPECT_EQ(ParseLength(c.text, c.decimal), c.thousandths) << c.text << c.decimal;
}

TEST(PageLayout, LengthsShowTwoSignificantDigitsAndAnInchSign) {
    const struct {
        int32_t thousandths;
        char decimal;
        const char* text;
    } lengths[] = {
        {500, '.', "0.5\""}, {1234, '.', "1.2\""}, {1260, ',', "1,3\""}, {100, '.', "0.1\""},
        {0, '.', "0\""},     {2000, ',', "2\""},   {12000, '.', "12\""}, {75, '.', "0.075\""},
    };
    char text[LengthTextSize];
    for (const auto& c : lengths) {
        FormatLength(c.thousandths, c.decimal, text);
        EXPECT_STREQ(text, c.text) << c.thousandths;
        // What is shown reads back as the value it shows.
        EXPECT_EQ(ParseLength(text, c.decimal), ParseLength(c.text, c.decimal));
    }
}

// Settings of the test's own: key number -> text.
std::vector<std::string> settingTexts;
int SettingText(int setting, char* buffer, int size) {
    std::string value = setting < int(settingTexts.size()) ? settingTexts[setting] : "";
    snprintf(buffer, size_t(size), "%s", value.c_str());
    return !value.empty();
}
int SettingChoice(int setting) { return setting == 11 ? 2 : 0; }

TEST(PageLayout, LoadsWhatIsPresentAndClampsIt) {
    settingTexts.assign(12, "");
    settingTexts[2] = "abc"; // rows typed as letters read as 1
    settingTexts[3] = "3";
    settingTexts[4] = "0.25";
    settingTexts[6] = "0.75\"";
    ViewState view;
    LoadPageLayout(view, PageLayoutSettings{SettingText, SettingChoice});
    EXPECT_EQ(view.summaryLayout.rows, 1);
    EXPECT_EQ(view.summaryLayout.columns, 3);
    EXPECT_EQ(view.summaryLayout.rowSpace, 250);
    EXPECT_EQ(view.summaryLayout.columnSpace, 100); // missing: the default stays
    EXPECT_EQ(view.marginLeft, 750);
    EXPECT_EQ(view.marginTop, 500);
    EXPECT_EQ(view.dataDisplay, 1); // "Sew Summary"
    EXPECT_EQ(view.actualSizeLayout.rows, 1);
    settingTexts.clear();
}

} // namespace
