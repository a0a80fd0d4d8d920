// "Create Note Files": the two-page wizard and the batch that writes a text note for each design
// of the selection, the page or the catalog, into one file or beside each design.
#pragma once

#include <windows.h>

// The command's row of the main window's command table (Tools, F8).
void CreateNotesCommand(HWND window, int command, bool fromAccelerator);
