// The settings dialogs of catsvc.dll driven through their controls: "Settings" (ordinal 8) with
// both tabs, "To Open %s Files:" (ordinal 46) with Edit All, Find It and its search window, the
// outside opener's SettingsDialog, and the drive search of SearchDrive and SearchForDrive.
// Usage: test_settings_dialogs SCRATCH-FOLDER SEARCH-TREE
// The settings file lives beside the running program, so the test copies itself and catsvc.dll
// into the scratch folder and runs the copy there ("--child"). SEARCH-TREE is made by the
// fixture: folders, files and symbolic links that loop. Each dialog runs on this thread while a
// second thread clicks and reads its controls. Needs a display.
#include <windows.h>

#include <commctrl.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <algorithm>
#include <string>
#include <vector>

#include "services/file_types.h"
#include "services/win32/settings_dialogs.h"
#include "win32_test.h"

namespace {

const DWORD StepLimitMs = 15000, PollMs = 30;
const int MessageTextId = 0xFFFF;
// The file-name field of the open-file dialog: a combo box, or an edit in older dialogs.
const int FileNameBox = 0x47C, FileNameEdit = 0x480;

HMODULE library = nullptr;
decltype(ShowSettingsDialog)* showSettings = nullptr;
decltype(EditFileTypeAction)* editFileType = nullptr;
decltype(SettingsDialog)* groupSettings = nullptr;
decltype(SearchDrive)* searchDrive = nullptr;
decltype(SearchForDrive)* searchForDrive = nullptr;
decltype(GetFileTypeRow)* getFileTypeRow = nullptr;
decltype(LoadFileTypes)* loadFileTypes = nullptr;

std::string folder; // of the running program, with its trailing backslash
std::string ini;

std::string IniValue(const char* section, const char* key) {
    char value[300];
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, ini.c_str());
    return value;
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
    return text;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = StepLimitMs) {
    for (DWORD waited = 0; waited <= limitMs; waited += PollMs) {
        if (condition()) return true;
        Sleep(PollMs);
    }
    return condition();
}

