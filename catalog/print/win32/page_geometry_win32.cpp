#include "page_geometry_win32.h"

#include "print/page_geometry.h"
#include "render/win32/cell_text.h"

int32_t HeaderHeight(HDC dc) { return HeaderHeightOfLines(CellFontLineHeight(dc, 1), CellFontLineHeight(dc, 3)); }
