#include "gdi_draw.h"

#include <stdlib.h>

#include "design/threads.h"

namespace {

HPALETTE threadPalette = nullptr;

// The one thread pen and thread brush of the process, with the objects they displaced and the
// device context holding them.
HPEN threadPen = nullptr;
HGDIOBJ displacedPen = nullptr;
HDC penDc = nullptr;
HBRUSH threadBrush = nullptr;
HGDIOBJ displacedBrush = nullptr;
HDC brushDc = nullptr;

COLORREF ThreadColour(int32_t index) {
    ThreadRgb24 rgb = ThreadRgb(index);
    return PALETTERGB(rgb.red, rgb.green, rgb.blue);
}

void ReleaseThreadPen() {
    if (threadPen == nullptr) return;
    SelectObject(penDc, displacedPen);
    DeleteObject(threadPen);
    threadPen = nullptr;
    displacedPen = nullptr;
    penDc = nullptr;
}

// Makes `pen` the thread pen of `dc`; a pen that could not be made leaves the DC's own pen.
void PutThreadPen(HDC dc, HPEN pen) {
    ReleaseThreadPen();
    if (pen == nullptr) return;
    HGDIOBJ displaced = SelectObject(dc, pen);
    if (displaced == nullptr || displaced == HGDI_ERROR) {
        DeleteObject(pen);
        return;
    }
    threadPen = pen;
    displacedPen = displaced;
    penDc = dc;
}

} // namespace

HPALETTE ThreadPalette() {
    if (threadPalette != nullptr) return threadPalette;
    ThreadRgb24 colours[ThreadPaletteSize];
    FillThreadPalette(colours);
    size_t size = sizeof(LOGPALETTE) + (ThreadPaletteSize - 1) * sizeof(PALETTEENTRY);
    LOGPALETTE* logical = static_cast<LOGPALETTE*>(calloc(1, size));
    if (logical == nullptr) return nullptr;
    logical->palVersion = 0x300;
    logical->palNumEntries = ThreadPaletteSize;
    for (int32_t i = 0; i < ThreadPaletteSize; ++i) {
        logical->palPalEntry[i].peRed = colours[i].red;
        logical->palPalEntry[i].peGreen = colours[i].green;
        logical->palPalEntry[i].peBlue = colours[i].blue;
        logical->palPalEntry[i].peFlags = 0;
    }
    threadPalette = CreatePalette(logical);
    free(logical);
    return threadPalette;
}

void DeleteThreadPalette() {
    if (threadPalette == nullptr) return;
    DeleteObject(threadPalette);
    threadPalette = nullptr;
}

void SelectThreadPen(HDC dc, int32_t width, int32_t style, int32_t threadIndex) {
    ReleaseThreadPen();
    if (threadIndex < 1) return;
    PutThreadPen(dc, CreatePen(style, width, ThreadColour(threadIndex)));
}

void SelectThreadBrush(HDC dc, int32_t threadIndex) {
    if (threadBrush != nullptr) {
        SelectObject(brushDc, displacedBrush);
        DeleteObject(threadBrush);
        threadBrush = nullptr;
        displacedBrush = nullptr;
        brushDc = nullptr;
    }
    if (threadIndex < 1) return;
    HBRUSH brush = CreateSolidBrush(ThreadColour(threadIndex));
    if (brush == nullptr) return;
    HGDIOBJ displaced = SelectObject(dc, brush);
    if (displaced == nullptr || displaced == HGDI_ERROR) {
        DeleteObject(brush);
        return;
    }
    threadBrush = brush;
    displacedBrush = displaced;
    brushDc = dc;
}

