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

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "program_driver.h"

namespace {

// The scratch catalog: each folder starts a page of a 4 x 2 layout; gamma holds only a sub-folder.
const int AlphaFiles = 11, BetaFiles = 3, InnerFiles = 2;
const int TotalFiles = AlphaFiles + BetaFiles + InnerFiles;
const int CellsPerPage = LayoutRows * LayoutColumns;
const int PageCount = 2 + 1 + 1;
// designs\zips holds two ZIP files of 8 supported designs each, all in a folder "NAME/" of the
// ZIP; with ZIP display "Nothing" the catalog above does not see them.
const int ZipFiles = 2, DesignsPerZip = 8;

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

// The checks, in the order a user meets them.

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

// F8 (the accelerator's command) opens the "Create Note Files" wizard; Cancel leaves it.
void CheckNotesKey() {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_CREATE_NOTES, 1), 0);
    HWND wizard = WaitForDialogWith("Create Note Files", IDC_NOTES_COMMENT, 0, StepLimitMs);
    if (!Check(wizard != nullptr, "F8 opens the \"Create Note Files\" wizard")) return;
    Click(wizard, IDCANCEL);
    Check(WaitUntil([&] { return !IsWindow(wizard); }) && IsWindowEnabled(mainWindow), "Cancel closes it");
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
    if (!CheckDisplay()) return Finish();
    bool made = FilesIn(designs + "\\alpha", "*.pes") == AlphaFiles &&
                FilesIn(designs + "\\beta", "*.dst") == BetaFiles &&
                FilesIn(designs + "\\gamma\\inner", "*.exp") == InnerFiles &&
                FilesIn(designs + "\\gamma", "*") == 0;
    if (!Check(made, "the scratch catalog holds alpha (11 PES), beta (3 DST), gamma\\inner (2 EXP)"))
        return Finish();

    if (LaunchProgram(source, scratch, designs) && SelectAllFiles(TotalFiles)) {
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
        CheckNotesKey();
        CheckShutdown(scratch + "\\Wren-Tools.ini");
    }
    EndProgram();
    return Finish();
}
