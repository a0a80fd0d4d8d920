// The real Wren-Catalog+.exe, driven from outside as a user would: the "Select Files" dialog at
// start, paging, "Go To Page", selecting a cell, the Actual Size switch, Copy Page, Full Screen,
// New and Clear Catalog, zoom, a command not built yet and shutdown, checked through window
// messages, the clipboard's copy of the page picture and the settings file the program writes.
// Needs a display.
// Usage: test_catalog_program PROGRAM.exe SCRATCH SCREENSHOTS
//   SCRATCH holds designs\alpha (11 .pes), designs\beta (3 .dst), designs\gamma\inner (2 .exp)
//   and designs\zips (two ZIP files of the corpus);
//   the test copies the program and catsvc.dll beside it and writes the settings file there.
//   SCREENSHOTS receives catalog-summary.bmp, catalog-actual-size.bmp, catalog-zip-folders.bmp
//   and catalog-zip-files.bmp.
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

namespace {

// The scratch catalog: each folder starts a page of a 4 x 2 layout; gamma holds only a sub-folder.
const int AlphaFiles = 11, BetaFiles = 3, InnerFiles = 2;
const int TotalFiles = AlphaFiles + BetaFiles + InnerFiles;
const int Rows = 4, Columns = 2, CellsPerPage = Rows * Columns;
const int PageCount = 2 + 1 + 1;
// designs\zips holds two ZIP files of 8 supported designs each, all in a folder "NAME/" of the
// ZIP; with ZIP display "Nothing" the catalog above does not see them.
const int ZipFiles = 2, DesignsPerZip = 8;

// Bounds of the waits: a first start under Wine may be slow. Nothing is timed.
const DWORD StartLimitMs = 30000;
const DWORD StepLimitMs = 15000;
const DWORD PollMs = 50;

PROCESS_INFORMATION program = {};
HWND mainWindow = nullptr;

bool ProgramRunning() {
    return WaitForSingleObject(program.hProcess, 0) == WAIT_TIMEOUT;
}

// Polls `condition` until it holds, the limit passes or the program ends.
bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = StepLimitMs) {
    for (DWORD waited = 0; waited <= limitMs; waited += PollMs) {
        if (condition()) return true;
        if (!ProgramRunning()) return condition();
        Sleep(PollMs);
    }
    return false;
}

BOOL CALLBACK ListVisibleWindow(HWND window, LPARAM) {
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
HWND WaitForProgramWindow(const char* className, const char* caption, DWORD limitMs = StepLimitMs) {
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
std::string ControlText(HWND control) {
    char text[256] = "";
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        StepLimitMs, &answer);
    return text;
}

// A command that opens no modal dialog: sent, so it has run when this returns.
bool Command(WORD id, WORD source = 0) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(mainWindow, WM_COMMAND, MAKEWPARAM(id, source), 0, SMTO_ABORTIFHUNG,
                               StepLimitMs, &answer) != 0;
}

// The current page as the "Go To Page" dialog shows it (its edit box opens with the current page);
// the dialog is cancelled. -1 when the dialog did not appear.
int CurrentPage() {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_GOTO_PAGE, 0), 0);
    HWND dialog = WaitForProgramWindow("#32770", "Go To Page");
    if (dialog == nullptr) return -1;
    HWND edit = FindWindowExA(dialog, nullptr, "Edit", nullptr);
    std::string text = edit != nullptr ? ControlText(edit) : "";
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(dialog); });
    char* end = nullptr;
    long page = strtol(text.c_str(), &end, 10);
    return text.empty() || *end != 0 ? -1 : int(page);
}

void CheckPage(int expected, const char* what) {
    CheckEqual(CurrentPage(), expected, what);
}

// Types a character into an edit box of the program, as the keyboard would.
void Type(HWND edit, char key) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(edit, WM_CHAR, WPARAM(key), 1, SMTO_ABORTIFHUNG, StepLimitMs, &answer);
}

