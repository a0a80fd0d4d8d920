// A design's picture as a square thumbnail for file managers: the design drawn by PaintStitches in
// its thread colours inside its hoop, keeping the hoop's proportions, into an RGBA buffer. The hoop
// is a white card on a transparent square; stitches beyond the hoop are drawn where they fall.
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
