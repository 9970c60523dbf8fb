// Writes the picture reader's fuzzing seeds into a folder: whole pictures
// of every kind and shape it reads, and the hostile pictures of the tests
// (pictures/core/tests/support/picture_bytes.h). The seeds in
// pictures/core/fuzz/seeds were written so:
//   build/pictures/core/tools/write_picture_seeds pictures/core/fuzz/seeds
#include "pictures/core/tests/support/picture_bytes.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    // A wrong argument count ends with 2 and a failed write below with 1, so a calling script can
    // tell the two apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    namespace Made = Tev::Pictures::Testing;
    // The braces fill JpegMaking by position, so {95} sets only the quality.
    std::string cut_jpeg = Made::jpeg_bytes(64, 48, {95});
    // Half the bytes keep the start of the JPEG and lose its end, which gives a seed that breaks
    // off midway.
    cut_jpeg.resize(cut_jpeg.size() / 2);
    // Each name becomes a file name in the folder. The option lists are positional, so reordering
    // the fields of JpegMaking, PngMaking or GifMaking changes the seeds without a compile error.
    // In gif_past_screen, {8, 8, 4, 0, 10, 6} puts an image 10 wide at column 4 of a screen 8
    // wide, so it runs 6 columns past the edge.
    const std::vector<std::pair<const char*, std::string>> seeds = {
        {"jpeg_baseline", Made::jpeg_bytes(24, 16, {75})},
        {"jpeg_progressive", Made::jpeg_bytes(24, 16, {75, true})},
        {"jpeg_grey", Made::jpeg_bytes(17, 9, {75, false, true})},
        {"jpeg_cmyk", Made::jpeg_bytes(16, 8, {75, false, false, true})},
        {"jpeg_markers_before_frame", Made::jpeg_with_markers_before_frame(16, 16)},
        {"jpeg_stray_byte", Made::jpeg_with_stray_byte(16, 16)},
        {"jpeg_cut", cut_jpeg},
        {"png_rgb", Made::png_bytes(12, 10)},
        {"png_rgba", Made::png_bytes(9, 7, {Made::PngColours::rgba})},
        {"png_palette", Made::png_bytes(9, 9, {Made::PngColours::palette_with_transparency})},
        {"png_grey16_interlaced", Made::png_bytes(11, 13, {Made::PngColours::grey16, true})},
        {"png_65000", Made::png_stating(Made::png_bytes(8, 8), 65000, 65000)},
        {"gif_plain", Made::gif_bytes({8, 8, 0, 0, 8, 8})},
        {"gif_transparent_interlaced", Made::gif_bytes({12, 12, 1, 2, 10, 9, true, 2})},
        {"gif_past_screen", Made::gif_bytes({8, 8, 4, 0, 10, 6})},
        {"gif_two_images", Made::gif_bytes({16, 16, 0, 0, 16, 16, false, -1, true})},
        {"gif_without_colours", Made::gif_without_colours()},
        {"gif_35_bytes", Made::gif_of_35_bytes()},
        {"gif_20000", Made::gif_stating_20000()},
        {"bmp", Made::bmp_bytes()},
        {"tiff", Made::tiff_bytes()},
        {"ico", Made::ico_bytes()},
    };
    for (const auto& [name, bytes] : seeds) {
        // Binary mode keeps the bytes as made, and a file of the same name is replaced.
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // A file that could not be opened shows here too, since the stream is then already in a
        // failed state.
        if (!out) {
            std::fprintf(stderr, "%s: could not write %s\n", argv[0], name);
            return 1;
        }
    }
    return 0;
}