// "Go To Page" from page 2: a number past the page count is put back to the page it remembers;
// a valid one and OK show that page.
void CheckGoToPage() {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_GOTO_PAGE, 0), 0);
    HWND dialog = WaitForProgramWindow("#32770", "Go To Page");
    HWND edit = dialog != nullptr ? FindWindowExA(dialog, nullptr, "Edit", nullptr) : nullptr;
    if (!Check(edit != nullptr, "\"Go To Page\" opens with an edit box")) return;
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, StepLimitMs, &answer);
    Type(edit, '7');
    std::string shown = ControlText(edit);
    Check(shown == "2", ("typing 7 of 4 pages puts back page 2 (shows \"" + shown + "\")").c_str());
    SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, StepLimitMs, &answer);
    Type(edit, '3');
    shown = ControlText(edit);
    Check(shown == "3", ("typing 3 keeps it (shows \"" + shown + "\")").c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Check(WaitUntil([&] { return !IsWindow(dialog); }), "OK closes \"Go To Page\"");
    CheckPage(3, "OK with 3 shows page 3");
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

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, StepLimitMs, &answer))
        return 0;
    return LRESULT(answer);
}

// Clicks the red box (the state image) of the tree's caret item, as the mouse would: the point is
// found by hit tests leftwards from the item's text.
bool TickCaretItem(HWND tree) {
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

bool OpenClipboardWithin(DWORD limitMs) {
    for (DWORD waited = 0; waited <= limitMs; waited += PollMs) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(PollMs);
    }
    return false;
}

// Draws a packed DIB (header, masks, colour table, bits), whatever its depth, on a new canvas.
std::unique_ptr<Canvas> CanvasOfPackedDib(const BYTE* packed, size_t size) {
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
ClipboardCopy CopyPage() {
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
        int width = (Right() - Left() - (Columns - 1) * space) / Columns;
        int height = (Bottom() - CellsTop() - (Rows - 1) * space) / Rows;
        int column = cell % Columns, row = cell / Columns;
        int left = Left() + column * (width + space), top = CellsTop() + row * (height + space);
        return RECT{left, top, left + width, top + height};
    }
};

int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// `box` shrunk by the given fractions of its width and height on every side.
RECT Inside(const RECT& box, double across, double down) {
    LONG dx = LONG((box.right - box.left) * across), dy = LONG((box.bottom - box.top) * down);
    return RECT{box.left + dx, box.top + dy, box.right - dx, box.bottom - dy};
}

struct PixelCounts {
    int all = 0, grey = 0, white = 0, ink = 0, coloured = 0; // ink: neither background grey nor white
};

const Rgb StockGrey = {128, 128, 128}; // the stock grey brush, the page's background

