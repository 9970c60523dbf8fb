// Picture bytes for the tests, made here: whole pictures encoded by the
// same libraries that read them (libjpeg-turbo, libpng, giflib's writer),
// and the hostile ones made from them or byte by byte: cut, grown by a
// stray byte, stating another size, holding markers where a walk of the
// segments would stumble. No test downloads a picture.
#pragma once

#include "foundation/int_types.h"

#include <string>

namespace Tev::Pictures::Testing {

// The colour the generated pictures have at (x, y): a gradient with some
// noise in it, so that JPEG does not shrink it to nothing.
struct Rgb8 {
    uint1 red, green, blue;
};
Rgb8 sample_colour(uint4 x, uint4 y);

struct JpegMaking {
    int quality = 90;
    bool progressive = false;
    bool grey = false;
    bool cmyk = false;   // Adobe's inverted inks, as cameras' CMYK pictures have them
    // A plain colour instead of the sample pattern (small files).
    bool plain = false;
    Rgb8 colour{200, 40, 40};
};
std::string jpeg_bytes(uint4 width, uint4 height, const JpegMaking& making = {});

enum class PngColours { rgb, rgba, palette_with_transparency, grey16 };
struct PngMaking {
    PngColours colours = PngColours::rgb;
    bool interlaced = false;
};
std::string png_bytes(uint4 width, uint4 height, const PngMaking& making = {});

struct GifMaking {
    uint4 screen_width = 16;
    uint4 screen_height = 16;
    uint4 left = 0;
    uint4 top = 0;
    uint4 width = 16;
    uint4 height = 16;
    bool interlaced = false;
    int transparent_index = -1;   // a graphic control before the image when 0 or more
    bool second_image = false;    // another image after the first, 8 x 8 at (0, 0)
};
// Four colours: 0 black, 1 red, 2 green, 3 blue; pixel (x, y) of the image
// has index (x + y) % 4.
std::string gif_bytes(const GifMaking& making = {});

// The PNG with its header's width and height changed (and its check sum
// made again).
std::string png_stating(std::string png, uint4 width, uint4 height);
// The PNG with one byte of its first image data chunk changed (its check sum not).
std::string png_with_bad_data_sum(std::string png);

// The hostile pictures of the findings, made byte by byte.
// 26 bytes: a screen and an image of 16 x 16 without any colour table, and
// one byte of data (the toolkit's own decoder draws it through the table
// that is not there, and ends the program).
std::string gif_without_colours();
// 35 bytes: a screen of 16 x 16 with two colours, a stray byte, then an
// image of 20000 x 20000 with a few bytes of data.
std::string gif_of_35_bytes();
// The same without the stray byte: the image is read as 20000 x 20000.
std::string gif_stating_20000();
// A JPEG of width x height with RST0 and TEM (markers without a length)
// before its frame header, and in the segment after them, where a walk that
// reads two bytes after RST0 as a length lands, a false frame header of
// 20000 x 20000.
std::string jpeg_with_markers_before_frame(uint4 width, uint4 height);
// A JPEG with one stray byte between two of its segments before the frame.
std::string jpeg_with_stray_byte(uint4 width, uint4 height);

// The first bytes of the kinds not read: enough for their names.
std::string bmp_bytes();
std::string tiff_bytes();
std::string ico_bytes();

} // namespace Tev::Pictures::Testing
