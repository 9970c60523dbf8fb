// GIF through giflib's record calls: the screen, the extensions before the
// first image (its graphic control gives the transparent index), that
// image's descriptor, and then its rows one at a time into the picture.
// giflib's own whole-file read is not used: it allocates every image's
// pixels as their descriptors state them, before anything could refuse
// them.
#include "pictures/core/decoders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace Tev::Pictures::Decoders {

namespace {

struct GifRead {
    std::string_view bytes;
    std::size_t at = 0;
    GifFileType* gif = nullptr;

    GifRead() = default;
    GifRead(const GifRead&) = delete;
    GifRead& operator=(const GifRead&) = delete;
    ~GifRead()
    {
        if (gif != nullptr) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

int read_gif_bytes(GifFileType* gif, GifByteType* to, int count)
{
    auto* read = static_cast<GifRead*>(gif->UserData);
    const std::size_t given = std::min(std::size_t(count < 0 ? 0 : count), read->bytes.size() - read->at);
    std::memcpy(to, read->bytes.data() + read->at, given);
    read->at += given;
    return int(given);
}

PictureRead damaged(PictureRead out, const char* fault)
{
    out.outcome = PictureRead::Outcome::damaged;
    out.fault = fault != nullptr ? fault : "";
    out.picture = Picture();
    return out;
}

PictureRead damaged(PictureRead out, int error) { return damaged(std::move(out), GifErrorString(error)); }

// The rows of the image in the order the file holds them: top to bottom,
// or in the four passes of an interlaced image.
std::vector<uint4> row_order(uint4 height, bool interlaced)
{
    std::vector<uint4> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (uint4 y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    const uint4 starts[] = {0, 4, 2, 1};
    const uint4 steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (uint4 y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

} // namespace

PictureRead read_gif(std::string_view bytes, std::optional<uint8> max_pixels)
{
    PictureRead out;
    out.kind = PictureKind::gif;
    GifRead read;
    read.bytes = bytes;
    int error = 0;
    read.gif = DGifOpen(&read, read_gif_bytes, &error);
    if (read.gif == nullptr)
        return damaged(std::move(out), error);
    GifFileType* gif = read.gif;
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return damaged(std::move(out), gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type != EXTENSION_RECORD_TYPE)
            return damaged(std::move(out), "the picture ends before its first image");
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return damaged(std::move(out), gif->Error);
        GraphicsControlBlock control;
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        while (block != nullptr)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return damaged(std::move(out), gif->Error);
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return damaged(std::move(out), gif->Error);
    const GifImageDesc frame = gif->Image;
    const uint4 left = uint4(std::max(frame.Left, 0));
    const uint4 top = uint4(std::max(frame.Top, 0));
    const uint4 frame_width = uint4(std::max(frame.Width, 0));
    const uint4 frame_height = uint4(std::max(frame.Height, 0));
    // The screen, grown to hold the image where it reaches past it.
    out.width = std::max(uint4(std::max(gif->SWidth, 0)), left + frame_width);
    out.height = std::max(uint4(std::max(gif->SHeight, 0)), top + frame_height);
    if (frame_width == 0 || frame_height == 0)
        return damaged(std::move(out), "the first image has no pixels");
    if (!max_pixels) {
        out.outcome = PictureRead::Outcome::stated;
        return out;
    }
    if (out.pixels() > *max_pixels) {
        out.outcome = PictureRead::Outcome::too_large;
        return out;
    }
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr || colours->Colors == nullptr)
        return damaged(std::move(out), D_GIF_ERR_NO_COLOR_MAP);
    const bool covers = left == 0 && top == 0 && frame_width == out.width && frame_height == out.height;
    Picture picture(out.width, out.height, transparent != NO_TRANSPARENT_COLOR || !covers);
    uint1* rgb = picture.change_rgb();
    uint1* alpha = picture.has_alpha() ? picture.change_alpha() : nullptr;
    std::vector<GifPixelType> line(frame_width);
    for (uint4 y : row_order(frame_height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), int(frame_width)) == GIF_ERROR)
            return damaged(std::move(out), gif->Error);
        const std::size_t start = std::size_t(top + y) * out.width + left;
        for (uint4 x = 0; x < frame_width; ++x) {
            const int index = line[x];
            uint1* place = rgb + (start + x) * 3;
            // An index past the table is black, as no colour of it.
            if (index < colours->ColorCount) {
                place[0] = colours->Colors[index].Red;
                place[1] = colours->Colors[index].Green;
                place[2] = colours->Colors[index].Blue;
            }
            if (alpha != nullptr)
                alpha[start + x] = index == transparent ? 0 : 255;
        }
    }
    out.picture = picture;
    out.outcome = PictureRead::Outcome::read;
    return out;
}

} // namespace Tev::Pictures::Decoders