PixelCounts CountPixels(const Canvas& picture, const RECT& box) {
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
bool IsDesignCell(const PixelCounts& counts) {
    return counts.white * 20 >= counts.all && counts.ink >= 100;
}
bool IsBlankCell(const PixelCounts& counts) {
    return counts.all > 0 && counts.grey == counts.all;
}

// Checks which cells of a copied summary page hold designs: the first `designs`, the rest blank.
// PES designs carry their thread colours: with `inColour` their stitches must show colours.
void CheckSummaryCells(const ClipboardCopy& copy, const PageLayout& layout, int designs, bool inColour,
                       const char* page) {
    char what[400];
    snprintf(what, sizeof what, "%s: Copy Page gives the page picture", page);
    if (!Check(copy.picture != nullptr, what)) return;
    std::string wrong;
    for (int cell = 0; cell < CellsPerPage; ++cell) {
        RECT box = layout.Cell(cell);
        bool design = cell < designs;
        // A blank cell is all grey well inside its edges, whatever the header's exact height.
        PixelCounts counts = CountPixels(*copy.picture, design ? box : Inside(box, 0.05, 0.2));
        bool right =
            design ? IsDesignCell(counts) && (!inColour || counts.coloured >= 100) : IsBlankCell(counts);
        if (!right) {
            char text[160];
            snprintf(text, sizeof text, " cell %d (%d grey, %d white, %d ink, %d coloured of %d)", cell + 1,
                     counts.grey, counts.white, counts.ink, counts.coloured, counts.all);
            wrong += text;
        }
    }
    char blank[40] = "";
    if (designs < CellsPerPage)
        snprintf(blank, sizeof blank, ", cells %d..%d are blank", designs + 1, CellsPerPage);
    snprintf(what, sizeof what, "%s: cells 1..%d show designs%s%s%s%s", page, designs,
             inColour ? " in colour" : "", blank, wrong.empty() ? "" : "; wrong:", wrong.c_str());
    Check(wrong.empty(), what);
}

// Lets the window paint what it now shows before the screen is read.
void LetItPaint() {
    RedrawWindow(mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(mainWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, StepLimitMs, &answer);
    Sleep(300);
}

// Setting up: the program, its library and its settings file in the scratch folder.

std::string FullPath(const char* path) {
    char full[MAX_PATH] = "";
    DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? full : "";
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int FilesIn(const std::string& folder, const char* pattern) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    for (BOOL more = TRUE; more; more = FindNextFileA(find, &data))
        count += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    FindClose(find);
    return count;
}

std::string IniValue(const std::string& ini, const char* section, const char* key) {
    char value[300] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, ini.c_str());
    return value;
}

bool WriteSettings(const std::string& ini, const std::string& designs) {
    DeleteFileA(ini.c_str());
    const char* const entries[][3] = {
        {"PathNames", "Starting Directory", designs.c_str()},
        {"PathNames", "Starting File Type(s)", "All Supported Types"},
        {"PathNames", "Display Zip As", "Nothing"},
        {"PageSetup", "Zoom", "100 Percent"},
        {"PageSetup", "Rows", "4"},
        {"PageSetup", "Columns", "2"},
    };
    bool ok = true;
    for (const auto& entry : entries)
        ok &= WritePrivateProfileStringA(entry[0], entry[1], entry[2], ini.c_str()) != 0;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str()); // flush
    return ok;
}

bool StartProgram(const std::string& exe, const std::string& folder) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::string command = "\"" + exe + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    return CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                          &startup, &program) != 0;
}

// The checks, in the order a user meets them.

bool SelectAllFiles() {
    HWND dialog = WaitForProgramWindow("#32770", "Select Files", StartLimitMs);
    if (!Check(dialog != nullptr, "the \"Select Files\" dialog opens at start")) return false;
    Check(GetWindow(dialog, GW_OWNER) == mainWindow, "\"Select Files\" is owned by the main window");
    HWND tree = GetDlgItem(dialog, IDC_SELECT_TREE), count = GetDlgItem(dialog, IDC_SELECT_COUNT);
    if (!Check(tree != nullptr && count != nullptr, "it has the tree and the \"Files Selected:\" count"))
        return false;
    Check(atoi(ControlText(count).c_str()) == 0, "no file is selected at first");
    if (!Check(TickCaretItem(tree), "the start folder's red box is clicked")) return false;
    int selected = -1;
    WaitUntil([&] { return (selected = atoi(ControlText(count).c_str())) == TotalFiles; });
    CheckEqual(selected, TotalFiles, "ticking the start folder selects every file below it");
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return Check(WaitUntil([&] { return !IsWindow(dialog); }), "OK closes the dialog");
}

void CheckPaging() {
    CheckPage(1, "the new catalog shows page 1");
    Command(CMD_LAST_PAGE);
    CheckPage(PageCount, "Last Page goes to the last page: the catalog has 4 pages");
    Command(CMD_NEXT_PAGE);
    CheckPage(PageCount, "Next Page on the last page stays there");
    Command(CMD_FIRST_PAGE);
    CheckPage(1, "First Page goes to page 1");
    Command(CMD_PREVIOUS_PAGE);
    CheckPage(1, "Previous Page on page 1 stays there");
    Command(CMD_NEXT_PAGE);
    CheckPage(2, "Next Page goes to page 2");
    Command(CMD_NEXT_PAGE);
    CheckPage(3, "Next Page goes to page 3");
    Command(CMD_PREVIOUS_PAGE);
    CheckPage(2, "Previous Page goes back to page 2");
}

