// The catalog program's one top-level window: the page view with its zoom, scrolling and selection,
// the menu and its commands, the full-screen view and shutdown.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "print/view_state.h"

extern const char MainClassName[];
extern const char ViewClassName[];

// What the main window shows; one record for the process.
extern ViewState View;

// Registers the two window classes. False when the system refuses one.
bool RegisterMainClass(HINSTANCE instance);
bool RegisterViewClass(HINSTANCE instance);
// Creates the main window (WM_CREATE sets up the view); null on failure.
HWND CreateMainWindow(HINSTANCE instance);

// Composes the current page again; `resetScroll` moves the view back to the page's corner.
void RecomposePage(bool resetScroll);

// For Find: shows the page of zero-based `index` and selects its cell.
void SelectCatalogIndex(HWND window, int32_t index);
// The selected cell's index, or that of the current page's first cell.
int32_t SelectedCatalogIndex();
