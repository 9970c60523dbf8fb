/*
 * Paints the canvas's small pictures pixel by pixel from plain geometry, so no image files are
 * needed. Each public function hands draw() a small painter that is asked once per pixel for a
 * colour and a coverage, and the coverage becomes the pixel's alpha. The pad and toggle pictures
 * are opaque and choose between two colours by shape tests, while the knobs use coverage for a
 * soft round edge. The shapes are laid out in fixed 24 or 10 pixel coordinates, so the size given
 * to draw() and the numbers in its painter must change together. Nothing is cached: each call
 * paints anew.
 */
#include "shapes/artwork.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Shapes::Artwork {

namespace {

struct Rgb {
    unsigned char r, g, b;
};

// A picture of size x size whose pixel (x, y) is painted by paint, which
// returns the colour and the coverage (0 transparent, 1 opaque).
wxImage draw(int size, const std::function<double(double x, double y, Rgb& colour)>& paint)
{
    wxImage image(size, size);
    // A new image has no alpha channel; it must be added before SetAlpha() can be used.
    image.InitAlpha();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb colour{0, 0, 0};
            // Sampled at the pixel's centre, so mirroring maps centres to centres: 24 - 0.5 =
            // 23.5. The clamp lets painters return values beyond 0 to 1, as knob() does, without
            // overflowing the alpha byte.
            double cover = std::clamp(paint(x + 0.5, y + 0.5, colour), 0.0, 1.0);
            image.SetRGB(x, y, colour.r, colour.g, colour.b);
            image.SetAlpha(x, y, static_cast<unsigned char>(std::lround(cover * 255)));
        }
    }
    return image;
}

// Whether (x, y) lies inside the triangle a, b, c.
bool in_triangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy)
{
    // The sign tells on which side of the edge the point lies. Inside, the three signs agree
    // whichever way round the corners are given; a zero counts for neither sign, so points on an
    // edge are inside.
    auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (px - rx) * (qy - ry) - (qx - rx) * (py - ry);
    };
    double d1 = side(x, y, ax, ay, bx, by);
    double d2 = side(x, y, bx, by, cx, cy);
    double d3 = side(x, y, cx, cy, ax, ay);
    bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// An arrow pointing up in a 24-pixel square, turned for the other directions.
bool arrow_up(double x, double y)
{
    bool head = in_triangle(x, y, 12, 4, 4, 13, 20, 13);
    // Starts at 12, above the head's base at 13, so that the two parts overlap without a gap.
    bool shaft = x >= 9.5 && x <= 14.5 && y >= 12 && y <= 20;
    return head || shaft;
}

bool arrow(Arrow direction, double x, double y)
{
    // Swapping x and y turns the arrow on its side, and 24 minus a coordinate flips it. For right,
    // the tip (12, 4) is met where y = 12 and 24 - x = 4, that is at (20, 12).
    switch (direction) {
    case Arrow::up:
        return arrow_up(x, y);
    case Arrow::down:
        return arrow_up(x, 24 - y);
    case Arrow::left:
        return arrow_up(y, x);
    case Arrow::right:
        return arrow_up(y, 24 - x);
    }
    return false;
}

const Rgb pad_blue{40, 90, 200};
const Rgb white{255, 255, 255};

double knob(double x, double y, Rgb& colour, Rgb light, Rgb dark)
{
    double dx = x - 12;
    double dy = y - 12;
    double distance = std::hypot(dx, dy);
    // Lit from the top-left.
    double shade = std::clamp((std::hypot(x - 9, y - 9)) / 14.0, 0.0, 1.0);
    // With shade held within 0 to 1 each channel stays between light and dark, so the casts cannot
    // overflow. At the centre shade is about 0.30, which turns 230 and 110 into 193.
    colour = {static_cast<unsigned char>(light.r + (dark.r - light.r) * shade),
              static_cast<unsigned char>(light.g + (dark.g - light.g) * shade),
              static_cast<unsigned char>(light.b + (dark.b - light.b) * shade)};
    // Full coverage up to 9 from the centre, half at 9.5 and none from 10 on: an edge softened
    // over one pixel.
    return 9.5 - distance + 0.5;
}

} // namespace

wxBitmap pad_arrow(Arrow direction)
{
    return wxBitmap(draw(24, [direction](double x, double y, Rgb& colour) {
        colour = arrow(direction, x, y) ? white : pad_blue;
        return 1.0;
    }));
}

wxBitmap pad_fit()
{
    return wxBitmap(draw(24, [](double x, double y, Rgb& colour) {
        // Four small heads pointing to the centre.
        bool in = in_triangle(x, y, 12, 10, 7, 4, 17, 4) || in_triangle(x, y, 12, 14, 7, 20, 17, 20) ||
                  in_triangle(x, y, 10, 12, 4, 7, 4, 17) || in_triangle(x, y, 14, 12, 20, 7, 20, 17);
        colour = in ? white : pad_blue;
        return 1.0;
    }));
}

wxBitmap toggle(bool toward_top_left)
{
    return wxBitmap(draw(10, [toward_top_left](double x, double y, Rgb& colour) {
        if (!toward_top_left) {
            // A half turn about the centre lets the one top-left arrow below serve both
            // directions.
            x = 10 - x;
            y = 10 - y;
        }
        // Centres differ by whole numbers, so a limit of 0.8 leaves just the pixels with x equal
        // to y: a line one pixel wide.
        bool shaft = std::fabs(x - y) <= 0.8 && x >= 1 && x <= 9;
        bool head = (x <= 5 && y <= 1.8 && x >= 1) || (y <= 5 && x <= 1.8 && y >= 1);
        colour = shaft || head ? Rgb{0, 0, 0} : white;
        return 1.0;
    }));
}

wxBitmap grip_knob()
{
    return wxBitmap(draw(24, [](double x, double y, Rgb& colour) {
        return knob(x, y, colour, Rgb{230, 230, 230}, Rgb{110, 110, 110});
    }));
}

wxImage line_end_knob()
{
    return draw(24, [](double x, double y, Rgb& colour) {
        return knob(x, y, colour, Rgb{215, 235, 255}, Rgb{90, 160, 230});
    });
}

} // namespace Shapes::Artwork
