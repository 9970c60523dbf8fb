// The summary dialogs' pages over summary files of a small device: the
// comparison of two summaries, the page of one with the file it came from,
// the failure page, the proposed file name, the size limit, and the
// browser's history.
#include "gui/settings_editor/core/summary_pages.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Tunevo::ConfigSummary;

// Writes the start, the children and the end in that order, as document order decides the text.
// Tests match the result literally, line breaks included, as in "<h1>\nComparison Results\n</h1>".
std::string page_text(Tev::Html::Document& document)
{
    std::ostringstream html;
    document.format_start(html);
    document.format_children(html);
    document.format_end(html);
    return html.str();
}

// The search goes on one character after each hit rather than behind it, so overlapping matches
// count too: "aa" is found twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

// Gives each test its own directory and a device library loaded from it. A test writes summary
// files with the helpers below, reads them against that library, and searches the page text built
// from them.
class SummaryPages : public ::testing::Test {
protected:
    // Two device types; the first has a read-only serial number, a setting the
    // summaries ignore, a plain one, a name that holds markup and a
    // repeating one.
    void SetUp() override
    {
        // Setting 4 has its markup escaped here only for the XML, so the loaded name is "A <b>
        // name" and a page has to escape it again. Its component has another name, Tagged, which
        // shows whether a message names the setting or the component.
        dir.write("lib/cp.dd",
                  "<device-description model-no='CP1' device-type='4410'><setting-catalog major-version='1'>"
                  "<setting id='1' name='Serial' read-only='true'><uint4 name='Serial'/></setting>"
                  "<setting id='2' name='Counter'><uint4 name='Counter'/></setting>"
                  "<setting id='3' name='Station'><string name='Station' length='32'/></setting>"
                  "<setting id='4' name='A &lt;b&gt; name'><uint2 name='Tagged'/></setting>"
                  "<setting id='5' name='Routes' repeat-count='4'><uint2 name='Port'/></setting>"
                  "<setting id='6' name='Ignored' ignore-summary='true'><uint2 name='Ignored'/></setting>"
                  "</setting-catalog></device-description>");
        // Has setting 2 in common with CP1, so two files with the same content can differ in
        // device type alone.
        dir.write("lib/other.dd",
                  "<device-description model-no='OT2' device-type='4411'><setting-catalog major-version='1'>"
                  "<setting id='2' name='Counter'><uint4 name='Counter'/></setting>"
                  "</setting-catalog></device-description>");
        // Both descriptions are on disk before the library is given their directory, so it can
        // find them whenever it looks.
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc((dir / "lib").string().c_str())));
    }

    // A summary file of CP1 holding the given "setting" elements.
    std::string summary_file(const std::string& name, const std::string& settings, const std::string& type = "4410",
                             const std::string& serial = "77")
    {
        // The arguments are pasted in unescaped: settings has to be markup already, and type and
        // serial must hold no quote or markup character. The model number is always "x", unlike
        // the library's "CP1", so a test can tell which of the two a text was taken from.
        return dir.write(name, "<?xml version='1.0'?><device-config device-type='" + type +
                                   "' major-version='1' minor-version='1' model-no='x' serial-no='" + serial +
                                   "' timestamp='2024-05-01T10:20:30'>" + settings + "</device-config>")
            .string();
    }
    static std::string setting(int id, const std::string& text)
    {
        // The text lands inside the element as markup, not as escaped text.
        // ReadingErrorsComeFirstInRed relies on this to put an element where a value belongs.
        return "<setting id='" + std::to_string(id) + "'><component repeat-count='0'>" + text + "</component></setting>";
    }
    static std::string routes(const std::vector<int>& ports)
    {
        // Each port becomes a component numbered from 0: {80, 81} gives repeat-count 0 holding 80
        // and repeat-count 1 holding 81.
        std::string out = "<setting id='5'>";
        for (std::size_t i = 0; i < ports.size(); ++i)
            out += "<component repeat-count='" + std::to_string(i) + "'>" + std::to_string(ports[i]) + "</component>";
        return out + "</setting>";
    }
    // A file that is refused ends in an exception, not in a null summary, so callers can
    // dereference the result directly.
    SharedPtr<ConfigSummary> read(const std::string& path) { return read_summary_file(StrAsc(path.c_str()), library); }

    // Runs both steps of a comparison, reading and page building, and returns the page's text.
    // Unlike read(), it does not throw for an unreadable file: the page reports it. With
    // first_named false the page builder gets an empty first path, and the page then speaks of
    // "the first summary".
    std::string compare(const std::string& first, const std::string& second, bool first_named = false)
    {
        SharedPtr<ConfigSummary> one, two;
        read_compared(one, two, first_named ? StrAsc(first.c_str()) : StrAsc(first.c_str()), StrAsc(second.c_str()),
                      library);
        Tev::Html::Document page("");
        build_comparison(page, one, two, first_named ? StrAsc(first.c_str()) : StrAsc(), StrAsc(second.c_str()));
        return page_text(page);
    }

    // Members are destroyed in reverse order, so the library goes before the directory it was
    // loaded from.
    Tev::Testing::TempDir dir;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
};

