// Plan files: what the writer stores (checked with Python's zipfile, a
// reader apart from ours), what every fixture made by Python reads as, a
// round trip with a station and a picture, pictures decoded only when asked
// for (never one too large) and saved back as they came, and saves that
// fail.
#include "apps/plotwise/files/plan_archive.h"

#include "foundation/exceptions.h"
#include "platform/files.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/hex.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"
#include "testsupport/read_only_folder.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;
using namespace Plotwise;

const fs::path fixture_script = fs::path(__FILE__).parent_path() / "peers" / "make_plan_files.py";

wxImage filled(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    return image;
}

// The entries of an archive as Python's zipfile sees them: one line a
// name, then the model entry's bytes in hex.
struct PythonView {
    std::vector<std::string> names;
    std::string model;
};

PythonView python_view(const fs::path& file)
{
    auto result = Tev::Testing::run_python("import sys, zipfile\n"
                                           "z = zipfile.ZipFile(sys.argv[1])\n"
                                           "for n in z.namelist(): print(n)\n"
                                           "print(z.read('model.xml').hex())\n",
                                           {file.string()});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    auto lines = Tev::Testing::lines_of(result.out);
    PythonView view;
    if (lines.empty())
        return view;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        view.names.push_back(lines[i]);
    view.model = Tev::Testing::bytes_from_hex(lines.back());
    return view;
}

class PlanFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensure_picture_handlers();
        Tev::Rezevud::Testing::register_test_types();
    }
    StrAsc path(const std::string& name) const { return StrAsc((dir / name).string().c_str()); }
    TempDir dir;
};

TEST_F(PlanFiles, TheWriterStoresTheModelAndOnlyAJpegPicture)
{
    std::optional<Tev::Testing::LocaleGuard> german;
    if (Tev::Testing::installed_locale("de_DE.UTF-8"))
        german.emplace("de_DE.UTF-8");
    for (bool with_picture : {false, true}) {
        SCOPED_TRACE(with_picture);
        Tev::Rezevud::Model model;
        Tev::Rezevud::Testing::add_test_station(model, {Tev::Rezevud::Testing::peripheral_type});
        wxImage picture = with_picture ? filled(64, 48, 10, 200, 10) : wxImage();
        write_plan_file(path("plan.plw"), model, ViewState{1.0 / 3.0, -2.5, 2.0}, BackgroundPicture(picture));
        EXPECT_FALSE(model.is_changed());

        PythonView view = python_view(dir / "plan.plw");
        std::vector<std::string> expected{"model.xml"};
        if (with_picture)
            expected.push_back("back-image.jpg");
        EXPECT_EQ(view.names, expected);
        const std::string& xml = view.model;
        EXPECT_EQ(xml.rfind("<plotwise", 0), 0u) << xml.substr(0, 40);
        EXPECT_EQ(xml.find("<?xml"), std::string::npos);
        for (std::size_t at = xml.find('\n'); at != std::string::npos; at = xml.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && xml[at - 1] == '\r') << "a line end without CR at " << at;
        EXPECT_NE(xml.find("\r\n"), std::string::npos);
        for (const char* piece : {"xpos=\"0.333333333333333\"", "ypos=\"-2.5\"", "scale=\"2\"", "zoom_index=\"2\""})
            EXPECT_NE(xml.find(piece), std::string::npos) << piece << "\n" << xml;
    }
}

TEST_F(PlanFiles, ARoundTripKeepsThePlanTheViewAndThePicture)
{
    Tev::Rezevud::Model model;
    Tev::Rezevud::Testing::add_test_station(model, {Tev::Rezevud::Testing::pelgram_logger_type, Tev::Rezevud::Testing::peripheral_type});
    write_plan_file(path("a.plw"), model, ViewState{12.25, 7.5, 0.333}, BackgroundPicture(filled(80, 60, 200, 20, 20)));
    std::string written = Tev::Rezevud::Testing::plan_text(model);

    PlanFileContent read = read_plan_file(path("a.plw"));
    ASSERT_TRUE(read.model);
    EXPECT_EQ(Tev::Rezevud::Testing::plan_text(*read.model), written);
    const wxImage& picture = read.background.image();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), 80);
    EXPECT_NEAR(picture.GetRed(40, 30), 200, 12);
    auto view = read_view_state(*read.model);
    ASSERT_TRUE(view);
    EXPECT_DOUBLE_EQ(view->x, 12.25);
    EXPECT_DOUBLE_EQ(view->y, 7.5);
    ASSERT_TRUE(view->scale);
    EXPECT_DOUBLE_EQ(*view->scale, 0.333);
}

