// Picture headers: the kind and size each format states, read from bytes
// made here by the formats' own rules, headers cut short or not pictures
// at all, and the limit in megapixels.
#include "apps/plotwise/core/picture_header.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Plotwise::PictureHeader;
using Plotwise::PictureKind;
using Plotwise::PictureSize;

std::string big(std::uint32_t value, int bytes)
{
    std::string out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
    return out;
}

std::string little(std::uint32_t value, int bytes)
{
    std::string out;
    for (int shift = 0; shift < bytes * 8; shift += 8)
        out += char((value >> shift) & 0xff);
    return out;
}

// A PNG header stating the size, with nothing after it.
std::string png_header(std::uint32_t width, std::uint32_t height)
{
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + big(width, 4) + big(height, 4) +
           std::string("\x08\x02\0\0\0", 5);
}

// A JPEG's start, an APP0 segment of the length given, then a frame header.
std::string jpeg_header(std::uint32_t width, std::uint32_t height, std::uint32_t app_length = 16)
{
    return std::string("\xff\xd8\xff\xe0", 4) + big(app_length, 2) + std::string(app_length - 2, 'a') +
           std::string("\xff\xff\xc2", 3) + big(11, 2) + "\x08" + big(height, 2) + big(width, 2) + "\x01";
}

// A GIF's screen with a global colour table of two entries, then its blocks.
std::string gif(std::uint32_t width, std::uint32_t height, const std::string& blocks)
{
    return "GIF89a" + little(width, 2) + little(height, 2) + std::string("\x80\0\0", 3) + std::string(6, '\x7f') +
           blocks;
}

// An image descriptor with a local colour table of four entries, then its data.
std::string gif_frame(std::uint32_t width, std::uint32_t height)
{
    return "\x2c" + little(0, 2) + little(0, 2) + little(width, 2) + little(height, 2) + "\x81" +
           std::string(12, '\x11') + std::string("\x02\x02\x44\x01\x00", 5);
}

std::string gif_extension() { return std::string("\x21\xf9\x04\x01\x00\x00\x00\x00", 8); }

// A TIFF of either byte order: the directory first, with the entries given
// as (tag, type, value).
std::string tiff(bool little_endian, const std::vector<std::array<std::uint32_t, 3>>& entries)
{
    auto number = [&](std::uint32_t value, int bytes) { return little_endian ? little(value, bytes) : big(value, bytes); };
    std::string out = little_endian ? std::string("II*\0", 4) : std::string("MM\0*", 4);
    out += number(8, 4) + number(std::uint32_t(entries.size()), 2);
    for (const auto& [tag, type, value] : entries) {
        out += number(tag, 2) + number(type, 2) + number(1, 4);
        // A SHORT stands in the field's first two bytes.
        out += type == 3 ? number(value, 2) + std::string(2, '\0') : number(value, 4);
    }
    return out + number(0, 4);
}

PictureHeader header(PictureKind kind, std::uint32_t width, std::uint32_t height)
{
    return PictureHeader{kind, PictureSize{width, height}, std::uint64_t(width) * height};
}

