// The port page's rules: the models' port tables, which ports are offered,
// the neighbours' text and the range editor.
#include "apps/tunevo/devices/kvu/core/ports_rules.h"

#include "apps/tunevo/devices/common/core/tests/support/help_terms.h"
#include "apps/tunevo/devices/kvu/core/ports_texts.h"

#include <gtest/gtest.h>


#include <string>
#include <utility>
#include <vector>

using namespace DevKvu;
using namespace DevKvu::PortsSubPanelHelpers;

namespace {

std::string names_of(std::span<const port_desc_type> ports)
{
    std::string text;
    for (const port_desc_type& port : ports)
        text += std::string(text.empty() ? "" : "|") + port.name;
    return text;
}

std::string ranges_of(const Tev::RangeList& ranges) { return neighbours_text(ranges).to_string(); }

Tev::RangeList one_to_ten_and_twenty_to_thirty()
{
    Tev::RangeList ranges;
    ranges.add_range(1, 10);
    ranges.add_range(20, 30);
    return ranges;
}

} // namespace

TEST(KvuPorts, ModelsListTheirPorts)
{
    struct Case {
        Model model;
        const char* names;
    } cases[] = {
        {Model::kv2700, "RS-232|QR I/O ME|QR I/O SDC7|QR I/O SDC8|QR I/O SDC10|QR I/O SDC11|COM1|COM2|COM3|COM4"},
        {Model::kv4700, "RS-232|QR I/O ME|QR I/O SDC7|QR I/O SDC8|QR I/O SDC10|QR I/O SDC11|COM1|COM2|COM3|COM4"},
        {Model::kv380, "RS-232|QR I/O ME|QR I/O SDC7|QR I/O SDC8|QR I/O SDC10|QR I/O SDC11|COM1|COM2"},
        {Model::kv2700x, "RS-232|QR I/O ME|QR I/O SDC7|QR I/O SDC8|QR I/O SDC10|QR I/O SDC11|Control COMC1"
                         "|Control COMC3|Control COMC5|Control COMC7|RF|USB"},
        {Model::kv9, "RS-232|QR I/O ME|QR I/O SDC7|QR I/O SDC8|QR I/O SDC10|QR I/O SDC11|Control COMC1|Control COMC3"
                     "|Universal COMU1|Universal COMU3|Universal COMU5|Universal COMU7|Universal COMU9"
                     "|Universal COMU11|RF|USB"},
        {Model::torvex12, "RS-232A|RS-232B|QR I/O ME|QR I/O SDC7|QR I/O SDC8|QR I/O SDC10|QR I/O SDC11|Control COMC1"
                          "|Control COMC3|Control COMC5|Control COMC7|USB"},
        {Model::kv690, "RS-232|COM1|COM2|COM3|COMRF"},
        {Model::kv640, "RS-232|COM1|COMRF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names_of(model_ports(c.model)), c.names) << model_facts(c.model).model_name;
    EXPECT_EQ(names_of(model_ports(Model::torvex4)), names_of(model_ports(Model::kv9)));
    EXPECT_EQ(names_of(model_ports(Model::torvex7)), names_of(model_ports(Model::torvex12)));

    for (const ModelFacts& facts : all_models()) {
        EXPECT_EQ(model_ports(facts.model).size(), facts.port_count) << facts.model_name;
        // A configuration setting appears only where the page shows the choice.
        if (!facts.port_configuration) {
            for (const port_desc_type& port : model_ports(facts.model))
                EXPECT_EQ(port.configuration, 0u) << facts.model_name << " " << port.name;
        }
    }
}

TEST(KvuPorts, RowsCarryTheirSettings)
{
    struct Case {
        std::size_t row;   // from 1
        const char* name;
        bool sdc, control;
        uint4 ids[5];
    } cases[] = {
        {1, "RS-232", false, false, {6, 7, 8, 9, 0}},
        {5, "QR I/O SDC7", true, false, {0, 24, 25, 26, 0}},
        {8, "QR I/O SDC11", true, false, {0, 36, 37, 38, 0}},
        {12, "COM4", false, true, {106, 107, 108, 109, 0}},
        {13, "Control COMC1", false, true, {39, 40, 41, 42, 43}},
        {14, "Control COMC1", false, true, {39, 40, 41, 42, 0}},
        {18, "Control COMC7", false, true, {59, 60, 61, 62, 63}},
        {24, "Universal COMU11", false, true, {84, 85, 86, 87, 0}},
        {25, "RF", false, false, {0, 91, 92, 93, 0}},
        {26, "USB", false, false, {0, 88, 89, 90, 0}},
        {29, "COM2", false, true, {44, 45, 46, 47, 48}},
        {31, "COMRF", false, false, {0, 91, 92, 93, 0}},
    };
    ASSERT_EQ(all_port_rows().size(), 31u);
    for (const Case& c : cases) {
        const port_desc_type& port = all_port_rows()[c.row - 1];
        EXPECT_STREQ(port.name, c.name) << c.row;
        EXPECT_EQ(port.is_sdc, c.sdc) << c.row;
        EXPECT_EQ(port.is_control_port, c.control) << c.row;
        EXPECT_EQ(std::vector<uint4>({port.baud_rate, port.beacon_interval, port.verify_interval, port.neighbours,
                                      port.configuration}),
                  std::vector<uint4>(std::begin(c.ids), std::end(c.ids)))
            << c.row;
    }
    for (const port_desc_type& port : all_port_rows())
        EXPECT_EQ(port.is_sdc, port.baud_rate == 0 && std::string(port.name).starts_with("QR I/O SDC")) << port.name;
}

TEST(KvuPorts, APortNeedsOneOfItsMainSettings)
{
    EXPECT_FALSE(offers_port(false, false, false, false)) << "a configuration alone";
    for (int present = 1; present < 16; ++present)
        EXPECT_TRUE(offers_port(present & 1, present & 2, present & 4, present & 8)) << present;
}

TEST(KvuPorts, RangeEditsAndTheirButtons)
{
    EXPECT_EQ(ranges_of(one_to_ten_and_twenty_to_thirty()), "(1, 10)(20, 30)");
    EXPECT_EQ(ranges_of(Tev::RangeList()), "");

    // Over 1-10 and 20-30. Change acts on the selected row alone; the rows
    // it would join are named and wait for the user's consent.
    struct Edit {
        const char* what;
        int4 selected;
        uint2 begin, end;
        bool applies, is_change;
        const char* ranges;
        std::vector<std::string> joined;
    } edits[] = {
        {"change the first row across the second", 0, 5, 25, true, true, "(5, 30)", {"20-30"}},
        {"change the second row across the first", 1, 5, 25, true, true, "(1, 25)", {"1-10"}},
        {"change one row within itself", 0, 2, 3, true, true, "(2, 3)(20, 30)", {}},
        {"change a row to meet the next", 0, 5, 19, true, true, "(5, 30)", {"20-30"}},
        {"add the gap with a row selected", 0, 11, 19, true, false, "(1, 30)", {}},
        {"add apart", 0, 40, 50, true, false, "(1, 10)(20, 30)(40, 50)", {}},
        {"add across both without a selection", -1, 5, 25, true, false, "(1, 30)", {}},
        {"a selection beyond the list adds", 7, 5, 25, true, false, "(1, 30)", {}},
        {"End below Begin", 0, 9, 8, false, false, "", {}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const RangeEdit edit = plan_range_edit(one_to_ten_and_twenty_to_thirty(), e.selected, e.begin, e.end);
        EXPECT_EQ(edit.applies, e.applies);
        EXPECT_EQ(edit.is_change, e.is_change);
        if (!e.applies)
            continue;
        EXPECT_EQ(ranges_of(edit.ranges), e.ranges);
        std::vector<std::string> joined;
        for (const auto& range : edit.joined)
            joined.push_back(range_text(range).c_str());
        EXPECT_EQ(joined, e.joined);
        EXPECT_EQ(edit.needs_consent(), !e.joined.empty());
    }
    const RangeEdit across = plan_range_edit(one_to_ten_and_twenty_to_thirty(), 0, 5, 25);
    EXPECT_EQ(std::string(join_question(across).c_str()),
              "The range 5-25 overlaps or touches 20-30, which would join it.  Change the selected range 1-10 to "
              "5-25 and keep 5-30?");

    struct Removal {
        uint2 begin, end;
        bool applied;
        const char* ranges;
    } removals[] = {
        {5, 25, true, "(1, 4)(26, 30)"},
        {22, 24, true, "(1, 10)(20, 21)(25, 30)"},
        {1, 3999, true, ""},
        {9, 8, false, "(1, 10)(20, 30)"},
    };
    for (const Removal& r : removals) {
        Tev::RangeList ranges = one_to_ten_and_twenty_to_thirty();
        EXPECT_EQ(remove_addresses(ranges, r.begin, r.end), r.applied) << r.begin << " to " << r.end;
        EXPECT_EQ(ranges_of(ranges), r.ranges) << r.begin << " to " << r.end;
    }

    // The button changes the selected row when Begin..End overlaps it.
    struct Buttons {
        int4 selected;
        uint2 begin, end;
        bool add, change, remove;
    } buttons[] = {
        {0, 5, 4, false, false, false},   {0, 25, 22, false, false, false}, {0, 5, 25, true, true, true},
        {1, 5, 25, true, true, true},     {-1, 5, 25, true, false, true},   {0, 10, 10, true, true, true},
        {1, 10, 10, true, false, true},   {0, 11, 19, true, false, false},  {0, 31, 40, true, false, false},
        {0, 19, 20, true, false, true},
    };
    const Tev::RangeList ranges = one_to_ten_and_twenty_to_thirty();
    for (const Buttons& b : buttons) {
        const RangeButtons state = range_buttons(ranges, b.selected, b.begin, b.end);
        EXPECT_EQ(std::vector<bool>({state.add_enabled, state.add_is_change, state.remove_enabled}),
                  std::vector<bool>({b.add, b.change, b.remove}))
            << "row " << b.selected << ", " << b.begin << " to " << b.end;
    }
}

// The neighbours' help names the range buttons as the page shows them
// ("Remove Range", never another word for it).
TEST(KvuPorts, TheNeighboursHelpNamesTheRangeButtonsAsTheyRead)
{
    std::vector<std::string> buttons;
    for (uint4 id : {ports_add_range, ports_remove_range, ports_change_range})
        buttons.push_back(DeploymentTesting::shown_caption(ports_strings().get_string(id).to_string()));
    const std::string help = ports_strings().get_string(ports_neighbours_help).to_string();
    const std::vector<std::string> named = DeploymentTesting::bold_range_terms(help);
    EXPECT_FALSE(named.empty());
    EXPECT_EQ(DeploymentTesting::not_among(named, buttons), std::vector<std::string>{}) << "the help names them";
}
