// The catalog program's one top-level window: its messages and shutdown, and the table that hands
// each menu command to the function of its family. The page it shows, with its zoom, scrolling and
// selection, is page_view.h's; the catalog and the view record are catalog.h's. The dialogs and
// command families live in files of their own beside this one.
#pragma once

#include <windows.h>

extern const char MainClassName[];

// Registers the main window's class. False when the system refuses it.
bool RegisterMainClass(HINSTANCE instance);
// Creates the main window (WM_CREATE sets up the view); null on failure.
HWND CreateMainWindow(HINSTANCE instance);
