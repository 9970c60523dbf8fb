/*
 * Feeds pictures made in memory to read_picture and probe_picture and holds what comes back
 * against values known beforehand. A table of whole, odd, cut and oversized pictures fixes the
 * outcome, kind and size of a read, then hands the same bytes to the probe so that both must agree
 * on the size. The tests after it look at single pixels, at the pixel bound to within one pixel,
 * and at the sentences refusal_text makes. The tests share only a constant, so their order does
 * not matter.
 */
#include "pictures/core/picture_reader.h"

#include "pictures/core/tests/support/picture_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using Tev::Pictures::PictureKind;
using Tev::Pictures::PictureRead;
using Tev::Pictures::probe_picture;
using Tev::Pictures::read_picture;
namespace Made = Tev::Pictures::Testing;

// Counted in pixels, not bytes: 65000 x 65000 is 4,225,000,000 and 20000 x 20000 is 400,000,000,
// so both of these stated sizes in the table lie over the bound.
constexpr uint8 hundred_megapixels = Tev::Pictures::megapixels(100);

// The bytes come from a function, so a sample is made only when its row runs, inside that row's
// trace. An empty kind stands for bytes that are no picture; width and height are 0 where the read
// fails before a size is known. alpha is compared only for a picture that was read.
struct ReadRow {
    const char* what;
    std::function<std::string()> bytes;
    PictureRead::Outcome outcome;
    std::optional<PictureKind> kind;
    uint4 width;
    uint4 height;
    bool alpha = false;
};

std::string cut(std::string bytes, std::size_t length)
{
    // length must not exceed the size: resize would then append zero bytes instead of cutting.
    bytes.resize(length);
    return bytes;
}

