// What a picture's header says before any of its pixels is decoded: its
// kind and its size, for PNG, JPEG, GIF, BMP and TIFF, so that a picture
// too large to hold is refused before the decoder allocates it (a plan of
// some hundred kilobytes may state a picture of 65535 x 65535 pixels, 13 GB
// once decoded). The bytes come from outside: the reader reads no byte
// past those it is given, and a header it cannot follow to its end gives
// nothing.
#pragma once

#include "foundation/int_types.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace Plotwise {

struct PictureSize {
    uint4 width = 0;
    uint4 height = 0;
    bool operator==(const PictureSize&) const = default;
};

enum class PictureKind { png, jpeg, gif, bmp, tiff };

struct PictureHeader {
    PictureKind kind = PictureKind::png;
    // The picture's width and height; for a GIF the logical screen's, grown
    // to a frame that states more.
    PictureSize size;
    // The pixels decoding fills: width times height; for a GIF those of
    // every frame (the decoder reads them all), at least the screen's.
    uint8 pixels = 0;
    bool operator==(const PictureHeader&) const = default;
};

// The kind and size the bytes' header states: PNG (IHDR), JPEG (the first
// frame header), GIF (the logical screen and every image descriptor up to
// the trailer or where the bytes end), BMP (the information header), TIFF
// (the first image's width and length); nothing for other bytes or a
// header cut short.
std::optional<PictureHeader> read_picture_header(std::string_view bytes);

// Whether a picture of that size, or that header's pixels, exceeds
// max_megapixels (millions of pixels).
bool picture_too_large(const PictureSize& size, uint4 max_megapixels);
bool picture_too_large(const PictureHeader& header, uint4 max_megapixels);

// Picture files longer than this are refused unread as too large.
inline constexpr std::size_t max_picture_file_bytes = std::size_t(512) << 20;

} // namespace Plotwise
