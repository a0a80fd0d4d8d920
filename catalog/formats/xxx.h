// Singer Professional Sew-Ware and Compucon XXX files: a 256-byte header, byte-pair stitch
// data with 0x7F control codes and 5-byte long records, then a palette block.
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"


// Reads an XXX file held in memory. The caller owns the design; null with *result set on failure
// (5 a short or damaged file or a coordinate beyond +-32000, 6 memory).
Design* ReadXxxDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

// Writer of type 15: encodes the trimmed design into `out` and answers 0; the frame reports an
// overflow of `out`. With `path`, a 130 x 113 picture of the design is stored beside it as a
// bitmap file with the extension "bmc", on a best-effort basis. The label is not used.
int32_t WriteXxxDesign(Design* design, const char* label, OutputBuffer* out, const char* path);
