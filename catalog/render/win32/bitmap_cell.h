// The cell of a bitmap type (a bitmap found by content, PEL, BMP, ART): the picture as large as
// fits, centred, with the file name under it.
#pragma once

#include <windows.h>

#include <stdint.h>

// The draw entry of the bitmap types; `object` is the DIB handle the load entry made (null: only
// the name is drawn). The cell is not filled first: on screen the cell's grey shows round the
// picture, on paper the page's white. When printing, the picture goes through an uncompressed
// copy of its own depth where one can be made. `mode` is not used.
void DrawBitmapCell(HDC dc, void* object, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t printing,
                    int32_t resolutionX, int32_t resolutionY, int32_t mode, const char* fileName);
