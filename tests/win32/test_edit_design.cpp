// "Edit File" and "Delete File" in the real Wren-Catalog+.exe, on the catalog test_edit_design.sh
// makes. The user's embroidery program is played by a copy of this test named fakeedit.exe: it
// notes the file it was given in fakeedit.log and, while fakeedit.save is there, "saves" the file
// after two and a half seconds by adding the bytes of SavedMark to it.
// Usage: test_edit_design PROGRAM SCRATCH SCREENSHOTS
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <commctrl.h>

#include "storage/zip_archive.h"
#include "dib_canvas.h"
#include "program_driver.h"
#include "services/win32/settings_dialogs.h"

namespace {

const int CatalogFiles = 9;
const char SavedMark[] = "FAKE-SAVED";
const DWORD SaveDelayMs = 2500;
const DWORD WatchLimitMs = 12000; // a save and the two-second watch that brings it back

enum Cell { ConvertCell, UnsavedCell, OpenerCell, SewCell, DeleteCell, NoAssociationCell, ZipCell, ZipConvertCell };
const Cell LastZipCell = ConvertCell; // on page 2

// The stand-in for the user's program: `file` as the catalog handed it over.
int RunFake(const char* file) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string folder = FolderOf(self);
    std::string line = std::string(file != nullptr ? file : "") + "\n";
    HANDLE log = CreateFileA((folder + "\\fakeedit.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                             OPEN_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (log != INVALID_HANDLE_VALUE) {
        WriteFile(log, line.data(), DWORD(line.size()), &written, nullptr);
        CloseHandle(log);
    }
    std::string command = std::string(GetCommandLineA()) + "\n";
    HANDLE commands = CreateFileA((folder + "\\fakeedit.cmd").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, 0, nullptr);
    if (commands != INVALID_HANDLE_VALUE) {
        WriteFile(commands, command.data(), DWORD(command.size()), &written, nullptr);
        CloseHandle(commands);
    }
    if (file == nullptr || GetFileAttributesA((folder + "\\fakeedit.save").c_str()) == INVALID_FILE_ATTRIBUTES)
        return 0;
    Sleep(SaveDelayMs);
    // The test reads the file while it waits for the save: a moment's sharing violation is
    // tried again, as a real program's save would be.
    HANDLE design = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 50 && design == INVALID_HANDLE_VALUE; ++attempt) {
        design = CreateFileA(file, FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (design == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) Sleep(100);
        else if (design == INVALID_HANDLE_VALUE) break;
    }
    if (design == INVALID_HANDLE_VALUE) return 1;
    WriteFile(design, SavedMark, DWORD(strlen(SavedMark)), &written, nullptr);
    CloseHandle(design);
    return 0;
}

// Without regard to case: the catalog shows names in its own capitals.
bool Has(std::string text, const char* part) {
    CharLowerA(&text[0]);
    return text.find(part) != std::string::npos;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }


bool EndsWithMark(const std::string& bytes) {
    size_t n = strlen(SavedMark);
    return bytes.size() > n && bytes.compare(bytes.size() - n, n, SavedMark) == 0;
}

// A message box of the program whose text holds `part`.
HWND WaitForMessage(const char* part, DWORD limitMs = StepLimitMs) {
    return WaitForProgramWindowWhere(
        "#32770",
        [&](HWND box) {
            HWND text = GetDlgItem(box, MessageTextId);
            return text != nullptr && ControlText(text).find(part) != std::string::npos;
        },
        limitMs);
}

std::string Caption(HWND window) {
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

// Answers a message box and waits for it to go.
void Answer(HWND box, int button) {
    Click(box, button);
    WaitUntil([&] { return !IsWindow(box); });
}

PageLayout Layout() { return PageLayout{ScreenPixelsPerInch()}; }

void Select(Cell cell) { ClickInto(Layout().Cell(cell)); }

// The file of a cell as "Delete File" names it, answered No; empty when no question comes.
std::string FileDeleteNames(Cell cell) {
    Select(cell);
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_DELETE_FILE, 0), 0);
    HWND box = WaitForMessage("Are you sure you want to delete");
    if (box == nullptr) return "";
    std::string text = ControlText(GetDlgItem(box, MessageTextId));
    Answer(box, IDNO);
    return text;
}

