// One catalog page, composed once into a picture: the page header, then each cell's design read
// from disk, drawn and freed at once. Screen repaints only copy the finished picture.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "print/view_state.h"
#include "services/file_types.h"

// The built-in design shown while no catalog is open.
struct SampleDesign {
    FileTypeId type = FileTypeNone;
    void* object = nullptr; // null when it could not be loaded; `result` says why
    int32_t result = 0;
};

// Loads the program's own design (data resource 107, read as PEC); FreeSampleDesign frees it.
void LoadSampleDesign(SampleDesign& sample);
void FreeSampleDesign(SampleDesign& sample);

// The label of the sample design's cells.
extern const char SampleLabel[];

// Draws the page `view` shows into `dc`, whose device fields and cell fonts `view` and
// CreateCellFonts were set up for: the header and the cells of the current page, or the pages
// shown while no catalog is open, or the table-of-contents text page. `screen` draws summary cells
// through an off-screen bitmap each.
void DrawCatalogPage(HDC dc, const ViewState& view, const SampleDesign& sample, bool screen);

// The Page Layout dialog's preview of a summary page in `view` (fonts made for its resolutions):
// the header as page 1 of 1, and the sample design drawn once into a bitmap of one cell that is
// copied into every cell. The cells stay empty when that bitmap cannot be made.
void DrawLayoutPreview(HDC dc, const ViewState& view, const SampleDesign& sample);
// The cells of a page from its files' paths, in row order: each design read from disk, drawn into
// its cell and freed at once.
void DrawPageCells(HDC dc, const ViewState& view, const char* const paths[], int32_t count, bool screen);

// The screen's page picture: a bitmap compatible with the display, as large as the page area's
// right and bottom edges, filled grey and drawn by DrawCatalogPage. Null when it cannot be made.
HBITMAP ComposePagePicture(const ViewState& view, const SampleDesign& sample);

// The page header: title, optional right-hand text, "Page %d of %d" when `page` > 0, and the
// "Printed" date line.
void DrawPageHeader(HDC dc, const ViewState& view, const char* title, const char* rightText, int32_t page,
                    int32_t pageCount);

// One page of the table of contents starting at the file of zero-based `startIndex`: one line a
// folder with the page it starts on. Answers the index where the page stopped, or -1 when the
// catalog ended on it. With `draw` false it only measures.
int32_t DrawContentsPage(HDC dc, const ViewState& view, int32_t startIndex, bool draw);
// The number of table-of-contents pages, measured on `dc`.
int32_t CountContentsPages(HDC dc, const ViewState& view);
