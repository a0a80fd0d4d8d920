// Page geometry: the content rectangle, the header band and the cell grid, in the target's pixels.
#include <gtest/gtest.h>

#include "print/page_geometry.h"

namespace {

// US Letter with half-inch margins, composed for a printer at `ppi` with no unprintable offset.
ViewState Printer(int32_t ppi) {
    ViewState view;
    view.printing = 1;
    view.resolutionX = view.resolutionY = ppi;
    return view;
}

TEST(PagePixels, RoundsToNearest) {
    EXPECT_EQ(PagePixels(500, 100), 50);
    EXPECT_EQ(PagePixels(125, 100), 13); // 12.5
    EXPECT_EQ(PagePixels(124, 100), 12);
    EXPECT_EQ(PagePixels(8500, 72), 612);
    EXPECT_EQ(PagePixels(100, 96), 10); // 9.6
    EXPECT_EQ(PagePixels(-125, 100), -13);
}

TEST(PageContentRect, IsThePaperLessItsMargins) {
    PageRect rect = PageContentRect(Printer(100));
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 800);
    EXPECT_EQ(rect.bottom, 1050);
    // Uneven margins at unequal resolutions across and down.
    ViewState view = Printer(300);
    view.resolutionY = 600;
    view.marginLeft = 250;
    view.marginRight = 1000;
    view.marginTop = 0;
    view.marginBottom = 333;
    rect = PageContentRect(view);
    EXPECT_EQ(rect.left, 75);
    EXPECT_EQ(rect.right, 2550 - 300);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 6600 - 200);
}

TEST(PageContentRect, MarginsAreAtLeastThePrintersOffset) {
    // A 0.1-inch margin on a printer whose unprintable offset is 0.25 inch (75 pixels at 300 dpi):
    // the content starts at the printable area's edge.
    ViewState view = Printer(300);
    view.marginLeft = view.marginTop = view.marginRight = view.marginBottom = 100;
    view.offsetX = view.offsetY = 75;
    PageRect rect = PageContentRect(view);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 2550 - 75 - 75);
    EXPECT_EQ(rect.bottom, 3300 - 75 - 75);
    // A margin wider than the offset keeps its place on the paper.
    view.marginLeft = 1000;
    EXPECT_EQ(PageContentRect(view).left, 300 - 75);
    // The preview composes like the printer.
    view.printing = 0;
    view.preview = 1;
    EXPECT_EQ(PageContentRect(view).left, 300 - 75);
}

TEST(PageContentRect, OnScreenStartsAnEighthOfAnInchFromTheCorner) {
    for (int32_t margin : {0, 500, 1700}) {
        for (int32_t ppi : {72, 96, 120}) {
            ViewState view;
            view.resolutionX = view.resolutionY = ppi;
            view.marginLeft = view.marginTop = margin;
            view.marginRight = view.marginBottom = 500;
            PageRect rect = PageContentRect(view);
            EXPECT_EQ(rect.left, ppi / 8) << margin << " " << ppi;
            EXPECT_EQ(rect.top, ppi / 8) << margin << " " << ppi;
            EXPECT_EQ(rect.right - rect.left, PagePixels(8500, ppi) - PagePixels(margin, ppi) - PagePixels(500, ppi));
            EXPECT_EQ(rect.bottom - rect.top, PagePixels(11000, ppi) - PagePixels(margin, ppi) - PagePixels(500, ppi));
        }
    }
}

TEST(CellRect, DividesTheAreaBelowTheHeader) {
    // A 4 x 2 grid on Letter, half-inch margins, 0.1-inch spaces, 100 pixels per inch: the area is
    // 750 pixels wide and cells are (750 - 10) / 2 = 370 wide.
    ViewState view = Printer(100);
    view.headerHeight = HeaderHeightOfLines(17, 13);
    EXPECT_EQ(view.headerHeight, 47);
    int32_t cellHeight = (1000 - 47 - 3 * 10) / 4; // 230, 3 pixels left over
    struct Case {
        int32_t column, row, left, top;
    } cases[] = {{0, 0, 50, 97}, {1, 0, 430, 97}, {0, 1, 50, 97 + 240}, {1, 3, 430, 97 + 3 * 240}};
    for (const Case& c : cases) {
        PageRect cell = CellRect(view, c.column, c.row);
        EXPECT_EQ(cell.left, c.left) << c.column << "," << c.row;
        EXPECT_EQ(cell.top, c.top) << c.column << "," << c.row;
        EXPECT_EQ(cell.right - cell.left, 370);
        EXPECT_EQ(cell.bottom - cell.top, cellHeight);
    }
    // The last column ends on the area's edge here; the last row three pixels short of it.
    EXPECT_EQ(CellRect(view, 1, 0).right, 800);
    EXPECT_EQ(CellRect(view, 0, 3).bottom, 1050 - 3);
}

TEST(CellRect, UsesTheCurrentLayout) {
    ViewState view = Printer(100);
    view.currentLayout = ActualSizeLayoutCurrent;
    PageRect cell = CellRect(view, 0, 0);
    EXPECT_EQ(cell.left, 50);
    EXPECT_EQ(cell.top, 50);
    EXPECT_EQ(cell.right, 800);
    EXPECT_EQ(cell.bottom, 1050);
    // The page layout dialog's copy of the record has layouts of its own.
    ViewState copy = view;
    copy.actualSizeLayout.columns = 2;
    EXPECT_EQ(CellRect(view, 0, 0).right, 800);
    EXPECT_EQ(CellRect(copy, 0, 0).right, 425);
}

TEST(CellRect, DamagedLayoutsGiveEmptyCellsNotCrashes) {
    struct Case {
        PageLayout layout;
        int32_t width, height;
    } cases[] = {
        {{0, 0, 100, 100}, 750, 1000},       // no rows or columns: one cell
        {{-3, -1, 0, 0}, 750, 1000},
        {{4, 2, 900000, 900000}, 0, 0},      // spaces wider than the page
        {{2000, 2000, 0, 0}, 0, 0},          // more cells than pixels
    };
    for (const Case& c : cases) {
        ViewState view = Printer(100);
        view.summaryLayout = c.layout;
        PageRect cell = CellRect(view, 1, 1);
        EXPECT_EQ(cell.right - cell.left, c.width) << c.layout.rows;
        EXPECT_EQ(cell.bottom - cell.top, c.height) << c.layout.rows;
    }
}

} // namespace
