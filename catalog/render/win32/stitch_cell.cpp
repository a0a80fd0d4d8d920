#include "stitch_cell.h"

#include <stdlib.h>
#include <string.h>

#include "design/threads.h"
#include "render/paint_stitches.h"
#include "render/win32/cell_text.h"
#include "render/win32/gdi_draw.h"

namespace {

int32_t Width(const DesignRect& r) {
    return r.right - r.left;
}
int32_t Height(const DesignRect& r) {
    return r.bottom - r.top;
}

// Maps `display` (design units) onto `picture` (device units), fills the hoop white, paints the
// stitches, outlines the hoop, and goes back to the text mapping. A rectangle without width or
// height leaves the picture empty.
void DrawDirect(HDC dc, const Design* design, int32_t detail, const RECT& picture, const DesignRect& display,
                const DesignRect& hoop) {
    int32_t pictureWidth = picture.right - picture.left, pictureHeight = picture.bottom - picture.top;
    if (Width(display) <= 0 || Height(display) <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, Width(display), Height(display), nullptr);
    SetViewportExtEx(dc, pictureWidth, pictureHeight, nullptr);
    SetWindowOrgEx(dc, display.left, display.top, nullptr);
    SetViewportOrgEx(dc, picture.left, picture.top, nullptr);
    FillWhite(dc, RectOf(hoop));
    PaintStitches(dc, design, detail != 0, ShowBorder, false);
    if (ShowHoop) OutlineRect(dc, RectOf(hoop), PenSolid, 0);
    SetTextMapping(dc);
}

// Rasterises the picture into an 8-bit bitmap of the thread colours at 1/`divisor` of the
// device's resolution and stretches it onto the picture rectangle.
void DrawReduced(HDC dc, const Design* design, int32_t detail, const RECT& picture, const DesignRect& display,
                 const DesignRect& hoop, int32_t divisor) {
    int32_t width = (picture.right - picture.left) / divisor,
            height = (picture.bottom - picture.top) / divisor;
    if (width <= 0 || height <= 0) return;
    const int32_t tableEntries = 256;
    BITMAPINFO* header =
        static_cast<BITMAPINFO*>(calloc(1, sizeof(BITMAPINFOHEADER) + tableEntries * sizeof(RGBQUAD)));
    if (header == nullptr) return;
    header->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header->bmiHeader.biWidth = width;
    header->bmiHeader.biHeight = height; // bottom-up
    header->bmiHeader.biPlanes = 1;
    header->bmiHeader.biBitCount = 8;
    header->bmiHeader.biCompression = BI_RGB;
    header->bmiHeader.biClrUsed = tableEntries;
    // Entries 0..225 are the palette's thread colours (black for threads outside it); the rest black.
    FillThreadColourTable(reinterpret_cast<uint8_t*>(header->bmiColors));

    HDC screen = GetDC(nullptr);
    HDC memory = screen != nullptr ? CreateCompatibleDC(screen) : nullptr;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    HBITMAP bitmap =
        memory != nullptr ? CreateDIBSection(memory, header, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT whole = {0, 0, width + 1, height + 1};
        FillWhite(memory, whole);
        RECT reduced = {0, 0, width, height};
        DrawDirect(memory, design, detail, reduced, display, hoop);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top,
                   memory, 0, 0, width, height, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    if (memory != nullptr) DeleteDC(memory);
    free(header);
}

void DrawThumbnail(HDC dc, const Design* design, const DesignRect& cell, int32_t printing,
                   int32_t resolutionX, int32_t resolutionY, int32_t mode, const char* fileName) {
    FillWhite(dc, RectOf(cell));
    ThumbnailLayout layout =
        LayOutThumbnail(cell, mode, design->fileType, CellFontLineHeight(dc, 0), CellFontLineHeight(dc, 4));
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    DesignRect picture = layout.picture;
    FitRectToAspect(&picture, display, resolutionX, resolutionY, AlignCentreAcross | AlignBottom);
    DrawDesignPicture(dc, design, 0, RectOf(picture), display, hoop, printing);
    DrawDesignNotices(dc, RectOf(picture), &design->info);
    if (layout.mode == SummaryColorBreaks) {
        // Beside the picture, as high as the picture may be: a flat design leaves the list room.
        RECT list = {picture.right, layout.picture.top, cell.right, layout.picture.bottom};
        DrawColourBreaks(dc, list, resolutionX, resolutionY, &design->info, SummaryColorBreaks);
    }
    DrawCellText(dc, RectOf(layout.text), layout.mode, fileName, &design->info);
}

void DrawActualSize(HDC dc, const Design* design, const DesignRect& area, int32_t printing,
                    int32_t resolutionX, int32_t resolutionY) {
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    ActualSizeLayout layout = LayOutActualSize(area, display, resolutionX, resolutionY,
                                               MeasureInformation(dc, resolutionX, resolutionY, &design->info));
    DrawDesignPicture(dc, design, 1, RectOf(layout.picture), display, hoop, printing);
    DrawDesignNotices(dc, RectOf(layout.picture), &design->info);
    DrawColourBreaks(dc, RectOf(layout.information), resolutionX, resolutionY, &design->info,
                     SummaryActualSize);

    // The notes only where there are two inches for them.
    const DesignRect& notes = layout.notes;
    if (Height(notes) <= 2 * resolutionY) return;
    DrawTextAt(dc, TA_LEFT | TA_TOP, 2, notes.left, notes.top, "Design Notes:");
    char text[DesignNotesSize + 1];
    memcpy(text, design->info.notes, DesignNotesSize);
    text[DesignNotesSize] = 0;
    if (text[0] == 0) return;
    RECT body = {notes.left, notes.top + 2 * CellFontLineHeight(dc, 2), notes.right, notes.bottom};
    HFONT font = CellFont(3);
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    DrawTextA(dc, text, -1, &body, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
}

} // namespace

void DrawStitchCell(HDC dc, void* object, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int32_t printing, int32_t resolutionX, int32_t resolutionY, int32_t mode,
                    const char* fileName) {
    const Design* design = static_cast<const Design*>(object);
    if (design == nullptr) return;
    if (fileName == nullptr) fileName = "";
    DesignRect cell = {left, top, right, bottom};
    if (mode == SummaryActualSize)
        DrawActualSize(dc, design, cell, printing, resolutionX, resolutionY);
    else
        DrawThumbnail(dc, design, cell, printing, resolutionX, resolutionY, mode, fileName);
}

void DrawDesignPicture(HDC dc, const Design* design, int32_t detail, const RECT& picture,
                       const DesignRect& display, const DesignRect& hoop, int32_t printing) {
    IntersectClipRect(dc, picture.left, picture.top, picture.right, picture.bottom);
    if (printing && PrintQuality > 1)
        DrawReduced(dc, design, detail, picture, display, hoop, PrintQuality - 1);
    else
        DrawDirect(dc, design, detail, picture, display, hoop);
    SelectClipRgn(dc, nullptr);
}
