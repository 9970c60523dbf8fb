/*
 * Checks the bridge between Picture and wxImage in three steps: conversion both ways, decoding
 * through the handlers that install_picture_handlers registers, and encoding to PNG and JPEG.
 * Generated bytes go in, and sizes or whole pixel sets are compared at the other end. The
 * toolkit's handler list and the pixel bound belong to the whole process, so what the second test
 * installs stays for whatever runs after it. The other two tests do not load through that list.
 */
#include "pictures/toolkit_images.h"

#include "pictures/core/tests/support/picture_bytes.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <functional>
#include <string>

namespace {

namespace Made = Tev::Pictures::Testing;
using Tev::Pictures::Picture;

// What the toolkit makes of bytes through the handlers registered now.
wxImage load_through_toolkit(const std::string& bytes, wxBitmapType type = wxBITMAP_TYPE_ANY)
{
    // Silences the toolkit's log for this call, as many rows expect a refusal.
    wxLogNull quiet;
    // The stream reads from the caller's bytes without copying them, so they must outlive it.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(in, type))
        return wxImage();
    return image;
}

TEST(ToolkitImages, APictureBecomesAnImageAndBackWithItsAlphaAndMask)
{
    // The sizes differ, so a swap of width and height would show.
    Picture picture(3, 2, true);
    // Three bytes to a pixel: index 3 is the first byte of the second pixel.
    picture.change_rgb()[3] = 200;          // (1, 0) red
    // Alpha has one byte to a pixel, so index 1 is that same pixel.
    picture.change_alpha()[1] = 90;
    picture.set_mask(Tev::Pictures::Colour{255, 0, 255});
    const wxImage image = Tev::Pictures::to_image(picture);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetRed(1, 0), 200);
    EXPECT_EQ(image.GetAlpha(1, 0), 90);
    EXPECT_TRUE(image.HasMask());
    EXPECT_EQ(image.GetMaskGreen(), 0);
    EXPECT_TRUE(Tev::Pictures::from_image(image).same_pixels(picture));
    // Having no picture is carried over as an invalid value in both directions, not as an error.
    EXPECT_FALSE(Tev::Pictures::to_image(Picture()).IsOk());
    EXPECT_FALSE(Tev::Pictures::from_image(wxImage()).is_valid());
}

TEST(ToolkitImages, TheToolkitsHandlersMeetTheReaderOnceInstalled)
{
    // The toolkit's own decoders, as wxInitAllImageHandlers would register them.
    wxImage::AddHandler(new wxBMPHandler);
    // The toolkit's list takes ownership of each handler added, so nothing here deletes them.
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxICOHandler);
    Tev::Pictures::install_picture_handlers(Tev::Pictures::megapixels(1));
    // These kinds get no replacement, so looking them up finds nothing.
    EXPECT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_BMP), nullptr);
    EXPECT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_ICO), nullptr);
    // A later wxInitAllImageHandlers leaves the reader's handlers in place.
    {
        wxLogNull quiet;   // the toolkit says it drops the second handler of a kind
        wxImage::AddHandler(new wxGIFHandler);
    }
    ASSERT_NE(wxImage::FindHandler(wxBITMAP_TYPE_GIF), nullptr);

    // The bytes are held as functions, so each picture is made only when its row runs.
    struct LoadRow {
        const char* what;
        std::function<std::string()> bytes;
        int width;   // 0: refused
        int height;
    };
    // The row over the bound has 1001 x 1000 = 1,001,000 pixels, just past the one megapixel
    // installed above, so it tests the limit closely. The cut JPEG keeps its first 20000 bytes,
    // header included, so the refusal has to come from the missing rest.
    const LoadRow rows[] = {
        {"a PNG", [] { return Made::png_bytes(12, 10); }, 12, 10},
        {"a JPEG", [] { return Made::jpeg_bytes(12, 10); }, 12, 10},
        {"a GIF", [] { return Made::gif_bytes(); }, 16, 16},
        {"a GIF of 26 bytes without colours", Made::gif_without_colours, 0, 0},
        {"the GIF of 35 bytes", Made::gif_of_35_bytes, 0, 0},
        {"a GIF stating 20000 x 20000", Made::gif_stating_20000, 0, 0},
        {"a JPEG cut short", [] { return Made::jpeg_bytes(400, 300, {98}).substr(0, 20000); }, 0, 0},
        {"a PNG over the bound", [] { return Made::png_bytes(1001, 1000); }, 0, 0},
        {"a BMP", Made::bmp_bytes, 0, 0},
    };
    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.what);
        const wxImage image = load_through_toolkit(row.bytes());
        // A width of 0 in the row turns this into a check that loading fails; the sizes are then
        // skipped.
        EXPECT_EQ(image.IsOk(), row.width != 0);
        if (image.IsOk()) {
            EXPECT_EQ(image.GetWidth(), row.width);
            EXPECT_EQ(image.GetHeight(), row.height);
        }
    }
    // Asked for one kind, bytes of another are refused, not read as what they are.
    EXPECT_FALSE(load_through_toolkit(Made::png_bytes(4, 4), wxBITMAP_TYPE_JPEG).IsOk());

    // The handlers still encode: a picture saved as PNG reads back the same.
    const Picture picture = Tev::Pictures::read_picture(Made::png_bytes(9, 7, {Made::PngColours::rgba}),
                                                        Tev::Pictures::megapixels(1))
                                .picture;
    // SaveFile takes a pointer to an image that is not const, hence no const here.
    wxImage image = Tev::Pictures::to_image(picture);
    wxMemoryOutputStream out;
    // This goes through the registered handler, so it covers the hand-over to the encoder it
    // wraps.
    ASSERT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_PNG)->SaveFile(&image, out, false));
    std::string saved(std::size_t(out.GetSize()), '\0');
    out.CopyTo(saved.data(), saved.size());
    // PNG loses nothing, so every pixel and alpha value must survive the round trip.
    EXPECT_TRUE(Tev::Pictures::from_image(load_through_toolkit(saved)).same_pixels(picture));
    EXPECT_EQ(Tev::Pictures::picture_handler_bound(), Tev::Pictures::megapixels(1));
}

TEST(ToolkitImages, EncodesPngExactlyAndJpegNearly)
{
    const Picture picture =
        Tev::Pictures::read_picture(Made::png_bytes(16, 12), Tev::Pictures::megapixels(1)).picture;
    const std::string png = Tev::Pictures::encode_image(Tev::Pictures::to_image(picture), Tev::Pictures::PictureKind::png);
    EXPECT_TRUE(Tev::Pictures::read_picture(png, Tev::Pictures::megapixels(1)).picture.same_pixels(picture));
    const std::string jpeg =
        Tev::Pictures::encode_image(Tev::Pictures::to_image(picture), Tev::Pictures::PictureKind::jpeg);
    // JPEG is lossy, so only the kind and the width are compared, not the pixels.
    const Tev::Pictures::PictureRead read = Tev::Pictures::read_picture(jpeg, Tev::Pictures::megapixels(1));
    EXPECT_EQ(read.kind, Tev::Pictures::PictureKind::jpeg);
    EXPECT_EQ(read.picture.width(), 16u);
    EXPECT_TRUE(Tev::Pictures::encode_image(wxImage(), Tev::Pictures::PictureKind::png).empty());
    // The image is valid here, so the empty result comes from the kind alone.
    EXPECT_TRUE(Tev::Pictures::encode_image(Tev::Pictures::to_image(picture), Tev::Pictures::PictureKind::gif).empty());
}

} // namespace
