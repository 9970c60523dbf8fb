// The QR I/O, RS-232 and Network pages' rules: what a configuration turns
// on, the client rows, and the neighbour-range editor over the fixture's
// neighbours setting.
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/neighbour_editor.h"
#include "apps/tunevo/devices/links/core/port_rules.h"
#include "apps/tunevo/devices/links/core/tests/support/yv581_catalogue.h"
#include "foundation/string_files.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace DevYv;
using link_rules_support::Yv581Catalogue;
using Tev::StrAsc;

namespace port_rules_test {

using Rows = std::vector<std::pair<uint4, uint4>>;

// Gives the whole setting as text, its repeats separated by line breaks, for example "(1,
// 200)\n(300, 310)" for two pairs.
std::string plain(const Tev::Tunevo::Setting& setting)
{
    std::ostringstream out;
    setting.format(out, true);
    return out.str();
}

} // namespace port_rules_test

using port_rules_test::Rows;

TEST(PortModes, TheFiveTextsAreKnownInAnyCase)
{
    // Case is ignored but the whole text has to match: "TCP Serial" is the start of two known
    // texts and "Disabled" extends one, and both are other.
    const std::pair<const char*, PortMode> cases[] = {
        {"Pelgram", PortMode::pelgram},
        {"PELGRAM", PortMode::pelgram},
        {"DISABLE", PortMode::disable},
        {"disable", PortMode::disable},
        {"modbus/tcp Gateway", PortMode::modbus_gateway},
        {"TCP Serial Server", PortMode::tcp_serial_server},
        {"tcp serial client", PortMode::tcp_serial_client},
        {"TCP Serial", PortMode::other},
        {"Disabled", PortMode::other},
        {"", PortMode::other},
    };
    for (const auto& [text, mode] : cases)
        EXPECT_EQ(port_mode(text), mode) << text;
}

TEST(QrioRules, TheConfigurationDecidesTheRowsAndTheBridgeTurnsAllOff)
{
    struct Case {
        const char* bridge;
        const char* configuration;
        // The values are matched to the fields by position and are all bool, so reordering the
        // fields of QrioEnables would change what the rows mean without a compile error.
        QrioEnables expected;   // configuration, service port, SDC, beacon, verify, ModBus
    } cases[] = {
        {"enable", "Pelgram", {false, false, false, false, false, false}},
        {"ENABLE", "TCP Serial Server", {false, false, false, false, false, false}},
        {"Enable", "DISABLE", {false, false, false, false, false, false}},
        {"disable", "TCP Serial Server", {true, true, true, false, false, true}},
        {"disable", "MODBUS/TCP gateway", {true, true, true, false, false, true}},
        {"disable", "DISABLE", {true, false, false, false, false, false}},
        {"disable", "Disable", {true, false, false, false, false, false}},
        {"disable", "Pelgram", {true, false, true, true, true, false}},
        {"relay", "pelgram", {true, false, true, true, true, false}},
        // A text the page does not know: only the SDC address beside it.
        {"disable", "SDI-12 Recorder", {true, false, true, false, false, false}},
    };
    // The SDC address is the one row that an unknown text leaves on beside the configuration,
    // because its rule excludes Disable instead of naming the modes it wants.
    for (const Case& c : cases)
        EXPECT_EQ(qrio_enables(c.bridge, c.configuration), c.expected) << c.bridge << " / " << c.configuration;
}

