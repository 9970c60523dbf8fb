// Background pictures read from files: what the toolkit's encoders write
// states its size in its header, and reading refuses pictures too large
// (a GIF's frames together too), cut short, missing or not pictures at all,
// before and instead of decoding them.
#include "apps/plotwise/files/picture_file.h"

#include "apps/plotwise/files/plan_archive.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include <fstream>
#include <string>

namespace {

using Plotwise::PictureKind;
using Plotwise::PictureRead;
using Plotwise::PictureSize;

std::string encoded_picture(wxBitmapType type, int width, int height)
{
    Plotwise::ensure_picture_handlers();
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 10, 120, 200);
    wxMemoryOutputStream out;
    EXPECT_TRUE(picture.SaveFile(out, type)) << "type " << int(type);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string little(std::uint32_t value) { return {char(value & 0xff), char((value >> 8) & 0xff)}; }

// A PNG header stating the size, with nothing after it.
std::string png_header(uint4 width, uint4 height)
{
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint4 value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xff);
    bytes += std::string("\x08\x02\0\0\0", 5);
    return bytes;
}

// A GIF of a small screen whose frames (each 6000 x 6000, one pixel of
// data) come to more than the limit together.
std::string gif_of_large_frames(int frames)
{
    std::string bytes = "GIF89a" + little(10) + little(10) + std::string("\x80\0\0", 3) + std::string(6, '\x7f');
    for (int i = 0; i < frames; ++i)
        bytes += "\x2c" + little(0) + little(0) + little(6000) + little(6000) + std::string("\0\x02\x02\x44\x01\0", 6);
    return bytes + "\x3b";
}

TEST(PlotwisePictureFile, TheToolkitsPicturesStateTheirSize)
{
    const struct {
        wxBitmapType type;
        PictureKind kind;
    } cases[] = {
        {wxBITMAP_TYPE_PNG, PictureKind::png},   {wxBITMAP_TYPE_JPEG, PictureKind::jpeg},
        {wxBITMAP_TYPE_BMP, PictureKind::bmp},   {wxBITMAP_TYPE_TIFF, PictureKind::tiff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        const auto header = Plotwise::read_picture_header(encoded_picture(c.type, 41, 31));
        ASSERT_TRUE(header);
        EXPECT_EQ(int(header->kind), int(c.kind));
        EXPECT_EQ(header->size, (PictureSize{41, 31}));
    }
}

TEST(PlotwisePictureFile, ReadingRefusesWhatItCannotShowWithoutDecodingTooLargeOnes)
{
    Tev::Testing::TempDir dir;
    auto put = [&](const char* name, const std::string& bytes) {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return StrAsc((dir / name).string().c_str());
    };
    const std::string png = encoded_picture(wxBITMAP_TYPE_PNG, 40, 30);
    struct ReadCase {
        const char* what;
        StrAsc path;
        uint4 limit;
        PictureRead::Outcome outcome;
    } cases[] = {
        {"a picture", put("fine.png", png), 100, PictureRead::Outcome::read},
        {"a JPEG", put("fine.jpg", encoded_picture(wxBITMAP_TYPE_JPEG, 40, 30)), 100, PictureRead::Outcome::read},
        {"a TIFF", put("fine.tif", encoded_picture(wxBITMAP_TYPE_TIFF, 40, 30)), 100, PictureRead::Outcome::read},
        {"a PNG under another name", put("fine.bmp", png), 100, PictureRead::Outcome::read},
        {"over the limit by its header", put("huge.png", png_header(20000, 30000) + std::string(64, '\0')), 100,
         PictureRead::Outcome::too_large},
        {"a GIF whose frames together are over the limit", put("frames.gif", gif_of_large_frames(3)), 100,
         PictureRead::Outcome::too_large},
        {"a lower limit", put("small.png", encoded_picture(wxBITMAP_TYPE_PNG, 1100, 1000)), 1,
         PictureRead::Outcome::too_large},
        {"cut short", put("cut.png", png.substr(0, png.size() / 2)), 100, PictureRead::Outcome::undecodable},
        {"a header and garbage", put("garbage.png", png_header(20, 30) + std::string(200, 'x')), 100,
         PictureRead::Outcome::undecodable},
        {"not a picture", put("text.png", "hello"), 100, PictureRead::Outcome::undecodable},
        {"empty", put("empty.png", ""), 100, PictureRead::Outcome::undecodable},
        {"missing", StrAsc((dir / "missing.png").string().c_str()), 100, PictureRead::Outcome::unreadable},
        {"a folder", StrAsc(dir.str().c_str()), 100, PictureRead::Outcome::unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureRead read = Plotwise::read_picture_file(c.path, c.limit);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.image.IsOk(), c.outcome == PictureRead::Outcome::read);
    }
    const PictureRead huge = Plotwise::read_picture_file(cases[4].path, 100);
    EXPECT_EQ(huge.size, (PictureSize{20000, 30000})) << "named in the message";
    EXPECT_EQ(Plotwise::read_picture_file(cases[0].path, 100).image.GetSize(), wxSize(40, 30));
}

} // namespace
