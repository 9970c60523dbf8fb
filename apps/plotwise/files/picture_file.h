// A background picture a user gives: a picture file chosen with Change
// Background Image, or the PNG bytes the clipboard holds. The bytes (a file
// read to a bound) meet the picture reader (pictures/core/picture_reader.h):
// its decoding library is asked for the size first, a picture over the
// configured limit is refused before a pixel is decoded, and one the
// library cannot read whole is refused before it could replace the
// background. A picture read is kept as its bytes, unchanged, for the plan
// to store (a GIF, which the plan file cannot hold as such, as the PNG of
// its picture). Each refusal says why, so the frame can tell the user and
// leave the background as it was.
#pragma once

#include "apps/plotwise/files/plan_archive.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "pictures/core/picture_reader.h"

#include <string>

namespace Plotwise {

struct BackgroundRead {
    enum class Outcome { read, unreadable, refused };
    Outcome outcome = Outcome::unreadable;
    // The picture to show and store (read).
    BackgroundPicture background;
    // The reader's answer: why it was refused (too large with the stated
    // size, another kind, not a picture, damaged with the library's words).
    Tev::Pictures::PictureRead picture;
};

// Reads the picture file (a folder, a missing or unreadable file, one
// longer than max_picture_file_bytes: unreadable).
BackgroundRead read_background_file(const StrAsc& path, uint4 max_megapixels);
// The same over bytes given in memory.
BackgroundRead read_background_bytes(std::string bytes, uint4 max_megapixels);

} // namespace Plotwise