TEST(PictureReader, ReadsWholePicturesAndRefusesTheRestWithTheStatedSize)
{
    using O = PictureRead::Outcome;
    // The cuts are counted from the formats. A PNG's end chunk is 12 bytes (length, type and check
    // sum, no data); its first 20 bytes stop between width and height; a GIF's first 25 are its
    // header (6), screen (7) and four colours (12). A GIF picture covers screen and image
    // together: an image 10 x 6 at (4, 0) on a screen of 8 x 8 gives 14 x 8, with alpha because
    // part of it is covered by no image.
    const ReadRow rows[] = {
        {"a JPEG", [] { return Made::jpeg_bytes(40, 30); }, O::read, PictureKind::jpeg, 40, 30},
        {"a progressive JPEG", [] { return Made::jpeg_bytes(64, 48, {90, true}); }, O::read, PictureKind::jpeg, 64, 48},
        {"a grey JPEG", [] { return Made::jpeg_bytes(33, 17, {90, false, true}); }, O::read, PictureKind::jpeg, 33, 17},
        {"a CMYK JPEG", [] { return Made::jpeg_bytes(20, 10, {95, false, false, true}); }, O::read, PictureKind::jpeg, 20,
         10},
        {"a JPEG with RST0 and TEM before its frame and a false frame header where a walk would land",
         [] { return Made::jpeg_with_markers_before_frame(40, 30); }, O::read, PictureKind::jpeg, 40, 30},
        {"a JPEG with a stray byte between two segments (read with a warning)",
         [] { return Made::jpeg_with_stray_byte(40, 30); }, O::read, PictureKind::jpeg, 40, 30},
        {"a JPEG cut at 20 kB of more", [] { return cut(Made::jpeg_bytes(400, 300, {98}), 20000); }, O::damaged,
         PictureKind::jpeg, 400, 300},
        {"a JPEG of its header alone", [] { return cut(Made::jpeg_bytes(40, 30), 200); }, O::damaged, PictureKind::jpeg,
         0, 0},
        {"a JPEG's first three bytes", [] { return std::string("\xff\xd8\xff", 3); }, O::damaged, PictureKind::jpeg, 0,
         0},
        {"a PNG", [] { return Made::png_bytes(40, 30); }, O::read, PictureKind::png, 40, 30},
        {"a PNG with alpha", [] { return Made::png_bytes(7, 5, {Made::PngColours::rgba}); }, O::read, PictureKind::png,
         7, 5, true},
        {"a PNG of a palette with a transparent colour",
         [] { return Made::png_bytes(9, 9, {Made::PngColours::palette_with_transparency}); }, O::read,
         PictureKind::png, 9, 9, true},
        {"a PNG of 16-bit grey, interlaced", [] { return Made::png_bytes(13, 11, {Made::PngColours::grey16, true}); },
         O::read, PictureKind::png, 13, 11},
        {"a PNG whose header says 65000 x 65000",
         [] { return Made::png_stating(Made::png_bytes(40, 30), 65000, 65000); }, O::too_large, PictureKind::png, 65000,
         65000},
        {"a PNG whose header says 30 x 40 of a 40 x 30 picture",
         [] { return Made::png_stating(Made::png_bytes(40, 30), 30, 40); }, O::damaged, PictureKind::png, 30, 40},
        {"a PNG with a bad check sum in its pixels", [] { return Made::png_with_bad_data_sum(Made::png_bytes(40, 30)); },
         O::damaged, PictureKind::png, 40, 30},
        {"a PNG without its end", [] { return cut(Made::png_bytes(40, 30), Made::png_bytes(40, 30).size() - 12); },
         O::damaged, PictureKind::png, 40, 30},
        {"a PNG cut in its header", [] { return cut(Made::png_bytes(40, 30), 20); }, O::damaged, PictureKind::png, 0,
         0},
        {"a GIF", [] { return Made::gif_bytes(); }, O::read, PictureKind::gif, 16, 16},
        {"a GIF with a transparent colour", [] { return Made::gif_bytes({16, 16, 0, 0, 16, 16, false, 0}); }, O::read,
         PictureKind::gif, 16, 16, true},
        {"an interlaced GIF", [] { return Made::gif_bytes({16, 16, 0, 0, 16, 16, true}); }, O::read, PictureKind::gif,
         16, 16},
        {"a GIF whose image lies inside its screen", [] { return Made::gif_bytes({20, 20, 2, 3, 10, 10}); }, O::read,
         PictureKind::gif, 20, 20, true},
        {"a GIF whose image reaches past its screen", [] { return Made::gif_bytes({8, 8, 4, 0, 10, 6}); }, O::read,
         PictureKind::gif, 14, 8, true},
        {"a GIF of two images (the first is the picture)", [] { return Made::gif_bytes({16, 16, 0, 0, 16, 16, false, -1,
                                                                                        true}); },
         O::read, PictureKind::gif, 16, 16},
        {"a GIF of 26 bytes without colours", Made::gif_without_colours, O::damaged, PictureKind::gif, 16, 16},
        {"the GIF of 35 bytes: a stray byte before an image of 20000 x 20000", Made::gif_of_35_bytes, O::damaged,
         PictureKind::gif, 0, 0},
        {"a GIF whose image is 20000 x 20000 on a screen of 16 x 16", Made::gif_stating_20000, O::too_large,
         PictureKind::gif, 20000, 20000},
        {"a GIF cut in its rows", [] { return cut(Made::gif_bytes({64, 64, 0, 0, 64, 64}), 60); }, O::damaged,
         PictureKind::gif, 64, 64},
        {"a GIF of its screen alone", [] { return cut(Made::gif_bytes(), 25); }, O::damaged, PictureKind::gif, 0, 0},
        {"a BMP", Made::bmp_bytes, O::unsupported_kind, PictureKind::bmp, 0, 0},
        {"a TIFF", Made::tiff_bytes, O::unsupported_kind, PictureKind::tiff, 0, 0},
        {"an icon", Made::ico_bytes, O::unsupported_kind, PictureKind::ico, 0, 0},
        {"text", [] { return std::string("<html>no picture</html>"); }, O::not_a_picture, std::nullopt, 0, 0},
        {"nothing", [] { return std::string(); }, O::not_a_picture, std::nullopt, 0, 0},
    };
    for (const ReadRow& row : rows) {
        // All rows fail at the same lines below, so the trace is what tells which sample it was.
        SCOPED_TRACE(row.what);
        const std::string bytes = row.bytes();
        const PictureRead read = read_picture(bytes, hundred_megapixels);
        EXPECT_EQ(read.outcome, row.outcome) << read.fault;
        EXPECT_EQ(read.kind, row.kind);
        EXPECT_EQ(read.width, row.width);
        EXPECT_EQ(read.height, row.height);
        // Holds for refused and damaged pictures too: pixels decoded before a failure must not
        // come out. read_png, for one, puts an empty Picture in place of a half-filled one.
        EXPECT_EQ(read.picture.is_valid(), row.outcome == PictureRead::Outcome::read);
        // Asks the actual outcome, not the expected one, so the pixels' own width and height are
        // looked at only where there are pixels.
        if (read.is_read()) {
            EXPECT_EQ(read.picture.width(), row.width);
            EXPECT_EQ(read.picture.height(), row.height);
            EXPECT_EQ(read.picture.has_alpha(), row.alpha);
            // A mere warning is no fault: the JPEG with a stray byte must come back with these
            // words empty.
            EXPECT_TRUE(read.fault.empty()) << read.fault;
        }
        if (row.outcome == PictureRead::Outcome::damaged) {
            EXPECT_FALSE(read.fault.empty()) << "the library's words say why";
        }
        // Asked for the size alone, the library states what reading found
        // (a damaged picture may state its size and fail only in its pixels).
        const PictureRead probe = probe_picture(bytes);
        // Checked for damaged and unsupported pictures as well, so a probe must tell the kind even
        // where it cannot state a size.
        EXPECT_EQ(probe.kind, row.kind);
        // The probe is given no bound, so a picture that the read calls too_large is plainly
        // stated here, with the same size.
        if (read.is_read() || row.outcome == PictureRead::Outcome::too_large) {
            EXPECT_EQ(probe.outcome, PictureRead::Outcome::stated);
            EXPECT_EQ(probe.width, row.width);
            EXPECT_EQ(probe.height, row.height);
        }
        EXPECT_FALSE(probe.picture.is_valid()) << "a probe decodes no pixel";
    }
}

