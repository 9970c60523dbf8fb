// The KV5xx dataloggers and weather stations in plans: the ports of each
// type, what can still be linked, the radio link's notes, the
// network-map entry, the activities, the configuration summary and the
// plan written and read back.
#include "foundation/html.h"
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/serial_peer.h"
#include "rezevud/models/common/tests/support/shipped_library.h"
#include "rezevud/models/kv5xx/dev_kv5xx.h"
#include "rezevud/models/kv5xx/kv5xx_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace T = Kv5xxType;
namespace P = Kv5xxPort;

// The read-back test picks its devices by position in this list: 0 and 4 for the activity, 0 for
// the RS-232 link, 1 and 6 for the radio link. Positions 1 and 6 must stay two types with the same
// radio kind (KV568 and Galecrest 415, both 11), so insert new types at the end.
const uint4 all_types[] = {T::kv560,        T::kv568,        T::kv571,        T::kv576,       T::kv592,
                           T::galecrest118, T::galecrest415, T::galecrest437, T::galecrest126};

// The family's description as the summaries need it: type 7, catalogue 0.
class Kv5xx : public ::testing::Test {
protected:
    // gtest calls SetUp before the body of each test, so in a run of several tests these
    // registrations repeat within one process.
    void SetUp() override
    {
        register_device_types();
        register_kv5xx_models();
        register_serial_peer();
        register_test_types();
    }

    // Each call makes a station of its own with one device. The returned reference outlives the
    // local pointer because the plan holds the station, so it is good only as long as the model.
    // The cast to a reference throws std::bad_cast when the type code yields another class, which
    // fails the test at once. Without a name, the station keeps the one add_test_station gave it.
    DevKv5xx& add_logger(uint4 type, const char* station = nullptr)
    {
        SharedPtr<Station> made = add_test_station(model, {type});
        if (station != nullptr)
            made->set_name(station);
        return dynamic_cast<DevKv5xx&>(*made->get_devices().front());
    }
    DeviceBase& add_peer() { return *add_test_station(model, {serial_peer_type})->get_devices().front(); }
    // The peer's port linked to the logger's RS-232 port.
    SharedPtr<ProtocolStack> link_rs232(DevKv5xx& logger)
    {
        // Every call adds a new peer in a station of its own, so two loggers linked this way never
        // share a partner. The check on the next line does not stop the helper: the port is
        // returned even when the link was refused.
        SharedPtr<ProtocolStack> port = serial_peer_port(add_peer(), SerialPeer::rs232);
        EXPECT_TRUE(model.add_link(logger.get_rs232_stack(), port));
        return port;
    }

    // Declared before the model, so it is constructed first and destroyed last; the model's whole
    // life lies within the key's.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// The HTML without the writer's line breaks.
std::string html_of(Tev::Html::Tag& tag)
{
    std::ostringstream out;
    // Only the children are written, so the unnamed tag that collects the notes leaves no trace in
    // the text and the expected strings can begin at the table.
    tag.format_children(out);
    std::string text = out.str();
    std::erase(text, '\n');
    return text;
}

// Gives the id and text of each setting in document order, looking only in "settings" elements
// directly under the device. The tests compare the whole vector, so a setting that moves fails
// them just as a missing one does; a device without settings gives an empty vector.
std::vector<std::pair<std::string, std::string>> map_settings(const Tev::Xml::Element& device)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& holder : device)
        if (holder->get_name() == Tev::StrUni(u"settings"))
            for (const auto& setting : *holder)
                out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(),
                                 setting->get_cdata().to_utf8().c_str());
    return out;
}

// Turns each setting into "identifier=text" in the summary's order, for example "3=21". One line
// break at the end is cut off. A setting whose text is empty still gives a line, such as "9=", so
// an empty setting can be told from an absent one.
std::vector<std::string> summary_lines(const Tev::Tunevo::ConfigSummary& summary)
{
    std::vector<std::string> lines;
    for (const auto& setting : summary.get_settings()) {
        std::ostringstream out;
        setting->format(out, false);
        std::string text = out.str();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines.push_back(std::to_string(setting->get_desc().get_identifier()) + "=" + text);
    }
    return lines;
}

} // namespace

