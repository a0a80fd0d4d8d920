// A design's picture as a square thumbnail for file managers: the design drawn by PaintStitches in
// its thread colours inside its hoop, keeping the hoop's proportions, into an RGBA buffer. The hoop
// is a white card on a transparent square; stitches beyond the hoop are drawn where they fall.
// Types shown by a stored picture (ART) give that picture, scaled to fit.
// Portable: the drawing goes through the pixel canvas.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "design/design.h"

// Side lengths a thumbnail may have, in pixels.
enum : int32_t { ThumbnailSmallest = 16, ThumbnailLargest = 1024, ThumbnailDefaultSize = 256 };

// The largest design file a thumbnail is made of: designs are a few megabytes at most, and a
// larger file is refused before it is read.
constexpr uint64_t ThumbnailMaxFileBytes = uint64_t(64) << 20;

// Pixels in rows top-down, four bytes each: red, green, blue, alpha (0 transparent, 255 opaque).
struct RgbaPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Where the picture of `display` (design units) goes in a `size` x `size` square: the largest
// rectangle of its proportions, centred. The whole square for a display without width or height.
DesignRect ThumbnailPictureRect(const DesignRect& display, int32_t size);

// Draws `design` into `picture` (`size` x `size`, ThumbnailSmallest..ThumbnailLargest). False,
// leaving `picture` empty, for a null design, a size out of range, or when memory is short.
bool DrawDesignThumbnail(const Design* design, int32_t size, RgbaPicture* picture);

// Draws a stored picture, the packed DIB of `bytes` bytes at `dib` (a bitmap file's, or the one
// an ART file carries), into `picture` (`size` x `size`): scaled to the largest size of its
// proportions, centred on transparency, each pixel taken from the nearest pixel of the DIB.
// Uncompressed DIBs with the 40-byte header at 1, 4, 8, 24 or 32 bits per pixel; false, leaving
// `picture` empty, for any other, for one whose colour table or rows reach past its bytes, for a
// size out of range or when memory is short.
bool DrawPictureThumbnail(const uint8_t* dib, size_t bytes, int32_t size, RgbaPicture* picture);
