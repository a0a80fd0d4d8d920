// How long one catalog page of eight corpus designs takes to compose at the default 75 % zoom (the
// header, then each design read from disk, drawn through its off-screen cell and freed), against
// a repaint, which only copies the finished page picture. Prints milliseconds per page.
// Usage: bench_page CORPUS [REPEATS]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app/win32/page_picture.h"
#include "bench_pages.h"
#include "print/page_geometry.h"
#include "print/win32/page_geometry_win32.h"
#include "render/win32/cell_text.h"
#include "render/win32/gdi_draw.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_page CORPUS [REPEATS]\n");
        return 2;
    }
    int repeats = argc > 2 ? atoi(argv[2]) : 20;
    if (repeats < 1) repeats = 1;
    std::vector<std::string> paths;
    std::vector<const char*> list;
    if (!PagePaths(argv[1], &paths)) return 2;
    for (const std::string& path : paths) list.push_back(path.c_str());

    HDC screen = GetDC(nullptr);
    ViewState view;
    view.resolutionX = MulDiv(GetDeviceCaps(screen, LOGPIXELSX), view.zoom, 100);
    view.resolutionY = MulDiv(GetDeviceCaps(screen, LOGPIXELSY), view.zoom, 100);
    CreateCellFonts(screen, view.resolutionX, view.resolutionY);
    view.headerHeight = HeaderHeight(screen);
    PageRect area = PageContentRect(view);
    HDC page = CreateCompatibleDC(screen), window = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, area.right, area.bottom);
    HBITMAP client = CreateCompatibleBitmap(screen, area.right, area.bottom);
    HGDIOBJ oldPage = SelectObject(page, picture), oldWindow = SelectObject(window, client);
    SelectPalette(page, ThreadPalette(), FALSE);
    RECT whole = {0, 0, area.right, area.bottom};

    double start = Now();
    for (int i = 0; i < repeats; ++i) {
        FillRect(page, &whole, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        DrawPageHeader(page, view, "Z:\\designs\\", nullptr, 1, 1);
        DrawPageCells(page, view, list.data(), int32_t(list.size()), true);
    }
    GdiFlush();
    double compose = (Now() - start) / repeats;

    start = Now();
    for (int i = 0; i < repeats * 10; ++i) BitBlt(window, 0, 0, area.right, area.bottom, page, 0, 0, SRCCOPY);
    GdiFlush();
    double repaint = (Now() - start) / (repeats * 10);

    printf("page of 8 designs, %dx%d pixels at 75%%: compose %.2f ms, repaint (copy only) %.3f ms, ratio %.0f\n",
           int(area.right), int(area.bottom), compose, repaint, repaint > 0 ? compose / repaint : 0.0);
    SelectObject(page, oldPage);
    SelectObject(window, oldWindow);
    DeleteObject(picture);
    DeleteObject(client);
    DeleteDC(page);
    DeleteDC(window);
    ReleaseDC(nullptr, screen);
    DeleteCellFonts();
    return 0;
}