void FillWhite(HDC dc, const RECT& rect) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void OutlineRect(HDC dc, const RECT& rect, int32_t penStyle, int32_t penWidth) {
    HPEN pen = CreatePen(penStyle, penWidth, RGB(0, 0, 0));
    if (pen == nullptr) return;
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The gaps of a dotted outline leave what is under them.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawCentreMarks(HDC dc, const RECT& rect, int32_t length) {
    GdiStitchCanvas canvas(dc);
    DrawCentreMarks(&canvas, DesignRectOf(rect), length);
}

void SetTextMapping(HDC dc) {
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
}

void GdiStitchCanvas::SelectThreadPen(int32_t width, int32_t style, int32_t threadIndex) {
    ::SelectThreadPen(dc_, width, style, threadIndex);
}

void GdiStitchCanvas::SelectThreadBrush(int32_t threadIndex) {
    ::SelectThreadBrush(dc_, threadIndex);
}

void GdiStitchCanvas::SelectBlackPen(int32_t width) {
    PutThreadPen(dc_, CreatePen(PS_SOLID, width, RGB(0, 0, 0)));
}

void GdiStitchCanvas::MoveTo(int32_t x, int32_t y) {
    MoveToEx(dc_, x, y, nullptr);
}

void GdiStitchCanvas::LineTo(int32_t x, int32_t y) {
    ::LineTo(dc_, x, y);
}

void GdiStitchCanvas::FillWithBrush(const DesignRect& rect) {
    PatBlt(dc_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
}

void GdiStitchCanvas::OutlineRect(const DesignRect& rect, int32_t style, int32_t width) {
    ::OutlineRect(dc_, RectOf(rect), style, width);
}

void GdiStitchCanvas::BeginPath() {
    ::BeginPath(dc_);
}

void GdiStitchCanvas::BezierTo(const DesignPoint points[3]) {
    POINT curve[3];
    for (int i = 0; i < 3; ++i)
        curve[i] = POINT{LONG(points[i].x), LONG(points[i].y)};
    PolyBezierTo(dc_, curve, 3);
}

void GdiStitchCanvas::CloseFigure() {
    ::CloseFigure(dc_);
}

void GdiStitchCanvas::EndPath() {
    ::EndPath(dc_);
}

void GdiStitchCanvas::DrawPath(bool stroke, bool fill) {
    if (stroke && fill)
        StrokeAndFillPath(dc_);
    else if (stroke)
        StrokePath(dc_);
    else if (fill)
        FillPath(dc_);
    else
        AbortPath(dc_);
}

void GdiStitchCanvas::Polygon(const DesignPoint* points, int32_t count) {
    if (points == nullptr || count < 2) return;
    POINT* corners = static_cast<POINT*>(malloc(size_t(count) * sizeof(POINT)));
    if (corners == nullptr) return;
    for (int32_t i = 0; i < count; ++i)
        corners[i] = POINT{LONG(points[i].x), LONG(points[i].y)};
    ::Polygon(dc_, corners, count);
    free(corners);
}

void PaintStitches(HDC dc, const Design* design, bool detail, bool border, bool singleColour) {
    GdiStitchCanvas canvas(dc);
    // The gaps of the dash-dot jump lines leave the stitches under them.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    PaintStitches(&canvas, design, detail, border, singleColour);
    SetBkMode(dc, oldMode);
}

GreyScreenBitmap::GreyScreenBitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return;
    memory_ = CreateCompatibleDC(screen);
    bitmap_ = memory_ != nullptr ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    ReleaseDC(nullptr, screen);
    if (bitmap_ == nullptr) return;
    oldBitmap_ = SelectObject(memory_, bitmap_);
    HPALETTE palette = ThreadPalette();
    oldPalette_ = palette != nullptr ? SelectPalette(memory_, palette, FALSE) : nullptr;
    RECT whole = {0, 0, width, height};
    FillRect(memory_, &whole, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

void GreyScreenBitmap::Deselect() {
    if (memory_ == nullptr) return;
    if (oldPalette_ != nullptr) SelectPalette(memory_, oldPalette_, FALSE);
    if (oldBitmap_ != nullptr) SelectObject(memory_, oldBitmap_);
    DeleteDC(memory_);
    memory_ = nullptr;
}

HBITMAP GreyScreenBitmap::TakeBitmap() {
    Deselect();
    HBITMAP bitmap = bitmap_;
    bitmap_ = nullptr;
    return bitmap;
}

GreyScreenBitmap::~GreyScreenBitmap() {
    Deselect();
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
}
