// The cells the page composition draws itself: a file that is no design of any type (its shell
// file-type name) and a design that failed to load (its result's message).
#pragma once

#include <windows.h>

#include <stdint.h>

// White cell; unless `mode` is Actual Size (3), the path's file name in font 0 along the bottom.
// Answers the description area above the name (the whole cell in Actual Size).
RECT DrawCellFrameAndName(HDC dc, const RECT& cell, int32_t mode, const char* path);

// A file without a design type: the Windows file-type name of the path (asked of the shell for a
// file of normal attributes, without touching the file), one word a line, centred both ways in
// font 2 in the description area.
void DrawOtherFileCell(HDC dc, const RECT& cell, int32_t printing, int32_t mode, const char* path);
