// The toolkit's image loaders, made ready on a thread of their own while the
// toolkit starts. The desktop theme draws some of its marks from pictures
// (a ticked box's tick from a vector picture), which the toolkit decodes
// with the image library's loaders: the first vector picture loads the
// loader module and the libraries under it, and the first picture of all
// reads the file-type database, milliseconds before the first window could
// show. Decoding one small picture of each kind on the side does that
// early; the window's own pictures then only decode. The loaders guard
// their own start, so the toolkit's thread waits for nothing but a loader
// still being made.
#pragma once

#include <thread>

namespace Tev::Gui {

// Starts the thread (which does nothing where the image library is not in
// the process); the caller joins it.
std::thread load_image_loaders();

} // namespace Tev::Gui
