#include "app/win32/main_window.h"

#include <stdlib.h>

#include "app/catalog_pages.h"
#include "app/view_rules.h"
#include "app/win32/about_box.h"
#include "app/win32/catalog.h"
#include "app/win32/copy_page.h"
#include "app/win32/edit_design.h"
#include "app/win32/file_commands.h"
#include "app/win32/find_commands.h"
#include "app/win32/full_screen.h"
#include "app/win32/menu_state.h"
#include "app/win32/page_commands.h"
#include "app/win32/page_layout_dialog.h"
#include "app/win32/page_picture.h"
#include "app/win32/print_commands.h"
#include "app/win32/view_commands.h"
#include "formats/pes.h"
#include "print/page_geometry.h"
#include "print/page_layout.h"
#include "print/win32/page_geometry_win32.h"
#include "print/win32/print_device.h"
#include "print/win32/print_job.h"
#include "print/win32/printer_state.h"
#include "render/design_text.h"
#include "render/win32/cell_text.h"
#include "render/win32/gdi_draw.h"
#include "resources/resource.h"
#include "services/settings.h"
#include "services/win32/html_help.h"
#include "services/win32/window_placement.h"
#include "tools/win32/batch_status.h"
#include "tools/win32/convert_wizard.h"
#include "tools/win32/notes_wizard.h"
#include "tools/win32/pes_commands.h"

#ifndef WM_MOUSEHWHEEL
#define WM_MOUSEHWHEEL 0x020E // a tilted wheel (Windows Vista and later)
#endif

const char MainClassName[] = "Wren-Catalog Plus";

ViewState View;

