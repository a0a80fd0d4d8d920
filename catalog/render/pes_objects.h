// Drawing an object-based PES design from its objects: shapes as outlined and filled paths, stitch
// objects as polylines, punch objects and lettering as their stitch segments with satin columns
// filled. Portable: the surface is a StitchCanvas.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "design/design.h"
#include "render/paint_stitches.h"

// Bounds on what one drawing may cost, whatever the file states: points visited over all
// objects, points of one polygon or path, and the outline width taken from a shape (design units).
enum : int32_t {
    PesDrawPointLimit = 4000000,
    PesDrawFigureLimit = 65536,
    PesDrawPenWidthLimit = 40,
};

// Walks the object stream of the PES file in `start`..`end` and draws every object it can step
// over in canvas coordinates, in the PEC thread colours the objects state (all black with
// `singleColour`). `detail` draws jump segments and punch running stitches dash-dot; `border` a
// dotted rectangle round the objects' bounds (with centre marks when detailed). Leaves the
// surface's own pen and brush selected. Malformed data ends the drawing of what it spoils and
// never reads outside the bytes; answers 0, 5 (the walk met a read beyond the bytes: what came
// before it is drawn) or 6 (memory ran short).
int32_t DrawPesObjects(StitchCanvas* canvas, const uint8_t* start, const uint8_t* end, bool detail, bool border,
                       bool singleColour);

// The parametric angle (degrees, 0 to below 360) of the point at `degrees` on an ellipse of
// `width` x `height`; false for a zero size or an angle that is not a finite number.
bool PesEllipseParameter(double degrees, double width, double height, double* parameter);
