// A datalogger summary made with the kit alone, on the probe model: the
// settings of a probe linked nowhere, the GOES setting with and without a
// transmitter, the low-power radio's block with its neighbours, the RS-232
// port's neighbours and the client connections, and the list settings'
// texts read in and written out again unchanged.
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Tunevo::Setting;

// Each test has its own library and plan. Devices are added through add_probe and linked through
// the model, and their summaries are compared as lines of the form id[component]=value.
class ProbeSummary : public ::testing::Test {
protected:
    // The types are registered before any station is made, because add_test_station builds its
    // devices from type codes.
    void SetUp() override
    {
        register_test_types();
        register_kit_probe();
    }
    // The reference stays good after the local station handle is gone because the model keeps the
    // station. The cast is to a reference, so a device of another class throws std::bad_cast
    // instead of giving null.
    DevKitProbe& add_probe(uint2 address)
    {
        auto station = add_test_station(model, {kit_probe_type});
        auto& probe = dynamic_cast<DevKitProbe&>(*station->get_devices().at(0));
        probe.set_pelgram_address(address);
        return probe;
    }
    // If no summary comes back, the check is recorded and an empty list returned, so that the
    // comparison fails readably instead of following a null.
    static std::vector<std::string> lines_of(DevKitProbe& probe)
    {
        SharedPtr<Tev::Tunevo::ConfigSummary> summary = probe.make_config_summary();
        EXPECT_TRUE(summary);
        return summary ? summary_lines(*summary) : std::vector<std::string>();
    }
    // The lines of one setting.
    static std::vector<std::string> setting_lines(const std::vector<std::string>& lines, uint2 id)
    {
        // The bracket closes the number and the search is held to the line's start. Id 28 thus
        // does not pick up "281[0]=7", nor does id 7 pick up "37[0]=1".
        const std::string prefix = std::to_string(id) + "[";
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    // Gives the settings in summary order, including those without components, which leave no line
    // in lines_of.
    static std::vector<uint2> ids_of(DevKitProbe& probe)
    {
        std::vector<uint2> ids;
        const SharedPtr<Tev::Tunevo::ConfigSummary> summary = probe.make_config_summary();
        for (const auto& setting : summary->get_settings())
            ids.push_back(setting->get_desc().get_identifier());
        return ids;
    }

    // Declared before the model, so the library is made first and destroyed after the plan that
    // uses it.
    KitLibrary kit;
    Model model;
};

TEST_F(ProbeSummary, AProbeLinkedNowhere)
{
    DevKitProbe& probe = add_probe(21);
    probe.set_security_codes(11, 12, 13);
    // With no links, 49 is the limit's starting value of 1000 and 384[0] is 0 for a GOES port not
    // in use, followed by the layer's defaults. 286 and 285 hold codes, not the raw values: power
    // mode 1 becomes 2 and retry level 1 becomes 1.
    EXPECT_EQ(lines_of(probe), (std::vector<std::string>{
                                   "3[0]=21",
                                   "4[0]=11",
                                   "4[1]=12",
                                   "4[2]=13",
                                   "49[0]=1000",
                                   "384[0]=0",
                                   "384[1]=1",
                                   "384[2]=10",
                                   "384[3]=2",
                                   "384[4]=00000000",
                                   "384[5]=300",
                                   "384[6]=0",
                                   "384[7]=300",
                                   "384[8]=0",
                                   "384[9]=00:01:00",
                                   "384[10]=00:00:01:00",
                                   "384[11]=00:00:00",
                                   "281[0]=0",
                                   "284[0]=0",
                                   "286[0]=2",
                                   "285[0]=1",
                                   "116[0]=0",
                                   "126[0]=0",
                                   "287[0]=0",
                               }));
    // The empty connection list and neighbour list have no components.
    EXPECT_EQ(ids_of(probe), (std::vector<uint2>{3, 4, 65, 49, 384, 281, 284, 286, 285, 116, 126, 136, 287}));
}

TEST_F(ProbeSummary, GoesSettingFollowsTheTransmitter)
{
    DevKitProbe& probe = add_probe(21);
    // These values differ from the defaults and are set on the probe's own layer before anything
    // is linked, so the link itself does not have to carry them.
    GoesStackMember::Settings settings;
    settings.platform_id = "0A0B0C0D";
    settings.self_timed_channel = 151;
    settings.random_tx_rate = "00:05:00";
    probe.goes().set_settings(settings);
    auto station = add_test_station(model, {kit_transmitter_type});
    // The link is kept because the second half of the test hands it back to remove_link.
    SharedPtr<DeviceLink> link =
        model.add_link(station->get_devices().at(0)->get_stacks().at(0), probe.port(kit_goes_port));
    const auto linked = setting_lines(lines_of(probe), 384);
    ASSERT_EQ(linked.size(), 12u);
    // Component 0 turns to 1 once a transmitter is linked. The platform id, channel and transmit
    // rate come out at components 4, 8 and 9.
    EXPECT_EQ(linked[0], "384[0]=1");
    EXPECT_EQ(linked[1], "384[1]=1");
    EXPECT_EQ(linked[4], "384[4]=0A0B0C0D");
    EXPECT_EQ(linked[8], "384[8]=151");
    EXPECT_EQ(linked[9], "384[9]=00:05:00");

    // Unlinked the holder's settings stay; the port code is the model's.
    model.remove_link(*link);
    const auto unlinked = setting_lines(lines_of(probe), 384);
    EXPECT_EQ(unlinked[0], "384[0]=0");
    EXPECT_EQ(unlinked[1], "384[1]=1");
    EXPECT_EQ(unlinked[4], "384[4]=0A0B0C0D");
}

TEST_F(ProbeSummary, GoesPortCodeIsTheLastLinkedInOrder)
{
    DevKitProbe& probe = add_probe(21);
    auto station = add_test_station(model, {kit_transmitter_type});
    model.add_link(station->get_devices().at(0)->get_stacks().at(0), probe.port(kit_goes_port));
    SummaryWriter writer(probe, kit_summary_type, kit_summary_version);
    ProtocolStack* goes = probe.port(kit_goes_port).get_rep();
    ProtocolStack* idle = probe.port(kit_com2_port).get_rep();
    // Each pair is a port and its code, in the model's order. The GOES port is linked and gives 4,
    // the COM2 port is not linked, and the null stands for a port the variant lacks. Neither of
    // these two may supply the code, nor may they stop the search.
    write_goes_block(writer, 384, probe.goes(), {{goes, 4}, {idle, 5}, {nullptr, 6}}, 9);
    // Asking add for a setting that is already there returns that same setting, so it serves for
    // reading here.
    EXPECT_EQ(writer.add(384)->get_comp_int4(1), 4);
    // In use through a port the model does not list: the code is left as
    // the description has it.
    SummaryWriter unlisted(probe, kit_summary_type, kit_summary_version);
    // The layer is in use, so component 0 is 1, but the one port listed is not linked and no code
    // can be chosen.
    write_goes_block(unlisted, 384, probe.goes(), {{idle, 5}}, 9);
    // A writer nothing was written to gives the description's own value, so the expected code need
    // not be spelled out.
    SummaryWriter fresh(probe, kit_summary_type, kit_summary_version);
    EXPECT_EQ(unlisted.add(384)->get_comp_int4(0), 1);
    EXPECT_EQ(unlisted.add(384)->get_comp_int4(1), fresh.add(384)->get_comp_int4(1));
}

TEST_F(ProbeSummary, RadioBlockWithItsNeighbours)
{
    DevKitProbe& probe = add_probe(21);
    DevKitProbe& near = add_probe(5);
    // An address above 4000, against 5 for the other neighbour. It shows below which partners
    // reach the neighbour list.
    DevKitProbe& relay = add_probe(4001);
    model.add_link(probe.port(kit_radio_port), near.port(kit_radio_port));
    model.add_link(relay.port(kit_radio_port), probe.port(kit_radio_port));
    probe.radio().set_net_address(7, true, false);
    probe.radio().set_power_mode(4, true, false);
    probe.radio().set_retry_level(3, true, false);
    probe.radio().set_hop_sequence(5, true, false);
    // Intervals are set in milliseconds and written in whole seconds, rounded down: 65500 gives 65
    // and 120000 gives 120.
    probe.radio_pelgram().set_beacon_interval(65500, true);
    probe.radio_pelgram().set_verify_interval(120000, true);

    const auto open = lines_of(probe);
    EXPECT_EQ(setting_lines(open, 281), (std::vector<std::string>{"281[0]=7"}));
    // Power mode 4 is written as code 3 by radio_power_mode_code. The net address and the hop
    // sequence go out as they were set.
    EXPECT_EQ(setting_lines(open, 286), (std::vector<std::string>{"286[0]=3"}));
    EXPECT_EQ(setting_lines(open, 285), (std::vector<std::string>{"285[0]=3"}));
    EXPECT_EQ(setting_lines(open, 116), (std::vector<std::string>{"116[0]=65"}));
    EXPECT_EQ(setting_lines(open, 126), (std::vector<std::string>{"126[0]=120"}));
    EXPECT_EQ(setting_lines(open, 287), (std::vector<std::string>{"287[0]=5"}));
    // Not constrained: the neighbour list keeps the description's value.
    EXPECT_TRUE(setting_lines(open, 136).empty());

    // Constraining the layer changes two settings at once: the neighbour list is now written, and
    // the beacon falls to 0 although its interval is still 65500.
    probe.radio_pelgram().set_constrained(true, true);
    const auto constrained = lines_of(probe);
    EXPECT_EQ(setting_lines(constrained, 116), (std::vector<std::string>{"116[0]=0"}));
    // Partners from 4000 up are left out.
    EXPECT_EQ(setting_lines(constrained, 136), (std::vector<std::string>{"136[0]=5", "136[1]=5"}));
}

TEST_F(ProbeSummary, RadioCodesAndTheRadioWithoutHops)
{
    // Modes 1, 3 and 4 have codes of their own. The others tried, 2 among them, give 0 rather than
    // their own number.
    const std::pair<int4, int4> power[] = {{1, 2}, {3, 1}, {4, 3}, {0, 0}, {2, 0}, {5, 0}};
    for (const auto& [mode, code] : power)
        EXPECT_EQ(radio_power_mode_code(mode), code) << mode;
    // Levels 0 to 3 go through unchanged, while 4 and -1, just outside on either side, give 0.
    const std::pair<int4, int4> retry[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& [level, code] : retry)
        EXPECT_EQ(radio_retry_level_code(level), code) << level;

    DevKitProbe& probe = add_probe(21);
    // A second radio layer, built directly and not part of a port, lets the block be written for a
    // radio without a hop sequence on the same probe.
    RadioNetworkMember radio868(&probe, 80);
    SummaryWriter writer(probe, kit_summary_type, kit_summary_version);
    // The ids are given in the block's fixed order. The 0 in second place yields no setting, and
    // 287, the hop sequence, is left out for this radio even though its id is given.
    write_low_power_radio_block(writer, probe, radio868, *probe.port(kit_radio_port), probe.radio_pelgram(),
                                {281, 0, 286, 285, 116, 126, 136, 287}, NumberForm::unsigned32);
    std::vector<uint2> ids;
    for (const auto& setting : writer.get_summary()->get_settings())
        ids.push_back(setting->get_desc().get_identifier());
    EXPECT_EQ(ids, (std::vector<uint2>{281, 286, 285, 116, 126, 136}));
}

TEST_F(ProbeSummary, SerialNeighboursAndServerConnections)
{
    DevKitProbe& probe = add_probe(21);
    DevKitProbe& one = add_probe(1);
    DevKitProbe& server = add_probe(3);
    model.add_link(probe.port(kit_rs232_port), one.port(kit_rs232_port));
    // The server's address is what the client's list has to name, so it is set on the server's
    // interface and not on the probe.
    server.get_interfaces().at(0)->set_address("10.0.0.9");
    // The client port is made on demand for this connection, whereas the server's port is one it
    // already has.
    model.add_link(probe.make_stack(kit_client_port), server.port(kit_server_port));
    // The serial neighbour list needs the constrained mark just as the radio's does.
    probe.rs232_pelgram().set_constrained(true, true);
    probe.rs232_pelgram().set_max_packet_size(500, false);

    const auto lines = lines_of(probe);
    // Settings 7 and 37 belong to the linked RS-232 port; the probe linked nowhere has neither in
    // its summary.
    EXPECT_EQ(setting_lines(lines, 7), (std::vector<std::string>{"7[0]=9600"}));
    // A single neighbour is a range that starts and ends at the same address, so partner 1 gives
    // the pair 1 and 1.
    EXPECT_EQ(setting_lines(lines, 37), (std::vector<std::string>{"37[0]=1", "37[1]=1"}));
    // The serial layer's 500 lowers the limit from its starting 1000.
    EXPECT_EQ(setting_lines(lines, 49), (std::vector<std::string>{"49[0]=500"}));
    EXPECT_EQ(setting_lines(lines, 65), (std::vector<std::string>{"65[0]=10.0.0.9", "65[1]=6785"}));
}

TEST_F(ProbeSummary, ListTextsReadIntoTheirComponents)
{
    DevKitProbe& probe = add_probe(21);
    struct Case {
        uint2 id;
        const char* text;
        bool readable;
        std::vector<std::string> lines;
    };
    // The brackets give the grouping and every value inside becomes a component of its own: two
    // per range or connection, three per file. The texts part the groups differently, with
    // nothing, a space or a line break. An empty text reads as a list with no components, not as
    // an error.
    const Case cases[] = {
        {37, "(1,3)(7,7)", false, {"37[0]=1", "37[1]=3", "37[2]=7", "37[3]=7"}},
        {136, "(5, 5) (7, 7)", false, {"136[0]=5", "136[1]=5", "136[2]=7", "136[3]=7"}},
        {50,
         "(12,USR:a.dat,2)\n(12,CPU:c.dat,0)\n",
         false,
         {"50[0]=12", "50[1]=USR:a.dat", "50[2]=2", "50[3]=12", "50[4]=CPU:c.dat", "50[5]=0"}},
        {65,
         "(alpha.example, 6785)\n(10.0.0.2, 6785)",
         true,
         {"65[0]=alpha.example", "65[1]=6785", "65[2]=10.0.0.2", "65[3]=6785"}},
        {65, "", true, {}},
    };
    for (const Case& c : cases) {
        // A fresh writer for each case keeps values of one case out of the next, which matters as
        // 65 comes up twice.
        SummaryWriter writer(probe, kit_summary_type, kit_summary_version);
        writer.set_list(c.id, c.text, c.readable);
        EXPECT_EQ(summary_lines(*writer.get_summary()), c.lines) << c.id << ": " << c.text;
        // What the setting writes reads back to the same values.
        std::ostringstream out;
        // The written text may differ from the case's text in spacing. What has to hold is that it
        // reads back to the same components.
        writer.add(c.id)->format(out, c.readable);
        SummaryWriter again(probe, kit_summary_type, kit_summary_version);
        // The temporary string lives until the end of this full expression, so the pointer is good
        // for the whole call.
        again.set_list(c.id, out.str().c_str(), c.readable);
        EXPECT_EQ(summary_lines(*again.get_summary()), c.lines) << c.id << ": " << out.str();
    }
}

} // namespace
