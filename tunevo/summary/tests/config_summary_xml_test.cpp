// Summaries as XML and as files: the written form byte for byte, read back
// by our reader, by xmllint and by Python's xml.etree; tolerant reading of
// settings and strict reading of the document.
#include "tunevo/summary/config_summary.h"

#include "foundation/exceptions.h"
#include "platform/files.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
using Tev::ZirDate;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::LibraryManager;
using Tev::Tunevo::Setting;

// TEV_SOURCE_DIR has to be a macro that the build defines as a string literal, because it is
// joined here to the literal beside it. The path is also part of what the tests expect: the
// stylesheet reference in a saved file is derived from it.
const std::string summary_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";
const std::string summary_golden_dir = TEV_SOURCE_DIR "/tunevo/summary/tests/golden";

// Most comparisons of settings in these tests go through this text. It carries units and line
// ends, so setting 7 with the value 30 gives "30 s", and 7 and 300 in setting 56 give "7\n 300\n".
std::string setting_plain_text(const Setting& setting)
{
    Tev::OStrAscStream out;
    setting.format(out, false);
    return out.str().to_string();
}

// Plain strings let a whole list be compared in one step, so an extra message, a lacking one or
// another order fails the test, and an empty vector states that the read raised no complaint.
std::vector<std::string> read_errors_of(const ConfigSummary& summary)
{
    std::vector<std::string> result;
    for (const auto& text : summary.get_read_errors())
        result.push_back(text.to_string());
    return result;
}

// The golden files name the library folder "@LIBRARY@".
std::string with_library_url(const std::string& golden, const std::string& library_dir)
{
    // Replaces the first mark and returns a text without one unchanged. The URL comes from the
    // same function that the writer is tested with, so a golden comparison says nothing about how
    // a folder is escaped; the SummaryStylesheet test at the end pins that down with literal URLs.
    std::string text = golden;
    const std::string mark = "@LIBRARY@";
    auto at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, mark.size(), ConfigSummary::stylesheet_url(library_dir.c_str()).to_string());
    return text;
}

// GoogleTest builds a new fixture object for each test, so a library rebound by use_library_copy
// and the files put into dir do not reach the next test. Tests build a summary with
// planned_summary or from a document, then compare it through the text helpers above.
class SummaryXml : public ::testing::Test {
protected:
    // The planner's way: an empty summary of the fixture logger's catalogue 5 filled
    // with a setting of every component kind.
    SharedPtr<ConfigSummary> planned_summary()
    {
        // The summary is given whatever library is bound at this moment. A test that wants the
        // copied library must therefore call use_library_copy first. The minor version is not set
        // here; the tests expect the 255 that a new summary starts with.
        SharedPtr<ConfigSummary> summary(new ConfigSummary(library, 200, 5));
        summary->set_serial_no("1234");
        summary->set_timestamp(ZirDate::from_str("2024-05-01T10:20:30"));
        // The order of this list is the order of the settings in the summary and in its file,
        // which is why 14 may stand after 60; sorting the rows would break the golden comparison.
        // A line end separates components, as in setting 6 with its three numbers. Setting 15
        // holds a quote, an ampersand and angle brackets, which XML must escape, and a two-byte
        // UTF-8 letter. The escape \xbc ends before the l because l is no hex digit.
        const std::vector<std::pair<uint2, const char*>> values = {
            {1, "65825"},
            {2, "North mast 2"},
            {3, "17"},
            {6, "-5\n-300\n-70000\n"},
            {7, "600"},
            {8, "1\n0\n5\n"},
            {10, "2"},
            {11, "-18000"},
            {13, "0"},
            {15, "https://archive.invalid/M\xc3\xbcller?b=1&c=\"<2>\""},
            {16, "de"},
            {56, "6\n19200\n"},
            {60, "1\nevery 600 s 2\nevery 60 s"},
            {14, "[[1.5 2][3 4]]"},
        };
        // add_setting returns the setting that the summary now holds, so reading the text into it
        // fills the summary directly.
        for (const auto& [id, text] : values)
            summary->add_setting(id)->read_formatted_str(text, false);
        return summary;
    }