// Copies pages 1 to 4 and looks at their cells; answers the width of the page picture at 100 %.
int CheckPages(const PageLayout& layout) {
    Command(CMD_FIRST_PAGE);
    ClipboardCopy copy = CopyPage();
    Check(copy.dib && copy.bitmap && copy.palette,
          "Copy Page puts a DIB, a bitmap and a palette on the clipboard");
    if (!Check(copy.picture != nullptr, "the clipboard's DIB is a picture")) return 0;
    const Canvas& picture = *copy.picture;
    char what[200];
    snprintf(what, sizeof what, "the page picture is %d x %d at %d pixels per inch (expected %d x %d)",
             int(picture.Width()), int(picture.Height()), layout.pixelsPerInch, layout.Right(),
             layout.Bottom());
    Check(abs(picture.Width() - layout.Right()) <= 2 && abs(picture.Height() - layout.Bottom()) <= 2, what);
    int fullWidth = picture.Width();
    CheckSummaryCells(copy, layout, CellsPerPage, true, "page 1 (alpha's first 8 files)");
    // The title line of the header: the folder's label.
    PixelCounts title = CountPixels(
        picture, RECT{layout.Left(), layout.Left(), layout.Right(), layout.Left() + layout.Px(200)});
    Check(title.grey < title.all, "page 1 has a header with a title");

    Command(CMD_NEXT_PAGE);
    CheckSummaryCells(CopyPage(), layout, AlphaFiles - CellsPerPage, true, "page 2 (the rest of alpha)");
    Command(CMD_NEXT_PAGE);
    CheckSummaryCells(CopyPage(), layout, BetaFiles, false, "page 3 (beta starts a page)");
    Command(CMD_NEXT_PAGE);
    CheckSummaryCells(CopyPage(), layout, InnerFiles, false, "page 4 (gamma\\inner; gamma has no page)");
    return fullWidth;
}

