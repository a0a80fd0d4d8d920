// Page geometry shared by the screen, the printer and the page layout preview: the page is
// measured in thousandths of an inch and turned into pixels of the current target with its
// resolution, so the screen shows what will be printed.
#pragma once

#include <stdint.h>

#include "print/view_state.h"

// A rectangle in device pixels: (left, top, right, bottom), width = right - left.
struct PageRect {
    int32_t left, top, right, bottom;
};

// A page length in thousandths of an inch as pixels at `pixelsPerInch`, rounded to nearest.
int32_t PagePixels(int32_t thousandths, int32_t pixelsPerInch);

// The content area of the page in the target's pixels: the paper less its margins (each at least
// the printer's unprintable offset), in the printable area's coordinates. On the screen (neither
// printing nor preview) it is placed one eighth of an inch from the view's top left corner.
PageRect PageContentRect(const ViewState& view);

// The header band's height from the line heights of cell fonts 1 and 3 on the target:
// two lines of font 1 and one of font 3.
int32_t HeaderHeightOfLines(int32_t font1LineHeight, int32_t font3LineHeight);

// The rectangle of the cell in `column` and `row` (both from 0) of the current layout's grid,
// below the header band (view.headerHeight). Cells share the area's width and height less the
// spaces between them; the last column and row may end a few pixels short of the area's edge.
// A grid too large for the area gives empty cells, never inverted ones.
PageRect CellRect(const ViewState& view, int32_t column, int32_t row);
