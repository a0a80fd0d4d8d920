// Windows bitmap files written from a packed DIB: a 40-byte information header, the colour
// table and the pixel rows, back to back.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "design/frame.h"

// Encodes the BMP file of the packed DIB (`size` bytes at `dib`) into `out` at its position:
// the 14-byte file header, then the DIB with its image size field set. Answers 0, 25 for no
// DIB, 1 when the header is not the 40-byte form or the bytes are fewer than it describes.
int32_t EncodeBmpFile(const uint8_t* dib, size_t size, OutputBuffer* out);

// Writes the packed DIB as the BMP file `path`, replacing any file of that name: 0, 25 for no
// DIB, 1 as above, 6 when memory is short, 10 when the file cannot be created or written.
int32_t WriteBmpFile(const uint8_t* dib, size_t size, const char* path);
