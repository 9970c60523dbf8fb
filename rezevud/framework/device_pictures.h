// The pictures built into the planner: the device types' pictures, the
// radio modem's jumper pictures and the port-kind pictures, embedded as
// PNG images (made at build time from pictures/pictures.txt) and decoded
// by the picture reader (pictures/core/picture_reader.h) into the model's
// toolkit-free Picture.
//
// get_picture and get_stack_image decode a picture once and hand out the
// shared picture from then on (a holder that changes its picture gets a
// copy of its own). publish_device_pictures puts every device type's
// picture into the toolkit's in-memory file system, once per name, so that
// HTML texts can show them as "memory:<name>".
#pragma once

#include "foundation/int_types.h"
#include "pictures/core/picture.h"
#include "pictures/core/picture_reader.h"

#include <cstddef>
#include <string_view>

namespace Tev::Rezevud {

namespace Pictures {

struct EmbeddedPicture {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// The generated table.
extern const EmbeddedPicture embedded_pictures[];
extern const std::size_t embedded_picture_count;

// The embedded picture of that name; null when there is none.
const EmbeddedPicture* find_embedded(std::string_view name);

} // namespace Pictures

// Adds the in-memory file system's handler once (the program may have
// added it); publishing calls it first.
void ensure_memory_files();

// The embedded picture decoded, shared after its first decoding; no picture
// for a name without one (asked again next time).
Tev::Pictures::Picture get_picture(std::string_view name);

// Makes every registered type's small picture (decoded and scaled, as the
// palette shows it) on a thread of its own, for a program to start once its
// types and image handlers are in place: the first window's palette then
// only shows them. The types are those registered by now. A picture asked
// for on any other thread meanwhile (get_picture, get_stack_image and the
// creators' pictures) waits for the thread to end first, so no picture is
// ever made by two threads. The program waits for it at its shut-down
// (wait_for_small_pictures).
void prepare_small_pictures();

// Waits for prepare_small_pictures' thread when one runs; at once otherwise
// (and on that thread itself).
void wait_for_small_pictures();

// The picture of a port kind, or a question mark for a kind without one (14,
// 0 and every kind above 18 among them).
Tev::Pictures::Picture get_stack_image(int4 kind);

// Whether the port kind has a picture of its own.
bool has_stack_picture(int4 kind);

// Publishes each registered type's large picture as a PNG file under its
// picture file name (a name already published is not added again: the
// toolkit refuses a second file of one name), then lets each type add its
// further pictures. Types without a name or a picture publish nothing.
void publish_device_pictures();

// Publishes them when the in-memory file system is first asked for a file
// it does not hold (and again at each such miss, for types registered
// since), instead of now: a program's first window shows none of them, and
// encoding them all takes longer than the rest of its start.
void publish_device_pictures_when_asked();

// Publishes a picture as a file of the in-memory file system, encoded as
// PNG or JPEG, unless a file of that name was published before; true when
// it was added now.
bool publish_memory_picture(const char* file_name, const Tev::Pictures::Picture& picture,
                            Tev::Pictures::PictureKind kind);

} // namespace Tev::Rezevud
