// The hoops of each writable format, the fit test, fitting a design into a format's hoops
// (turning by 90 degrees and shrinking within the user's limits) and the 2x3 transform that
// turns and scales stitches. All lengths are in 0.1 mm, the unit of Design coordinates.
#pragma once

#include <stdint.h>

#include "design/design.h"

// What the convert wizard lets fitting do; attached to a design as its `fitSettings`.
struct FitSettings {
    int32_t rotateAllowed;      // non-zero: a turn by 90 degrees may be used
    int32_t shrinkAllowed;      // non-zero: the design may be scaled down
    int32_t maximumShrink;      // percent, 0 to 100
    int32_t hoopMargin;         // millimetres kept free on every side; below 0 or above 500 counts as 0
    int32_t convertIfOversized; // read by the convert wizard only: convert a design that does not fit
};

// The settings the convert wizard uses when the ini file holds none of its values: turning on
// (only "NO" turns it off), shrinking and converting oversized designs off, no shrink, no margin.
FitSettings DefaultFitSettings();

enum : int32_t { FormatHoopRoom = 5 };

// The hoops of one target type, smallest first, as (0, 0, width, height).
struct FormatHoops {
    int32_t hoopCount; // hoops in use
    DesignRect hoops[FormatHoopRoom];
};

// The hoops of a target type, or null for a type without them (DST, EXP, PCD, PCQ and every
// non-writable type). For PES and PEC the count follows the small-hoop-only setting at each call.
const FormatHoops* FindFormatHoops(FileTypeId type);

// Where hoop lookups ask whether setting 39 ("SmallHoopOnly" of section "PES") is "YES".
// Null restores the default, which answers false (both PES hoops in use).
void SetSmallHoopOnlyQuery(bool (*query)());

// Puts the XXX entry back to its three starting hoops (fitting adds the fourth for the rest of
// the run once a design needs it).
void ResetFormatHoops();

// True when `rect` with `margin` (0.1 mm) on every side fits `hoop`; `turned` compares the
// rectangle's width with the hoop's height and its height with the hoop's width.
bool FitsHoop(const DesignRect& rect, const DesignRect& hoop, int32_t margin, bool turned);

enum FitResult : int32_t {
    FitNone = 0,      // fits no hoop of the type
    FitUnchanged = 1, // fits as it is (or the type has no hoops, or no settings are attached)
    FitTurned = 2,    // fits after a turn by 90 degrees
    FitScaled = 3,    // fits after scaling down, possibly turned too
};

// Trims the design, then turns and shrinks its records and extents, as its `fitSettings` allow,
// into a hoop of `target`. Answers a FitResult; FitNone leaves the design as trimmed. The copies
// in `info`, the `hoop` and the hoop offsets are left for the caller.
int32_t FitDesignToHoop(Design* design, FileTypeId target);

// A 2x3 affine matrix: (x, y) maps to (m[0]x + m[1]y + m[4], m[2]x + m[3]y + m[5]).
struct Transform {
    float m[6];
};

// Each operation below combines its own matrix after the existing one, so the operations
// apply to points in the order in which they were called.
void TransformIdentity(Transform* t);
void TransformTranslate(Transform* t, float dx, float dy);
// Turns by `degrees`: +90 maps (x, y) to (y, -x) and -90 to (-y, x), exactly for every multiple of 90.
void TransformRotate(Transform* t, float degrees);
void TransformScale(Transform* t, float s);

// The transformed point, each coordinate truncated toward zero (and held within 32 bits).
DesignPoint TransformPoint(const Transform* t, int32_t x, int32_t y);

// Transforms the two corners of `rect` and puts the rectangle in order again.
void TransformRect(const Transform* t, DesignRect* rect);

// Transforms every Move, Stitch and Jump record; ColourChange records keep their values.
// A coordinate beyond the 16-bit range of a record is held at its limit.
void TransformDesign(const Transform* t, Design* design);

// The centre of a rectangle as fitting and the PES turn use it: each sum halved toward zero.
DesignPoint RectCentre(const DesignRect& rect);
