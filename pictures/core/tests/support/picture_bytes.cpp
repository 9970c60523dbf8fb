/*
 * Makes the pictures the tests read, as strings of bytes. Whole ones are written by libjpeg,
 * libpng and giflib from colours that depend only on a pixel's place, so a test can work out what
 * it must get back. The broken and odd ones are either such a picture with some bytes changed or
 * put in, or a few bytes written by hand. A writer's failure that is noticed here is thrown by
 * must.
 */
#include "pictures/core/tests/support/picture_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace Tev::Pictures::Testing {

namespace {

// Overwrites four bytes that must already be there; the string does not grow. 65000 becomes 00 00
// fd e8.
void put_big_endian(std::string& bytes, std::size_t at, uint4 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char((value >> (24 - 8 * i)) & 0xff);
}

// The io pointer is the string given to png_set_write_fn, which has to live until png_write_end is
// done.
void append_png(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// A string needs no flushing, but a null here would make libpng use its own flush, which takes the
// io pointer for a FILE.
void flush_png(png_structp) {}

// giflib takes a count other than size for a failed write.
int append_gif(GifFileType* gif, const GifByteType* data, int size)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), std::size_t(size));
    return size;
}

void must(bool done, const char* what)
{
    if (!done)
        throw std::runtime_error(std::string("making a test picture failed: ") + what);
}

// Keeps the low 16 bits, low byte first: 20000 is 4e20 in hexadecimal and becomes 20 4e.
std::string little_endian_word(uint4 value) { return std::string{char(value & 0xff), char((value >> 8) & 0xff)}; }

} // namespace

Rgb8 sample_colour(uint4 x, uint4 y)
{
    // The unsigned product wraps at 32 bits and the shift keeps its top five, so noise lies from 0
    // to 31. At (1, 0) it is 6, which makes the colour 11, 18, 43. Neighbours differ irregularly,
    // so a shifted or swapped row shows up in a comparison.
    const uint4 noise = (x * 7919u + y * 104729u) * 2654435761u >> 27;
    return Rgb8{uint1((x * 5 + noise) & 0xff), uint1((y * 3 + noise * 3) & 0xff), uint1((x + y + noise * 7) & 0xff)};
}

