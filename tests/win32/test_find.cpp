// The Find menu in the real Wren-Catalog+.exe, on the catalog test_find.sh makes: Find In Notes
// and Find Next across folders and pages, Find File Name for a design inside a ZIP file and for a
// folder, "Start At" the current page, and the messages when nothing is found. The found design's
// page is checked through "Go To Page", its selected cell through the window's picture (the
// selection inverts the cell).
// Usage: test_find PROGRAM SCRATCH
#include <windows.h>

#include <string>

#include "program_driver.h"

namespace {

const int CatalogFiles = 13;

// The cell the window shows inverted: the one whose pixels are mostly dark (an inverted white
// hoop area), or -1.
int SelectedCell() {
    LetItPaint();
    PageLayout layout = {ScreenPixelsPerInch()};
    RECT client;
    GetClientRect(mainWindow, &client);
    POINT corner = {0, 0};
    ClientToScreen(mainWindow, &corner);
    RECT onScreen = {corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
    std::unique_ptr<Canvas> shot = SteadyScreenCanvas(onScreen);
    if (shot == nullptr) return -1;
    int best = -1;
    double darkest = 0.4;
    for (int cell = 0; cell < LayoutRows * LayoutColumns; ++cell) {
        RECT box = Inside(layout.Cell(cell), 0.1, 0.1);
        int all = shot->Count(box, [](const Rgb&) { return true; });
        int dark = shot->Count(box, [](const Rgb& c) { return Highest(c) < 60; });
        if (all > 0 && double(dark) / all > darkest) darkest = double(dark) / all, best = cell;
    }
    return best;
}

void CheckFound(const char* what, int page, int cell) {
    int shownPage = ShownPage(), shownCell = SelectedCell();
    char line[200];
    snprintf(line, sizeof line, "%s: page %d, cell %d is shown selected (page %d, cell %d)", what, page, cell + 1,
             shownPage, shownCell + 1);
    Check(shownPage == page && shownCell == cell, line);
}

// Opens a Find dialog, types `text`, chooses where to start, and presses Find.
void Find(int command, const char* caption, const char* text, bool fromFirstPage) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    HWND dialog = WaitForDialogWith(caption, IDC_FIND_TEXT, 0, StepLimitMs);
    if (!Check(dialog != nullptr, (std::string("\"") + caption + "\" opens").c_str())) return;
    TypeInto(dialog, IDC_FIND_TEXT, "");
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FIND_TEXT)));
    bool emptyDisabled = !IsWindowEnabled(GetDlgItem(dialog, IDOK));
    TypeInto(dialog, IDC_FIND_TEXT, text);
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FIND_TEXT)));
    Check(emptyDisabled && IsWindowEnabled(GetDlgItem(dialog, IDOK)), "\"&Find\" is enabled only with a text");
    Send(GetDlgItem(dialog, fromFirstPage ? IDC_FIND_FIRST_PAGE : IDC_FIND_CURRENT_PAGE), BM_CLICK, 0, 0);
    Click(dialog, IDOK);
    WaitUntil([&] { return !IsWindow(dialog); });
}

// The not-found message of `caption`, answered; false when none came.
bool NotFound(const char* caption, const char* text) {
    HWND box = WaitForDialogWith(caption, MessageTextId, 0, StepLimitMs);
    bool right = box != nullptr && ControlText(GetDlgItem(box, MessageTextId)) == text;
    if (box != nullptr) {
        Click(box, IDOK);
        WaitUntil([&] { return !IsWindow(box); });
    }
    return right;
}

void WaitForSearch() {
    WaitUntil([] { return FindDialogWith("Batch Status", IDCANCEL) == nullptr && IsWindowEnabled(mainWindow); });
}

int Run(const std::string& source, const std::string& scratch) {
    if (!CheckDisplay()) return Finish();
    if (LaunchProgram(source, scratch, scratch + "\\designs", "Files") && SelectAllFiles(CatalogFiles)) {
        Find(CMD_FIND_TEXT, "Find In Notes", "cotton", true);
        WaitForSearch();
        CheckFound("Find In Notes \"cotton\" from the first page finds a05.txt", 1, 5);
        Command(CMD_FIND_NEXT);
        WaitForSearch();
        CheckFound("Find Next goes on to the next folder's b02.txt, its text after a zero byte", 3, 1);
        PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_FIND_NEXT, 0), 0);
        Check(NotFound("Find In Notes", "The text was not found"), "Find Next says when there are no more");

        Find(CMD_FIND_NAME, "Find File Name", "flower", true);
        WaitForSearch();
        CheckFound("Find File Name \"flower\" finds flower-rose.pes inside kit.zip", 3, 2);
        Find(CMD_FIND_NAME, "Find File Name", "kit.zip", true);
        WaitForSearch();
        CheckFound("Find File Name \"kit.zip\" finds the entries of kit.zip", 3, 2);
        Find(CMD_FIND_NAME, "Find File Name", "beta", true);
        WaitForSearch();
        CheckFound("Find File Name \"beta\" finds the folder's first file", 3, 0);
        Find(CMD_FIND_NAME, "Find File Name", "a0?.p*", false);
        Check(NotFound("Find Files Or Folders", "The File or Folder was not found."),
              "from the current page (3), alpha's designs on pages 1 and 2 are not found");
        Find(CMD_FIND_NAME, "Find File Name", "a0?.p*", true);
        WaitForSearch();
        CheckFound("from the first page, \"a0?.p*\" finds a01.pes", 1, 0);
        Command(CMD_NEXT_PAGE);
        Command(CMD_FIND_NEXT);
        WaitForSearch();
        CheckFound("with no cell selected, Find Next starts on the page shown", 2, 0);
    }
    EndProgram();
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: test_find PROGRAM SCRATCH\n");
        return 2;
    }
    return Run(FullPath(argv[1]), FullPath(argv[2]));
}