TEST_F(SummaryPages, ComparisonReportsEachSettingOnce)
{
    // The cases below vary this base by one thing at a time, so a report can come only from that
    // change.
    const std::string base = setting(1, "1") + setting(2, "5") + setting(3, "north") + routes({80, 81});
    const std::string a = summary_file("a.xml", base);
    const std::string same = summary_file("same.xml", base);
    struct Case {
        const char* what;
        std::string second_settings;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // "There are no differences" speaks of the values of settings found in both files, so it also
    // appears beside a setting that is present in one file only. In "levels" the first file has
    // route components 0 and 1 and the second only 0, which counts as differing values, not as a
    // missing setting. In "repeated id" the first setting 2 holds 5 on both sides, so the later 6
    // is passed over. "North" against "north" shows that values are compared with their case.
    const std::vector<Case> cases = {
        {"identical", base, {"<h1>\nComparison Results\n</h1>", "There are no differences"}, {"values differ", "present in"}},
        // Read-only settings never show, whatever their values.
        {"serial only", setting(1, "2") + setting(2, "5") + setting(3, "north") + routes({80, 81}),
         {"There are no differences"}, {"Serial"}},
        {"a missing setting",
         setting(1, "1") + setting(2, "5") + routes({80, 81}),
         {"Setting <tt>Station</tt> is present in the first summary but not in ", "There are no differences"},
         {"values differ"}},
        {"a setting in the second only",
         base + setting(4, "3"),
         {"Setting <tt>A &lt;b&gt; name</tt> is present in ", "but not in the first summary", "There are no differences"},
         {"values differ"}},
        {"levels", setting(1, "1") + setting(2, "5") + setting(3, "north") + routes({80}),
         {"Setting <tt>Routes</tt> values differ:"}, {"There are no differences"}},
        // A repeated identifier: only its first is compared, from either side.
        {"repeated id", base + setting(2, "6"), {"There are no differences"}, {"values differ"}},
        {"value and case", setting(1, "1") + setting(2, "5") + setting(3, "North") + routes({80, 81}),
         {"Setting <tt>Station</tt> values differ:", "<blockquote>"}, {"There are no differences"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second file has the same name in every case and is written with that case's settings
        // just before it is read.
        const std::string page = compare(a, summary_file("b.xml", c.second_settings));
        for (const auto& text : c.present)
            EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
        for (const auto& text : c.absent)
            EXPECT_EQ(page.find(text), std::string::npos) << text << "\n" << page;
        // A setting in both is reported once, from the first pass.
        EXPECT_LE(occurrences(page, "values differ"), 1u);
        // At most one rather than exactly one, because the cases without a missing setting have no
        // such line.
        EXPECT_LE(occurrences(page, "is present in"), 1u);
    }
    // Two files of different names but equal content must not produce a line for a single setting.
    EXPECT_EQ(occurrences(compare(a, same), "Setting <tt>"), 0u);
}

TEST_F(SummaryPages, SettingsMarkedIgnoreSummaryNeverShow)
{
    // Files never hold them, but a summary taken from a device does.
    SharedPtr<ConfigSummary> one = read(summary_file("i1.xml", setting(2, "5")));
    SharedPtr<ConfigSummary> two = read(summary_file("i2.xml", setting(2, "5")));
    // The values 1 and 2 are set by hand on otherwise equal summaries, so the ignored setting is
    // the only thing that differs. If it were compared, the checks below would fail.
    one->add_setting(6)->get_component(0)->set_formatted("1", false);
    two->add_setting(6)->get_component(0)->set_formatted("2", false);
    Tev::Html::Document page("");
    // The returned number has to agree with the page: nothing counted as well as nothing shown.
    EXPECT_EQ(build_comparison(page, one, two, StrAsc(), StrAsc()), 0u);
    const std::string text = page_text(page);
    EXPECT_EQ(text.find("Ignored"), std::string::npos) << text;
    EXPECT_NE(text.find("There are no differences"), std::string::npos) << text;
}

TEST_F(SummaryPages, ComparisonRefusesWhatItCannotCompare)
{
    const std::string good = summary_file("good.xml", setting(2, "5"));
    const std::string other_type = summary_file("other.xml", setting(2, "5"), "4411");
    const std::string empty = dir.write("empty.xml", "").string();
    // Ends in the middle of an attribute name, so the XML itself is broken, whereas the next file
    // is well-formed and fails only by its root element.
    const std::string cut = dir.write("cut.xml", "<?xml version='1.0'?><device-config device-type='4410' ma").string();
    const std::string wrong_root = dir.write("root.xml", "<?xml version='1.0'?><other/>").string();
    // This path is only named and never written.
    const std::string missing = (dir / "missing.xml").string();
    struct Case {
        const char* what;
        std::string first, second;
        bool first_named;
        std::vector<std::string> present;
    };
    // The first two cases pass first_named as true because their messages have to contain the
    // first file's path. The ", x" after each path is the model number that summary_file writes
    // into the file.
    const std::vector<Case> cases = {
        {"types differ", good, other_type, true,
         {"<p>Error: The device type for " + good + ", x, does not match the device type for " + other_type + ", x</p>"}},
        // An unreadable first file: the second is not read, both are "not valid".
        {"first unreadable", missing, good, true,
         {"<p>Error: " + missing + " is not valid.</p>", "<p>Error: " + good + " is not valid.</p>"}},
        {"second empty", good, empty, false, {"<p>Error: " + empty + " is not valid.</p>"}},
        {"second cut short", good, cut, false, {"<p>Error: " + cut + " is not valid.</p>"}},
        {"second of another root", good, wrong_root, false, {"<p>Error: " + wrong_root + " is not valid.</p>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string page = compare(c.first, c.second, c.first_named);
        for (const auto& text : c.present)
            EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
        // A refused comparison must not show the results heading, or a reader could take the error
        // page for a finished comparison.
        EXPECT_EQ(page.find("Comparison Results"), std::string::npos) << page;
    }
    // Only the second unreadable: the first is labelled as such.
    EXPECT_EQ(occurrences(compare(good, missing), "is not valid"), 1u);
}

// A summary of another model is refused in one sentence that names the
// file and both models (it was once "Invalid model number"); a model the
// file gives no number for goes by its device type.
TEST(SummaryPagesTexts, ASummaryOfAnotherModelNamesBothModels)
{
    // The two paths check that the file name is cut out after a slash as well as after a
    // backslash: "c:\\summaries\\old.xml" is named as "old.xml".
    const struct {
        const char* what;
        const char* path;
        const char* summary_model;
        const char* said;
    } cases[] = {
        {"both numbered", "/data/summaries/radio.xml", "BZ410 Series",
         "The summary file \"radio.xml\" holds the settings of model BZ410 Series, but this device is model SE100: a "
         "summary is read only into a device of the model it was saved from."},
        {"a file without a model number", "c:\\summaries\\old.xml", "",
         "The summary file \"old.xml\" holds the settings of device type 22, but this device is model SE100: a "
         "summary is read only into a device of the model it was saved from."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Device type 22 is passed in both cases but shows only in the second, where the summary's
        // model is empty. A model number, when there is one, takes its place.
        EXPECT_EQ(std::string(other_model_refusal(c.path, c.summary_model, 22, "SE100", 61).c_str()), c.said);
    }
}

// A summary the reader refuses is reported in one sentence that names the
// file and what is wrong with it, where the XML reader knows the line (it
// was once the reader's raw list, "XML Parsing Error","Invalid
// character",...); the browser's failure page shows it as a paragraph that
// wraps, not as preformatted text cut at the window's edge.
TEST_F(SummaryPages, AFailedReadSaysInASentenceWhichFileAndWhy)
{
    // Type 4410 is in the library, but only with major version 1, so this file gets past the
    // device lookup and fails on its version 2.
    const std::string other_major =
        dir.write("major.xml", "<?xml version='1.0'?><device-config device-type='4410' major-version='2' "
                               "minor-version='1' model-no='x' timestamp='2024-05-01T10:20:30'/>")
            .string();
    const struct {
        const char* what;
        std::string file;
        std::string said;
    } cases[] = {
        {"a wrong end tag on line 3",
         dir.write("cut.xml", "<?xml version='1.0'?>\n<device-config device-type='4410'>\n<setting id='2'></x>\n")
             .string(),
         "The summary file \"cut.xml\" cannot be read: its XML is damaged at line 3 (end tag mismatch)."},
        {"not XML", dir.write("text.xml", "no summary at all").string(),
         "The summary file \"text.xml\" cannot be read: its XML is damaged at line 1 (invalid character)."},
        {"another root", dir.write("root.xml", "<?xml version='1.0'?><other/>").string(),
         "The summary file \"root.xml\" cannot be read: it holds no settings summary (no \"device-config\" element)."},
        {"another major", other_major,
         "The summary file \"major.xml\" cannot be read: the device library has no settings of its version for the "
         "device."},
        {"an unknown type", summary_file("unknown.xml", setting(2, "5"), "4499"),
         "The summary file \"unknown.xml\" cannot be read: the device library describes no device of its model."},
        {"missing", (dir / "missing.xml").string(),
         "The summary file \"missing.xml\" cannot be read: it cannot be opened (no such file or directory)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string said;
        try {
            read(c.file);
            // ADD_FAILURE does not leave the test, so the remaining cases still run. The text
            // stays empty then, and the comparison below fails as well.
            ADD_FAILURE() << "read";
        } catch (const std::exception& error) {
            said = error.what();
        }
        EXPECT_EQ(said, c.said);
        Tev::Html::Document failed("");
        // The sentence is wrapped in a new exception, so this part checks the page alone, with the
        // text a caller would hand it.
        failure_page(failed, std::runtime_error(said));
        const std::string page = page_text(failed);
        // The sentence is searched for in its escaped form, since the page does not show the raw
        // text of an exception.
        EXPECT_NE(page.find(Tev::Html::escape(StrAsc(said.c_str()), false).c_str()), std::string::npos) << page;
        EXPECT_EQ(page.find("<pre"), std::string::npos) << page;
    }
    // An empty file and one cut short are damaged XML too, with a line.
    for (const char* text : {"", "<?xml version='1.0'?><device-config device-type='4410' ma"}) {
        SCOPED_TRACE(text);
        try {
            read(dir.write("short.xml", text).string());
            ADD_FAILURE() << "read";
        } catch (const std::exception& error) {
            // rfind with position 0 can match only at the start, so a result of 0 means the
            // message begins with this text. The reason in parentheses that follows is left open.
            EXPECT_EQ(std::string(error.what()).rfind("The summary file \"short.xml\" cannot be read: its XML is "
                                                      "damaged at line 1",
                                                      0),
                      0u)
                << error.what();
        }
    }
}

TEST_F(SummaryPages, ReadingErrorsComeFirstInRed)
{
    // A setting whose value cannot be read is dropped with a reading error.
    const std::string bad = summary_file("bad.xml", setting(2, "5") + setting(3, "north") + setting(4, "<x>70000</x>"));
    const std::string good = summary_file("good.xml", setting(2, "5") + setting(3, "north"));
    // Makes sure that the file really gives a reading error. Without one, the checks on the page
    // would have nothing to find.
    ASSERT_FALSE(read(bad)->get_read_errors().empty());
    // The faulty file is the second one, so its errors have to be reported although the first file
    // was read without any.
    const std::string page = compare(good, bad);
    const auto errors = page.find("There were errors encountered while loading " + bad);
    ASSERT_NE(errors, std::string::npos) << page;
    EXPECT_NE(page.find("color=\"red\""), std::string::npos);
    // Compares positions in the page: the error text has to start before the results heading, so
    // that a reader knows of dropped values before seeing the differences.
    EXPECT_LT(errors, page.find("Comparison Results"));
}

TEST_F(SummaryPages, ValuesLeftOutAreNamedWithTheFile)
{
    // A summary whose values could all be read gives an empty text, which a caller can take as
    // nothing to report.
    const std::string whole = summary_file("whole.xml", setting(2, "5") + setting(3, "north"));
    EXPECT_EQ(std::string(values_left_out(StrAsc(whole.c_str()), *read(whole)).c_str()), "");
    // "many" is no number, and 70000 is above 65535, the largest value of a 16-bit field. "north"
    // fits its field, so Station must be missing from the list. The last line of the expected text
    // names the component, Tagged, and not setting 4's own name.
    const std::string bad =
        summary_file("bad.xml", setting(2, "many") + setting(3, "north") + setting(4, "70000"));
    EXPECT_EQ(std::string(values_left_out(StrAsc(bad.c_str()), *read(bad)).c_str()),
              "The summary file \"bad.xml\" was read, but it holds values its settings cannot take. These were left "
              "out, and their settings keep the values they had:\n"
              "Failed to read a setting: Counter\n"
              "Failed to read a setting: Tagged");
}

TEST_F(SummaryPages, PathsAndDeviceTextsAreEscaped)
{
    // Linux allows such a file name, but Windows forbids < and > in names, so this test needs a
    // file system that takes them.
    const std::string odd = summary_file("a<b>&c.xml", setting(2, "5"));
    const std::string good = summary_file("good.xml", setting(2, "6"));
    // The first file has to be named here, or its odd path would not reach the page at all.
    const std::string page = compare(odd, good, true);
    EXPECT_EQ(page.find("a<b>"), std::string::npos) << page;
    EXPECT_NE(page.find("a&lt;b&gt;&amp;c.xml"), std::string::npos) << page;

    Tev::Html::Document shown("");
    // The temporary summary from read() lives until the end of this statement, so the reference
    // stays valid for the whole call.
    summary_page(shown, StrAsc(odd.c_str()), *read(odd));
    const std::string summary = page_text(shown);
    EXPECT_NE(summary.find("Generated from: "), std::string::npos);
    EXPECT_NE(summary.find("a&lt;b&gt;&amp;c.xml"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("a<b>"), std::string::npos);

    Tev::Html::Document failed("");
    // The message stands for text from elsewhere, such as a path or a parser's words, which may
    // hold markup characters.
    failure_page(failed, std::runtime_error("bad <tag> & more"));
    const std::string failure = page_text(failed);
    EXPECT_NE(failure.find("<title>File Read Failure</title>"), std::string::npos) << failure;
    EXPECT_NE(failure.find("<h1>\nFile Read Failure\n</h1>"), std::string::npos) << failure;
    EXPECT_NE(failure.find("bad &lt;tag&gt; &amp; more"), std::string::npos) << failure;
}

TEST_F(SummaryPages, ProposedFileNameAndTheSizeLimit)
{
    // The model is the library's "CP1", not the "x" in the file. It is followed by the serial
    // number and the day of the timestamp, 2024-05-01 written as 20240501.
    EXPECT_EQ(std::string(proposed_summary_name(*read(summary_file("s.xml", setting(2, "5")))).c_str()),
              "CP1-77-20240501.xml");
    // With an empty serial number its hyphen goes too: "CP1-20240501.xml", not
    // "CP1--20240501.xml".
    EXPECT_EQ(std::string(proposed_summary_name(*read(summary_file("n.xml", setting(2, "5"), "4410", ""))).c_str()),
              "CP1-20240501.xml");

    // A file past the limit is refused by its size, before it is read.
    const std::string huge = (dir / "huge.xml").string();
    // Starts from a valid summary and grows it to one byte past the limit; the added bytes read as
    // zeros. The message checked below has to speak of the size, not of damaged XML, which shows
    // that the size is tested first.
    std::filesystem::resize_file(summary_file("huge.xml", setting(2, "5")), summary_file_limit + 1);
    try {
        read(huge);
        FAIL() << "a huge file was read";
    } catch (const std::runtime_error& e) {
        // The full text is compared, so a change to summary_file_limit has to be made in this
        // number too.
        EXPECT_EQ(std::string(e.what()),
                  "The summary file \"huge.xml\" cannot be read: it is larger than 16777216 bytes, which no summary is.");
    }
    EXPECT_THROW(read((dir / "missing.xml").string()), std::exception);
    EXPECT_THROW(read(dir.write("empty.xml", "").string()), std::exception);
}

TEST(SummaryHistory, BackAndForwardFollowTheBrowser)
{
    auto file = [](const char* name) { return Tev::Win32::FileSystemObject(StrAsc((std::string("/tmp/") + name).c_str())); };
    SummaryHistory history;
    // A new history has no entry: the selected path is empty, and -1 as a target means that there
    // is nowhere to go.
    EXPECT_EQ(std::string(history.selected().c_str()), "");
    EXPECT_FALSE(history.can_back());
    EXPECT_EQ(history.back_target(), -1);

    history.shown(file("a.xml"));
    history.shown(file("b.xml"));
    history.shown(file("c.xml"));
    history.shown(file("c.xml"));   // no de-duplication
    // The entries are now a.xml, b.xml, c.xml and c.xml at indices 0 to 3.
    EXPECT_EQ(history.size(), 4u);
    EXPECT_TRUE(history.can_back());
    EXPECT_FALSE(history.can_forward());
    EXPECT_EQ(std::string(history.selected().c_str()), "/tmp/c.xml");

    // From the newest, Back goes to the second newest.
    history.go(history.back_target());
    // This is the first of the two c.xml entries. Two more steps back lead through index 1 to
    // index 0, a.xml, where Back ends.
    EXPECT_EQ(history.get_position(), 2);
    history.go(history.back_target());
    history.go(history.back_target());
    EXPECT_EQ(history.get_position(), 0);
    EXPECT_EQ(std::string(history.selected().c_str()), "/tmp/a.xml");
    EXPECT_FALSE(history.can_back());
    EXPECT_EQ(history.back_target(), -1);
    EXPECT_TRUE(history.can_forward());
    history.go(history.forward_target());
    EXPECT_EQ(std::string(history.selected().c_str()), "/tmp/b.xml");

    // Showing a file after going back drops the entries after the current one.
    history.shown(file("d.xml"));
    // The current entry was b.xml at index 1, so both c.xml entries are dropped and a.xml, b.xml
    // and d.xml remain.
    EXPECT_EQ(history.size(), 3u);
    // A position of -1 stands for the newest entry. It is no index, so code that uses the position
    // has to treat it separately.
    EXPECT_EQ(history.get_position(), -1);
    EXPECT_FALSE(history.can_forward());
    EXPECT_EQ(std::string(history.selected().c_str()), "/tmp/d.xml");

    // Paths are compared without regard to case but over their full length, so a longer path with
    // the same beginning is a different one.
    EXPECT_TRUE(same_path("/tmp/A.XML", "/tmp/a.xml"));
    EXPECT_FALSE(same_path("/tmp/a.xml", "/tmp/a.xml2"));
}

} // namespace