TEST(PlotwisePictureHeader, TheHeadersStateTheKindAndSize)
{
    const std::string bmp_info = std::string("BM", 2) + std::string(12, '\0') + little(40, 4) + little(42, 4);
    struct HeaderCase {
        const char* what;
        std::string bytes;
        std::optional<PictureHeader> header;
    } cases[] = {
        {"PNG", png_header(40, 30) + "IDAT", header(PictureKind::png, 40, 30)},
        {"a PNG header alone, large", png_header(20000, 30000), header(PictureKind::png, 20000, 30000)},
        {"PNG cut inside its header", png_header(20, 30).substr(0, 20), std::nullopt},
        {"PNG without IHDR first", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + std::string(13, '\0'),
         std::nullopt},
        {"JPEG after an application segment", jpeg_header(41, 31), header(PictureKind::jpeg, 41, 31)},
        {"JPEG, a long segment first", jpeg_header(65535, 65535, 60000), header(PictureKind::jpeg, 65535, 65535)},
        {"JPEG cut inside its frame header", jpeg_header(41, 31).substr(0, 26), std::nullopt},
        {"JPEG without a frame header", std::string("\xff\xd8\xff\xe0\x00\x04" "ab\xff\xd9", 10), std::nullopt},
        {"JPEG with a segment longer than the file", std::string("\xff\xd8\xff\xe0\x7f\xff", 6), std::nullopt},
        {"JPEG with a segment length below its own", std::string("\xff\xd8\xff\xe0\x00\x01", 6) + std::string(9, 'x'),
         std::nullopt},
        {"BMP", bmp_info + little(32, 4), header(PictureKind::bmp, 42, 32)},
        {"BMP with rows top-down", bmp_info + little(std::uint32_t(-32), 4), header(PictureKind::bmp, 42, 32)},
        {"BMP of the old header", std::string("BM", 2) + std::string(12, '\0') + little(12, 4) + little(42, 2) +
                                      little(32, 2) + std::string(4, '\0'),
         header(PictureKind::bmp, 42, 32)},
        {"BMP cut short", bmp_info.substr(0, 20), std::nullopt},
        {"GIF, one frame", gif(43, 33, gif_extension() + gif_frame(43, 33) + "\x3b"), header(PictureKind::gif, 43, 33)},
        {"GIF whose frames state more than the screen",
         gif(10, 10, gif_frame(10, 10) + gif_extension() + gif_frame(3000, 2000) + gif_frame(2000, 3000) + "\x3b"),
         PictureHeader{PictureKind::gif, PictureSize{3000, 3000}, 100 + 2 * 6000000}},
        {"GIF cut inside its second frame, the first counted",
         gif(10, 10, gif_frame(2000, 1000) + gif_frame(5000, 5000).substr(0, 6)),
         PictureHeader{PictureKind::gif, PictureSize{2000, 1000}, 2000000}},
        {"GIF whose frames are not there: the screen", gif(300, 200, ""), header(PictureKind::gif, 300, 200)},
        {"GIF with a block of an unknown kind", gif(30, 20, "\x99" + gif_frame(5000, 5000)),
         header(PictureKind::gif, 30, 20)},
        {"GIF cut inside the screen", gif(30, 20, "").substr(0, 12), std::nullopt},
        {"TIFF, little-endian", tiff(true, {{{256, 3, 640}}, {{257, 4, 480}}, {{258, 3, 8}}}),
         header(PictureKind::tiff, 640, 480)},
        {"TIFF, big-endian", tiff(false, {{{254, 4, 0}}, {{256, 4, 70000}}, {{257, 3, 700}}}),
         header(PictureKind::tiff, 70000, 700)},
        {"TIFF without its length", tiff(true, {{{256, 3, 640}}, {{258, 3, 8}}}), std::nullopt},
        {"TIFF of a width that is no number", tiff(true, {{{256, 2, 640}}, {{257, 3, 480}}}), std::nullopt},
        {"TIFF cut inside its directory", tiff(false, {{{256, 4, 640}}, {{257, 4, 480}}}).substr(0, 24), std::nullopt},
        {"TIFF whose directory lies past the end", std::string("II*\0", 4) + little(4000, 4) + std::string(8, '\0'),
         std::nullopt},
        {"text", "this is not a picture", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PictureHeader> read = Plotwise::read_picture_header(c.bytes);
        ASSERT_EQ(read.has_value(), c.header.has_value());
        if (read) {
            EXPECT_EQ(int(read->kind), int(c.header->kind));
            EXPECT_EQ(read->size.width, c.header->size.width);
            EXPECT_EQ(read->size.height, c.header->size.height);
            EXPECT_EQ(read->pixels, c.header->pixels);
        }
    }
}

TEST(PlotwisePictureHeader, TheLimitCountsEveryPixelDecodingFills)
{
    EXPECT_FALSE(Plotwise::picture_too_large(PictureSize{10000, 10000}, 100)) << "exactly the limit";
    EXPECT_TRUE(Plotwise::picture_too_large(PictureSize{10000, 10001}, 100));
    EXPECT_TRUE(Plotwise::picture_too_large(PictureSize{0xffffffffu, 0xffffffffu}, 0xffffffffu / 1000000u));
    EXPECT_TRUE(Plotwise::picture_too_large(PictureSize{20000, 20000}, 100)) << "the plan of 1.2 GB";
    // A GIF's frames together, though none alone is over.
    const PictureHeader frames{PictureKind::gif, PictureSize{8000, 8000}, 3 * 64000000ull};
    EXPECT_TRUE(Plotwise::picture_too_large(frames, 100));
    EXPECT_FALSE(Plotwise::picture_too_large(header(PictureKind::gif, 8000, 8000), 100));
}

} // namespace
