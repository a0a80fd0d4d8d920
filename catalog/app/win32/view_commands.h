// The View menu: Summary and Actual Size (Ctrl+A toggles between them), what the summary cells
// show, the hoop and border switches, and the zoom.
#pragma once

#include <windows.h>

void ViewCommand(HWND window, int command, bool fromAccelerator);
void ZoomCommand(HWND window, int command, bool fromAccelerator);
