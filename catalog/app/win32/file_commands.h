// The File menu's catalog commands: New Catalog ("Select Files"), Refresh Catalog, Clear Catalog,
// and Exit. The print commands of the same menu are a family of their own.
#pragma once

#include <windows.h>

void FileCommand(HWND window, int command, bool fromAccelerator);
