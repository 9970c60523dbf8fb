// PNG through libpng. Its errors leave by longjmp to the one call that set
// the jump, which holds nothing a destructor must end: what a read keeps
// (the library's state, the rows, the result) is its caller's.
#include "pictures/core/decoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

namespace Tev::Pictures::Decoders {

namespace {

// The ancillary chunks a picture may bring: their count, and the bytes one
// may hold once inflated (a colour profile of some kilobytes; a text of a
// few).
constexpr png_uint_32 png_chunks_kept = 1000;
constexpr png_alloc_size_t png_chunk_bytes = png_alloc_size_t(8) << 20;
// The largest width and height libpng takes at all.
constexpr png_uint_32 png_widest = 0x7fffffff;

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string_view bytes;
    std::size_t at = 0;
    std::string fault;
    std::vector<uint1> rows;
    std::vector<png_bytep> row_starts;
    PictureRead out;

    PngRead() = default;
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;
    ~PngRead()
    {
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

[[noreturn]] void leave_png(png_structp png, png_const_charp message)
{
    static_cast<PngRead*>(png_get_error_ptr(png))->fault = message != nullptr ? message : "";
    png_longjmp(png, 1);
}

// libpng's warnings leave every pixel as the picture has it (a bad
// ancillary chunk is dropped; what takes a pixel away is an error).
void ignore_png_warning(png_structp, png_const_charp) {}

void read_png_bytes(png_structp png, png_bytep to, png_size_t count)
{
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (count > read->bytes.size() - read->at)
        png_error(png, "the picture's bytes end before its end");
    std::memcpy(to, read->bytes.data() + read->at, count);
    read->at += count;
}

// Red, green and blue from a row of 3 or 4 channels, alpha from the 4th.
void split_row(const uint1* from, uint4 width, int channels, uint1* rgb, uint1* alpha)
{
    if (channels == 3) {
        std::memcpy(rgb, from, std::size_t(width) * 3);
        return;
    }
    for (uint4 x = 0; x < width; ++x, from += 4, rgb += 3) {
        rgb[0] = from[0];
        rgb[1] = from[1];
        rgb[2] = from[2];
        *alpha++ = from[3];
    }
}

// Every call into the library: a failure returns false by the jump.
bool run_png(PngRead& read, std::optional<uint8> max_pixels)
{
    png_structp png = read.png;
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    read.info = png_create_info_struct(png);
    if (read.info == nullptr)
        png_error(png, "no memory for the picture's header");
    png_set_read_fn(png, &read, read_png_bytes);
    const png_uint_32 widest = max_pixels ? png_uint_32(std::min<uint8>(*max_pixels, png_widest)) : png_widest;
    png_set_user_limits(png, std::max<png_uint_32>(widest, 1), std::max<png_uint_32>(widest, 1));
    png_set_chunk_cache_max(png, png_chunks_kept);
    png_set_chunk_malloc_max(png, png_chunk_bytes);
    png_read_info(png, read.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(png, read.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    read.out.width = width;
    read.out.height = height;
    if (!max_pixels) {
        read.out.outcome = PictureRead::Outcome::stated;
        return true;
    }
    if (read.out.pixels() > *max_pixels) {
        read.out.outcome = PictureRead::Outcome::too_large;
        return true;
    }
    // Eight bits of red, green and blue, and alpha where there is any.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, read.info);
    const int channels = png_get_channels(png, read.info);
    if ((channels != 3 && channels != 4) || png_get_rowbytes(png, read.info) != std::size_t(width) * channels)
        png_error(png, "the decoder gives rows of another layout");
    read.out.picture = Picture(width, height, channels == 4);
    uint1* rgb = read.out.picture.change_rgb();
    uint1* alpha = channels == 4 ? read.out.picture.change_alpha() : nullptr;
    const std::size_t row_bytes = std::size_t(width) * std::size_t(channels);
    if (passes == 1) {
        read.rows.resize(row_bytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, read.rows.data(), nullptr);
            split_row(read.rows.data(), width, channels, rgb + std::size_t(y) * width * 3,
                      alpha != nullptr ? alpha + std::size_t(y) * width : nullptr);
        }
    } else {
        // The passes fill the rows in turn: all of them are held.
        read.rows.resize(row_bytes * height);
        read.row_starts.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            read.row_starts[y] = read.rows.data() + std::size_t(y) * row_bytes;
        png_read_image(png, read.row_starts.data());
        for (png_uint_32 y = 0; y < height; ++y)
            split_row(read.row_starts[y], width, channels, rgb + std::size_t(y) * width * 3,
                      alpha != nullptr ? alpha + std::size_t(y) * width : nullptr);
    }
    // The chunks after the pixels, to the end: a picture cut short there is
    // not whole either.
    png_read_end(png, nullptr);
    read.out.outcome = PictureRead::Outcome::read;
    return true;
}

} // namespace

PictureRead read_png(std::string_view bytes, std::optional<uint8> max_pixels)
{
    PngRead read;
    read.bytes = bytes;
    read.out.kind = PictureKind::png;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, leave_png, ignore_png_warning);
    if (read.png == nullptr) {
        read.out.outcome = PictureRead::Outcome::damaged;
        read.out.fault = "the decoder could not start";
        return std::move(read.out);
    }
    if (!run_png(read, max_pixels)) {
        // Past the user limits libpng states no size: asked again without
        // them, a picture over the bound is said as such, with its size.
        if (max_pixels) {
            PictureRead stated = read_png(bytes, std::nullopt);
            if (stated.outcome == PictureRead::Outcome::stated && stated.pixels() > *max_pixels) {
                stated.outcome = PictureRead::Outcome::too_large;
                return stated;
            }
        }
        read.out.outcome = PictureRead::Outcome::damaged;
        read.out.fault = read.fault;
        read.out.picture = Picture();
    }
    return std::move(read.out);
}

} // namespace Tev::Pictures::Decoders
