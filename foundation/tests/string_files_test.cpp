/*
 * Checks StringLoader against real files in temporary folders, from reading a single header to
 * rewriting a whole string project. Small builder functions assemble the XML text, so a test can
 * hand the same string to the disk and to its byte-for-byte comparison. The first half constructs
 * LocalStringLoader sections, which the static StringLoader calls then find by project, version
 * and section name; loading changes those sections and the current language, which the tests read
 * back. The second half packs, finds, unpacks and refreshes bundles of string files, and needs no
 * sections.
 */
#include "foundation/string_files.h"

#include "foundation/local_strings.h"
#include "foundation/xml.h"
#include "foundation/tests/support/text_forms.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>


namespace fs = std::filesystem;
using namespace Tev;
using Row = LocalStringLoader::EnglishRow;
using Tev::Testing::path_text;
using Tev::Testing::TempDir;
using Tev::Testing::read_file;

namespace {


// A string file: header attributes and the given groups.
std::string string_file(const std::string& product, const std::string& version, const std::string& language,
                        const std::string& groups, const std::string& root = "stringfile")
{
    // All arguments go in unescaped, so a caller must pass text that is already valid XML. The
    // declaration is 21 characters long and followed by a line feed; without_declaration relies on
    // exactly that length.
    return "<?xml version='1.0'?>\n<" + root + " product=\"" + product + "\" version=\"" + version +
           "\" languageid=\"" + language + "\">\n" + groups + "</" + root + ">\n";
}

std::string group(const std::string& name, const std::string& strings)
{
    return "  <group name=\"" + name + "\">\n" + strings + "  </group>\n";
}

// The English element is the fixed text "x", which no table contains. A test that sees "two" or
// "three" therefore knows the text came from the section's own table and not from the file.
std::string translated(int id, const std::string& text)
{
    return "    <string name=\"" + std::to_string(id) + "\"><english>x</english><translated>" + text +
           "</translated><context/></string>\n";
}

TEST(StringFileHeader, ReadsTheRootAttributes)
{
    // Hides the Row alias for the English table type within this test. For rows that are not
    // readable, the last three fields are fillers that are not compared.
    struct Row {
        const char* what;
        std::string file;
        bool readable;
        const char* product;
        const char* version;
        uint4 language;
    } rows[] = {
        {"plain", string_file("veyratools", "1.38", "1031", ""), true, "veyratools", "1.38", 1031},
        {"root in other case", string_file("p", "1", "2055", "", "StringFile"), true, "p", "1", 2055},
        {"other names' case", "<stringfile PRODUCT=\"p\" Version=\"v\" LanguageID=\"7\" extra=\"e\"/>", true,
         "p", "v", 7},
        {"non-ASCII product", "<stringfile product=\"caf&#233;\" version=\"1\" languageid=\"9\"/>", true,
         "caf\xC3\xA9", "1", 9},
        {"other root", string_file("p", "1", "1031", "", "strings"), false, "", "", 0},
        {"attribute missing", "<stringfile product=\"p\" version=\"1\"><group name=\"g\"/></stringfile>", false,
         "", "", 0},
        {"attribute missing, no children", "<stringfile product=\"p\" version=\"1\"/>", false, "", "", 0},
        {"language not a number", string_file("p", "1", "German", ""), false, "", "", 0},
        {"not XML", "this is not XML", false, "", "", 0},
        {"empty", "", false, "", "", 0},
    };
    for (const Row& row : rows) {
        // Names of the root and of the attributes match in any letter case, while all three
        // attributes must be present and the language must be a number. Failure is a false return,
        // even for text that is not XML, rather than an exception.
        std::istringstream in(row.file);
        StringLoader::StringFileHeader header;
        EXPECT_EQ(StringLoader::read_string_file_header(in, header), row.readable) << row.what;
        if (row.readable) {
            EXPECT_EQ(header.product, row.product) << row.what;
            EXPECT_EQ(header.version, row.version) << row.what;
            EXPECT_EQ(header.languageid, row.language) << row.what;
        }
    }
}

// The sections of one test project, registered for one test, with an empty
// folder of string files.
class StringFiles : public ::testing::Test {
protected:
    static constexpr const char* project = "FileTest";

    void SetUp() override
    {
        // String files are looked up below the languages folder by project and then version, so
        // this path has to agree with the names given to the sections below.
        folder = dir / "languages" / project / "2.0";
        fs::create_directories(folder);
    }
    void write(const std::string& name, const std::string& content) const
    {
        dir.write("languages/" + std::string(project) + "/2.0/" + name, content);
    }
    StrAsc languages_folder() const { return path_text(dir / "languages"); }