TEST_F(Kv5xx, EachTypeHasItsPortsAndRadioKind)
{
    // A radio kind of 0 stands for a type without a radio. The category is either 1 or 9, and the
    // loop also checks that the type is missing from the other one.
    const struct {
        uint4 type;
        int4 radio_kind;
        bool peripheral;
        int4 category;
    } rows[] = {
        {T::kv560, 0, false, 1},       {T::kv568, 11, true, 1},       {T::kv571, 12, true, 1},
        {T::kv576, 13, true, 1},       {T::kv592, 0, false, 1},       {T::galecrest118, 0, true, 9},
        {T::galecrest415, 11, true, 9}, {T::galecrest437, 12, true, 9}, {T::galecrest126, 13, true, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const DeviceCreator& creator = DeviceCreator::find(row.type);
        EXPECT_EQ(creator.can_be_peripheral(), row.peripheral);
        EXPECT_TRUE(creator.can_be_station());
        EXPECT_TRUE(creator.in_category(row.category));
        EXPECT_FALSE(creator.in_category(row.category == 1 ? 9 : 1));
        DevKv5xx& logger = add_logger(row.type);
        EXPECT_EQ(kv5xx_radio_kind(row.type), row.radio_kind);
        // The names are compared in order, so the RS-232 port has to come before the radio port.
        std::vector<std::string> expected{"RS-232"};
        if (row.radio_kind != 0)
            expected.push_back("Radio");
        EXPECT_EQ(stack_names(logger.get_stacks()), expected);
        if (row.radio_kind != 0)
            EXPECT_EQ(logger.get_radio_member()->get_radio_kind(), row.radio_kind);
        else
            EXPECT_FALSE(logger.get_radio_stack());
        EXPECT_TRUE(logger.is_pelgram_device());
        EXPECT_FALSE(logger.can_be_router());
        // Asking for the router role must be refused by the return value, not just left without
        // effect.
        EXPECT_FALSE(logger.set_router(true));
        EXPECT_FALSE(logger.has_security_codes());
        EXPECT_FALSE(logger.has_encryption_key());
        // A fatal check, because front() on an empty list in the next line would be undefined.
        ASSERT_EQ(logger.get_todo_items().size(), 1u);
        EXPECT_NE(dynamic_cast<TunevoTodoItem*>(logger.get_todo_items().front().get_rep()), nullptr);
    }
}

TEST_F(Kv5xx, ALinkedRs232PortLeavesOnlyTheRadioToOffer)
{
    // One type with a radio and two without: the KV568 still offers "Radio" after the link, while
    // the KV560 and the Galecrest 118 must give an empty list.
    for (uint4 type : {T::kv568, T::kv560, T::galecrest118}) {
        SCOPED_TRACE(type);
        DevKv5xx& logger = add_logger(type);
        link_rs232(logger);
        std::vector<SharedPtr<ProtocolStack>> free;
        logger.list_free_stacks(free);
        EXPECT_EQ(stack_names(free),
                  kv5xx_radio_kind(type) != 0 ? std::vector<std::string>{"Radio"} : std::vector<std::string>{});
    }
}

TEST_F(Kv5xx, ARadioLinksNotesAreTheRadiosSettings)
{
    DevKv5xx& first = add_logger(T::kv568);
    DevKv5xx& second = add_logger(T::galecrest415);
    // The two types differ, but both have radio kind 11.
    ASSERT_TRUE(model.add_link(first.get_radio_stack(), second.get_radio_stack()));
    EXPECT_TRUE(first.needs_link_check(*first.get_radio_stack(), *second.get_radio_stack()));
    RadioNetworkMember& radio = *first.get_radio_member();
    // Only the first logger's radio is set, and the notes are asked of that logger, so the values
    // expected below come from its own side of the link.
    radio.set_hop_sequence(4, true, false);
    radio.set_net_address(9, true, false);
    radio.set_retry_level(2, true, false);
    // Mode 7 has no wording: its row stays in the table with an empty cell instead of being
    // dropped.
    const struct {
        int4 power_mode;
        const char* text;
    } modes[] = {{0, "Always On"}, {3, "0.5 Second Duty Cycle"}, {4, "4 Second Duty Cycle"}, {7, ""}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.power_mode);
        radio.set_power_mode(mode.power_mode, true, false);
        // A fresh tag for each mode, since notes added to a used one would follow those of the
        // mode before.
        Tev::Html::Tag notes;
        first.check_link(notes, *first.get_radio_stack(), *second.get_radio_stack());
        const std::string html = html_of(notes);
        EXPECT_EQ(html, "<table><tr><td>Hopping Sequence:</td><td>4</td></tr>"
                        "<tr><td>Net Address:</td><td>9</td></tr>"
                        "<tr><td>Power Mode:</td><td>" +
                            std::string(mode.text) +
                            "</td></tr>"
                            "<tr><td>Retry Level:</td><td>Medium</td></tr></table>")
            << html;
    }

    // The RS-232 link's notes are the layers' own.
    DevKv5xx& wired = add_logger(T::kv560);
    const SharedPtr<ProtocolStack> peer_port = link_rs232(wired);
    const ProtocolStack& own = *wired.get_rs232_stack();
    const ProtocolStack& partner = *peer_port;
    Tev::Html::Tag ours;
    wired.check_link(ours, own, partner);
    Tev::Html::Tag framework;
    // The qualified name bypasses the override, so the framework's own notes for the same two
    // ports serve as the expected value, whatever their wording.
    wired.DeviceBase::check_link(framework, own, partner);
    EXPECT_EQ(html_of(ours), html_of(framework));
    EXPECT_EQ(wired.needs_link_check(own, partner), wired.DeviceBase::needs_link_check(own, partner));
}

