// Plan files: what the writer stores (checked with Python's zipfile, a
// reader apart from ours), what every fixture made by Python reads as, a
// round trip with a station and a picture, pictures decoded only when asked
// for (never one too large), every picture a plan holds kept and saved back
// as it came with the reason one is not shown, and saves that fail.
#include "apps/plotwise/files/plan_archive.h"

#include "foundation/exceptions.h"
#include "pictures/core/tests/support/picture_bytes.h"
#include "pictures/toolkit_images.h"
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
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;
using namespace Plotwise;

// The script's place is worked out from the path the compiler recorded for this source file, so
// the tests need the source tree to be present where they run.
const fs::path fixture_script = fs::path(__FILE__).parent_path() / "peers" / "make_plan_files.py";

// One plain colour comes through JPEG's lossy coding almost unchanged, which lets the tests judge
// a decoded picture by a single pixel and a tolerance.
wxImage filled(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    return image;
}

// The entries of an archive as Python's zipfile sees them: one line a
// name, then the model entry's bytes in hex.
struct PythonView {
    // In the order of the archive's directory, so comparing the whole list also checks which entry
    // was written first.
    std::vector<std::string> names;
    std::string model;
};

// Names and model share one output. The hex has no line breaks and is printed last, so the last
// line is the model and every line before it is a name. With a picture there are three lines:
// model.xml, back-image.jpg and the hex.
PythonView python_view(const fs::path& file)
{
    // Hex carries the model's line ends through the text output unchanged; printed as text, a CR
    // LF could arrive as something else and the check for CR would mean nothing.
    auto result = Tev::Testing::run_python("import sys, zipfile\n"
                                           "z = zipfile.ZipFile(sys.argv[1])\n"
                                           "for n in z.namelist(): print(n)\n"
                                           "print(z.read('model.xml').hex())\n",
                                           {file.string()});
    // EXPECT rather than ASSERT: ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    auto lines = Tev::Testing::lines_of(result.out);
    PythonView view;
    // Without output there is no last line to decode. The empty view then fails the caller's
    // comparison of names.
    if (lines.empty())
        return view;
    // Written as i + 1 < size() so that the last line is left out without subtracting from an
    // unsigned size.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        view.names.push_back(lines[i]);
    view.model = Tev::Testing::bytes_from_hex(lines.back());
    return view;
}

// GoogleTest makes a new fixture object for each test, so each one starts with a folder of its own
// and no file left by another.
class PlanFiles : public ::testing::Test {
protected:
    // The device types have to be known before a test station is added or a plan that holds one is
    // read.
    void SetUp() override { Tev::Rezevud::Testing::register_test_types(); }
    StrAsc path(const std::string& name) const { return StrAsc((dir / name).string().c_str()); }
    // The green JPEG the Python fixtures take.
    void write_green_jpeg() const
    {
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the Python script is started. Its colour (30, 200, 30) meets the test
        // for green used below: green over 150 and red under 80.
        std::ofstream((dir / "green.jpg").string(), std::ios::binary)
            << Tev::Pictures::encode_image(filled(40, 30, 30, 200, 30), Tev::Pictures::PictureKind::jpeg);
    }
    TempDir dir;
};

