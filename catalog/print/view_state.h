// What a catalog page is composed for: the one record shared by the main window's views, the page
// layout, the page geometry, printing and rendering. It sits with printing, below the program's
// window, so that every layer above can take it. Page lengths (paper, margins, spaces) are
// thousandths of an inch; the device fields are pixels of the device the page is composed for.
#pragma once

#include <stdint.h>

// Rows and columns of a page's cell grid, and the spaces between them (thousandths of an inch).
struct PageLayout {
    int32_t rows;
    int32_t columns;
    int32_t rowSpace;
    int32_t columnSpace;
};

enum ViewMode : int32_t {
    ViewSummary = 1,         // a grid of thumbnails
    ViewActualSize = 2,      // one design per page
    ViewTableOfContents = 3, // only while the table of contents is being printed
};

// Which layout is current. Kept as a choice rather than a pointer, so that a copy of the record
// (the page layout dialog edits one) refers to its own layouts.
enum CurrentLayoutChoice : int32_t { SummaryLayoutCurrent = 0, ActualSizeLayoutCurrent = 1 };

struct ViewState {
    int32_t dataDisplay = 2;  // SummaryMode of the summary cells: 0 Filename Only, 1 Sew Summary, 2 Color Breaks
    int32_t viewMode = ViewSummary;
    int32_t currentPage = 1;   // 1 .. page count
    int32_t selectedCell = -1; // cell index on the current page, or -1
    int32_t currentLayout = SummaryLayoutCurrent;
    PageLayout summaryLayout = {4, 2, 100, 100};
    PageLayout actualSizeLayout = {1, 1, 0, 0};
    int32_t zoom = 75;    // screen zoom in percent
    int32_t printing = 0; // set while a page is composed for a printer
    int32_t preview = 0;  // set only in the page layout dialog's copy
    int32_t paperWidth = 8500, paperHeight = 11000;
    int32_t marginLeft = 500, marginTop = 500, marginRight = 500, marginBottom = 500;
    int32_t resolutionX = 0, resolutionY = 0; // pixels per inch; on screen the screen's times zoom / 100
    int32_t offsetX = 0, offsetY = 0;         // the printer's unprintable offset in pixels; 0 on screen
    int32_t headerHeight = 0;                 // the page header's height in device pixels
};

inline PageLayout& CurrentLayout(ViewState& view) {
    return view.currentLayout == ActualSizeLayoutCurrent ? view.actualSizeLayout : view.summaryLayout;
}
inline const PageLayout& CurrentLayout(const ViewState& view) {
    return view.currentLayout == ActualSizeLayoutCurrent ? view.actualSizeLayout : view.summaryLayout;
}
