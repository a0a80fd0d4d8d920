// Copy Page: the current page picture onto the clipboard as a DIB, a bitmap and a palette.
#pragma once

#include <windows.h>

// Empties the clipboard and puts the page picture there; with no picture the clipboard is left
// empty. Does nothing while another program holds the clipboard open.
void CopyPageCommand(HWND window, int command, bool fromAccelerator);
