// The main window's placement kept in settings 20 ("Window Size") and 21 ("Window State").
#pragma once

#include <windows.h>

extern "C" {

// Writes the window's normal (restored) position as "left top right bottom" and its state,
// "Maximized" or "Normal". True when both were written.
int SaveWindowPlacement(HWND window);
// Applies the saved position and state in one step ("Minimized" restores as normal). False, with
// the window untouched, when no position is saved or it is not four numbers of a non-empty
// rectangle.
int RestoreWindowPlacement(HWND window);
}