// Every fixture Python makes: the plan read (or the error), and the picture
// that wins.
TEST_F(PlanFiles, FixturesMadeByPython)
{
    ASSERT_TRUE(filled(40, 30, 30, 200, 30).SaveFile((dir / "green.jpg").string(), wxBITMAP_TYPE_JPEG));
    auto made = Tev::Testing::run_process({Tev::Testing::python_program(), fixture_script.string(), dir.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    enum Colour { none, red, green, blue };
    struct Case {
        const char* file;
        const char* error;   // null: the plan reads
        Colour picture;
    };
    const Case cases[] = {
        {"minimal.plw", nullptr, none},
        {"with_view.plw", nullptr, none},
        {"png_background.plw", nullptr, red},
        {"png_then_jpeg.plw", nullptr, green},
        {"jpeg_then_png.plw", nullptr, blue},
        {"streamed.plw", nullptr, blue},
        {"other_root.plw", nullptr, none},
        {"corrupt_picture.plw", nullptr, none},
        {"corrupt_jpeg.plw", nullptr, none},
        {"huge_picture.plw", nullptr, none},
        {"upper_case_name.plw", "The input file did not contain a model: the archive holds no entry \"model.xml\"",
         none},
        {"not_a_zip.plw", "The input file did not contain a model: the file is not a zip archive, as plan files are",
         none},
        {"no_model.plw", "The input file did not contain a model: the archive holds no entry \"model.xml\"", none},
        {"empty.plw", "The input file did not contain a model: the file is empty", none},
        {"cut_in_model.plw", "The input file did not contain a model: the file is cut short (it ends after ", none},
        {"cut_in_picture.plw", "The input file did not contain a model: the file is cut short (it ends after ",
         none},
        {"nameless_station.plw", nullptr, none},
        {"bad_xml.plw", "The plan's model is not readable XML (line ", none},
        {"unknown_type.plw", "", none},
        {"huge_header.plw", "The plan file holds more than 64 MiB in all (at the entry \"model.xml\")", none},
        {"tiny_elements.plw",
         "The plan's model holds 300001 elements and 2 attributes in 1200058 bytes, more than a plan of its size",
         none},
        {"dense_attributes.plw",
         "The plan's model holds 101 elements and 129602 attributes in 778058 bytes, more than a plan of its size",
         none},
        {"missing.plw", "Failed to open model file", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            PlanFileContent read = read_plan_file(path(c.file));
            EXPECT_EQ(c.error, nullptr) << "read without error";
            ASSERT_TRUE(read.model);
            EXPECT_TRUE(read.background.is_none() || !read.background.is_decoded() || read.background.is_withheld())
                << "reading decoded the picture";
            const wxImage& picture = read.background.image();
            EXPECT_EQ(picture.IsOk(), c.picture != none);
            if (picture.IsOk()) {
                int r = picture.GetRed(5, 5), g = picture.GetGreen(5, 5), b = picture.GetBlue(5, 5);
                EXPECT_EQ(c.picture == red, r > 150 && g < 80);
                EXPECT_EQ(c.picture == green, g > 150 && r < 80);
                EXPECT_EQ(c.picture == blue, b > 150 && r < 80);
            }
        } catch (const std::exception& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
            EXPECT_STRNE(e.what(), "");
        }
    }
    // A cut file names what is missing and where it ends, from the file
    // and from its bytes in memory.
    for (const char* cut : {"cut_in_model.plw", "cut_in_picture.plw"}) {
        SCOPED_TRACE(cut);
        const std::string expected = "The input file did not contain a model: the file is cut short (it ends after " +
                                     std::to_string(fs::file_size(dir / cut)) +
                                     " bytes, before the archive's directory); it may not have been copied or saved "
                                     "whole";
        for (bool from_memory : {false, true}) {
            try {
                from_memory ? read_plan_archive(read_file(dir / cut)) : read_plan_file(path(cut));
                ADD_FAILURE() << "read";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()), expected);
            }
        }
    }
    // Stations without a name read so, and are named for the program to say so.
    EXPECT_EQ(read_plan_file(path("nameless_station.plw")).nameless_stations, std::vector<uint4>{2});
    EXPECT_TRUE(read_plan_file(path("minimal.plw")).nameless_stations.empty());
    // Names that differ in letter case only are one name for the server's
    // map: the stations read so, and are named, each group as written.
    std::vector<std::vector<std::string>> groups;
    for (const auto& group : read_plan_file(path("same_named_stations.plw")).same_named_stations) {
        groups.emplace_back();
        for (const StrAsc& name : group)
            groups.back().emplace_back(name.c_str());
    }
    EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"KV380_1", "kv380_1", "Kv380_1"}, {"Hill", "HILL"}}));
    EXPECT_TRUE(read_plan_file(path("nameless_station.plw")).same_named_stations.empty());
    // A picture over the limit is never decoded and says its size; one
    // within a lower limit is.
    PlanFileContent huge = read_plan_file(path("huge_picture.plw"));
    EXPECT_TRUE(huge.background.is_withheld());
    EXPECT_FALSE(huge.background.image().IsOk());
    EXPECT_EQ(huge.picture_too_large, (PictureSize{20000, 20000}));
    PlanFileContent small_limit = read_plan_file(path("png_background.plw"), PlanReadLimits{max_plan_bytes, 1});
    EXPECT_FALSE(small_limit.picture_too_large) << "40 x 30 is within a megapixel";
    EXPECT_TRUE(small_limit.background.image().IsOk());
    // The cap holds for the entries together, the picture's bytes too.
    EXPECT_NO_THROW(read_plan_file(path("large_picture.plw"), PlanReadLimits{4u << 20}));
    try {
        read_plan_file(path("large_picture.plw"), PlanReadLimits{2u << 20});
        ADD_FAILURE() << "read past the cap";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(),
                     "The plan file holds more than 2 MiB in all (at the entry \"back-image.png\"): it is not read");
    }
    auto view = read_view_state(*read_plan_file(path("with_view.plw")).model);
    ASSERT_TRUE(view);
    EXPECT_DOUBLE_EQ(view->x, 12.5);
    EXPECT_DOUBLE_EQ(view->y, -3.25);
    EXPECT_DOUBLE_EQ(view->scale.value_or(0), 2.0);
    EXPECT_FALSE(read_view_state(*read_plan_file(path("minimal.plw")).model));
}

