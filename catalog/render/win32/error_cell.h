// The cell of a design that failed to load.
#pragma once

#include <windows.h>

#include <stdint.h>

// White cell with the file name along the bottom (not in Actual Size, mode 3), and the message of
// `result` (for example "Corrupted\nFile") centred both ways in font 2 above it, or in the whole
// cell in Actual Size. Nothing more for a result without a message.
void DrawErrorCell(HDC dc, const RECT& cell, int32_t printing, int32_t mode, const char* path, int32_t result);
// The same cell with a message of the caller's (lines split at line feeds; null or empty: none).
void DrawErrorCellText(HDC dc, const RECT& cell, int32_t mode, const char* path, const char* message);
