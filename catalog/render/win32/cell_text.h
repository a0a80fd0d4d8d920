// The texts of a design's cell on GDI: the five cell fonts, the text box that shrinks a text to
// its rectangle, the file name and sew summary under a thumbnail, the colour list, and the
// red-on-yellow notices.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "design/design.h"
#include "render/design_text.h"

// The cell fonts, all Arial: 0 file name (9 pt bold), 1 page header title (12 pt bold italic),
// 2 notices and the "Design Notes:" heading (12 pt bold), 3 actual-size information and notes
// (10 pt), 4 sew summary and colour list of thumbnails (9 pt).
enum : int32_t { CellFontCount = 5 };

// Replaces the five fonts by fonts for `resolutionY` pixels per inch (the height in points times
// resolutionY / 72, rounded). `dc` and `resolutionX` are not needed for that.
void CreateCellFonts(HDC dc, int32_t resolutionX, int32_t resolutionY);
void DeleteCellFonts();
// Font handle n (0..4); null before CreateCellFonts or for another number.
HFONT CellFont(int32_t n);
// Ascent plus descent of cell font n (-1: the selected font) as measured in `dc`.
int32_t CellFontLineHeight(HDC dc, int32_t font);

// DrawTextBox flags.
enum : uint32_t {
    TextBoxCentre = 1,      // each line centred across the box
    TextBoxRight = 2,       // each line against the right edge (not with TextBoxCentre)
    TextBoxMiddle = 4,      // the block centred down the box
    TextBoxBottom = 8,      // the block at the bottom (not with TextBoxMiddle)
    TextBoxMeasure = 0x400, // draw nothing; `size` gets the widest line and the total height
};

// Draws the lines of `text` (split at line feeds, empty lines dropped) into `rect` with cell font
// `font` (-1: the selected font). A line wider than the rectangle shrinks the whole text evenly to
// fit. `bottom` (may be null) gets rect.top plus the text's height in device units; `size` (may be
// null) the widest line and total height in device units. Restores font, alignment and mapping.
void DrawTextBox(HDC dc, uint32_t flags, int32_t font, const RECT& rect, const char* text, int32_t* bottom,
                 SIZE* size);

// The notice lines of FormatDesignNotice, red on yellow, centred at the bottom of `rect` in font 2.
void DrawDesignNotices(HDC dc, const RECT& rect, const DesignInfo* info);

// The colour list of a design: each colour break as a swatch, its number and its name, in up to
// four columns, shrunk to fit `rect` when it does not; never drawn past `rect`. A list that could
// not be read when shrunk that far is drawn at the smallest legible size, as far as it fits, and
// ends with a row that says how many entries are left out ("... and 61 more"). Mode 2 is the
// thumbnail form (font 4, small swatches); mode 3 the actual-size information block (font 3, the
// sew summary above the list, right-aligned against the picture).
void DrawColourBreaks(HDC dc, const RECT& rect, int32_t resolutionX, int32_t resolutionY,
                      const DesignInfo* info, int32_t mode);

// The sizes of a design's actual-size information texts at full size, for LayOutActualSize.
InformationSize MeasureInformation(HDC dc, int32_t resolutionX, int32_t resolutionY, const DesignInfo* info);

// The text under a thumbnail: the file name (font 0) and, unless `mode` is Filename Only, the sew
// summary (font 4) right under it, both centred.
void DrawCellText(HDC dc, const RECT& rect, int32_t mode, const char* fileName, const DesignInfo* info);

// One line at (x, y) with text alignment `alignment` (TA_ flags) in cell font `font` (-1: the
// selected font); font and alignment are restored.
void DrawTextAt(HDC dc, UINT alignment, int32_t font, int32_t x, int32_t y, const char* text);
