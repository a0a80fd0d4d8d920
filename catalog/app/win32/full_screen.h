// The full-screen view: a popup window over the whole screen showing the page picture from its
// top left corner, closed by any key or click. In fit mode the page is fitted to it while it is
// open, and to the main window again when it closes.
#pragma once

#include <windows.h>

extern const char ViewClassName[];

// Registers the view's window class. False when the system refuses it.
bool RegisterViewClass(HINSTANCE instance);

// Opens the view over `window`; with no page picture, or the view already open, says there is no
// image to view.
void FullScreenCommand(HWND window, int command, bool fromAccelerator);