    // The summaries' library becomes a copy of the fixture logger's
    // description, its folder and the stylesheet in the folder given.
    void use_library_copy(const std::string& folder)
    {
        // The folder must exist before the copies, since copy_file creates none. copy_file also
        // fails with an exception when its target exists, so a folder can be filled this way once.
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(summary_library_dir + "/every_kind.dd", folder + "/every_kind.dd");
        std::filesystem::copy_file(summary_library_dir + "/summary.xsl", folder + "/summary.xsl");
        // Without the recursive option, copy takes the files directly inside every_kind but not
        // those of folders below it. A description that gains a nested folder would need that
        // option here.
        std::filesystem::copy(summary_library_dir + "/every_kind", folder + "/every_kind");
        // Summaries made before this call were given the previous library; planned_summary uses
        // the copy from here on.
        library.bind(new LibraryManager(folder.c_str()));
    }

    SharedPtr<LibraryManager> library{new LibraryManager(summary_library_dir.c_str())};
    TempDir dir;
};

// Runs one summary through write, read and write again. The golden file fixes the bytes, the
// comparison of settings shows that the values survive, and the second write shows that the
// attributes and the order do too.
TEST_F(SummaryXml, FileIsWrittenAsTheGoldenFileAndReadsBack)
{
    auto summary = planned_summary();
    const std::string path = (dir / "planned.xml").string();
    summary->save_file(path.c_str());
    const std::string written = read_file(path);
    EXPECT_EQ(written, with_library_url(read_file(summary_golden_dir + "/planned_every_kind.xml"), summary_library_dir));

    // The StrAsc argument selects the constructor that takes a file path; the tests below that
    // start from a parsed element use the other one.
    ConfigSummary read_back(StrAsc(path.c_str()), library);
    EXPECT_EQ(read_back.get_device_type(), 200);
    // planned_summary sets no model number, so EK100 has to come from the description of device
    // type 200.
    EXPECT_EQ(read_back.get_model_no(), "EK100");
    EXPECT_EQ(read_back.get_major_version(), 5);
    EXPECT_EQ(read_back.get_minor_version(), 255);
    EXPECT_EQ(read_back.get_serial_no(), "1234");
    EXPECT_TRUE(read_back.get_timestamp() == summary->get_timestamp());
    EXPECT_EQ(read_errors_of(read_back), std::vector<std::string>{});
    EXPECT_FALSE(read_back.get_device_desc().is_null());
    // ASSERT rather than EXPECT, because the loop below indexes both lists with the same number
    // and must not run past the shorter one.
    ASSERT_EQ(read_back.get_settings().size(), summary->get_settings().size());
    for (std::size_t i = 0; i < summary->get_settings().size(); ++i) {
        const Setting& original = *summary->get_settings()[i];
        const Setting& copy = *read_back.get_settings()[i];
        EXPECT_EQ(copy.get_desc().get_identifier(), original.get_desc().get_identifier());
        EXPECT_EQ(setting_plain_text(copy), setting_plain_text(original)) << original.get_desc().get_name();
    }

    // Comparing with the first output also covers what the plain texts do not show, such as repeat
    // counts, the serial number and the time stamp.
    const std::string again = (dir / "again.xml").string();
    read_back.save_file(again.c_str());
    EXPECT_EQ(read_file(again), written) << "written, read and written again";
}

// A user's Save: the stylesheet travels beside the file and is named
// relatively, so the page shows on another computer; saving into the
// library's own folder leaves its stylesheet as it is; a folder where the
// stylesheet cannot go is an error and writes no summary.
TEST_F(SummaryXml, ASavedFileTakesItsStylesheetBesideIt)
{
    auto summary = planned_summary();
    const std::string stylesheet = read_file(summary_library_dir + "/summary.xsl");
    const std::string path = (dir / "saved.xml").string();
    summary->save_file_with_stylesheet(path.c_str());
    // Here the reference is the bare file name, so the mark is replaced without with_library_url.
    // If the golden file lost its mark, find would give npos and replace would throw
    // std::out_of_range, so the test cannot pass by comparing an unfilled text.
    std::string expected = read_file(summary_golden_dir + "/planned_every_kind.xml");
    expected.replace(expected.find("@LIBRARY@"), std::string("@LIBRARY@").size(), "summary.xsl");
    EXPECT_EQ(read_file(path), expected);
    EXPECT_EQ(read_file((dir / "summary.xsl").string()), stylesheet);

    // In the library's own folder, the source and the target of the stylesheet are the same file.
    // Opening it for writing before reading it would leave it empty, which the comparison below
    // would show. The summary is planned anew after the copy, since the first one was made with
    // the original library.
    const std::string own_folder = (dir / "library").string();
    use_library_copy(own_folder);
    planned_summary()->save_file_with_stylesheet((own_folder + "/inside.xml").c_str());
    EXPECT_EQ(read_file(own_folder + "/summary.xsl"), stylesheet);
    EXPECT_TRUE(std::filesystem::exists(own_folder + "/inside.xml"));

    // A folder takes the stylesheet's name, so no file can be put there. Unlike a write-protected
    // folder, this stops the copy whatever rights the user running the tests has.
    std::filesystem::create_directories(dir / "blocked" / "summary.xsl");
    EXPECT_THROW(planned_summary()->save_file_with_stylesheet((dir / "blocked" / "out.xml").string().c_str()),
                 std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dir / "blocked" / "out.xml"));
}

