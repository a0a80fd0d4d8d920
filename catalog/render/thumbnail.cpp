#include "thumbnail.h"

#include <new>

#include "render/bmp_file.h"
#include "render/design_text.h"
#include "render/paint_stitches.h"
#include "render/pixel_canvas.h"

namespace {

// `value` of the logical range [from, from + length) onto [to, to + pixels), rounded as the pixel
// canvas rounds.
int32_t MapOnto(int32_t value, int32_t from, int32_t length, int32_t to, int32_t pixels) {
    int64_t scaled = (int64_t(value) - from) * pixels;
    int64_t half = length / 2;
    int64_t q = scaled >= 0 ? (scaled + half) / length : -((-scaled + half) / length);
    return int32_t(to + q);
}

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
    try {
        picture->pixels.assign(size_t(size) * size_t(size) * 4, 0);
    } catch (const std::bad_alloc&) {
        *picture = RgbaPicture{};
        return false;
    }
    picture->width = picture->height = size;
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
