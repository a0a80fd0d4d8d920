// The arithmetic of a batch over a range of designs: the range a tool is offered (with the
// catalog numbered again one design per page, as FindDesignRange does), the numbers typed into
// "Batch Process", and the loop between the status dialog's polls.
#include <gtest/gtest.h>

#include <vector>

#include "app/batch_range.h"
#include "app/catalog_pages.h"

namespace {

// A catalog of folders of files in display order, numbered by NumberCatalogFiles.
struct Folders {
    std::vector<bool> firstOfFolder;
    std::vector<int> numbers;
    int cursor = -1;
};
Folders* folders = nullptr;

int FirstFile(char*) {
    folders->cursor = folders->numbers.empty() ? -1 : 0;
    return folders->cursor == 0;
}
int NextFile(char*, int* newFolder) {
    if (folders->cursor + 1 >= int(folders->numbers.size())) return 0;
    *newFolder = folders->firstOfFolder[++folders->cursor];
    return 1;
}
void SetNumber(int number) { folders->numbers[folders->cursor] = number; }
int GetNumber() { return folders->numbers[folders->cursor]; }
int GotoNumber(int number) {
    for (size_t i = 0; i < folders->numbers.size(); ++i)
        if (folders->numbers[i] == number) {
            folders->cursor = int(i);
            return 1;
        }
    return 0;
}
void* Cursor() { return reinterpret_cast<void*>(intptr_t(folders->cursor + 1)); }
void PutCursor(void* item) { folders->cursor = int(reinterpret_cast<intptr_t>(item)) - 1; }
const CatalogTreeCalls Calls = {FirstFile, NextFile, SetNumber, GetNumber, GotoNumber, Cursor, PutCursor};

bool HasFile(int32_t index, void*) { return GotoNumber(index + 1) != 0; }

class BatchRange : public ::testing::Test {
protected:
    Folders tree;
    int32_t pages = 0;

    void MakeFolders(const std::vector<int>& sizes) {
        for (int size : sizes)
            for (int i = 0; i < size; ++i) tree.firstOfFolder.push_back(i == 0);
        tree.numbers.assign(tree.firstOfFolder.size(), 0);
        folders = &tree;
        NumberCatalogFiles(Calls, 8, -1, &pages); // the summary layout, 4 x 2
    }
    // What FindDesignRange gives from the Summary view: the span, followed into the numbering
    // of one design per page.
    void FromSummary(int32_t page, int32_t cell, int32_t* from, int32_t* to) {
        DesignSpan span = PresetDesignSpan(page, cell, 8, HasFile, nullptr);
        int32_t index = NumberCatalogFiles(Calls, 1, span.start, &pages);
        if (index >= 0) span.start = index;
        *from = span.start + 1;
        *to = span.start + span.count;
    }
    void TearDown() override { folders = nullptr; }
};

TEST_F(BatchRange, TheSelectedCellOfPageTwoIsOneDesignAtItsActualSizeNumber) {
    MakeFolders({12});
    int32_t from = 0, to = 0;
    FromSummary(2, 2, &from, &to);
    EXPECT_EQ(from, 11);
    EXPECT_EQ(to, 11);
    EXPECT_EQ(pages, 12); // count = the page count of one design per page: "&All" runs all 12
}

TEST_F(BatchRange, WithNoCellSelectedThePagesDesignsUpToItsFirstEmptyCell) {
    MakeFolders({3, 5, 8});
    DesignSpan second = PresetDesignSpan(2, -1, 8, HasFile, nullptr);
    EXPECT_EQ(second.start, 8);
    EXPECT_EQ(second.count, 5);
    DesignSpan full = PresetDesignSpan(3, -1, 8, HasFile, nullptr);
    EXPECT_EQ(full.count, 8); // never more than a page
    DesignSpan none = PresetDesignSpan(4, -1, 8, HasFile, nullptr);
    EXPECT_EQ(none.count, 0);
}

TEST_F(BatchRange, NumberingOneDesignPerPageClosesTheGapsBetweenFolders) {
    // Folder 1 ends on page 1 at cell 3; folder 2's designs are indexes 8..12 in Summary but
    // designs 4..8 one per page.
    MakeFolders({3, 5});
    int32_t from = 0, to = 0;
    FromSummary(2, -1, &from, &to);
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 8);
    EXPECT_EQ(pages, 8);
}