// Our reader could share a mistake with our writer, so two independent parsers look at the file.
// When xmllint is not installed, GTEST_SKIP leaves the whole test, the Python half included.
TEST_F(SummaryXml, OutsideReadersAgree)
{
    if (!Tev::Testing::have_program("xmllint"))
        GTEST_SKIP() << "xmllint missing";
    // A library folder whose name needs escaping in a URL.
    const std::string odd_library = (dir / "lib #1 50%").string();
    // The blank, the hash and the percent sign must be escaped as %20, %23 and %25. A bare hash
    // would end the path and start a fragment, and a bare percent sign would start an escape. The
    // copy has to come before planned_summary, so that the summary refers to this folder.
    use_library_copy(odd_library);
    auto summary = planned_summary();
    const std::string path = (dir / "planned.xml").string();
    summary->save_file(path.c_str());

    // With --noout, xmllint parses the file without printing it, and exit code 0 means that it is
    // well formed.
    auto lint = Tev::Testing::run_process({"xmllint", "--noout", path});
    EXPECT_EQ(lint.exit_code, 0) << lint.err;

    // Python reads the attributes, every component's level and text (as hex
    // of its UTF-8 bytes) and the file the stylesheet reference names.
    auto python = Tev::Testing::run_python(R"py(
import re, sys, urllib.parse, urllib.request, xml.etree.ElementTree as ET
text = open(sys.argv[1], 'rb').read().decode('utf-8')
href = re.search(r'<\?xml-stylesheet type="text/xsl" href="([^"]*)"\?>', text).group(1)
url = urllib.parse.urlparse(href)
print(url.scheme, url.netloc == '', urllib.request.url2pathname(url.path))
root = ET.parse(sys.argv[1]).getroot()
print(root.tag, ' '.join(k + '=' + root.get(k) for k in sorted(root.keys())))
for setting in root.findall('setting'):
    for component in setting:
        print(setting.get('id'), component.get('repeat-count'), (component.text or '').encode('utf-8').hex())
)py", {path});
    // Without a successful run there is no output worth comparing, so the test stops here and
    // shows Python's error text.
    ASSERT_EQ(python.exit_code, 0) << python.err;
    // The first line is the stylesheet reference taken apart and unescaped; True says that the URL
    // names no host. The script sorts the attribute names, so the second line is alphabetical and
    // does not depend on the order in the file.
    std::vector<std::string> expected = {
        "file True " + odd_library + "/summary.xsl",
        "device-config device-type=200 major-version=5 minor-version=255 model-no=EK100 serial-no=1234 "
        "timestamp=2024-05-01T10:20:30",
    };
    // The script prints None for a component without repeat-count, so this expectation also
    // demands the attribute at level 0. Hex keeps a value with line ends, such as setting 15's
    // neighbours or a table, on one output line.
    for (const auto& setting : summary->get_settings())
        for (uint4 i = 0; i < setting->size(); ++i)
            expected.push_back(std::to_string(setting->get_desc().get_identifier()) + " " +
                               std::to_string(setting->get_component(i)->get_repeat_level()) + " " +
                               Tev::Testing::hex_of(setting->get_component(i)->get_formatted().to_string()));
    EXPECT_EQ(Tev::Testing::lines_of(python.out), expected);
}