struct DialogSearch {
    const char* caption;
    int controlId;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter) {
    DialogSearch* search = reinterpret_cast<DialogSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = "", caption[256] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    if (owner == GetCurrentProcessId() && IsWindowVisible(window) && strcmp(className, "#32770") == 0 &&
        strcmp(caption, search->caption) == 0 && GetDlgItem(window, search->controlId) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of this process with the caption and the control; null when none comes.
HWND FindDialog(const char* caption, int controlId) {
    DialogSearch search = {caption, controlId, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
HWND WaitForDialog(const char* caption, int controlId, DWORD limitMs = StepLimitMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindDialog(caption, controlId)) != nullptr; }, limitMs);
    return found;
}
bool Gone(HWND window) {
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

std::string Text(HWND dialog, int id) {
    char text[1024] = "";
    SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// A button pressed as the user would: posted, so that a dialog it opens does not hold this thread.
void Click(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
bool IsChecked(HWND dialog, int id) { return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
void TypeText(HWND dialog, int id, const char* text) {
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// The entries of a list box or combo box.
std::vector<std::string> Entries(HWND dialog, int id, bool comboBox) {
    HWND box = GetDlgItem(dialog, id);
    std::vector<std::string> entries;
    LRESULT count = SendMessageA(box, comboBox ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[300] = "";
        SendMessageA(box, comboBox ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}
LRESULT Selection(HWND dialog, int id, bool comboBox) {
    return SendMessageA(GetDlgItem(dialog, id), comboBox ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
}

// Chooses an entry by its text as a click in the list would, with the notification the dialog
// reacts to; false when the list does not have it.
bool Choose(HWND dialog, int id, bool comboBox, const char* entry) {
    HWND box = GetDlgItem(dialog, id);
    LRESULT at = SendMessageA(box, comboBox ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                              reinterpret_cast<LPARAM>(entry));
    if (at < 0) return false;
    SendMessageA(box, comboBox ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(at), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, comboBox ? CBN_SELCHANGE : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
    return true;
}
bool ChooseAt(HWND dialog, int id, int index) {
    HWND box = GetDlgItem(dialog, id);
    if (SendMessageA(box, CB_SETCURSEL, WPARAM(index), 0) != index) return false;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    return true;
}

// A click on a tab of the tab control, with the mouse where the tab is.
void ClickTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
    RECT rect = {};
    SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&rect));
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClickAt(tabs, point);
}

// The message box of this title: its text, then the button pressed. Empty when none came.
std::string AnswerMessageBox(const char* title, int button) {
    HWND box = WaitForDialog(title, MessageTextId);
    if (box == nullptr) return "";
    std::string text = Text(box, MessageTextId);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    Gone(box);
    return text;
}

// Runs a dialog export on this thread while `script` drives it from another.
template <typename Run> long WithDriver(const std::function<void()>& script, Run run) {
    struct Thread {
        static DWORD WINAPI Main(LPVOID parameter) {
            (*static_cast<const std::function<void()>*>(parameter))();
            return 0;
        }
    };
    HANDLE thread = CreateThread(nullptr, 0, Thread::Main, const_cast<std::function<void()>*>(&script), 0, nullptr);
    long result = long(run());
    WaitForSingleObject(thread, 60000);
    CloseHandle(thread);
    return result;
}

std::string ReadWhole(const std::string& path) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(path.c_str(), &size);
    std::string text = bytes != nullptr ? std::string(reinterpret_cast<char*>(bytes), size) : "";
    free(bytes);
    return text;
}

// Files in the folder whose names match the pattern.
int FilesIn(const std::string& where, const char* pattern) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((where + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do ++count;
    while (FindNextFileA(find, &data));
    FindClose(find);
    return count;
}

std::string TempFolder() {
    char path[MAX_PATH] = "";
    GetTempPathA(sizeof path, path);
    return path;
}

const char StartIni[] = "[Software]\r\nPE-Design=C:\\PE\\embedit.exe\r\nCustomizing=C:\\Husq\\custom.exe\r\n"
                        "[OpenWith]\r\nPES=PE-Design\r\nDST=Customizing\r\nHUS=Customizing\r\n"
                        "[PageSetup]\r\nUnits=Millimeters\r\n[Messages]\r\nPlay Sounds=NO\r\n"
                        "[PCS]\r\nColors=Best for PCD 2.2\r\n";

// The Settings dialog's list and details, its Options tab, Edit with Other, Cancel of Edit, the
// convert box, Edit All refused and then confirmed, and OK saving everything.
void SettingsDialogSaves() {
    DeleteFileA(ini.c_str());
    WriteFileText(ini, StartIni);
    std::string customProgram = folder + "mine.exe";
    long result = WithDriver(
        [&] {
            HWND dialog = WaitForDialog("Settings", IDC_SETTINGS_TABS);
            if (!Check(dialog != nullptr, "Settings opens")) return;
            HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
            char tab1[64] = "", tab2[64] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.cchTextMax = sizeof tab1;
            item.pszText = tab1;
            SendMessageA(tabs, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            item.pszText = tab2;
            SendMessageA(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
            Check(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0) == 2 && strcmp(tab1, "&Double-click Action") == 0 &&
                      strcmp(tab2, "O&ptions") == 0,
                  "Settings has the tabs \"&Double-click Action\" and \"O&ptions\"");
            std::vector<std::string> types = Entries(dialog, IDC_FILE_TYPES, false);
            Check(types.size() == 15 && types[0] == "ART - BERNINA\xAE artista" && types[14] == "XXX - Singer PSW/Compucon",
                  "the list holds the 15 described types sorted, ART first");
            Check(Selection(dialog, IDC_FILE_TYPES, false) == 0 && Text(dialog, IDC_FILE_TYPE) == "ART",
                  "the first type is selected and its details shown");
            Check(Visible(dialog, IDC_FILE_TYPES) && !Visible(dialog, IDC_INCHES), "tab 0 is shown, the options hidden");

            Choose(dialog, IDC_FILE_TYPES, false, "PES - Brother/Baby Lock/Bernina");
            Check(Text(dialog, IDC_FILE_TYPE) == "PES" && Text(dialog, IDC_OPEN_WITH) == "PE-Design By Brother\xAE" &&
                      Text(dialog, IDC_CONVERT_TO).empty() && !Enabled(dialog, IDC_CONVERT_TO_LABEL),
                  "PES shows its program and no conversion");
            // PEL opens with the shell's program: one of the test's own, for the moment it looks.
            std::string viewer = folder + "test_settings_dialogs.exe", command = "\"" + viewer + "\" \"%1\"";
            RegSetValueA(HKEY_CLASSES_ROOT, ".pel", REG_SZ, "WrenTestDesign", 14);
            RegSetValueA(HKEY_CLASSES_ROOT, "WrenTestDesign\\shell\\open\\command", REG_SZ,
                         command.c_str(), DWORD(command.size()));
            Choose(dialog, IDC_FILE_TYPES, false, "PEL - Brother/Baby Lock/Bernina");
            std::string shell = Text(dialog, IDC_OPEN_WITH);
            for (const char* key : {"WrenTestDesign\\shell\\open\\command", "WrenTestDesign\\shell\\open",
                                    "WrenTestDesign\\shell", "WrenTestDesign", ".pel"})
                RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
            Check(Lower(shell) == Lower(viewer), "PEL opens with the shell's program for .pel, shown as its full path");
            Check(FilesIn(folder, "tmp.*") == 0 && FilesIn(TempFolder(), "wren-*.PEL") == 0,
                  "asking the shell leaves no file beside the program or in the temporary folder");

            ClickTab(dialog, 1);
            Check(WaitUntil([&] { return Visible(dialog, IDC_INCHES) && !Visible(dialog, IDC_FILE_TYPES); }),
                  "clicking \"O&ptions\" shows the options and hides the list");
            Check(IsChecked(dialog, IDC_MILLIMETRES) && !IsChecked(dialog, IDC_INCHES) &&
                      !IsChecked(dialog, IDC_PLAY_JINGLE) && IsChecked(dialog, IDC_SHOW_WARNINGS) &&
                      IsChecked(dialog, IDC_BEST_COLOURS) && IsChecked(dialog, IDC_PC_DESIGNER_22) &&
                      IsChecked(dialog, IDC_ANY_HOOP) && !IsChecked(dialog, IDC_HUSKYGRAM),
                  "the options show the settings (\"Best for PCD 2.2\" ticks PC-Designer 2.2)");
            for (int id : {IDC_INCHES, IDC_PLAY_JINGLE, IDC_SHOW_WARNINGS, IDC_STANDARD_COLOURS, IDC_PC_DESIGNER_22,
                           IDC_SMALL_HOOP_ONLY, IDC_HUSKYGRAM})
                Click(dialog, id);
            Check(WaitUntil([&] { return IsChecked(dialog, IDC_HUSKYGRAM) && IsChecked(dialog, IDC_INCHES); }),
                  "the options change when clicked");
            ClickTab(dialog, 0);
            WaitUntil([&] { return Visible(dialog, IDC_FILE_TYPES); });

            // Edit All: the types differ, so it starts without a target; OK is refused until one
            // is chosen.
            Click(dialog, IDC_EDIT_ALL);
            HWND all = WaitForDialog("To Open ALL Files:", IDC_CONVERT_CHECK);
            if (Check(all != nullptr, "Edit All opens \"To Open ALL Files:\"")) {
                Check(IsChecked(all, IDC_CONVERT_CHECK) && Enabled(all, IDC_OPEN_CONVERT_TYPE) &&
                          Selection(all, IDC_OPEN_CONVERT_TYPE, true) < 0 && Selection(all, IDC_PROGRAM_NAME, true) == 0,
                      "types that differ give no target and the shell's association");
                Click(all, IDOK);
                std::string refusal = AnswerMessageBox("Error", IDOK);
                Check(refusal.find("You must select a filetype to convert to.") == 0,
                      "OK without a target is refused with the message");
                Check(IsWindowVisible(all) != FALSE, "and the dialog stays");
                Choose(all, IDC_OPEN_CONVERT_TYPE, true, "DST");
                Check(Selection(all, IDC_PROGRAM_NAME, true) == 5 && Text(all, IDC_PROGRAM_PATH) == "C:\\Husq\\custom.exe",
                      "choosing DST proposes the program DST files open with, and its path");
                Click(all, IDOK);
                Check(Gone(all), "OK with a target closes Edit All");
            }
            Choose(dialog, IDC_FILE_TYPES, false, "PES - Brother/Baby Lock/Bernina");
            Check(Text(dialog, IDC_CONVERT_TO) == "DST" && Enabled(dialog, IDC_CONVERT_TO_LABEL) &&
                      Text(dialog, IDC_OPEN_WITH) == "Customizing by Husqvarna",
                  "after Edit All PES converts to DST and opens with Customizing");

            Click(dialog, IDC_EDIT);
            HWND pes = WaitForDialog("To Open PES Files:", IDC_PROGRAM_NAME);
            if (Check(pes != nullptr, "Edit opens \"To Open PES Files:\"")) {
                std::vector<std::string> programs = Entries(pes, IDC_PROGRAM_NAME, true);
                std::vector<std::string> targets = Entries(pes, IDC_OPEN_CONVERT_TYPE, true);
                Check(programs.size() == 13 && programs[0] == "Explorer-association Or None" &&
                          programs[12] == "Other" && Text(pes, IDC_CONVERT_CHECK) == "Convert PES Files To Type:",
                      "the program list holds the 12 programs and \"Other\"");
                Check(targets == std::vector<std::string>({"CSD", "DST", "EXP", "HUS", "PCS", "PES", "SEW", "XXX"}),
                      "the type list holds the conversion targets, sorted");
                Check(IsChecked(pes, IDC_CONVERT_CHECK) && Text(pes, IDC_OPEN_CONVERT_TYPE) == "DST" &&
                          Selection(pes, IDC_PROGRAM_NAME, true) == 5 && Enabled(pes, IDC_FIND_IT),
                      "the dialog shows the row's conversion and program");
                Click(pes, IDC_CONVERT_CHECK);
                Check(WaitUntil([&] { return Selection(pes, IDC_PROGRAM_NAME, true) == 0; }) &&
                          Selection(pes, IDC_OPEN_CONVERT_TYPE, true) < 0 && !Enabled(pes, IDC_OPEN_CONVERT_TYPE) &&
                          !Enabled(pes, IDC_FIND_IT) && !Enabled(pes, IDC_BROWSE),
                      "unticking the conversion empties the type and goes back to the shell's association");
                ChooseAt(pes, IDC_PROGRAM_NAME, 12);
                Check(Text(pes, IDC_PROGRAM_PATH).empty() && Enabled(pes, IDC_BROWSE) && !Enabled(pes, IDC_FIND_IT),
                      "\"Other\" starts with an empty path, with Browse and without Find It");
                TypeText(pes, IDC_PROGRAM_PATH, customProgram.c_str());
                Click(pes, IDOK);
                Check(Gone(pes), "OK closes the PES dialog");
            }
            Check(Text(dialog, IDC_OPEN_WITH) == "mine" && Text(dialog, IDC_CONVERT_TO).empty(),
                  "PES now opens with \"mine\" and converts to nothing");

            Choose(dialog, IDC_FILE_TYPES, false, "HUS - Viking Husqvarna");
            Click(dialog, IDC_EDIT);
            HWND hus = WaitForDialog("To Open HUS Files:", IDC_PROGRAM_NAME);
            if (Check(hus != nullptr, "Edit opens \"To Open HUS Files:\"")) {
                ChooseAt(hus, IDC_PROGRAM_NAME, 1);
                Click(hus, IDCANCEL);
                Check(Gone(hus), "Cancel closes it");
            }
            Check(Text(dialog, IDC_OPEN_WITH) == "Customizing by Husqvarna", "Cancel leaves HUS as it was");
            Click(dialog, IDOK);
        },
        [] { return showSettings(nullptr); });
    CheckEqual(result, 1, "ShowSettingsDialog answers 1 after OK");
    Check(IniValue("OpenWith", "PES") == customProgram && IniValue("ConvertTo", "PES").empty(),
          "the ini has PES with the program chosen under Other, without a conversion");
    Check(IniValue("ConvertTo", "HUS") == "DST" && IniValue("ConvertTo", "DST").empty() &&
              IniValue("OpenWith", "XXX") == "Customizing",
          "the ini has Edit All's conversion to DST (none for DST itself) and its program");
    Check(IniValue("PageSetup", "Units") == "Inches" && IniValue("Messages", "Play Sounds") == "YES" &&
              IniValue("Messages", "Display Design Notifications") == "NO" && IniValue("PCS", "Colors") == "Standard" &&
              IniValue("PCS", "Version 2.2") == "NO" && IniValue("PES", "SmallHoopOnly") == "YES" &&
              IniValue("CSD", "Old File Format") == "YES",
          "OK writes every option");
}

// Cancel of the Settings dialog after changes writes nothing.
void SettingsDialogCancels() {
    DeleteFileA(ini.c_str());
    WriteFileText(ini, StartIni);
    std::string before = ReadWhole(ini);
    long result = WithDriver(
        [&] {
            HWND dialog = WaitForDialog("Settings", IDC_SETTINGS_TABS);
            if (!Check(dialog != nullptr, "Settings opens again")) return;
            Click(dialog, IDC_EDIT_ALL);
            HWND all = WaitForDialog("To Open ALL Files:", IDC_CONVERT_CHECK);
            if (all != nullptr) {
                Choose(all, IDC_OPEN_CONVERT_TYPE, true, "PES");
                Click(all, IDOK);
                Gone(all);
            }
            ClickTab(dialog, 1);
            WaitUntil([&] { return Visible(dialog, IDC_HUSKYGRAM); });
            Click(dialog, IDC_HUSKYGRAM);
            WaitUntil([&] { return IsChecked(dialog, IDC_HUSKYGRAM); });
            Click(dialog, IDCANCEL);
        },
        [] { return showSettings(nullptr); });
    CheckEqual(result, 0, "ShowSettingsDialog answers 0 after Cancel");
    Check(ReadWhole(ini) == before, "Cancel leaves the settings file as it was");
    Check(getFileTypeRow(FileTypeHus)->convertTo == 0 && getFileTypeRow(FileTypeHus)->openWith == 5,
          "and the file types as the file has them");
}

// The per-type dialog on its own: Find It with its search window, found and cancelled; Browse to a
// file of another name; an empty path is a question.
void FileTypeActionAsks() {
    DeleteFileA(ini.c_str());
    loadFileTypes();
    FileTypeRow* xxx = getFileTypeRow(FileTypeXxx);
    FileTypeRow before = *xxx;
    // A program of our own on drive C:, the first fixed disk, for Find It to find.
    const char* const planted = "C:\\wren-settings-test\\deep\\PSW.EXE";
    CreateDirectoryA("C:\\wren-settings-test", nullptr);
    CreateDirectoryA("C:\\wren-settings-test\\deep", nullptr);
    WriteFileText(planted, "");
    long result = WithDriver(
        [&] {
            HWND dialog = WaitForDialog("To Open XXX Files:", IDC_PROGRAM_NAME);
            if (!Check(dialog != nullptr, "EditFileTypeAction opens \"To Open XXX Files:\"")) return;
            ChooseAt(dialog, IDC_PROGRAM_NAME, 11);
            Check(Enabled(dialog, IDC_FIND_IT) && Text(dialog, IDC_PROGRAM_PATH).empty(),
                  "Professional Sew-Ware has Find It and no path yet");
            Click(dialog, IDC_FIND_IT);
            Check(WaitUntil([&] { return Lower(Text(dialog, IDC_PROGRAM_PATH)) == Lower(planted); }),
                  "Find It finds psw.exe on drive C: and shows its path");
            Check(IsWindowEnabled(dialog) != FALSE, "the dialog is enabled again after the search");

            // Browse to a file of another name: the user is asked first.
            std::string other = folder + "test_settings_dialogs.exe";
            for (int answer : {IDNO, IDYES}) {
                Click(dialog, IDC_BROWSE);
                HWND open = WaitForDialog("Select Program Executable", IDOK);
                if (!Check(open != nullptr, "Browse opens \"Select Program Executable\"")) break;
                HWND name = GetDlgItem(open, FileNameBox) != nullptr ? GetDlgItem(open, FileNameBox) : GetDlgItem(open, FileNameEdit);
                char shown[MAX_PATH] = "";
                SendMessageA(name, WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
                Check(strcmp(shown, "psw.exe") == 0, "it starts with the expected file name");
                SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(other.c_str()));
                PostMessageA(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(open, IDOK)));
                Check(AnswerMessageBox("Confirm Program Name", answer) ==
                          "Expected filename of psw.exe. Are you sure you want to use \"test_settings_dialogs.exe\" instead?",
                      "a file of another name asks \"Confirm Program Name\"");
                bool taken = WaitUntil([&] { return Lower(Text(dialog, IDC_PROGRAM_PATH)) == Lower(other); }, 1000);
                Check(taken == (answer == IDYES), answer == IDYES ? "Yes takes the file" : "No keeps the path as it was");
            }

            // A program no disk has: the search goes on until Cancel.
            TypeText(dialog, IDC_PROGRAM_PATH, "");
            ChooseAt(dialog, IDC_PROGRAM_NAME, 9);
            Click(dialog, IDC_FIND_IT);
            HWND search = WaitForDialog("Press Cancel To Abort", IDC_SEARCH_LINE1);
            if (Check(search != nullptr, "Find It shows \"Press Cancel To Abort\"")) {
                Check(Text(search, IDC_SEARCH_LINE1) == "Looking for \"enVisionScan.exe\" on your local disk(s)",
                      "its first line names the program");
                // A folder below a drive's root: "searching c:\\windows\\...".
                auto folderShown = [&] {
                    std::string line = Text(search, IDC_SEARCH_LINE2);
                    return line.find("searching ") == 0 && std::count(line.begin(), line.end(), '\\') >= 2;
                };
                Check(WaitUntil(folderShown) && IsWindowEnabled(dialog) == FALSE,
                      "its second line names the folder being searched, and the dialog is disabled meanwhile");
                Click(search, IDCANCEL);
                Check(Gone(search), "Cancel ends the search");
                Check(WaitForDialog("File Not Found", MessageTextId, 1000) == nullptr && Text(dialog, IDC_PROGRAM_PATH).empty(),
                      "a cancelled search says nothing and finds nothing");
                Check(WaitUntil([&] { return IsWindowEnabled(dialog) != FALSE; }), "the dialog is enabled again");
            }

            ChooseAt(dialog, IDC_PROGRAM_NAME, 11);
            TypeText(dialog, IDC_PROGRAM_PATH, "");
            Click(dialog, IDOK);
            Check(AnswerMessageBox("Confirm Exit", IDNO) ==
                      "You have not entered a \"Program File Path\".  Are you sure you want to exit?",
                  "OK with a program but no path asks \"Confirm Exit\"");
            Check(IsWindowVisible(dialog) != FALSE, "No keeps the dialog");
            Click(dialog, IDOK);
            AnswerMessageBox("Confirm Exit", IDYES);
            Check(Gone(dialog), "Yes closes it");
        },
        [&] { return editFileType(nullptr, xxx); });
    CheckEqual(result, 1, "EditFileTypeAction answers 1 after OK");
    Check(xxx->openWith == OpenWithShell && xxx->convertTo == before.convertTo,
          "a program without a path leaves the type with the shell's association");
    DeleteFileA(planted);
    RemoveDirectoryA("C:\\wren-settings-test\\deep");
    RemoveDirectoryA("C:\\wren-settings-test");

    result = WithDriver(
        [&] {
            HWND dialog = WaitForDialog("To Open XXX Files:", IDC_PROGRAM_NAME);
            if (dialog == nullptr) return;
            ChooseAt(dialog, IDC_PROGRAM_NAME, 3);
            Click(dialog, IDCANCEL);
        },
        [&] { return editFileType(nullptr, xxx); });
    Check(result == 0 && xxx->openWith == OpenWithShell, "Cancel answers 0 and leaves the row unchanged");
}

// The outside opener's dialog over the program groups.
void GroupSettingsSaves() {
    DeleteFileA(ini.c_str());
    std::string palette = folder + "paledit.exe";
    long result = WithDriver(
        [&] {
            HWND dialog = WaitForDialog("Settings", IDC_FILE_TYPES);
            if (!Check(dialog != nullptr, "SettingsDialog opens")) return;
            Check(Entries(dialog, IDC_FILE_TYPES, false) ==
                          std::vector<std::string>({"PES,PEC - Brother/Baby Lock/Bernina", "PCS,PCD,PCQ - Pfaff",
                                                    "XXX - Singer PSW"}) &&
                      Text(dialog, IDC_FILE_TYPE) == "PES,PEC" &&
                      Text(dialog, IDC_OPEN_WITH) == "Explorer-association Or None",
                  "it lists the three program groups in order, the first shown");
            Choose(dialog, IDC_FILE_TYPES, false, "XXX - Singer PSW");
            Click(dialog, IDC_EDIT);
            HWND xxx = WaitForDialog("To Open XXX Files:", IDC_PROGRAM_NAME);
            if (Check(xxx != nullptr, "Edit opens \"To Open XXX Files:\"")) {
                Choose(xxx, IDC_PROGRAM_NAME, true, "Professional Sew-Ware by Singer\xAE");
                Click(xxx, IDCANCEL);
                Gone(xxx);
            }
            Check(Text(dialog, IDC_FILE_TYPE) == "XXX" && Text(dialog, IDC_OPEN_WITH) == "Explorer-association Or None",
                  "Cancel in a group's dialog keeps the group's program");
            Choose(dialog, IDC_FILE_TYPES, false, "PES,PEC - Brother/Baby Lock/Bernina");
            Click(dialog, IDC_EDIT);
            HWND group = WaitForDialog("To Open PES,PEC Files:", IDC_PROGRAM_NAME);
            if (!Check(group != nullptr, "Edit opens \"To Open PES,PEC Files:\"")) return;
            Check(Entries(group, IDC_PROGRAM_NAME, true) ==
                          std::vector<std::string>({"None", "PE-Design By Brother\xAE", "Palette by Baby Lock\xAE",
                                                    "Deco-Wizard by Bernina\xAE"}) &&
                      !Enabled(group, IDC_FIND_IT) && !Enabled(group, IDC_PROGRAM_PATH),
                  "the group offers None and its programs; None has no Find It and no path");
            Choose(group, IDC_PROGRAM_NAME, true, "Palette by Baby Lock\xAE");
            Check(Enabled(group, IDC_FIND_IT) && Enabled(group, IDC_BROWSE) && Enabled(group, IDC_PROGRAM_PATH),
                  "a program enables Find It, Browse and the path");
            TypeText(group, IDC_PROGRAM_PATH, palette.c_str());
            Click(group, IDOK);
            Check(Gone(group), "OK closes the group dialog");
            Check(Text(dialog, IDC_OPEN_WITH) == "Palette by Baby Lock\xAE" && Text(dialog, IDC_PROGRAM_PATH) == palette,
                  "the details show the chosen program and where it is");
            Click(dialog, IDOK);
        },
        [] { return groupSettings(nullptr, 0); });
    Check(result != 0, "SettingsDialog answers true after OK");
    Check(IniValue("Software", "Palette") == palette && IniValue("PathNames", "Layout Directory") == palette,
          "OK saves the program's path, and the PES group's program as the layout directory");
}

// The walk of SearchDrive on the fixture's tree, run on another thread so that a walk that loops
// fails the test instead of hanging it.
void SearchDriveFinds(const std::string& tree) {
    const struct {
        const char* name;
        const char* found; // below the tree; null for none
    } cases[] = {
        {"psw.exe", "\\a\\b\\c\\PSW.EXE"},
        {"Folder.Exe", "\\a\\folder.exe"},
        {"nowhere.exe", nullptr},
        {"behind-the-link.exe", nullptr}, // only through a symbolic link
    };
    for (const auto& c : cases) {
        struct Walk {
            std::string tree;
            const char* name;
            char out[MAX_PATH];
            BOOL found;
            static DWORD WINAPI Main(LPVOID parameter) {
                Walk* walk = static_cast<Walk*>(parameter);
                walk->found = searchDrive(walk->tree.c_str(), walk->name, walk->out);
                return 0;
            }
        } walk = {tree, c.name, "stale", FALSE};
        HANDLE thread = CreateThread(nullptr, 0, Walk::Main, &walk, 0, nullptr);
        bool ended = WaitForSingleObject(thread, 20000) == WAIT_OBJECT_0;
        char what[200];
        snprintf(what, sizeof what, "SearchDrive for %s ends (symbolic links that loop are not entered)", c.name);
        if (!Check(ended, what)) {
            TerminateThread(thread, 1);
            CloseHandle(thread);
            continue;
        }
        CloseHandle(thread);
        std::string expected = c.found != nullptr ? tree + c.found : "";
        snprintf(what, sizeof what, "SearchDrive for %s answers %s", c.name, c.found != nullptr ? c.found : "nothing");
        Check((walk.found != FALSE) == (c.found != nullptr) && Lower(walk.out) == Lower(expected), what);
    }
    char out[MAX_PATH] = "stale";
    char* answer = searchForDrive((tree + "\\a").c_str(), "nowhere.exe", out);
    Check(answer == out && out[0] == 0, "SearchForDrive for a name that is not there answers an empty text");
    answer = searchForDrive((tree + "\\a\\").c_str(), "PSW.exe", out);
    Check(answer == out && Lower(out) == Lower(tree + "\\a\\b\\c\\PSW.EXE"), "SearchForDrive answers the full path");
}

// An export by ordinal (MAKEINTRESOURCEA) or by name, typed as its declaration.
template <typename Function> void Resolve(Function*& entry, const char* name) {
    entry = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

int RunChild(const std::string& tree) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (!Check(length > 0 && length < MAX_PATH, "the test knows its own path")) return Finish();
    folder.assign(path, strrchr(path, '\\') + 1);
    ini = folder + "Wren-Tools.ini";
    library = LoadLibraryA("catsvc.dll");
    if (!Check(library != nullptr, "catsvc.dll loads")) return Finish();
    Resolve(showSettings, MAKEINTRESOURCEA(8));
    Resolve(editFileType, MAKEINTRESOURCEA(46));
    Resolve(getFileTypeRow, MAKEINTRESOURCEA(3));
    Resolve(loadFileTypes, MAKEINTRESOURCEA(6));
    Resolve(groupSettings, "SettingsDialog");
    Resolve(searchDrive, "SearchDrive");
    Resolve(searchForDrive, "SearchForDrive");
    if (Check(showSettings && editFileType && getFileTypeRow && loadFileTypes && groupSettings && searchDrive &&
                  searchForDrive,
              "ordinals 8 and 46 and the named exports SettingsDialog, SearchDrive, SearchForDrive are there")) {
        SettingsDialogSaves();
        SettingsDialogCancels();
        FileTypeActionAsks();
        GroupSettingsSaves();
        // After a cancelled Find It, so that a cancel left behind would show.
        SearchDriveFinds(tree);
    }
    FreeLibrary(library);
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "--child") == 0) return RunChild(WindowsPath(argv[2]));
    if (argc < 3) {
        fprintf(stderr, "usage: test_settings_dialogs SCRATCH-FOLDER SEARCH-TREE\n");
        return 2;
    }
    std::string scratch = argv[1];
    CreateDirectoryA(scratch.c_str(), nullptr);
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 2;
    std::string library = std::string(self, strrchr(self, '\\') + 1) + "catsvc.dll";
    DeleteFileA((scratch + "\\Wren-Tools.ini").c_str());
    if (!CopyInto(self, scratch, "test_settings_dialogs.exe") || !CopyInto(library, scratch, "catsvc.dll")) return 2;
    std::string command = "\"" + scratch + "\\test_settings_dialogs.exe\" --child \"" + argv[2] + "\"";
    int exitCode = RunAndWait(command, scratch);
    return exitCode == -1 ? 2 : exitCode;
}