TEST(PictureReader, DecodesThePixelsThePictureHolds)
{
    // A palette's index 0 is transparent; the others are red, green, blue.
    const PictureRead palette =
        read_picture(Made::png_bytes(4, 2, {Made::PngColours::palette_with_transparency}), hundred_megapixels);
    // ASSERT, since the pixel checks below need a picture that holds pixels.
    ASSERT_TRUE(palette.is_read());
    // The maker gives pixel (x, y) the index (x + y) % 4: (0, 0) is index 0, (1, 0) is 1 and red,
    // (2, 1) is 3 and blue. Only index 0 has an alpha entry in the file; the others must come out
    // opaque.
    EXPECT_EQ(palette.picture.alpha_at(0, 0), 0);
    EXPECT_EQ(palette.picture.alpha_at(1, 0), 255);
    EXPECT_EQ(palette.picture.colour_at(1, 0), (Tev::Pictures::Colour{255, 0, 0}));
    EXPECT_EQ(palette.picture.colour_at(2, 1), (Tev::Pictures::Colour{0, 0, 255}));

    // A PNG's pixels come back exactly, interlaced or not.
    for (bool interlaced : {false, true}) {
        // Neither 21 nor 19 is a multiple of 8, so interlacing's 8 x 8 pattern is cut off at the
        // right and bottom edges. The two rounds also take different ways through run_png: one row
        // at a time, or all rows held until the passes are done.
        const PictureRead png = read_picture(Made::png_bytes(21, 19, {Made::PngColours::rgb, interlaced}), hundred_megapixels);
        ASSERT_TRUE(png.is_read()) << interlaced;
        for (uint4 y = 0; y < 19; ++y)
            for (uint4 x = 0; x < 21; ++x) {
                const Made::Rgb8 expected = Made::sample_colour(x, y);
                // Stops at the first wrong pixel, where EXPECT could report up to 399 of them.
                ASSERT_EQ(png.picture.colour_at(x, y), (Tev::Pictures::Colour{expected.red, expected.green, expected.blue}))
                    << x << "," << y << (interlaced ? " interlaced" : "");
            }
    }

    // A GIF's image on its screen: index (x + y) % 4 inside, transparent around it.
    const PictureRead gif = read_picture(Made::gif_bytes({20, 20, 2, 3, 10, 10, true}), hundred_megapixels);
    ASSERT_TRUE(gif.is_read());
    EXPECT_EQ(gif.picture.alpha_at(0, 0), 0) << "outside the image";
    // This pixel has index 0, as black as an unset one, so its alpha is what shows that the image
    // begins here.
    EXPECT_EQ(gif.picture.alpha_at(2, 3), 255);
    EXPECT_EQ(gif.picture.colour_at(3, 3), (Tev::Pictures::Colour{255, 0, 0})) << "index 1 at (1, 0) of the image";
    // The ten rows are stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. A decoder that kept this
    // order would put row 4 in the place of row 2, and its first pixel has index 0, black instead
    // of green.
    EXPECT_EQ(gif.picture.colour_at(2, 5), (Tev::Pictures::Colour{0, 255, 0})) << "index 2 at (0, 2): interlaced rows";

    // JPEG loses a little: a plain colour comes back near itself, CMYK's inverted inks too.
    for (bool cmyk : {false, true}) {
        Made::JpegMaking making;
        making.plain = true;
        making.cmyk = cmyk;
        const PictureRead jpeg = read_picture(Made::jpeg_bytes(16, 16, making), hundred_megapixels);
        ASSERT_TRUE(jpeg.is_read()) << jpeg.fault;
        // One pixel is enough, as a plain picture has the same colour all over; the tolerance of 8
        // lets red lie from 192 to 208.
        const Tev::Pictures::Colour c = jpeg.picture.colour_at(8, 8);
        EXPECT_NEAR(c.red, 200, 8) << cmyk;
        EXPECT_NEAR(c.green, 40, 8) << cmyk;
        EXPECT_NEAR(c.blue, 40, 8) << cmyk;
    }
}