TEST_F(Kv5xx, TheMapEntryIsNamedByTheKitAndWrittenOnce)
{
    // A prefix that is not empty goes in front with an underscore, and the second logger of the
    // station adds a hyphen and its own name. With "P" and the second logger, "Station" becomes
    // "P_Station-Logger"; for the first logger the name "Logger" does not appear at all.
    const struct {
        const char* prefix;
        bool second;
        const char* name;
    } rows[] = {
        {"", false, "Station"},
        {"P", false, "P_Station"},
        {"", true, "Station-Logger"},
        {"P", true, "P_Station-Logger"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A plan for each row instead of the fixture's model, so that neither the prefix nor an
        // earlier "Station" can affect the next name.
        Model plan;
        plan.set_model_prefix(row.prefix);
        DeviceBase& server = *add_test_station(plan, {server_computer_type})->get_devices().front();
        ProtocolStack& far = *server.get_stacks().front();
        SharedPtr<Station> station = add_test_station(plan, {T::kv560, T::kv568});
        station->set_name("Station");
        station->set_notes("a <b> & c");
        // The first device is a KV560 and the second a KV568, so the rows check type 43 and the
        // settings for both.
        auto& logger = dynamic_cast<DevKv5xx&>(*station->get_devices().at(row.second ? 1 : 0));
        logger.set_name("Logger");
        logger.set_pelgram_address(33);
        SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& own = *logger.get_rs232_stack();
        PelgramLink hop({&far, &own});
        // The root is passed both as the map and as the branch to add to, which is why the
        // repeated call below is expected to return the root itself.
        SharedPtr<Tev::Xml::Element> element = logger.make_network_map(root, own, root, server, hop);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), row.name);
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "43");
        // Setting 55 carries the Pelgram address set above and setting 90 the station's notes. The
        // notes come back with their angle brackets and ampersand as typed, since the element
        // holds plain text and not escaped markup.
        EXPECT_EQ(map_settings(*element), (std::vector<std::pair<std::string, std::string>>{
                                              {"55", "33"}, {"80", "true"}, {"90", "a <b> & c"},
                                              {"5", disabled_collect_schedule}}));
        // Already there: the server's branch, nothing added.
        EXPECT_EQ(logger.make_network_map(root, own, root, server, hop).get(), root.get());
        // The first call hung the entry under the root by itself; the count and the four settings
        // show that the second call neither added another entry nor filled the first one again.
        EXPECT_EQ(root->child_count(), 1u);
        EXPECT_EQ(map_settings(*element).size(), 4u);
    }
}