// The bytes of one entry as Python's zipfile reads them; nothing when the
// archive has no such entry.
std::optional<std::string> python_entry(const fs::path& file, const char* name)
{
    auto result = Tev::Testing::run_python("import sys, zipfile\n"
                                           "z = zipfile.ZipFile(sys.argv[1])\n"
                                           "print(z.read(sys.argv[2]).hex() if sys.argv[2] in z.namelist() else '-')\n",
                                           {file.string(), name});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    auto lines = Tev::Testing::lines_of(result.out);
    if (lines.empty() || lines[0] == "-")
        return std::nullopt;
    return Tev::Testing::bytes_from_hex(lines[0]);
}

// Saving a plan that was read: a JPEG goes back as the bytes it came as
// (encoding it again would lose quality on every save), a PNG becomes a
// JPEG, a picture too large to show goes back as it came, and a picture
// that does not decode is left out, as on opening.
TEST_F(PlanFiles, APictureReadIsSavedAsItCameOrAsJpegOrNotAtAll)
{
    ASSERT_TRUE(filled(40, 30, 30, 200, 30).SaveFile((dir / "green.jpg").string(), wxBITMAP_TYPE_JPEG));
    auto made = Tev::Testing::run_process({Tev::Testing::python_program(), fixture_script.string(), dir.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string green = read_file(dir / "green.jpg");

    enum Saved { same_bytes, encoded_red, same_png, left_out };
    const struct {
        const char* file;
        Saved saved;
    } cases[] = {
        {"png_then_jpeg.plw", same_bytes},
        {"png_background.plw", encoded_red},
        {"huge_picture.plw", same_png},
        {"corrupt_picture.plw", left_out},
        {"corrupt_jpeg.plw", left_out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PlanFileContent read = read_plan_file(path(c.file));
        ASSERT_TRUE(read.model);
        write_plan_file(path("saved.plw"), *read.model, ViewState{}, read.background);
        std::optional<std::string> stored = python_entry(dir / "saved.plw", jpeg_entry);
        std::optional<std::string> stored_png = python_entry(dir / "saved.plw", png_entry);
        EXPECT_EQ(stored_png.has_value(), c.saved == same_png);
        switch (c.saved) {
        case same_png:
            EXPECT_FALSE(stored);
            ASSERT_TRUE(stored_png);
            EXPECT_EQ(*stored_png, python_entry(dir / c.file, png_entry).value_or("")) << "the picture was changed";
            break;
        case same_bytes:
            ASSERT_TRUE(stored);
            EXPECT_TRUE(*stored == green) << "the JPEG was encoded again";
            break;
        case encoded_red: {
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->rfind("\xff\xd8", 0), 0u) << "not a JPEG";
            PlanFileContent saved = read_plan_file(path("saved.plw"));
            const wxImage& again = saved.background.image();
            ASSERT_TRUE(again.IsOk());
            EXPECT_GT(again.GetRed(5, 5), 150);
            break;
        }
        case left_out:
            EXPECT_FALSE(stored);
            break;
        }
    }
}

// A save that fails leaves the file on disk whole and the plan changed, and
// says in a sentence which folder could not be written and why.
TEST_F(PlanFiles, FailedSavesLoseNothingAndSayWhy)
{
    Tev::Rezevud::Model model;
    write_plan_file(path("keep.plw"), model, ViewState{}, BackgroundPicture());
    std::string before = read_file(dir / "keep.plw");
    Tev::Rezevud::Testing::add_test_station(model, {Tev::Rezevud::Testing::peripheral_type});
    fs::create_directories(dir / "locked");
    fs::create_directories(dir / "mine");
    fs::create_symlink(dir / "locked" / "shared.plw", dir / "mine" / "through.plw");

    const std::string locked = (dir / "locked").string();
    const struct {
        const char* what;
        std::string path;
        std::function<void()> fault;
        bool read_only;
        std::string sentence;
    } cases[] = {
        {"a disk that fills half-way", path("keep.plw").c_str(), [] { Tev::Platform::Testing::fail_next_replace_after(20); },
         false,
         "The plan could not be saved as \"" + (dir / "keep.plw").string() + "\": the disk that holds the folder \"" +
             dir.str() + "\" has no room for it (No space left on device). Nothing was written: save the plan in "
                         "another folder with Save As."},
        {"a folder that is not there", (dir / "no/such/folder/x.plw").string(), [] {}, false,
         "The plan could not be saved as \"" + (dir / "no/such/folder/x.plw").string() + "\": the folder \"" +
             (dir / "no/such/folder").string() + "\" does not exist (No such file or directory). Nothing was written: "
                                                 "save the plan in another folder with Save As."},
        {"a folder that cannot be written", (dir / "locked" / "x.plw").string(), [] {}, true,
         "The plan could not be saved as \"" + (dir / "locked" / "x.plw").string() +
             "\": you may not write in the folder \"" + locked + "\" (Permission denied). Nothing was written: save "
                                                                 "the plan in another folder with Save As."},
        {"a link into a folder that cannot be written", (dir / "mine" / "through.plw").string(), [] {}, true,
         "The plan could not be saved as \"" + (dir / "mine" / "through.plw").string() +
             "\": you may not write in the folder \"" + locked + "\" (Permission denied). Nothing was written: save "
                                                                 "the plan in another folder with Save As."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(model.is_changed());
        c.fault();
        std::optional<Tev::Testing::ReadOnlyFolder> read_only;
        if (c.read_only)
            read_only.emplace(dir / "locked");
        try {
            write_plan_file(StrAsc(c.path.c_str()), model, ViewState{}, BackgroundPicture());
            ADD_FAILURE() << "saved";
        } catch (const SaveFailure& e) {
            EXPECT_EQ(std::string(e.what()), c.sentence);
        }
        read_only.reset();
        EXPECT_TRUE(model.is_changed());
        EXPECT_EQ(read_file(dir / "keep.plw"), before);
        EXPECT_EQ(Tev::Testing::sorted_names(dir / "locked"), std::vector<std::string>{});
        EXPECT_TRUE(fs::is_symlink(dir / "mine" / "through.plw"));
    }
}

} // namespace
