// Janome New Home SEW files: a fixed 7544-byte header (thread numbers, colour block lengths and
// five one-bit preview images), then two-byte stitch steps.
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"

// Load entry of type 12.
void* LoadSewFile(const char* path, char* name, int32_t nameSize, int32_t* result, int32_t resource);

// Reads a SEW file held in memory. The caller owns the design; null with *result set on failure
// (5 a read past the bytes or a position beyond 16 bits, 6 memory).
Design* ReadSewDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

struct ThreadMatchRow;

// The stitch part of the SEW writer: the colour count, the thread numbers (matched through
// `table` of `rows` rows), the block lengths and the stitch data from offset 7544 through the
// end code. The preview images are left blank for the caller. At most 12 colours are written;
// later blocks continue in the twelfth. Answers 0.
int32_t EncodeSewStitches(const Design* design, OutputBuffer* out, const ThreadMatchRow* table, int32_t rows,
                          bool standardColours);
