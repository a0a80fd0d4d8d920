// Shared by the Win32 test programs: one result line per check, a closing count, file reading and
// writing, finding a program's windows and clicking into them.
// A test's exit code is Finish()'s answer: 0 when every check passed.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

inline int checksPassed = 0;
inline int checksFailed = 0;

// Prints "ok" or "FAIL" with `what`; answers `ok` so a caller can stop after a failed precondition.
inline bool Check(bool ok, const char* what) {
    printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    fflush(stdout);
    ++(ok ? checksPassed : checksFailed);
    return ok;
}

// Check of an integer against its expected value; the actual value is printed on failure.
inline bool CheckEqual(long actual, long expected, const char* what) {
    bool ok = actual == expected;
    if (ok) return Check(true, what);
    printf("FAIL %s (got %ld, expected %ld)\n", what, actual, expected);
    fflush(stdout);
    ++checksFailed;
    return false;
}

inline int Finish() {
    printf("%d passed, %d failed\n", checksPassed, checksFailed);
    fflush(stdout);
    return checksFailed == 0 && checksPassed > 0 ? 0 : 1;
}

// Reads a whole file into a new block (free with free()); null when it cannot be read.
inline uint8_t* ReadFileBytes(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return nullptr;
    uint8_t* bytes = nullptr;
    if (fseek(file, 0, SEEK_END) == 0) {
        long length = ftell(file);
        if (length > 0 && fseek(file, 0, SEEK_SET) == 0) {
            bytes = static_cast<uint8_t*>(malloc(size_t(length)));
            if (bytes != nullptr && fread(bytes, 1, size_t(length), file) == size_t(length)) {
                *size = size_t(length);
            } else {
                free(bytes);
                bytes = nullptr;
            }
        }
    }
    fclose(file);
    return bytes;
}

// `path` with a backslash for every slash: the test programs are handed paths of the build's
// (Linux) side, seen by Wine on drive Z:.
// The bytes of a file as text; empty when it cannot be read.
inline std::string ReadFileText(const std::string& path) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(path.c_str(), &size);
    std::string text = bytes != nullptr ? std::string(reinterpret_cast<char*>(bytes), size) : std::string();
    free(bytes);
    return text;
}

inline std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Writes the bytes as the whole file; false when it cannot be written.
inline bool WriteFileBytes(const std::string& path, const void* bytes, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = fwrite(bytes, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}
inline bool WriteFileText(const std::string& path, const char* text) {
    return WriteFileBytes(path, text, strlen(text));
}

// Copies the file `source` into `folder` as `name`, replacing one that is there.
inline bool CopyInto(const std::string& source, const std::string& folder, const char* name) {
    return CopyFileA(source.c_str(), (folder + "\\" + name).c_str(), FALSE) != FALSE;
}

// Runs `commandLine` with `folder` as its working folder (the caller's when empty) and waits for
// it, `limitMs` at most (then ends it): its exit code, or -1 when it could not be started.
inline int RunAndWait(const std::string& commandLine, const std::string& folder = "", DWORD limitMs = INFINITE) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, folder.empty() ? nullptr : folder.c_str(),
                        &startup, &process))
        return -1;
    if (WaitForSingleObject(process.hProcess, limitMs) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(exitCode);
}

// Runs the copy `name` of a test program in `folder` with the argument "--child", there as its
// working folder, and waits for it: its exit code, or 2 when it could not be started.
inline int RunChildCopy(const std::string& folder, const char* name) {
    std::string command = "\"" + folder + "\\" + name + "\" --child";
    int exitCode = RunAndWait(command, folder);
    if (exitCode == -1) {
        fprintf(stderr, "cannot start %s\n", command.c_str());
        return 2;
    }
    return exitCode;
}

// Copies the running test program (as `name`) and the catsvc.dll beside it into `folder`, with no
// settings file there, and runs the copy as above: its exit code, or 2.
inline int RunCopyInFolder(const std::string& folder, const char* name) {
    CreateDirectoryA(folder.c_str(), nullptr);
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 2;
    std::string library = std::string(self, strrchr(self, '\\') + 1) + "catsvc.dll";
    DeleteFileA((folder + "\\Wren-Tools.ini").c_str());
    if (!CopyInto(self, folder, name) || !CopyInto(library, folder, "catsvc.dll")) {
        fprintf(stderr, "cannot copy the test into %s\n", folder.c_str());
        return 2;
    }
    return RunChildCopy(folder, name);
}

// A left click at `point` of the window's client area, as the mouse gives it: the cursor moves
// there, then the button's down and up messages are posted (a control that asks where the mouse
// is finds it at the point).
inline void ClickAt(HWND window, POINT point) {
    POINT screen = point;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    // Controls that tell a click from a drag look at where the cursor is: under Wine the move
    // reaches the X server a little later, so the click waits until the cursor is there.
    POINT cursor = {};
    for (int waited = 0; waited < 5000 && !(GetCursorPos(&cursor) && cursor.x == screen.x && cursor.y == screen.y);
         waited += 10)
        Sleep(10);
    LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
}

// A top-level window of the process `processId` with this class and, when given, this caption;
// with `visibleOnly` hidden windows do not count. Null when there is none.
struct ProcessWindowSearch {
    DWORD processId;
    const char* className;
    const char* caption;
    bool visibleOnly;
    HWND found;
};

inline BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM parameter) {
    ProcessWindowSearch* search = reinterpret_cast<ProcessWindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64] = "", caption[256] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    if (owner == search->processId && (!search->visibleOnly || IsWindowVisible(window)) &&
        strcmp(className, search->className) == 0 &&
        (search->caption == nullptr || strcmp(caption, search->caption) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindProcessWindow(DWORD processId, const char* className, const char* caption = nullptr,
                              bool visibleOnly = true) {
    ProcessWindowSearch search = {processId, className, caption, visibleOnly, nullptr};
    EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
