// EXP files: a headerless stream of relative moves in byte pairs, with 0x80 control codes.
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"


// Reads an EXP file held in memory; any byte run, the empty one too, can be a design. The caller
// owns the design; null with *result set on failure (5 a control code cut short or a coordinate
// beyond 32000, 6 memory).
Design* ReadExpDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

// Writer of type 9: encodes the trimmed design into `out`. Answers 0; the frame reports an
// overflow of `out`. The label and `path` are not used.
int32_t WriteExpDesign(Design* design, const char* label, OutputBuffer* out, const char* path);
