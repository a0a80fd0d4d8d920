#include <gtest/gtest.h>

#include "design/threads.h"
#include "formats/bmp_file.h"
#include "render/thumbnail.h"
#include "test_support.h"

namespace {

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a);
}

Rgba At(const RgbaPicture& picture, int32_t x, int32_t y) {
    const uint8_t* p = picture.pixels.data() + (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

const Rgba Transparent = {0, 0, 0, 0}, Card = {255, 255, 255, 255};

Rgba Thread(int32_t index) {
    ThreadRgb24 rgb = ThreadRgb(index);
    return Rgba{rgb.red, rgb.green, rgb.blue, 255};
}

// One straight run of PEC thread 1 along y = 50 of a 200 x 100 hoop, from x = 20 to `endX`.
Design* RunAcrossHoop(int16_t endX) {
    Design* design = MakeDesign(FileTypePec, {{0, 0, ColourChange}, {20, 50, Move}, {endX, 50, Stitch}});
    design->hoop = DesignRect{0, 0, 200, 100};
    design->extents = DesignRect{20, 50, endX, 50};
    design->stitchCount = 1;
    return design;
}

TEST(Thumbnail, TheHoopIsAWhiteCardOfItsProportionsCentredOnTransparency) {
    Design* design = RunAcrossHoop(180);
    RgbaPicture picture;
    ASSERT_TRUE(DrawDesignThumbnail(design, 64, &picture));
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 64);
    // 200 x 100 units in 64 x 32 pixels, 16 rows of transparency above and below.
    EXPECT_EQ(Sides(ThumbnailPictureRect(design->hoop, 64)), Sides(DesignRect{0, 16, 64, 48}));
    EXPECT_EQ(At(picture, 32, 15), Transparent);
    EXPECT_EQ(At(picture, 32, 16), Card);
    EXPECT_EQ(At(picture, 32, 47), Card);
    EXPECT_EQ(At(picture, 32, 48), Transparent);
    EXPECT_EQ(At(picture, 0, 20), Card);
    EXPECT_EQ(At(picture, 63, 20), Card);
    // The run, y = 50 onto row 32, x = 20..180 onto columns 6..58 (its end left out).
    EXPECT_EQ(At(picture, 5, 32), Card);
    EXPECT_EQ(At(picture, 6, 32), Thread(1));
    EXPECT_EQ(At(picture, 57, 32), Thread(1));
    EXPECT_EQ(At(picture, 58, 32), Card);
    FreeDesign(design);
}

TEST(Thumbnail, StitchesBeyondTheHoopShowOutsideItsCard) {
    Design* design = RunAcrossHoop(300);
    RgbaPicture picture;
    ASSERT_TRUE(DrawDesignThumbnail(design, 60, &picture));
    // The picture shows 300 x 100 units: the hoop is the left two thirds of a 60 x 20 band.
    EXPECT_EQ(Sides(ThumbnailPictureRect(DesignRect{0, 0, 300, 100}, 60)), Sides(DesignRect{0, 20, 60, 40}));
    EXPECT_EQ(At(picture, 30, 21), Card);
    EXPECT_EQ(At(picture, 50, 21), Transparent);
    EXPECT_EQ(At(picture, 50, 30), Thread(1));
    EXPECT_EQ(At(picture, 30, 30), Thread(1));
    FreeDesign(design);
}

TEST(Thumbnail, RefusesSizesOutsideItsLimitsAndNoDesign) {
    Design* design = RunAcrossHoop(180);
    RgbaPicture picture;
    for (int32_t size : {0, ThumbnailSmallest - 1, ThumbnailLargest + 1, -64}) {
        EXPECT_FALSE(DrawDesignThumbnail(design, size, &picture)) << size;
        EXPECT_TRUE(picture.pixels.empty()) << size;
    }
    EXPECT_FALSE(DrawDesignThumbnail(nullptr, 64, &picture));
    EXPECT_TRUE(DrawDesignThumbnail(design, ThumbnailSmallest, &picture));
    EXPECT_TRUE(DrawDesignThumbnail(design, ThumbnailLargest, &picture));
    FreeDesign(design);
}

// A packed DIB of 4 x 2 pixels in two colours (red 0, blue 1, each row `red blue blue red` then
// `blue red red blue` from the top) at `bits` per pixel, rows bottom-up or top-down.
std::vector<uint8_t> TwoColourDib(uint32_t bits, bool topDown) {
    const int pattern[2][4] = {{0, 1, 1, 0}, {1, 0, 0, 1}};
    const uint8_t bgr[2][3] = {{0, 0, 255}, {255, 0, 0}};
    uint32_t colours = bits <= 8 ? 2 : 0;
    size_t rowSize = ((4 * bits + 31) / 32) * 4;
    std::vector<uint8_t> dib(40 + colours * 4 + 2 * rowSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) dib[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, 4);
    put32(8, topDown ? uint32_t(-2) : 2);
    dib[12] = 1;
    dib[14] = uint8_t(bits);
    put32(32, colours);
    for (uint32_t c = 0; c < colours; ++c)
        for (int k = 0; k < 3; ++k) dib[40 + c * 4 + k] = bgr[c][k];
    for (int y = 0; y < 2; ++y) {
        uint8_t* row = &dib[40 + colours * 4 + size_t(topDown ? y : 1 - y) * rowSize];
        for (int x = 0; x < 4; ++x) {
            int c = pattern[y][x];
            if (bits >= 24) {
                for (int k = 0; k < 3; ++k) row[x * (bits / 8) + k] = bgr[c][k];
            } else {
                int perByte = 8 / int(bits);
                row[x / perByte] |= uint8_t(c << (8 - int(bits) * (1 + x % perByte)));
            }
        }
    }
    return dib;
}

TEST(PictureThumbnail, ScalesThePictureToFitCentredInItsColours) {
    const Rgba Red = {255, 0, 0, 255}, Blue = {0, 0, 255, 255};
    for (uint32_t bits : {1u, 4u, 8u, 24u, 32u})
        for (bool topDown : {false, true}) {
            std::vector<uint8_t> dib = TwoColourDib(bits, topDown);
            RgbaPicture picture;
            ASSERT_TRUE(DrawPictureThumbnail(dib.data(), dib.size(), 16, &picture)) << bits;
            // 4 x 2 pixels become 4 x 4 blocks in rows 4..11; the rest is transparent.
            EXPECT_EQ(At(picture, 8, 3), Transparent) << bits;
            EXPECT_EQ(At(picture, 8, 12), Transparent) << bits;
            const Rgba expected[2][4] = {{Red, Blue, Blue, Red}, {Blue, Red, Red, Blue}};
            for (int32_t y = 4; y < 12; ++y)
                for (int32_t x = 0; x < 16; ++x)
                    ASSERT_EQ(At(picture, x, y), expected[(y - 4) / 4][x / 4])
                        << bits << " bits, top-down " << topDown << " at " << x << "," << y;
        }
}

TEST(PictureThumbnail, RefusesWhatItCannotReadWithinItsBytes) {
    struct Case {
        const char* what;
        size_t at;      // byte changed, or the length kept when `cut`
        uint8_t value;
        bool cut;
    } cases[] = {
        {"rows cut short", 40 + 8 + 7, 0, true},
        {"header cut short", 39, 0, true},
        {"run-length compressed", 16, DibRunLength8, false},
        {"16 bits per pixel", 14, 16, false},
        {"core header", 0, 12, false},
        {"no height", 8, 0, false},
        {"more than 256 colours in the table", 33, 1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dib = TwoColourDib(8, false);
        if (c.cut)
            dib.resize(c.at);
        else
            dib[c.at] = c.value;
        RgbaPicture picture;
        EXPECT_FALSE(DrawPictureThumbnail(dib.data(), dib.size(), 16, &picture)) << c.what;
        EXPECT_TRUE(picture.pixels.empty()) << c.what;
    }
    std::vector<uint8_t> dib = TwoColourDib(8, false);
    RgbaPicture picture;
    EXPECT_FALSE(DrawPictureThumbnail(dib.data(), dib.size(), ThumbnailLargest + 1, &picture));
    // An index beyond the table is black.
    dib[40 + 8] = 7;
    ASSERT_TRUE(DrawPictureThumbnail(dib.data(), dib.size(), 16, &picture));
    EXPECT_EQ(At(picture, 0, 8), (Rgba{0, 0, 0, 255}));
}

} // namespace
