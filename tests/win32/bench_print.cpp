// How long a printed catalog page takes: a ten-page summary catalog (eight corpus designs a page)
// printed on the default printer at Print Quality 1 (vectors) and 5 (pictures through a bitmap at
// a quarter of the printer's resolution), each page composed the way the program composes it,
// against composing the same page for the screen at 100 %. Prints milliseconds per page and the
// ratios. The printed time counts the drawing up to EndPage (the driver's work on the page), not
// the spooler's conversion after the document ends.
// Usage: bench_print CORPUS [PAGES]   (needs a default printer: cmake/pdf-printer.sh start)
#include <windows.h>

#include <winspool.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app/win32/page_picture.h"
#include "bench_pages.h"
#include "print/page_geometry.h"
#include "print/win32/page_geometry_win32.h"
#include "print/win32/print_device.h"
#include "render/design_text.h"
#include "render/win32/cell_text.h"
#include "render/win32/gdi_draw.h"

namespace {

void ComposePage(HDC dc, ViewState& view, const std::vector<const char*>& list, int page, int pages, bool screen) {
    DrawPageHeader(dc, view, "Z:\\designs\\", nullptr, page, pages);
    DrawPageCells(dc, view, list.data(), int32_t(list.size()), screen);
}

// Milliseconds a page on the screen: composed into an off-screen page picture.
double ScreenPage(ViewState& view, const std::vector<const char*>& list, int pages) {
    UseScreenDevice(view);
    PageRect area = PageContentRect(view);
    HDC screen = GetDC(nullptr);
    HDC page = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, area.right, area.bottom);
    HGDIOBJ old = SelectObject(page, picture);
    SelectPalette(page, ThreadPalette(), FALSE);
    RECT whole = {0, 0, area.right, area.bottom};
    double start = Now();
    for (int p = 1; p <= pages; ++p) {
        FillRect(page, &whole, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        ComposePage(page, view, list, p, pages, true);
    }
    GdiFlush();
    double each = (Now() - start) / pages;
    SelectObject(page, old);
    DeleteObject(picture);
    DeleteDC(page);
    ReleaseDC(nullptr, screen);
    return each;
}

// Milliseconds a page on the printer at `quality`; negative when the printer fails.
double PrintedPages(HDC printer, ViewState& view, const std::vector<const char*>& list, int pages, int quality) {
    UsePrinterDevice(view, printer);
    PrintQuality = quality;
    DOCINFOA document = {};
    document.cbSize = sizeof document;
    char title[64];
    snprintf(title, sizeof title, "bench_print quality %d", quality);
    document.lpszDocName = title;
    if (StartDocA(printer, &document) <= 0) return -1;
    double start = Now();
    for (int p = 1; p <= pages; ++p) {
        if (StartPage(printer) <= 0) break;
        SelectPalette(printer, ThreadPalette(), FALSE);
        RealizePalette(printer);
        SetStretchBltMode(printer, COLORONCOLOR);
        ComposePage(printer, view, list, p, pages, false);
        if (EndPage(printer) <= 0) {
            AbortDoc(printer);
            return -1;
        }
    }
    double each = (Now() - start) / pages;
    EndDoc(printer);
    UseScreenDevice(view);
    return each;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_print CORPUS [PAGES]\n");
        return 2;
    }
    int pages = argc > 2 ? atoi(argv[2]) : 10;
    if (pages < 1) pages = 1;
    std::vector<std::string> paths;
    std::vector<const char*> list;
    if (!PagePaths(argv[1], &paths)) return 2;
    for (const std::string& path : paths) list.push_back(path.c_str());

    char name[256];
    DWORD size = sizeof name;
    if (!GetDefaultPrinterA(name, &size)) {
        fprintf(stderr, "no default printer (cmake/pdf-printer.sh start adds one)\n");
        return 2;
    }
    HDC printer = CreateDCA("WINSPOOL", name, nullptr, nullptr);
    if (printer == nullptr) {
        fprintf(stderr, "cannot open the printer %s\n", name);
        return 2;
    }
    // Both compose on the printer's paper.
    ViewState view;
    view.zoom = 100;
    view.paperWidth = MulDiv(GetDeviceCaps(printer, PHYSICALWIDTH), 1000, GetDeviceCaps(printer, LOGPIXELSX));
    view.paperHeight = MulDiv(GetDeviceCaps(printer, PHYSICALHEIGHT), 1000, GetDeviceCaps(printer, LOGPIXELSY));
    double screen = ScreenPage(view, list, pages);
    double best = PrintedPages(printer, view, list, pages, 1);
    double reduced = PrintedPages(printer, view, list, pages, 5);
    DeleteDC(printer);
    DeleteCellFonts();
    if (best < 0 || reduced < 0) {
        fprintf(stderr, "the printer %s failed\n", name);
        return 1;
    }
    printf("%d summary pages of 8 designs on %s: screen %.1f ms a page; printed at quality 1 %.1f ms a page "
           "(%.1f x screen), at quality 5 %.1f ms a page (%.1f x screen)\n",
           pages, name, screen, best, screen > 0 ? best / screen : 0.0, reduced, screen > 0 ? reduced / screen : 0.0);
    return 0;
}
