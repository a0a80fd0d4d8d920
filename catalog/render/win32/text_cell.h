// The cell of a text file: the first lines of its text on white, with the file name under them.
#pragma once

#include <windows.h>

#include <stdint.h>

// The most characters of a text file a cell shows.
enum : int32_t { TextCellCharacters = 500 };

// The draw entry of the text type; `object` is the ByteSource the load entry made (null: an empty
// text). The first TextCellCharacters bytes are drawn in cell font 4, word-wrapped from the top
// left, and clipped to the text area. `printing`, the resolutions and `mode` are not used.
void DrawTextFileCell(HDC dc, void* object, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t printing,
                      int32_t resolutionX, int32_t resolutionY, int32_t mode, const char* fileName);
