// Tajima DST files: a 512-byte text header, then 3-byte stitch records in balanced ternary.
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"


// Reads a DST file held in memory. The caller owns the design; null with *result set on failure
// (4 wrong signature, 5 a coordinate out of range, 6 memory).
Design* ReadDstDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

// Writer of type 8: encodes the trimmed design under `label` into `out`. Answers 0; the frame
// reports an overflow of `out`. `path` is not used.
int32_t WriteDstDesign(Design* design, const char* label, OutputBuffer* out, const char* path);
