// Janome New Home SEW files: a fixed 7544-byte header (thread numbers, colour block lengths and
// five one-bit preview images), then two-byte stitch steps.
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"


// Reads a SEW file held in memory. The caller owns the design; null with *result set on failure
// (5 a read past the bytes or a position beyond 16 bits, 6 memory).
Design* ReadSewDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

#include "design/threads.h"

// SEW thread numbers for the colours of the other palettes, looked up by RGB through MatchThread:
// one table for the best colour mode (every SEW thread) and one for the standard mode (only the
// threads SewThreadAvailable marks).
enum : int32_t { SewMatchRows = 131 };
extern const ThreadMatchRow SewBestMatchTable[SewMatchRows];
extern const ThreadMatchRow SewStandardMatchTable[SewMatchRows];

// Settings the writer reads through WriterSettingChoice (frame.h) when a write starts.
// SettingPcsColours ("Colors" of section "PCS").
// With no settings (WriterSettingChoice answering 0): the best colour mode.

// Writer of type 12: encodes the trimmed design into `out` with its five preview images, thread
// numbers matched in the colour mode of the "Colors" setting. Answers 0, or 6 when memory for the
// drawn preview is short; the frame reports an overflow of `out`. `label` and `path` are not used.
int32_t WriteSewDesign(Design* design, const char* label, OutputBuffer* out, const char* path);

// The stitch part of the SEW writer: the colour count, the thread numbers (matched through
// `table` of `rows` rows), the block lengths and the stitch data from offset 7544 through the
// end code. The preview images are left blank for the caller. At most 12 colours are written;
// later blocks continue in the twelfth. Answers 0.
int32_t EncodeSewStitches(const Design* design, OutputBuffer* out, const ThreadMatchRow* table, int32_t rows,
                          bool standardColours);
