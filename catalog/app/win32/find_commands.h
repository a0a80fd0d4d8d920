// The Find menu: a text in the designs' notes (HUS and PCS designs, and TXT files), or a file or
// folder name by a pattern; "Next" repeats the last search after the selected cell. The found
// design's page is shown with its cell selected.
#pragma once

#include <windows.h>

#include <stdint.h>

// The commands' rows of the main window's command table (F5, F4 and F3).
void FindCommand(HWND window, int command, bool fromAccelerator);

// Each answers the zero-based catalog index found, or -1.
int32_t FindInNotes(HWND window);
int32_t FindFileOrFolder(HWND window);
int32_t FindNext(HWND window);
// Whether Find Next has a text to look for.
bool CanFindNext();