    // The row with id 0 and null text ends a table. The tables are declared before the loaders
    // because members are initialised in declaration order and destroyed in reverse, so a table
    // exists for as long as the loader built on it.
    const Row alpha_table[4] = {{1, "one", nullptr}, {2, "two", nullptr}, {3, "three", nullptr}, {0, nullptr, nullptr}};
    const Row beta_table[2] = {{1, "beta one", nullptr}, {0, nullptr, nullptr}};
    LocalStringLoader alpha{project, "2.0", "Alpha", alpha_table};
    // Same project and section as alpha except for letter case, but with a table of its own that
    // has only id 1. It shows that one group in a file reaches every section of that name.
    LocalStringLoader alpha_twin{"filetest", "2.0", "ALPHA", beta_table};
    LocalStringLoader beta{project, "2.0", "Beta", beta_table};
    TempDir dir;
    // Set in SetUp and emptied or deleted by some tests; write creates it again when needed.
    fs::path folder;
};

TEST_F(StringFiles, ListLanguages)
{
    // The 42 must disappear: the list is replaced, not appended to. English (1033) is reported
    // even though the folder holds no file.
    std::vector<uint4> languages{42};
    StringLoader::list_languages(languages, project, "2.0", languages_folder(), true);
    EXPECT_EQ(languages, std::vector<uint4>{1033});

    // The file names fix the listing order regardless of letter case: A_german comes before
    // b_swiss, so 1031 is expected ahead of 2055. The second German file has its extension in
    // capitals and adds no second 1031.
    write("b_swiss.str", string_file(project, "2.0", "2055", ""));
    write("A_german.str", string_file(project, "2.0", "1031", ""));
    write("c_german_again.STR", string_file("filetest", "2.0", "1031", ""));
    write("d_broken.str", "<stringfile product=");
    write("e_other_product.str", string_file("NoSuchProject", "2.0", "1036", ""));
    write("f_other_version.str", string_file(project, "2.1", "1040", ""));
    // English already heads the list, so this file must not make 1033 appear twice.
    write("g_english.str", string_file(project, "2.0", "1033", ""));
    write("notes.txt", string_file(project, "2.0", "1049", ""));
    // A folder whose name ends in .str must be passed over like the text file above.
    fs::create_directory(folder / "h_folder.str");

    // With true as the last argument, files whose header names another product or version are left
    // out. With false, further down, the same folder also yields 1036 and 1040; the broken file
    // counts in neither case.
    StringLoader::list_languages(languages, project, "2.0", languages_folder(), true);
    EXPECT_EQ(languages, (std::vector<uint4>{1033, 1031, 2055}));
    StringLoader::list_languages(languages, project, "2.0", languages_folder(), false);
    EXPECT_EQ(languages, (std::vector<uint4>{1033, 1031, 2055, 1036, 1040}));
    // A folder that does not exist is no error. The five languages from the call before are
    // dropped and English alone remains.
    StringLoader::list_languages(languages, project, "2.0", path_text(dir / "nowhere"), false);
    EXPECT_EQ(languages, std::vector<uint4>{1033});
}

// German (1031) and Swiss German (2055) files side by side: the exact file
// wins where it has a text; a text only the German file has shows when the
// German file is listed first.
TEST_F(StringFiles, GermanAndSwissGermanSideBySide)
{
    // 1031 is 0x407 and 2055 is 0x807: both have the primary language 7 in their low ten bits and
    // differ only in the sublanguage above them. That shared part is what lets one file stand in
    // for the other.
    const std::string german = string_file(project, "2.0", "1031",
                                           group("Alpha", translated(1, "eins") + translated(2, "zwei")));
    const std::string swiss = string_file(project, "2.0", "2055", group("Alpha", translated(1, "äis")));
    // In the first row a_de.str is taken for its primary language, then b_ch.str overwrites id 1,
    // leaving "zwei" for id 2. In the second row b_ch.str comes first; the German file after it is
    // neither the first match nor exact, so id 2 stays "two".
    struct Row {
        const char* german_name;
        const char* swiss_name;
        const char* text2;   // what id 2 shows after loading 2055
    } rows[] = {{"a_de.str", "b_ch.str", "zwei"}, {"z_de.str", "b_ch.str", "two"}};
    for (const Row& row : rows) {
        // Removes the files of the row before, as a leftover a_de.str would still be listed first
        // and supply "zwei" in the second row.
        fs::remove_all(folder);
        write(row.german_name, german);
        write(row.swiss_name, swiss);
        // Loading starts again from the English texts. In the second row alpha still holds "zwei"
        // from the German load of the first, yet "two" is expected here.
        StringLoader::load_language(languages_folder(), 2055);
        EXPECT_EQ(alpha.get_string(1), "äis") << row.german_name;
        EXPECT_EQ(alpha.get_string(2), row.text2) << row.german_name;
        EXPECT_EQ(alpha.get_string(3), "three") << row.german_name;
        EXPECT_EQ(alpha.get_language(), 2055u) << row.german_name;
        EXPECT_EQ(StringLoader::get_current_language(), 2055u) << row.german_name;

        // German wanted: the first file of the primary language is taken, the
        // exact one after it too.
        StringLoader::load_language(languages_folder(), 1031);
        // In the second row the Swiss file is listed first and sets id 1 to its own text; the
        // exact German file that follows must replace it with "eins".
        EXPECT_EQ(alpha.get_string(1), "eins") << row.german_name;
        EXPECT_EQ(alpha.get_string(2), "zwei") << row.german_name;
        EXPECT_EQ(alpha.get_language(), 1031u) << row.german_name;
    }
    // Only the Swiss file: German wanted still takes it.
    fs::remove(folder / "z_de.str");
    StringLoader::load_language(languages_folder(), 1031);
    EXPECT_EQ(alpha.get_string(1), "äis");
    EXPECT_EQ(alpha.get_string(2), "two");
    // French wanted: nothing applies, and the current language stays.
    uint4 current = StringLoader::get_current_language();
    // 1036 is 0x40C, primary language 12, which no file here has. The sections fall back to
    // English and report language 0, while the global current language keeps its earlier value, so
    // the two can differ.
    StringLoader::load_language(languages_folder(), 1036);
    EXPECT_EQ(alpha.get_string(1), "one");
    EXPECT_EQ(alpha.get_language(), 0u);
    EXPECT_EQ(StringLoader::get_current_language(), current);
}

TEST_F(StringFiles, WhichFilesAndStringsApply)
{
    // The capitals in the root name do not rule this file out, but it has no groups. Being first
    // in the listing, it must not keep b.str, which has the exact language, from applying.
    write("a.str", string_file(project, "2.0", "1031", "", "StringFile"));
    // The group name differs from the section's in letter case and still matches. Id 99, which is
    // in no table, and the group without a section are ignored without ending the load, as the
    // checks on alpha show.
    write("b.str", string_file(project, "2.0", "1031",
                               group("alpha", translated(1, "eins") + translated(2, "") +
                                                  "    <string name=\"3\"><english>three</english></string>\n" +
                                                  translated(99, "neunundneunzig")) +
                                   group("Unregistered", translated(1, "nichts"))));
    // The Beta group here would be valid, but the root element is not a string file, so beta must
    // keep its English text.
    write("c.str", string_file(project, "2.0", "1031", group("Beta", translated(1, "Beta eins")), "strings"));
    // Versions are compared as text, not as numbers: "2.00" is not "2.0", so this file does not
    // apply.
    write("d.str", string_file(project, "2.00", "1031", group("Beta", translated(1, "falsche Version"))));
    // A matching file without groups, listed last, must not undo what b.str has set.
    write("e.str", string_file(project, "2.0", "1031", ""));
    StringLoader::load_language(languages_folder(), 1031);
    EXPECT_EQ(alpha.get_string(1), "eins");
    EXPECT_EQ(alpha.get_string(2), "two");      // an empty translation shows the English text
    EXPECT_EQ(alpha.get_string(3), "three");    // no translated element
    // The group fills both sections of that name.
    EXPECT_EQ(alpha_twin.get_string(1), "eins");
    EXPECT_EQ(alpha_twin.get_language(), 1031u);
    EXPECT_EQ(beta.get_string(1), "beta one");
    // A section's language is set only if a group was applied to it. Beta stays at 0 although
    // matching files for this project were loaded.
    EXPECT_EQ(beta.get_language(), 0u);
}

TEST_F(StringFiles, VersionLetterCaseAndBrokenBodies)
{
    // The middle string has no name attribute. Strings are applied one after another as they are
    // read, so such an entry stops the file but does not take back what went before it.
    write("a.str", string_file(project, "2.0", "1031",
                               group("Alpha", translated(1, "eins") + "    <string><translated>ohne Nummer</translated></string>\n" +
                                                  translated(2, "zwei"))));
    StringLoader::load_language(languages_folder(), 1031);
    EXPECT_EQ(alpha.get_string(1), "eins");   // applied before the bad string
    EXPECT_EQ(alpha.get_string(2), "two");    // after it: the file ended

    fs::remove_all(folder);
    // The section's version is "1.0b" while the first file's header says "1.0B"; the expected
    // "eins" shows that letter case does not matter in versions.
    LocalStringLoader lettered("VersionCase", "1.0b", "S", alpha_table);
    // Whatever follows the root element is not read.
    dir.write("languages/VersionCase/1.0b/x.str",
              string_file("VersionCase", "1.0B", "1031", group("S", translated(1, "eins"))) + "<broken");
    StringLoader::load_language(languages_folder(), 1031);
    EXPECT_EQ(lettered.get_string(1), "eins");
    // A body that is not well-formed is read whole before anything applies.
    dir.write("languages/VersionCase/1.0b/x.str",
              string_file("VersionCase", "1.0b", "1031", group("S", translated(1, "eins")) + "<broken"));
    // The previous load left "eins" in this section. Getting "one" shows both that the old
    // translation was cleared and that nothing of the malformed file was applied, unlike the
    // nameless string above, which keeps its predecessors.
    StringLoader::load_language(languages_folder(), 1031);
    EXPECT_EQ(lettered.get_string(1), "one");
}

TEST_F(StringFiles, WrittenEnglishFilesByteForByte)
{
    // The ids are out of order on purpose: the file is expected to list 1 before 2. The two UTF-8
    // bytes C3 A9 are code point 233 and must be written as the character reference &#233;. A null
    // context becomes an empty element.
    const Row table[] = {{2, "Zwei \xC3\xA9 & <b>", nullptr}, {1, "One", "%1% is a \"name\""}, {0, nullptr, nullptr}};
    LocalStringLoader first("Demo", "1.0", "Alpha", table);
    // Differs from the first section only in letter case, so both tables go into one group under
    // the first spelling. They are written one after the other and not merged, which is why string
    // 1 appears twice in the expected text.
    LocalStringLoader second("demo", "1.0", "alpha", beta_table);
    LocalStringLoader third("DEMO", "1.0", "Zulu", beta_table);
    StringLoader::write_string_files(path_text(dir / "out"));
    const std::string expected =
        "<?xml version='1.0'?>\r\n"
        "<stringfile languageid=\"1033\" product=\"Demo\" version=\"1.0\">\r\n"
        "  <group name=\"Alpha\">\r\n"
        "    <string name=\"1\">\r\n"
        "      <english>One</english>\r\n"
        "      <translated />\r\n"
        "      <context>%1% is a &quot;name&quot;</context>\r\n"
        "    </string>\r\n"
        "    <string name=\"2\">\r\n"
        "      <english>Zwei &#233; &amp; &lt;b&gt;</english>\r\n"
        "      <translated />\r\n"
        "      <context />\r\n"
        "    </string>\r\n"
        "    <string name=\"1\">\r\n"
        "      <english>beta one</english>\r\n"
        "      <translated />\r\n"
        "      <context />\r\n"
        "    </string>\r\n"
        "  </group>\r\n"
        "  <group name=\"Zulu\">\r\n"
        "    <string name=\"1\">\r\n"
        "      <english>beta one</english>\r\n"
        "      <translated />\r\n"
        "      <context />\r\n"
        "    </string>\r\n"
        "  </group>\r\n"
        "</stringfile>\r\n"
        "\r\n";
    EXPECT_EQ(read_file(dir / "out" / "Demo" / "1.0" / "Demo_1.0_english.str"), expected);
    // The test project of the fixture has its own file.
    EXPECT_TRUE(fs::exists(dir / "out" / project / "2.0" / "FileTest_2.0_english.str"));

    // With a trailing separator the same files come out.
    for (const char* separator : {"/", "\\"}) {
        // Without this, files left by the "/" round could satisfy the comparison in the "\\"
        // round.
        fs::remove_all(dir / "again");
        StringLoader::write_string_files(path_text(dir / "again") + separator);
        EXPECT_EQ(read_file(dir / "again" / "Demo" / "1.0" / "Demo_1.0_english.str"), expected) << separator;
    }

    // Read back: listed as English only; loading English leaves the texts English.
    std::vector<uint4> languages;
    StringLoader::list_languages(languages, "Demo", "1.0", path_text(dir / "out"), true);
    EXPECT_EQ(languages, std::vector<uint4>{1033});
    // The file's translated elements are empty, so the texts stay as they were. The section still
    // reports 1033 and not 0, because a group was applied to it.
    StringLoader::load_language(path_text(dir / "out"), 1033);
    EXPECT_EQ(first.get_string(1), "One");
    EXPECT_EQ(first.get_language(), 1033u);
}

TEST_F(StringFiles, WriteFailures)
{
    // A plain file stands where a parent folder would have to be created, so creating the output
    // folder fails. That is reported as an exception, whereas a single output file that cannot be
    // opened is skipped, as the next case shows.
    dir.write("blocked", "a file where a folder should go");
    EXPECT_THROW(StringLoader::write_string_files(path_text(dir / "blocked" / "out")), MsgExcept);
    // A file that cannot be written is passed over.
    fs::create_directories(dir / "out" / project / "2.0" / "FileTest_2.0_english.str");
    // A folder already has the name of the output file, so the file cannot be opened for writing.
    // The folder has to survive the call.
    EXPECT_NO_THROW(StringLoader::write_string_files(path_text(dir / "out")));
    EXPECT_TRUE(fs::is_directory(dir / "out" / project / "2.0" / "FileTest_2.0_english.str"));
}

} // namespace

