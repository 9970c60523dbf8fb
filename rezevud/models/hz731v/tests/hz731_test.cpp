// The HZ731V transducer in plans: its type, its one port, its summary at
// each baud rate, its network-map entry with the schedule rule, and the
// plan written and read back.
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/serial_peer.h"
#include "rezevud/models/common/tests/support/shipped_library.h"
#include "rezevud/models/hz731v/dev_hz731.h"
#include "rezevud/models/hz731v/hz731_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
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

// The transducer's description as the summaries need it: type 42,
// catalogue 0, the baud-rate code and the Pelgram address.
class Hz731 : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the registrations are repeated within one process
    // and have to bear that.
    void SetUp() override
    {
        register_device_types();
        register_hz731_models();
        register_serial_peer();
        register_test_types();
    }

    // The model keeps the station, so the reference stays good after the local handle is gone. The
    // cast throws if the type code is bound to another class.
    DevHz731& add_transducer(const char* station)
    {
        SharedPtr<Station> made = add_test_station(model, {hz731_type_code});
        made->set_name(station);
        return dynamic_cast<DevHz731&>(*made->get_devices().front());
    }
    DeviceBase& add_peer() { return *add_test_station(model, {serial_peer_type})->get_devices().front(); }
    DeviceBase& add_server()
    {
        return *add_test_station(model, {server_computer_type})->get_devices().front();
    }

    // The transducer linked to a serial peer at the rate.
    void link_at(DevHz731& transducer, uint4 baud_rate)
    {
        // A failed ASSERT leaves this helper only, not the test that called it; the caller then
        // goes on with an unlinked port. Each call adds a peer of its own, so several transducers
        // can be linked in one model.
        ASSERT_TRUE(model.add_link(transducer.get_rs232_stack(), serial_peer_port(add_peer(), SerialPeer::rs232)));
        auto& rs232 = dynamic_cast<Rs232StackMember&>(*transducer.get_rs232_stack()->get_members().front());
        // The rate is set by reading it as a stored property. It is checked afterwards, since a
        // rate that was not taken would make the caller test the wrong code.
        Tev::Xml::Element properties(u"properties");
        properties.set_attr_uint4(baud_rate, u"baud-rate");
        rs232.read_properties(properties);
        ASSERT_EQ(rs232.get_baud_rate(), baud_rate);
    }

    // Declared ahead of the model, so it is built before it and destroyed after it.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// Gives the id and text of each setting in document order. A list rather than a map, so that a
// setting written twice shows up as two pairs and fails the comparison.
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

// Turns each setting into its number, an equals sign and its formatted text, so that address 77
// reads 38=77. One closing line break is dropped to keep the expected strings plain.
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

TEST_F(Hz731, IsAStationOnlyPelgramNodeOfTheDataloggersWithAToDoItem)
{
    const DeviceCreator& creator = DeviceCreator::find(hz731_type_code);
    EXPECT_EQ(std::string(creator.get_model_name().c_str()), "HZ731V");
    EXPECT_TRUE(creator.can_be_station());
    EXPECT_FALSE(creator.can_be_peripheral());
    EXPECT_TRUE(creator.in_category(1));
    EXPECT_TRUE(creator.in_category(11));
    EXPECT_FALSE(creator.in_category(9));
    EXPECT_EQ(std::string(creator.get_description().c_str()),
              "HZ731V Series Recording Submersible Pressure Transducer");

    DevHz731& transducer = add_transducer("well1");
    EXPECT_TRUE(transducer.is_pelgram_device());
    EXPECT_FALSE(transducer.can_be_router());
    EXPECT_FALSE(transducer.is_router());
    EXPECT_FALSE(transducer.has_security_codes());
    EXPECT_FALSE(transducer.has_encryption_key());
    // The sizes are asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_EQ(transducer.get_todo_items().size(), 1u);
    EXPECT_NE(dynamic_cast<TunevoTodoItem*>(transducer.get_todo_items().front().get_rep()), nullptr);
    ASSERT_EQ(transducer.get_stacks().size(), 1u);
    EXPECT_EQ(std::string(transducer.get_stacks().front()->get_name().c_str()), "RS-232");
}

