// Pictures of stitches: the drawing surface (a StitchCanvas: GDI or a pixel buffer), the stitch
// list drawn onto it, and fitting a picture rectangle to a design's proportions. The writers that
// embed a preview picture draw with these; the renderer adds the designs drawn from PES objects.
#pragma once

#include <stdint.h>

#include "design/design.h"

// Pen styles, numbered as GDI numbers them.
enum PenStyle : int32_t {
    PenSolid = 0,
    PenDotted = 2,  // the border round the stitches
    PenDashDot = 3, // jumps in the detailed picture
};

// Placement flags of FitRectToAspect; across and down each take one.
enum : int32_t {
    AlignRight = 2,
    AlignCentreAcross = 4,
    AlignBottom = 16,
    AlignCentreDown = 32,
};

// What PaintStitches draws with. Coordinates are logical units (design units); the surface
// owns the mapping to its pixels. Lines use the current pen and leave out their end point.
class StitchCanvas {
  public:
    virtual ~StitchCanvas() {}
    // Puts in a pen of ThreadTable colour `threadIndex`; `width` 0 is the one-pixel pen. An
    // index below 1 takes the thread pen (or the black pen) out and the surface's own pen is back.
    virtual void SelectThreadPen(int32_t width, int32_t style, int32_t threadIndex) = 0;
    // A solid brush of ThreadTable colour `threadIndex`; below 1 restores the surface's own brush.
    virtual void SelectThreadBrush(int32_t threadIndex) = 0;
    // A black solid pen `width` logical units wide, taken out by SelectThreadPen with index 0.
    virtual void SelectBlackPen(int32_t width) = 0;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    // A line from the current point to (x, y), which becomes the current point.
    virtual void LineTo(int32_t x, int32_t y) = 0;
    // Fills `rect` (right and bottom edges excluded) with the current brush.
    virtual void FillWithBrush(const DesignRect& rect) = 0;
    // A one-colour black outline of `rect`, right and bottom edges excluded, nothing filled.
    virtual void OutlineRect(const DesignRect& rect, int32_t style, int32_t width) = 0;

    // Paths, for the shapes of PES objects. Between BeginPath and EndPath, MoveTo, LineTo and
    // BezierTo draw nothing: they add figures to the path. DrawPath then strokes it with the
    // pen and/or fills it with the brush (alternate filling, open figures closed for the fill)
    // and discards it; with neither it is only discarded.
    virtual void BeginPath() = 0;
    // A cubic Bézier curve from the current point through the controls `points[0]` and
    // `points[1]` to `points[2]`, which becomes the current point.
    virtual void BezierTo(const DesignPoint points[3]) = 0;
    // Closes the current figure with a line back to its first point.
    virtual void CloseFigure() = 0;
    virtual void EndPath() = 0;
    virtual void DrawPath(bool stroke, bool fill) = 0;
    // A closed polygon of `count` points outlined with the pen and filled with the brush
    // (alternate filling).
    virtual void Polygon(const DesignPoint* points, int32_t count) = 0;
};

// ThreadTable index drawn for every block of a single-colour picture: black.
enum : int32_t { SingleColourThread = 20 };

// Draws the records, moved by the hoop offsets, in their thread colours. `detail` draws jumps
// as dash-dot lines and a 3 x 3 dot at every stitch; `border` a dotted rectangle round the
// extents (with centre marks when detailed); `singleColour` draws everything black. Leaves the
// surface's own pen and brush selected. A design without records draws nothing.
void PaintStitchRecords(StitchCanvas* canvas, const Design* design, bool detail, bool border, bool singleColour);

// Four black ticks 3 units wide, `length` either side of the middle of each edge of `rect`.
void DrawCentreMarks(StitchCanvas* canvas, const DesignRect& rect, int32_t length);

// Shrinks `target` in place to the largest rectangle with the proportions of `source`
// corrected by resolutionX / resolutionY, placed by the Align flags. A source without width (or
// with a negative height), an empty target or a resolution below 1 leaves `target` unchanged.
void FitRectToAspect(DesignRect* target, const DesignRect& source, int32_t resolutionX, int32_t resolutionY,
                     int32_t align);