namespace {

// ---- string projects ----

std::string english_file(const std::string& product, const std::string& text, const std::string& language = "1033")
{
    // Strings made here have no translated element. The text is inserted as it is, so callers
    // escape it themselves.
    return string_file(product, "2.0", language,
                       group("Tev::Group", "    <string name=\"1\"><english>" + text + "</english></string>\n"));
}

// Mirrors the layout pack writes: each file's text followed by CR LF, between the project's start
// and end tags. The files must be given in the order they are expected in the bundle.
std::string project_of(const std::string& product, const std::vector<std::string>& files)
{
    std::string text = "<?xml version='1.0'?>\r\n<stringproject product=\"" + product + "\" version=\"2.0\">\r\n";
    for (const std::string& file : files)
        text += file + "\r\n";
    return text + "</stringproject>\r\n";
}

// Cuts the 21 characters of the declaration and keeps the line feed after it, so a packed file
// begins with that line feed. It does not look at what it cuts, so it suits only text built by
// string_file.
std::string without_declaration(const std::string& file) { return file.substr(21); }

std::string text_of(const fs::path& path) { return path.string(); }

TEST(StringProjects, PackBundlesTheEnglishFilesBreadthFirst)
{
    TempDir dir;
    const std::string top = english_file("planner", "Top &amp; more");
    // The byte order mark comes before the declaration, so the declaration is not at the very
    // start of the file. The expected bundle contains mark and declaration unchanged.
    const std::string bom = "\xEF\xBB\xBF" + english_file("planner", "With a mark");
    // The same declaration with double quotes. Pack removes only the spelling with single quotes,
    // so this one stays in the bundle.
    const std::string other_declaration =
        "<?xml version=\"1.0\"?>" + english_file("planner", "Other declaration").substr(21);
    // The CR LF inside the text must come out as it went in: pack copies the bytes of a file and
    // does not write the parsed XML anew.
    const std::string deep = english_file("planner", "Deep\r\nline");
    dir.write("in/b_top.str", top);
    dir.write("in/a_sub/deep/z.str", deep);
    dir.write("in/a_sub/bom.str", bom);
    dir.write("in/a_sub/decl.str", other_declaration);
    // Pack takes only files whose header says 1033. This one, the file without a language and the
    // one with another root are left out.
    dir.write("in/German.str", english_file("planner", "Deutsch", "1031"));
    dir.write("in/no_language.str", "<stringfile product='planner' version='2.0'><group/></stringfile>");
    dir.write("in/other_root.str", string_file("planner", "2.0", "1033", "", "notastringfile"));
    dir.write("in/broken.str", "<stringfile languageid='1033' <<");
    dir.write("in/notes.txt", "plain text");
    dir.write("in/empty.bin", "");

    // Capturing has to start before the call, since pack reports an unreadable file on standard
    // output and carries on with the others.
    testing::internal::CaptureStdout();
    StringLoader::pack_string_project(StrAsc(text_of(dir / "in").c_str()), StrAsc(text_of(dir / "p.xml").c_str()),
                                      "planner", "2.0");
    std::string printed = testing::internal::GetCapturedStdout();
    // Listing order is by upper-cased name, folders visited after the files
    // of the level above them.
    EXPECT_EQ(read_file(dir / "p.xml"),
              project_of("planner", {without_declaration(top), bom, other_declaration, without_declaration(deep)}));
    EXPECT_NE(printed.find("error parsing " + text_of(dir / "in" / "broken.str") + ": "), std::string::npos)
        << printed;
}

TEST(StringProjects, PackFailures)
{
    TempDir dir;
    dir.write("in/German.str", english_file("planner", "Deutsch", "1031"));
    dir.write("in/Swiss.str", english_file("planner", "Deutsch", "2055"));
    // Gives back the exception's text, or an empty string on success. Only std::invalid_argument
    // is caught, so any other exception type makes the test fail.
    auto pack = [&](const std::string& input, const std::string& output, const char* product) -> std::string {
        try {
            StringLoader::pack_string_project(StrAsc(input.c_str()), StrAsc(output.c_str()), product, "2.0");
            return "";
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
    };
    const std::string in = text_of(dir / "in"), out = text_of(dir / "p.xml");
    // German and Swiss files do not count, so the folder is treated as having no string files. A
    // missing folder, next, gives the same message.
    EXPECT_EQ(pack(in, out, "planner"), "no string files in input directory");
    EXPECT_EQ(pack(text_of(dir / "missing"), out, "planner"), "no string files in input directory");
    // From here on there is something to pack, so the failures that follow come from the output
    // path and the product text.
    dir.write("in/English.str", english_file("planner", "English"));
    EXPECT_EQ(pack(in, text_of(dir / "no folder" / "p.xml"), "planner"), "failed to open output file");
    // Each of these characters would need escaping inside the project's product attribute. Pack
    // refuses them instead, and does so before it creates the output.
    for (const char* product : {"a\"b", "a<b", "a&b"})
        EXPECT_EQ(pack(in, out, product), "invalid product or version text") << product;
    EXPECT_FALSE(fs::exists(dir / "p.xml")) << "nothing written for a refused text";
    EXPECT_EQ(pack(in, out, "planner"), "");
    EXPECT_TRUE(fs::exists(dir / "p.xml"));
}

TEST(StringProjects, FindStringFile)
{
    TempDir dir;
    auto header_only = [](const char* version, const char* language) {
        return string_file("planner", version, language, "");
    };
    // Listing order is AA.str, b.str, C.str, d.str.
    dir.write("langs/planner/2.0/d.str", header_only("2.0", "1031"));
    dir.write("langs/planner/2.0/C.str", header_only("2.0", "1033"));
    dir.write("langs/planner/2.0/b.str", header_only("2.0", "3081"));
    dir.write("langs/planner/2.0/AA.str", header_only("2.0", "1033"));
    dir.write("langs/planner/2.0/e.str", header_only("2.00", "1033"));
    dir.write("langs/planner/2.0/f.str", "not xml");
    dir.write("langs/planner/2.0/g.str/inner.str", header_only("2.0", "1033"));
    dir.write("langs/planner/2.0/h.txt", header_only("2.0", "1033"));
    const StrAsc base(text_of(dir / "langs").c_str());
    // 2057 is 0x809, primary language 9, and no file has it exactly. AA.str, b.str and C.str all
    // share that primary language; the last one listed, C.str, is returned. The files after d.str
    // must not count: wrong version, not XML, a folder, and another extension.
    EXPECT_EQ(fs::path(StringLoader::find_string_file("planner", "2.0", 2057, base).c_str()),
              dir / "langs/planner/2.0/C.str");
    EXPECT_EQ(fs::path(StringLoader::find_string_file("planner", "2.0", 7, base).c_str()),
              dir / "langs/planner/2.0/d.str");
    // Not finding a file gives an empty path, not an exception; the same holds for a version or
    // product that has no folder.
    EXPECT_EQ(StringLoader::find_string_file("planner", "2.0", 1036, base).length(), 0u);
    EXPECT_EQ(StringLoader::find_string_file("planner", "2.1", 1033, base).length(), 0u);
    EXPECT_EQ(StringLoader::find_string_file("other", "2.0", 1033, base).length(), 0u);
}

TEST(StringProjects, LanguageTags)
{
    struct Row {
        uint4 id;
        const char* tag;
    } rows[] = {
        {1033, "en-US"}, {2057, "en-GB"}, {0x3809, "en"}, {9, "en"},     {1031, "de"},
        {2055, "de-CH"}, {1025, "ar-SA"}, {1068, "az-latin"}, {0x7F, ""}, {0, ""},
        {0x10409, "en"},
    };
    // The low ten bits select the language. If the whole id is not known, the plain language tag
    // is given: 0x3809 has primary language 9 and yields "en". 0x10409 also yields "en", not
    // "en-US", because of the bit above the low sixteen. A language without a tag gives an empty
    // string.
    for (const Row& row : rows)
        EXPECT_EQ(std::string(StringLoader::language_tag(row.id).c_str()), row.tag) << row.id;
}

TEST(StringProjects, ReadStreamRange)
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += char('a' + i % 26);
    std::istringstream in(bytes);
    // Starts with old content, and later holds the bytes of the row before, so each call must
    // replace the string, also when the range is empty.
    StrAsc dest("old");
    struct Row {
        int8 first, last;
        std::string expected;
    } rows[] = {
        {0, 0, bytes.substr(0, 1)},
        {3, 4099, bytes.substr(3, 4097)},
        {4990, 6000, bytes.substr(4990)},
        {7, 6, ""},
        {6000, 7000, ""},
    };
    for (const Row& row : rows) {
        // Both ends are included: 3 to 4099 is 4099 - 3 + 1 = 4097 bytes. A range beyond the end
        // is cut, so 4990 to 6000 gives the last 10 of the 5000 bytes. A last position before the
        // first, or a start past the end, gives an empty string.
        Tev::read_stream_range(dest, in, row.first, row.last);
        EXPECT_EQ(std::string(dest.c_str(), dest.length()), row.expected) << row.first << " " << row.last;
    }
}

} // namespace

