// The spread-spectrum radio layer: settings spread over a network, networks
// reconciled when a link joins them, the kinds' power modes and texts, and
// the layer's plan element.
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/tests/support/layer_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

// Radios of one kind, each on a device of its own, linked as asked.
struct RadioNet {
    std::vector<SharedPtr<TestDevice>> devices;
    std::vector<SharedPtr<RadioNetworkMember>> radios;
    std::vector<SharedPtr<ProtocolStack>> stacks;

    RadioNet(std::size_t count, int4 kind = 12)
    {
        for (std::size_t i = 0; i < count; ++i) {
            devices.push_back(make_bare_device(uint4(i + 1)));
            radios.push_back(SharedPtr<RadioNetworkMember>(new RadioNetworkMember(devices.back().get(), kind)));
            stacks.push_back(add_layer_port(*devices.back(), radios.back()));
        }
    }
    void link(std::size_t a, std::size_t b) { link_stacks(*stacks[a], *stacks[b]); }
    void clear_marks()
    {
        for (auto& device : devices)
            device->marks = 0;
    }
};

TEST(RadioNetwork, ASettingSpreadsToEveryRadioOfTheNetworkAndMarksEach)
{
    struct SpreadCase {
        const char* setting;
        void (*set)(RadioNetworkMember&);
        bool (*holds)(const RadioNetworkMember&);
    } cases[] = {
        {"power mode", [](RadioNetworkMember& r) { r.set_power_mode(2, true, true); },
         [](const RadioNetworkMember& r) { return r.get_power_mode() == 2; }},
        {"retry level", [](RadioNetworkMember& r) { r.set_retry_level(3, true, true); },
         [](const RadioNetworkMember& r) { return r.get_retry_level() == 3; }},
        {"net address", [](RadioNetworkMember& r) { r.set_net_address(2, true, true); },
         [](const RadioNetworkMember& r) { return r.get_net_address() == 2; }},
        // The hop sequence marks its devices too, or an edit of it alone
        // would be lost at close.
        {"hop sequence", [](RadioNetworkMember& r) { r.set_hop_sequence(5, true, true); },
         [](const RadioNetworkMember& r) { return r.get_hop_sequence() == 5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        RadioNet chain(3);
        chain.link(0, 1);
        chain.link(1, 2);
        chain.clear_marks();
        c.set(*chain.radios[1]);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(c.holds(*chain.radios[i])) << i;
            EXPECT_TRUE(chain.radios[i]->is_changed_by_user()) << i;
            EXPECT_EQ(chain.devices[i]->marks, 1u) << i;
        }
        // The same value again changes nothing anywhere.
        chain.clear_marks();
        c.set(*chain.radios[0]);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(chain.devices[i]->marks, 0u) << i;
    }
}

TEST(RadioNetwork, ACycleSpreadsOnceAndWithoutPropagationOnlyTheOneRadioChanges)
{
    RadioNet ring(3);
    ring.link(0, 1);
    ring.link(1, 2);
    ring.link(2, 0);
    ring.clear_marks();
    ring.radios[2]->set_power_mode(0, true, true);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ring.radios[i]->get_power_mode(), 0) << i;
        EXPECT_EQ(ring.devices[i]->marks, 1u) << i;
    }
    ring.radios[0]->set_power_mode(2, false, false);
    EXPECT_EQ(ring.radios[0]->get_power_mode(), 2);
    EXPECT_FALSE(ring.radios[0]->is_changed_by_user());
    EXPECT_EQ(ring.radios[1]->get_power_mode(), 0);
}

TEST(RadioNetwork, ALargeNetworkSpreadsWithoutExhaustingTheStack)
{
    // A chain of radios: a walk that recursed would go this deep.
    const std::size_t count = 100000;
    RadioNet chain(count);
    for (std::size_t i = 0; i + 1 < count; ++i)
        chain.link(i, i + 1);
    chain.radios[0]->set_retry_level(0, true, true);
    EXPECT_EQ(chain.radios[count - 1]->get_retry_level(), 0);
    EXPECT_TRUE(chain.radios[count - 1]->is_connected_to(*chain.radios[0]));
}