TEST_F(SummaryXml, TimeStampFractions)
{
    // The fraction is written without trailing zeros, and without the point when it is zero:
    // 500000000 ns gives .5 and 1000 ns gives .000001, where the leading zeros have to stay. The
    // digit in int8 counts bytes, not bits, or the larger values would not fit.
    struct StampCase {
        int8 nanoseconds;
        const char* written;
    } cases[] = {
        {0, "2024-05-01T10:20:30"},
        {500000000, "2024-05-01T10:20:30.5"},
        {123456789, "2024-05-01T10:20:30.123456789"},
        {1000, "2024-05-01T10:20:30.000001"},
    };
    for (const auto& row : cases) {
        auto summary = planned_summary();
        // The text fixes the whole seconds, and the nanoseconds are added as a second ZirDate. The
        // stamp is thus built without relying on the parsing of fractions that the test is about.
        ZirDate stamp = ZirDate::from_str("2024-05-01T10:20:30") + ZirDate(row.nanoseconds);
        summary->set_timestamp(stamp);
        // The braces matter: with round brackets, this line would declare a function instead of an
        // element. The element starts without a name, and write gives it one.
        Tev::Xml::Element root{StrUni()};
        summary->write(root);
        StrAsc written;
        EXPECT_EQ(root.get_attr_str(written, u"timestamp"), row.written);
        // Reading straight from the element leaves files and XML text out, so a failure here lies
        // in writing or reading the time stamp itself.
        ConfigSummary read_back(root, library);
        EXPECT_TRUE(read_back.get_timestamp() == stamp) << row.written;
    }
}

// write changes the element it is given: it replaces the name and puts the settings behind the
// children already there, so a caller that reuses an element keeps its old children.
TEST_F(SummaryXml, WriteKeepsTheChildrenAnElementHas)
{
    ConfigSummary summary(library, 200, 5);
    summary.add_setting(3);
    Tev::Xml::Element root{StrUni(u"anything")};
    root.add_child(SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"note")));
    summary.write(root);
    EXPECT_EQ(root.get_name().to_utf8(), "device-config");
    std::vector<std::string> names;
    for (const auto& child : root)
        names.push_back(child->get_name().to_utf8().to_string());
    EXPECT_EQ(names, (std::vector<std::string>{"note", "setting"}));
    StrAsc serial;
    // The serial number was not set on this summary. The two checks together tell an attribute
    // with empty text from one that is absent.
    EXPECT_TRUE(root.has_attr(u"serial-no")) << "an empty serial number is still written";
    EXPECT_EQ(root.get_attr_str(serial, u"serial-no"), "");
}

// ---- reading -----------------------------------------------------------------

// A summary element of the fixture logger's catalogue 5 around the given settings.
std::string every_kind_document(const std::string& settings, const std::string& root_attributes =
                                                               "device-type='200' major-version='5' minor-version='1' "
                                                               "model-no='EK100' timestamp='2024-05-01T10:20:30'")
{
    // A second argument replaces the whole default attribute list, so a caller has to repeat each
    // attribute it still needs. The minor version 1 differs from the 255 of a new summary, which
    // lets a test see whether a read took effect. The settings go in as markup, unescaped.
    return "<device-config " + root_attributes + ">" + settings + "</device-config>";
}

// Turns XML text into an element tree, so that a test can hand a document to ConfigSummary without
// a file. The caller owns the result and must keep it while the summary is being read from it.
std::unique_ptr<Tev::Xml::Element> parsed(const std::string& text)
{
    std::unique_ptr<Tev::Xml::Element> root(new Tev::Xml::Element{StrUni()});
    std::istringstream in(text);
    root->input(in);
    return root;
}

// {identifier, plain text} of every setting read.
std::vector<std::pair<int, std::string>> read_settings(const ConfigSummary& summary)
{
    // A vector of pairs rather than a map, because order and repetition are part of what is
    // tested: a document with identifier 7 twice must give two entries.
    std::vector<std::pair<int, std::string>> result;
    for (const auto& setting : summary.get_settings())
        result.emplace_back(setting->get_desc().get_identifier(), setting_plain_text(*setting));
    return result;
}

