// The one reader of pictures that users, files and peers give the programs
// (plan backgrounds, customisation icons, device icons, pictures in pages).
// Their bytes meet the decoding libraries' own readers, never a walk of
// ours: libjpeg-turbo for JPEG, libpng for PNG, giflib for GIF. Each is asked
// first for the size the picture states (jpeg_read_header, png_read_info,
// the GIF's screen and first image descriptor) before a pixel is decoded,
// and a picture that states more pixels than the caller's bound is refused
// unread; then the same library decodes it, and every error and every
// warning that means a pixel was made up (data cut short, a bad code) is
// caught and refuses the picture: a picture is given whole or not at all,
// and no decoder's complaint ends the program or reaches its output.
//
// What is read:
// - JPEG: baseline, progressive and arithmetic, grey, YCbCr, RGB and CMYK;
//   stray bytes between segments (the decoder warns and reads on) are
//   read; more than max_jpeg_scans scans are refused.
// - PNG: every colour type and depth, interlaced or not, into 8 bits a
//   channel, with alpha where the picture has any (tRNS included); the
//   chunks after the pixels are read to IEND, so a picture cut short is
//   refused. png_set_user_limits and a bound on ancillary chunks hold.
// - GIF: the first image, placed on the logical screen; the picture is the
//   screen grown to hold that image where it reaches past it; the
//   transparent index of the graphic control before it gives alpha, and
//   what the image leaves of the screen is transparent. Later images are
//   never read (a background or an icon shows one picture).
// - BMP, TIFF and ICO are recognised by their first bytes and refused with
//   their name: no well-kept library here reads them.
#pragma once

#include "foundation/int_types.h"
#include "pictures/core/picture.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tev::Pictures {

enum class PictureKind { png, jpeg, gif, bmp, tiff, ico };

// "PNG", "JPEG", "GIF", "BMP", "TIFF", "ICO".
const char* kind_name(PictureKind kind);

// The kind the bytes' first bytes name; nothing for bytes of no kind here.
std::optional<PictureKind> kind_of(std::string_view bytes);

// Whether pictures of the kind are decoded here.
bool is_decoded_kind(PictureKind kind);

struct PictureRead {
    enum class Outcome {
        read,               // picture holds it
        stated,             // (probe_picture) the library read the size; no pixel decoded
        not_a_picture,      // no kind the first bytes name
        unsupported_kind,   // BMP, TIFF, ICO
        too_large,          // states more pixels than the bound: never decoded
        damaged,            // the library could not read it whole (fault says why)
        unreadable,         // (read_picture_stream) the bytes could not be read (fault says why)
    };
    Outcome outcome = Outcome::not_a_picture;
    std::optional<PictureKind> kind;
    // The size the picture states (stated, read, too_large; damaged when the
    // library got that far).
    uint4 width = 0;
    uint4 height = 0;
    // The library's own words for a damaged picture.
    std::string fault;
    Picture picture;

    bool is_read() const { return outcome == Outcome::read; }
    uint8 pixels() const { return uint8(width) * height; }
};

// A bound in megapixels as pixels.
constexpr uint8 megapixels(uint4 count) { return uint8(count) * 1000000u; }

// Icons, and the pictures of pages in the programs that have no bound of
// their own for them: 4 megapixels (2000 x 2000), 16 MB decoded.
inline constexpr uint8 max_icon_pixels = megapixels(4);

// JPEG scans: a progressive picture needs at most some dozens; each scan
// decodes the whole picture's coefficients again.
inline constexpr int max_jpeg_scans = 500;

// What the bytes state, asked of the library: kind and size, no pixel
// decoded (outcome stated, or why not).
PictureRead probe_picture(std::string_view bytes);

// Decodes the picture when it states at most max_pixels pixels.
PictureRead read_picture(std::string_view bytes, uint8 max_pixels);

// Why a read gave no picture, as a clause to put after "because" or a colon:
// "it is cut short or damaged, so it cannot be read whole (the JPEG
// decoder says: Premature end of JPEG file)", "it is a BMP picture, which
// is not read here: save it as PNG or JPEG", "it is 65000 by 65000 pixels,
// more than the 100 megapixels allowed", "it is no PNG, JPEG or GIF
// picture", "it cannot be read". Empty for a picture read or stated.
std::string refusal_text(const PictureRead& read, uint8 max_pixels);

} // namespace Tev::Pictures