TEST_F(PlanFiles, TheWriterStoresTheModelAndOnlyAJpegPicture)
{
    // German writes a decimal comma. If the writer followed the locale, a third would be stored as
    // 0,333 and the check of the attributes would fail. Where the locale is not installed the test
    // still runs, without this part. The optional keeps the guard in force until the test ends.
    std::optional<Tev::Testing::LocaleGuard> german;
    if (Tev::Testing::installed_locale("de_DE.UTF-8"))
        german.emplace("de_DE.UTF-8");
    for (bool with_picture : {false, true}) {
        SCOPED_TRACE(with_picture);
        Tev::Rezevud::Model model;
        Tev::Rezevud::Testing::add_test_station(model, {Tev::Rezevud::Testing::peripheral_type});
        // The default wxImage holds no picture, and a background made from it must give an archive
        // with the model entry alone.
        wxImage picture = with_picture ? filled(64, 48, 10, 200, 10) : wxImage();
        // The three numbers show the format: a third needs 15 digits, -2.5 has a sign and a
        // fraction, and 2.0 has to come out as a bare 2.
        write_plan_file(path("plan.plw"), model, ViewState{1.0 / 3.0, -2.5, 2.0}, BackgroundPicture(picture));
        // A successful save clears the mark of change; the test of failing saves checks the
        // opposite case.
        EXPECT_FALSE(model.is_changed());

        PythonView view = python_view(dir / "plan.plw");
        std::vector<std::string> expected{"model.xml"};
        if (with_picture)
            expected.push_back("back-image.jpg");
        EXPECT_EQ(view.names, expected);
        const std::string& xml = view.model;
        // rfind with position 0 can match at the start only, so this is a "starts with" test that
        // does not search the whole text.
        EXPECT_EQ(xml.rfind("<plotwise", 0), 0u) << xml.substr(0, 40);
        EXPECT_EQ(xml.find("<?xml"), std::string::npos);
        // Each LF must have a CR just before it; at > 0 keeps the index from wrapping when the
        // text begins with an LF. A text without line ends would pass this loop, so the next check
        // asks for at least one CR LF.
        for (std::size_t at = xml.find('\n'); at != std::string::npos; at = xml.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && xml[at - 1] == '\r') << "a line end without CR at " << at;
        EXPECT_NE(xml.find("\r\n"), std::string::npos);
        for (const char* piece : {"xpos=\"0.333333333333333\"", "ypos=\"-2.5\"", "scale=\"2\"", "zoom_index=\"2\""})
            EXPECT_NE(xml.find(piece), std::string::npos) << piece << "\n" << xml;
    }
}

// The view is not a field of the content read: it is taken from the model by read_view_state. So
// this also checks that the view travels inside model.xml.
TEST_F(PlanFiles, ARoundTripKeepsThePlanTheViewAndThePicture)
{
    Tev::Rezevud::Model model;
    Tev::Rezevud::Testing::add_test_station(model, {Tev::Rezevud::Testing::pelgram_logger_type, Tev::Rezevud::Testing::peripheral_type});
    write_plan_file(path("a.plw"), model, ViewState{12.25, 7.5, 0.333}, BackgroundPicture(filled(80, 60, 200, 20, 20)));
    std::string written = Tev::Rezevud::Testing::plan_text(model);

    PlanFileContent read = read_plan_file(path("a.plw"));
    // ASSERT, because the lines below dereference the model.
    ASSERT_TRUE(read.model);
    EXPECT_EQ(Tev::Rezevud::Testing::plan_text(*read.model), written);
    const wxImage& picture = read.background.image();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), 80);
    // JPEG changes colours a little: a red of 200 may come back as anything from 188 to 212. The
    // pixel is the centre of the 80 x 60 picture.
    EXPECT_NEAR(picture.GetRed(40, 30), 200, 12);
    auto view = read_view_state(*read.model);
    ASSERT_TRUE(view);
    EXPECT_DOUBLE_EQ(view->x, 12.25);
    EXPECT_DOUBLE_EQ(view->y, 7.5);
    ASSERT_TRUE(view->scale);
    // Exact comparison is possible because 12.25, 7.5 and 0.333 need far fewer digits than the 15
    // the writer gives, so reading the text yields the same double.
    EXPECT_DOUBLE_EQ(*view->scale, 0.333);
}

