// Background pictures a user gives: a file, or bytes (the clipboard's).
// What the reader reads whole becomes a background kept as the bytes it
// came as; what it refuses (too large before decoding, cut short, damaged,
// of a kind not read here, no picture) says why, and what cannot be read
// at all (missing, a folder) is unreadable.
#include "apps/plotwise/files/picture_file.h"

#include "pictures/core/tests/support/picture_bytes.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

namespace Made = Tev::Pictures::Testing;
using Plotwise::BackgroundRead;
using Tev::Pictures::PictureRead;

// The entry a background writes, and its bytes.
std::pair<std::string, std::string> stored_entry(const Plotwise::BackgroundPicture& background)
{
    wxMemoryOutputStream out;
    {
        wxZipOutputStream zip(out);
        if (!background.write_entry(zip))
            return {};
    }
    wxMemoryInputStream in(out);
    wxZipInputStream zip(in);
    std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
    if (!entry)
        return {};
    std::string bytes;
    char buffer[4096];
    while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
        bytes.append(buffer, zip.LastRead());
    return {entry->GetName().utf8_string(), bytes};
}

TEST(PlotwisePictureFile, AFileReadWholeIsKeptAsGivenAndTheRestRefusedWithWhy)
{
    Tev::Testing::TempDir dir;
    auto put = [&](const char* name, const std::string& bytes) {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return StrAsc((dir / name).string().c_str());
    };
    const std::string png = Made::png_bytes(40, 30);
    const std::string jpeg = Made::jpeg_bytes(40, 30);
    struct FileRow {
        const char* what;
        StrAsc path;
        uint4 megapixels;
        BackgroundRead::Outcome outcome;
        PictureRead::Outcome refusal = PictureRead::Outcome::read;   // when refused
        const char* entry = nullptr;    // when read: the entry a save stores it under
        bool same_bytes = false;        // ... as the bytes given
    } rows[] = {
        {"a PNG", put("fine.png", png), 100, BackgroundRead::Outcome::read, PictureRead::Outcome::read, "back-image.png", true},
        {"a JPEG", put("fine.jpg", jpeg), 100, BackgroundRead::Outcome::read, PictureRead::Outcome::read, "back-image.jpg", true},
        {"a GIF (stored as the PNG of its picture)", put("fine.gif", Made::gif_bytes()), 100,
         BackgroundRead::Outcome::read, PictureRead::Outcome::read, "back-image.png", false},
        {"a PNG under another name", put("fine.bmp", png), 100, BackgroundRead::Outcome::read, PictureRead::Outcome::read, "back-image.png", true},
        {"the JPEG with a stray byte between segments", put("stray.jpg", Made::jpeg_with_stray_byte(40, 30)), 100,
         BackgroundRead::Outcome::read, PictureRead::Outcome::read, "back-image.jpg", true},
        {"a PNG stating 65000 x 65000", put("huge.png", Made::png_stating(png, 65000, 65000)), 100,
         BackgroundRead::Outcome::refused, PictureRead::Outcome::too_large},
        {"the GIF of 35 bytes", put("stray.gif", Made::gif_of_35_bytes()), 100, BackgroundRead::Outcome::refused,
         PictureRead::Outcome::damaged},
        {"a GIF stating 20000 x 20000", put("large.gif", Made::gif_stating_20000()), 100,
         BackgroundRead::Outcome::refused, PictureRead::Outcome::too_large},
        {"a GIF without colours", put("bare.gif", Made::gif_without_colours()), 100, BackgroundRead::Outcome::refused,
         PictureRead::Outcome::damaged},
        {"a lower limit", put("small.png", Made::png_bytes(1100, 1000)), 1, BackgroundRead::Outcome::refused,
         PictureRead::Outcome::too_large},
        {"a JPEG cut short", put("cut.jpg", Made::jpeg_bytes(400, 300, {98}).substr(0, 20000)), 100,
         BackgroundRead::Outcome::refused, PictureRead::Outcome::damaged},
        {"a PNG cut short", put("cut.png", png.substr(0, png.size() / 2)), 100, BackgroundRead::Outcome::refused,
         PictureRead::Outcome::damaged},
        {"a BMP", put("old.bmp", Made::bmp_bytes()), 100, BackgroundRead::Outcome::refused,
         PictureRead::Outcome::unsupported_kind},
        {"a TIFF", put("scan.tif", Made::tiff_bytes()), 100, BackgroundRead::Outcome::refused,
         PictureRead::Outcome::unsupported_kind},
        {"not a picture", put("text.png", "hello"), 100, BackgroundRead::Outcome::refused,
         PictureRead::Outcome::not_a_picture},
        {"empty", put("empty.png", ""), 100, BackgroundRead::Outcome::refused, PictureRead::Outcome::not_a_picture},
        {"missing", StrAsc((dir / "missing.png").string().c_str()), 100, BackgroundRead::Outcome::unreadable},
        {"a folder", StrAsc(dir.str().c_str()), 100, BackgroundRead::Outcome::unreadable},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.what);
        const BackgroundRead read = Plotwise::read_background_file(row.path, row.megapixels);
        ASSERT_EQ(read.outcome, row.outcome);
        if (read.outcome == BackgroundRead::Outcome::refused) {
            EXPECT_EQ(read.picture.outcome, row.refusal) << read.picture.fault;
            EXPECT_TRUE(read.background.is_none());
            continue;
        }
        if (read.outcome != BackgroundRead::Outcome::read) {
            EXPECT_TRUE(read.background.is_none());
            continue;
        }
        EXPECT_TRUE(read.background.image().IsOk());
        const auto [entry, bytes] = stored_entry(read.background);
        EXPECT_EQ(entry, row.entry);
        std::ifstream in(row.path.c_str(), std::ios::binary);
        const std::string given{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes == given, row.same_bytes);
        EXPECT_TRUE(Tev::Pictures::read_picture(bytes, Tev::Pictures::megapixels(1)).is_read());
    }
    const BackgroundRead huge = Plotwise::read_background_file(rows[5].path, 100);
    EXPECT_EQ(huge.picture.width, 65000u) << "named in the message";
    EXPECT_EQ(huge.picture.height, 65000u);
    EXPECT_EQ(Plotwise::read_background_file(rows[0].path, 100).background.image().GetSize(), wxSize(40, 30));
}

TEST(PlotwisePictureFile, TheClipboardsBytesAreReadAsAFilesAre)
{
    const std::string png = Made::png_bytes(50, 40, {Made::PngColours::rgba});
    const BackgroundRead read = Plotwise::read_background_bytes(png, 100);
    ASSERT_EQ(read.outcome, BackgroundRead::Outcome::read);
    EXPECT_TRUE(read.background.image().HasAlpha());
    EXPECT_EQ(stored_entry(read.background).second, png);
    EXPECT_EQ(Plotwise::read_background_bytes(png.substr(0, 80), 100).outcome, BackgroundRead::Outcome::refused);
    EXPECT_EQ(Plotwise::read_background_bytes(png, 0).picture.outcome, PictureRead::Outcome::too_large);
}

} // namespace
