// Shared by the tests that drive the real Wren-Catalog+.exe from outside: the one program they
// started and its main window, waits bounded by limits (nothing is timed), messages sent across
// processes, the tree's red boxes in "Select Files", the page picture that Copy Page leaves on the
// clipboard and where its cells are, and a scratch folder with the program, catsvc.dll and a
// settings file of its own. Needs a display.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "services/win32/select_files.h"
#include "dib_canvas.h"
#include "win32_test.h"

// The summary layout the settings file gives the program: rows and columns of cells.
const int LayoutRows = 4, LayoutColumns = 2;
const char LayoutRowsText[] = "4", LayoutColumnsText[] = "2";

// Bounds of the waits: a first start under Wine may be slow. Nothing is timed.
const DWORD StartLimitMs = 30000;
const DWORD StepLimitMs = 15000;
const DWORD PollMs = 50;

inline PROCESS_INFORMATION program = {};
inline HWND mainWindow = nullptr;

inline bool ProgramRunning() {
    return WaitForSingleObject(program.hProcess, 0) == WAIT_TIMEOUT;
}

// Polls `condition` until it holds, the limit passes or the program ends.
inline bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = StepLimitMs) {
    for (DWORD waited = 0; waited <= limitMs; waited += PollMs) {
        if (condition()) return true;
        if (!ProgramRunning()) return condition();
        Sleep(PollMs);
    }
    return false;
}

inline BOOL CALLBACK ListVisibleWindow(HWND window, LPARAM) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64] = "", caption[256] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    if (owner == program.dwProcessId && IsWindowVisible(window))
        printf("     visible window of class \"%s\", caption \"%s\"\n", className, caption);
    return TRUE;
}

// Waits for a visible top-level window of the program; when none comes, lists those there are
// (once, so a program without the feature does not fill the log).
inline HWND WaitForProgramWindow(const char* className, const char* caption, DWORD limitMs = StepLimitMs) {
    static bool listed = false;
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindProcessWindow(program.dwProcessId, className, caption)) != nullptr; },
              limitMs);
    if (found == nullptr && !listed) {
        listed = true;
        EnumWindows(ListVisibleWindow, 0);
    }
    return found;
}

// The text of a control of the program, asked with WM_GETTEXT (which crosses processes).
inline std::string ControlText(HWND control) {
    char text[2048] = "";
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        StepLimitMs, &answer);
    return text;
}

// A command that opens no modal dialog: sent, so it has run when this returns.
inline bool Command(WORD id, WORD source = 0) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(mainWindow, WM_COMMAND, MAKEWPARAM(id, source), 0, SMTO_ABORTIFHUNG,
                               StepLimitMs, &answer) != 0;
}

// A block of memory in the program's address space, for the tree view messages whose arguments
// point at a structure: the control reads and writes them in its own process.
class RemoteBlock {
  public:
    explicit RemoteBlock(size_t size) : size_(size) {
        address_ = VirtualAllocEx(program.hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBlock() {
        if (address_ != nullptr) VirtualFreeEx(program.hProcess, address_, 0, MEM_RELEASE);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    bool Ok() const { return address_ != nullptr; }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
    bool Write(const void* data) const {
        SIZE_T written = 0;
        return WriteProcessMemory(program.hProcess, address_, data, size_, &written) && written == size_;
    }
    bool Read(void* data) const {
        SIZE_T read = 0;
        return ReadProcessMemory(program.hProcess, address_, data, size_, &read) && read == size_;
    }

  private:
    size_t size_;
    void* address_ = nullptr;
};

inline LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, StepLimitMs, &answer))
        return 0;
    return LRESULT(answer);
}

