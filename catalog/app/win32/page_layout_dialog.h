// Page Layout: the system page-setup dialog with the summary grid, its spaces and the summary
// data added, and a live preview of a summary page on its sample page; the saved orientation at
// start-up; and the menu command that shows the dialog.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "print/view_state.h"

// The "Page Layout" dialog over a copy of `view`. On OK the margins, paper, grid and summary data
// go into `view`, the dialog's printer becomes the saved one, and it answers true; Cancel (or no
// printer to lay out for) leaves `view` as it was and answers false.
bool ShowPageLayout(HWND owner, ViewState& view);
// "Save Settings": the grid and margin fields as typed, the orientation and summary mode
// `summaryMode` into the settings file, then the "Settings Saved" message.
void SavePageLayout(HWND dialog, int32_t summaryMode);
// At start-up, after the paper size is known: turns the paper when the saved orientation
// (`orientation` 1 Portrait, 2 Landscape; 0 none saved) differs from the printer's, and sets the
// saved printer's orientation to it. Without a printer the paper counts as portrait.
void ApplySavedOrientation(ViewState& view, int orientation);

// "Page Layout...": the dialog; on OK the catalog is numbered again keeping the selected design
// (or the page's first) in view, and the page is composed again.
void PageLayoutCommand(HWND window, int command, bool fromAccelerator);