TEST(Rs232Rules, TheConfigurationDecidesTheRowsAndTheBridgeTurnsAllOff)
{
    struct Case {
        // In order: bridge, configuration, client address present, client port present, add
        // allowed, remove allowed. Many rows set all four flags to true, so a false in the
        // expected columns is the work of the configuration or the bridge. The Pelgram rows then
        // vary the last two flags and the client rows the first two, to show that each reaches its
        // own control.
        Rs232Inputs inputs;
        Rs232Enables expected;
    } cases[] = {
        // configuration, baud, service port, beacon, verify, ModBus, client address, client port,
        // neighbours, add, remove
        {{"disable", "TCP Serial Client", true, true, true, true},
         {true, true, false, false, false, false, true, true, false, false, false}},
        {{"disable", "TCP Serial Client", false, false, true, true},
         {true, true, false, false, false, false, false, false, false, false, false}},
        {{"disable", "tcp serial client", true, false, false, false},
         {true, true, false, false, false, false, true, false, false, false, false}},
        {{"disable", "DISABLE", true, true, true, true},
         {true, false, false, false, false, false, false, false, false, false, false}},
        {{"disable", "Pelgram", true, true, true, false},
         {true, true, false, true, true, false, false, false, true, true, false}},
        {{"disable", "Pelgram", true, true, false, true},
         {true, true, false, true, true, false, false, false, true, false, true}},
        {{"disable", "TCP Serial Server", true, true, true, true},
         {true, true, true, false, false, true, false, false, false, false, false}},
        {{"disable", "MODBUS/TCP gateway", true, true, true, true},
         {true, true, true, false, false, true, false, false, false, false, false}},
        {{"enable", "Pelgram", true, true, true, true},
         {false, false, false, false, false, false, false, false, false, false, false}},
        {{"enable", "TCP Serial Client", true, true, true, true},
         {false, false, false, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rs232_enables(c.inputs), c.expected) << c.inputs.bridge << " / " << c.inputs.configuration;
}

TEST(NetworkRules, OnlyTheBridgeTurnsThePageOff)
{
    for (const char* bridge : {"enable", "ENABLE", "Enable"})
        EXPECT_FALSE(network_enabled(bridge)) << bridge;
    // "relay" is another value of the bridge setting and "enabled" merely begins with the word;
    // neither counts as the bridge being on.
    for (const char* bridge : {"disable", "relay", "enabled", ""})
        EXPECT_TRUE(network_enabled(bridge)) << bridge;
}

TEST_F(Yv581Catalogue, TheRulesCompareAChoicesValueAndAnEnumerationsName)
{
    // For the two enumerations a plain reading would give their numbers, 0 and 1, which no enable
    // rule knows. The number setting shows the other path, where the plain text is what is wanted.
    const std::pair<uint2, const char*> cases[] = {
        {8, "disable"},     // choice
        {35, "Pelgram"},    // choice
        {27, "Pelgram"},    // enumeration 0
        {11, "Enabled"},    // enumeration 1
        {61, "1000"},       // a number
    };
    // The object setting(id) returns is a temporary that lives to the end of the full expression,
    // so the raw pointer from get_rep stays valid while rule_text runs.
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(rule_text(setting(id).get_rep()), expected) << id;
    EXPECT_EQ(rule_text(nullptr), "");
    auto configuration = setting(27);
    configuration->get_component(0)->set_int4(1);
    // Joins the two steps the pages depend on: the number 1 becomes the name DISABLE, and
    // port_mode finds it although its own table spells it Disable. The plain text "1" would have
    // come out as other.
    EXPECT_EQ(port_mode(rule_text(configuration.get_rep())), PortMode::disable) << "\"DISABLE\"";
}

TEST_F(Yv581Catalogue, ClientRowsWithoutSettingsShowTheDefaultPortAndAreOff)
{
    // These two locals keep the settings alive; ClientRowSettings holds bare pointers and owns
    // nothing.
    auto address = setting(19);
    auto port = setting(20);
    address->read_component_formatted_str("10.0.0.9", 0, true);
    port->get_component(0)->set_uint4(7000);
    EXPECT_EQ(client_row_view({address.get_rep(), port.get_rep()}), (ClientRowView{"10.0.0.9", 7000, true, true}));
    EXPECT_EQ(client_row_view({}), (ClientRowView{"", default_client_port, false, false}));
    // The two halves of a row are independent: here the address is shown and enabled beside a
    // default port that is off, and the next line has it the other way round.
    EXPECT_EQ(client_row_view({address.get_rep(), nullptr}), (ClientRowView{"10.0.0.9", 6785, true, false}));
    EXPECT_EQ(client_row_view({nullptr, port.get_rep()}), (ClientRowView{"", 7000, false, true}));
}

TEST_F(Yv581Catalogue, EditingOneClientRowRewritesEveryRowThatHasItsSettings)
{
    auto first_address = setting(19), first_port = setting(20), third_address = setting(23),
         third_port = setting(24), fourth_port = setting(26);
    // The four rows cover the combinations that matter: both settings, none, both again, and a
    // port alone. The row without settings sits in the middle, so the rows after it show that it
    // does not end the loop.
    std::array<ClientRowSettings, client_row_count> rows{{{first_address.get_rep(), first_port.get_rep()},
                                                          {nullptr, nullptr},
                                                          {third_address.get_rep(), third_port.get_rep()},
                                                          {nullptr, fourth_port.get_rep()}}};
    const std::array<ClientRowInput, client_row_count> inputs{
        {{"10.0.0.1", 6001}, {"10.0.0.2", 6002}, {"10.0.0.3", 6003}, {"10.0.0.4", 6004}}};
    // The inputs for the second row and for the fourth row's address have nowhere to go. They are
    // dropped silently and are not refusals, so the result is empty.
    EXPECT_TRUE(write_client_rows(rows, inputs).empty());
    EXPECT_EQ(port_rules_test::plain(*first_address), "10.0.0.1");
    EXPECT_EQ(first_port->get_component(0)->get_uint4(), 6001u);
    EXPECT_EQ(port_rules_test::plain(*third_address), "10.0.0.3");
    EXPECT_EQ(third_port->get_component(0)->get_uint4(), 6003u);
    EXPECT_EQ(fourth_port->get_component(0)->get_uint4(), 6004u);
    for (auto* each : {first_address.get_rep(), first_port.get_rep(), fourth_port.get_rep()})
        EXPECT_TRUE(each->get_has_changed()) << each->get_desc().get_name().c_str();

    // A refused value keeps its setting and does not stop the rows after it.
    const std::array<ClientRowInput, client_row_count> wrong{
        {{"10.0.", 6011}, {"", 0}, {"10.0.0.13", 0}, {"", 6014}}};
    const auto refused = write_client_rows(rows, wrong);
    // ASSERT rather than EXPECT, because the lines below index into the result.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].row, 0u);
    EXPECT_TRUE(refused[0].address);
    EXPECT_EQ(refused[1].row, 2u);
    EXPECT_FALSE(refused[1].address) << "port 0 is below the setting's minimum";
    EXPECT_FALSE(refused[1].reason.length() == 0);
    EXPECT_EQ(port_rules_test::plain(*first_address), "10.0.0.1");
    // Row 0's port was written although its address was refused, and for row 2 it is the other way
    // round: the new address is in, while the port still holds 6003 from the first write.
    EXPECT_EQ(first_port->get_component(0)->get_uint4(), 6011u);
    EXPECT_EQ(port_rules_test::plain(*third_address), "10.0.0.13");
    EXPECT_EQ(third_port->get_component(0)->get_uint4(), 6003u);
    EXPECT_EQ(fourth_port->get_component(0)->get_uint4(), 6014u);
}

TEST(NeighbourEditorRules, AddChangeAndRemoveWorkOnTheRangeList)
{
    // add and change lead to the same call below; what makes it a change is the row selected
    // before it. The two names just say what the case means.
    enum Step { add, change, remove };
    struct Case {
        const char* name;
        // Has to be ascending and already merged, because the loop compares c.start[selected] with
        // the editor's row of the same index.
        Rows start;
        int selected;   // the row selected before the step, -1 for none
        Step step;
        uint4 begin, end;
        Rows expected;
        // Also stands for whether a row is still selected after the step, since the selection and
        // the label are expected to go together.
        bool reads_change;
    } cases[] = {
        {"an adjacent range merges", {{1, 10}}, -1, add, 11, 20, {{1, 20}}, false},
        {"an overlapping range merges", {{1, 10}, {30, 40}}, -1, add, 5, 32, {{1, 40}}, false},
        {"a separate range is a row of its own", {{10, 20}}, -1, add, 1, 5, {{1, 5}, {10, 20}}, false},
        {"change replaces the selected range", {{1, 20}}, 0, change, 5, 8, {{5, 8}}, true},
        {"change takes out only the selected range", {{1, 4}, {10, 20}}, 0, change, 3, 12, {{3, 20}}, true},
        {"change of the last row that merges away", {{1, 4}, {10, 20}}, 1, change, 3, 12, {{1, 12}}, false},
        {"a reversed pair is not added", {{1, 4}}, -1, add, 9, 5, {{1, 4}}, false},
        {"a reversed pair changes nothing", {{1, 4}}, 0, change, 9, 5, {{1, 4}}, true},
        {"remove cuts a range in two", {{1, 20}}, -1, remove, 5, 8, {{1, 4}, {9, 20}}, false},
        {"remove uses Begin and End, not the row", {{1, 20}, {30, 40}}, 1, remove, 15, 35, {{1, 14}, {36, 40}}, false},
        {"remove of everything", {{1, 20}}, 0, remove, 1, 20, {}, false},
        {"a reversed remove changes nothing", {{1, 20}}, -1, remove, 8, 5, {{1, 20}}, false},
    };
    for (const Case& c : cases) {
        NeighbourEditor editor;
        for (auto [begin, end] : c.start)
            editor.add_or_change(begin, end);
        if (c.selected >= 0) {
            const auto range = editor.select(c.selected);
            EXPECT_EQ(range.first, c.start[std::size_t(c.selected)].first) << c.name;
            EXPECT_TRUE(editor.reads_change()) << c.name;
            // The flag describes the button and does not guard the method: add_or_change further
            // down still carries out the change while it is false.
            EXPECT_FALSE(editor.get_add_allowed()) << c.name;
            EXPECT_TRUE(editor.get_remove_allowed()) << c.name;
        }
        if (c.step == remove)
            editor.remove(c.begin, c.end);
        else
            editor.add_or_change(c.begin, c.end);
        EXPECT_EQ(editor.rows(), c.expected) << c.name;
        EXPECT_EQ(editor.reads_change(), c.reads_change) << c.name;
        EXPECT_EQ(editor.get_selected() >= 0, c.reads_change) << c.name;
    }
}

TEST(NeighbourEditorRules, TheButtonsFollowBeginEndAndTheSelection)
{
    NeighbourEditor editor;
    EXPECT_FALSE(editor.get_add_allowed());
    editor.begin_end_changed(5, 3);
    EXPECT_FALSE(editor.get_add_allowed());
    EXPECT_FALSE(editor.get_remove_allowed());
    // Equal bounds are a range of one address, so both buttons become allowed.
    editor.begin_end_changed(3, 3);
    EXPECT_TRUE(editor.get_add_allowed());
    EXPECT_TRUE(editor.get_remove_allowed());
    // After an Add without a selection, Add stays allowed, Remove not.
    ASSERT_EQ(editor.add_or_change(3, 9), NeighbourEditor::Outcome::done);
    EXPECT_TRUE(editor.get_add_allowed());
    EXPECT_FALSE(editor.get_remove_allowed());
    editor.select(0);
    // Replaces 3-9 by 4-6. The row survives, so the label stays Change, and both buttons wait for
    // a new Begin or End.
    ASSERT_EQ(editor.add_or_change(4, 6), NeighbourEditor::Outcome::done);
    EXPECT_TRUE(editor.reads_change());
    EXPECT_FALSE(editor.get_add_allowed()) << "until Begin or End is edited";
    EXPECT_FALSE(editor.get_remove_allowed());
    editor.deselect();
    EXPECT_FALSE(editor.reads_change());
    EXPECT_EQ(editor.get_selected(), -1);
    editor.select(0);
    // Takes out the one range there is and with it the selection, which makes the button an
    // allowed Add again.
    editor.remove(4, 6);
    EXPECT_TRUE(editor.get_add_allowed());
    EXPECT_FALSE(editor.get_remove_allowed());
    EXPECT_FALSE(editor.reads_change());
    // A row that is not there selects nothing.
    editor.select(3);
    EXPECT_EQ(editor.get_selected(), -1);
}

TEST_F(Yv581Catalogue, TheNeighboursSettingHoldsAscendingPairsUpToItsRepeatLimit)
{
    auto neighbours = setting(34);
    NeighbourEditor editor;
    editor.load(*neighbours);
    // The limit was not set by hand: load took it from the setting.
    EXPECT_EQ(editor.get_limit(), 3u);
    EXPECT_TRUE(editor.rows().empty());
    EXPECT_TRUE(editor.get_add_allowed());
    // Four adds fit a limit of 3 because what counts is the number of ranges after merging: 11-20
    // joins 1-10, so the list grows to 1, 2, 2 and then 3 rows.
    for (auto [begin, end] : Rows{{30, 40}, {1, 10}, {11, 20}, {100, 200}})
        ASSERT_EQ(editor.add_or_change(begin, end), NeighbourEditor::Outcome::done) << begin;
    EXPECT_EQ(editor.rows(), (Rows{{1, 20}, {30, 40}, {100, 200}}));
    // A fourth separate range does not fit: nothing changes.
    EXPECT_EQ(editor.add_or_change(300, 310), NeighbourEditor::Outcome::too_many);
    EXPECT_EQ(editor.rows(), (Rows{{1, 20}, {30, 40}, {100, 200}}));
    // A change that merges two rows into one fits.
    editor.select(1);
    // 30-40 is taken out first; 21-99 then touches 20 on one side and 100 on the other, so
    // everything becomes 1-200.
    EXPECT_EQ(editor.add_or_change(21, 99), NeighbourEditor::Outcome::done);
    EXPECT_EQ(editor.rows(), (Rows{{1, 200}}));
    // The merge left one row, so the selected row 1 is gone and this call adds. Had a selection
    // remained on 1-200, the call would have replaced that range.
    ASSERT_EQ(editor.add_or_change(300, 310), NeighbourEditor::Outcome::done);
    editor.store(*neighbours);
    EXPECT_EQ(port_rules_test::plain(*neighbours), "(1, 200)\n(300, 310)");
    EXPECT_EQ(neighbours->get_level_count(), 2u);
    EXPECT_TRUE(neighbours->get_has_changed());

    // Read back as stored; emptying stores no pair at all.
    NeighbourEditor again;
    // Loaded into a second editor, so the rows can come only from the setting and not from what
    // the first editor remembers.
    again.load(*neighbours);
    EXPECT_EQ(again.rows(), (Rows{{1, 200}, {300, 310}}));
    // One remove may span several ranges and the gap between them; this one empties the list.
    again.remove(1, 310);
    again.store(*neighbours);
    // No repeat at all, rather than one pair of zeros, which would read back as the range 0-0.
    EXPECT_EQ(neighbours->get_level_count(), 0u);
}

TEST_F(Yv581Catalogue, AReversedPairWrapsThroughTheTopTheSettingStores)
{
    auto neighbours = setting(34);
    // The first pair runs backwards, from 3990 to 5, and so covers 3990-3999 and 0-5.
    neighbours->read_formatted_str("(3990,5)(100,200)", false);
    NeighbourEditor editor;
    editor.load(*neighbours);
    // The end component's top is 3999: the pair wraps from there to 0.
    EXPECT_EQ(editor.rows(), (Rows{{0, 5}, {100, 200}, {3990, 3999}}));
    // Two pairs were read and three are written, which just fits the setting's three repeats. A
    // load followed by a store can therefore change the pairs and their order while the addresses
    // they cover stay the same.
    editor.store(*neighbours);
    EXPECT_EQ(port_rules_test::plain(*neighbours), "(0, 5)\n(100, 200)\n(3990, 3999)");
}

TEST(LinkSections, TheQrioAndRs232PagesKeepTheirOwnTablesUnderOneName)
{
    register_link_sections();
    // The two tables share a section name, so the name alone cannot tell them apart; the lines
    // below check that each one still answers with its own texts.
    EXPECT_EQ(qrio_strings().get_section(), rs232_strings().get_section());
    EXPECT_EQ(std::string(qrio_strings().get_string(qrio_title).c_str()), "QR I/O");
    EXPECT_EQ(std::string(rs232_strings().get_string(rs232_title).c_str()), "RS-232");
    EXPECT_EQ(std::string(qrio_strings().get_string(qrio_modbus_out_of_range).c_str()),
              "QR I/O ModBus Time Out out of range.");
    EXPECT_EQ(std::string(rs232_strings().get_string(rs232_modbus_out_of_range).c_str()),
              "RS-232 ModBus Time Out out of range.");
    EXPECT_EQ(std::string(network_strings().get_string(network_title).c_str()), "Network Services");
    // The English string file holds both tables' texts.
    Tev::Testing::TempDir folder;
    // Runs after register_link_sections, since the file is expected to hold the texts of those
    // sections.
    Tev::StringLoader::write_string_files(StrAsc(folder.str().c_str()));
    // Binary mode keeps the bytes as they were written, without line-end translation. The stream
    // is declared after folder, so it is closed before folder's destructor runs.
    std::ifstream in(folder.path() / "tunevo" / "2.25" / "tunevo_2.25_english.str", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    // The first two texts come one from each of the tables that share a name, so a file written
    // from just one of them would fail. If the file could not be opened, written would be empty
    // and every search would fail.
    for (const char* text : {"QR I/O ModBus Time Out out of range.", "RS-232 ModBus Time Out out of range.",
                             "Pelgram Neighbors Allowed", "Pelgram/TCP Client Connections"})
        EXPECT_NE(written.find(text), std::string::npos) << text;
}
