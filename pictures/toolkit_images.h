// The picture reader (pictures/core/picture_reader.h) where the toolkit
// shows pictures: a Picture as a wxImage and back, pictures read from bytes
// straight into images, and the toolkit's image handlers put over to the
// reader.
//
// install_picture_handlers takes out every image handler the toolkit
// registers for a kind of picture file (its own BMP decoder is there from
// the start, wxInitAllImageHandlers adds a dozen more) and registers, for
// PNG, JPEG and GIF, handlers that read through the reader under a bound
// and encode through the toolkit's own encoders (our pictures only). Every
// place the toolkit decodes a picture by itself then meets the reader: a
// page's <img>, an icon bundle, the clipboard's bitmap (which GTK hands over
// as PNG), wxImage::LoadFile. A program calls it once at start, in place of
// wxInitAllImageHandlers, and again to change the bound. A later
// wxInitAllImageHandlers would add the toolkit's decoders of the other kinds
// back, but not of PNG, JPEG and GIF (it adds a handler only for a type it
// lacks).
#pragma once

#include "foundation/int_types.h"
#include "pictures/core/picture.h"
#include "pictures/core/picture_reader.h"

#include <wx/image.h>
#include <wx/stream.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace Tev::Pictures {

// The picture's pixels, alpha and mask in an image of its own; an image
// that is not valid for no picture.
wxImage to_image(const Picture& picture);
// The image's pixels, alpha and mask as a picture; none for an image that
// is not valid.
Picture from_image(const wxImage& image);

// Bytes of a stream read to its end for the reader, refused past this.
inline constexpr std::size_t max_picture_file_bytes = std::size_t(512) << 20;

// Reads the stream to its end (at most max_picture_file_bytes) and the
// picture in it: unreadable when the stream fails or holds more.
PictureRead read_picture_stream(wxInputStream& stream, uint8 max_pixels);

// Registers the reader's handlers (see above) with the bound for what they
// decode; the handlers the toolkit had for picture kinds go.
void install_picture_handlers(uint8 max_pixels);
// The bound the handlers hold to now (max_icon_pixels before any install).
uint8 picture_handler_bound();

// The image encoded as PNG or JPEG (the toolkit's encoders, the JPEG one at
// its default quality); empty when encoding fails or for another kind.
std::string encode_image(const wxImage& image, PictureKind kind);

} // namespace Tev::Pictures
