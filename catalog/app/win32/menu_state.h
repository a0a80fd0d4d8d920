// The main menu's state: greyed items, the texts of Edit and Delete with the selected file's
// name, and the radio and check marks of the view, zoom and display switches.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "app/view_rules.h"

// The fixed zooms of the items CMD_ZOOM_100 .. CMD_ZOOM_25, in that order.
inline constexpr int32_t MenuZooms[] = {100, 75, 50, 25};

// What the menu rules need to know now; `selectedFile` as the caller judges it.
MenuFacts CurrentMenuFacts(bool selectedFile);

// The marks of the zoom, the view, the summary display and the hoop and border switches.
void MarkMenu(HMENU menu);
// The whole menu state of `window`'s menu, as it is about to be shown.
void UpdateMenuState(HWND window);