TEST(BatchNumbers, TypedNumbersAreKeptWithinOneToTheCount) {
    struct Case {
        const char* text;
        int32_t number;
        bool clamped;
    } cases[] = {{"0", 1, true},        {"15", 12, true},   {"7", 7, false},  {"12", 12, false},
                 {"1", 1, false},       {"", 1, true},      {"-3", 1, true},  {"99999999999999999999", 12, true},
                 {"4x", 4, false}};
    for (const Case& c : cases) {
        bool clamped = !c.clamped;
        EXPECT_EQ(ClampDesignNumber(c.text, 12, &clamped), c.number) << c.text;
        EXPECT_EQ(clamped, c.clamped) << c.text;
    }
}

TEST(BatchNumbers, TheRangeStartsFromOneAndAMissingEndIsTheLastDesign) {
    int32_t from = 0, to = 0;
    EXPECT_FALSE(SettleBatchRange(0, &from, &to));
    ASSERT_TRUE(SettleBatchRange(9, &from, &to));
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 9);
    from = 5;
    to = 3;
    ASSERT_TRUE(SettleBatchRange(9, &from, &to));
    EXPECT_EQ(from, 5); // a from above to stays: the loop then works nothing
    EXPECT_EQ(to, 3);
}

// A status dialog and a worker that write down what the loop asked of them.
struct BatchRun {
    std::vector<int32_t> worked, updates;
    int32_t polls = 0;
    int32_t cancelAfter = 0; // the worker presses Cancel while working this number
    bool cancelled = false;
};
int32_t Poll(void* status) {
    BatchRun* run = static_cast<BatchRun*>(status);
    ++run->polls;
    return run->cancelled ? 1 : 0;
}
void Update(int32_t done, void* status) { static_cast<BatchRun*>(status)->updates.push_back(done); }
int32_t Work(int32_t number, void* data) {
    BatchRun* run = static_cast<BatchRun*>(data);
    run->worked.push_back(number);
    if (number == run->cancelAfter) run->cancelled = true;
    return number % 3 == 0 ? 7 : number == 5 ? 40 : 3;
}

TEST(BatchLoop, EachNumberIsWorkedBetweenAPollAndAnUpdate) {
    BatchRun run;
    BatchResults results;
    EXPECT_EQ(RunBatchLoop(3, 6, Work, &run, {Poll, Update, &run}, &results), 4);
    EXPECT_EQ(run.worked, (std::vector<int32_t>{3, 4, 5, 6}));
    EXPECT_EQ(run.updates, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(run.polls, 4);
    EXPECT_EQ(results.worked, 4);
    EXPECT_EQ(results.ofCode[7], 2); // 3 and 6
    EXPECT_EQ(results.ofCode[3], 1); // 4; 5 answered a code outside the table
    EXPECT_EQ(results.cancelled, 0);
}

TEST(BatchLoop, CancelStopsAfterTheCurrentDesign) {
    BatchRun run;
    run.cancelAfter = 4;
    BatchResults results;
    EXPECT_EQ(RunBatchLoop(2, 9, Work, &run, {Poll, Update, &run}, &results), 3);
    EXPECT_EQ(run.worked, (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(run.updates, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(results.worked, 3);
    EXPECT_EQ(results.cancelled, 1); // so its summary can say the range was cut short
}

TEST(BatchLoop, ACancelDuringTheLastDesignIsNeverPolled) {
    BatchRun run;
    run.cancelAfter = 3;
    BatchResults results;
    EXPECT_EQ(RunBatchLoop(1, 3, Work, &run, {Poll, Update, &run}, &results), 3);
    EXPECT_EQ(run.polls, 3);
    EXPECT_EQ(results.cancelled, 0); // every design was worked
}

TEST(BatchLoop, AFromAboveToWorksNothing) {
    BatchRun run;
    BatchResults results;
    results.worked = 99;
    EXPECT_EQ(RunBatchLoop(5, 4, Work, &run, {Poll, Update, &run}, &results), 0);
    EXPECT_TRUE(run.worked.empty());
    EXPECT_EQ(run.polls, 0);
    EXPECT_EQ(results.worked, 0);
}

} // namespace
