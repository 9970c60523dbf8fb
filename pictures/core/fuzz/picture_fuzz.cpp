// Fuzzing entry point of the picture reader beside its decoding libraries:
// any bytes, from a buffer of exactly their length (a read past them is
// caught by the sanitizers), and some prefixes of them. Besides no crash
// and no leak:
// - a picture read is as large as the size it stated, never more, within
//   the bound, and the probe states that size without decoding;
// - a picture over the bound is refused unread, and one read whole is
//   refused once the bound is a pixel below its size;
// - the kind is the one its first bytes name, and the kinds not decoded
//   here are refused as such;
// - a prefix that reads (a JPEG without its end marker, a GIF past its
//   first image) states what the whole states.
#include "pictures/core/picture_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

using Tev::Pictures::PictureRead;

// Small enough to decode many inputs a second, large enough for every seed.
constexpr uint8 fuzz_bound = Tev::Pictures::megapixels(4);

PictureRead read_exactly(const std::uint8_t* data, std::size_t size, uint8 bound, bool probe)
{
    const std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    std::copy(data, data + size, copy.get());
    const std::string_view bytes(copy.get(), size);
    return probe ? Tev::Pictures::probe_picture(bytes) : Tev::Pictures::read_picture(bytes, bound);
}

void must(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PictureRead read = read_exactly(data, size, fuzz_bound, false);
    const PictureRead probe = read_exactly(data, size, fuzz_bound, true);
    must(read.kind == Tev::Pictures::kind_of(bytes) && probe.kind == read.kind);
    must(!probe.picture.is_valid());
    if (read.kind && !Tev::Pictures::is_decoded_kind(*read.kind))
        must(read.outcome == PictureRead::Outcome::unsupported_kind);
    switch (read.outcome) {
    case PictureRead::Outcome::read:
        must(read.picture.is_valid() && read.picture.width() == read.width && read.picture.height() == read.height);
        must(read.pixels() <= fuzz_bound && read.pixels() > 0);
        must(probe.outcome == PictureRead::Outcome::stated && probe.width == read.width && probe.height == read.height);
        must(read_exactly(data, size, read.pixels() - 1, false).outcome == PictureRead::Outcome::too_large);
        break;
    case PictureRead::Outcome::too_large:
        must(!read.picture.is_valid() && read.pixels() > fuzz_bound);
        must(probe.outcome == PictureRead::Outcome::stated && probe.width == read.width && probe.height == read.height);
        break;
    case PictureRead::Outcome::stated:
    case PictureRead::Outcome::unreadable:
        std::abort();
    default:
        must(!read.picture.is_valid());
        must(!Tev::Pictures::refusal_text(read, fuzz_bound).empty());
        break;
    }
    for (std::size_t cut = size / 8; cut < size; cut += size / 8 + 1) {
        const PictureRead part = read_exactly(data, cut, fuzz_bound, false);
        if (part.is_read())
            must(probe.outcome == PictureRead::Outcome::stated && part.width == probe.width &&
                 part.height == probe.height);
    }
    return 0;
}