void Edit(Cell cell) {
    Select(cell);
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_EDIT_FILE, 0), 0);
}

// A double click into the cell, as the mouse gives it.
void DoubleClick(Cell cell) {
    RECT box = Layout().Cell(cell);
    LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    PostMessageA(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(mainWindow, WM_LBUTTONUP, 0, at);
    PostMessageA(mainWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(mainWindow, WM_LBUTTONUP, 0, at);
}

// The lines of fakeedit.log (the paths handed over) or of fakeedit.cmd (the command lines).
std::vector<std::string> LogLines(const std::string& scratch, const char* log = "fakeedit.log") {
    std::vector<std::string> lines;
    std::string text = ReadFileText(scratch + "\\" + log);
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

bool EndsWithName(const std::string& path, const char* name) {
    std::string a = path, b = name;
    CharLowerA(&a[0]);
    CharLowerA(&b[0]);
    return a.size() >= b.size() && a.compare(a.size() - b.size(), b.size(), b) == 0;
}

// Waits for the stand-in to be started once more and answers the path it got, in its long form
// (a console program is handed the short form).
std::string NextOpened(const std::string& scratch, size_t before) {
    std::vector<std::string> lines;
    WaitUntil([&] { return (lines = LogLines(scratch)).size() > before; });
    if (lines.size() <= before) return "";
    char path[MAX_PATH] = "";
    DWORD length = GetLongPathNameA(lines[before].c_str(), path, sizeof path);
    return length > 0 && length < sizeof path ? std::string(path) : lines[before];
}

void CheckDelete(const std::string& designs) {
    std::string path = designs + "\\d-delete.exp";
    Select(DeleteCell);
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_DELETE_FILE, 0), 0);
    HWND box = WaitForMessage("Are you sure you want to delete the following file from your disk?");
    if (!Check(box != nullptr, "delete: Delete File asks first")) return;
    Check(Caption(box) == "Delete File?" && EndsWithName(ControlText(GetDlgItem(box, MessageTextId)), "d-delete.exp"),
          "delete: \"Delete File?\" names the design's file");
    Answer(box, IDNO);
    Check(FileExists(path), "delete: No leaves the file");

    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    Select(DeleteCell);
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_DELETE_FILE, 0), 0);
    box = WaitForMessage("Are you sure you want to delete");
    if (box != nullptr) Answer(box, IDYES);
    HWND error = WaitForMessage("from your disk.  It may be \"read only\".");
    Check(error != nullptr && Caption(error) == "Error" && FileExists(path),
          "delete: a read-only file stays, and \"Error\" says it may be read only");
    if (error != nullptr) Answer(error, IDOK);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    Select(DeleteCell);
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_DELETE_FILE, 0), 0);
    box = WaitForMessage("Are you sure you want to delete");
    if (box != nullptr) Answer(box, IDYES);
    Check(WaitUntil([&] { return !FileExists(path); }), "delete: Yes deletes the file");
    LetItPaint();
    ClipboardCopy copy = CopyPage();
    Check(copy.picture != nullptr && IsBlankCell(CountPixels(*copy.picture, Inside(Layout().Cell(DeleteCell), 0.1, 0.1))),
          "delete: its cell is blank until the catalog is refreshed");
}

void CheckMessages() {
    Edit(OpenerCell);
    HWND box = WaitForMessage("There was a problem running program ");
    Check(box != nullptr && ControlText(GetDlgItem(box, MessageTextId)).find("Wren-Open+.exe") != std::string::npos,
          "opener: a PEC file for PE-Design goes to Wren-Open+.exe, whose absence the message names");
    if (box != nullptr) Answer(box, IDOK);

    Edit(NoAssociationCell);
    box = WaitForMessage("Would you like to adjust your settings?");
    Check(box != nullptr && lstrcmpiA(Caption(box).c_str(), "Edit e-noassoc.hus") == 0,
          ("no association: the program asks, naming the design: " + (box ? Caption(box) : std::string())).c_str());
    if (box != nullptr) Answer(box, IDNO);
    Check(IsWindowEnabled(mainWindow) && FindDialogWith("To Open HUS Files:", IDOK) == nullptr,
          "no association: No leaves everything as it was");
}

