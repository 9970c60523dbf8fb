// A background picture read from a file for the canvas: the file's bytes
// are read (to a bound), the size its header states is checked against the
// configured limit before anything is decoded, and only then the picture
// is decoded; each failure says which it was, so the frame can tell the
// user rather than clearing the background.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <wx/image.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace Plotwise {

struct PictureSize {
    uint4 width = 0;
    uint4 height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The size a PNG, JPEG, GIF or BMP states in its header; nothing for other
// bytes or a header cut short.
std::optional<PictureSize> picture_header_size(std::string_view bytes);

// Whether a picture of that size exceeds max_megapixels (millions of
// pixels).
bool picture_too_large(const PictureSize& size, uint4 max_megapixels);

struct PictureRead {
    enum class Outcome { read, unreadable, too_large, undecodable };
    Outcome outcome = Outcome::unreadable;
    wxImage image;
    // The header's size (too_large, and read).
    PictureSize size;
};

// Files longer than this are refused unread as too large.
inline constexpr std::size_t max_picture_file_bytes = std::size_t(512) << 20;

// Reads and decodes the picture file; the toolkit's own complaints about
// bad bytes are kept quiet.
PictureRead read_picture_file(const StrAsc& path, uint4 max_megapixels);

} // namespace Plotwise