namespace {

// ---- unpacking and refreshing string projects ----

std::string strings_file(const std::string& product, const std::string& language, const std::string& strings)
{
    // Has neither a declaration nor a final line end, so the same string can be placed inside a
    // project and compared with the unpacked file.
    return "<stringfile product=\"" + product + "\" version=\"2.0\" languageid=\"" + language + "\">\r\n" + strings +
           "</stringfile>";
}

// Wraps each string in a group element of its own, so two entries for one group give two elements
// of the same name. An empty translation leaves the element out altogether.
std::string string_entry(const std::string& group, const std::string& name, const std::string& english,
                         const std::string& translated = "")
{
    return "<group name=\"" + group + "\"><string name=\"" + name + "\">\n  <english>" + english + "</english>" +
           (translated.empty() ? "" : "<translated>" + translated + "</translated>") + "</string></group>\r\n";
}

TEST(StringProjects, UnpackWritesEachFileByteForByte)
{
    TempDir dir;
    const std::string english = strings_file("planner", "1033", string_entry("G", "1", "Open &amp; close"));
    const std::string german = strings_file("planner", "1031", string_entry("G", "1", "Open", "\xC3\x96" "ffnen"));
    const std::string other = strings_file("viewer", "1033", string_entry("H", "2", "Line\r\nbreak"));
    // The project starts with a byte order mark and has a child that is no string file. The mark
    // must not disturb the byte positions at which the files are cut out, and the child is
    // skipped.
    dir.write("p.xml", "\xEF\xBB\xBF" + project_of("planner", {english, "<note/>", german, other}));
    StringLoader::unpack_string_project(StrAsc(text_of(dir / "p.xml").c_str()), StrAsc(text_of(dir / "out").c_str()));
    // Folder and file name come from the product, version and language in the file's own header,
    // with the language spelled out. The viewer file therefore gets its own folder although the
    // project is for planner. The CR LF that project_of adds after a file is not part of the
    // output.
    EXPECT_EQ(read_file(dir / "out/planner/2.0/planner_2.0_English United States.str"), english);
    EXPECT_EQ(read_file(dir / "out/planner/2.0/planner_2.0_German Germany.str"), german);
    EXPECT_EQ(read_file(dir / "out/viewer/2.0/viewer_2.0_English United States.str"), other);
    EXPECT_EQ(Tev::Testing::sorted_names(dir / "out"), (std::vector<std::string>{"planner", "viewer"}));

    // The stream form reads from where the stream stands.
    std::istringstream in("leading bytes" + project_of("planner", {english}));
    // "leading bytes" is 13 characters long, so reading starts exactly at the declaration.
    // Positions within the project have to be counted from there and not from the start of the
    // stream.
    in.seekg(13);
    StringLoader::unpack_string_project(in, StrAsc(text_of(dir / "again").c_str()));
    EXPECT_EQ(read_file(dir / "again/planner/2.0/planner_2.0_English United States.str"), english);
}

TEST(StringProjects, UnpackFailures)
{
    TempDir dir;
    // Replaces p.xml and unpacks it into the same output folder each time, so output of an earlier
    // call is still there in later ones. An empty result means success.
    auto unpack = [&](const std::string& project) -> std::string {
        dir.write("p.xml", project);
        try {
            StringLoader::unpack_string_project(StrAsc(text_of(dir / "p.xml").c_str()),
                                                StrAsc(text_of(dir / "out").c_str()));
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    auto file_named = [](const std::string& product, const std::string& version) {
        return "<stringfile product=\"" + product + "\" version=\"" + version + "\" languageid=\"1033\"/>";
    };
    EXPECT_EQ(unpack(string_file("planner", "2.0", "1033", "")), "input is not a string project");
    EXPECT_NE(unpack("not xml at all").find("XML Parsing Error"), std::string::npos);
    EXPECT_NE(unpack(project_of("planner", {"<stringfile product='a'"})).find("XML Parsing Error"), std::string::npos);
    // Product and version become parts of a path, so names that are dots or contain a slash or
    // backslash are refused with the same message as a file that cannot be opened.
    for (auto [product, version] : {std::pair{"..", "2.0"}, {"a/b", "2.0"}, {"a", "../../x"}, {"a\\b", "1"},
                                    {".", "2.0"}, {"a", ".."}}) {
        SCOPED_TRACE(std::string(product) + " " + version);
        EXPECT_NE(unpack(project_of("p", {file_named(product, version)})).find("failed to open output file"),
                  std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir / "out")) << "nothing written for a refused name";
    // This is where product "a" with version "../../x" would lead: out/a/../../x is x beside the
    // output folder.
    EXPECT_FALSE(fs::exists(dir / "x"));
    // A file in the way of a folder: the files before it stay.
    dir.write("out/b", "a file");
    // Files are written in project order, with no undoing: "a" is complete before the folder for
    // "b" meets the plain file of that name.
    EXPECT_NE(unpack(project_of("p", {file_named("a", "1"), file_named("b", "1")})), "");
    EXPECT_TRUE(fs::exists(dir / "out/a/1/a_1_English United States.str"));
    try {
        // A missing input raises the operating system exception type, which is the only one caught
        // here; the cases above look at std::exception in general.
        StringLoader::unpack_string_project(StrAsc(text_of(dir / "missing.xml").c_str()), "");
        ADD_FAILURE() << "no exception";
    } catch (const Win32::OsException& e) {
        EXPECT_NE(std::string(e.what()).find("failed to open input"), std::string::npos);
    }
}

TEST(StringProjects, RefreshExchangesTheEnglishElements)
{
    TempDir dir;
    // The newer English texts: a changed entity and line break come over as
    // they stand; string 9 is not in the project.
    const std::string english_input = project_of(
        "planner", {strings_file("planner", "1033",
                                 string_entry("G", "1", "Open &lt;now&gt;\r\n") + string_entry("G", "9", "New") +
                                     string_entry("H", "2", "Second")),
                    strings_file("planner", "1031", string_entry("G", "3", "ignored: not English"))});
    // String 1 is to be exchanged. String 3 keeps its text, because the input has a string 3 only
    // in its German file, and only English input files supply new texts.
    const std::string project_english =
        strings_file("planner", "1033", string_entry("G", "1", "Open") + string_entry("G", "3", "Keep"));
    // The English elements in a translated file are refreshed too, while the translations beside
    // them stay as they are, even where the English text has changed.
    const std::string project_german =
        strings_file("planner", "1031", string_entry("G", "1", "Open", "\xC3\x96" "ffnen") +
                                            string_entry("H", "2", "Sec", "Zweite"));
    // Has the same group and string name as an entry in the input but another product, so it must
    // not change.
    const std::string project_other = strings_file("viewer", "1033", string_entry("G", "1", "Viewer's own"));
    const std::string project = project_of("planner", {project_english, project_german, project_other});
    dir.write("english.xml", english_input);
    dir.write("p.xml", project);

    // Changes the first occurrence only. If the text is missing, the check reports it and replace
    // then throws, since npos lies past the end.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    std::string expected = project;
    expected = replaced(expected, "<english>Open</english>", "<english>Open &lt;now&gt;\r\n</english>");
    // Repeated on purpose. The first call changed the English file's element, which no longer
    // matches the search text, so this one reaches the element in the German file.
    expected = replaced(expected, "<english>Open</english>", "<english>Open &lt;now&gt;\r\n</english>");
    expected = replaced(expected, "<english>Sec</english>", "<english>Second</english>");
    StringLoader::update_english_string_project(StrAsc(text_of(dir / "p.xml").c_str()),
                                                StrAsc(text_of(dir / "english.xml").c_str()));
    EXPECT_EQ(read_file(dir / "p.xml"), expected);

    // An input matching nothing writes the project back unchanged.
    dir.write("nothing.xml", project_of("planner", {strings_file("other", "1033", string_entry("G", "1", "x"))}));
    // The input's only file is for product "other". The project already refreshed above must come
    // out identical, byte for byte.
    StringLoader::update_english_string_project(StrAsc(text_of(dir / "p.xml").c_str()),
                                                StrAsc(text_of(dir / "nothing.xml").c_str()));
    EXPECT_EQ(read_file(dir / "p.xml"), expected);
}

TEST(StringProjects, RefreshFailuresLeaveTheProject)
{
    TempDir dir;
    const std::string project =
        project_of("planner", {strings_file("planner", "1033", string_entry("G", "1", "Open"))});
    dir.write("p.xml", project);
    dir.write("good.xml", project_of("planner", {strings_file("planner", "1033", string_entry("G", "1", "New"))}));
    // An English input file whose string has no english element is an error, not an empty text to
    // copy over.
    dir.write("no_english.xml", project_of("planner", {strings_file("planner", "1033",
                                                                      "<group name='G'><string name='1'/></group>")}));
    dir.write("broken.xml", "<stringproject><stringfile languageid='1033'>");
    auto update = [&](const std::string& project_name, const std::string& english_name) -> std::string {
        try {
            StringLoader::update_english_string_project(StrAsc(text_of(dir / project_name).c_str()),
                                                        StrAsc(text_of(dir / english_name).c_str()));
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    EXPECT_EQ(update("p.xml", "missing.xml"), "failed to open input");
    // The message speaks of the output file because the project is both read and overwritten.
    EXPECT_EQ(update("missing.xml", "good.xml"), "unable to open the output file");
    EXPECT_NE(update("p.xml", "broken.xml").find("XML Parsing Error"), std::string::npos);
    EXPECT_NE(update("p.xml", "no_english.xml"), "");
    // The project repeating a string, or not XML at all.
    dir.write("twice.xml", project_of("planner", {strings_file("planner", "1033", string_entry("G", "1", "A") +
                                                                                 string_entry("G", "1", "B"))}));
    // A string that occurs twice in the project is no error: both occurrences receive the new
    // text.
    EXPECT_EQ(update("twice.xml", "good.xml"), "");
    EXPECT_EQ(read_file(dir / "twice.xml"),
              project_of("planner", {strings_file("planner", "1033", string_entry("G", "1", "New") +
                                                                      string_entry("G", "1", "New"))}));
    dir.write("text.xml", "plain text");
    // The input is valid here, so the failure comes from the project itself, which must keep its
    // content.
    EXPECT_NE(update("text.xml", "good.xml"), "");
    EXPECT_EQ(read_file(dir / "text.xml"), "plain text");
    EXPECT_EQ(read_file(dir / "p.xml"), project) << "no failure touched the project";
    // A project that cannot be replaced: its folder is read-only.
    if (Tev::Testing::process_user() != 0) {
        // Skipped for user id 0, which permission bits do not hold back, so the refusal expected
        // below would not occur.
        dir.write("ro/p.xml", project);
        // Only the folder loses write permission: the project can still be opened and read, but no
        // entry in the folder can be created or replaced.
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(update("ro/p.xml", "good.xml"), "failed to open output for overwriting");
        // Write permission has to come back so that the folder's content can be deleted after the
        // test.
        fs::permissions(dir / "ro", fs::perms::owner_all);
        EXPECT_EQ(read_file(dir / "ro/p.xml"), project);
    }
}

} // namespace
