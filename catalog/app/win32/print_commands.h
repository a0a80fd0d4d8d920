// The print commands of the File menu: Print Table Of Contents, Print Summary and Print Actual
// Size. Each needs an open catalog; it sets the view up for what is printed, hands the pages to
// the print job and puts the view back.
#pragma once

#include <windows.h>

void PrintCommand(HWND window, int command, bool fromAccelerator);
