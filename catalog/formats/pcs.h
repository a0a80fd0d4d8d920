// Pfaff PCS, PCD and PCQ files: one reader for the four layouts the first byte selects ("2",
// "1", "0" and the text layout), and the PCS writer, which always writes the "2" layout.
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"


// Reads a PCS, PCD or PCQ file held in memory as `type` (5, 6 or 7). The caller owns the design;
// null with *result set on failure (4 unknown layout or a text file of fewer than three lines,
// 5 a bad hoop code, data that ends early or a position out of range, 6 memory).
Design* ReadPcsFamilyDesign(const uint8_t* start, const uint8_t* end, FileTypeId type, int32_t* result);
Design* ReadPcsDesign(const uint8_t* start, const uint8_t* end, int32_t* result);
Design* ReadPcdDesign(const uint8_t* start, const uint8_t* end, int32_t* result);
Design* ReadPcqDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

// Settings the writer reads through WriterSettingChoice (frame.h) when a write starts.
// SettingPcsColours ("Colors" of section "PCS") and SettingPcsVersion22 ("Version 2.2").
// With no settings (WriterSettingChoice answering 0): best colours, not the 2.2 variant.

// Writer of type 5: encodes the trimmed design into `out` in the "2" layout. Answers 0; the
// frame reports an overflow of `out`. `label` and `path` are not used.
int32_t WritePcsDesign(Design* design, const char* label, OutputBuffer* out, const char* path);