// Clicks the red box (the state image) of the tree's caret item, as the mouse would: the point is
// found by hit tests leftwards from the item's text.
inline bool TickCaretItem(HWND tree) {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item == nullptr) return false;
    Send(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RemoteBlock remoteRect(sizeof(RECT)), remoteHit(sizeof(TVHITTESTINFO));
    if (!remoteRect.Ok() || !remoteHit.Ok()) return false;
    RECT rect = {};
    memcpy(&rect, &item, sizeof item); // TVM_GETITEMRECT takes the item in the rectangle
    if (!remoteRect.Write(&rect) || !Send(tree, TVM_GETITEMRECT, TRUE, remoteRect.Address()) ||
        !remoteRect.Read(&rect))
        return false;
    TVHITTESTINFO hit = {};
    bool found = false;
    for (LONG x = rect.left; x >= 0 && !found; --x) {
        hit.pt.x = x;
        hit.pt.y = (rect.top + rect.bottom) / 2;
        hit.flags = 0;
        hit.hItem = nullptr;
        if (!remoteHit.Write(&hit)) return false;
        HTREEITEM at = reinterpret_cast<HTREEITEM>(Send(tree, TVM_HITTEST, 0, remoteHit.Address()));
        found = at == item && remoteHit.Read(&hit) && (hit.flags & TVHT_ONITEMSTATEICON) != 0;
    }
    if (!found) return false;
    // The dialog finds the clicked item from the message's mouse position.
    ClickAt(tree, hit.pt);
    return true;
}

// The page picture, as Copy Page puts it on the clipboard; no picture when it gave none.
struct ClipboardCopy {
    bool dib = false, bitmap = false, palette = false;
    std::unique_ptr<Canvas> picture;
    int Width() const { return picture != nullptr ? picture->Width() : 0; }
};

inline bool OpenClipboardWithin(DWORD limitMs) {
    for (DWORD waited = 0; waited <= limitMs; waited += PollMs) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(PollMs);
    }
    return false;
}

// Draws a packed DIB (header, masks, colour table, bits), whatever its depth, on a new canvas.
inline std::unique_ptr<Canvas> CanvasOfPackedDib(const BYTE* packed, size_t size) {
    if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(packed);
    int width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (header->biSize < sizeof(BITMAPINFOHEADER) || width <= 0 || height <= 0 || width > 20000 ||
        height > 20000)
        return nullptr;
    size_t colours = header->biClrUsed != 0    ? header->biClrUsed
                     : header->biBitCount <= 8 ? size_t(1) << header->biBitCount
                                               : 0;
    size_t masks =
        header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    size_t bitsAt = header->biSize + masks + colours * sizeof(RGBQUAD);
    size_t stride = (size_t(width) * header->biBitCount + 31) / 32 * 4;
    if (bitsAt + stride * size_t(height) > size) return nullptr;
    std::unique_ptr<Canvas> canvas(new Canvas(width, height));
    if (!canvas->Ok() ||
        SetDIBitsToDevice(canvas->Dc(), 0, 0, DWORD(width), DWORD(height), 0, 0, 0, UINT(height),
                          packed + bitsAt, reinterpret_cast<const BITMAPINFO*>(packed), DIB_RGB_COLORS) <= 0)
        return nullptr;
    return canvas;
}

