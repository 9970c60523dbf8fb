// The reader's three decoders (picture_reader.h says what each reads), one
// a library: each asks its library for the stated size, stops there without
// a bound (a probe), refuses a picture over the bound, and otherwise
// decodes. They are the reader's own: callers go through read_picture and
// probe_picture, which choose one by the bytes' kind.
#pragma once

#include "pictures/core/picture_reader.h"

#include <optional>
#include <string_view>

namespace Tev::Pictures::Decoders {

// No bound: stop once the size is known (outcome stated).
PictureRead read_jpeg(std::string_view bytes, std::optional<uint8> max_pixels);
PictureRead read_png(std::string_view bytes, std::optional<uint8> max_pixels);
PictureRead read_gif(std::string_view bytes, std::optional<uint8> max_pixels);

} // namespace Tev::Pictures::Decoders