std::string jpeg_bytes(uint4 width, uint4 height, const JpegMaking& making)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the whole process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and a size of 0 the library allocates the memory itself and enlarges it
    // as needed; freeing it is left to the caller.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = making.grey ? 1 : making.cmyk ? 4 : 3;
    info.in_color_space = making.grey ? JCS_GRAYSCALE : making.cmyk ? JCS_CMYK : JCS_RGB;
    // Reads in_color_space, so that is set above, and resets the other settings, so the colour
    // space, quality and progression have to follow.
    jpeg_set_defaults(&info);
    if (making.cmyk)
        jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, making.quality, TRUE);
    if (making.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * std::size_t(info.input_components));
    // jpeg_write_scanlines moves next_scanline on, which ends the loop and serves as y for the
    // colour.
    while (info.next_scanline < info.image_height) {
        for (uint4 x = 0; x < width; ++x) {
            const Rgb8 c = making.plain ? making.colour : sample_colour(x, info.next_scanline);
            JSAMPLE* at = row.data() + std::size_t(x) * std::size_t(info.input_components);
            if (making.grey) {
                at[0] = c.green;
            } else if (making.cmyk) {
                // Inverted inks: what is stored is 255 less the ink.
                at[0] = c.red;
                at[1] = c.green;
                at[2] = c.blue;
                // Stored as 255, black is no ink at all, so the other three channels alone carry
                // the colour and a reader should get back c.
                at[3] = 255;
            } else {
                at[0] = c.red;
                at[1] = c.green;
                at[2] = c.blue;
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress. jpeg_destroy_compress does not
    // free the buffer, so it is copied first and freed by hand.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

std::string png_bytes(uint4 width, uint4 height, const PngMaking& making)
{
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // One check serves both calls, as png_create_info_struct returns null for a null writer.
    must(png != nullptr && info != nullptr, "PNG writer");
    png_set_write_fn(png, &bytes, append_png, flush_png);
    int colour_type = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    switch (making.colours) {
    case PngColours::rgb: break;
    case PngColours::rgba: colour_type = PNG_COLOR_TYPE_RGB_ALPHA; break;
    case PngColours::palette_with_transparency: colour_type = PNG_COLOR_TYPE_PALETTE; break;
    case PngColours::grey16:
        colour_type = PNG_COLOR_TYPE_GRAY;
        depth = 16;
        break;
    }
    png_set_IHDR(png, info, width, height, depth, colour_type,
                 making.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (making.colours == PngColours::palette_with_transparency) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 4);
        // A single entry covers index 0; PNG takes palette entries without one as opaque.
        png_byte alpha[1] = {0};
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    png_write_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(row_bytes));
    for (uint4 y = 0; y < height; ++y)
        for (uint4 x = 0; x < width; ++x) {
            const Rgb8 c = sample_colour(x, y);
            png_byte* row = rows[y].data();
            switch (making.colours) {
            case PngColours::rgb:
                row[x * 3] = c.red;
                row[x * 3 + 1] = c.green;
                row[x * 3 + 2] = c.blue;
                break;
            case PngColours::rgba:
                row[x * 4] = c.red;
                row[x * 4 + 1] = c.green;
                row[x * 4 + 2] = c.blue;
                // Runs from 0 at the left edge to 255 at the right: in a picture 7 wide, x = 3
                // gives 765 / 6 = 127. The max keeps a width of 1 from dividing by zero.
                row[x * 4 + 3] = png_byte(x * 255 / std::max<uint4>(width - 1, 1));
                break;
            case PngColours::palette_with_transparency:
                row[x] = png_byte((x + y) % 4);
                break;
            case PngColours::grey16:
                // PNG stores 16 bits high byte first, so green is the coarse part of the grey and
                // red the fine part.
                row[x * 2] = c.green;
                row[x * 2 + 1] = c.red;
                break;
            }
        }
    std::vector<png_bytep> starts;
    for (auto& row : rows)
        starts.push_back(row.data());
    // Needs all rows at once, because an interlaced picture is written by going over them once for
    // each pass.
    png_write_image(png, starts.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string gif_bytes(const GifMaking& making)
{
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, append_gif, &error);
    must(gif != nullptr, "GIF writer");
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Set before the screen, since the file's first bytes, with the version in them, are written
    // along with it; the graphic control below belongs to GIF89a.
    EGifSetGifVersion(gif, true);
    must(EGifPutScreenDesc(gif, int(making.screen_width), int(making.screen_height), 2, 0, map) == GIF_OK, "screen");
    if (making.transparent_index >= 0) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, making.transparent_index};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // A graphic control applies to the image that follows it, so it goes out before the
        // image's description.
        must(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK, "graphic control");
    }
    must(EGifPutImageDesc(gif, int(making.left), int(making.top), int(making.width), int(making.height),
                          making.interlaced, nullptr) == GIF_OK,
         "image");
    // giflib writes lines in the order it gets them, so interlacing has to be done here. Four
    // passes over ten rows give 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; the index is still taken from the
    // true row y.
    std::vector<uint4> order;
    if (making.interlaced) {
        const uint4 starts[] = {0, 4, 2, 1};
        const uint4 steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (uint4 y = starts[pass]; y < making.height; y += steps[pass])
                order.push_back(y);
    } else {
        for (uint4 y = 0; y < making.height; ++y)
            order.push_back(y);
    }
    std::vector<GifPixelType> line(making.width);
    for (uint4 y : order) {
        for (uint4 x = 0; x < making.width; ++x)
            line[x] = GifPixelType((x + y) % 4);
        must(EGifPutLine(gif, line.data(), int(making.width)) == GIF_OK, "row");
    }
    if (making.second_image) {
        must(EGifPutImageDesc(gif, 0, 0, 8, 8, false, nullptr) == GIF_OK, "second image");
        std::vector<GifPixelType> blue(8, 3);
        for (int y = 0; y < 8; ++y)
            must(EGifPutLine(gif, blue.data(), 8) == GIF_OK, "second image's row");
    }
    // Writes the closing byte and frees gif, so bytes is whole only now. The screen description
    // took a copy of map, which is why map is freed separately.
    must(EGifCloseFile(gif, &error) == GIF_OK, "GIF end");
    GifFreeMapObject(map);
    return bytes;
}

// Only the header changes, the pixel data stays. A picture of 40 x 30 in RGB holds 30 * (1 + 120)
// = 3630 bytes of rows; a header of 30 x 40 asks for 40 * (1 + 90) = 3640, so the decoder runs out
// of data.
std::string png_stating(std::string png, uint4 width, uint4 height)
{
    // Signature (8), length (4), "IHDR" at 12, width at 16, height at 20, check sum at 29.
    put_big_endian(png, 16, width);
    put_big_endian(png, 20, height);
    // The sum covers the type (4) and the header's data (13), 17 bytes from 12 up to 29. With the
    // old sum the header itself would be refused and its size not reported.
    const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    put_big_endian(png, 29, uint4(sum));
    return png;
}

std::string png_with_bad_data_sum(std::string png)
{
    const std::size_t data = png.find("IDAT");
    must(data != std::string::npos, "no IDAT");
    // The data starts 4 after the type's first letter, so this is its third byte. An XOR with a
    // value other than 0 is sure to change it, and the chunk's sum is left as it was.
    png[data + 6] = char(png[data + 6] ^ 0x5a);
    return png;
}

std::string gif_without_colours()
{
    std::string bytes = "GIF89a";
    // The zero flags say that no colour table follows the screen, and those after the image's size
    // say the same for the image.
    bytes += little_endian_word(16) + little_endian_word(16) + std::string("\0\0\0", 3);
    bytes += "," + little_endian_word(0) + little_endian_word(0) + little_endian_word(16) + little_endian_word(16);
    bytes += std::string("\0", 1);
    bytes += "\x02\x01\x44";
    return bytes;
}

namespace {

// The screen says 16 x 16 and only the image says 20000 x 20000, so the size to refuse is found
// past the header. The stray byte stands where a block must begin, and a decoder stops there
// before it meets that size. Without it there are 34 bytes, with it 35.
std::string gif_20000(bool stray_byte)
{
    std::string bytes = "GIF89a";
    bytes += little_endian_word(16) + little_endian_word(16) + std::string("\x80\0\0", 3);
    bytes += std::string("\0\0\0\xff\xff\xff", 6);
    if (stray_byte)
        bytes += std::string("\0", 1);
    bytes += "," + little_endian_word(0) + little_endian_word(0) + little_endian_word(20000) + little_endian_word(20000);
    bytes += std::string("\0", 1);
    bytes += "\x02\x02\x4c\x01;";
    return bytes;
}

} // namespace

std::string gif_of_35_bytes() { return gif_20000(true); }

std::string gif_stating_20000() { return gif_20000(false); }

std::string jpeg_with_markers_before_frame(uint4 width, uint4 height)
{
    const std::string real = jpeg_bytes(width, height);
    std::string bytes = real.substr(0, 2);   // SOI
    bytes += "\xff\xd0";                     // RST0, no length
    bytes += std::string("\0\x08", 2);       // stray bytes: the decoder skips them with a warning
    // APP15 of 2 + 21 bytes: 2 bytes, then the false frame header where a
    // walk that took "00 08" for RST0's length lands (offset 12).
    bytes += std::string("\xff\xef\0\x17", 4);
    // The segment's length of 23 counts itself (2), these two bytes and the 19 of the false
    // header. That header claims 20000 x 20000, so a reader that lands on it reports a wrong size.
    bytes += std::string("\0\0", 2);
    bytes += std::string("\xff\xc0\0\x11\x08\x4e\x20\x4e\x20\x03\x01\x11\0\x02\x11\x01\x03\x11\x01", 19);
    bytes += "\xff\x01";   // TEM, no length
    // Leaves out the first two bytes, already written above, so the start marker comes only once.
    bytes += real.substr(2);
    return bytes;
}

std::string jpeg_with_stray_byte(uint4 width, uint4 height)
{
    std::string bytes = jpeg_bytes(width, height);
    // After the first segment (APP0 at 2: marker, then its length).
    const std::size_t after = 4 + ((std::size_t(uint1(bytes[4])) << 8) | uint1(bytes[5]));
    // A segment's length counts its own two bytes but not the marker, hence the 4 above: an APP0
    // of length 16 ends at offset 20.
    bytes.insert(after, 1, '\0');
    return bytes;
}

// A signature and zeros are enough, as the tests expect this kind to be refused without a size.
std::string bmp_bytes() { return "BM" + std::string(52, '\0'); }

std::string tiff_bytes() { return std::string("II*\0\x08\0\0\0", 8) + std::string(16, '\0'); }

// The length is passed along because a literal taken as a plain C string would end at its first
// zero byte, here at once.
std::string ico_bytes() { return std::string("\0\0\1\0\1\0", 6) + std::string(16, '\0'); }

} // namespace Tev::Pictures::Testing
