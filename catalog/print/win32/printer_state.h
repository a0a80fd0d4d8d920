// The printer the print dialog and Page Layout share for the run: the device mode and device
// names the last of those dialogs returned (handed to the next one, so the chosen printer, paper
// and orientation last until the program ends), and the paper size they give the page.
#pragma once

#include <windows.h>

#include <stdint.h>

// The saved handles (global memory, as the common dialogs use them); null until a printer is known.
HGLOBAL SavedDevMode();
HGLOBAL SavedDevNames();
// Keeps a dialog's handles as the saved printer, freeing the ones they replace.
void KeepPrinter(HGLOBAL devMode, HGLOBAL devNames);
// Frees the saved handles at shutdown.
void ReleasePrinter();

// The paper in thousandths of an inch. The first call asks the default printer without showing
// anything (and keeps its device mode and names); US Letter (8500 x 11000) without one. Later
// calls answer the kept size.
void GetPaperSize(int32_t* width, int32_t* height);
// Replaces the kept paper size (after a dialog, or when the orientation turns it).
void SetPaperSize(int32_t width, int32_t height);