// A click in the middle of a cell of the page shown. Sent, not posted: a posted click would wait
// behind the command sent next.
void ClickCell(const PageLayout& layout, int cell) {
    RECT box = layout.Cell(cell);
    LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    Send(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(mainWindow, WM_LBUTTONUP, 0, at);
}

void CheckActualSize(const PageLayout& layout, const std::string& shots) {
    Command(CMD_FIRST_PAGE);
    Command(CMD_NEXT_PAGE);
    CheckPage(2, "back on page 2");
    // A click on the 5th cell, which has no file, selects nothing: the switch to Actual Size
    // (Ctrl+A arrives as command 105 from an accelerator and toggles the view) follows the page's
    // first cell, index 8.
    ClickCell(layout, 4);
    Command(CMD_ACTUAL_SIZE, 1);
    CheckPage(9, "after a click on a blank cell, Actual Size shows the page's first file (page 9)");
    Command(CMD_ACTUAL_SIZE, 1);
    CheckPage(2, "and Ctrl+A returns to page 2");
    // The third cell of page 2 holds index 10, alpha's 11th file. "Summary" chosen from the menu
    // while in Summary does nothing, so the selection stays.
    ClickCell(layout, 2);
    Command(CMD_SUMMARY);
    Command(CMD_ACTUAL_SIZE, 1);
    CheckPage(
        11, "Actual Size with the 3rd cell of page 2 selected (and \"Summary\" chosen again) shows page 11");
    ClipboardCopy copy = CopyPage();
    PixelCounts counts;
    if (copy.picture != nullptr)
        counts = CountPixels(*copy.picture,
                             RECT{layout.Left(), layout.CellsTop(), layout.Right(), layout.Bottom()});
    char what[200];
    snprintf(what, sizeof what, "the Actual Size page shows one design (%d white, %d coloured pixels)",
             counts.white, counts.coloured);
    Check(IsDesignCell(counts) && counts.coloured >= 100, what);
    LetItPaint();
    Check(SaveScreenshot(mainWindow, (shots + "\\catalog-actual-size.bmp").c_str()),
          "screenshot of the Actual Size view saved");
    Command(CMD_ACTUAL_SIZE, 1);
    CheckPage(2, "Ctrl+A again returns to Summary on page 2");
}

void CheckFullScreen() {
    Command(CMD_FULL_SCREEN);
    HWND view = WaitForProgramWindow("ViewClass", nullptr);
    if (!Check(view != nullptr, "Full Screen opens a \"ViewClass\" window")) return;
    RECT rect = {};
    GetWindowRect(view, &rect);
    Check(rect.left == 0 && rect.top == 0 && rect.right == GetSystemMetrics(SM_CXSCREEN) &&
              rect.bottom == GetSystemMetrics(SM_CYSCREEN),
          "it covers the whole screen");
    Check(GetWindow(view, GW_OWNER) == mainWindow, "it is owned by the main window");
    // It paints the page picture at its top left corner: the page's designs in colour.
    PixelCounts counts;
    WaitUntil([&] {
        std::unique_ptr<Canvas> shown = ScreenCanvas(rect);
        if (shown != nullptr) counts = CountPixels(*shown, shown->Whole());
        return counts.coloured >= 1000;
    });
    char what[120];
    snprintf(what, sizeof what, "it shows the page (%d coloured pixels on the screen)", counts.coloured);
    Check(counts.coloured >= 1000, what);
    PostMessageA(view, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageA(view, WM_KEYUP, VK_SPACE, 0xC0390001);
    Check(WaitUntil([&] { return !IsWindow(view); }), "a key press closes it");
    Check(IsWindow(mainWindow) != FALSE, "the main window stays");
}

// "New Catalog" cancelled keeps the catalog; "Clear Catalog" then shows the empty-catalog page,
// the built-in sample design in every cell.
void CheckNewAndClear(const PageLayout& layout) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_NEW_CATALOG, 0), 0);
    HWND dialog = WaitForProgramWindow("#32770", "Select Files");
    if (Check(dialog != nullptr, "New Catalog opens \"Select Files\"")) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        Check(WaitUntil([&] { return !IsWindow(dialog); }), "Cancel closes it");
        Command(CMD_LAST_PAGE);
        CheckPage(PageCount, "the cancelled New Catalog keeps the catalog of 4 pages");
    }
    Command(CMD_CLEAR_CATALOG);
    CheckSummaryCells(CopyPage(), layout, CellsPerPage, true, "after Clear Catalog, the sample design");
}

// A new catalog of everything with the ZIP display mode at `mode` (1 "As Files", 2 "As Folders",
// the positions in the "Zip Display" box).
bool SelectAllWithZipMode(int mode, const char* what) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_NEW_CATALOG, 0), 0);
    HWND dialog = WaitForProgramWindow("#32770", "Select Files");
    if (!Check(dialog != nullptr, "New Catalog opens \"Select Files\"")) return false;
    HWND box = GetDlgItem(dialog, IDC_SELECT_ZIP_MODE), tree = GetDlgItem(dialog, IDC_SELECT_TREE),
         count = GetDlgItem(dialog, IDC_SELECT_COUNT);
    SendMessageA(box, CB_SETCURSEL, WPARAM(mode), 0);
    // Posted: a refused mode would answer with a message box, which a sent message would wait for.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SELECT_ZIP_MODE, CBN_SELCHANGE), LPARAM(box));
    HWND refusal = nullptr;
    WaitUntil([&] {
        refusal = FindProcessWindow(program.dwProcessId, "#32770", "Select Files");
        if (refusal == dialog) refusal = FindWindowExA(nullptr, refusal, "#32770", "Select Files");
        return refusal != nullptr;
    }, 1000);
    char text[200];
    snprintf(text, sizeof text, "%s: the mode is taken (no ZIP processor message)", what);
    if (!Check(refusal == nullptr && SendMessageA(box, CB_GETCURSEL, 0, 0) == mode, text)) return false;
    snprintf(text, sizeof text, "%s: the start folder's red box is clicked", what);
    if (!Check(TickCaretItem(tree), text)) return false;
    int wanted = TotalFiles + ZipFiles * DesignsPerZip, selected = -1;
    WaitUntil([&] { return (selected = atoi(ControlText(count).c_str())) == wanted; });
    snprintf(text, sizeof text, "%s: ticking the start folder selects the files and the ZIP files' designs", what);
    CheckEqual(selected, wanted, text);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return Check(WaitUntil([&] { return !IsWindow(dialog); }), "OK closes the dialog");
}

