#include "thumbnail.h"

#include <new>

#include "formats/bmp_file.h"
#include "render/design_text.h"
#include "render/paint_stitches.h"
#include "formats/pixel_canvas.h"

namespace {

// `value` of the logical range [from, from + length) onto [to, to + pixels), rounded as the pixel
// canvas rounds.
int32_t MapOnto(int32_t value, int32_t from, int32_t length, int32_t to, int32_t pixels) {
    int64_t scaled = (int64_t(value) - from) * pixels;
    int64_t half = length / 2;
    int64_t q = scaled >= 0 ? (scaled + half) / length : -((-scaled + half) / length);
    return int32_t(to + q);
}

bool StartPicture(int32_t size, RgbaPicture* picture) {
    try {
        picture->pixels.assign(size_t(size) * size_t(size) * 4, 0);
    } catch (const std::bad_alloc&) {
        *picture = RgbaPicture{};
        return false;
    }
    picture->width = picture->height = size;
    return true;
}

uint32_t Get32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

} // namespace

DesignRect ThumbnailPictureRect(const DesignRect& display, int32_t size) {
    DesignRect picture = {0, 0, size, size};
    if (display.right - display.left <= 0 || display.bottom - display.top <= 0) return picture;
    FitRectToAspect(&picture, display, 1, 1, AlignCentreAcross | AlignCentreDown);
    return picture;
}

bool DrawDesignThumbnail(const Design* design, int32_t size, RgbaPicture* picture) {
    *picture = RgbaPicture{};
    if (design == nullptr || size < ThumbnailSmallest || size > ThumbnailLargest) return false;
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    // A design without stitches (a blank file) has no extents to show: its picture is its hoop.
    if (design->stitchCount == 0) display = hoop;
    int32_t displayWidth = display.right - display.left, displayHeight = display.bottom - display.top;
    if (displayWidth <= 0 || displayHeight <= 0) return false;
    DesignRect area = ThumbnailPictureRect(display, size);

    PixelCanvas canvas;
    if (!canvas.Create(size, size, 24, nullptr, 0) || !canvas.SetMapping(display, area)) return false;
    PaintStitches(&canvas, design, false, false, false);

    // The hoop's pixels, as the canvas maps them.
    int32_t areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    DesignRect card = {MapOnto(hoop.left, display.left, displayWidth, area.left, areaWidth),
                       MapOnto(hoop.top, display.top, displayHeight, area.top, areaHeight),
                       MapOnto(hoop.right, display.left, displayWidth, area.left, areaWidth),
                       MapOnto(hoop.bottom, display.top, displayHeight, area.top, areaHeight)};
    if (!StartPicture(size, picture)) return false;
    // The canvas's rows, bottom-up blue-green-red, straight from its packed DIB.
    const uint8_t* dib = canvas.Dib();
    const uint8_t* bits = dib + DibBits(dib);
    size_t rowSize = size_t(DibRowSize(size, 24));
    uint8_t* out = picture->pixels.data();
    for (int32_t y = 0; y < size; ++y) {
        const uint8_t* in = bits + size_t(size - 1 - y) * rowSize;
        bool cardRow = y >= card.top && y < card.bottom;
        for (int32_t x = 0; x < size; ++x, in += 3, out += 4) {
            bool white = in[0] == 255 && in[1] == 255 && in[2] == 255;
            if (white && !(cardRow && x >= card.left && x < card.right)) continue;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return true;
}

bool DrawPictureThumbnail(const uint8_t* dib, size_t bytes, int32_t size, RgbaPicture* picture) {
    *picture = RgbaPicture{};
    if (dib == nullptr || bytes < DibInfoHeaderSize || size < ThumbnailSmallest || size > ThumbnailLargest)
        return false;
    const int64_t Widest = 1 << 16;
    int64_t width = int32_t(Get32(dib + 4)), height = int32_t(Get32(dib + 8));
    uint32_t bitsPerPixel = DibBitsPerPixel(dib);
    bool depthKnown = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24 ||
                      bitsPerPixel == 32;
    if (Get32(dib) != DibInfoHeaderSize || Get32(dib + 16) != DibUncompressed || !depthKnown || width < 1 ||
        width > Widest || height == 0 || height > Widest || height < -Widest)
        return false;
    bool topDown = height < 0;
    if (topDown) height = -height;
    uint64_t rowSize = DibRowSize(width, bitsPerPixel);
    uint64_t colours = bitsPerPixel <= 8 ? DibColourCount(dib) : 0;
    uint64_t bitsAt = DibInfoHeaderSize + colours * 4;
    if (colours > 256 || bitsAt > bytes || rowSize * uint64_t(height) > bytes - bitsAt) return false;
    if (!StartPicture(size, picture)) return false;

    DesignRect area = ThumbnailPictureRect(DesignRect{0, 0, int32_t(width), int32_t(height)}, size);
    int64_t areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const uint8_t* table = dib + DibInfoHeaderSize;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // The pixel whose centre is nearest the centre of this one.
        int64_t row = ((y - area.top) * 2 + 1) * height / (2 * areaHeight);
        const uint8_t* line = dib + bitsAt + uint64_t(topDown ? row : height - 1 - row) * rowSize;
        uint8_t* out = picture->pixels.data() + (size_t(y) * size_t(size) + size_t(area.left)) * 4;
        for (int32_t x = area.left; x < area.right; ++x, out += 4) {
            int64_t column = ((x - area.left) * 2 + 1) * width / (2 * areaWidth);
            const uint8_t* bgr;
            if (bitsPerPixel >= 24) {
                bgr = line + column * (bitsPerPixel / 8);
            } else {
                uint32_t perByte = 8 / bitsPerPixel;
                uint32_t shift = 8 - bitsPerPixel * (1 + uint32_t(column % perByte));
                uint32_t index = (line[column / perByte] >> shift) & ((1u << bitsPerPixel) - 1);
                static const uint8_t black[3] = {0, 0, 0};
                bgr = index < colours ? table + index * 4 : black;
            }
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
            out[3] = 255;
        }
    }
    return true;
}
