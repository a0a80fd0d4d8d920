#include "services/win32/html_help.h"

#include <htmlhelp.h>
#include <stdio.h>

#include "services/help_topics.h"
#include "services/settings.h"

namespace {

typedef HWND(WINAPI* HtmlHelpCall)(HWND, LPCSTR, UINT, DWORD_PTR);

// The help viewer's entry, from the system's hhctrl.ocx, loaded on the first call and kept.
HtmlHelpCall HelpViewer() {
    static HtmlHelpCall call = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        HMODULE viewer = LoadLibraryA("hhctrl.ocx");
        if (viewer != nullptr) call = reinterpret_cast<HtmlHelpCall>(reinterpret_cast<void*>(GetProcAddress(viewer, "HtmlHelpA")));
    }
    return call;
}

} // namespace

bool OpenHtmlHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data) {
    if (command == HELP_QUIT) {
        // Help that was never opened has nothing to close: the viewer is not loaded for it.
        if (GetModuleHandleA("hhctrl.ocx") != nullptr && HelpViewer() != nullptr)
            HelpViewer()(nullptr, nullptr, HH_CLOSE_ALL, 0);
        return true;
    }
    HtmlHelpCall call = HelpViewer();
    if (call == nullptr || helpFile == nullptr) return false;
    // A context number opens its page by name: the page table lives with the program, not in the
    // help file's own map.
    const char* topic = command == HELP_CONTEXT ? HelpTopicOfContext(int32_t(data)) : HelpContentsTopic;
    if (topic == nullptr) topic = HelpContentsTopic;
    char url[MAX_PATH * 2];
    snprintf(url, sizeof url, "%s::/%s", helpFile, topic);
    HWND window = call(owner, url, HH_DISPLAY_TOPIC, 0);
    if (window != nullptr && (command == HELP_FINDER || command == HELP_CONTENTS)) call(owner, helpFile, HH_DISPLAY_TOC, 0);
    return window != nullptr;
}

bool ShowHelp(HWND owner, UINT command, ULONG_PTR data) {
    char helpFile[MAX_PATH] = "";
    GetProgramFolderFile(HelpFileName, helpFile);
    return OpenHtmlHelp(owner, helpFile, command, data);
}
