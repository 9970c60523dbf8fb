/*
 * Connects the toolkit's image loading to the picture reader. A load through a registered handler
 * collects the whole stream, has read_picture decode it under the shared bound, and copies the
 * result into a wxImage. Saving goes the other way, straight to the toolkit's encoder that the
 * handler owns. The bound is one process-wide value read at each load, so changing it needs no new
 * handlers. encode_image works without the registered handlers.
 */
#include "pictures/toolkit_images.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace Tev::Pictures {

namespace {

// Atomic, so a load on one thread can read it while another changes it.
std::atomic<uint8> handler_bound{max_icon_pixels};

// A handler of one kind that reads through the picture reader and encodes
// through the toolkit's own encoder of that kind.
class ReaderHandler : public wxImageHandler {
public:
    // Takes ownership of the encoder. In the body the name means the raw parameter, which stays
    // valid because the member now holds the same object.
    ReaderHandler(PictureKind kind, wxImageHandler* encoder) : kind(kind), encoder(encoder)
    {
        // The toolkit's own names, types and extensions, so that a caller
        // asking by any of them finds this one.
        SetName(encoder->GetName());
        SetExtension(encoder->GetExtension());
        SetAltExtensions(encoder->GetAltExtensions());
        SetType(encoder->GetType());
        SetMimeType(encoder->GetMimeType());
    }

    bool LoadFile(wxImage* image, wxInputStream& stream, bool, int index) override
    {
        // Only the first image of a file is offered: 0 and the toolkit's default of -1 pass,
        // higher indexes fail.
        if (index > 0)
            return false;
        const PictureRead read = read_picture_stream(stream, handler_bound.load());
        // A picture that decodes well but is of another kind is refused, so a PNG does not load
        // through the JPEG handler.
        if (!read.is_read() || read.kind != kind)
            return false;
        *image = to_image(read.picture);
        return image->IsOk();
    }

    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose) override
    {
        return encoder->SaveFile(image, stream, verbose);
    }

protected:
    bool DoCanRead(wxInputStream& stream) override
    {
        // Short streams give fewer than 8 bytes; LastRead keeps the padding zeros out of the test.
        // The toolkit puts the stream back afterwards.
        char head[8] = {};
        stream.Read(head, sizeof head);
        return kind_of(std::string_view(head, stream.LastRead())) == kind;
    }

private:
    PictureKind kind;
    std::unique_ptr<wxImageHandler> encoder;
};

// A null handler gives false, so the install code can pass on the result of FindHandler unchecked.
bool is_ours(wxImageHandler* handler) { return dynamic_cast<ReaderHandler*>(handler) != nullptr; }

} // namespace

PictureRead read_picture_stream(wxInputStream& stream, uint8 max_pixels)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        stream.Read(buffer, sizeof buffer);
        const std::size_t got = stream.LastRead();
        if (got == 0)
            break;
        // Subtracting avoids an overflowing sum, and cannot wrap because bytes never grows past
        // the limit. Exactly 512 MiB is accepted, one byte more is refused.
        if (got > max_picture_file_bytes - bytes.size()) {
            PictureRead out;
            out.outcome = PictureRead::Outcome::unreadable;
            out.fault = "it holds more than " + std::to_string(max_picture_file_bytes >> 20) + " MiB, more than a picture may";
            return out;
        }
        bytes.append(buffer, got);
    }
    // Reaching the end is the normal way out of the loop. Any other error refuses the bytes
    // already gathered, since they may be only part of the file.
    if (stream.GetLastError() != wxSTREAM_NO_ERROR && stream.GetLastError() != wxSTREAM_EOF) {
        PictureRead out;
        out.outcome = PictureRead::Outcome::unreadable;
        out.fault = "its bytes cannot be read whole";
        return out;
    }
    return read_picture(bytes, max_pixels);
}