// Runs Copy Page and reads back what it left on the clipboard. A clipboard that another program
// holds open makes Copy Page do nothing, so the command is repeated (a few times) until the
// clipboard has changed.
inline ClipboardCopy CopyPage() {
    ClipboardCopy copy;
    DWORD before = GetClipboardSequenceNumber();
    bool changed = false;
    for (int attempt = 0; attempt < 5 && !changed; ++attempt) {
        Command(CMD_COPY_PAGE);
        changed = WaitUntil([&] { return GetClipboardSequenceNumber() != before; }, 2000);
    }
    if (!changed || !OpenClipboardWithin(StepLimitMs)) return copy;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        copy.dib |= format == CF_DIB;
        copy.bitmap |= format == CF_BITMAP;
        copy.palette |= format == CF_PALETTE;
    }
    HANDLE data = copy.dib ? GetClipboardData(CF_DIB) : nullptr;
    const BYTE* packed = data != nullptr ? static_cast<const BYTE*>(GlobalLock(data)) : nullptr;
    if (packed != nullptr) {
        copy.picture = CanvasOfPackedDib(packed, GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return copy;
}

// Where the cells are: the screen layout of a page at a resolution.

struct PageLayout {
    int pixelsPerInch;
    int Px(int thousandths) const { return (thousandths * pixelsPerInch + 500) / 1000; }
    // The page's content, 8.5 x 11 inch paper less 0.5 inch margins, is shown 1/8 inch from the
    // picture's corner; the picture ends at the content's right and bottom edges.
    int Left() const { return pixelsPerInch / 8; }
    int Right() const { return Left() + Px(8500) - 2 * Px(500); }
    int Bottom() const { return Left() + Px(11000) - 2 * Px(500); }
    // The header band is two lines of the title font and one of the date font: about half an
    // inch. Checks look well inside the cells, so the estimate need not be exact.
    int CellsTop() const { return Left() + Px(500); }
    RECT Cell(int cell) const {
        int space = Px(100);
        int width = (Right() - Left() - (LayoutColumns - 1) * space) / LayoutColumns;
        int height = (Bottom() - CellsTop() - (LayoutRows - 1) * space) / LayoutRows;
        int column = cell % LayoutColumns, row = cell / LayoutColumns;
        int left = Left() + column * (width + space), top = CellsTop() + row * (height + space);
        return RECT{left, top, left + width, top + height};
    }
};

inline int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// `box` shrunk by the given fractions of its width and height on every side.
inline RECT Inside(const RECT& box, double across, double down) {
    LONG dx = LONG((box.right - box.left) * across), dy = LONG((box.bottom - box.top) * down);
    return RECT{box.left + dx, box.top + dy, box.right - dx, box.bottom - dy};
}

struct PixelCounts {
    int all = 0, grey = 0, white = 0, ink = 0, coloured = 0; // ink: neither background grey nor white
};

const Rgb StockGrey = {128, 128, 128}; // the stock grey brush, the page's background

inline PixelCounts CountPixels(const Canvas& picture, const RECT& box) {
    PixelCounts counts;
    counts.all = picture.Count(box, [](const Rgb&) { return true; });
    counts.grey = picture.CountColour(box, StockGrey);
    counts.white = picture.Count(box, [](const Rgb& c) { return Lowest(c) >= 250; });
    counts.ink = picture.Count(box, [](const Rgb& c) { return c != StockGrey && Lowest(c) < 250; });
    counts.coloured = picture.Count(box, IsColoured);
    return counts;
}

// A design cell shows a white hoop area with stitches (a DST file's, without colours of its own,
// may be all black); a cell without a file stays grey.
inline bool IsDesignCell(const PixelCounts& counts) {
    return counts.white * 20 >= counts.all && counts.ink >= 100;
}
inline bool IsBlankCell(const PixelCounts& counts) {
    return counts.all > 0 && counts.grey == counts.all;
}

// Lets the window paint what it now shows: once this returns, the program has handled the paint
// and every message sent before. What it drew reaches the screen a little later; screen reads
// wait for that with SteadyScreenCanvas.
inline void LetItPaint() {
    RedrawWindow(mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(mainWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, StepLimitMs, &answer);
}

// A visible top-level window of the program of class `className` for which `test` holds, once
// there is one; null when none comes within `limitMs`.
struct ProgramWindowSearch {
    const char* className;
    const std::function<bool(HWND)>* test;
    HWND found;
};

inline BOOL CALLBACK MatchProgramWindow(HWND window, LPARAM parameter) {
    ProgramWindowSearch* search = reinterpret_cast<ProgramWindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (owner != program.dwProcessId || !IsWindowVisible(window) || strcmp(className, search->className) != 0 ||
        !(*search->test)(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

inline HWND WaitForProgramWindowWhere(const char* className, const std::function<bool(HWND)>& test,
                                      DWORD limitMs = StepLimitMs) {
    ProgramWindowSearch search = {className, &test, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(MatchProgramWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        limitMs);
    return search.found;
}

// Dialogs of the program by caption and controls, and their buttons.

struct DialogSearch {
    const char* caption;
    int controlId;
    int lackingId; // 0, or a control the dialog must not have
    HWND found;
};

inline BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter) {
    DialogSearch* search = reinterpret_cast<DialogSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64] = "", caption[256] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    if (owner == program.dwProcessId && IsWindowVisible(window) && strcmp(className, "#32770") == 0 &&
        strcmp(caption, search->caption) == 0 && GetDlgItem(window, search->controlId) != nullptr &&
        (search->lackingId == 0 || GetDlgItem(window, search->lackingId) == nullptr)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of the program with this caption, a control `controlId` and none `lackingId`:
// "Batch Process", the batch status dialog and the summary box of a command all bear the
// command's title.
inline HWND FindDialogWith(const char* caption, int controlId, int lackingId = 0) {
    DialogSearch search = {caption, controlId, lackingId, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND WaitForDialogWith(const char* caption, int controlId, int lackingId, DWORD limitMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindDialogWith(caption, controlId, lackingId)) != nullptr; }, limitMs);
    return found;
}

// A message box's text sits in its static control 0xFFFF; the labels of "Batch Process" have that
// id too.
inline const int MessageTextId = 0xFFFF;

// The message box captioned `title` that ends a batch (not "Batch Process", whose labels share
// the id).
inline HWND FindSummaryBox(const char* title) {
    return FindDialogWith(title, MessageTextId, IDC_BATCH_ALL);
}

inline void Click(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Setting up: the program, its library and its settings file in the scratch folder.

inline std::string FullPath(const char* path) {
    char full[MAX_PATH] = "";
    DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? full : "";
}

inline std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

inline int FilesIn(const std::string& folder, const char* pattern) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    for (BOOL more = TRUE; more; more = FindNextFileA(find, &data))
        count += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    FindClose(find);
    return count;
}

inline std::string IniValue(const std::string& ini, const char* section, const char* key) {
    char value[300] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, ini.c_str());
    return value;
}

// A new settings file: the catalog starts in `designs`, every supported type, ZIP files shown as
// `zipDisplay` says ("Nothing": not at all), a LayoutRows x LayoutColumns summary layout at 100 %.
inline bool WriteSettings(const std::string& ini, const std::string& designs, const char* zipDisplay = "Nothing") {
    DeleteFileA(ini.c_str());
    const char* const entries[][3] = {
        {"PathNames", "Starting Directory", designs.c_str()},
        {"PathNames", "Starting File Type(s)", "All Supported Types"},
        {"PathNames", "Display Zip As", zipDisplay},
        {"PageSetup", "Zoom", "100 Percent"},
        {"PageSetup", "Rows", LayoutRowsText},
        {"PageSetup", "Columns", LayoutColumnsText},
    };
    bool ok = true;
    for (const auto& entry : entries)
        ok &= WritePrivateProfileStringA(entry[0], entry[1], entry[2], ini.c_str()) != 0;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str()); // flush
    return ok;
}

inline bool StartProgram(const std::string& exe, const std::string& folder) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::string command = "\"" + exe + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    return CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                          &startup, &program) != 0;
}

// "Select Files" at the program's start: the start folder's red box ticked, which must select
// `files` files, and OK.
inline bool SelectAllFiles(int files) {
    HWND dialog = WaitForProgramWindow("#32770", "Select Files", StartLimitMs);
    if (!Check(dialog != nullptr, "the \"Select Files\" dialog opens at start")) return false;
    Check(GetWindow(dialog, GW_OWNER) == mainWindow, "\"Select Files\" is owned by the main window");
    HWND tree = GetDlgItem(dialog, IDC_SELECT_TREE), count = GetDlgItem(dialog, IDC_SELECT_COUNT);
    if (!Check(tree != nullptr && count != nullptr, "it has the tree and the \"Files Selected:\" count"))
        return false;
    Check(atoi(ControlText(count).c_str()) == 0, "no file is selected at first");
    if (!Check(TickCaretItem(tree), "the start folder's red box is clicked")) return false;
    int selected = -1;
    WaitUntil([&] { return (selected = atoi(ControlText(count).c_str())) == files; });
    CheckEqual(selected, files, "ticking the start folder selects every file below it");
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return Check(WaitUntil([&] { return !IsWindow(dialog); }), "OK closes the dialog");
}

// The program of the scratch folder `scratch`, with catsvc.dll from beside `source` and a new
// settings file for `designs`, started there; true once its main window is there.
inline bool LaunchProgram(const std::string& source, const std::string& scratch, const std::string& designs,
                          const char* zipDisplay = "Nothing") {
    bool ready = CopyInto(source, scratch, "Wren-Catalog+.exe") &&
                 CopyInto(FolderOf(source) + "\\catsvc.dll", scratch, "catsvc.dll") &&
                 WriteSettings(scratch + "\\Wren-Tools.ini", designs, zipDisplay);
    if (!Check(ready, "the program, catsvc.dll and a prepared Wren-Tools.ini are in the scratch folder"))
        return false;
    if (!Check(StartProgram(scratch + "\\Wren-Catalog+.exe", scratch), "the program starts")) return false;
    WaitUntil(
        [] {
            return (mainWindow = FindProcessWindow(program.dwProcessId, "Wren-Catalog Plus", "Wren-Catalog",
                                                   false)) != nullptr;
        },
        StartLimitMs);
    return Check(mainWindow != nullptr, "the main window \"Wren-Catalog\" appears");
}

// Ends the program when it still runs and lets go of it.
inline void EndProgram() {
    if (program.hProcess == nullptr) return;
    if (ProgramRunning()) {
        TerminateProcess(program.hProcess, 1);
        WaitForSingleObject(program.hProcess, StartLimitMs);
    }
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    program = PROCESS_INFORMATION{};
}

// Without a display Wine makes no windows at all; says so rather than blame the program.
inline bool CheckDisplay() {
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!Check(probe != nullptr, "a display is available (under Wine: DISPLAY set)")) return false;
    DestroyWindow(probe);
    return true;
}