TEST_F(Kv5xx, ActivitiesMadeAcceptedAndProposed)
{
    DevKv5xx& logger = add_logger(T::kv568);
    DevKv5xx& peer = add_logger(T::kv576);
    DeviceBase& server = *add_test_station(model, {server_computer_type})->get_devices().front();
    // Kinds 1 to 5 are supported, 6 and 7 are not. Support does not mean that the logger can start
    // the activity: kind 5 passes here, yet create_activity gives null for it just below.
    for (uint4 kind = 1; kind <= 7; ++kind)
        EXPECT_EQ(logger.supports_activity(kind), kind <= 5) << kind;
    EXPECT_FALSE(logger.create_activity(peer, 5));
    EXPECT_FALSE(logger.create_activity(peer, activity_file_send));
    for (uint4 kind : {activity_set_variable, activity_get_variable, activity_one_way_data, activity_callback}) {
        SharedPtr<ActivityBase> made = logger.create_activity(peer, kind);
        ASSERT_TRUE(made) << kind;
        EXPECT_EQ(made->get_kind(), kind);
        EXPECT_EQ(made->get_source(), &logger);
        EXPECT_EQ(made->get_target(), &peer);
    }
    // Collects the kinds proposed toward a target in the order of proposal. The vector starts
    // empty on each call, so the result depends only on the activities the logger already has.
    auto kinds_toward = [&](DeviceBase& target) {
        std::vector<SharedPtr<ActivityBase>> proposed;
        logger.make_default_activities(proposed, target);
        std::vector<uint4> kinds;
        for (const auto& activity : proposed)
            kinds.push_back(activity->get_kind());
        return kinds;
    };
    // Another KV5xx takes no callback; the server computer only one-way
    // data and callbacks.
    EXPECT_EQ(kinds_toward(peer), (std::vector<uint4>{activity_set_variable, activity_get_variable,
                                                      activity_one_way_data}));
    // The order counts here too: toward the server the callback comes before the one-way data.
    EXPECT_EQ(kinds_toward(server), (std::vector<uint4>{activity_callback, activity_one_way_data}));

    // The device keeps what it starts only.
    model.add_activity(peer.create_activity(logger, activity_set_variable));
    EXPECT_TRUE(logger.get_activities().empty());
    model.add_activity(logger.create_activity(peer, activity_get_variable));
    ASSERT_EQ(logger.get_activities().size(), 1u);
    // The "get variable" activity the logger now has toward the peer is no longer proposed, and
    // the other two keep their order. The peer's own "set variable" toward the logger does not
    // hold back the logger's.
    EXPECT_EQ(kinds_toward(peer), (std::vector<uint4>{activity_set_variable, activity_one_way_data}));
}

