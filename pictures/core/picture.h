// A decoded picture without the toolkit: red, green and blue bytes for each
// pixel, row by row from the top left, and optionally an alpha byte for each
// (255 opaque, 0 transparent) or a mask colour that stands for the pixels
// that are not drawn. The plan model keeps its device and port pictures
// this way, and the picture reader (picture_reader.h) gives its pictures so;
// pictures/toolkit_pictures.h turns one into the toolkit's image where a
// window shows it.
//
// Copies share their pixels, as the toolkit's images do: a copy is cheap,
// and the first change through one of them gives it pixels of its own.
// Sharing is safe across threads as long as no thread changes a picture
// another thread holds a copy of while they share.
#pragma once

#include "foundation/int_types.h"

#include <memory>
#include <optional>
#include <vector>

namespace Tev::Pictures {

struct Colour {
    uint1 red = 0;
    uint1 green = 0;
    uint1 blue = 0;
    bool operator==(const Colour&) const = default;
};

class Picture {
public:
    // No picture: is_valid() is false, and every size is 0.
    Picture() = default;
    // A picture of that size, black, and with alpha fully transparent; a
    // width or height of 0 makes none.
    Picture(uint4 width, uint4 height, bool with_alpha = false);

    bool is_valid() const { return pixels != nullptr; }
    uint4 width() const { return pixels ? pixels->width : 0; }
    uint4 height() const { return pixels ? pixels->height : 0; }
    bool has_alpha() const { return pixels && !pixels->alpha.empty(); }
    std::optional<Colour> mask() const { return pixels ? pixels->mask : std::nullopt; }

    // width * height * 3 bytes; null for no picture.
    const uint1* rgb() const { return pixels ? pixels->rgb.data() : nullptr; }
    // width * height bytes; null without alpha.
    const uint1* alpha() const { return has_alpha() ? pixels->alpha.data() : nullptr; }
    Colour colour_at(uint4 x, uint4 y) const;
    // 255 for a picture without alpha.
    uint1 alpha_at(uint4 x, uint4 y) const;

    // The same through pixels of this picture's own (copied first when
    // shared); null for no picture. change_alpha adds an opaque alpha
    // first when there is none.
    uint1* change_rgb();
    uint1* change_alpha();
    void set_mask(std::optional<Colour> colour);

    // The picture at another size (both at least 1; none for no picture):
    // each new pixel is the average of the pixels its box covers, weighted
    // by alpha where there is alpha (a transparent pixel lends no colour),
    // so shrinking smooths as the toolkit's high-quality scaling does and
    // growing repeats pixels. The mask colour stays.
    Picture scaled(uint4 new_width, uint4 new_height) const;

    // Puts the picture onto target with its top left at (x, y), clipped to
    // target: pixels with alpha are laid over target's by their alpha, as a
    // drawing context draws them; a mask is not looked at, and target's
    // alpha is left as it is.
    void draw_onto(Picture& target, int x, int y) const;

    // Whether the two share their pixels (copies that neither changed
    // since), as the toolkit's IsSameAs asks; two pictures of none do.
    bool shares_pixels(const Picture& other) const { return pixels == other.pixels; }
    // Whether size, colours, alpha and mask are all the same.
    bool same_pixels(const Picture& other) const;

private:
    struct Pixels {
        uint4 width = 0;
        uint4 height = 0;
        std::vector<uint1> rgb;
        std::vector<uint1> alpha;
        std::optional<Colour> mask;
    };
    Pixels& own();

    std::shared_ptr<Pixels> pixels;
};

} // namespace Tev::Pictures
