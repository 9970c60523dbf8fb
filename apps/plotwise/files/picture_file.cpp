#include "apps/plotwise/files/picture_file.h"

#include "pictures/toolkit_images.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace Plotwise {

BackgroundRead read_background_bytes(std::string bytes, uint4 max_megapixels)
{
    BackgroundRead out;
    out.picture = Tev::Pictures::read_picture(bytes, Tev::Pictures::megapixels(max_megapixels));
    if (!out.picture.is_read()) {
        out.outcome = BackgroundRead::Outcome::refused;
        return out;
    }
    out.outcome = BackgroundRead::Outcome::read;
    const wxImage image = Tev::Pictures::to_image(out.picture.picture);
    if (*out.picture.kind == Tev::Pictures::PictureKind::gif)
        out.background = BackgroundPicture(image, Tev::Pictures::PictureKind::png);
    else
        out.background = BackgroundPicture(std::move(bytes), *out.picture.kind, image);
    // The image holds the pixels now; the answer keeps the size and the kind.
    out.picture.picture = Tev::Pictures::Picture();
    return out;
}

BackgroundRead read_background_file(const StrAsc& path, uint4 max_megapixels)
{
    BackgroundRead out;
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
    // No picture file of a size a background may have is this long.
    if (std::size_t(length) > Tev::Pictures::max_picture_file_bytes)
        return out;
    std::string bytes(std::size_t(length), '\0');
    if (length > 0 && !file.read(bytes.data(), length))
        return out;
    return read_background_bytes(std::move(bytes), max_megapixels);
}

} // namespace Plotwise
