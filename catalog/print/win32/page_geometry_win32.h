// The part of the page geometry that measures fonts on the target device.
#pragma once

#include <windows.h>

#include <stdint.h>

// The header band's height in `dc`'s pixels: two lines of cell font 1 and one of cell font 3, as
// measured in `dc` (the cell fonts must have been made for its resolution).
int32_t HeaderHeight(HDC dc);
