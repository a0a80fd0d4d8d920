#include <gtest/gtest.h>

#include "design/threads.h"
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

} // namespace
