// GDI drawing helpers shared by every cell: the display palette of thread colours, the process-wide
// thread pen and brush, white fills, outlines, centre marks, and the StitchCanvas that paints a
// design's stitches into a device context in its current logical coordinates.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "design/design.h"
#include "render/paint_stitches.h"

// The logical palette of the thread colours (entry i - 1 is ThreadTable index i, black where the
// thread is not in the palette), made on first use and kept; null when it cannot be made.
HPALETTE ThreadPalette();
// Deletes the palette at program end (it must not be selected anywhere).
void DeleteThreadPalette();

// Puts a pen of `style` (PenSolid, PenDotted, PenDashDot) and `width` in the palette-relative colour
// of ThreadTable entry `threadIndex` into the device context; the previous thread pen goes and the
// pen it displaced comes back first. An index below 1 only restores the device context's own pen.
// One thread pen exists for the process: one device context at a time.
void SelectThreadPen(HDC dc, int32_t width, int32_t style, int32_t threadIndex);
// The same with a solid brush.
void SelectThreadBrush(HDC dc, int32_t threadIndex);

// Fills `rect` with the stock white brush and the stock null pen (so the right and bottom pixel
// rows stay as they were, as a null-pen rectangle draws).
void FillWhite(HDC dc, const RECT& rect);
// A black outline of `rect` with the stock null brush; style 0 solid, 2 dotted; width 0 is one pixel.
void OutlineRect(HDC dc, const RECT& rect, int32_t penStyle, int32_t penWidth);
// Four black ticks 3 logical units wide, `length` either side of the middle of each edge.
void DrawCentreMarks(HDC dc, const RECT& rect, int32_t length);

// Back to the text mapping mode with origins 0 and extents 1.
void SetTextMapping(HDC dc);

// An off-screen bitmap compatible with the display, filled with the stock grey brush, in a memory
// device context with the thread palette selected (for the palette-relative thread colours; only
// a window realises it). Ok() is false when it could not be made. The bitmap is deleted with the
// object unless TakeBitmap hands it over.
class GreyScreenBitmap {
  public:
    GreyScreenBitmap(int32_t width, int32_t height);
    ~GreyScreenBitmap();
    GreyScreenBitmap(const GreyScreenBitmap&) = delete;
    GreyScreenBitmap& operator=(const GreyScreenBitmap&) = delete;

    bool Ok() const { return bitmap_ != nullptr; }
    HDC Dc() const { return memory_; }
    // Ends the drawing and gives the bitmap to the caller.
    HBITMAP TakeBitmap();

  private:
    void Deselect();

    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HPALETTE oldPalette_ = nullptr;
};

inline RECT RectOf(const DesignRect& r) {
    RECT rect = {LONG(r.left), LONG(r.top), LONG(r.right), LONG(r.bottom)};
    return rect;
}
inline DesignRect DesignRectOf(const RECT& r) {
    return DesignRect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

// StitchCanvas over a device context: lines and dots go straight to GDI in logical units, so
// the device context's mapping mode does all the scaling.
class GdiStitchCanvas : public StitchCanvas {
  public:
    explicit GdiStitchCanvas(HDC dc) : dc_(dc) {}
    void SelectThreadPen(int32_t width, int32_t style, int32_t threadIndex) override;
    void SelectThreadBrush(int32_t threadIndex) override;
    void SelectBlackPen(int32_t width) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void FillWithBrush(const DesignRect& rect) override;
    void OutlineRect(const DesignRect& rect, int32_t style, int32_t width) override;
    void BeginPath() override;
    void BezierTo(const DesignPoint points[3]) override;
    void CloseFigure() override;
    void EndPath() override;
    void DrawPath(bool stroke, bool fill) override;
    void Polygon(const DesignPoint* points, int32_t count) override;

  private:
    HDC dc_;
};

// Draws the design's stitches (PaintStitches of the portable painter) into `dc` in its current
// logical coordinates; the caller sets up the mapping from design units. Object-based PES designs
// (no record array) are drawn from their objects.
void PaintStitches(HDC dc, const Design* design, bool detail, bool border, bool singleColour);
