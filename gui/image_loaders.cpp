#include "gui/image_loaders.h"

#include "platform/shared_library.h"

#include <cstddef>

namespace Tev::Gui {

namespace {

// The image library's loader calls, looked up in the library the toolkit
// has loaded already: no build needs its headers for four calls.
using LoaderNew = void* (*)();
using LoaderWrite = int (*)(void* loader, const unsigned char* data, std::size_t size, void** error);
using LoaderClose = int (*)(void* loader, void** error);
using ObjectUnref = void (*)(void* object);

// A picture of one pixel in each format the theme draws its marks from.
const unsigned char one_pixel_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x60, 0x60, 0xf8, 0x0f, 0x00, 0x01, 0x04, 0x01, 0x00,
    0x5f, 0xe5, 0xc3, 0x4b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const char one_pixel_svg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\">"
                             "<rect width=\"1\" height=\"1\" fill=\"#000\"/></svg>";

void decode_samples()
{
    Platform::LibraryHandle library = Platform::load_library("libgdk_pixbuf-2.0.so.0");
    if (library == nullptr)
        return;
    auto make = reinterpret_cast<LoaderNew>(Platform::library_symbol(library, "gdk_pixbuf_loader_new"));
    auto write = reinterpret_cast<LoaderWrite>(Platform::library_symbol(library, "gdk_pixbuf_loader_write"));
    auto close = reinterpret_cast<LoaderClose>(Platform::library_symbol(library, "gdk_pixbuf_loader_close"));
    auto unref = reinterpret_cast<ObjectUnref>(Platform::library_symbol(library, "g_object_unref"));
    if (make == nullptr || write == nullptr || close == nullptr || unref == nullptr) {
        Platform::free_library(library);
        return;
    }
    struct Sample {
        const unsigned char* data;
        std::size_t size;
    };
    const Sample samples[] = {{one_pixel_png, sizeof one_pixel_png},
                              {reinterpret_cast<const unsigned char*>(one_pixel_svg), sizeof one_pixel_svg - 1}};
    for (const Sample& sample : samples) {
        void* loader = make();
        if (loader == nullptr)
            continue;
        // A loader missing from this desktop fails here, quietly: the
        // toolkit meets the same lack later and copes with it as ever.
        write(loader, sample.data, sample.size, nullptr);
        close(loader, nullptr);
        unref(loader);
    }
    Platform::free_library(library);
}

} // namespace

std::thread load_image_loaders() { return std::thread(decode_samples); }

} // namespace Tev::Gui
