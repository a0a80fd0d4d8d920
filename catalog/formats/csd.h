// Poem and Singer EU CSD files: 3-byte stitch records after a 72-byte header, every byte scrambled
// with pseudo-random tables. The old layout starts with "|"; the current one starts with its
// scrambling seed and carries a 16-colour preview image after the stitches.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"


// Reads a CSD file held in memory (the bytes are left as they are). The caller owns the design;
// null with *result set on failure (4 wrong version or a short current-layout file, 5 a read
// past the bytes or a position beyond 16 bits, 6 memory).
Design* ReadCsdDesign(const uint8_t* start, const uint8_t* end, int32_t* result);

// Undo and apply the scrambling of a whole CSD file in place; the layout and seed come from
// byte 0, which is never scrambled. The writer sets byte 0 before scrambling.
void UnscrambleCsdBytes(uint8_t* bytes, size_t size);
void ScrambleCsdBytes(uint8_t* bytes, size_t size);

// The index into the scrambling tables of the byte at `offset` in a current-layout file, for a
// field that starts at `fieldStart` (the old layout indexes by the offset itself).
size_t CsdCurrentLayoutIndex(size_t offset, size_t fieldStart);

// Byte 0 of an old-layout file.
enum : uint8_t { CsdOldLayoutMark = '|' };
// A current-layout seed the writer never uses: it scrambles byte 2 into 0xC3, which other
// readers take for the old layout.
enum : uint8_t { CsdSeedReadAsOldLayout = 120 };

// The part of the CSD writer shared by both layouts: header fields from offset 1, the palette
// and colour sequence chosen for the design's colours (`standardColours` picks the nearest default
// slot, else unmatched colours take free slots), and the stitch records from offset 72 through
// the end record, ending with a jump back to the centre of the extents. Byte 0, the trailer of
// the current layout and the scrambling are left to the caller. Answers 0.
int32_t EncodeCsdStitches(const Design* design, OutputBuffer* out, bool standardColours);

// Settings the writer reads through WriterSettingChoice (frame.h) when a write starts.
// SettingPcsColours ("Colors" of section "PCS") and SettingCsdOldFileFormat ("Old File Format").
// With no settings (WriterSettingChoice answering 0): best colours and the old layout (only
// "NO" selects the current one).

// Writer of type 13: encodes the trimmed design into `out` in the layout the "Old File Format"
// setting selects (the current layout with its preview image; the design's fileType becomes 13)
// and scrambles the whole file. Answers 0, or 6 when memory for the preview or the scrambling
// is short; the frame reports an overflow of `out`. `label` and `path` are not used.
int32_t WriteCsdDesign(Design* design, const char* label, OutputBuffer* out, const char* path);
