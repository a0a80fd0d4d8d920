#include "app/win32/main_window.h"

#include <stdlib.h>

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
#include "app/win32/page_view.h"
#include "app/win32/print_commands.h"
#include "app/win32/view_commands.h"
#include "formats/pes.h"
#include "print/page_layout.h"
#include "print/win32/page_geometry_win32.h"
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

namespace {

enum : int {
    TitleSize = 256,
    DebugPageSteps = 49,
};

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
    // The texts' settings (units, notices) first: setting the zoom composes the start-up page.
    LoadTextSettings(GetSettingChoice);
    ShowPageIn(window);
    View.zoom = ZoomOfChoice(GetSettingChoice(SettingZoom));
    LoadDisplaySwitches(GetSettingChoice);
    ThreadPalette();
    LoadProgramSample();
    PageLayoutSettings settings = {GetSettingText, GetSettingChoice};
    LoadPageLayout(View, settings);
    GetPaperSize(&View.paperWidth, &View.paperHeight);
    ApplySavedOrientation(View, GetSettingChoice(SettingOrientation));
    NumberCatalog(CellsPerPageOf(View), -1);
    SetZoom(window, View.zoom); // the saved zoom; no page is composed yet
    MarkMenu(GetMenu(window));
}

void OnDestroy(HWND window) {
    StopWatching(window);
    ShowHelp(window, HELP_QUIT, 0);
    SaveWindowPlacement(window);
    SetSettingChoice(SettingZoom, ChoiceOfZoom(View.zoom));
    SetSettingChoice(SettingShowHoop, ShowHoop ? 1 : 2);
    SetSettingChoice(SettingShowBorder, ShowBorder ? 1 : 2);
    DiscardPagePicture();
    DeleteThreadPalette();
    FreeProgramSample();
    DiscardCatalog();
    DeleteCellFonts();
    ReleasePrinter();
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
// each family in a file of its own beside this one (the tools' in catalog/tools/win32). Every
// command of the menu and the accelerators has its row here.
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
    case WM_SIZE: PageWindowSized(window); return 0;
    case WM_PAINT: PaintPageWindow(window); return 0;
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
    case WM_HSCROLL: ScrollPage(window, SB_HORZ, LOWORD(wParam), short(HIWORD(wParam))); return 0;
    case WM_VSCROLL: ScrollPage(window, SB_VERT, LOWORD(wParam), short(HIWORD(wParam))); return 0;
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

bool RegisterMainClass(HINSTANCE instance) {
    SetProgramInstance(instance);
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
