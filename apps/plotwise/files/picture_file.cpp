#include "apps/plotwise/files/picture_file.h"

#include "apps/plotwise/files/plan_archive.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Plotwise {

namespace {

// The handler that decodes the kind the header showed: another handler
// would not keep to the size that was checked.
wxBitmapType handler_of(PictureKind kind)
{
    switch (kind) {
    case PictureKind::png: return wxBITMAP_TYPE_PNG;
    case PictureKind::jpeg: return wxBITMAP_TYPE_JPEG;
    case PictureKind::gif: return wxBITMAP_TYPE_GIF;
    case PictureKind::bmp: return wxBITMAP_TYPE_BMP;
    case PictureKind::tiff: return wxBITMAP_TYPE_TIFF;
    }
    return wxBITMAP_TYPE_INVALID;
}

} // namespace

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
    const std::optional<PictureHeader> header = read_picture_header(bytes);
    if (!header || header->size.width == 0 || header->size.height == 0) {
        out.outcome = PictureRead::Outcome::undecodable;
        return out;
    }
    out.size = header->size;
    if (picture_too_large(*header, max_megapixels)) {
        out.outcome = PictureRead::Outcome::too_large;
        return out;
    }
    ensure_picture_handlers();
    const wxBitmapType type = handler_of(header->kind);
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (wxImage::FindHandler(type) == nullptr || !image.LoadFile(stream, type) || !image.IsOk()) {
        out.outcome = PictureRead::Outcome::undecodable;
        return out;
    }
    out.outcome = PictureRead::Outcome::read;
    out.image = image;
    return out;
}

} // namespace Plotwise
