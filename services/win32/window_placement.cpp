#include "window_placement.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include "services/settings.h"
#include "services/settings_store.h"

namespace {
const int NormalState = 1, MaximizedState = 2;

// Four whole numbers as "%d %d %d %d" reads them, refusing what does not fit an int.
bool ReadFourNumbers(const char* text, int numbers[4]) {
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        errno = 0;
        long value = strtol(text, &end, 10);
        if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
        numbers[i] = int(value);
        text = end;
    }
    return true;
}
} // namespace

int SaveWindowPlacement(HWND window) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (window == nullptr || !GetWindowPlacement(window, &placement)) return FALSE;
    const RECT& normal = placement.rcNormalPosition;
    char size[SettingValueSize];
    snprintf(size, sizeof size, "%d %d %d %d", int(normal.left), int(normal.top), int(normal.right),
             int(normal.bottom));
    bool written = WriteSettingsValue(SettingSection(SettingWindowSize), SettingKey(SettingWindowSize), size);
    int state = IsZoomed(window) ? MaximizedState : NormalState;
    written &= WriteSettingsValue(SettingSection(SettingWindowState), SettingKey(SettingWindowState),
                                  SettingChoiceText(SettingWindowState, state));
    return written ? TRUE : FALSE;
}

int RestoreWindowPlacement(HWND window) {
    if (window == nullptr) return FALSE;
    char size[SettingValueSize];
    if (!GetSettingText(SettingWindowSize, size, sizeof size)) return FALSE;
    int numbers[4];
    if (!ReadFourNumbers(size, numbers)) return FALSE;
    int left = numbers[0], top = numbers[1], right = numbers[2], bottom = numbers[3];
    // A damaged value would make the window vanish: no size, or inside out.
    if (right <= left || bottom <= top) return FALSE;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) return FALSE;
    placement.flags = 0;
    placement.showCmd = GetSettingChoice(SettingWindowState) == MaximizedState ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement.rcNormalPosition.left = left;
    placement.rcNormalPosition.top = top;
    placement.rcNormalPosition.right = right;
    placement.rcNormalPosition.bottom = bottom;
    return SetWindowPlacement(window, &placement) ? TRUE : FALSE;
}
