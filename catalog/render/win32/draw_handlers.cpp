#include "draw_handlers.h"

#include "render/win32/gdi_draw.h"
#include "render/win32/bitmap_cell.h"
#include "render/win32/stitch_cell.h"
#include "render/win32/text_cell.h"

// Every stitch type draws through DrawStitchCell. The bitmap (WRN, PEL, BMP, ART), text and other
// rows belong to their own cells.
const DrawEntry DrawHandlers[FileTypeCount] = {
    nullptr,        // 0 not recognised
    DrawBitmapCell, // 1 WRN, or a bitmap found by content
    DrawStitchCell, // 2 PES
    DrawStitchCell, // 3 PEC
    DrawStitchCell, // 4 HUS
    DrawStitchCell, // 5 PCS
    DrawStitchCell, // 6 PCD
    DrawStitchCell, // 7 PCQ
    DrawStitchCell, // 8 DST
    DrawStitchCell, // 9 EXP
    DrawBitmapCell, // 10 PEL
    DrawBitmapCell, // 11 BMP
    DrawStitchCell, // 12 SEW
    DrawStitchCell, // 13 CSD
    DrawTextFileCell, // 14 TXT
    DrawStitchCell, // 15 XXX
    DrawBitmapCell, // 16 ART: its stored picture as a DIB
};

void DrawDesign(FileTypeId type, HDC dc, void* object, int32_t left, int32_t top, int32_t right, int32_t bottom,
                int32_t printing, int32_t resolutionX, int32_t resolutionY, int32_t mode, const char* fileName) {
    if (type < 0 || type >= FileTypeCount || DrawHandlers[type] == nullptr) return;
    DrawHandlers[type](dc, object, left, top, right, bottom, printing, resolutionX, resolutionY, mode, fileName);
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
