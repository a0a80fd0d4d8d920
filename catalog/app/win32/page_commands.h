// The Page menu and its keys: next, previous, first and last page, "Go To Page" and the "Table Of
// Contents". Each needs an open catalog; next and previous beep when there is no page to go to.
#pragma once

#include <windows.h>

void PageCommand(HWND window, int command, bool fromAccelerator);