// A summary saved and read back holds every value as it was, and the file
// holds each value as it stands: no reader of the file sees a line end the
// value never had.
TEST_F(SummaryXml, EveryValueReadsBackAsItWas)
{
    ConfigSummary summary(library, 61, 2);   // the SE100: a component of every kind
    summary.set_timestamp(ZirDate::from_str("2024-05-01T10:20:30"));
    // Setting 40 has a line end made of two characters. XML parsers turn a literal carriage return
    // and line feed into a line feed alone, so a carriage return held by a value reaches a reader
    // only when it is written as a character reference.
    const std::vector<std::pair<uint2, const char*>> values = {
        {2, "Ridge Test"},          {7, "-2.25"},         {20, "1"},
        {22, "GPS"},                {30, "10.1.2.3"},     {31, "fe80::1"},
        {32, "fe80::2"},      {33, "Ridge Net"},    {40, "first line\r\nsecond line"},
        {41, "at 12.5 m"},
    };
    for (const auto& [id, text] : values) {
        SCOPED_TRACE(id);
        summary.add_setting(id)->read_formatted_str(text, false);
    }
    const std::string path = (dir / "se100.xml").string();
    summary.save_file(path.c_str());

    // Parsing starts at the root element, so the XML declaration and the stylesheet reference
    // before it are cut off.
    auto written = parsed(read_file(path).substr(read_file(path).find("<device-config")));
    std::vector<std::string> texts;
    for (const auto& setting : *written)
        for (const auto& component : *setting)
            texts.push_back(component->get_cdata().to_utf8().to_string());
    // Both lists are flat, one text per component in document order, so an extra or lost component
    // shows up as well as a changed one.
    std::vector<std::string> expected;
    for (const auto& setting : summary.get_settings())
        for (const auto& component : *setting)
            expected.push_back(component->get_formatted().to_string());
    EXPECT_EQ(texts, expected) << "each value in the file as it stands";

    ConfigSummary read_back(StrAsc(path.c_str()), library);
    EXPECT_EQ(read_errors_of(read_back), std::vector<std::string>{});
    ASSERT_EQ(read_back.get_settings().size(), summary.get_settings().size());
    for (std::size_t i = 0; i < summary.get_settings().size(); ++i) {
        const Setting& original = *summary.get_settings()[i];
        const Setting& copy = *read_back.get_settings()[i];
        SCOPED_TRACE(original.get_desc().get_name().c_str());
        // The components are compared one by one rather than through the setting's text, whose
        // added blanks and line ends could hide a difference at the edge of a value.
        ASSERT_EQ(copy.size(), original.size());
        for (uint4 c = 0; c < original.size(); ++c)
            EXPECT_EQ(copy.get_component(c)->get_formatted(), original.get_component(c)->get_formatted());
    }
}

