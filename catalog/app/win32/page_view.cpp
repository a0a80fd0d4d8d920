#include "app/win32/page_view.h"

#include "app/catalog_pages.h"
#include "app/view_rules.h"
#include "app/win32/catalog.h"
#include "print/page_geometry.h"
#include "print/win32/print_device.h"
#include "print/win32/print_job.h"
#include "render/win32/gdi_draw.h"
#include "services/settings.h"

namespace {

struct PageView {
    HINSTANCE instance = nullptr;
    HWND main = nullptr;
    HWND fullScreen = nullptr;
    HBITMAP picture = nullptr; // the current page, composed once
    int32_t pictureWidth = 0, pictureHeight = 0;
    int32_t scrollX = 0, scrollY = 0;
    SampleDesign sample;
    bool sizing = false; // a size change is being handled; a nested one is ignored
};

PageView app;

int32_t ScreenResolution(int index) {
    HDC screen = GetDC(nullptr);
    int32_t dpi = screen != nullptr ? GetDeviceCaps(screen, index) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

// The device fields of the view for the screen at the current zoom, and cell fonts to match. Not
// while a print job has the view: it switches back itself when it ends.
void UseScreenDevice() {
    if (!PrintJobRunning()) UseScreenDevice(View);
}

namespace {

void ClientSize(HWND window, int32_t* width, int32_t* height) {
    RECT client;
    GetClientRect(window, &client);
    *width = client.right;
    *height = client.bottom;
}

// Sets the scroll ranges for the picture in the main window; bars go away when it fits.
void UpdateScrollRanges() {
    HWND window = app.main;
    int32_t width, height;
    ClientSize(window, &width, &height);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    int32_t barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    ScrollRanges ranges = ComputeScrollRanges(app.picture != nullptr, app.pictureWidth, app.pictureHeight, width,
                                              height, (style & WS_VSCROLL) ? barWidth : 0,
                                              (style & WS_HSCROLL) ? barHeight : 0, barWidth, barHeight);
    app.scrollX = ClampScroll(app.scrollX, ranges.maxX);
    app.scrollY = ClampScroll(app.scrollY, ranges.maxY);
    SetScrollRange(window, SB_HORZ, 0, ranges.maxX, FALSE);
    SetScrollRange(window, SB_VERT, 0, ranges.maxY, FALSE);
    SetScrollPos(window, SB_HORZ, app.scrollX, TRUE);
    SetScrollPos(window, SB_VERT, app.scrollY, TRUE);
}

RECT SelectedCellRect(int32_t cell) {
    const PageLayout& layout = CurrentLayout(View);
    int32_t columns = layout.columns >= 1 ? layout.columns : 1;
    PageRect r = CellRect(View, cell % columns, cell / columns);
    return RECT{r.left - app.scrollX, r.top - app.scrollY, r.right - app.scrollX, r.bottom - app.scrollY};
}

// Inverts the selected cell: drawn twice it is gone again.
void InvertSelection(HDC dc) {
    if (View.selectedCell < 0 || View.printing) return;
    RECT rect = SelectedCellRect(View.selectedCell);
    InvertRect(dc, &rect);
}

void InvertSelection() {
    HDC dc = GetDC(app.main);
    InvertSelection(dc);
    ReleaseDC(app.main, dc);
}

// Fit mode: the zoom that fits the page to `window`. True when it changed (stored negated).
bool ComputeFit(HWND window) {
    if (View.zoom >= 0 || IsIconic(window)) return false;
    int32_t width, height;
    ClientSize(window, &width, &height);
    if (!FitNeedsRecompute(app.picture != nullptr, width, height, app.pictureWidth, app.pictureHeight)) return false;
    ViewState full = View;
    full.printing = full.preview = 0;
    full.resolutionX = ScreenResolution(LOGPIXELSX);
    full.resolutionY = ScreenResolution(LOGPIXELSY);
    PageRect area = PageContentRect(full);
    int32_t fit = FitPercentage(width, height, area.right, area.bottom, full.resolutionX, full.resolutionY);
    if (-fit == View.zoom) return false;
    View.zoom = -fit;
    return true;
}

// A fixed zoom, or fit to `window`: the screen device for it, and the page composed again.
void SetUpZoom(HWND window) {
    ComputeFit(window);
    UseScreenDevice();
    RecomposePage(true);
}

// The cell under a point of the client area that holds a file, or -1.
int32_t FileCellAt(int x, int y) {
    const PageLayout& layout = CurrentLayout(View);
    int32_t columns = layout.columns >= 1 ? layout.columns : 1, rows = layout.rows >= 1 ? layout.rows : 1;
    POINT point = {x, y};
    char path[SettingPathSize];
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            int32_t cell = row * columns + column;
            RECT rect = SelectedCellRect(cell);
            if (!PtInRect(&rect, point)) continue;
            return GetCatalogFilePath(IndexOfCell(View.currentPage, cell, GetCellsPerPage()), path) ? cell : -1;
        }
    return -1;
}

} // namespace

void ScrollPage(HWND window, int bar, int code, int thumb) {
    int32_t width, height;
    ClientSize(window, &width, &height);
    int32_t client = bar == SB_HORZ ? width : height;
    int32_t line = client / 4 > 1 ? client / 4 : 1;
    int32_t& position = bar == SB_HORZ ? app.scrollX : app.scrollY;
    int minimum = 0, maximum = 0;
    GetScrollRange(window, bar, &minimum, &maximum);
    int32_t next = position;
    switch (code) {
    case SB_LINEUP: next -= line; break;
    case SB_LINEDOWN: next += line; break;
    case SB_PAGEUP: next -= client; break;
    case SB_PAGEDOWN: next += client; break;
    case SB_THUMBPOSITION: next = thumb; break;
    default: return; // dragging the thumb waits for its release
    }
    next = ClampScroll(next, maximum);
    if (next == position) return;
    int32_t delta = position - next;
    position = next;
    SetScrollPos(window, bar, position, TRUE);
    ScrollWindow(window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr);
    UpdateWindow(window);
}

int32_t SelectCellAt(int x, int y) {
    // While a print job ends, the view may still be the printer's: its cells are not the screen's.
    if (!Catalog.open || PrintJobRunning()) return -1;
    InvertSelection();
    View.selectedCell = FileCellAt(x, y);
    InvertSelection();
    return View.selectedCell;
}

void PageWindowSized(HWND window) {
    if (app.sizing) return;
    // During a print job the view is the printer's; the page stays as it was until the job ends.
    if (PrintJobRunning()) {
        UpdateScrollRanges();
        return;
    }
    app.sizing = true;
    if (View.zoom < 0) {
        if (ComputeFit(window)) {
            UseScreenDevice();
            RecomposePage(true);
        }
    } else {
        int32_t width, height;
        ClientSize(window, &width, &height);
        if (app.scrollX + width > app.pictureWidth || app.scrollY + height > app.pictureHeight)
            InvalidateRect(window, nullptr, TRUE);
    }
    UpdateScrollRanges();
    app.sizing = false;
}

void RecomposePage(bool resetScroll) {
    // The view holds the printer's resolutions and fonts while a job runs: a page composed now
    // would be the printer's page. The screen page stays as it was.
    if (PrintJobRunning()) return;
    HBITMAP picture = ComposePagePicture(View, app.sample);
    if (picture == nullptr) return; // the previous page stays as it was
    if (app.picture != nullptr) DeleteObject(app.picture);
    app.picture = picture;
    BITMAP info;
    GetObjectA(picture, sizeof(info), &info);
    app.pictureWidth = info.bmWidth;
    app.pictureHeight = info.bmHeight;
    View.selectedCell = -1;
    if (resetScroll) app.scrollX = app.scrollY = 0;
    if (app.main != nullptr) {
        UpdateScrollRanges();
        InvalidateRect(app.main, nullptr, TRUE);
    }
    if (app.fullScreen != nullptr) InvalidateRect(app.fullScreen, nullptr, TRUE);
}

void SelectCatalogIndex(HWND window, int32_t index) {
    int32_t cellsPerPage = GetCellsPerPage();
    int32_t page = PageOfIndex(index, cellsPerPage);
    if (page != View.currentPage) ShowPage(page);
    UpdateWindow(window);
    InvertSelection();
    View.selectedCell = CellOfIndex(index, cellsPerPage);
    InvertSelection();
}

void ShowPage(int32_t page) {
    View.currentPage = page;
    RecomposePage(true);
}

HBITMAP PagePicture() { return app.picture; }

const SampleDesign& ProgramSampleDesign() { return app.sample; }

void PaintPagePicture(HWND window, int32_t x, int32_t y, bool withSelection) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (app.picture != nullptr) {
        HPALETTE palette = ThreadPalette();
        HPALETTE oldPalette = nullptr;
        if (palette != nullptr) {
            oldPalette = SelectPalette(dc, palette, FALSE);
            RealizePalette(dc);
        }
        HDC memory = CreateCompatibleDC(dc);
        if (memory != nullptr) {
            HGDIOBJ old = SelectObject(memory, app.picture);
            RECT client;
            GetClientRect(window, &client);
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, x, y, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        if (withSelection) InvertSelection(dc);
        if (oldPalette != nullptr) SelectPalette(dc, oldPalette, FALSE);
    }
    EndPaint(window, &paint);
}

void PaintPageWindow(HWND window) { PaintPagePicture(window, app.scrollX, app.scrollY, true); }

void SetZoom(HWND window, int32_t zoom) {
    View.zoom = zoom;
    if (zoom < 0) {
        if (app.picture != nullptr) DeleteObject(app.picture);
        app.picture = nullptr; // so the fit is computed afresh
    }
    SetUpZoom(window);
}

void FitPageTo(HWND window) {
    HBITMAP kept = app.picture;
    app.picture = nullptr; // so the fit is computed afresh
    ComputeFit(window);
    app.picture = kept;
    UseScreenDevice();
    RecomposePage(true);
}

void ShowPageIn(HWND mainWindow) { app.main = mainWindow; }

void ShowPageFullScreen(HWND view) { app.fullScreen = view; }

void DiscardPagePicture() {
    if (app.picture != nullptr) DeleteObject(app.picture);
    app.picture = nullptr;
}

HINSTANCE ProgramInstance() { return app.instance; }

void SetProgramInstance(HINSTANCE instance) { app.instance = instance; }

const SampleDesign& ProgramSample() { return app.sample; }

void LoadProgramSample() { LoadSampleDesign(app.sample); }

void FreeProgramSample() { FreeSampleDesign(app.sample); }
