/*
 * Checks that the registered string sections become one English string file for a deliverable, and
 * that texts handed to a section reach its loader. The first test runs a probe program for each
 * deliverable and reads back the file it wrote; a process of its own is needed, because
 * registering a deliverable of another version in the same process throws. The other tests call
 * the registry directly and share its state within this process: a section keeps the texts it was
 * given, and the version taken first stays.
 */
#include "foundation/veyratools_strings.h"

#include "foundation/xml.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "veyratools_sections.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Tev;
using Row = LocalStringLoader::EnglishRow;

namespace {

// Takes the numeric name attribute of each direct child in file order, so that comparing the
// result checks the order of the ids as well as their presence.
std::vector<uint4> ids_of(const Xml::Element& group)
{
    std::vector<uint4> ids;
    for (const auto& string : group)
        ids.push_back(string->get_attr_uint4(u"name"));
    return ids;
}

// Every deliverable registers the 65 sections by its one call and writes
// them as one English file of its text version, a group per section in the
// list's order; the foundation's own sections carry their texts, the others
// wait for their modules.
TEST(VeyratoolsStrings, EveryDeliverableWritesThe64GroupsInOrder)
{
    struct Case {
        const char* deliverable;
        const char* version;
    } cases[] = {
        {"tunevo", "1.38"}, {"plotwise", "1.38"}, {"strandview", "1.39"}, {"setwell", "1.39"}, {"tev-update", "1.38"},
    };
    // The ids have gaps: 3, 7 and 8 are left out, which gives 5 + 23 = 28 strings. Positions in
    // the group therefore differ from ids, and position 3 below is id 5.
    std::vector<uint4> utils_ids{1, 2, 4, 5, 6};
    for (uint4 id = 9; id <= 31; ++id)
        utils_ids.push_back(id);
    std::vector<uint4> serial_ids;
    for (uint4 id = 1; id <= 15; ++id)
        serial_ids.push_back(id);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.deliverable);
        Testing::TempDir dir;
        auto run = Testing::run_process({TEV_VEYRATOOLS_STRINGS_PROBE, c.deliverable, dir.str()});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string version = c.version;
        EXPECT_EQ(fs::directory_iterator(dir / "veyratools")->path().filename(), version) << "one version folder";
        fs::path file = dir / "veyratools" / version / ("veyratools_" + version + "_english.str");
        std::istringstream in(Testing::read_file(file));
        Xml::Element root(u"stringfile");
        root.input(in);
        StrAsc text;
        EXPECT_EQ(root.get_attr_str(text, u"version").to_string(), version);
        std::vector<std::string> groups;
        for (const auto& group : root) {
            StrAsc name;
            groups.push_back(group->get_attr_str(name, u"name").c_str());
        }
        // Stops the whole test on a wrong count, because the loop and the fixed positions 18, 19
        // and 24 below index into groups.
        ASSERT_EQ(groups.size(), std::size(Testing::veyratools_sections));
        for (std::size_t i = 0; i < groups.size(); ++i)
            EXPECT_EQ(groups[i], Testing::veyratools_sections[i]) << "group " << i;
        EXPECT_EQ(ids_of(*root.find_elem(u"group", 18)), utils_ids) << groups[18];
        EXPECT_EQ(ids_of(*root.find_elem(u"group", 19)), serial_ids) << groups[19];
        EXPECT_EQ(root.find_elem(u"group", 18)->find_elem(u"string", 0)->find_elem(u"english")->get_cdata(),
                  StrUni(u"File read error"));
        EXPECT_EQ(root.find_elem(u"group", 18)->find_elem(u"string", 3)->find_elem(u"english")->get_cdata(),
                  StrUni(u"%1% is not a directory"));
        // A section without texts is still written as an empty group, so the later groups keep
        // their positions.
        EXPECT_TRUE(ids_of(*root.find_elem(u"group", 24)).empty()) << groups[24] << " waits for its module";
    }
}

TEST(VeyratoolsStrings, TheDeclaredNamesAreTheListedOnes)
{
    ASSERT_EQ(Veyratools::section_count, std::size(Testing::veyratools_sections));
    for (std::size_t i = 0; i < Veyratools::section_count; ++i)
        EXPECT_STREQ(Veyratools::section_names[i], Testing::veyratools_sections[i]) << i;
}

// A module may hand its texts over before or after the registration.
TEST(VeyratoolsStrings, TextsSuppliedLaterJoinTheRegisteredSection)
{
    static const Row first[] = {{2, "two", "a note"}, {1, "one", nullptr}, {0, nullptr, nullptr}};
    static const Row second[] = {{2, "another two", nullptr}, {3, "three", nullptr}, {0, nullptr, nullptr}};
    LocalStringLoader& graph = Veyratools::section("Tev::Graphics::Graph");
    EXPECT_EQ(graph.get_project(), "veyratools");
    // A registered section that has no text for an id throws instead of returning an empty string.
    EXPECT_THROW(graph.get_string(1), std::invalid_argument);
    Veyratools::supply_texts("Tev::Graphics::Graph", first);
    Veyratools::supply_texts("Tev::Graphics::Graph", first);   // taken once
    // The second table repeats id 2 with another text and adds id 3: 2 stays "two" and 3 is new.
    Veyratools::supply_texts("Tev::Graphics::Graph", second);
    EXPECT_EQ(graph.get_string(1), "one");
    EXPECT_EQ(graph.get_string(2), "two") << "an id keeps its first text";
    EXPECT_EQ(graph.get_strings().at(2).context, "a note");
    EXPECT_EQ(graph.get_string(3), "three");
    // Repeated lookups give the same object, so a reference taken before the texts arrive sees
    // them afterwards.
    EXPECT_EQ(&Veyratools::section("Tev::Graphics::Graph"), &graph);
}

TEST(VeyratoolsStrings, Misuse)
{
    static const Row table[] = {{1, "x", nullptr}, {0, nullptr, nullptr}};
    // Names are matched exactly, as string files match them.
    for (const char* name : {"Tev::Graphics::Graphs", "tev::graphics::graph", "Veyra::Device::TableDefsRefresher", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Veyratools::supply_texts(name, table), std::invalid_argument);
        EXPECT_THROW(Veyratools::section(name), std::invalid_argument);
    }
    EXPECT_THROW(Veyratools::section(nullptr), std::invalid_argument);
    // Asked for before any registration, the sections took the reference
    // version; a deliverable of that version may still register, another not.
    EXPECT_EQ(Veyratools::section("Veyra::ClientBase").get_version(), "1.38");
    // In the table of the first test tunevo has version 1.38, which the sections already carry,
    // while setwell has 1.39 and is refused.
    EXPECT_NO_THROW(Veyratools::register_sections(Veyratools::Deliverable::tunevo));
    EXPECT_THROW(Veyratools::register_sections(Veyratools::Deliverable::setwell), std::logic_error);
}

} // namespace
