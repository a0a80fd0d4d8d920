#include "app/win32/main_window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/catalog_pages.h"
#include "app/view_rules.h"
#include "app/win32/catalog.h"
#include "app/win32/page_picture.h"
#include "design/pes.h"
#include "print/page_geometry.h"
#include "print/page_layout.h"
#include "print/win32/page_geometry_win32.h"
#include "render/design_text.h"
#include "render/win32/cell_text.h"
#include "render/win32/dib.h"
#include "render/win32/gdi_draw.h"
#include "resources/resource.h"
#include "services/settings.h"
#include "services/win32/window_placement.h"

const char MainClassName[] = "Wren-Catalog Plus";
const char ViewClassName[] = "ViewClass";

ViewState View;

namespace {

enum : int {
    ZipDisplayNothing = 1,
    TitleSize = 256,
    MenuTextSize = 300,
    DebugPageSteps = 49,
};

struct Window {
    HINSTANCE instance = nullptr;
    HWND main = nullptr;
    HWND fullScreen = nullptr; // the full-screen view while it exists
    HBITMAP picture = nullptr; // the current page, composed once
    int32_t pictureWidth = 0, pictureHeight = 0;
    int32_t scrollX = 0, scrollY = 0;
    SampleDesign sample;
    bool sizing = false; // a size change is being handled; a nested one is ignored
};

Window app;

// The message shown for commands whose part of the program is not built yet.
void NotAvailableYet(HWND window, int command) {
    char text[TitleSize], caption[TitleSize];
    LoadStringA(app.instance, IDS_NOT_AVAILABLE, text, sizeof(text));
    if (GetMenuStringA(GetMenu(window), UINT(command), caption, sizeof(caption), MF_BYCOMMAND) <= 0)
        LoadStringA(app.instance, IDS_MAIN_TITLE, caption, sizeof(caption));
    // The menu text without its accelerator and mnemonic marks.
    char* tab = strchr(caption, '\t');
    if (tab != nullptr) *tab = 0;
    char* out = caption;
    for (const char* in = caption; *in != 0; ++in)
        if (*in != '&') *out++ = *in;
    *out = 0;
    MessageBoxA(window, text, caption, MB_OK | MB_ICONINFORMATION);
}

// ---- Screen device and page picture ----

int32_t ScreenResolution(int index) {
    HDC screen = GetDC(nullptr);
    int32_t dpi = screen != nullptr ? GetDeviceCaps(screen, index) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// The device fields of the view for the screen at the current zoom, and cell fonts to match.
void UseScreenDevice() {
    int32_t zoom = abs(View.zoom);
    View.printing = 0;
    View.resolutionX = MulDiv(ScreenResolution(LOGPIXELSX), zoom, 100);
    View.resolutionY = MulDiv(ScreenResolution(LOGPIXELSY), zoom, 100);
    View.offsetX = View.offsetY = 0;
    HDC screen = GetDC(nullptr);
    CreateCellFonts(screen, View.resolutionX, View.resolutionY);
    View.headerHeight = HeaderHeight(screen);
    ReleaseDC(nullptr, screen);
}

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

// ---- Menu ----

const int ZoomItems[] = {CMD_ZOOM_100, CMD_ZOOM_75, CMD_ZOOM_50, CMD_ZOOM_25};
const int32_t ZoomValues[] = {100, 75, 50, 25};

int ZoomItem() {
    for (int i = 0; i < 4; ++i)
        if (View.zoom == ZoomValues[i]) return ZoomItems[i];
    return CMD_ZOOM_FIT;
}

void MarkMenu(HMENU menu) {
    CheckMenuRadioItem(menu, CMD_ZOOM_100, CMD_ZOOM_FIT, ZoomItem(), MF_BYCOMMAND);
    CheckMenuRadioItem(menu, CMD_SUMMARY, CMD_ACTUAL_SIZE, View.viewMode == ViewActualSize ? CMD_ACTUAL_SIZE : CMD_SUMMARY,
                       MF_BYCOMMAND);
    CheckMenuRadioItem(menu, CMD_FILENAME_ONLY, CMD_COLOR_BREAKS, CMD_FILENAME_ONLY + View.dataDisplay, MF_BYCOMMAND);
    CheckMenuItem(menu, CMD_SHOW_HOOP, MF_BYCOMMAND | (ShowHoop ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, CMD_SHOW_BORDER, MF_BYCOMMAND | (ShowBorder ? MF_CHECKED : MF_UNCHECKED));
}

bool SelectedItemText(char* text) {
    return Catalog.open && View.selectedCell >= 0 &&
           GetCatalogItemText(IndexOfCell(View.currentPage, View.selectedCell, GetCellsPerPage()), text);
}

void EnableItems(HMENU menu, const MenuFacts& facts) {
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (sub != nullptr) {
            EnableItems(sub, facts);
            continue;
        }
        int id = int(GetMenuItemID(menu, i));
        if (id > 0)
            EnableMenuItem(menu, UINT(id), MF_BYCOMMAND | (MenuItemEnabled(id, facts) ? MF_ENABLED : MF_GRAYED));
    }
}

// The menu state: greyed items, the texts of Edit and Delete, and the marks.
void UpdateMenuState(HWND window) {
    HMENU menu = GetMenu(window);
    if (menu == nullptr) return;
    char name[MenuTextSize - 20];
    MenuFacts facts = {Catalog.open, GetSettingChoice(SettingDisplayZipAs) != ZipDisplayNothing, false,
                       SelectedItemText(name)};
    EnableItems(menu, facts);
    char edit[MenuTextSize], remove[MenuTextSize];
    if (facts.selectedFile) {
        snprintf(edit, sizeof(edit), "&Edit %s", name);
        snprintf(remove, sizeof(remove), "&Delete %s\tDel", name);
    } else {
        lstrcpyA(edit, "&Edit file");
        lstrcpyA(remove, "&Delete File\tDel");
    }
    UINT state = facts.selectedFile ? MF_ENABLED : MF_GRAYED;
    ModifyMenuA(menu, CMD_EDIT_FILE, MF_BYCOMMAND | MF_STRING | state, CMD_EDIT_FILE, edit);
    ModifyMenuA(menu, CMD_DELETE_FILE, MF_BYCOMMAND | MF_STRING | state, CMD_DELETE_FILE, remove);
    MarkMenu(menu);
}

// ---- Pages and views ----

void GoToPage(int32_t page) {
    View.currentPage = page;
    RecomposePage(true);
}

// Switches between Summary and Actual Size, keeping the selected design (or the page's first) in view.
void SwitchView(int32_t mode) {
    int32_t follow = SelectedCatalogIndex();
    View.viewMode = mode;
    View.currentLayout = mode == ViewActualSize ? ActualSizeLayoutCurrent : SummaryLayoutCurrent;
    int32_t index = NumberCatalog(CellsPerPageOf(View), follow);
    if (index >= 0) View.currentPage = PageOfIndex(index, GetCellsPerPage());
    if (View.currentPage > GetPageCount() && GetPageCount() > 0) View.currentPage = GetPageCount();
    if (View.currentPage < 1) View.currentPage = 1;
    RecomposePage(true);
}

// ---- "Go To Page" ----

struct GoToPageState {
    int32_t remembered;
    bool updating;
};

// Reads the edit box as a page; anything but 1 .. page count is replaced by the remembered page.
void CheckPageText(HWND dialog, GoToPageState* state) {
    char text[32];
    GetDlgItemTextA(dialog, IDC_PAGE_NUMBER, text, sizeof(text));
    int32_t page = ParsePageNumber(text, GetPageCount());
    if (page > 0) {
        state->remembered = page;
        return;
    }
    state->updating = true;
    SetDlgItemInt(dialog, IDC_PAGE_NUMBER, UINT(state->remembered), FALSE);
    SendDlgItemMessageA(dialog, IDC_PAGE_NUMBER, EM_SETSEL, 0, -1);
    state->updating = false;
}

INT_PTR CALLBACK GoToPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    GoToPageState* state = reinterpret_cast<GoToPageState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<GoToPageState*>(lParam);
        state->updating = true;
        SetDlgItemInt(dialog, IDC_PAGE_NUMBER, UINT(state->remembered), FALSE);
        state->updating = false;
        SetFocus(GetDlgItem(dialog, IDC_PAGE_NUMBER));
        SendDlgItemMessageA(dialog, IDC_PAGE_NUMBER, EM_SETSEL, 0, -1);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PAGE_NUMBER:
            if (HIWORD(wParam) == EN_UPDATE && state != nullptr && !state->updating) CheckPageText(dialog, state);
            return TRUE;
        case IDOK:
            CheckPageText(dialog, state);
            EndDialog(dialog, state->remembered);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void GoToPageCommand(HWND window) {
    if (GetPageCount() < 2) return;
    GoToPageState state = {View.currentPage, false};
    INT_PTR page = DialogBoxParamA(app.instance, MAKEINTRESOURCEA(IDD_GOTO_PAGE), window, GoToPageProc,
                                   reinterpret_cast<LPARAM>(&state));
    if (page >= 1 && page <= GetPageCount()) GoToPage(int32_t(page));
}

// ---- Full screen and copy ----

void FullScreenCommand(HWND window) {
    if (app.fullScreen != nullptr || app.picture == nullptr) {
        char text[TitleSize], caption[TitleSize];
        LoadStringA(app.instance, IDS_NO_IMAGE, text, sizeof(text));
        LoadStringA(app.instance, IDS_FULL_SCREEN_TITLE, caption, sizeof(caption));
        MessageBoxA(window, text, caption, MB_OK);
        return;
    }
    app.fullScreen = CreateWindowExA(0, ViewClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                     GetSystemMetrics(SM_CYSCREEN), window, nullptr, app.instance, nullptr);
    if (app.fullScreen == nullptr) return;
    if (View.zoom < 0) {
        // Fit to the whole screen: computed afresh for the new window.
        HBITMAP kept = app.picture;
        app.picture = nullptr;
        ComputeFit(app.fullScreen);
        app.picture = kept;
        UseScreenDevice();
        RecomposePage(true);
    }
}

// A palette of the system's default colours that the clipboard may own and delete (the stock
// palette itself must never be deleted).
HPALETTE SystemPaletteCopy() {
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY entries[256];
    UINT count = GetPaletteEntries(stock, 0, 256, entries);
    if (count == 0) return nullptr;
    struct {
        WORD version, count;
        PALETTEENTRY entries[256];
    } logical;
    logical.version = 0x300;
    logical.count = WORD(count);
    memcpy(logical.entries, entries, count * sizeof(PALETTEENTRY));
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
}

void CopyPageCommand(HWND window) {
    if (!OpenClipboard(window)) return;
    EmptyClipboard();
    if (app.picture != nullptr) {
        HPALETTE palette = ThreadPalette();
        DibHandle dib = BitmapToDib(app.picture, palette);
        if (dib != nullptr) {
            HBITMAP bitmap = DibToBitmap(dib, palette);
            if (SetClipboardData(CF_DIB, dib) == nullptr) FreeDib(dib);
            if (bitmap != nullptr && SetClipboardData(CF_BITMAP, bitmap) == nullptr) DeleteObject(bitmap);
            HPALETTE system = SystemPaletteCopy();
            if (system != nullptr && SetClipboardData(CF_PALETTE, system) == nullptr) DeleteObject(system);
        }
    }
    CloseClipboard();
}

// ---- Printing commands: the catalog is prepared, then handed to the print job ----

// The print job itself comes with the printing part of the program.
bool PrintCatalog(HWND window, int command, int32_t firstPage, int32_t lastPage) {
    (void)firstPage;
    (void)lastPage;
    NotAvailableYet(window, command);
    return false;
}

void PrintContentsCommand(HWND window) {
    HDC screen = GetDC(nullptr);
    int32_t pages = CountContentsPages(screen, View);
    ReleaseDC(nullptr, screen);
    int32_t mode = View.viewMode;
    View.viewMode = ViewTableOfContents;
    PrintCatalog(window, CMD_PRINT_CONTENTS, 1, pages);
    View.viewMode = mode;
}

void PrintSummaryCommand(HWND window) {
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

void PrintActualSizeCommand(HWND window) {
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

// ---- Scrolling and selection ----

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

void SelectCellAt(int x, int y) {
    if (!Catalog.open) return;
    InvertSelection();
    View.selectedCell = -1;
    const PageLayout& layout = CurrentLayout(View);
    int32_t columns = layout.columns >= 1 ? layout.columns : 1, rows = layout.rows >= 1 ? layout.rows : 1;
    POINT point = {x, y};
    char path[SettingPathSize];
    for (int32_t row = 0; row < rows && View.selectedCell < 0; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            int32_t cell = row * columns + column;
            RECT rect = SelectedCellRect(cell);
            if (!PtInRect(&rect, point)) continue;
            if (GetCatalogFilePath(IndexOfCell(View.currentPage, cell, GetCellsPerPage()), path))
                View.selectedCell = cell;
            break;
        }
    InvertSelection();
}

// ---- Window messages ----

void PaintPicture(HWND window, bool withSelection, int32_t x, int32_t y) {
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

void OnCreate(HWND window) {
    app.main = window;
    View.zoom = ZoomOfChoice(GetSettingChoice(SettingZoom));
    LoadDisplaySwitches(GetSettingChoice);
    ThreadPalette();
    LoadSampleDesign(app.sample);
    PageLayoutSettings settings = {GetSettingText, GetSettingChoice};
    LoadPageLayout(View, settings);
    NumberCatalog(CellsPerPageOf(View), -1);
    SetUpZoom(window);
    MarkMenu(GetMenu(window));
    LoadTextSettings(GetSettingChoice);
}

void OnSize(HWND window) {
    if (app.sizing) return;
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

bool OnCommand(HWND window, int command, bool fromAccelerator) {
    bool open = Catalog.open;
    switch (command) {
    case CMD_NEW_CATALOG:
        if (NewCatalog(window, View)) {
            View.currentPage = 1;
            RecomposePage(true);
        }
        return true;
    case CMD_REFRESH_CATALOG:
        if (RefreshCatalog()) {
            if (View.currentPage > GetPageCount()) View.currentPage = GetPageCount() > 0 ? GetPageCount() : 1;
            RecomposePage(true);
        }
        return true;
    case CMD_CLEAR_CATALOG:
        ClearCatalog();
        View.currentPage = 1;
        RecomposePage(true);
        return true;
    case CMD_EXIT: PostMessageA(window, WM_CLOSE, 0, 0); return true;
    case CMD_SUMMARY:
    case CMD_ACTUAL_SIZE: {
        int32_t wanted = command == CMD_SUMMARY ? ViewSummary : ViewActualSize;
        if (fromAccelerator) wanted = View.viewMode == ViewActualSize ? ViewSummary : ViewActualSize;
        if (wanted != View.viewMode) SwitchView(wanted);
        MarkMenu(GetMenu(window));
        return true;
    }
    case CMD_FILENAME_ONLY:
    case CMD_SEW_SUMMARY:
    case CMD_COLOR_BREAKS:
        View.dataDisplay = command - CMD_FILENAME_ONLY;
        MarkMenu(GetMenu(window));
        if (View.viewMode == ViewSummary) RecomposePage(false);
        return true;
    case CMD_SHOW_HOOP:
    case CMD_SHOW_BORDER:
        (command == CMD_SHOW_HOOP ? ShowHoop : ShowBorder) ^= true;
        MarkMenu(GetMenu(window));
        RecomposePage(false);
        return true;
    case CMD_ZOOM_100:
    case CMD_ZOOM_75:
    case CMD_ZOOM_50:
    case CMD_ZOOM_25:
        View.zoom = ZoomValues[command - CMD_ZOOM_100];
        SetUpZoom(window);
        MarkMenu(GetMenu(window));
        return true;
    case CMD_ZOOM_FIT:
        View.zoom = ZoomFitUnknown;
        if (app.picture != nullptr) DeleteObject(app.picture);
        app.picture = nullptr; // so the fit is computed afresh
        SetUpZoom(window);
        MarkMenu(GetMenu(window));
        return true;
    case CMD_NEXT_PAGE:
        if (open && View.currentPage < GetPageCount()) GoToPage(View.currentPage + 1);
        else MessageBeep(MB_OK);
        return true;
    case CMD_PREVIOUS_PAGE:
        if (open && View.currentPage >= 2) GoToPage(View.currentPage - 1);
        else MessageBeep(MB_OK);
        return true;
    case CMD_FIRST_PAGE:
        if (open && View.currentPage != 1) GoToPage(1);
        return true;
    case CMD_LAST_PAGE:
        if (open && View.currentPage != GetPageCount() && GetPageCount() > 0) GoToPage(GetPageCount());
        return true;
    case CMD_GOTO_PAGE:
        if (open) GoToPageCommand(window);
        return true;
    case CMD_TABLE_OF_CONTENTS: {
        int32_t page = 0;
        if (open && GoToTableOfContents(window, &page) && page >= 1) GoToPage(page);
        return true;
    }
    case CMD_FULL_SCREEN: FullScreenCommand(window); return true;
    case CMD_COPY_PAGE: CopyPageCommand(window); return true;
    case CMD_PRINT_CONTENTS:
        if (open) PrintContentsCommand(window);
        return true;
    case CMD_PRINT_SUMMARY:
        if (open) PrintSummaryCommand(window);
        return true;
    case CMD_ACTUAL_SIZE_PRINT:
        if (open) PrintActualSizeCommand(window);
        return true;
    case CMD_PAGE_LAYOUT:
    case CMD_SETTINGS:
    case CMD_FIND_TEXT:
    case CMD_FIND_NAME:
    case CMD_CONVERT:
    case CMD_CREATE_NOTES:
    case CMD_PES_FIT_HOOP:
    case CMD_PES_FIX_CARD:
    case CMD_PES_VERSION_1:
    case CMD_HELP_CONTENTS:
    case CMD_ABOUT:
        NotAvailableYet(window, command);
        return true;
    case CMD_EXTRACT_ZIP:
    case CMD_FIND_NEXT:
    case CMD_EDIT_FILE:
    case CMD_DELETE_FILE: {
        // Greyed in the menu when they have nothing to act on; their accelerators are not.
        MenuFacts facts = {open, GetSettingChoice(SettingDisplayZipAs) != ZipDisplayNothing, false,
                           View.selectedCell >= 0};
        if (MenuItemEnabled(command, facts)) NotAvailableYet(window, command);
        return true;
    }
    }
    return false;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    case WM_SIZE: OnSize(window); return 0;
    case WM_PAINT: PaintPicture(window, true, app.scrollX, app.scrollY); return 0;
    case WM_KEYDOWN: OnKeyDown(window, wParam); return 0;
    case WM_LBUTTONDOWN: SelectCellAt(short(LOWORD(lParam)), short(HIWORD(lParam))); return 0;
    case WM_LBUTTONDBLCLK:
        SelectCellAt(short(LOWORD(lParam)), short(HIWORD(lParam)));
        SendMessageA(window, WM_COMMAND, CMD_EDIT_FILE, 0);
        return 0;
    case WM_COMMAND:
        if (OnCommand(window, LOWORD(wParam), HIWORD(wParam) == 1)) return 0;
        break;
    case WM_TIMER: UpdateMenuState(window); return 0;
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

LRESULT CALLBACK FullScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: PaintPicture(window, false, 0, 0); return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN: DestroyWindow(window); return 0;
    case WM_DESTROY:
        if (app.fullScreen == window) {
            app.fullScreen = nullptr;
            // Back to the main window: in fit mode its own fit applies again.
            if (View.zoom < 0 && app.main != nullptr) {
                if (app.picture != nullptr) DeleteObject(app.picture);
                app.picture = nullptr;
                SetUpZoom(app.main);
            }
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

void RecomposePage(bool resetScroll) {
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
    if (page != View.currentPage) GoToPage(page);
    UpdateWindow(window);
    InvertSelection();
    View.selectedCell = CellOfIndex(index, cellsPerPage);
    InvertSelection();
}

int32_t SelectedCatalogIndex() {
    return IndexOfCell(View.currentPage, View.selectedCell >= 0 ? View.selectedCell : 0, GetCellsPerPage());
}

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

bool RegisterViewClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = FullScreenProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = ViewClassName;
    return RegisterClassA(&windowClass) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
    char title[TitleSize];
    if (LoadStringA(instance, IDS_MAIN_TITLE, title, sizeof(title)) <= 0) lstrcpyA(title, "Wren-Catalog");
    return CreateWindowExA(0, MainClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
}