TEST_F(Hz731, TheRs232PortIsOfferedOnlyWhileUnlinked)
{
    DevHz731& transducer = add_transducer("well1");
    std::vector<SharedPtr<ProtocolStack>> free;
    transducer.list_free_stacks(free);
    ASSERT_EQ(free.size(), 1u);
    // Compares the pointers: the stack offered has to be the device's own, not an equal copy.
    EXPECT_EQ(free.front().get_rep(), transducer.get_rs232_stack().get_rep());
    link_at(transducer, 9600);
    // The listing appends to what it is given, so the stack from the first call has to go before
    // the second.
    free.clear();
    transducer.list_free_stacks(free);
    EXPECT_TRUE(free.empty());
    // Nothing but the server's poll.
    for (uint4 kind = 0; kind <= 12; ++kind)
        EXPECT_EQ(transducer.supports_activity(kind), kind == activity_scheduled_poll) << kind;
}

TEST_F(Hz731, TheSummaryHoldsTheAddressAndWhileLinkedTheBaudRatesCode)
{
    // Each limit is paired with the rate just below it, such as 19200 with 5 and 19199 with 4,
    // which catches a comparison that leaves the limit itself out. 57600 and 0 cover the two open
    // ends.
    const struct {
        uint4 rate;
        uint2 code;
    } codes[] = {{38400, 6}, {57600, 6}, {38399, 5}, {19200, 5}, {19199, 4}, {9600, 4}, {9599, 3},
                 {4800, 3},  {4799, 2},  {2400, 2},  {2399, 1},  {1200, 1},  {0, 1}};
    for (const auto& row : codes)
        EXPECT_EQ(hz731_baud_code(row.rate), row.code) << row.rate;

    ShippedLibrary library;
    DevHz731& unlinked = add_transducer("lone");
    unlinked.set_pelgram_address(77);
    // Without a link there is no setting 22 at all, rather than one holding the code of the
    // starting rate.
    EXPECT_EQ(summary_lines(*unlinked.make_config_summary()), (std::vector<std::string>{"38=77"}));
    // Each pass uses a new station named after its rate, such as well19200, because a port that is
    // already linked could not take the next peer.
    for (auto [rate, code] : {std::pair{19200u, "5"}, {38400u, "6"}, {1200u, "1"}, {9600u, "4"}}) {
        SCOPED_TRACE(rate);
        DevHz731& transducer = add_transducer(("well" + std::to_string(rate)).c_str());
        transducer.set_pelgram_address(12);
        link_at(transducer, rate);
        EXPECT_EQ(summary_lines(*transducer.make_config_summary()),
                  (std::vector<std::string>{"38=12", std::string("22=") + code}));
    }
}

TEST_F(Hz731, TheMapEntryIsNamedAfterTheStationAndWrittenOnce)
{
    for (auto [prefix, name] : {std::pair{"net", "net_well1"}, {"", "well1"}}) {
        SCOPED_TRACE(name);
        // A plan of its own for each pass keeps the prefix and the station of one pass out of the
        // next.
        Model plan;
        SharedPtr<Station> server_station = add_test_station(plan, {server_computer_type});
        DeviceBase& plan_server = *server_station->get_devices().front();
        ProtocolStack& plan_far = *plan_server.get_stacks().front();
        plan.set_model_prefix(prefix);
        SharedPtr<Station> first = add_test_station(plan, {hz731_type_code});
        first->set_name("well1");
        // The angle brackets and the ampersand have to come back unchanged from the setting's
        // text.
        first->set_notes("by the <gate> & pump");
        auto& transducer = dynamic_cast<DevHz731&>(*first->get_devices().front());
        transducer.set_pelgram_address(31);
        // The same element serves as root and as parent. The branch the server gives back is then
        // the root itself, which the checks on the parent and on the second call rely on.
        SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& own = *transducer.get_rs232_stack();
        PelgramLink hop({&plan_far, &own});
        SharedPtr<Tev::Xml::Element> element = transducer.make_network_map(root, own, root, plan_server, hop);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->get_parent(), root.get());
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "60");
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), name);
        // Not polled: the collection switched off.
        EXPECT_EQ(map_settings(*element),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"55", "31"}, {"90", "by the <gate> & pump"}, {"5", disabled_collect_schedule}}));

        // Asked again (another route): the branch, nothing written.
        EXPECT_EQ(transducer.make_network_map(root, own, root, plan_server, hop).get(), root.get());
        // The count shows that the second call added nothing, which its return value alone would
        // not prove.
        EXPECT_EQ(root->child_count(), 1u);
        // An entry of the name anywhere in the map (a station of the same
        // name under another branch) counts alike.
        SharedPtr<Tev::Xml::Element> other_root(new Tev::Xml::Element(u"network-map"));
        SharedPtr<Tev::Xml::Element> port = other_root->add_child(SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"device")));
        // Placed one level below the root's child, so a search of direct children alone would miss
        // it and add a second entry.
        SharedPtr<Tev::Xml::Element> held = port->add_child(SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"device")));
        held->set_attr_str(Tev::StrAsc(name), u"name");
        held->set_attr_int4(60, u"type");
        EXPECT_EQ(transducer.make_network_map(other_root, own, other_root, plan_server, hop).get(), other_root.get());
        EXPECT_EQ(other_root->child_count(), 1u);
        // The entry found must be left as it is, without settings added to it.
        EXPECT_EQ(held->child_count(), 0u);
    }
}

