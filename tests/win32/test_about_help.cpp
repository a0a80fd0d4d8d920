// The About box and the help in the real Wren-Catalog+.exe: the help window opened by the Help
// button of "Select Files" and by F1, with the contents of the compiled help file in its tree, and
// the About box's texts from the program's version block. The About box's screenshot goes to
// SCREENSHOTS\about.bmp.
// Usage: test_about_help PROGRAM SCRATCH SCREENSHOTS
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "program_driver.h"
#include "resources/version.h"
#include "services/win32/select_files.h"

namespace {

const int HelpPages = 15; // the entries of the help's contents

// The help viewer's window of the program, once it is there.
HWND WaitForHelpWindow() {
    return WaitForProgramWindowWhere("HH Parent", [](HWND) { return true; });
}

BOOL CALLBACK FindTree(HWND child, LPARAM parameter) {
    char className[64] = "";
    GetClassNameA(child, className, sizeof className);
    if (strcmp(className, WC_TREEVIEWA) != 0) return TRUE;
    *reinterpret_cast<HWND*>(parameter) = child;
    return FALSE;
}

// The number of entries in the help window's contents tree.
long ContentsEntries(HWND help) {
    HWND tree = nullptr;
    long count = 0;
    WaitUntil([&] {
        tree = nullptr;
        EnumChildWindows(help, FindTree, reinterpret_cast<LPARAM>(&tree));
        return tree != nullptr && (count = long(Send(tree, TVM_GETCOUNT, 0, 0))) >= HelpPages;
    });
    return count;
}

void CloseHelpWindow(HWND help) {
    PostMessageA(help, WM_CLOSE, 0, 0);
    WaitUntil([&] { return !IsWindow(help); });
}

void CheckAboutBox(const std::string& shots) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_ABOUT, 0), 0);
    HWND about = WaitForDialogWith("About " WREN_PRODUCT_NAME, IDC_ABOUT_WINDOWS, 0, StepLimitMs);
    if (!Check(about != nullptr, "About: \"About Wren-Catalog\" opens, titled by the product name")) return;
    Check(ControlText(GetDlgItem(about, IDC_ABOUT_PRODUCT)) == WREN_PRODUCT_NAME, "About: the product name");
    Check(ControlText(GetDlgItem(about, IDC_ABOUT_VERSION)) == WREN_VERSION_TEXT,
          ("About: the version, " + ControlText(GetDlgItem(about, IDC_ABOUT_VERSION))).c_str());
    Check(ControlText(GetDlgItem(about, IDC_ABOUT_LEGAL)) == WREN_COPYRIGHT, "About: the legal notice");
    std::string windows = ControlText(GetDlgItem(about, IDC_ABOUT_WINDOWS));
    DWORD version = GetVersion();
    char expected[96];
    snprintf(expected, sizeof expected, "Microsoft Windows NT %lu.%lu (Build: %lu)", version & 0xFF, (version >> 8) & 0xFF,
             (version >> 16) & 0x7FFF);
    Check(windows == expected, ("About: the Windows line, " + windows).c_str());
    SaveScreenshot(about, (shots + "\\about.bmp").c_str());
    Click(about, IDOK);
    Check(WaitUntil([&] { return !IsWindow(about); }), "About: OK closes it");
}

int Run(const std::string& source, const std::string& scratch, const std::string& shots) {
    if (!CheckDisplay()) return Finish();
    std::string designs = scratch + "\\designs";
    CreateDirectoryA(scratch.c_str(), nullptr);
    CreateDirectoryA(designs.c_str(), nullptr);
    bool ready = CopyInto(FolderOf(source) + "\\Wren-Catalog+.chm", scratch, "Wren-Catalog+.chm");
    Check(ready, "the help file is beside the program");
    if (ready && LaunchProgram(source, scratch, designs)) {
        HWND select = WaitForProgramWindow("#32770", "Select Files", StartLimitMs);
        if (Check(select != nullptr, "\"Select Files\" opens at start")) {
            Click(select, IDC_SELECT_HELP);
            HWND help = WaitForHelpWindow();
            if (Check(help != nullptr, "Select Files: Help opens the help window"))
                CheckEqual(ContentsEntries(help), HelpPages, "Select Files: the help's contents are in its tree");
            if (help != nullptr) CloseHelpWindow(help);
            Click(select, IDCANCEL);
            WaitUntil([&] { return !IsWindow(select); });
        }
        PostMessageA(mainWindow, WM_KEYDOWN, VK_F1, 0);
        PostMessageA(mainWindow, WM_KEYUP, VK_F1, 0);
        HWND help = WaitForHelpWindow();
        if (Check(help != nullptr, "F1 opens the help window"))
            CheckEqual(ContentsEntries(help), HelpPages, "F1: the help's contents are in its tree");
        CheckAboutBox(shots);
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        // The help window lives in the program's process, so it goes with it either way: what can
        // be seen from here is that an open help window does not keep the program from ending.
        Check(WaitForSingleObject(program.hProcess, StartLimitMs) == WAIT_OBJECT_0,
              "closing the program with its help window open ends it");
    }
    EndProgram();
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: test_about_help PROGRAM SCRATCH SCREENSHOTS\n");
        return 2;
    }
    return Run(FullPath(argv[1]), FullPath(argv[2]), FullPath(argv[3]));
}
