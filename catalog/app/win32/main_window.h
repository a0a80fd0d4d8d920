// The catalog program's one top-level window: the page view with its zoom, scrolling and selection,
// its messages and shutdown, and the table that hands each menu command to the function of its
// family. The dialogs and command families live in files of their own beside this one.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "app/win32/page_picture.h"
#include "print/view_state.h"

extern const char MainClassName[];

// What the main window shows; one record for the process.
extern ViewState View;

// Registers the main window's class. False when the system refuses it.
bool RegisterMainClass(HINSTANCE instance);
// Creates the main window (WM_CREATE sets up the view); null on failure.
HWND CreateMainWindow(HINSTANCE instance);
// The program's instance, as RegisterMainClass was given it: the program's resources.
HINSTANCE ProgramInstance();
// The program's own design, shown while no catalog is open; the main window owns it.
const SampleDesign& ProgramSample();

// Sets the view up for the screen at the current zoom: resolutions, cell fonts and header height.
void UseScreenDevice();
// The built-in design the empty catalog and the Page Layout preview show.
const SampleDesign& ProgramSampleDesign();
// Composes the current page again; `resetScroll` moves the view back to the page's corner.
void RecomposePage(bool resetScroll);
// Shows page `page` of the catalog, composed afresh.
void ShowPage(int32_t page);

// For Find: shows the page of zero-based `index` and selects its cell.
void SelectCatalogIndex(HWND window, int32_t index);
// The selected cell's index, or that of the current page's first cell.
int32_t SelectedCatalogIndex();

// The page picture, for the views and commands that show it; null until a page is composed. The
// main window owns it.
HBITMAP PagePicture();
// Paints `window` (in its WM_PAINT) with the page picture from the picture's point (x, y);
// `withSelection` inverts the selected cell.
void PaintPagePicture(HWND window, int32_t x, int32_t y, bool withSelection);
// Sets the zoom (a percentage, or negative for fit mode), sets the screen device up for it and
// composes the page again. Fit mode fits the page to `window`, computed afresh: the current
// picture is discarded first.
void SetZoom(HWND window, int32_t zoom);
// Fit mode: fits the page to `window`, computed afresh, and composes it again; the current picture
// stays until the new one is made.
void FitPageTo(HWND window);