TEST_F(Hz731, APolledTransducerHasOnlyThePollsSchedule)
{
    DeviceBase& server = add_server();
    DevHz731& transducer = add_transducer("well1");
    SharedPtr<ActivityBase> poll(new ActScheduledPoll(&server, &transducer));
    // Adding the poll to the model is what makes the transducer record it; the test never calls
    // the hook itself.
    model.add_activity(poll);
    EXPECT_EQ(transducer.get_incoming_activities().size(), 1u);
    SharedPtr<Tev::Xml::Element> element(new Tev::Xml::Element(u"device"));
    // Called directly on a bare element, so settings 55 and 90, which make_network_map writes, are
    // absent and the count of one covers the schedule alone.
    transducer.make_network_map_settings(*element, server);
    const auto settings = map_settings(*element);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings.front().first, "5");
    // A search that may match only at position 0 is a test of the beginning: the schedule has to
    // start with "true ".
    EXPECT_EQ(settings.front().second.rfind("true ", 0), 0u) << settings.front().second;

    // The local handle keeps the poll alive through its removal. With the list empty again, the
    // same transducer goes back to the switched-off schedule.
    model.remove_activity(*poll);
    EXPECT_TRUE(transducer.get_incoming_activities().empty());
    SharedPtr<Tev::Xml::Element> bare(new Tev::Xml::Element(u"device"));
    transducer.make_network_map_settings(*bare, server);
    EXPECT_EQ(map_settings(*bare),
              (std::vector<std::pair<std::string, std::string>>{{"5", disabled_collect_schedule}}));
}

TEST_F(Hz731, APlanOfTransducersReadsBackToTheSameDocument)
{
    DevHz731& linked = add_transducer("well1");
    // 19200 differs from the port's starting rate of 9600, so a rate lost in writing or reading
    // cannot pass unnoticed.
    link_at(linked, 19200);
    // The layer's packet size goes with the link end it belongs to.
    linked.get_rs232_stack()->get_members().at(1)->set_max_packet_size(300, false);
    add_transducer("well2");
    const std::string written = plan_text(model);
    PlanRead read = read_text(written);
    EXPECT_EQ(plan_text(*read.model), written);
    // Equal texts alone would not show a packet size missing from both, so the first text is
    // searched for it.
    EXPECT_NE(written.find("max-packet-size=\"300\""), std::string::npos);
    // The lookup by id also shows that the device keeps its id through writing and reading.
    auto& back = dynamic_cast<DevHz731&>(*read.model->find_device(linked.get_id()));
    EXPECT_EQ(dynamic_cast<Rs232StackMember&>(*back.get_rs232_stack()->get_members().front()).get_baud_rate(),
              19200u);
    EXPECT_EQ(back.get_rs232_stack()->get_members().at(1)->get_max_packet_size(), 300u);
    EXPECT_EQ(back.get_rs232_stack()->get_join_count(), 1);
}
