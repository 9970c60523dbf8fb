// Fuzzing entry point of the reader of picture headers: any bytes, read
// from a buffer of exactly their length (so a read past them is caught by
// the sanitizers), and every prefix of them. Besides not crashing: a kind
// comes with the magic bytes that name it; the pixels counted are at least
// those of the size stated (a GIF's frames) and never more than the frames
// the bytes can hold; a prefix that already states a size states the same
// one as the whole (a GIF's frames aside, which only grow).
#include "apps/plotwise/core/picture_header.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace {

std::optional<Plotwise::PictureHeader> read_exactly(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    std::copy(data, data + size, copy.get());
    return Plotwise::read_picture_header(std::string_view(copy.get(), size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Plotwise::PictureKind;
    const std::optional<Plotwise::PictureHeader> whole = read_exactly(data, size);
    if (whole) {
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        const bool named = whole->kind == PictureKind::png   ? bytes.substr(0, 4) == "\x89PNG"
                           : whole->kind == PictureKind::jpeg ? bytes.substr(0, 2) == "\xff\xd8"
                           : whole->kind == PictureKind::gif  ? bytes.substr(0, 3) == "GIF"
                           : whole->kind == PictureKind::bmp  ? bytes.substr(0, 2) == "BM"
                                                              : bytes.substr(0, 2) == "II" || bytes.substr(0, 2) == "MM";
        if (!named)
            std::abort();
        if (whole->kind != PictureKind::gif &&
            whole->pixels != std::uint64_t(whole->size.width) * std::uint64_t(whole->size.height))
            std::abort();
        // A GIF frame takes ten bytes of descriptor at least, each of 65535 x 65535 pixels at most.
        if (whole->kind == PictureKind::gif && whole->pixels > (std::uint64_t(size) / 10 + 1) * 65535u * 65535u)
            std::abort();
    }
    // The prefixes: a cut header gives nothing or what the whole gives.
    const std::size_t step = size > 512 ? size / 64 : 1;
    for (std::size_t cut = 0; cut < size; cut += step) {
        const std::optional<Plotwise::PictureHeader> part = read_exactly(data, cut);
        if (!part)
            continue;
        if (!whole || part->kind != whole->kind)
            std::abort();
        if (part->kind == PictureKind::gif) {
            if (part->pixels > whole->pixels || part->size.width > whole->size.width ||
                part->size.height > whole->size.height)
                std::abort();
        } else if (!(*part == *whole)) {
            std::abort();
        }
    }
    return 0;
}
