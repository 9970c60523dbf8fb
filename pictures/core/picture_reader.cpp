/*
 * Names a picture's kind from its first bytes, hands the bytes to the decoder for that kind, and
 * puts a failed read into words. Probing and reading share one path, dispatch, and differ only in
 * whether a bound goes along. Kinds that are recognised but have no decoder come back with their
 * kind set, which refusal_text relies on to name them.
 */
#include "pictures/core/picture_reader.h"

#include "pictures/core/decoders.h"

#include <string>

namespace Tev::Pictures {

namespace {

// Bytes shorter than the head, even none, give a shorter substr and so compare unequal.
bool starts_with(std::string_view bytes, std::string_view head) { return bytes.substr(0, head.size()) == head; }

// No bound means a probe, which the decoders end once the size is known. A bound of 0 is still a
// bound, and refuses a picture of one pixel.
PictureRead dispatch(std::string_view bytes, std::optional<uint8> max_pixels)
{
    PictureRead out;
    out.kind = kind_of(bytes);
    if (!out.kind) {
        out.outcome = PictureRead::Outcome::not_a_picture;
        return out;
    }
    switch (*out.kind) {
    case PictureKind::jpeg:
        return Decoders::read_jpeg(bytes, max_pixels);
    case PictureKind::png:
        return Decoders::read_png(bytes, max_pixels);
    case PictureKind::gif:
        return Decoders::read_gif(bytes, max_pixels);
    // These leave the switch with the kind set and width and height still 0, since nothing has
    // asked for their size.
    case PictureKind::bmp:
    case PictureKind::tiff:
    case PictureKind::ico:
        break;
    }
    out.outcome = PictureRead::Outcome::unsupported_kind;
    return out;
}

std::string bound_text(uint8 max_pixels)
{
    // Only whole millions are shortened: 4000000 gives "4 megapixels", 4000001 gives "4000001
    // pixels", so the text never rounds the bound.
    if (max_pixels % 1000000u == 0)
        return std::to_string(max_pixels / 1000000u) + " megapixels";
    return std::to_string(max_pixels) + " pixels";
}

} // namespace

const char* kind_name(PictureKind kind)
{
    switch (kind) {
    case PictureKind::png: return "PNG";
    case PictureKind::jpeg: return "JPEG";
    case PictureKind::gif: return "GIF";
    case PictureKind::bmp: return "BMP";
    case PictureKind::tiff: return "TIFF";
    case PictureKind::ico: return "ICO";
    }
    return "";
}

// No head here is the beginning of another, so the order of the tests does not matter. Only the
// head is looked at: bytes that merely start with BM count as a BMP.
std::optional<PictureKind> kind_of(std::string_view bytes)
{
    if (starts_with(bytes, std::string_view("\x89PNG\r\n\x1a\n", 8)))
        return PictureKind::png;
    if (starts_with(bytes, "\xff\xd8\xff"))
        return PictureKind::jpeg;
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a"))
        return PictureKind::gif;
    if (starts_with(bytes, "BM"))
        return PictureKind::bmp;
    // The lengths are given because these heads hold zero bytes: a plain literal would end at the
    // first one, and for the icon heads below that would leave an empty head, which matches
    // everything.
    if (starts_with(bytes, std::string_view("II*\0", 4)) || starts_with(bytes, std::string_view("MM\0*", 4)))
        return PictureKind::tiff;
    // An icon or a cursor: reserved 0, type 1 or 2, then a count of images.
    if (starts_with(bytes, std::string_view("\0\0\1\0", 4)) || starts_with(bytes, std::string_view("\0\0\2\0", 4)))
        return PictureKind::ico;
    return std::nullopt;
}

bool is_decoded_kind(PictureKind kind)
{
    // Must name the same kinds that dispatch sends to a decoder; the fuzz target expects
    // unsupported_kind for the others.
    return kind == PictureKind::png || kind == PictureKind::jpeg || kind == PictureKind::gif;
}

PictureRead probe_picture(std::string_view bytes) { return dispatch(bytes, std::nullopt); }

PictureRead read_picture(std::string_view bytes, uint8 max_pixels) { return dispatch(bytes, max_pixels); }

// max_pixels should be the bound the read was given, as the read does not keep it; only the
// too_large text uses it.
std::string refusal_text(const PictureRead& read, uint8 max_pixels)
{
    switch (read.outcome) {
    case PictureRead::Outcome::read:
    case PictureRead::Outcome::stated:
        return std::string();
    case PictureRead::Outcome::not_a_picture:
        return "it is no PNG, JPEG or GIF picture";
    case PictureRead::Outcome::unsupported_kind:
        // Reads kind unchecked, so a result with this outcome must have it set, as dispatch does.
        return std::string("it is a ") + kind_name(*read.kind) + " picture, which is not read here: save it as PNG or JPEG";
    case PictureRead::Outcome::too_large:
        return "it is " + std::to_string(read.width) + " by " + std::to_string(read.height) + " pixels, more than the " +
               bound_text(max_pixels) + " allowed";
    case PictureRead::Outcome::unreadable:
        return read.fault.empty() ? std::string("it cannot be read") : read.fault;
    case PictureRead::Outcome::damaged:
        break;
    }
    std::string text = "it is cut short or damaged, so it cannot be read whole";
    // Without a fault text the parenthesis is left out, and without a kind the decoder is called
    // "the picture decoder".
    if (!read.fault.empty())
        text += std::string(" (the ") + (read.kind ? kind_name(*read.kind) : "picture") + " decoder says: " +
                read.fault + ")";
    return text;
}

} // namespace Tev::Pictures