// Pages of designs read out of the corpus's ZIP files, as folders of their own and as files of
// the folder that holds them: in both, each page after the plain folders' shows 8 designs.
void CheckZipCatalogs(const PageLayout& layout, const std::string& shots) {
    const struct {
        int mode;
        const char* name;
        const char* screenshot;
    } modes[] = {{2, "As Folders", "catalog-zip-folders.bmp"}, {1, "As Files", "catalog-zip-files.bmp"}};
    for (const auto& mode : modes) {
        if (!SelectAllWithZipMode(mode.mode, mode.name)) continue;
        Command(CMD_LAST_PAGE);
        char what[200];
        snprintf(what, sizeof what, "%s: the catalog has %d pages, one for each ZIP file's designs", mode.name,
                 PageCount + ZipFiles);
        CheckPage(PageCount + ZipFiles, what);
        for (int page = PageCount + 1; page <= PageCount + ZipFiles; ++page) {
            Command(CMD_FIRST_PAGE);
            for (int i = 1; i < page; ++i) Command(CMD_NEXT_PAGE);
            snprintf(what, sizeof what, "%s, page %d (a ZIP file's designs)", mode.name, page);
            // Every one of them draws its stitches in colour, not a cell of an unknown file.
            CheckSummaryCells(CopyPage(), layout, DesignsPerZip, true, what);
        }
        LetItPaint();
        snprintf(what, sizeof what, "screenshot of the designs of a ZIP file %s saved", mode.name);
        Check(SaveScreenshot(mainWindow, (shots + "\\" + mode.screenshot).c_str()), what);
    }
}

void CheckZoom(int fullWidth) {
    Command(CMD_ZOOM_25);
    int width = CopyPage().Width();
    char what[200];
    snprintf(what, sizeof what, "at 25 %% the page picture is a quarter as wide (%d against %d at 100 %%)",
             width, fullWidth);
    Check(fullWidth > 0 && abs(width * 4 - fullWidth) <= 8, what);
}

// A command whose dialog is not built yet (F6, Convert Design Files) answers with one message,
// captioned with its menu text without the "&" and the key.
void CheckNotAvailable() {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_CONVERT, 1), 0);
    HWND box = WaitForProgramWindow("#32770", "Convert Design Files...");
    if (!Check(box != nullptr, "F6 opens a message box captioned \"Convert Design Files...\"")) return;
    std::string text = ControlText(GetDlgItem(box, 0xFFFF));
    Check(text.find("not available yet") != std::string::npos, ("it says \"" + text + "\"").c_str());
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Check(WaitUntil([&] { return !IsWindow(box); }), "OK closes it");
}