// A bad setting costs that setting alone: the read goes on, and the reason goes into the summary's
// read errors instead of an exception.
TEST_F(SummaryXml, ReadingIsTolerantPerSetting)
{
    // One row gives the markup of the settings, the settings that must remain and the messages
    // that must be recorded, both in order. A setting skipped without a message has empty errors.
    struct TolerantCase {
        const char* what;
        std::string settings;
        std::vector<std::pair<int, std::string>> read;
        std::vector<std::string> errors;
    };
    // Two kinds of bad number differ: 5000 fits setting 3 but breaks its limits, while 40000 does
    // not fit the signed 16 bits of Low Word, whose largest value is 32767. Either way the whole
    // setting goes, good components included. A change of repeat-count starts the next repeat
    // whatever its number: levels 1, 0 with the values 3 and 4 give 3 first, then 4, and the
    // interval that was not given is 1 s in both. Five such groups are one too many for setting
    // 60.
    const TolerantCase cases[] = {
        {"an identifier the catalogue lacks and ignored ones are skipped",
         "<setting id='999'><component>1</component></setting>"
         "<setting id='0'><component>1.0</component></setting>"
         "<setting id='17'><component>key</component></setting>"
         "<setting id='3'><component>5</component></setting>",
         {{3, "5"}}, {}},
        {"a value out of range",
         "<setting id='3' name='Pelgram Address'><component>5000</component></setting>"
         "<setting id='7'><component>30</component></setting>",
         {{7, "30 s"}}, {"The setting, Pelgram Address, has a value that is out of range"}},
        {"a number beyond the component's type is unreadable, limits or none",
         "<setting id='60'><component repeat-count='0'>300</component>"
         "<component repeat-count='0'>10</component></setting>"
         "<setting id='6'><component>-5</component><component>40000</component>"
         "<component>1</component></setting>"
         "<setting id='7'><component>30</component></setting>",
         {{7, "30 s"}},
         {"Failed to read a setting: Table", "Failed to read a setting: Low Word"}},
        {"an array without values", "<setting id='14'><component>[]</component></setting>", {{14, "[]"}}, {}},
        {"a value that is no number",
         "<setting id='3'><component>many</component></setting><setting id='7'><component>30</component></setting>",
         {{7, "30 s"}}, {"Failed to read a setting: Pelgram Address"}},
        {"a position the setting does not have",
         "<setting id='3'><component>1</component><component>2</component></setting>",
         {}, {"Failed to read a setting: Invalid component name"}},
        {"an unreadable repeat count",
         "<setting id='60'><component repeat-count='x'>1</component></setting>",
         {}, {"Failed to read a setting: Failed to get attribute \"repeat-count\" from element \"component\""}},
        {"no components: the defaults", "<setting id='7'/><setting id='56'></setting>",
         {{7, "0 s"}, {56, "0\n 0\n"}}, {}},
        {"the same identifier twice", "<setting id='7'><component>1</component></setting>"
                                      "<setting id='7'><component>2</component></setting>",
         {{7, "1 s"}, {7, "2 s"}}, {}},
        {"levels 0, 0, 1, 1",
         "<setting id='60'><component repeat-count='0'>1</component><component repeat-count='0'>10</component>"
         "<component repeat-count='1'>2</component><component repeat-count='1'>20</component></setting>",
         {{60, "1\nevery 10 s 2\nevery 20 s"}}, {}},
        {"levels 1, 0",
         "<setting id='60'><comp repeat-count='1'>3</comp><anything repeat-count='0'>4</anything></setting>",
         {{60, "3\nevery 1 s 4\nevery 1 s"}}, {}},
        {"as many levels as the setting allows",
         "<setting id='60'><component repeat-count='0'>1</component><component repeat-count='0'>10</component>"
         "<component repeat-count='1'>2</component><component repeat-count='1'>20</component>"
         "<component repeat-count='2'>3</component><component repeat-count='2'>30</component>"
         "<component repeat-count='3'>4</component><component repeat-count='3'>40</component></setting>",
         {{60, "1\nevery 10 s 2\nevery 20 s 3\nevery 30 s 4\nevery 40 s"}}, {}},
        {"more levels than the setting allows",
         "<setting id='60'><component repeat-count='0'>1</component><component repeat-count='1'>2</component>"
         "<component repeat-count='2'>3</component><component repeat-count='3'>4</component>"
         "<component repeat-count='4'>5</component></setting>"
         "<setting id='7'><component>30</component></setting>",
         {{7, "30 s"}}, {"Failed to read a setting: Too many values specified for the Schedules setting."}},
        {"no repeat count is level 0",
         "<setting id='56'><component>7</component><component name='ignored'>300</component></setting>",
         {{56, "7\n 300\n"}}, {}},
        {"other children of the root are skipped; names in any case",
         "<note id='x'/><SETTING id='7'><component>9</component></SETTING>", {{7, "9 s"}}, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        auto root = parsed(every_kind_document(row.settings));
        // None of these documents may make the constructor throw, since nothing here catches an
        // exception; the faults have to arrive through get_read_errors.
        ConfigSummary summary(*root, library);
        EXPECT_EQ(read_settings(summary), row.read);
        EXPECT_EQ(read_errors_of(summary), row.errors);
    }
}

// The empty table is written as "[]", and the reader must accept that as a value. If it counted as
// unreadable, the setting would be dropped and an error recorded. Setting 14 before 7 also shows
// that the order of adding is kept.
TEST_F(SummaryXml, AnArrayWithoutValuesIsWrittenAndReadBack)
{
    // The sensor table has no default: a summary that holds it untouched
    // keeps it through its file.
    SharedPtr<ConfigSummary> summary(new ConfigSummary(library, 200, 5));
    summary->add_setting(14);
    summary->add_setting(7)->read_formatted_str("30", false);
    const std::string path = (dir / "empty-table.xml").string();
    summary->save_file(path.c_str());

    ConfigSummary read_back(StrAsc(path.c_str()), library);
    EXPECT_EQ(read_errors_of(read_back), std::vector<std::string>{});
    EXPECT_EQ(read_settings(read_back), (std::vector<std::pair<int, std::string>>{{14, "[]"}, {7, "30 s"}}));
}

// Faults in the root, or a setting without an identifier, refuse the whole document by an
// exception.
TEST_F(SummaryXml, ReadingIsStrictPerDocument)
{
    struct StrictCase {
        const char* what;
        std::string document;
        const char* error;   // null: it reads
    };
    const std::string setting = "<setting id='7'><component>9</component></setting>";
    const std::string stamp = " timestamp='2024-05-01T10:20:30'";
    // A device type that is given decides alone: 77 is refused although the model EK100 is known,
    // since the model counts only when the type is absent. The last row puts a good setting before
    // the one without id, and the document is still refused.
    const StrictCase cases[] = {
        {"the root's name in capitals", "<DEVICE-CONFIG device-type='200' major-version='5' minor-version='1'" + stamp + "/>",
         nullptr},
        {"another root", "<device-summary device-type='200' major-version='5' minor-version='1'" + stamp + "/>",
         "Invalid tag type"},
        {"a device type the library lacks, with a model it has",
         "<device-config device-type='77' model-no='EK100' major-version='5' minor-version='1'" + stamp + "/>",
         "The model number is not defined"},
        {"a model the library lacks", "<device-config model-no='ZZ9' major-version='5' minor-version='1'" + stamp + "/>",
         "The model number is not defined"},
        {"no model and no device type", "<device-config major-version='5' minor-version='1'" + stamp + "/>",
         "The model number is not defined"},
        {"a catalogue the description lacks",
         "<device-config device-type='200' major-version='6' minor-version='1'" + stamp + "/>",
         "Unsupported major version"},
        {"no major version", "<device-config device-type='200' minor-version='1'" + stamp + "/>",
         "Failed to get attribute \"major-version\" from element \"device-config\""},
        {"a malformed minor version", "<device-config device-type='200' major-version='5' minor-version='x'" + stamp + "/>",
         "Failed to get attribute \"minor-version\" from element \"device-config\""},
        {"a malformed device type", "<device-config device-type='-' major-version='5' minor-version='1'" + stamp + "/>",
         "Failed to get attribute \"device-type\" from element \"device-config\""},
        {"no time stamp", "<device-config device-type='200' major-version='5' minor-version='1'/>",
         "Unknown date format"},
        {"a malformed time stamp",
         "<device-config device-type='200' major-version='5' minor-version='1' timestamp='yesterday'/>",
         "Unknown date format"},
        {"a setting without identifier",
         "<device-config device-type='200' major-version='5' minor-version='1'" + stamp + ">" + setting +
             "<setting><component>1</component></setting></device-config>",
         "Failed to get attribute \"id\" from element \"setting\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        auto root = parsed(row.document);
        if (!row.error) {
            EXPECT_NO_THROW(ConfigSummary(*root, library));
            continue;
        }
        // ADD_FAILURE records the failure without throwing, so the handler below does not catch
        // it. The handler takes std::exception because the refusals are of different types; the
        // message tells them apart.
        try {
            ConfigSummary summary(*root, library);
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), row.error);
        }
    }
}

