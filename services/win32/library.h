// The module handle of catsvc.dll, for the library's own resources (dialogs, strings, bitmaps).
#pragma once

#include <windows.h>

// Set when the library is loaded; valid for as long as it stays loaded.
HINSTANCE LibraryInstance();
