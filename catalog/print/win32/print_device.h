// The device a page is composed for: the printer during a print job, the screen at the view's
// zoom otherwise. Each sets the device fields of the view, the cell fonts and the header height.
#pragma once

#include <windows.h>

#include "print/view_state.h"

// Printing on: the printer's pixels per inch, its unprintable offset, cell fonts made for it.
void UsePrinterDevice(ViewState& view, HDC printer);
// Printing off: the display's pixels per inch times the zoom, no offset, cell fonts for the screen.
void UseScreenDevice(ViewState& view);
