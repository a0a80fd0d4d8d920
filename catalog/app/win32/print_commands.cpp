#include "app/win32/print_commands.h"

#include "app/catalog_pages.h"
#include "app/win32/catalog.h"
#include "app/win32/main_window.h"
#include "app/win32/not_available.h"
#include "app/win32/page_picture.h"
#include "resources/resource.h"
#include "services/settings.h"

namespace {

// Prints pages `firstPage` .. `lastPage` of the view as it is set up (0, 0: every page). The
// print job itself comes with the printing part of the program.
bool PrintCatalog(HWND window, int command, int32_t firstPage, int32_t lastPage) {
    (void)firstPage;
    (void)lastPage;
    NotAvailableYet(window, command);
    return false;
}

void PrintContents(HWND window) {
    HDC screen = GetDC(nullptr);
    int32_t pages = CountContentsPages(screen, View);
    ReleaseDC(nullptr, screen);
    int32_t mode = View.viewMode;
    View.viewMode = ViewTableOfContents;
    PrintCatalog(window, CMD_PRINT_CONTENTS, 1, pages);
    View.viewMode = mode;
}

void PrintSummary(HWND window) {
    if (View.viewMode == ViewSummary) {
        PrintCatalog(window, CMD_PRINT_SUMMARY, View.currentPage, View.currentPage);
        return;
    }
    View.viewMode = ViewSummary;
    View.currentLayout = SummaryLayoutCurrent;
    NumberCatalog(CellsPerPageOf(View), -1);
    PrintCatalog(window, CMD_PRINT_SUMMARY, 0, 0);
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
    PrintCatalog(window, CMD_ACTUAL_SIZE_PRINT, firstPage, firstPage + count - 1);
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
