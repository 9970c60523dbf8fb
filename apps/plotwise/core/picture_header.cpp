#include "apps/plotwise/core/picture_header.h"

#include <algorithm>

namespace Plotwise {

namespace {

// Every read below is checked against the bytes' end first: count bytes at
// `at` lie inside when at + count <= size, and at never exceeds size.
bool bytes_inside(std::string_view bytes, std::size_t at, std::size_t count)
{
    return at <= bytes.size() && count <= bytes.size() - at;
}

uint4 big_endian(std::string_view bytes, std::size_t at, std::size_t count)
{
    uint4 out = 0;
    for (std::size_t i = 0; i < count; ++i)
        out = (out << 8) | uint4(static_cast<unsigned char>(bytes[at + i]));
    return out;
}

uint4 little_endian(std::string_view bytes, std::size_t at, std::size_t count)
{
    uint4 out = 0;
    for (std::size_t i = count; i-- > 0;)
        out = (out << 8) | uint4(static_cast<unsigned char>(bytes[at + i]));
    return out;
}

unsigned char byte_at(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

PictureHeader header_of(PictureKind kind, PictureSize size)
{
    return PictureHeader{kind, size, uint8(size.width) * uint8(size.height)};
}

std::optional<PictureHeader> png_header(std::string_view bytes)
{
    if (!bytes_inside(bytes, 0, 24) || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    return header_of(PictureKind::png, PictureSize{big_endian(bytes, 16, 4), big_endian(bytes, 20, 4)});
}

std::optional<PictureHeader> jpeg_header(std::string_view bytes)
{
    // Segments after the start marker, each with its length, until a frame
    // header (SOF0 to SOF15 but DHT, JPG and DAC).
    std::size_t at = 2;
    while (bytes_inside(bytes, at, 4)) {
        if (byte_at(bytes, at) != 0xff)
            return std::nullopt;
        const unsigned marker = byte_at(bytes, at + 1);
        if (marker == 0xff) {
            ++at;
            continue;
        }
        const uint4 length = big_endian(bytes, at + 2, 2);
        if (length < 2)
            return std::nullopt;
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            if (!bytes_inside(bytes, at, 9))
                return std::nullopt;
            return header_of(PictureKind::jpeg, PictureSize{big_endian(bytes, at + 7, 2), big_endian(bytes, at + 5, 2)});
        }
        if (marker == 0xd9 || marker == 0xda)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// Skips a chain of data sub-blocks (a length byte, that many bytes, until a
// length of 0); the offset after it, or nothing when the bytes end first.
std::optional<std::size_t> skip_sub_blocks(std::string_view bytes, std::size_t at)
{
    while (bytes_inside(bytes, at, 1)) {
        const std::size_t length = byte_at(bytes, at);
        ++at;
        if (length == 0)
            return at;
        if (!bytes_inside(bytes, at, length))
            return std::nullopt;
        at += length;
    }
    return std::nullopt;
}

std::size_t colour_table_bytes(unsigned char flags) { return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0; }

std::optional<PictureHeader> gif_header(std::string_view bytes)
{
    if (!bytes_inside(bytes, 0, 13))
        return std::nullopt;
    PictureHeader header{PictureKind::gif, PictureSize{little_endian(bytes, 6, 2), little_endian(bytes, 8, 2)}, 0};
    std::size_t at = 13 + colour_table_bytes(byte_at(bytes, 10));
    // Every frame is decoded, and a frame may state more than the screen:
    // the walk goes on to the trailer, or as far as the bytes reach.
    while (bytes_inside(bytes, at, 1)) {
        const unsigned char kind = byte_at(bytes, at);
        if (kind == 0x3b)
            break;
        // Where the block's data sub-blocks start: after an extension's
        // label, or after an image's descriptor, colour table and code size.
        std::size_t blocks = 0;
        if (kind == 0x21) {
            blocks = at + 2;
        } else if (kind == 0x2c) {
            if (!bytes_inside(bytes, at, 10))
                break;
            const uint4 width = little_endian(bytes, at + 5, 2);
            const uint4 height = little_endian(bytes, at + 7, 2);
            header.size.width = std::max(header.size.width, width);
            header.size.height = std::max(header.size.height, height);
            header.pixels += uint8(width) * uint8(height);
            blocks = at + 10 + colour_table_bytes(byte_at(bytes, at + 9)) + 1;
        } else {
            break;
        }
        if (!bytes_inside(bytes, blocks - 1, 1))
            break;
        const std::optional<std::size_t> next = skip_sub_blocks(bytes, blocks);
        if (!next)
            break;
        at = *next;
    }
    // The screen counts as one frame at least: a GIF without frames fails to decode anyway.
    header.pixels = std::max(header.pixels, uint8(little_endian(bytes, 6, 2)) * uint8(little_endian(bytes, 8, 2)));
    return header;
}

std::optional<PictureHeader> bmp_header(std::string_view bytes)
{
    if (!bytes_inside(bytes, 0, 26))
        return std::nullopt;
    const uint4 info = little_endian(bytes, 14, 4);
    if (info == 12)
        return header_of(PictureKind::bmp, PictureSize{little_endian(bytes, 18, 2), little_endian(bytes, 20, 2)});
    // A negative height means rows top-down; the size is its magnitude.
    const auto height = static_cast<int32_t>(little_endian(bytes, 22, 4));
    return header_of(PictureKind::bmp, PictureSize{little_endian(bytes, 18, 4),
                                                   uint4(height < 0 ? -int64_t(height) : int64_t(height))});
}

std::optional<PictureHeader> tiff_header(std::string_view bytes)
{
    if (!bytes_inside(bytes, 0, 8))
        return std::nullopt;
    const bool little = bytes[0] == 'I';
    auto number = [&](std::size_t at, std::size_t count) {
        return little ? little_endian(bytes, at, count) : big_endian(bytes, at, count);
    };
    // The first image file directory: a count, then entries of twelve
    // bytes (tag, type, count, value); a SHORT value stands in the field's
    // first two bytes in either byte order.
    const std::size_t directory = number(4, 4);
    if (!bytes_inside(bytes, directory, 2))
        return std::nullopt;
    const std::size_t entries = number(directory, 2);
    std::optional<uint4> width, height;
    for (std::size_t entry = 0; entry < entries && (!width || !height); ++entry) {
        const std::size_t at = directory + 2 + entry * 12;
        if (!bytes_inside(bytes, at, 12))
            return std::nullopt;
        const uint4 tag = number(at, 2);
        if (tag != 256 && tag != 257)
            continue;
        const uint4 type = number(at + 2, 2);
        if ((type != 3 && type != 4) || number(at + 4, 4) == 0)
            return std::nullopt;
        const uint4 value = type == 3 ? number(at + 8, 2) : number(at + 8, 4);
        (tag == 256 ? width : height) = value;
    }
    if (!width || !height)
        return std::nullopt;
    return header_of(PictureKind::tiff, PictureSize{*width, *height});
}

} // namespace

std::optional<PictureHeader> read_picture_header(std::string_view bytes)
{
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return png_header(bytes);
    if (bytes.size() >= 2 && byte_at(bytes, 0) == 0xff && byte_at(bytes, 1) == 0xd8)
        return jpeg_header(bytes);
    if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a")
        return gif_header(bytes);
    if (bytes.substr(0, 2) == "BM")
        return bmp_header(bytes);
    if (bytes.substr(0, 4) == std::string_view("II*\0", 4) || bytes.substr(0, 4) == std::string_view("MM\0*", 4))
        return tiff_header(bytes);
    return std::nullopt;
}

bool picture_too_large(const PictureSize& size, uint4 max_megapixels)
{
    return uint8(size.width) * uint8(size.height) > uint8(max_megapixels) * 1000000u;
}

bool picture_too_large(const PictureHeader& header, uint4 max_megapixels)
{
    return header.pixels > uint8(max_megapixels) * 1000000u || picture_too_large(header.size, max_megapixels);
}

} // namespace Plotwise