// The stand-in is a console program: it is started as "program" SHORTPATH, the path in its short
// form and without quotes.
void CheckCommandLine(const std::string& scratch, size_t before, const std::string& opened, const char* what) {
    std::vector<std::string> lines = LogLines(scratch, "fakeedit.cmd");
    char shortPath[MAX_PATH] = "";
    GetShortPathNameA(opened.c_str(), shortPath, sizeof shortPath);
    std::string expected = "\"" + scratch + "\\fakeedit.exe\" " + shortPath;
    Check(lines.size() > before && lstrcmpiA(lines[before].c_str(), expected.c_str()) == 0,
          (std::string(what) + ": the command line is \"program\" SHORTPATH: " +
           (lines.size() > before ? lines[before] : std::string("none")))
              .c_str());
}

void CheckConversions(const std::string& scratch, const std::string& designs) {
    std::string saved = designs + "\\a1-convert.pes", unsaved = designs + "\\a2-unsaved.pes";
    WriteFileText(scratch + "\\fakeedit.save", "");
    size_t before = LogLines(scratch).size();
    Edit(ConvertCell);
    std::string opened = NextOpened(scratch, before);
    Check(EndsWithName(opened, "a1-convert.pes") && FileExists(saved),
          ("convert: the DST design is converted to PES beside it and handed over: " + opened).c_str());
    CheckCommandLine(scratch, before, opened, "convert");
    Check(WaitUntil([&] { return EndsWithMark(ReadFileText(saved)); }, WatchLimitMs), "convert: the program saves the work file");
    Check(WaitUntil([&] { return EndsWithName(FileDeleteNames(ConvertCell), "a1-convert.pes"); }, WatchLimitMs),
          "convert: the watch's next look makes the saved work file the catalog's entry");

    DeleteFileA((scratch + "\\fakeedit.save").c_str());
    before = LogLines(scratch).size();
    Edit(UnsavedCell); // ends the first watch
    opened = NextOpened(scratch, before);
    Check(EndsWithName(opened, "a2-unsaved.pes"), ("convert: the second design is handed over: " + opened).c_str());
    Check(FileExists(saved), "convert: a saved work file stays when its watch ends");

    before = LogLines(scratch).size();
    Edit(ConvertCell); // ends the second watch
    opened = NextOpened(scratch, before);
    Check(EndsWithName(opened, "a1-convert.pes") && !FileExists(designs + "\\a1-convert-2.pes"),
          ("convert: the catalog's entry is now the saved PES design, opened as it is: " + opened).c_str());
    Check(WaitUntil([&] { return !FileExists(unsaved); }), "convert: a work file nobody saved goes when its watch ends");

    before = LogLines(scratch).size();
    DoubleClick(SewCell);
    opened = NextOpened(scratch, before);
    std::string picture = designs + "\\c-rose.bmp";
    Check(EndsWithName(opened, "c-rose.sew") && FileExists(picture),
          "SEW: a double click opens the design as it is, with a blank c-rose.bmp beside it");
    CheckCommandLine(scratch, before, opened, "SEW");
}

std::string ZipEntryBytes(const std::string& zip, const char* entry = "z-inner.pes") {
    ZipReader reader;
    if (reader.Open(zip.c_str()) != ZipOk) return "";
    for (size_t i = 0; i < reader.Entries().size(); ++i) {
        if (lstrcmpiA(reader.Entries()[i].name.c_str(), entry) != 0) continue;
        uint8_t* bytes = nullptr;
        size_t count = 0;
        if (reader.Read(i, 1 << 24, &bytes, &count) != ZipOk) return "";
        std::string text(reinterpret_cast<char*>(bytes), count);
        free(bytes);
        return text;
    }
    return "";
}

