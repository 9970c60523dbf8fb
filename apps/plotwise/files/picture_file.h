// A background picture read from a file for the canvas: the file's bytes
// are read (to a bound), the size its header states is checked against the
// configured limit before anything is decoded (apps/plotwise/core/
// picture_header.h), and only then the picture is decoded, by the handler
// of the kind its header showed; each failure says which it was, so the
// frame can tell the user rather than clearing the background.
#pragma once

#include "apps/plotwise/core/picture_header.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <wx/image.h>

namespace Plotwise {

struct PictureRead {
    enum class Outcome { read, unreadable, too_large, undecodable };
    Outcome outcome = Outcome::unreadable;
    wxImage image;
    // The header's size (too_large, and read).
    PictureSize size;
};

// Reads and decodes the picture file; the toolkit's own complaints about
// bad bytes are kept quiet.
PictureRead read_picture_file(const StrAsc& path, uint4 max_megapixels);

} // namespace Plotwise