// Closes the program and checks the settings it saved.
void CheckShutdown(const std::string& ini) {
    Command(CMD_SHOW_BORDER); // the border switch goes off and is saved as "NO"
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(mainWindow, &placement);
    const RECT& normal = placement.rcNormalPosition;
    char size[100];
    snprintf(size, sizeof size, "%d %d %d %d", int(normal.left), int(normal.top), int(normal.right),
             int(normal.bottom));

    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    bool ended = WaitForSingleObject(program.hProcess, StartLimitMs) == WAIT_OBJECT_0;
    if (!Check(ended, "the program ends after WM_CLOSE")) return;
    DWORD code = 1;
    GetExitCodeProcess(program.hProcess, &code);
    CheckEqual(long(code), 0, "its exit code is 0");
    struct Expected {
        const char* section;
        const char* key;
        std::string value;
    } const expected[] = {
        {"PageSetup", "Zoom", "25 Percent"},        {"PageSetup", "Show Hoop", "YES"},
        {"PageSetup", "Show Border", "NO"},         {"Wren-Catalog", "Window Size", size},
        {"Wren-Catalog", "Window State", "Normal"},
    };
    for (const Expected& e : expected) {
        std::string value = IniValue(ini, e.section, e.key);
        char what[300];
        snprintf(what, sizeof what, "shutdown saves [%s] \"%s\" = \"%s\" (found \"%s\")", e.section, e.key,
                 e.value.c_str(), value.c_str());
        Check(value == e.value, what);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: test_catalog_program PROGRAM.exe SCRATCH SCREENSHOTS\n");
        return 2;
    }
    std::string source = FullPath(argv[1]), scratch = FullPath(argv[2]), shots = FullPath(argv[3]);
    std::string designs = scratch + "\\designs";
    // Without a display Wine makes no windows at all; say so rather than blame the program.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!Check(probe != nullptr, "a display is available (under Wine: DISPLAY set)")) return Finish();
    DestroyWindow(probe);
    bool made = FilesIn(designs + "\\alpha", "*.pes") == AlphaFiles &&
                FilesIn(designs + "\\beta", "*.dst") == BetaFiles &&
                FilesIn(designs + "\\gamma\\inner", "*.exp") == InnerFiles &&
                FilesIn(designs + "\\gamma", "*") == 0;
    if (!Check(made, "the scratch catalog holds alpha (11 PES), beta (3 DST), gamma\\inner (2 EXP)"))
        return Finish();

    std::string exe = scratch + "\\Wren-Catalog+.exe", ini = scratch + "\\Wren-Tools.ini";
    bool ready = CopyInto(source, scratch, "Wren-Catalog+.exe") &&
                 CopyInto(FolderOf(source) + "\\catsvc.dll", scratch, "catsvc.dll") &&
                 WriteSettings(ini, designs);
    if (!Check(ready, "the program, catsvc.dll and a prepared Wren-Tools.ini are in the scratch folder"))
        return Finish();
    if (!Check(StartProgram(exe, scratch), "the program starts")) return Finish();

    WaitUntil(
        [] {
            return (mainWindow = FindProcessWindow(program.dwProcessId, "Wren-Catalog Plus", "Wren-Catalog",
                                                   false)) != nullptr;
        },
        StartLimitMs);
    if (Check(mainWindow != nullptr, "the main window \"Wren-Catalog\" appears") && SelectAllFiles()) {
        Check(IsWindowVisible(mainWindow) != FALSE, "the main window is visible");
        // A known size, large enough to show the cells that are clicked.
        SetWindowPos(mainWindow, HWND_TOP, 20, 10, 1000, 980, SWP_NOACTIVATE);
        PageLayout layout = {ScreenPixelsPerInch()};
        CheckPaging();
        CheckGoToPage();
        int fullWidth = CheckPages(layout);
        Command(CMD_FIRST_PAGE);
        LetItPaint();
        Check(SaveScreenshot(mainWindow, (shots + "\\catalog-summary.bmp").c_str()),
              "screenshot of the Summary view saved");
        CheckActualSize(layout, shots);
        CheckFullScreen();
        CheckNewAndClear(layout);
        CheckZipCatalogs(layout, shots);
        CheckZoom(fullWidth);
        CheckNotAvailable();
        CheckShutdown(ini);
    }
    if (ProgramRunning()) {
        TerminateProcess(program.hProcess, 1);
        WaitForSingleObject(program.hProcess, StartLimitMs);
    }
    if (program.hProcess != nullptr) {
        CloseHandle(program.hThread);
        CloseHandle(program.hProcess);
    }
    return Finish();
}