TEST_F(Kv5xx, TheSummaryHoldsTheAddressThePacketLimitAndTheLinkedRadio)
{
    ShippedLibrary library;
    DevKv5xx& kv560 = add_logger(T::kv560);
    kv560.set_pelgram_address(21);
    EXPECT_EQ(summary_lines(*kv560.make_config_summary()), (std::vector<std::string>{"3=21", "17=1000"}));
    DevKv5xx& kv568 = add_logger(T::kv568);
    kv568.set_pelgram_address(22);
    // An unlinked radio adds nothing: the KV568 gives the same two settings as the KV560, which
    // has no radio.
    EXPECT_EQ(summary_lines(*kv568.make_config_summary()), (std::vector<std::string>{"3=22", "17=1000"}));

    DevKv5xx& partner = add_logger(T::kv568);
    ASSERT_TRUE(model.add_link(kv568.get_radio_stack(), partner.get_radio_stack()));
    RadioNetworkMember& radio = *kv568.get_radio_member();
    radio.set_net_address(5, true, false);
    radio.set_hop_sequence(6, true, false);
    // No size derived (the plan's agents gave it one with the link): the
    // limit stays 1000.
    kv568.get_radio_stack()->get_members().at(1)->set_max_packet_size(no_value, false);
    // Modes 0 to 2 have a keyword. For 3 and 4 the setting is still written but with empty text,
    // so the line expected is "9=".
    const struct {
        int4 power_mode;
        const char* keyword;
    } modes[] = {{0, "RF_ON"}, {1, "RF1S_LH"}, {2, "RF8S_LH"}, {3, ""}, {4, ""}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.power_mode);
        radio.set_power_mode(mode.power_mode, true, false);
        EXPECT_EQ(summary_lines(*kv568.make_config_summary()),
                  (std::vector<std::string>{"3=22", "17=1000", "5=5", "7=6", std::string("9=") + mode.keyword,
                                            "16=2"}));
    }

    // The smallest packet size of a linked port's Pelgram layer.
    kv568.get_radio_stack()->get_members().at(1)->set_max_packet_size(500, false);
    // Set while the port has no link, so that the smaller 300 would show up at once if unlinked
    // ports were counted; the limit expected is still 500.
    kv568.get_rs232_stack()->get_members().at(1)->set_max_packet_size(300, false);
    // Not linked: the RS-232 layer's size is left aside.
    EXPECT_EQ(summary_lines(*kv568.make_config_summary()).at(1), "17=500");
    link_rs232(kv568);
    // The sizes as they stand after the link (which the agents derive).
    kv568.get_radio_stack()->get_members().at(1)->set_max_packet_size(500, false);
    // With both ports linked the smaller of 500 and 300 is used. Raising this layer to 800
    // afterwards brings the limit back to the radio's 500, so it is worked out anew for each
    // summary and not remembered.
    kv568.get_rs232_stack()->get_members().at(1)->set_max_packet_size(300, false);
    EXPECT_EQ(summary_lines(*kv568.make_config_summary()).at(1), "17=300");
    kv568.get_rs232_stack()->get_members().at(1)->set_max_packet_size(800, false);
    EXPECT_EQ(summary_lines(*kv568.make_config_summary()).at(1), "17=500");
}

TEST_F(Kv5xx, APlanOfEveryTypeReadsBackToTheSameDocument)
{
    // Pointers into the plan, valid while the model holds the stations.
    std::vector<DevKv5xx*> loggers;
    for (uint4 type : all_types)
        loggers.push_back(&add_logger(type));
    ASSERT_TRUE(model.add_link(loggers[1]->get_radio_stack(), loggers[6]->get_radio_stack()));
    loggers[1]->get_radio_member()->set_power_mode(2, true, true);
    link_rs232(*loggers[0]);
    model.add_activity(loggers[0]->create_activity(*loggers[4], activity_set_variable));
    // The text of the whole plan is the yardstick: reading it and writing it again must give the
    // same string, which covers all nine types, both links and the activity. The checks after it
    // look at single values, so that something lost already in the first writing is noticed as
    // well.
    const std::string written = plan_text(model);
    PlanRead read = read_text(written);
    EXPECT_EQ(read.dropped_activities, 0u);
    EXPECT_EQ(plan_text(*read.model), written);
    // Devices are found by their old ids, which therefore have to survive the reading.
    auto& back = dynamic_cast<DevKv5xx&>(*read.model->find_device(loggers[1]->get_id()));
    EXPECT_EQ(back.get_radio_member()->get_power_mode(), 2);
    EXPECT_EQ(back.get_radio_stack()->get_join_count(), 1);
    auto& source = dynamic_cast<DevKv5xx&>(*read.model->find_device(loggers[0]->get_id()));
    EXPECT_EQ(source.get_activities().size(), 1u);
}