// The page the program shows, as "Go To Page" offers it; -1 when the dialog does not open.
inline int ShownPage() {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_GOTO_PAGE, 0), 0);
    HWND dialog = WaitForProgramWindow("#32770", "Go To Page");
    if (dialog == nullptr) return -1;
    std::string text = ControlText(GetDlgItem(dialog, IDC_PAGE_NUMBER));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(dialog); });
    return text.empty() ? -1 : atoi(text.c_str());
}

// A click into the middle of `cell` (client coordinates of the main window), handled when this
// returns.
inline void ClickInto(const RECT& cell) {
    LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    Send(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(mainWindow, WM_LBUTTONUP, 0, at);
}

// One value of the settings file, written (and flushed) while the program is not running.
inline bool WriteIniValue(const std::string& ini, const char* section, const char* key, const char* value) {
    bool ok = WritePrivateProfileStringA(section, key, value, ini.c_str()) != 0;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
    return ok;
}

// Types `text` into a dialog's edit box (the box tells the dialog of the change), and moves on
// from it: the dialog hears that the box lost the focus.
inline void TypeInto(HWND dialog, int id, const char* text) {
    HWND edit = GetDlgItem(dialog, id);
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
inline void LeaveField(HWND dialog, int id) {
    Send(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    // Whatever the dialog posted to itself on the way has been handled once this is answered.
    Send(dialog, WM_NULL, 0, 0);
}
