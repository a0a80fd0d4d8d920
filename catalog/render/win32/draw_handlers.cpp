#include "draw_handlers.h"

#include "render/win32/gdi_draw.h"
#include "render/win32/bitmap_cell.h"
#include "render/win32/stitch_cell.h"
#include "render/win32/text_cell.h"

// Every stitch type draws through DrawStitchCell; bitmaps (WRN, PEL, BMP and the stored picture of
// ART) and text files have cells of their own.
const DrawEntry DrawHandlers[LoadedObjectCount] = {
    nullptr,          // ObjectNone
    DrawStitchCell,   // ObjectStitches
    DrawBitmapCell,   // ObjectBitmap
    DrawTextFileCell, // ObjectText
};

DrawEntry DrawEntryOf(FileTypeId type) { return DrawHandlers[TypeHandlerOf(type).object]; }

void DrawDesign(FileTypeId type, HDC dc, void* object, int32_t left, int32_t top, int32_t right, int32_t bottom,
                int32_t printing, int32_t resolutionX, int32_t resolutionY, int32_t mode, const char* fileName) {
    DrawEntry entry = DrawEntryOf(type);
    if (entry != nullptr) entry(dc, object, left, top, right, bottom, printing, resolutionX, resolutionY, mode, fileName);
}

bool DrawScreenCell(HDC target, DrawEntry entry, void* object, const RECT& cell, int32_t resolutionX,
                    int32_t resolutionY, int32_t mode, const char* fileName) {
    int32_t width = cell.right - cell.left, height = cell.bottom - cell.top;
    if (entry == nullptr || width <= 0 || height <= 0) return false;
    GreyScreenBitmap offscreen(width, height);
    if (!offscreen.Ok()) return false;
    entry(offscreen.Dc(), object, 0, 0, width, height, 0, resolutionX, resolutionY, mode, fileName);
    BitBlt(target, cell.left, cell.top, width, height, offscreen.Dc(), 0, 0, SRCCOPY);
    return true;
}
