// Viking Husqvarna HUS files: a header with a colour table, then three sections (commands, x
// steps, y steps) of one byte per record, each compressed with the HUS section coder.
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"
#include "design/threads.h"

// HUS thread numbers for every colour of the PEC, PCS, SEW and CSD/XXX palettes, in ThreadTable
// order, for MatchThread.
enum : int32_t { HusMatchRows = 180 };
extern const ThreadMatchRow HusMatchTable[HusMatchRows];


// Reads a HUS file held in memory. The caller owns the design; null with *result set on failure
// (4 a record count beyond what a design can hold, 5 a section decoder that cannot be set up,
// 6 memory, 27 wrong signature, 28 a header cut short). Section data that breaks off is used as
// far as it decodes.
Design* ReadHusDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

// Writer of type 4: encodes the trimmed design into `out`. Answers 0, 6 (memory) or 8 (the
// compressed file would pass 100,000 bytes). `label` and `path` are not used.
int32_t WriteHusDesign(Design* design, const char* label, OutputBuffer* out, const char* path);
