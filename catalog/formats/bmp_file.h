// Windows bitmap files and the packed DIB they hold: a bitmap information header, the colour
// table and the pixel rows, back to back in one block (render/dib_block.h).
//
// A BMP file is a 14-byte file header ("BM", the file's size, two reserved 16-bit zeros, the
// offset of the pixel rows from the start of the file) followed by the packed DIB.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "design/frame.h"
#include "storage/dib_block.h"

// Sizes of the two header forms: the 40-byte Windows form, which is the only one made here, and
// the 12-byte core form, which the size helpers understand.
enum : uint32_t { DibInfoHeaderSize = 40, DibCoreHeaderSize = 12, BmpFileHeaderSize = 14 };

// Compression values of the 40-byte header.
enum : uint32_t { DibUncompressed = 0, DibRunLength8 = 1, DibRunLength4 = 2 };

// The largest packed DIB a file may make (header, colour table and rows); anything claiming more
// is refused rather than allowed to size an allocation.
constexpr size_t MaxDibBytes = size_t(256) << 20;

// The size helpers read the header at `dib` (the start of a locked packed DIB, whose header the
// caller has checked is there).
// Colours in the table: for the 40-byte header its colours used if non-zero; otherwise, and for
// the core form, 2 at 1 bit per pixel, 16 at 4, 256 at 8 and 0 at any other depth.
uint32_t DibColourCount(const uint8_t* dib);
// Bytes of the colour table: 4 per colour for the 40-byte header, 3 for the core form.
uint32_t DibColourTableSize(const uint8_t* dib);
// Offset of the pixel rows from the start of the DIB: header size + colour table size.
uint32_t DibBits(const uint8_t* dib);
// Width, height (as stored: negative for top-down rows) and bits per pixel of either form.
int32_t DibWidth(const uint8_t* dib);
int32_t DibHeight(const uint8_t* dib);
uint32_t DibBitsPerPixel(const uint8_t* dib);
// Bytes of one row: (bits per pixel x width + 31) / 32 x 4. Rows run bottom-up unless the height
// is negative.
uint64_t DibRowSize(int64_t width, uint32_t bitsPerPixel);

// Reads the BMP file in memory between `start` and `end` into a new packed DIB with a 40-byte
// header (a longer Windows header is cut to its first 40 bytes; the core form is refused). A file
// shorter than its header claims still gives the DIB, its missing rows zero; nothing past `end`
// is read. Null with *result 1 when the bytes are not a readable bitmap. When `complete` is given
// it tells whether the bytes held the whole colour table and all the rows.
DibHandle ReadBmpMemory(const uint8_t* start, const uint8_t* end, int32_t* result, bool* complete = nullptr);

// The same over the file `path`: null with *result 2 when the file cannot be opened, 1 when it is
// not a readable bitmap. `result` may be null.
DibHandle ReadBmpFile(const char* path, int32_t* result);

// Encodes the BMP file of the packed DIB (`size` bytes at `dib`) into `out` at its position:
// the 14-byte file header, then the DIB with its image size field set. Answers 0, 25 for no
// DIB, 1 when the header is not the 40-byte form or the bytes are fewer than it describes.
int32_t EncodeBmpFile(const uint8_t* dib, size_t size, OutputBuffer* out);

// Writes the packed DIB as the BMP file `path`, replacing any file of that name only once the
// whole file is written: 0, 25 for no DIB, 1 as above, 6 when memory is short, 10 when the file
// cannot be created or written.
int32_t WriteBmpFile(const uint8_t* dib, size_t size, const char* path);
// The same for a DIB block; 9 when it cannot be locked.
int32_t WriteBmpFile(DibHandle dib, const char* path);

// The load entry of the bitmap types (a bitmap found by content, PEL, BMP): the file's DIB, with
// its file name (no folder; for a ZIP entry the entry's name) copied into `name` (`nameSize`
// bytes) on success. Result 2 when the file's bytes cannot be had, 1 when they are no readable
// bitmap. Free the DIB with FreeDibObject.
void* LoadBitmapFile(const char* path, char* name, int32_t nameSize, int32_t* result, int32_t resource);

// The free entry of the bitmap types.
void FreeDibObject(void* object);