// Separates the model text that the document gave, which get_model_no returns, from the model of
// the description in use, which get_present_model_no returns. They differ when the document names
// a device type and another model.
TEST_F(SummaryXml, TheDescriptionComesFromTheDeviceTypeElseTheModel)
{
    // A device type and another model: the type decides, the model text stays.
    auto by_type = parsed(every_kind_document(
        "", "device-type='200' model-no='UB760' major-version='5' minor-version='1' timestamp='2024-05-01T10:20:30'"));
    ConfigSummary typed(*by_type, library);
    EXPECT_EQ(typed.get_device_desc()->get_model_no(), "EK100");
    EXPECT_EQ(typed.get_model_no(), "UB760");
    EXPECT_EQ(typed.get_present_model_no(), "EK100");

    // By model (in any case) the device type becomes the description's.
    auto by_model = parsed(every_kind_document(
        "", "model-no='ub760' major-version='3' minor-version='1' serial-no='77' timestamp='2024-05-01T10:20:30'"));
    ConfigSummary modelled(*by_model, library);
    EXPECT_EQ(modelled.get_device_type(), 1);
    EXPECT_EQ(modelled.get_model_no(), "ub760");
    EXPECT_EQ(modelled.get_serial_no(), "77");
    EXPECT_EQ(modelled.get_major_version(), 3);
    EXPECT_EQ(modelled.get_minor_version(), 1);

    // Versions are read as 16-bit numbers and kept as their low byte.
    auto wide = parsed(every_kind_document("", "device-type='200' major-version='261' minor-version='258' "
                                           "timestamp='2024-05-01T10:20:30'"));
    ConfigSummary low_bytes(*wide, library);
    EXPECT_EQ(low_bytes.get_major_version(), 5);
    EXPECT_EQ(low_bytes.get_minor_version(), 2);
}

TEST_F(SummaryXml, AFailedReadChangesNothing)
{
    auto summary = planned_summary();
    const auto before = read_settings(*summary);
    // The setting and the versions are good and just the time stamp fails. A read that stored
    // things as it met them would leave setting 7 added or the minor version at 1, so everything
    // has to be checked before the summary is touched.
    auto bad = parsed(every_kind_document("<setting id='7'><component>1</component></setting>",
                                      "device-type='200' major-version='5' minor-version='1' timestamp='never'"));
    EXPECT_THROW(summary->read(*bad), Tev::MsgExcept);
    EXPECT_EQ(read_settings(*summary), before);
    EXPECT_EQ(summary->get_minor_version(), 255);

    // A good read appends its settings to those held.
    auto good = parsed(every_kind_document("<setting id='7'><component>1</component></setting>"));
    // The 14 planned settings become 15, and identifier 7 is then held twice: reading neither
    // replaces nor merges. The versions, in contrast, are taken from the document.
    summary->read(*good);
    EXPECT_EQ(read_settings(*summary).size(), before.size() + 1);
    EXPECT_EQ(summary->get_minor_version(), 1);
}

