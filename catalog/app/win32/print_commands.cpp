#include "app/win32/print_commands.h"

#include "app/catalog_pages.h"
#include "app/win32/catalog.h"
#include "app/win32/page_picture.h"
#include "app/win32/page_view.h"
#include "print/win32/print_job.h"
#include "resources/resource.h"
#include "services/settings.h"

namespace {

// Draws one page of the job the way the screen page is drawn, at the printer's resolution.
void ComposePrintedPage(HDC dc, ViewState& view, int32_t page) {
    int32_t shown = view.currentPage;
    view.currentPage = page;
    DrawCatalogPage(dc, view, ProgramSample(), false);
    view.currentPage = shown;
}

// Prints pages of the view as it is set up: the dialog offers `firstPage` .. `lastPage` (0, 0:
// every page, with "&All" chosen). The job's title is the folder of the catalog's first file. A
// failed or cancelled job ends without a message.
void PrintView(HWND window, int command, int32_t firstPage, int32_t lastPage, int32_t pageCount) {
    int32_t kind = command == CMD_PRINT_CONTENTS ? PrintContentsPages
                   : command == CMD_ACTUAL_SIZE_PRINT ? PrintActualSizePages
                                                      : PrintSummaryPages;
    char title[SettingPathSize] = "";
    if (!GetCatalogFolderPath(0, title)) title[0] = 0;
    bool preset = firstPage > 0;
    PrintCatalog(window, View, kind, title, pageCount, preset ? 1 : 0, firstPage, lastPage, ComposePrintedPage);
}

void PrintContents(HWND window) {
    HDC screen = GetDC(nullptr);
    int32_t pages = CountContentsPages(screen, View);
    ReleaseDC(nullptr, screen);
    int32_t mode = View.viewMode;
    View.viewMode = ViewTableOfContents;
    PrintView(window, CMD_PRINT_CONTENTS, 0, 0, pages);
    View.viewMode = mode;
}

void PrintSummary(HWND window) {
    if (View.viewMode == ViewSummary) {
        PrintView(window, CMD_PRINT_SUMMARY, View.currentPage, View.currentPage, GetPageCount());
        return;
    }
    View.viewMode = ViewSummary;
    View.currentLayout = SummaryLayoutCurrent;
    NumberCatalog(CellsPerPageOf(View), -1);
    PrintView(window, CMD_PRINT_SUMMARY, 0, 0, GetPageCount());
    View.viewMode = ViewActualSize;
    View.currentLayout = ActualSizeLayoutCurrent;
    NumberCatalog(CellsPerPageOf(View), -1);
}

// The selected design, or with none selected every design of the current page, one page each.
void PrintActualSize(HWND window) {
    int32_t cellsPerPage = GetCellsPerPage();
    int32_t first = IndexOfCell(View.currentPage, View.selectedCell >= 0 ? View.selectedCell : 0, cellsPerPage);
    int32_t count = 1;
    char path[SettingPathSize];
    if (View.selectedCell < 0)
        for (count = 0; count < cellsPerPage && GetCatalogFilePath(first + count, path);) ++count;
    if (count == 0) return;
    bool summary = View.viewMode == ViewSummary;
    int32_t firstPage = View.currentPage;
    if (summary) {
        View.viewMode = ViewActualSize;
        View.currentLayout = ActualSizeLayoutCurrent;
        int32_t index = NumberCatalog(CellsPerPageOf(View), first);
        firstPage = index >= 0 ? index + 1 : 1;
    }
    PrintView(window, CMD_ACTUAL_SIZE_PRINT, firstPage, firstPage + count - 1, GetPageCount());
    if (summary) {
        View.viewMode = ViewSummary;
        View.currentLayout = SummaryLayoutCurrent;
        NumberCatalog(CellsPerPageOf(View), -1);
    }
}

} // namespace

void PrintCommand(HWND window, int command, bool) {
    if (!Catalog.open) return;
    switch (command) {
    case CMD_PRINT_CONTENTS: PrintContents(window); return;
    case CMD_PRINT_SUMMARY: PrintSummary(window); return;
    case CMD_ACTUAL_SIZE_PRINT: PrintActualSize(window); return;
    }
}
