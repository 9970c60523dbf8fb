/*
 * Keeps a picture's pixels in one block behind a shared pointer, and a null pointer means no
 * picture. Copies point at the same block; the methods that change an existing picture go through
 * own(), which splits the block off first, while reading methods use it directly. Scaling writes
 * straight into a newly built picture, and drawing changes only the target. Rows lie top to bottom
 * without padding, so pixel (x, y) has index y * width + x, times 3 for its colour bytes.
 */
#include "pictures/core/picture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstddef>

namespace Tev::Pictures {

Picture::Picture(uint4 width, uint4 height, bool with_alpha)
{
    if (width == 0 || height == 0)
        return;
    pixels = std::make_shared<Pixels>();
    pixels->width = width;
    pixels->height = height;
    // The cast comes first so that the whole product is taken in size_t and not in the narrower
    // type of the sizes.
    pixels->rgb.assign(std::size_t(width) * height * 3, 0);
    if (with_alpha)
        pixels->alpha.assign(std::size_t(width) * height, 0);
}

Colour Picture::colour_at(uint4 x, uint4 y) const
{
    // Outside the picture, or with none, the answer is black; alpha_at answers 255 there, so such
    // a place reads as opaque black.
    if (!pixels || x >= pixels->width || y >= pixels->height)
        return Colour{};
    const uint1* at = pixels->rgb.data() + (std::size_t(y) * pixels->width + x) * 3;
    return Colour{at[0], at[1], at[2]};
}

uint1 Picture::alpha_at(uint4 x, uint4 y) const
{
    if (!has_alpha() || x >= pixels->width || y >= pixels->height)
        return 255;
    return pixels->alpha[std::size_t(y) * pixels->width + x];
}

Picture::Pixels& Picture::own()
{
    // The other holders keep the old block. A pointer from change_rgb or change_alpha therefore
    // belongs to the block of that moment: once the picture is copied, ask again before writing,
    // or the copy changes too.
    if (pixels.use_count() > 1)
        pixels = std::make_shared<Pixels>(*pixels);
    return *pixels;
}

uint1* Picture::change_rgb() { return pixels ? own().rgb.data() : nullptr; }

uint1* Picture::change_alpha()
{
    if (!pixels)
        return nullptr;
    Pixels& mine = own();
    if (mine.alpha.empty())
        mine.alpha.assign(std::size_t(mine.width) * mine.height, 255);
    return mine.alpha.data();
}

void Picture::set_mask(std::optional<Colour> colour)
{
    // An equal mask is left alone, so setting it again does not cost a shared picture its sharing.
    if (pixels && pixels->mask != colour)
        own().mask = colour;
}

Picture Picture::scaled(uint4 new_width, uint4 new_height) const
{
    if (!pixels || new_width == 0 || new_height == 0)
        return Picture();
    const Pixels& from = *pixels;
    Picture out(new_width, new_height, !from.alpha.empty());
    // out was just built and nobody shares its block, so it is written without own().
    out.pixels->mask = from.mask;
    uint1* to_rgb = out.pixels->rgb.data();
    uint1* to_alpha = out.pixels->alpha.empty() ? nullptr : out.pixels->alpha.data();
    const double step_x = double(from.width) / new_width;
    const double step_y = double(from.height) / new_height;
    // The source pixels a new pixel's box [i * step, (i + 1) * step) touches.
    auto span = [](uint4 i, double step, uint4 size) {
        // Boxes take in whole source pixels: from 5 columns to 2 the step is 2.5, giving columns 0
        // to 2 and 2 to 4, with column 2 counted in both. From 2 to 4 the step is 0.5, giving 0,
        // 0, 1, 1.
        const long first = long(std::floor(i * step));
        const long last = long(std::ceil((i + 1) * step)) - 1;
        // The clamps keep rounding in the products from reaching past the last pixel, and leave at
        // least one pixel in each box, so count is never 0 below.
        return std::pair<long, long>{std::min(first, long(size) - 1), std::min(std::max(first, last), long(size) - 1)};
    };
    for (uint4 y = 0; y < new_height; ++y) {
        const auto [first_row, last_row] = span(y, step_y, from.height);
        for (uint4 x = 0; x < new_width; ++x) {
            const auto [first_column, last_column] = span(x, step_x, from.width);
            double red = 0, green = 0, blue = 0, weight = 0;
            long count = 0;
            for (long row = first_row; row <= last_row; ++row)
                for (long column = first_column; column <= last_column; ++column) {
                    const std::size_t index = std::size_t(row) * from.width + std::size_t(column);
                    const double a = from.alpha.empty() ? 1.0 : from.alpha[index];
                    red += from.rgb[index * 3] * a;
                    green += from.rgb[index * 3 + 1] * a;
                    blue += from.rgb[index * 3 + 2] * a;
                    weight += a;
                    ++count;
                }
            // A box of only transparent pixels has weight 0: it is not divided, and stays black as
            // the constructor made it.
            if (weight > 0) {
                to_rgb[0] = uint1(red / weight + 0.5);
                to_rgb[1] = uint1(green / weight + 0.5);
                to_rgb[2] = uint1(blue / weight + 0.5);
            }
            to_rgb += 3;
            if (to_alpha != nullptr)
                *to_alpha++ = uint1(weight / double(count) + 0.5);
        }
    }
    return out;
}

void Picture::draw_onto(Picture& target, int x, int y) const
{
    if (!pixels || !target.pixels)
        return;
    const Pixels& from = *pixels;
    // Taken before the loop because it may give target a new block; a source that is a copy of
    // target then still reads its old pixels.
    uint1* to = target.change_rgb();
    const long target_width = long(target.pixels->width);
    const long target_height = long(target.pixels->height);
    for (long row = 0; row < long(from.height); ++row) {
        const long ty = y + row;
        if (ty < 0 || ty >= target_height)
            continue;
        for (long column = 0; column < long(from.width); ++column) {
            const long tx = x + column;
            if (tx < 0 || tx >= target_width)
                continue;
            const std::size_t index = std::size_t(row) * from.width + std::size_t(column);
            const unsigned a = from.alpha.empty() ? 255u : from.alpha[index];
            uint1* place = to + (std::size_t(ty) * std::size_t(target_width) + std::size_t(tx)) * 3;
            // Alpha 255 gives the source byte and 0 keeps target's exactly; between them the
            // division rounds down: 200 at alpha 128 over 100 is 38300 / 255, so 150.
            for (int c = 0; c < 3; ++c)
                place[c] = uint1((from.rgb[index * 3 + std::size_t(c)] * a + place[c] * (255 - a)) / 255);
        }
    }
}

bool Picture::same_pixels(const Picture& other) const
{
    if (pixels == other.pixels)
        return true;
    if (!pixels || !other.pixels)
        return false;
    // A picture without alpha differs from one whose alpha is 255 throughout, as an empty vector
    // is compared with a full one.
    return pixels->width == other.pixels->width && pixels->height == other.pixels->height &&
           pixels->rgb == other.pixels->rgb && pixels->alpha == other.pixels->alpha &&
           pixels->mask == other.pixels->mask;
}

} // namespace Tev::Pictures
