// Shared by the Win32 test programs: one result line per check, a closing count, and file reading.
// A test's exit code is Finish()'s answer: 0 when every check passed.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