void CheckZip(const std::string& scratch, const std::string& designs) {
    std::string zip = designs + "\\z-kit.zip", work = designs + "\\z-second.pes";
    WriteFileText(scratch + "\\fakeedit.save", "");
    // A file of the work file's name in the temporary folder is someone else's: it stays.
    char temporary[MAX_PATH] = "";
    GetTempPathA(sizeof temporary, temporary);
    std::string stranger = std::string(temporary) + "z-inner.pes";
    WriteFileText(stranger, "not ours");
    size_t before = LogLines(scratch).size();
    DoubleClick(ZipCell); // ends the watch of the converted entry
    std::string opened = NextOpened(scratch, before);
    Check(WaitUntil([&] { return !FileExists(work); }), "ZIP, converted: the work file goes when the watch ends");
    Check(EndsWithName(opened, "z-inner-2.pes") && opened.find("z-kit.zip") == std::string::npos,
          ("ZIP: the entry is taken out into a work file of a free name and handed over: " + opened).c_str());
    Check(WaitUntil([&] { return EndsWithMark(ReadFileText(opened)); }, WatchLimitMs), "ZIP: the program saves the work file");
    DeleteFileA((scratch + "\\fakeedit.save").c_str());
    // Closed at once, maybe before the watch's next look: the save still reaches the ZIP file.
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    Check(WaitForSingleObject(program.hProcess, StartLimitMs) == WAIT_OBJECT_0, "the program closes");
    Check(EndsWithMark(ZipEntryBytes(zip)), "ZIP: the program's save is in the same entry of the ZIP file");
    Check(!FileExists(opened), "ZIP: the work file goes when the program ends the watch");
    Check(ReadFileText(stranger) == "not ours", "ZIP: the file that was there before is left alone");
    DeleteFileA(stranger.c_str());
}

// A DST design in a ZIP file, converted to PES for the stand-in, which saves it: the saved design
// goes into the ZIP file as a new entry beside the DST one.
void CheckZipConversion(const std::string& scratch, const std::string& designs) {
    std::string zip = designs + "\\z-kit.zip", picture = designs + "\\c-rose.bmp";
    WriteFileText(scratch + "\\fakeedit.save", "");
    size_t before = LogLines(scratch).size();
    Edit(ZipConvertCell); // ends the SEW watch
    std::string opened = NextOpened(scratch, before);
    Check(WaitUntil([&] { return !FileExists(picture); }), "SEW: the blank picture goes when the watch ends");
    Check(EndsWithName(opened, "z-second.pes") && FileExists(opened),
          ("ZIP, converted: the DST entry is converted to PES beside the ZIP file and handed over: " + opened).c_str());
    Check(WaitUntil([&] { return EndsWithMark(ZipEntryBytes(zip, "z-second.pes")); }, WatchLimitMs),
          "ZIP, converted: the saved design goes into the ZIP file as a new entry");
    Check(!ZipEntryBytes(zip, "z-second.dst").empty() && !ZipEntryBytes(zip, "z-inner.pes").empty(),
          "ZIP, converted: the other entries stay");
    DeleteFileA((scratch + "\\fakeedit.save").c_str());
}

// The last design of a ZIP file deleted: the emptied ZIP file goes too.
void CheckDeleteLastEntry(const std::string& designs) {
    std::string zip = designs + "\\zz-last.zip";
    Command(CMD_NEXT_PAGE);
    Select(LastZipCell);
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_DELETE_FILE, 0), 0);
    HWND box = WaitForMessage("Are you sure you want to delete");
    Check(box != nullptr && Has(ControlText(GetDlgItem(box, MessageTextId)), "zz-only.pes"),
          "delete in a ZIP: the question names the entry");
    if (box != nullptr) Answer(box, IDYES);
    Check(WaitUntil([&] { return !FileExists(zip); }), "delete in a ZIP: the last entry goes, and the emptied ZIP file");
    Command(CMD_PREVIOUS_PAGE);
}

