/*
 * Checks Picture by small samples whose results can be worked out by hand: copies that share
 * pixels until one is changed, scaling weighted by alpha, and drawing one picture onto another.
 * The samples are painted pixel by pixel through the same change_rgb and change_alpha that part a
 * copy from its original.
 */
#include "pictures/core/picture.h"

#include <gtest/gtest.h>

namespace {

using Tev::Pictures::Colour;
using Tev::Pictures::Picture;

// The pixel must lie inside the picture, as nothing here checks it. alpha is dropped without a
// word when the picture has no alpha.
void paint(Picture& picture, uint4 x, uint4 y, Colour colour, uint1 alpha = 255)
{
    // Rows follow each other without padding: (1, 1) in a picture 3 wide starts at byte (3 + 1) *
    // 3 = 12.
    uint1* at = picture.change_rgb() + (std::size_t(y) * picture.width() + x) * 3;
    at[0] = colour.red;
    at[1] = colour.green;
    at[2] = colour.blue;
    if (picture.has_alpha())
        picture.change_alpha()[std::size_t(y) * picture.width() + x] = alpha;
}

TEST(Picture, CopiesSharePixelsUntilOneChanges)
{
    Picture first(3, 2);
    Picture second = first;
    EXPECT_TRUE(second.shares_pixels(first));
    paint(second, 1, 1, Colour{9, 8, 7});
    EXPECT_FALSE(second.shares_pixels(first));
    EXPECT_EQ(first.colour_at(1, 1), Colour{}) << "the first keeps its pixels";
    EXPECT_EQ(second.colour_at(1, 1), (Colour{9, 8, 7}));
    EXPECT_FALSE(second.same_pixels(first));
    Picture third = second;
    third.set_mask(Colour{255, 0, 255});
    EXPECT_FALSE(third.shares_pixels(second)) << "a mask is the picture's own too";
    EXPECT_FALSE(second.mask());

    EXPECT_FALSE(Picture().is_valid());
    EXPECT_FALSE(Picture(0, 5).is_valid());
    EXPECT_TRUE(Picture().shares_pixels(Picture()));
    // With no pixels to change the pointer is null, so a caller must ask is_valid before writing.
    EXPECT_EQ(Picture().change_rgb(), nullptr);
}

TEST(Picture, ShrinkingAveragesTheBoxOfEachNewPixelByItsAlpha)
{
    // Left half red, right half blue; a transparent green pixel in the red half.
    Picture picture(4, 4, true);
    for (uint4 y = 0; y < 4; ++y)
        for (uint4 x = 0; x < 4; ++x)
            paint(picture, x, y, x < 2 ? Colour{255, 0, 0} : Colour{0, 0, 255});
    paint(picture, 0, 0, Colour{0, 255, 0}, 0);
    picture.set_mask(Colour{1, 2, 3});

    const Picture half = picture.scaled(2, 2);
    ASSERT_EQ(half.width(), 2u);
    ASSERT_EQ(half.height(), 2u);
    EXPECT_EQ(half.colour_at(0, 0), (Colour{255, 0, 0})) << "a transparent pixel lends no colour";
    // Each new pixel covers a box of 2 x 2. Here 3 * 255 / 4 = 191.25, rounded down.
    EXPECT_EQ(half.alpha_at(0, 0), 191) << "three of four pixels opaque";
    EXPECT_EQ(half.colour_at(1, 1), (Colour{0, 0, 255}));
    EXPECT_EQ(half.alpha_at(1, 1), 255);
    EXPECT_EQ(half.mask(), (Colour{1, 2, 3}));

    const Picture one = picture.scaled(1, 1);
    // Colour is weighted by alpha, so the transparent pixel drops out of the divisor too: 8 * 255
    // / 15 = 136, where sixteen would give 127.
    EXPECT_EQ(one.colour_at(0, 0).blue, 136) << "eight blue of fifteen opaque pixels";
    EXPECT_EQ(picture.scaled(8, 1).colour_at(7, 0), (Colour{0, 0, 255})) << "growing repeats pixels";
    EXPECT_FALSE(picture.scaled(0, 3).is_valid());
    EXPECT_FALSE(Picture().scaled(3, 3).is_valid());
}

TEST(Picture, DrawsOntoAnotherByAlphaAndClipped)
{
    Picture ground(4, 3);
    for (uint4 y = 0; y < 3; ++y)
        for (uint4 x = 0; x < 4; ++x)
            paint(ground, x, y, Colour{100, 100, 100});
    Picture mark(2, 2, true);
    paint(mark, 0, 0, Colour{200, 0, 0}, 255);
    paint(mark, 1, 0, Colour{200, 0, 0}, 0);
    paint(mark, 0, 1, Colour{200, 0, 0}, 128);
    paint(mark, 1, 1, Colour{200, 0, 0}, 255);

    Picture shared = ground;
    mark.draw_onto(ground, 3, 2);   // only its top-left pixel lands
    mark.draw_onto(ground, -1, -1); // only its bottom-right pixel lands
    EXPECT_EQ(ground.colour_at(3, 2), (Colour{200, 0, 0}));
    EXPECT_EQ(ground.colour_at(0, 0), (Colour{200, 0, 0}));
    EXPECT_EQ(ground.colour_at(1, 0), (Colour{100, 100, 100}));
    EXPECT_EQ(shared.colour_at(0, 0), (Colour{100, 100, 100})) << "the copy drawn onto got its own pixels";

    mark.draw_onto(ground, 0, 1);
    // Alpha 128 gives red (200 * 128 + 100 * 127) / 255 = 150.2 and green 100 * 127 / 255 = 49.8;
    // both are rounded down, hence 49 and not 50.
    EXPECT_EQ(ground.colour_at(0, 2), (Colour{150, 49, 49})) << "half of the mark over the ground";
    EXPECT_EQ(ground.colour_at(1, 1), (Colour{100, 100, 100})) << "a transparent pixel leaves the ground";
}

} // namespace
