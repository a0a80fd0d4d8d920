// Starts the real Wren-Catalog+.exe, finds its main window, looks at what it shows, closes it
// with WM_CLOSE and expects exit code 0. Needs a display.
// Usage: test_program_starts PROGRAM.exe
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "win32_test.h"

namespace {

// Bounds of the waits; generous, since a first Wine start may be slow. Nothing is timed.
const DWORD StartLimitMs = 30000;
const DWORD ExitLimitMs = 30000;
const DWORD PollMs = 100;

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM parameter) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64];
    if (owner == search->processId && GetClassNameA(window, className, sizeof(className)) > 0 &&
        strcmp(className, "Wren-Catalog Plus") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Pixels of the window's client area, as it is on the screen, whose colour is clearly not a grey:
// the stitches of the design. A failed load shows only grey text on grey.
int CountColouredPixels(HWND window) {
    RECT client;
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return 0;
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    int width = client.right, height = client.bottom;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    int count = 0;
    DWORD* pixels = static_cast<DWORD*>(HeapAlloc(GetProcessHeap(), 0, size_t(width) * size_t(height) * 4));
    if (pixels != nullptr &&
        GetDIBits(memory, bitmap, 0, UINT(height), pixels, &info, DIB_RGB_COLORS) == height) {
        for (int i = 0; i < width * height; ++i) {
            int blue = pixels[i] & 0xFF, green = (pixels[i] >> 8) & 0xFF, red = (pixels[i] >> 16) & 0xFF;
            int high = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
            int low = red < green ? (red < blue ? red : blue) : (green < blue ? green : blue);
            if (high - low >= 80) ++count;
        }
    }
    if (pixels != nullptr) HeapFree(GetProcessHeap(), 0, pixels);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return count;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: test_program_starts PROGRAM.exe\n");
        return 2;
    }
    // Without a display Wine makes no windows at all; say so rather than blame the program.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!Check(probe != nullptr, "a display is available (under Wine: DISPLAY set)")) return Finish();
    DestroyWindow(probe);

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!Check(CreateProcessA(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process) != 0,
               "the program starts"))
        return Finish();

    WindowSearch search = {process.dwProcessId, nullptr};
    for (DWORD waited = 0; search.found == nullptr && waited < StartLimitMs; waited += PollMs) {
        if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0) break;
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
    }
    HWND window = search.found;
    bool closed = false;
    if (Check(window != nullptr, "a top-level window of class \"Wren-Catalog Plus\" appears")) {
        char title[256] = "";
        GetWindowTextA(window, title, sizeof(title));
        Check(strcmp(title, "Wren-Catalog") == 0, "its title is \"Wren-Catalog\"");
        Check(IsWindowVisible(window) != 0, "it is visible");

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
    return Finish();
}
