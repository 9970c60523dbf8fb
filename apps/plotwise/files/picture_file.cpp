#include "apps/plotwise/core/picture_file.h"

#include "apps/plotwise/core/plan_file.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Plotwise {

namespace {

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

std::optional<PictureSize> jpeg_size(std::string_view bytes)
{
    // Segments after the start marker, each with its length, until a frame
    // header (SOF0 to SOF15 but DHT, JPG and DAC).
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xff)
            return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xff) {
            ++at;
            continue;
        }
        const uint4 length = big_endian(bytes, at + 2, 2);
        if (length < 2)
            return std::nullopt;
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            if (at + 9 > bytes.size())
                return std::nullopt;
            return PictureSize{big_endian(bytes, at + 7, 2), big_endian(bytes, at + 5, 2)};
        }
        if (marker == 0xd9 || marker == 0xda)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureSize> picture_header_size(std::string_view bytes)
{
    if (bytes.size() >= 24 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) &&
        bytes.substr(12, 4) == "IHDR")
        return PictureSize{big_endian(bytes, 16, 4), big_endian(bytes, 20, 4)};
    if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8)
        return jpeg_size(bytes);
    if (bytes.size() >= 10 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a"))
        return PictureSize{little_endian(bytes, 6, 2), little_endian(bytes, 8, 2)};
    if (bytes.size() >= 26 && bytes.substr(0, 2) == "BM") {
        const uint4 header = little_endian(bytes, 14, 4);
        if (header == 12)
            return PictureSize{little_endian(bytes, 18, 2), little_endian(bytes, 20, 2)};
        // A negative height means rows top-down; the size is its magnitude.
        const auto height = static_cast<int32_t>(little_endian(bytes, 22, 4));
        return PictureSize{little_endian(bytes, 18, 4), uint4(height < 0 ? -int64_t(height) : int64_t(height))};
    }
    return std::nullopt;
}

bool picture_too_large(const PictureSize& size, uint4 max_megapixels)
{
    return uint64_t(size.width) * uint64_t(size.height) > uint64_t(max_megapixels) * 1000000u;
}

PictureRead read_picture_file(const StrAsc& path, uint4 max_megapixels)
{
    PictureRead out;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.c_str(), error))
        return out;
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file)
        return out;
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0, std::ios::beg);
    if (length < 0 || !file)
        return out;
    if (std::size_t(length) > max_picture_file_bytes) {
        out.outcome = PictureRead::Outcome::too_large;
        return out;
    }
    std::string bytes(std::size_t(length), '\0');
    if (length > 0 && !file.read(bytes.data(), length))
        return out;
    const std::optional<PictureSize> size = picture_header_size(bytes);
    if (!size || size->width == 0 || size->height == 0) {
        out.outcome = PictureRead::Outcome::undecodable;
        return out;
    }
    out.size = *size;
    if (picture_too_large(*size, max_megapixels)) {
        out.outcome = PictureRead::Outcome::too_large;
        return out;
    }
    ensure_picture_handlers();
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY) || !image.IsOk()) {
        out.outcome = PictureRead::Outcome::undecodable;
        return out;
    }
    out.outcome = PictureRead::Outcome::read;
    out.image = image;
    return out;
}

} // namespace Plotwise