wxImage to_image(const Picture& picture)
{
    if (!picture.is_valid())
        return wxImage();
    // False skips clearing the pixels, as the copy below overwrites them all.
    wxImage image(int(picture.width()), int(picture.height()), false);
    const std::size_t pixels = std::size_t(picture.width()) * picture.height();
    std::memcpy(image.GetData(), picture.rgb(), pixels * 3);
    if (picture.has_alpha()) {
        // Without an argument this allocates the alpha plane that GetAlpha then returns.
        image.SetAlpha();
        std::memcpy(image.GetAlpha(), picture.alpha(), pixels);
    }
    if (const std::optional<Colour> mask = picture.mask())
        image.SetMaskColour(mask->red, mask->green, mask->blue);
    return image;
}

Picture from_image(const wxImage& image)
{
    if (!image.IsOk())
        return Picture();
    // The alpha flag must match the image, as the copy below needs the plane to be there.
    Picture picture(uint4(image.GetWidth()), uint4(image.GetHeight()), image.HasAlpha());
    const std::size_t pixels = std::size_t(picture.width()) * picture.height();
    std::memcpy(picture.change_rgb(), image.GetData(), pixels * 3);
    if (image.HasAlpha())
        std::memcpy(picture.change_alpha(), image.GetAlpha(), pixels);
    if (image.HasMask())
        picture.set_mask(Colour{image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue()});
    return picture;
}

void install_picture_handlers(uint8 max_pixels)
{
    // Stored before the handlers change, so a newly added one never reads under the previous
    // bound.
    handler_bound.store(max_pixels);
    // The toolkit's decoders of every kind of picture file, its own BMP one
    // (there from its start) among them.
    const wxBitmapType decoded_by_toolkit[] = {
        wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_TIFF,
        wxBITMAP_TYPE_ICO, wxBITMAP_TYPE_CUR, wxBITMAP_TYPE_ANI, wxBITMAP_TYPE_PCX, wxBITMAP_TYPE_PNM,
        wxBITMAP_TYPE_TGA, wxBITMAP_TYPE_IFF, wxBITMAP_TYPE_XPM,
    };
    // Names are gathered first because removing a handler during the walk would pull the list node
    // from under it.
    std::vector<wxString> names;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node; node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        // Skipping our own makes a repeated call change the bound and leave these handlers in
        // place.
        if (is_ours(handler))
            continue;
        for (wxBitmapType type : decoded_by_toolkit)
            if (handler->GetType() == type)
                names.push_back(handler->GetName());
    }
    for (const wxString& name : names)
        wxImage::RemoveHandler(name);
    // This must follow the removal: AddHandler drops a handler whose type is already registered.
    if (!is_ours(wxImage::FindHandler(wxBITMAP_TYPE_PNG)))
        wxImage::AddHandler(new ReaderHandler(PictureKind::png, new wxPNGHandler));
    if (!is_ours(wxImage::FindHandler(wxBITMAP_TYPE_JPEG)))
        wxImage::AddHandler(new ReaderHandler(PictureKind::jpeg, new wxJPEGHandler));
    if (!is_ours(wxImage::FindHandler(wxBITMAP_TYPE_GIF)))
        wxImage::AddHandler(new ReaderHandler(PictureKind::gif, new wxGIFHandler));
}

uint8 picture_handler_bound() { return handler_bound.load(); }

std::string encode_image(const wxImage& image, PictureKind kind)
{
    if (!image.IsOk())
        return std::string();
    std::unique_ptr<wxImageHandler> encoder;
    if (kind == PictureKind::png)
        encoder = std::make_unique<wxPNGHandler>();
    else if (kind == PictureKind::jpeg)
        encoder = std::make_unique<wxJPEGHandler>();
    else
        return std::string();
    wxLogNull quiet;
    // SaveFile wants a non-const image; the copy shares the pixels, so it costs little.
    wxImage copy = image;
    wxMemoryOutputStream out;
    if (!encoder->SaveFile(&copy, out, false))
        return std::string();
    std::string bytes(std::size_t(out.GetSize()), '\0');
    if (!bytes.empty())
        out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace Tev::Pictures
