// Background pictures read from files: the size each format's header
// states, and what reading says of pictures too large, cut short, missing
// or not pictures at all, before and instead of decoding them.
#include "apps/plotwise/core/picture_file.h"

#include "apps/plotwise/core/plan_file.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include <fstream>
#include <string>

namespace {

using Plotwise::PictureRead;
using Plotwise::PictureSize;

std::string encoded_picture(wxBitmapType type, int width, int height)
{
    Plotwise::ensure_picture_handlers();
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 10, 120, 200);
    wxMemoryOutputStream out;
    EXPECT_TRUE(picture.SaveFile(out, type));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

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

TEST(PlotwisePictureFile, TheHeadersStateTheSize)
{
    struct HeaderCase {
        const char* what;
        std::string bytes;
        std::optional<PictureSize> size;
    } cases[] = {
        {"PNG", encoded_picture(wxBITMAP_TYPE_PNG, 40, 30), PictureSize{40, 30}},
        {"JPEG", encoded_picture(wxBITMAP_TYPE_JPEG, 41, 31), PictureSize{41, 31}},
        {"BMP", std::string("BM", 2) + std::string(12, '\0') + std::string("\x28\0\0\0\x2a\0\0\0\x20\0\0\0", 12),
         PictureSize{42, 32}},
        {"BMP with rows top-down", std::string("BM", 2) + std::string(12, '\0') +
                                       std::string("\x28\0\0\0\x2a\0\0\0\xe0\xff\xff\xff", 12),
         PictureSize{42, 32}},
        {"GIF", std::string("GIF89a\x2b\x00\x21\x00", 10) + std::string(20, '\0'), PictureSize{43, 33}},
        {"a header alone", png_header(20000, 30000), PictureSize{20000, 30000}},
        {"PNG cut inside its header", png_header(20, 30).substr(0, 20), std::nullopt},
        {"JPEG without a frame header", std::string("\xff\xd8\xff\xe0\x00\x04" "ab\xff\xd9", 10), std::nullopt},
        {"JPEG with a segment longer than the file", std::string("\xff\xd8\xff\xe0\x7f\xff", 6), std::nullopt},
        {"text", "this is not a picture", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Plotwise::picture_header_size(c.bytes), c.size);
    }
    EXPECT_FALSE(Plotwise::picture_too_large({10000, 10000}, 100)) << "exactly the limit";
    EXPECT_TRUE(Plotwise::picture_too_large({10000, 10001}, 100));
    EXPECT_TRUE(Plotwise::picture_too_large({0xffffffffu, 0xffffffffu}, 0xffffffffu / 1000000u));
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
        {"over the limit by its header", put("huge.png", png_header(20000, 30000) + std::string(64, '\0')), 100,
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
    const PictureRead huge = Plotwise::read_picture_file(cases[2].path, 100);
    EXPECT_EQ(huge.size, (PictureSize{20000, 30000})) << "named in the message";
    EXPECT_EQ(Plotwise::read_picture_file(cases[0].path, 100).image.GetSize(), wxSize(40, 30));
}

} // namespace