namespace {

enum : int {
    TitleSize = 256,
    DebugPageSteps = 49,
};

struct Window {
    HINSTANCE instance = nullptr;
    HWND main = nullptr;
    HBITMAP picture = nullptr; // the current page, composed once
    int32_t pictureWidth = 0, pictureHeight = 0;
    int32_t scrollX = 0, scrollY = 0;
    SampleDesign sample;
    bool sizing = false; // a size change is being handled; a nested one is ignored
};

Window app;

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

void ScrollBy(HWND window, int bar, int code, int thumb) {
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

// Selects the cell under the point (none when it holds no file); answers the selected cell.
int32_t SelectCellAt(int x, int y) {
    // While a print job ends, the view may still be the printer's: its cells are not the screen's.
    if (!Catalog.open || PrintJobRunning()) return -1;
    InvertSelection();
    View.selectedCell = FileCellAt(x, y);
    InvertSelection();
    return View.selectedCell;
}

// The wheel scrolls as the arrow keys do: a line a notch, down and up, or with Shift (and a
// tilted wheel) across. Turns of less than a notch add up.
void OnWheel(HWND window, WPARAM wParam, bool across) {
    static int32_t pending[2] = {0, 0};
    int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    bool horizontal = across || (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0;
    // A vertical wheel turned away from the user scrolls up (left); a tilt to the right, right.
    int32_t& sum = pending[horizontal ? 1 : 0];
    sum += across ? delta : -delta;
    UINT message = horizontal ? WM_HSCROLL : WM_VSCROLL;
    for (; sum >= WHEEL_DELTA; sum -= WHEEL_DELTA) SendMessageA(window, message, SB_LINEDOWN, 0);
    for (; sum <= -WHEEL_DELTA; sum += WHEEL_DELTA) SendMessageA(window, message, SB_LINEUP, 0);
}

void OnCreate(HWND window) {
    app.main = window;
    View.zoom = ZoomOfChoice(GetSettingChoice(SettingZoom));
    LoadDisplaySwitches(GetSettingChoice);
    ThreadPalette();
    LoadSampleDesign(app.sample);
    PageLayoutSettings settings = {GetSettingText, GetSettingChoice};
    LoadPageLayout(View, settings);
    GetPaperSize(&View.paperWidth, &View.paperHeight);
    ApplySavedOrientation(View, GetSettingChoice(SettingOrientation));
    NumberCatalog(CellsPerPageOf(View), -1);
    SetUpZoom(window);
    MarkMenu(GetMenu(window));
    LoadTextSettings(GetSettingChoice);
}

void OnSize(HWND window) {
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

void OnDestroy(HWND window) {
    StopWatching(window);
    ShowHelp(window, HELP_QUIT, 0);
    SaveWindowPlacement(window);
    SetSettingChoice(SettingZoom, ChoiceOfZoom(View.zoom));
    SetSettingChoice(SettingShowHoop, ShowHoop ? 1 : 2);
    SetSettingChoice(SettingShowBorder, ShowBorder ? 1 : 2);
    if (app.picture != nullptr) DeleteObject(app.picture);
    app.picture = nullptr;
    DeleteThreadPalette();
    FreeSampleDesign(app.sample);
    DiscardCatalog();
    DeleteCellFonts();
    PostQuitMessage(0);
}

void OnKeyDown(HWND window, WPARAM key) {
    switch (key) {
    case VK_LEFT: SendMessageA(window, WM_HSCROLL, SB_LINEUP, 0); return;
    case VK_RIGHT: SendMessageA(window, WM_HSCROLL, SB_LINEDOWN, 0); return;
    case VK_UP: SendMessageA(window, WM_VSCROLL, SB_LINEUP, 0); return;
    case VK_DOWN: SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0); return;
    }
    // Debug keys: Ctrl+F3 pages through the catalog as a timing aid; Ctrl+F4 and Ctrl+F5 draw PES
    // designs from their objects or from their card data.
    if (!IsSettingFirstChoice(SettingDebugOn) || GetKeyState(VK_CONTROL) >= 0) return;
    if (key == VK_F3) {
        for (int i = 0; i < DebugPageSteps; ++i) {
            SendMessageA(window, WM_COMMAND, CMD_NEXT_PAGE, 0);
            UpdateWindow(window);
        }
    } else if (key == VK_F4 || key == VK_F5) {
        forceObjectView = key == VK_F4;
        RecomposePage(false);
    }
}

// Each menu command and the function that carries it out: one entry function a command family,
// each family in a file of its own beside this one. A command whose dialog or wizard is not built
// yet goes to the "not available yet" family; when it comes, its file's entry function takes the
// command's row.
struct CommandRoute {
    int command;
    void (*run)(HWND window, int command, bool fromAccelerator);
};

const CommandRoute Commands[] = {
    {CMD_NEW_CATALOG, FileCommand},
    {CMD_REFRESH_CATALOG, FileCommand},
    {CMD_CLEAR_CATALOG, FileCommand},
    {CMD_EXIT, FileCommand},
    {CMD_PRINT_CONTENTS, PrintCommand},
    {CMD_PRINT_SUMMARY, PrintCommand},
    {CMD_ACTUAL_SIZE_PRINT, PrintCommand},
    {CMD_COPY_PAGE, CopyPageCommand},
    {CMD_FULL_SCREEN, FullScreenCommand},
    {CMD_SUMMARY, ViewCommand},
    {CMD_ACTUAL_SIZE, ViewCommand},
    {CMD_FILENAME_ONLY, ViewCommand},
    {CMD_SEW_SUMMARY, ViewCommand},
    {CMD_COLOR_BREAKS, ViewCommand},
    {CMD_SHOW_HOOP, ViewCommand},
    {CMD_SHOW_BORDER, ViewCommand},
    {CMD_ZOOM_100, ZoomCommand},
    {CMD_ZOOM_75, ZoomCommand},
    {CMD_ZOOM_50, ZoomCommand},
    {CMD_ZOOM_25, ZoomCommand},
    {CMD_ZOOM_FIT, ZoomCommand},
    {CMD_NEXT_PAGE, PageCommand},
    {CMD_PREVIOUS_PAGE, PageCommand},
    {CMD_FIRST_PAGE, PageCommand},
    {CMD_LAST_PAGE, PageCommand},
    {CMD_GOTO_PAGE, PageCommand},
    {CMD_TABLE_OF_CONTENTS, PageCommand},
    {CMD_PAGE_LAYOUT, PageLayoutCommand},
    {CMD_SETTINGS, FileCommand},
    {CMD_FIND_TEXT, FindCommand},
    {CMD_FIND_NAME, FindCommand},
    {CMD_CONVERT, ConvertCommand},
    {CMD_CREATE_NOTES, CreateNotesCommand},
    {CMD_PES_FIT_HOOP, PesToolCommand},
    {CMD_PES_FIX_CARD, PesToolCommand},
    {CMD_PES_VERSION_1, PesToolCommand},
    {CMD_HELP_CONTENTS, HelpCommand},
    {CMD_ABOUT, HelpCommand},
    {CMD_EXTRACT_ZIP, ExtractZipCommand},
    {CMD_FIND_NEXT, FindCommand},
    {CMD_EDIT_FILE, EditFileCommand},
    {CMD_DELETE_FILE, DeleteFileCommand},
};

// True when the command is one of the menu's; `fromAccelerator` when it came from a key.
bool OnCommand(HWND window, int command, bool fromAccelerator) {
    for (const CommandRoute& route : Commands)
        if (route.command == command) {
            route.run(window, command, fromAccelerator);
            return true;
        }
    return false;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    case WM_SIZE: OnSize(window); return 0;
    case WM_PAINT: PaintPagePicture(window, app.scrollX, app.scrollY, true); return 0;
    case WM_KEYDOWN: OnKeyDown(window, wParam); return 0;
    case WM_LBUTTONDOWN: SelectCellAt(short(LOWORD(lParam)), short(HIWORD(lParam))); return 0;
    case WM_LBUTTONDBLCLK:
        // The double click acts on the design under it, and on nothing when none is.
        if (PrintJobRunning()) return 0;
        {
            int32_t cell = SelectCellAt(short(LOWORD(lParam)), short(HIWORD(lParam)));
            if (cell >= 0) EditDesignInCell(window, cell);
        }
        return 0;
    case WM_MOUSEWHEEL: OnWheel(window, wParam, false); return 0;
    case WM_MOUSEHWHEEL: OnWheel(window, wParam, true); return 0;
    case WM_COMMAND:
        if (OnCommand(window, LOWORD(wParam), HIWORD(wParam) == 1)) return 0;
        break;
    case WM_TIMER:
        // Nothing of the page or its files may change while a batch is working on them.
        // Nor may anything change under a print job, whose abort procedure delivers this too.
        if (BatchStatusWindow() == nullptr && !PrintJobRunning()) {
            if (wParam == WatchTimerId) CheckWatchedFile(window);
            UpdateMenuState(window);
        }
        return 0;
    case WM_INITMENU: UpdateMenuState(window); return 0;
    case WM_HSCROLL: ScrollBy(window, SB_HORZ, LOWORD(wParam), short(HIWORD(wParam))); return 0;
    case WM_VSCROLL: ScrollBy(window, SB_VERT, LOWORD(wParam), short(HIWORD(wParam))); return 0;
    case WM_QUERYNEWPALETTE: {
        HPALETTE palette = ThreadPalette();
        if (palette == nullptr) return FALSE;
        HDC dc = GetDC(window);
        HPALETTE old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        SelectPalette(dc, old, FALSE);
        ReleaseDC(window, dc);
        InvalidateRect(window, nullptr, FALSE);
        return TRUE;
    }
    case WM_PALETTECHANGED: {
        HPALETTE palette = ThreadPalette();
        if (HWND(wParam) == window || palette == nullptr) return 0;
        HDC dc = GetDC(window);
        HPALETTE old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        UpdateColors(dc);
        SelectPalette(dc, old, FALSE);
        ReleaseDC(window, dc);
        return 0;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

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
    if (FullScreenView() != nullptr) InvalidateRect(FullScreenView(), nullptr, TRUE);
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

int32_t SelectedCatalogIndex() {
    return IndexOfCell(View.currentPage, View.selectedCell >= 0 ? View.selectedCell : 0, GetCellsPerPage());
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

HINSTANCE ProgramInstance() { return app.instance; }

const SampleDesign& ProgramSample() { return app.sample; }

bool RegisterMainClass(HINSTANCE instance) {
    app.instance = instance;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_WREN));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszMenuName = "MAINMENU";
    windowClass.lpszClassName = MainClassName;
    return RegisterClassA(&windowClass) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
    char title[TitleSize];
    if (LoadStringA(instance, IDS_MAIN_TITLE, title, sizeof(title)) <= 0) lstrcpyA(title, "Wren-Catalog");
    return CreateWindowExA(0, MainClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
}