// ---- files -------------------------------------------------------------------

TEST_F(SummaryXml, FilesThatCannotBeRead)
{
    try {
        ConfigSummary summary(StrAsc((dir / "missing.xml").string().c_str()), library);
        ADD_FAILURE() << "a missing file was read";
    } catch (const Tev::Win32::OsException& e) {
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the text and leaves the rest open.
        EXPECT_EQ(std::string(e.what()).rfind("Failed to open summary file name", 0), 0u) << e.what();
        EXPECT_NE(e.os_error(), 0u);
    }
    const std::string not_xml = dir.write("not.xml", "device settings, not XML\n").string();
    EXPECT_THROW(ConfigSummary(StrAsc(not_xml.c_str()), library), Tev::Xml::ParsingError);
    const std::string cut = dir.write("cut.xml", "<?xml version=\"1.0\"?>\n<device-config device-type='200'").string();
    EXPECT_THROW(ConfigSummary(StrAsc(cut.c_str()), library), Tev::Xml::ParsingError);
    // The file name's extension plays no part in the reading; the root element decides. Any
    // exception other than std::invalid_argument would leave the test and fail it as well, so this
    // file has to read without one.
    const std::string description = summary_library_dir + "/wrong-root.dd";
    try {
        ConfigSummary summary(StrAsc(description.c_str()), library);
    } catch (const std::invalid_argument&) {
        ADD_FAILURE() << "a summary saved under another extension is still a summary";
    }
    const std::string every_kind = summary_library_dir + "/every_kind.dd";
    try {
        ConfigSummary summary(StrAsc(every_kind.c_str()), library);
        ADD_FAILURE() << "a device description was read as a summary";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid tag type");
    }
}

// An overwrite either takes place whole or leaves the old file as it was, with nothing else beside
// it.
TEST_F(SummaryXml, AFailedSaveKeepsTheOldFile)
{
    auto summary = planned_summary();
    const std::string path = dir.write("kept.xml", "the old summary").string();
    // Set immediately before the save, because it applies to the next replacement of a file, which
    // must be the summary's.
    Tev::Platform::Testing::fail_next_replace_after(100);
    try {
        summary->save_file(path.c_str());
        ADD_FAILURE() << "the failed write was reported as a success";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Could not overwrite the file", 0), 0u) << e.what();
    }
    EXPECT_EQ(read_file(path), "the old summary");
    // Listing the folder finds a leftover under any name. With one entry expected, the unspecified
    // order of directory_iterator does not matter.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kept.xml"}) << "no temporary file is left";

    // Saving creates no folders: a path into one that does not exist is an error.
    const std::string folder_path = (dir / "no such folder" / "x.xml").string();
    EXPECT_THROW(summary->save_file(folder_path.c_str()), Tev::Win32::OsException);
}

// A plain TEST, since stylesheet_url is static and needs no library. The folders in the table need
// not exist; the URL is worked out from the text alone.
TEST(SummaryStylesheet, FileUrlOfTheLibraryFolder)
{
    struct UrlCase {
        const char* folder;
        const char* url;
    } cases[] = {
        {"/usr/share/tev/library/en/v2", "file:///usr/share/tev/library/en/v2/summary.xsl"},
        {"/usr/share/tev/library/en/v2/", "file:///usr/share/tev/library/en/v2/summary.xsl"},
        {"/opt/my lib/#1/50%/\"q\"&<x>", "file:///opt/my%20lib/%231/50%25/%22q%22%26%3Cx%3E/summary.xsl"},
        {"/opt/M\xc3\xbcller", "file:///opt/M%C3%BCller/summary.xsl"},
        {"/", "file:///summary.xsl"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ConfigSummary::stylesheet_url(row.folder), row.url) << row.folder;
    // A relative folder is taken from the working folder.
    std::string relative = ConfigSummary::stylesheet_url("lib").to_string();
    // The working folder differs from run to run, so just the two ends are checked; 16 is the
    // length of "/lib/summary.xsl".
    EXPECT_EQ(relative.rfind("file:///", 0), 0u) << relative;
    EXPECT_EQ(relative.substr(relative.size() - 16), "/lib/summary.xsl") << relative;
}

} // namespace