TEST(PictureReader, RefusesAPictureOverTheBoundBeforeDecodingIt)
{
    const std::string jpeg = Made::jpeg_bytes(1000, 1000, {50});
    const std::string png = Made::png_bytes(1000, 1000);
    // The screen alone, 500 x 500, would pass either bound. Only a size that takes in the image of
    // 1000 x 1000 is refused below.
    const std::string gif = Made::gif_bytes({500, 500, 0, 0, 1000, 1000});
    for (const std::string* bytes : {&jpeg, &png, &gif}) {
        // The bound itself is allowed: 1000 x 1000 is exactly one megapixel and is read, and with
        // one pixel less allowed the same bytes are refused.
        const PictureRead under = read_picture(*bytes, Tev::Pictures::megapixels(1));
        EXPECT_TRUE(under.is_read()) << under.fault;
        const PictureRead over = read_picture(*bytes, Tev::Pictures::megapixels(1) - 1);
        EXPECT_EQ(over.outcome, PictureRead::Outcome::too_large);
        EXPECT_EQ(over.width, 1000u);
        EXPECT_EQ(over.height, 1000u);
        EXPECT_FALSE(over.picture.is_valid());
    }
    // A bound below one side of a PNG is libpng's own user limit too: still
    // refused as too large, with the size it states.
    const PictureRead narrow = read_picture(Made::png_bytes(40, 30), 20);
    // With a bound of 20, read_png limits each side to 20 and libpng gives up at a width of 40.
    // The second reading, without a bound, states 40 x 30, and 1200 pixels against 20 make it
    // too_large instead of damaged.
    EXPECT_EQ(narrow.outcome, PictureRead::Outcome::too_large);
    EXPECT_EQ(narrow.width, 40u);
    EXPECT_EQ(narrow.height, 30u);
}

TEST(PictureReader, SaysWhyAPictureIsRefused)
{
    // Goes both to the read and to refusal_text, because the text names the bound: given two
    // different ones, it would quote a limit that was not applied.
    const uint8 bound = hundred_megapixels;
    EXPECT_EQ(Tev::Pictures::refusal_text(read_picture(Made::png_stating(Made::png_bytes(4, 4), 65000, 65000), bound),
                                          bound),
              "it is 65000 by 65000 pixels, more than the 100 megapixels allowed");
    EXPECT_EQ(Tev::Pictures::refusal_text(read_picture(Made::bmp_bytes(), bound), bound),
              "it is a BMP picture, which is not read here: save it as PNG or JPEG");
    EXPECT_EQ(Tev::Pictures::refusal_text(read_picture("plain text", bound), bound), "it is no PNG, JPEG or GIF picture");
    // The words in brackets are the JPEG library's own message, passed on unchanged, so this line
    // also depends on the library's wording.
    EXPECT_EQ(Tev::Pictures::refusal_text(read_picture(cut(Made::jpeg_bytes(400, 300, {98}), 20000), bound), bound),
              "it is cut short or damaged, so it cannot be read whole (the JPEG decoder says: Premature end of JPEG "
              "file)");
    // A picture that was read has no refusal, and the text is empty.
    EXPECT_EQ(Tev::Pictures::refusal_text(read_picture(Made::gif_bytes(), bound), bound), "");
    // The same stated size against a smaller bound: the number of megapixels in the sentence must
    // follow the argument.
    EXPECT_EQ(Tev::Pictures::refusal_text(read_picture(Made::gif_stating_20000(), Tev::Pictures::max_icon_pixels),
                                          Tev::Pictures::max_icon_pixels),
              "it is 20000 by 20000 pixels, more than the 4 megapixels allowed");
}

} // namespace