// The Settings dialog of the File menu, its two tabs and "To Open DST Files:", as screenshots.
void SettingsScreenshots(const std::string& shots) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_SETTINGS, 0), 0);
    HWND settings = WaitForDialogWith("Settings", IDC_SETTINGS_TABS, 0, StepLimitMs);
    if (!Check(settings != nullptr, "Settings: the File menu's command opens \"Settings\"")) return;
    SaveScreenshot(settings, (shots + "\\settings-file-types.bmp").c_str());
    HWND types = GetDlgItem(settings, IDC_FILE_TYPES);
    int dst = int(Send(types, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("DST")));
    Send(types, LB_SETCURSEL, WPARAM(dst), 0);
    Send(settings, WM_COMMAND, MAKEWPARAM(IDC_FILE_TYPES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
    Click(settings, IDC_EDIT);
    HWND toOpen = WaitForDialogWith("To Open DST Files:", IDC_PROGRAM_NAME, 0, StepLimitMs);
    if (Check(toOpen != nullptr, "Settings: Edit opens \"To Open DST Files:\"")) {
        SaveScreenshot(toOpen, (shots + "\\settings-to-open.bmp").c_str());
        Answer(toOpen, IDCANCEL);
    }
    HWND tabs = GetDlgItem(settings, IDC_SETTINGS_TABS);
    Send(tabs, TCM_SETCURFOCUS, 1, 0);
    Check(WaitUntil([&] { return IsWindowVisible(GetDlgItem(settings, IDC_INCHES)) != 0; }),
          "Settings: the second tab shows the options");
    SaveScreenshot(settings, (shots + "\\settings-options.bmp").c_str());
    // Check boxes and labels take the tab page's colour: the background right of their text is
    // the page's, as it is below the last group.
    // (A point near the bottom of the tab control, inside its border: TCM_ADJUSTRECT would pass a
    // pointer into another process.)
    RECT page;
    GetClientRect(tabs, &page);
    page.bottom -= 3;
    MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&page), 2);
    RECT whole;
    GetWindowRect(settings, &whole);
    std::unique_ptr<Canvas> shown = SteadyScreenCanvas(whole);
    if (shown != nullptr) {
        Rgb pageColour = shown->At((page.left + page.right) / 2 - whole.left, page.bottom - 3 - whole.top);
        int banded = 0;
        for (int id : {IDC_PLAY_JINGLE, IDC_SHOW_WARNINGS, IDC_PC_DESIGNER_22, IDC_HUSKYGRAM}) {
            RECT control;
            GetWindowRect(GetDlgItem(settings, id), &control);
            Rgb behind = shown->At(control.right - 3 - whole.left, (control.top + control.bottom) / 2 - whole.top);
            if (behind != pageColour) ++banded;
        }
        CheckEqual(banded, 0, "Settings: the options' check boxes stand on the tab page's colour, without bands");
    }
    Answer(settings, IDCANCEL);
    Check(!IsWindow(settings), "Settings: Cancel closes it");
}

// The gaps between the ink of a band of a picture, left to right: the runs of columns in which
// no pixel differs from the band's background (the commonest colour of its middle row), within
// its edges.
std::vector<int> InkGaps(const Canvas& picture, int top, int bottom) {
    const int edge = 4;
    std::vector<std::pair<int, int>> colours; // (count, colour)
    for (int x = edge; x < picture.Width() - edge; ++x) {
        Rgb c = picture.At(x, (top + bottom) / 2);
        int key = c.red << 16 | c.green << 8 | c.blue;
        auto seen = std::find_if(colours.begin(), colours.end(), [&](const std::pair<int, int>& p) { return p.second == key; });
        if (seen == colours.end()) colours.push_back({1, key});
        else ++seen->first;
    }
    if (colours.empty()) return {};
    int commonest = std::max_element(colours.begin(), colours.end())->second;
    Rgb background = {commonest >> 16, commonest >> 8 & 255, commonest & 255};
    std::vector<int> gaps;
    int gap = -1; // -1 until the first ink
    for (int x = edge; x < picture.Width() - edge; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) ink = picture.At(x, y) != background;
        if (ink && gap > 0) gaps.push_back(gap);
        if (ink) gap = 0;
        else if (gap >= 0) ++gap;
    }
    return gaps;
}

