// Starts the real Wren-Catalog+.exe, finds its main window, cancels the "Select Files" dialog it
// opens at start, looks at the empty-catalog page it then shows, closes it with WM_CLOSE and
// expects exit code 0. A folder named "WrenZip.zip" beside the program stands for a system
// extension that shows ZIP files as folders: the program must then refuse to show ZIP files
// itself. Needs a display.
// Usage: test_program_starts PROGRAM.exe SCRATCH
// The program keeps its settings file beside itself, so it runs from a copy in SCRATCH (with
// catsvc.dll and no settings file): every run starts as a first run.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "services/win32/select_files.h"
#include "dib_canvas.h"
#include "win32_test.h"

namespace {

// Bounds of the waits; generous, since a first Wine start may be slow. Nothing is timed.
const DWORD StartLimitMs = 30000;
const DWORD ExitLimitMs = 30000;
const DWORD PollMs = 100;

// Pixels of the window's client area, as it is on the screen, whose colour is clearly not a grey:
// the stitches of the design. A failed load shows only grey text on grey.
int CountColouredPixels(HWND window) {
    RECT client;
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return 0;
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::unique_ptr<Canvas> shown = ScreenCanvas(client);
    return shown != nullptr ? shown->Count(shown->Whole(), IsColoured) : 0;
}

// Copies the program and catsvc.dll (beside it) into `folder`, without a settings file.
bool PrepareFolder(const char* programPath, const std::string& folder) {
    char source[MAX_PATH];
    DWORD length = GetFullPathNameA(programPath, MAX_PATH, source, nullptr);
    if (length == 0 || length >= MAX_PATH) return false;
    std::string library(source, strrchr(source, '\\') + 1);
    library += "catsvc.dll";
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\WrenZip.zip").c_str(), nullptr);
    DeleteFileA((folder + "\\Wren-Tools.ini").c_str());
    return CopyInto(source, folder, "Wren-Catalog+.exe") && CopyInto(library, folder, "catsvc.dll") &&
           GetFileAttributesA((folder + "\\Wren-Tools.ini").c_str()) == INVALID_FILE_ATTRIBUTES;
}

// A message box of the program captioned like `dialog`, other than `dialog` itself.
HWND OtherBox(DWORD processId, HWND dialog, const char* caption) {
    for (HWND window = FindWindowExA(nullptr, nullptr, "#32770", caption); window != nullptr;
         window = FindWindowExA(nullptr, window, "#32770", caption)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && window != dialog && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// With a ZIP processor present, choosing "As Folders" is answered with the processor message and
// the box goes back to "None".
void CheckZipProcessorRefusal(DWORD processId, HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_SELECT_ZIP_MODE);
    SendMessageA(box, CB_SETCURSEL, 2, 0);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SELECT_ZIP_MODE, CBN_SELCHANGE), LPARAM(box));
    HWND message = nullptr;
    for (DWORD waited = 0; message == nullptr && waited < StartLimitMs; waited += PollMs) {
        Sleep(PollMs);
        message = OtherBox(processId, dialog, "Select Files");
    }
    char text[600] = "";
    if (message != nullptr) SendMessageA(GetDlgItem(message, 0xFFFF), WM_GETTEXT, sizeof text, LPARAM(text));
    Check(strncmp(text, "Apparently you have a .zip processor", 36) == 0,
          "with \"WrenZip.zip\" a folder beside the program, \"As Folders\" is refused with the ZIP processor message");
    if (message == nullptr) return;
    PostMessageA(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    for (DWORD waited = 0; IsWindow(message) && waited < StartLimitMs; waited += PollMs) Sleep(PollMs);
    Check(SendMessageA(box, CB_GETCURSEL, 0, 0) == 0, "the \"Zip Display\" box goes back to \"None\"");
}

} // namespace

