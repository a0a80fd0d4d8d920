// The draw entry of every stitch file type: a design's picture in its hoop with the texts of a
// thumbnail cell or of the actual-size layout, drawn through GDI's mapping modes.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "design/design.h"
#include "render/design_text.h"

// Draws a design (a Design*, may be null: then nothing at all is drawn) into the cell (device
// units). `printing` non-zero for a printer's device context; the resolutions are pixels per
// logical inch (on screen times the zoom); `mode` a SummaryMode: 3 is the actual-size layout,
// any other a thumbnail. The device context is left in the text mapping mode without clipping.
void DrawStitchCell(HDC dc, void* design, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int32_t printing, int32_t resolutionX, int32_t resolutionY, int32_t mode,
                    const char* fileName);

// Draws the design so that `display` (design units) fills `picture` (device units), clipped to
// the picture; `detail` 1 shows jumps and stitch dots. When printing with PrintQuality above 1 the
// picture goes through an 8-bit bitmap at 1/(PrintQuality - 1) of the resolution. Removes all
// clipping afterwards.
void DrawDesignPicture(HDC dc, const Design* design, int32_t detail, const RECT& picture,
                       const DesignRect& display, const DesignRect& hoop, int32_t printing);