// The Edit menu names the selected design in "&Delete ...\tDel", its longest item: the key stands
// apart in its column, not against the name as the next word would.
void CheckEditMenu(const std::string& shots) {
    Select(ZipCell);
    PostMessageA(mainWindow, WM_SYSCOMMAND, SC_KEYMENU, 'e');
    HWND popup = nullptr;
    WaitUntil([&] { return (popup = FindWindowA("#32768", nullptr)) != nullptr && IsWindowVisible(popup); });
    if (!Check(popup != nullptr, "Edit menu: Alt+E opens it")) return;
    RECT items;
    GetClientRect(popup, &items);
    MapWindowPoints(popup, nullptr, reinterpret_cast<POINT*>(&items), 2);
    std::unique_ptr<Canvas> shown = SteadyScreenCanvas(items);
    if (shown != nullptr) {
        shown->SaveBmp((shots + "\\edit-menu.bmp").c_str());
        // The third of three items, without its edges.
        int height = shown->Height() / 3;
        std::vector<int> gaps = InkGaps(*shown, 2 * height + 2, 3 * height - 2);
        // The widest gap comes before the key, whose letters follow it close together.
        auto widest = std::max_element(gaps.begin(), gaps.end());
        int key = widest != gaps.end() ? *widest : 0, words = 0, letters = 0;
        for (auto gap = gaps.begin(); gap != gaps.end(); ++gap)
            if (gap < widest) words = std::max(words, *gap);
            else if (gap > widest) letters = std::max(letters, *gap);
        char line[160];
        snprintf(line, sizeof line,
                 "Edit menu: \"Del\" stands apart from the design's name (%d pixels; words %d apart)", key, words);
        Check(words > 0 && key >= 3 * words && letters < words, line);
    }
    PostMessageA(mainWindow, WM_CANCELMODE, 0, 0);
    Check(WaitUntil([&] { return !IsWindowVisible(popup); }), "Edit menu: it closes");
}

int Run(const std::string& source, const std::string& scratch, const std::string& shots) {
    if (!CheckDisplay()) return Finish();
    std::string designs = scratch + "\\designs", fake = scratch + "\\fakeedit.exe";
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    Check(CopyFileA(self, fake.c_str(), FALSE) != 0 && CopyInto(FolderOf(source) + "\\BlankSew.bmp", scratch, "BlankSew.bmp"),
          "the stand-in program and BlankSew.bmp are in the scratch folder");
    if (LaunchProgram(source, scratch, designs, "Files")) {
        // The settings of the user's programs, read when the program starts: it is started again.
        EndProgram();
        std::string ini = scratch + "\\Wren-Tools.ini";
        WriteIniValue(ini, "ConvertTo", "DST", "PES");
        WriteIniValue(ini, "OpenWith", "DST", fake.c_str());
        WriteIniValue(ini, "OpenWith", "PES", fake.c_str());
        WriteIniValue(ini, "OpenWith", "SEW", fake.c_str());
        WriteIniValue(ini, "OpenWith", "PEC", "PE-Design");
        WriteIniValue(ini, "Software", "PE-Design", (scratch + "\\PE-Design\\embedit.exe").c_str());
        if (Check(StartProgram(scratch + "\\Wren-Catalog+.exe", scratch), "the program starts again") &&
            WaitUntil([] { return (mainWindow = FindProcessWindow(program.dwProcessId, "Wren-Catalog Plus", "Wren-Catalog", false)) != nullptr; },
                      StartLimitMs) &&
            SelectAllFiles(CatalogFiles)) {
            CheckEditMenu(shots);
            SettingsScreenshots(shots);
            CheckDelete(designs);
            CheckDeleteLastEntry(designs);
            CheckMessages();
            CheckConversions(scratch, designs);
            CheckZipConversion(scratch, designs);
            CheckZip(scratch, designs);
        }
    }
    EndProgram();
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    if (EndsWithName(self, "fakeedit.exe")) return RunFake(argc > 1 ? argv[1] : nullptr);
    if (argc != 4) {
        fprintf(stderr, "usage: test_edit_design PROGRAM SCRATCH SCREENSHOTS\n");
        return 2;
    }
    return Run(FullPath(argv[1]), FullPath(argv[2]), FullPath(argv[3]));
}