// Starts the program once more with "Units" set, cancels "Select Files" and answers the start-up
// page as the screen shows it once it is steady; null when a step failed.
std::unique_ptr<Canvas> StartUpPageIn(const std::string& exe, const char* folder, const char* units) {
    std::string ini = std::string(folder) + "\\Wren-Tools.ini";
    WritePrivateProfileStringA("PageSetup", "Units", units, ini.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
    std::vector<char> line(exe.size() + 3);
    snprintf(line.data(), line.size(), "\"%s\"", exe.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &process) == 0)
        return nullptr;
    std::unique_ptr<Canvas> page;
    HWND dialog = nullptr, window = nullptr;
    for (DWORD waited = 0; dialog == nullptr && waited < StartLimitMs; waited += PollMs) {
        if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0) break;
        dialog = FindProcessWindow(process.dwProcessId, "#32770", "Select Files");
    }
    window = FindProcessWindow(process.dwProcessId, "Wren-Catalog Plus", nullptr, false);
    if (dialog != nullptr && window != nullptr) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        for (DWORD waited = 0; IsWindow(dialog) && waited < StartLimitMs; waited += PollMs) Sleep(PollMs);
        for (DWORD waited = 0; CountColouredPixels(window) < 200 && waited < StartLimitMs; waited += PollMs)
            Sleep(PollMs);
        RECT client;
        GetClientRect(window, &client);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        if (!IsWindow(dialog)) page = SteadyScreenCanvas(client);
    }
    if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, ExitLimitMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, ExitLimitMs);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return page;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: test_program_starts PROGRAM.exe SCRATCH\n");
        return 2;
    }
    // Without a display Wine makes no windows at all; say so rather than blame the program.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!Check(probe != nullptr, "a display is available (under Wine: DISPLAY set)")) return Finish();
    DestroyWindow(probe);

    char folder[MAX_PATH];
    DWORD length = GetFullPathNameA(argv[2], MAX_PATH, folder, nullptr);
    if (!Check(length > 0 && length < MAX_PATH && PrepareFolder(argv[1], folder),
               "the program and catsvc.dll are copied into a folder without a settings file"))
        return Finish();
    std::string exe = std::string(folder) + "\\Wren-Catalog+.exe";
    std::vector<char> line(exe.size() + 3);
    snprintf(line.data(), line.size(), "\"%s\"", exe.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!Check(CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                              &process) != 0,
               "the program starts"))
        return Finish();

    HWND window = nullptr;
    for (DWORD waited = 0; window == nullptr && waited < StartLimitMs; waited += PollMs) {
        if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0) break;
        window = FindProcessWindow(process.dwProcessId, "Wren-Catalog Plus", nullptr, false);
    }
    bool closed = false;
    if (Check(window != nullptr, "a top-level window of class \"Wren-Catalog Plus\" appears")) {
        char title[256] = "";
        GetWindowTextA(window, title, sizeof(title));
        Check(strcmp(title, "Wren-Catalog") == 0, "its title is \"Wren-Catalog\"");

        // "Select Files" opens by itself at start; cancelling it leaves the empty catalog.
        HWND dialog = nullptr;
        for (DWORD waited = 0; dialog == nullptr && waited < StartLimitMs; waited += PollMs) {
            if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0) break;
            dialog = FindProcessWindow(process.dwProcessId, "#32770", "Select Files");
        }
        if (Check(dialog != nullptr, "the \"Select Files\" dialog opens at start")) {
            CheckZipProcessorRefusal(process.dwProcessId, dialog);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            bool gone = false;
            for (DWORD waited = 0; !gone && waited < StartLimitMs; waited += PollMs) {
                Sleep(PollMs);
                gone = !IsWindow(dialog);
            }
            Check(gone, "Cancel closes it");
        }
        Check(IsWindowVisible(window) != 0, "the main window is visible");

        // The picture arrives with the first paint; look until it is there, within the bound.
        int coloured = 0;
        for (DWORD waited = 0; coloured < 200 && waited < StartLimitMs; waited += PollMs) {
            Sleep(PollMs);
            coloured = CountColouredPixels(window);
        }
        char what[120];
        snprintf(what, sizeof(what), "it shows the sample design's stitches (%d coloured pixels)", coloured);
        Check(coloured >= 200, what);

        closed = PostMessageA(window, WM_CLOSE, 0, 0) != 0;
        Check(closed, "WM_CLOSE is posted");
    }

    bool exited = closed && WaitForSingleObject(process.hProcess, ExitLimitMs) == WAIT_OBJECT_0;
    Check(exited, "the program ends after WM_CLOSE");
    if (exited) {
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        CheckEqual(long(code), 0, "its exit code is 0");
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, ExitLimitMs);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // The start-up page is drawn in the units the settings file names: its sew summary reads
    // "mm" with "Millimeters", so the two pages differ (the window is placed alike both times).
    std::unique_ptr<Canvas> inches = StartUpPageIn(exe, folder, "Inches");
    std::unique_ptr<Canvas> millimetres = StartUpPageIn(exe, folder, "Millimeters");
    if (Check(inches != nullptr && millimetres != nullptr, "the start-up page shows with each unit"))
        Check(!inches->SameAs(*millimetres), "the start-up page's summary follows \"Units\" (inches and mm differ)");
    return Finish();
}