// Every fixture Python makes: the plan read (or the error), and the picture
// that wins.
TEST_F(PlanFiles, FixturesMadeByPython)
{
    // The script takes green.jpg from the folder it is given, so the picture has to be there
    // before it runs.
    write_green_jpeg();
    auto made = Tev::Testing::run_process({Tev::Testing::python_program(), fixture_script.string(), dir.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    enum Colour { none, red, green, blue };
    // The error is the start of the message, not the whole of it. Null means the plan must read;
    // an empty string means that it must fail with some message, whatever its words.
    struct Case {
        const char* file;
        const char* error;   // null: the plan reads
        Colour picture;
    };
    // The rows with two pictures expect different winners: green when the JPEG comes second, blue
    // when the PNG does. A fixed preference for one kind would fail one of them. Damaged or
    // oversized pictures stand with a null error, because they must not keep the plan from being
    // read.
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
        {"stray_byte_jpeg.plw", nullptr, green},
        {"cut_jpeg.plw", nullptr, none},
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
            // A row that expects an error leaves here through the catch below; if the read
            // succeeds after all, the next line records it.
            PlanFileContent read = read_plan_file(path(c.file));
            EXPECT_EQ(c.error, nullptr) << "read without error";
            ASSERT_TRUE(read.model);
            // This has to come before image(), which decodes. A withheld picture is let through
            // because its refusal may be settled without any decoding.
            EXPECT_TRUE(read.background.is_none() || !read.background.is_decoded() || read.background.is_withheld())
                << "reading decoded the picture";
            const wxImage& picture = read.background.image();
            EXPECT_EQ(picture.IsOk(), c.picture != none);
            if (picture.IsOk()) {
                int r = picture.GetRed(5, 5), g = picture.GetGreen(5, 5), b = picture.GetBlue(5, 5);
                // Each line compares two truths, so it fails when the expected colour is missing
                // and also when a colour that is not expected turns up. The gap between 80 and 150
                // leaves room for JPEG's losses.
                EXPECT_EQ(c.picture == red, r > 150 && g < 80);
                EXPECT_EQ(c.picture == green, g > 150 && r < 80);
                EXPECT_EQ(c.picture == blue, b > 150 && r < 80);
            }
        } catch (const std::exception& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            // The empty prefix of unknown_type.plw matches every message, so for that row the
            // check that the text is not empty is the one that counts.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
            EXPECT_STRNE(e.what(), "");
        }
    }
    // A cut file names what is missing and where it ends, from the file
    // and from its bytes in memory.
    for (const char* cut : {"cut_in_model.plw", "cut_in_picture.plw"}) {
        SCOPED_TRACE(cut);
        // The sentence states the length of the cut file, so it is built from the size on disk
        // instead of being a fixed text.
        const std::string expected = "The input file did not contain a model: the file is cut short (it ends after " +
                                     std::to_string(fs::file_size(dir / cut)) +
                                     " bytes, before the archive's directory); it may not have been copied or saved "
                                     "whole";
        for (bool from_memory : {false, true}) {
            try {
                // The value read is dropped: only the exception counts. Both ways in have to give
                // the same sentence, so the message cannot depend on there being a path.
                from_memory ? read_plan_archive(read_file(dir / cut)) : read_plan_file(path(cut));
                // Reached only when nothing was thrown. It records a failure and throws nothing
                // itself, so the catch does not swallow it.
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
    // The loop is bound to a member of the returned value, and that keeps the whole temporary
    // alive until the loop ends. Before C++23 this would not hold if the list came through a
    // function returning a reference.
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
    // Asked before image(), so the refusal must come from the stated size alone: 20000 x 20000 is
    // 400 megapixels, or about 1.2 GB as RGB.
    EXPECT_TRUE(huge.background.is_withheld());
    EXPECT_FALSE(huge.background.image().IsOk());
    EXPECT_EQ(huge.background.refusal().outcome, Tev::Pictures::PictureRead::Outcome::too_large);
    EXPECT_EQ(huge.background.refusal().width, 20000u);
    EXPECT_EQ(huge.background.refusal().height, 20000u);
    // The second limit is in megapixels. With 1, the 1200 pixels of a 40 x 30 picture pass easily,
    // so a lower limit alone must not withhold a picture.
    PlanFileContent small_limit = read_plan_file(path("png_background.plw"), PlanReadLimits{max_plan_bytes, 1});
    EXPECT_FALSE(small_limit.background.is_withheld()) << "40 x 30 is within a megapixel";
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
    // value_or(0) turns a missing scale into a plain failed comparison instead of a read from an
    // empty optional.
    EXPECT_DOUBLE_EQ(view->scale.value_or(0), 2.0);
    EXPECT_FALSE(read_view_state(*read_plan_file(path("minimal.plw")).model));
}

// The bytes of one entry as Python's zipfile reads them; nothing when the
// archive has no such entry.
std::optional<std::string> python_entry(const fs::path& file, const char* name)
{
    // A missing entry is printed as "-", which is no hex digit and so cannot be taken for the
    // entry's bytes.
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

// Saving a plan that was read: its picture goes back as the bytes it came
// as, under its entry's name, whether it is shown or not (encoding a JPEG
// again would lose quality on every save; a picture not shown is the
// user's still).
TEST_F(PlanFiles, APictureReadIsSavedAsTheBytesItCameAs)
{
    write_green_jpeg();
    auto made = Tev::Testing::run_process({Tev::Testing::python_program(), fixture_script.string(), dir.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    // Both kinds of entry occur shown and not shown, so neither the kind nor the state of the
    // picture can change what is saved.
    const struct {
        const char* file;
        const char* entry;   // the entry that won
        bool shown;
    } cases[] = {
        {"png_then_jpeg.plw", jpeg_entry, true},      {"png_background.plw", png_entry, true},
        {"huge_picture.plw", png_entry, false},       {"corrupt_picture.plw", png_entry, false},
        {"corrupt_jpeg.plw", jpeg_entry, false},
        {"stray_byte_jpeg.plw", jpeg_entry, true},    {"cut_jpeg.plw", jpeg_entry, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PlanFileContent read = read_plan_file(path(c.file));
        ASSERT_TRUE(read.model);
        // image() decodes, and damage is found only then. The check of is_withheld() after it
        // depends on this order for the pictures that are damaged.
        EXPECT_EQ(read.background.image().IsOk(), c.shown);
        EXPECT_EQ(read.background.is_withheld(), !c.shown);
        write_plan_file(path("saved.plw"), *read.model, ViewState{}, read.background);
        // Exactly two entries: of a plan with two pictures only the winner is written back.
        EXPECT_EQ(python_view(dir / "saved.plw").names, (std::vector<std::string>{"model.xml", c.entry}));
        // Two missing entries would compare equal too, but the check of the names has already
        // shown that the saved file holds this one.
        EXPECT_EQ(python_entry(dir / "saved.plw", c.entry), python_entry(dir / c.file, c.entry))
            << "the picture was changed";
    }
}

// The pictures of the findings in a plan: each one the library reads whole
// is shown, every other stays in the plan with the reason it is not shown
// (known at reading for a size or a kind, at decoding for damage), and a
// save writes each back byte for byte under its own entry.
TEST_F(PlanFiles, APlanKeepsEveryPictureItHoldsAndSaysWhyOneIsNotShown)
{
    namespace Made = Tev::Pictures::Testing;
    using Outcome = Tev::Pictures::PictureRead::Outcome;
    // The smallest plan the rows need; what varies from row to row is the picture and the name of
    // its entry.
    const std::string minimal = "<plotwise last-id=\"3\" last-pelgram-address=\"2\"><stations /><links /><activities /></plotwise>";
    // The entry's name and the kind of its bytes are separate on purpose of the check: a GIF in
    // the PNG entry is shown and must be saved under the PNG name again.
    const struct {
        const char* what;
        std::string picture;
        const char* entry;
        std::optional<Outcome> refused;   // nothing: shown
        bool known_at_reading;
        wxSize shown_size;
    } rows[] = {
        {"a JPEG with a stray byte between segments", Made::jpeg_with_stray_byte(40, 30), jpeg_entry, {}, false,
         wxSize(40, 30)},
        {"a JPEG with RST0 and TEM before its frame", Made::jpeg_with_markers_before_frame(40, 30), jpeg_entry, {}, false,
         wxSize(40, 30)},
        {"a GIF in the PNG entry", Made::gif_bytes(), png_entry, {}, false, wxSize(16, 16)},
        {"a PNG stating 65000 x 65000", Made::png_stating(Made::png_bytes(40, 30), 65000, 65000), png_entry,
         Outcome::too_large, true, {}},
        {"a JPEG cut at 20 kB", Made::jpeg_bytes(400, 300, {98}).substr(0, 20000), jpeg_entry, Outcome::damaged, false,
         {}},
        {"the GIF of 35 bytes", Made::gif_of_35_bytes(), png_entry, Outcome::damaged, true, {}},
        {"a GIF without colours", Made::gif_without_colours(), jpeg_entry, Outcome::damaged, false, {}},
        {"a BMP", Made::bmp_bytes(), jpeg_entry, Outcome::unsupported_kind, true, {}},
        {"no picture at all", "these are words", png_entry, Outcome::not_a_picture, true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row overwrites the same files. Each stream is closed at the end of its statement,
        // so Python reads complete ones.
        std::ofstream((dir / "model.xml").string(), std::ios::binary) << minimal;
        std::ofstream((dir / "picture").string(), std::ios::binary) << row.picture;
        // Python builds the archive, so the reader meets entries that this program's writer did
        // not make.
        auto zipped = Tev::Testing::run_python("import sys, zipfile\n"
                                               "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                               "    z.write(sys.argv[2], 'model.xml')\n"
                                               "    z.write(sys.argv[3], sys.argv[4])\n",
                                               {(dir / "plan.plw").string(), (dir / "model.xml").string(),
                                                (dir / "picture").string(), row.entry});
        ASSERT_EQ(zipped.exit_code, 0) << zipped.err;

        PlanFileContent read = read_plan_file(path("plan.plw"));
        // Before decoding, only refusals known at reading may show. The JPEG cut at 20 kB, for
        // example, is not withheld yet at this point.
        EXPECT_EQ(read.background.is_withheld(), row.refused && row.known_at_reading);
        // This call decodes; after it every refused row is withheld, also those whose damage could
        // not be known earlier.
        const wxImage& picture = read.background.image();
        EXPECT_EQ(picture.IsOk(), !row.refused);
        if (row.refused) {
            EXPECT_TRUE(read.background.is_withheld());
            EXPECT_EQ(read.background.refusal().outcome, *row.refused) << read.background.refusal().fault;
            EXPECT_FALSE(Tev::Pictures::refusal_text(read.background.refusal(), Tev::Pictures::megapixels(100)).empty());
        } else {
            EXPECT_EQ(picture.GetSize(), row.shown_size);
        }
        write_plan_file(path("saved.plw"), *read.model, ViewState{}, read.background);
        // The entry comes as an optional, so one that is missing from the saved file is unequal to
        // any picture.
        EXPECT_EQ(python_entry(dir / "saved.plw", row.entry), row.picture);
        EXPECT_EQ(python_view(dir / "saved.plw").names, (std::vector<std::string>{"model.xml", row.entry}));
    }
}

// A save that fails leaves the file on disk whole and the plan changed, and
// says in a sentence which folder could not be written and why.
TEST_F(PlanFiles, FailedSavesLoseNothingAndSayWhy)
{
    Tev::Rezevud::Model model;
    // This first save succeeds and gives the file whose bytes the failing saves have to leave
    // alone.
    write_plan_file(path("keep.plw"), model, ViewState{}, BackgroundPicture());
    std::string before = read_file(dir / "keep.plw");
    // Adding a station marks the model as changed. No save below succeeds, so the mark has to last
    // through all the cases.
    Tev::Rezevud::Testing::add_test_station(model, {Tev::Rezevud::Testing::peripheral_type});
    fs::create_directories(dir / "locked");
    fs::create_directories(dir / "mine");
    // The link's target does not exist; only its folder does. A save through the link therefore
    // has to report the folder of the target, not the folder the link lies in.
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
        // Also shows that the case before left the mark in place, without which this one would
        // prove nothing.
        ASSERT_TRUE(model.is_changed());
        c.fault();
        // Held in an optional so that the folder is locked only for the cases that ask for it, and
        // only around the save.
        std::optional<Tev::Testing::ReadOnlyFolder> read_only;
        if (c.read_only)
            read_only.emplace(dir / "locked");
        try {
            write_plan_file(StrAsc(c.path.c_str()), model, ViewState{}, BackgroundPicture());
            ADD_FAILURE() << "saved";
        } catch (const SaveFailure& e) {
            EXPECT_EQ(std::string(e.what()), c.sentence);
        }
        // Unlocks the folder before it is listed and before the next case starts.
        read_only.reset();
        EXPECT_TRUE(model.is_changed());
        EXPECT_EQ(read_file(dir / "keep.plw"), before);
        // No partly written or temporary file may stay behind in the target's folder.
        EXPECT_EQ(Tev::Testing::sorted_names(dir / "locked"), std::vector<std::string>{});
        // The save must not have put a plain file in the link's place.
        EXPECT_TRUE(fs::is_symlink(dir / "mine" / "through.plw"));
    }
}

} // namespace