TEST(RadioNetwork, ALinkGivesAnUnconfiguredNetworkTheConfiguredOnesSettings)
{
    struct JoinCase {
        const char* what;
        bool configure_a, configure_b;
        bool a_takes_b, b_takes_a;
    } cases[] = {
        {"a configured, b joins", true, false, false, true},
        {"b configured, a joins", false, true, true, false},
        {"both configured keep theirs", true, true, false, false},
        {"neither configured keep theirs", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two networks of two radios each: 0-1 and 2-3, then 1 linked to 2.
        RadioNet radios(4);
        radios.link(0, 1);
        radios.link(2, 3);
        auto configure = [&](std::size_t i, uint1 hop, uint1 net, int4 power, int4 retry, bool by_user) {
            radios.radios[i]->set_hop_sequence(hop, by_user, true);
            radios.radios[i]->set_net_address(net, by_user, true);
            radios.radios[i]->set_power_mode(power, by_user, true);
            radios.radios[i]->set_retry_level(retry, by_user, true);
        };
        configure(0, 3, 1, 2, 3, c.configure_a);
        configure(3, 6, 2, 0, 0, c.configure_b);
        radios.link(1, 2);
        auto settings = [&](std::size_t i) {
            const auto& r = *radios.radios[i];
            return std::vector<int4>{r.get_hop_sequence(), r.get_net_address(), r.get_power_mode(), r.get_retry_level()};
        };
        const std::vector<int4> a_settings{3, 1, 2, 3};
        const std::vector<int4> b_settings{6, 2, 0, 0};
        for (std::size_t i : {0, 1})
            EXPECT_EQ(settings(i), c.a_takes_b ? b_settings : a_settings) << i;
        for (std::size_t i : {2, 3})
            EXPECT_EQ(settings(i), c.b_takes_a ? a_settings : b_settings) << i;
        EXPECT_TRUE(radios.radios[0]->is_connected_to(*radios.radios[3]));
    }
}

TEST(RadioNetwork, KindsAndNetworksDecideWhoLinksAndSharesAPage)
{
    auto device = make_bare_device(1);
    RadioNetworkMember kind12(device.get(), 12);
    RadioNetworkMember other12(device.get(), 12);
    RadioNetworkMember kind13(device.get(), 13);
    Rs232StackMember serial(device.get(), 0, 1200, 9600, 9600, false);
    EXPECT_TRUE(kind12.is_compatible(other12));
    EXPECT_FALSE(kind12.is_compatible(kind13));
    EXPECT_FALSE(kind13.is_compatible(kind12));
    EXPECT_FALSE(kind12.is_compatible(serial));

    // Two networks until a link joins them; a radio is in its own network.
    RadioNet radios(4);
    radios.link(0, 1);
    radios.link(2, 3);
    EXPECT_TRUE(radios.radios[0]->is_connected_to(*radios.radios[0]));
    EXPECT_TRUE(radios.radios[1]->is_connected_to(*radios.radios[0]));
    EXPECT_FALSE(radios.radios[0]->is_connected_to(*radios.radios[2]));
    radios.link(1, 2);
    EXPECT_TRUE(radios.radios[0]->is_connected_to(*radios.radios[3]));
    unlink_stacks(*radios.stacks[1], *radios.stacks[2]);
    EXPECT_FALSE(radios.radios[3]->is_connected_to(*radios.radios[0]));
    EXPECT_EQ(radios.radios[1]->get_join_count(), 1u);
}

TEST(RadioNetwork, EachKindOffersItsPowerModesAndTexts)
{
    using Modes = std::vector<RadioPowerMode>;
    const Modes early{{0, 10}, {1, 11}, {2, 12}};
    const Modes late{{0, 10}, {3, 24}, {1, 11}, {4, 25}};
    struct KindCase {
        int4 kind;
        Modes modes;
        const char* title;
        bool hop_control;
    } cases[] = {
        {11, early, "JX263 Class Radio Network", true},   {12, early, "JX264 Class Radio Network", true},
        {13, early, "JX266 Class Radio Network", true},   {78, late, "JX271 Class Radio Network", true},
        {79, late, "JX272 Class Radio Network", true},    {80, late, "JX273 Class Radio Network", false},
        {5, Modes{}, "JX263 Class Radio Network", true},
    };
    auto device = make_bare_device(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(radio_power_modes(c.kind), c.modes);
        EXPECT_EQ(radio_has_hop_control(c.kind), c.hop_control);
        EXPECT_EQ(std::string(RadioNetworkMember(device.get(), c.kind).network_title().c_str()), c.title);
    }

    struct TextCase {
        int4 power_mode, retry_level;
        const char* power_text;
        const char* retry_text;
    } texts[] = {
        {0, 0, "Always On", "None"},           {1, 1, "1 Second Duty Cycle", "Low"},
        {2, 2, "8 Second Duty Cycle", "Medium"}, {3, 3, "0.5 Second Duty Cycle", "High"},
        {4, 3, "4 Second Duty Cycle", "High"},  {5, 4, "", ""},
        {-1, -1, "", ""},
    };
    for (const auto& t : texts) {
        RadioNetworkMember radio(device.get(), 78);
        radio.set_power_mode(t.power_mode, false, false);
        radio.set_retry_level(t.retry_level, false, false);
        EXPECT_EQ(std::string(radio.power_mode_text().c_str()), t.power_text) << t.power_mode;
        EXPECT_EQ(std::string(radio.retry_level_text().c_str()), t.retry_text) << t.retry_level;
    }
    EXPECT_EQ(std::string(RadioNetworkMember::hop_sequence_label().c_str()), "Hopping Sequence:");
    EXPECT_EQ(std::string(RadioNetworkMember::retry_level_label().c_str()), "Retry Level:");
}

TEST(RadioNetwork, ThePlanElementCarriesTheFourSettingsAndTheUsersFlag)
{
    auto device = make_bare_device(1);
    RadioNetworkMember radio(device.get(), 12);
    EXPECT_EQ(written_member(radio),
              "<member max-packet-size=\"250\"><RadioNetwork changed-by-user=\"false\" hop-sequence=\"0\" "
              "net-address=\"0\" power-mode=\"1\" retry-level=\"1\" version=\"1\" /></member>");
    EXPECT_EQ(radio.get_response_time(), 5000u);
    EXPECT_EQ(radio.get_packet_size_limit(), 250u);

    radio.read_xml(*element_from_text("<member><RadioNetwork version=\"1\" hop-sequence=\"6\" net-address=\"3\" "
                                      "power-mode=\"4\" retry-level=\"2\" changed-by-user=\"true\"/></member>"));
    EXPECT_EQ(device->marks, 0u) << "read values are stored, not set";
    EXPECT_EQ(written_member(radio),
              "<member max-packet-size=\"250\"><RadioNetwork changed-by-user=\"true\" hop-sequence=\"6\" "
              "net-address=\"3\" power-mode=\"4\" retry-level=\"2\" version=\"1\" /></member>");
    // Without the flag the layer keeps its own.
    radio.read_xml(*element_from_text(
        "<member><RadioNetwork hop-sequence=\"1\" net-address=\"1\" power-mode=\"1\" retry-level=\"1\"/></member>"));
    EXPECT_TRUE(radio.is_changed_by_user());

    struct BadCase {
        const char* text;
        const char* named;
    } bad[] = {
        {"<member/>", "\"RadioNetwork\""},
        {"<member><RadioNetwork net-address=\"1\" power-mode=\"1\" retry-level=\"1\"/></member>", "\"hop-sequence\""},
        {"<member><RadioNetwork hop-sequence=\"1\" net-address=\"1\" power-mode=\"1\"/></member>", "\"retry-level\""},
        {"<member><RadioNetwork hop-sequence=\"300\" net-address=\"1\" power-mode=\"1\" retry-level=\"1\"/></member>",
         "\"hop-sequence\" = \"300\""},
        {"<member><RadioNetwork hop-sequence=\"1\" net-address=\"1\" power-mode=\"1\" retry-level=\"1\" "
         "changed-by-user=\"maybe\"/></member>",
         "\"changed-by-user\""},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        const std::string before = written_member(radio);
        try {
            radio.read_xml(*element_from_text(c.text));
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_EQ(written_member(radio), before);
    }
}

TEST(RadioNetwork, AppliedPropertiesSpreadAsTheUsersAndTellTheModel)
{
    Model model;
    RecordingClient client;
    model.add_client(&client, false, 4294967295u);
    auto station = add_test_station(model, {});
    RadioNet radios(2);
    station->add_device(radios.devices[0]);
    radios.link(0, 1);

    Tev::Xml::Element snapshot(StrUni(u"properties"));
    radios.radios[0]->write_properties(snapshot);
    EXPECT_EQ(snapshot.get_attr_int4(u"power-mode"), 1);
    client.heard.clear();
    radios.radios[0]->read_properties(*element_from_text(
        "<properties hop-sequence=\"4\" net-address=\"2\" power-mode=\"-1\" retry-level=\"0\"/>"));
    for (const auto& radio : radios.radios) {
        EXPECT_EQ(radio->get_hop_sequence(), 4);
        EXPECT_EQ(radio->get_net_address(), 2);
        EXPECT_EQ(radio->get_power_mode(), 1) << "a choice left empty changes nothing";
        EXPECT_EQ(radio->get_retry_level(), 0);
        EXPECT_TRUE(radio->is_changed_by_user());
    }
    EXPECT_NE(std::find(client.heard.begin(), client.heard.end(), "model changed"), client.heard.end());
    model.remove_client(&client);
}

} // namespace
