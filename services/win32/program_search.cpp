// The search for a program's executable on the fixed disks, its "Press Cancel To Abort" window,
// the open-file dialog for a program, and the shell's program for an extension.
#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "services/win32/html_help.h"
#include "services/settings.h"
#include "storage/text_case.h"
#include "services/type_choices.h"
#include "services/win32/library.h"
#include "services/win32/settings_dialogs.h"

namespace {

// The search window of the one search that runs at a time.
struct SearchStatus {
    HWND window;
    bool cancelled;
    int frame;
};
SearchStatus search = {nullptr, false, 0};

// A level with this many entries more lets the window's messages through on the way.
const int EntriesBetweenPumps = 200;

INT_PTR CALLBACK SearchStatusProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return FALSE;
    case WM_COMMAND:
    case WM_CLOSE:
        search.cancelled = true;
        return TRUE;
    }
    return FALSE;
}

void OpenSearchStatus(HWND owner, const char* line) {
    search.cancelled = false;
    search.frame = 0;
    search.window = CreateDialogParamA(LibraryInstance(), MAKEINTRESOURCEA(IDD_SEARCH_STATUS), owner,
                                       SearchStatusProc, 0);
    if (search.window == nullptr) return;
    if (owner != nullptr) {
        // Over the middle of the owner.
        RECT over, own;
        GetWindowRect(owner, &over);
        GetWindowRect(search.window, &own);
        SetWindowPos(search.window, nullptr, (over.left + over.right - (own.right - own.left)) / 2,
                     (over.top + over.bottom - (own.bottom - own.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EnableWindow(owner, FALSE);
    }
    SetDlgItemTextA(search.window, IDC_SEARCH_LINE1, line);
    ShowWindow(search.window, SW_SHOW);
    UpdateWindow(search.window);
}

// Either line may be null, which leaves it as it is.
void SetSearchStatus(const char* first, const char* second) {
    if (search.window == nullptr) return;
    if (first != nullptr) SetDlgItemTextA(search.window, IDC_SEARCH_LINE1, first);
    if (second != nullptr) SetDlgItemTextA(search.window, IDC_SEARCH_LINE2, second);
}

// Turns the icon over and lets every waiting message of the thread through; answers whether the
// user cancelled. Without a window (a search for an outside client) nothing is dispatched.
bool PumpSearchStatus() {
    if (search.window == nullptr) return false;
    search.frame ^= 1;
    HICON icon = LoadIconA(LibraryInstance(), MAKEINTRESOURCEA(search.frame ? IDI_SEARCH_FRAME2 : IDI_SEARCH_FRAME1));
    SendDlgItemMessageA(search.window, IDC_SEARCH_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the loop that asked to end: the search ends and the message goes back.
            PostQuitMessage(int(message.wParam));
            search.cancelled = true;
            break;
        }
        if (search.window != nullptr && IsDialogMessageA(search.window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return search.cancelled;
}

void CloseSearchStatus(HWND owner) {
    if (owner != nullptr) EnableWindow(owner, TRUE);
    if (search.window != nullptr) DestroyWindow(search.window);
    search.window = nullptr;
}

struct SearchLevel {
    size_t nameAt; // where this level's entry names go in the path
    HANDLE find;
};

bool IsDotEntry(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

// Opens the listing of the folder `path` (ending in a backslash) as a new level with its first
// entry in `entry`; false when it cannot be listed (a path too long among them).
bool OpenLevel(std::vector<SearchLevel>& levels, const std::string& path, WIN32_FIND_DATAA* entry) {
    std::string pattern = path + "*.*";
    if (pattern.size() >= MAX_PATH) return false;
    HANDLE find = FindFirstFileA(pattern.c_str(), entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    levels.push_back({path.size(), find});
    return true;
}

// Looks for `name` on every fixed disk in drive-letter order.
bool SearchFixedDrives(const char* name, char* outPath) {
    outPath[0] = 0;
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (1u << i))) continue;
        char root[4] = {char('a' + i), ':', '\\', 0};
        if (GetDriveTypeA(root) != DRIVE_FIXED) continue;
        char line[32];
        wsprintfA(line, "searching [%c]...", root[0]);
        SetSearchStatus(nullptr, line);
        if (SearchDrive(root, name, outPath)) return true;
        if (search.cancelled) return false;
    }
    return false;
}

} // namespace

BOOL WINAPI SearchDrive(const char* folder, const char* name, char* outPath) {
    if (outPath == nullptr) return FALSE;
    outPath[0] = 0;
    if (folder == nullptr || name == nullptr || name[0] == 0) return FALSE;
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(folder, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return FALSE;
    std::string path = full;
    if (path.back() != '\\') path += '\\';

    std::vector<SearchLevel> levels;
    WIN32_FIND_DATAA entry;
    bool haveEntry = !PumpSearchStatus() && OpenLevel(levels, path, &entry);
    int sincePump = 0;
    while (!levels.empty()) {
        if (!haveEntry && !FindNextFileA(levels.back().find, &entry)) {
            FindClose(levels.back().find);
            levels.pop_back();
            continue;
        }
        haveEntry = false;
        if (++sincePump >= EntriesBetweenPumps) {
            sincePump = 0;
            if (PumpSearchStatus()) break;
        }
        if (IsDotEntry(entry.cFileName)) continue;
        path.resize(levels.back().nameAt);
        path += entry.cFileName;
        if (SameTextIgnoringCase(entry.cFileName, name) ||
            (entry.cAlternateFileName[0] != 0 && SameTextIgnoringCase(entry.cAlternateFileName, name))) {
            if (path.size() < MAX_PATH) {
                strcpy(outPath, path.c_str());
                break;
            }
            continue;
        }
        // Junctions and symbolic links are not entered: they may lead back up the tree.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        path += '\\';
        sincePump = 0;
        // The folder being searched, as the search goes (the line shortens its middle to fit).
        SetSearchStatus(nullptr, ("searching " + path).c_str());
        if (PumpSearchStatus()) break;
        haveEntry = OpenLevel(levels, path, &entry);
    }
    for (const SearchLevel& level : levels) FindClose(level.find);
    return outPath[0] != 0;
}

char* WINAPI SearchForDrive(const char* folder, const char* name, char* outPath) {
    SearchDrive(folder, name, outPath);
    return outPath;
}

bool FindProgram(HWND owner, const char* name, char* outPath) {
    outPath[0] = 0;
    if (name == nullptr || name[0] == 0) return false;
    OpenSearchStatus(owner, "");
    char line[MAX_PATH + 64];
    snprintf(line, sizeof line, "Looking for \"%s\" on your local disk(s)", name);
    SetSearchStatus(line, nullptr);
    bool found = SearchFixedDrives(name, outPath);
    bool cancelled = PumpSearchStatus();
    CloseSearchStatus(owner);
    if (found) return true;
    if (cancelled) return false;
    snprintf(line, sizeof line,
             "Cannot locate %s on your local disk(s).  Use the \"Browse\" button to locate it yourself.", name);
    MessageBoxA(owner, line, "File Not Found", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

namespace {

// Whether the user takes `chosen` for a program expected to be `expected` (null: any file).
bool ConfirmProgramName(HWND owner, const char* expected, const char* chosen) {
    if (IsExpectedProgram(expected, chosen)) return true;
    char question[2 * MAX_PATH + 100];
    snprintf(question, sizeof question, "Expected filename of %s. Are you sure you want to use \"%s\" instead?",
             expected, ProgramFileName(chosen));
    return MessageBoxA(owner, question, "Confirm Program Name", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

} // namespace

bool BrowseForProgram(HWND owner, const char* expected, char* path) {
    char file[MAX_PATH] = "";
    lstrcpynA(file, expected != nullptr ? expected : path, sizeof file);
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = "Program File (*.exe)\0*.exe\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrTitle = "Select Program Executable";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&dialog)) return false;
    if (!ConfirmProgramName(owner, expected, file)) return false;
    strcpy(path, file);
    return true;
}

void FindAssociatedProgram(const char* extension, char* outPath) {
    outPath[0] = 0;
    if (extension == nullptr || extension[0] == 0) return;
    // The shell answers for a file, so an empty one of our own is made for the question in the
    // temporary folder, under a name no other file has, and deleted again.
    char folder[MAX_PATH];
    DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) return;
    char file[MAX_PATH];
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        if (snprintf(file, sizeof file, "%swren-%lx-%x.%s", folder, GetCurrentProcessId(),
                     unsigned(GetTickCount() + attempt), extension) >= int(sizeof file))
            return;
        handle = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return;
    }
    if (handle == INVALID_HANDLE_VALUE) return;
    CloseHandle(handle);
    char program[MAX_PATH] = "";
    if (reinterpret_cast<INT_PTR>(FindExecutableA(file, nullptr, program)) > 32) lstrcpynA(outPath, program, MAX_PATH);
    DeleteFileA(file);
}

void ShowSettingsHelp(HWND window, int context) { ShowHelp(window, HELP_CONTEXT, ULONG_PTR(context)); }
