// The page as the program shows it: the page picture, composed once at the current zoom, the main
// window's scroll position over it and the selected cell's highlight, the fit of fit mode, and the
// full-screen view's repaint. Beside it what the program keeps for the run: its instance and its
// own sample design. The main window hands its page messages here; the command families, dialogs
// and the full-screen view go through these functions. The catalog and the view record are
// catalog.h's.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "app/win32/page_picture.h"

// The program's instance, as the main window registered its class with it: the program's resources.
HINSTANCE ProgramInstance();
void SetProgramInstance(HINSTANCE instance);
// The program's own design, shown while no catalog is open; loaded when the main window is created
// and freed when it goes. ProgramSampleDesign answers the same design: the one the empty catalog,
// its printed pages and the Page Layout preview show.
const SampleDesign& ProgramSample();
const SampleDesign& ProgramSampleDesign();
void LoadProgramSample();
void FreeProgramSample();

// Sets the view up for the screen at the current zoom: resolutions, cell fonts and header height.
void UseScreenDevice();
// Composes the current page again; `resetScroll` moves the view back to the page's corner.
void RecomposePage(bool resetScroll);
// Shows page `page` of the catalog, composed afresh.
void ShowPage(int32_t page);

// For Find: shows the page of zero-based `index` and selects its cell.
void SelectCatalogIndex(HWND window, int32_t index);

// The page picture, for the views and commands that show it; null until a page is composed.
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

// The windows the page is shown in: the main window from its WM_CREATE on, and the full-screen
// view while it is open (null once it is closed). A new picture repaints both.
void ShowPageIn(HWND mainWindow);
void ShowPageFullScreen(HWND view);

// The main window's page messages. WM_SIZE: in fit mode the page is fitted again, and the scroll
// ranges follow the window.
void PageWindowSized(HWND window);
// WM_PAINT: the picture from the scroll position, with the selected cell inverted.
void PaintPageWindow(HWND window);
// WM_HSCROLL and WM_VSCROLL (`bar` SB_HORZ or SB_VERT).
void ScrollPage(HWND window, int bar, int code, int thumb);
// A click at a point of the client area: selects the cell under it (none when it holds no file);
// answers the selected cell.
int32_t SelectCellAt(int x, int y);
// Frees the picture at shutdown.
void DiscardPagePicture();
