// PEC files and the PEC stitch block that PES files carry as their card data.
#pragma once

#include <stdint.h>

#include "design/design.h"

// The hoops PES and PEC designs are read into: 100 x 100 mm, and 130 x 180 mm for larger ones.
const DesignRect PesSmallHoop = {0, 0, 999, 999};
const DesignRect PesLargeHoop = {0, 0, 1299, 1800};


// Reads a PEC file held in memory. The caller owns the design; null with *result set on failure.
Design* ReadPecDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

// Decodes the PEC block at `block` (the file's bytes end at `end`) into `design`, created with
// CreateDesign(3, 10000). `fromPes` checks the stitches against the size the block records.
// Answers 0, 5 (a read beyond the file), 6 (memory) or 29 (no start of stitch data).
int32_t DecodePecBlock(const uint8_t* block, const uint8_t* end, Design* design, bool fromPes);
