// The Tools menu's conversions: "&Convert Design Files..." (a wizard of two or three pages, then a
// batch that converts a range of the catalog's designs to one type), "&Extract ZIP'd Files..."
// (the same frame copying designs out of their ZIP files), and the conversion of a single design
// before the user's embroidery program opens it.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "services/file_types.h"

// The commands' rows of the main window's command table.
void ConvertCommand(HWND window, int command, bool fromAccelerator);
void ExtractZipCommand(HWND window, int command, bool fromAccelerator);

// Converts `source` (of `sourceType`) to `target` beside it (beside its ZIP file for an entry),
// fitted by the settings file's choices, for opening in another program; the written file's path
// goes to `output` (ZipPathSize). Answers 0, 31 for a design without stitches, 32 when it must be
// split or fits no hoop (a message said why), or the failed read or write's result. When the
// output cannot be created, the design goes once into the temporary folder instead.
int32_t ConvertOneDesign(HWND owner, const char* source, FileTypeId sourceType, FileTypeId target, char* output);
