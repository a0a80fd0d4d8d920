// Wren-Catalog+ start-up: the crash log, the version check, ZIP support, the window classes, the file types, the
// main window with its saved placement, the first "New Catalog", and the message loop.
#include <windows.h>

#include "app/win32/full_screen.h"
#include "app/win32/main_window.h"
#include "app/win32/version_check.h"
#include "app/win32/zip_support.h"
#include "design/frame.h"
#include "resources/resource.h"
#include "services/file_types.h"
#include "services/settings.h"
#include "services/win32/window_placement.h"
#include "design/hoops.h"
#include "render/design_text.h"
#include "tools/win32/crash_log.h"

namespace {

enum { MessageSize = 256 };

bool SmallHoopOnly() { return IsSettingFirstChoice(SettingSmallHoopOnly) != 0; }

// The notices over a design's picture as the program's string table words them.
bool NoticeFromStringTable(int32_t id, char* text, int32_t size) {
    return LoadStringA(GetModuleHandleA(nullptr), UINT(id), text, size) > 0;
}

// The writers and hoop look-ups read their settings through the services library; the notices
// take their words from the string table.
void ConnectSettings() {
    SetWriterSettingChoiceQuery(GetSettingChoice);
    SetSmallHoopOnlyQuery(SmallHoopOnly);
    SetNoticeTextSource(NoticeFromStringTable);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    InstallCrashLog();
    if (!CheckLibraryVersion()) {
        char text[MessageSize * 2];
        LoadStringA(instance, IDS_WRONG_VERSION, text, sizeof(text));
        MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONSTOP);
        return 1;
    }
    ConnectSettings();
    StartZipSupport();
    if (!RegisterMainClass(instance)) return 1;
    LoadFileTypes();
    HWND window = CreateMainWindow(instance);
    if (window == nullptr) return 1;
    if (!RestoreWindowPlacement(window)) ShowWindow(window, showCommand);
    UpdateWindow(window);
    if (!RegisterViewClass(instance)) return 1;
    HACCEL accelerators = LoadAcceleratorsA(instance, "FileAccel");
    SendMessageA(window, WM_COMMAND, CMD_NEW_CATALOG, 0);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (accelerators != nullptr && TranslateAcceleratorA(window, accelerators, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return int(message.wParam);
}
