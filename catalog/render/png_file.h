// PNG files of RGBA pictures, through libpng. Built only where libpng is (the native build).
#pragma once

#include <stdint.h>

#include <vector>

#include "render/thumbnail.h"

// Encodes `picture` as an 8-bit RGBA PNG file into `out` (replacing its content). False for an
// empty picture or when libpng fails.
bool EncodePng(const RgbaPicture& picture, std::vector<uint8_t>* out);

// Writes `picture` as the PNG file `path`, replacing any file of that name only once the whole file
// is written: 0, 6 when it cannot be encoded, 10 when the file cannot be created, 8 when writing fails.
int32_t WritePngFile(const RgbaPicture& picture, const char* path);
