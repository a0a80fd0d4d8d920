// Drawing a design onto a drawing surface: its stitch list, or for an object-based PES design its
// objects. Portable: the surface is a StitchCanvas (GDI or a pixel buffer).
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "formats/stitch_picture.h"

// Draws the records, moved by the hoop offsets, in their thread colours. `detail` draws jumps
// as dash-dot lines and a 3 x 3 dot at every stitch; `border` a dotted rectangle round the
// extents (with centre marks when detailed); `singleColour` draws everything black. Leaves the
// surface's own pen and brush selected. An object-based PES design (no records, the file's bytes
// kept) is drawn from its objects (DrawPesObjects).
void PaintStitches(StitchCanvas* canvas, const Design* design, bool detail, bool border, bool singleColour);
