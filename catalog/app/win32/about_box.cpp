#include "app/win32/about_box.h"

#include <stdio.h>

#include <vector>

#include "app/version_text.h"
#include "app/win32/page_view.h"
#include "resources/resource.h"
#include "services/win32/html_help.h"

namespace {

// The value of `key` in the version block's string table (string 605 names its path); false when
// it cannot be read.
bool VersionValue(const std::vector<char>& block, const char* key, std::string* value) {
    char query[128] = "";
    LoadStringA(ProgramInstance(), IDS_VERSION_QUERY, query, sizeof query);
    std::string path = std::string(query) + key;
    char* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || text == nullptr)
        return false;
    *value = std::string(text, length > 0 && text[length - 1] == 0 ? length - 1 : length);
    return true;
}

std::string ControlText(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The version block's values in place of the key names; "Error %lu" where one can't be read.
void FillVersionTexts(HWND dialog) {
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, sizeof program);
    DWORD handle = 0, size = GetFileVersionInfoSizeA(program, &handle);
    if (size == 0) return; // no block: the dialog keeps its own texts
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(program, 0, size, block.data())) return;
    std::string name;
    if (VersionValue(block, "ProductName", &name)) SetWindowTextA(dialog, ("About " + name).c_str());
    for (int id : {IDC_ABOUT_PRODUCT, IDC_ABOUT_VERSION, IDC_ABOUT_LEGAL}) {
        std::string value;
        if (!VersionValue(block, ControlText(dialog, id).c_str(), &value)) {
            char pattern[64] = "", error[80];
            LoadStringA(ProgramInstance(), IDS_VERSION_ERROR, pattern, sizeof pattern);
            snprintf(error, sizeof error, pattern, GetLastError());
            value = error;
        }
        SetDlgItemTextA(dialog, id, value.c_str());
    }
}

void FillWindowsVersion(HWND dialog) {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&version)) return;
#pragma GCC diagnostic pop
    SetDlgItemTextA(dialog, IDC_ABOUT_WINDOWS,
                    WindowsVersionLine(version.dwPlatformId == VER_PLATFORM_WIN32_NT, version.dwMajorVersion,
                                       version.dwMinorVersion, version.dwBuildNumber)
                        .c_str());
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        FillVersionTexts(dialog);
        FillWindowsVersion(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

void ShowAboutBox(HWND owner) {
    // The dialog is filled in WM_INITDIALOG, before it is first shown.
    DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutProc, 0);
}

void HelpCommand(HWND window, int command, bool) {
    if (command == CMD_HELP_CONTENTS) ShowHelp(window, HELP_FINDER, 0);
    if (command == CMD_ABOUT) ShowAboutBox(window);
}
