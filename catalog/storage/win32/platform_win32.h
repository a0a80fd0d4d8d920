// Win32 side of the core's system services.
#pragma once

#include <windows.h>

// The module whose resources the frame reads; the running program unless set otherwise
// (a test may point it at the program file loaded as data).
void SetResourceModule(HMODULE module);
HMODULE ResourceModule();
