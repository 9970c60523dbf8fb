// The operations the datalogger models share, on the kit's probe model:
// its ports as the table builds them and as its links leave them free, the
// router flag, the activities it proposes, the check of a file-send
// destination, and its element of the server's network map.
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <optional>
#include <random>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Xml = Tev::Xml;

// Each test gets a fresh plan: a station with two probe devices, one with a single probe, and one
// with the server computer. The first station holds two so that a device at index 0 and one at
// index 1 can be compared.
class DataloggerFamily : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both registrations come before the stations, which are built from the registered type
        // numbers.
        register_test_types();
        register_kit_probe();
        station = add_test_station(model, {kit_probe_type, kit_probe_type});
        other_station = add_test_station(model, {kit_probe_type});
        server_station = add_test_station(model, {server_computer_type});
    }
    // A wrong index or a device of another type ends the test with an exception, since at() checks
    // its range and a dynamic_cast to a reference throws instead of giving null.
    DevKitProbe& probe(Station& at, std::size_t index = 0)
    {
        return dynamic_cast<DevKitProbe&>(*at.get_devices().at(index));
    }
    DeviceBase& server() { return *server_station->get_devices().at(0); }
    // The names keep the order in which the device lists its stacks, so a comparison with a whole
    // vector checks the order as well as the set.
    std::vector<std::string> free_names(DevKitProbe& device)
    {
        std::vector<SharedPtr<ProtocolStack>> stacks;
        device.list_free_stacks(stacks);
        std::vector<std::string> names;
        for (const auto& stack : stacks)
            names.push_back(stack->get_name().c_str());
        return names;
    }
    // Gives the kinds in the order proposed and checks on the way that each proposal runs from the
    // source to the target. The proposals are dropped on return and do not enter the plan.
    std::vector<uint4> proposal_kinds(DevKitProbe& source, DeviceBase& target)
    {
        std::vector<SharedPtr<ActivityBase>> out;
        source.make_default_activities(out, target);
        std::vector<uint4> kinds;
        for (const auto& activity : out) {
            EXPECT_EQ(activity->get_source(), &source);
            EXPECT_EQ(activity->get_target(), &target);
            kinds.push_back(activity->get_kind());
        }
        return kinds;
    }

    // Members are destroyed in reverse order, so the model goes last, after the station pointers
    // below it.
    Model model;
    SharedPtr<Station> station;
    SharedPtr<Station> other_station;
    SharedPtr<Station> server_station;
};

// Goes through three states of the same device: no link, a PPP link to the other station, and an
// RS-485 link in its place. Each link is removed before the next state, so the expected lists do
// not build on each other.
TEST_F(DataloggerFamily, PortsFollowTheTableAndTheLinks)
{
    DevKitProbe& a = probe(*station);
    std::vector<std::string> names;
    for (const auto& stack : a.get_stacks())
        names.push_back(stack->get_name().c_str());
    // These are the 12 ports the device holds itself. The client stack is not among them and shows
    // up only in the list of free stacks.
    EXPECT_EQ(names, (std::vector<std::string>{"RS-232", "PPP/RS-232", "GX8xx/RS-232", "GOES/RS-232",
                                               "Pelgram/TCP/Ethernet Server", "COM2", "PPP/COM2", "GX8xx/COM2",
                                               "COMC1 RS-232", "COMC1 RS-485", "Radio",
                                               "GX8xx/QR I/O SDC8"}));
    // One connector layer and one PPP layer for all their ports.
    EXPECT_EQ(a.port(kit_rs232_port)->get_members()[0].get_rep(), a.port(kit_goes_port)->get_members()[0].get_rep());
    // Members are counted from the connector up: 0 is the connector layer, 1 the PPP layer on it.
    // Comparing get_rep() asks for the very same object, so two equal but separate layers would
    // fail.
    EXPECT_EQ(a.port(kit_ppp_port)->get_members()[1].get_rep(), a.port(kit_com2_ppp_port)->get_members()[1].get_rep());
    // The free list has an order of its own and ends with the client stack, which makes 13 names
    // against the 12 ports held.
    EXPECT_EQ(free_names(a), (std::vector<std::string>{"RS-232", "GOES/RS-232", "PPP/RS-232", "GX8xx/RS-232", "COM2",
                                                       "PPP/COM2", "GX8xx/COM2", "COMC1 RS-232", "COMC1 RS-485",
                                                       "GX8xx/QR I/O SDC8", "Pelgram/TCP/Ethernet Server", "Radio",
                                                       "Pelgram/TCP/Ethernet Client"}));

    // PPP on one connector: no GX8xx port anywhere, nor a second PPP port.
    DevKitProbe& b = probe(*other_station);
    // Of the 13 names 7 go: the four on the RS-232 connector, PPP on COM2, and the two GX8xx ports
    // left on COM2 and SDC8. Plain COM2 stays, as its own connector is still unused.
    SharedPtr<DeviceLink> link = model.add_link(a.port(kit_ppp_port), b.port(kit_ppp_port));
    EXPECT_TRUE(a.ppp_link_in_use());
    EXPECT_EQ(free_names(a), (std::vector<std::string>{"COM2", "COMC1 RS-232", "COMC1 RS-485",
                                                       "Pelgram/TCP/Ethernet Server", "Radio", "Pelgram/TCP/Ethernet Client"}));
    model.remove_link(*link);
    EXPECT_FALSE(a.ppp_link_in_use());
    // With the link gone the count is back at the 13 of the unlinked device.
    EXPECT_EQ(free_names(a).size(), 13u);

    // A partner on the RS-485 side: the terminal is RS-485 from now on.
    SharedPtr<DeviceLink> bus = model.add_link(a.port(kit_comc_rs485_port), b.port(kit_comc_rs485_port));
    const auto offered = free_names(a);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "COMC1 RS-232"), 0);
    // The RS-485 port is still offered while it carries a link, unlike the PPP port above, so a
    // further partner can join the same bus.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "COMC1 RS-485"), 1);
    model.remove_link(*bus);
}

// Listing free stacks must be repeatable. The client stack is offered without being held by the
// device, so a second listing has to hand out the same object and must leave both the device and
// the text of the plan as they were.
TEST_F(DataloggerFamily, ClientStackAskedTwiceIsOneObject)
{
    DevKitProbe& a = probe(*station);
    std::vector<SharedPtr<ProtocolStack>> first;
    a.list_free_stacks(first);
    // The count and the plan text are taken after the first listing, so the comparisons below tell
    // what the second one changes.
    const std::size_t stacks = a.get_stacks().size();
    const std::string before = plan_text(model);
    std::vector<SharedPtr<ProtocolStack>> second;
    a.list_free_stacks(second);
    ASSERT_FALSE(first.empty());
    // This relies on the client stack being the last in the list, as the ports test checks by
    // name.
    EXPECT_EQ(first.back().get_rep(), second.back().get_rep());
    EXPECT_TRUE(first.back()->is_transient());
    EXPECT_EQ(first.back()->get_type_id(), kit_client_port);
    EXPECT_EQ(a.get_stacks().size(), stacks);
    EXPECT_EQ(plan_text(model), before);
}

// A client stack counts among the device's stacks only as long as a link uses it: one entry after
// add_link, none after remove_link.
TEST_F(DataloggerFamily, AClientStackGoesWithItsLastLink)
{
    DevKitProbe& a = probe(*station);
    DevKitProbe& b = probe(*other_station);
    // This pointer keeps the stack alive after the device has let go of it, so the comparison by
    // address in the lambda stays meaningful to the end.
    SharedPtr<ProtocolStack> client = a.make_stack(kit_client_port);
    SharedPtr<DeviceLink> link = model.add_link(client, b.port(kit_server_port));
    // Counts by object, not by name, and reads the device's stacks anew at each call, so the same
    // lambda serves before and after the removal.
    auto held = [&] {
        return std::count_if(a.get_stacks().begin(), a.get_stacks().end(),
                             [&](const SharedPtr<ProtocolStack>& stack) { return stack.get_rep() == client.get_rep(); });
    };
    EXPECT_EQ(held(), 1);
    // One end reporting the IP use is enough here; the check does not fix which of the two it is.
    EXPECT_TRUE(a.is_ip_in_use() || b.is_ip_in_use());
    model.remove_link(*link);
    EXPECT_EQ(held(), 0);
}

// set_router returns true both times, so its result tells that the flag stands, not that it
// changed. Only the changed mark tells the two calls apart.
TEST_F(DataloggerFamily, RouterSetTwiceMarksOnce)
{
    DevKitProbe& a = probe(*station);
    // Clears the mark that the set-up may have left, so the one seen below comes from set_router.
    a.mark_changed(false, false);
    EXPECT_TRUE(a.set_router(true));
    EXPECT_TRUE(a.is_router());
    EXPECT_TRUE(a.is_changed());
    // Cleared again, so that the second call would have to set the mark anew to be noticed.
    a.mark_changed(false, false);
    EXPECT_TRUE(a.set_router(true));
    EXPECT_FALSE(a.is_changed());
    EXPECT_TRUE(a.can_be_router());
    EXPECT_TRUE(a.is_pelgram_device());
    // Traffic passes only between the row's pairs, in either order.
    EXPECT_TRUE(a.relays_between(*a.port(kit_server_port), *a.port(kit_server_port)));
    // The server port is paired with itself, while the serial port is paired with it in neither
    // order.
    EXPECT_FALSE(a.relays_between(*a.port(kit_rs232_port), *a.port(kit_server_port)));
    EXPECT_FALSE(a.relays_between(*a.port(kit_server_port), *a.port(kit_rs232_port)));
}

// The layer's name is the interface alone, "Ethernet", and not the name of the port it belongs to,
// "Pelgram/TCP/Ethernet Server".
TEST_F(DataloggerFamily, TcpLayersAreNamedByTheirInterface)
{
    DevKitProbe& a = probe(*station);
    auto& server_layer = dynamic_cast<TcpStackMember&>(*a.port(kit_server_port)->get_members()[0]);
    EXPECT_EQ(a.get_tcp_member_name(server_layer), "Ethernet");
    // A changed TCP layer leaves the device as it is.
    a.mark_changed(false, false);
    a.on_tcp_member_changed(server_layer);
    EXPECT_FALSE(a.is_changed());
}

// What is proposed depends on the target and on what the plan already holds. The server is offered
// a callback and one-way data, another logger the two variable kinds and one-way data, and a kind
// already planned towards that logger is left out.
TEST_F(DataloggerFamily, ProposalsFollowThePeer)
{
    DevKitProbe& a = probe(*station);
    DevKitProbe& peer = probe(*other_station);
    EXPECT_EQ(proposal_kinds(a, server()), (std::vector<uint4>{activity_callback, activity_one_way_data}));
    EXPECT_EQ(proposal_kinds(a, peer),
              (std::vector<uint4>{activity_set_variable, activity_get_variable, activity_one_way_data}));
    // create_activity only makes the object; it counts for the next proposals once add_activity
    // has put it into the plan.
    model.add_activity(a.create_activity(peer, activity_set_variable));
    EXPECT_EQ(proposal_kinds(a, peer), (std::vector<uint4>{activity_get_variable, activity_one_way_data}));
    // Held once by each end.
    EXPECT_EQ(a.get_activities().size(), 1u);
    // One activity at each end after three rounds of proposals also shows that proposing adds
    // nothing to either device.
    EXPECT_EQ(peer.get_activities().size(), 1u);
    model.remove_activity(*a.get_activities().front());
    EXPECT_TRUE(a.get_activities().empty());
    // A file send from one logger to another is refused with an empty pointer, not with an
    // exception.
    EXPECT_FALSE(a.create_activity(peer, activity_file_send));
    // Every kind but the callback is taken as a target.
    for (uint4 kind = 0; kind <= 8; ++kind)
        EXPECT_EQ(a.supports_activity(kind), kind != 0 && kind != 6 && kind != 8) << kind;
    EXPECT_TRUE(a.can_source_activities(true));
    EXPECT_TRUE(a.can_source_activities(false));
}

// A destination is a device name, a colon and a file name. The device name is matched without
// regard to letter case, and so is the reserved ending. The reserved ending is tested first:
// "DISK:a.tdf" has an unknown device too, yet gets the message about the reserved name, while
// "DISK:data.dat" gets the one about the device.
TEST_F(DataloggerFamily, FileDestinationsTable)
{
    DevKitProbe& a = probe(*station);
    struct Case {
        const char* name;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"USR:data.dat", true, ""},
        {"usr:data.dat", true, ""},
        {"CrD:data.dat", true, ""},
        {"USR:", false, "No file name is specified"},
        {"DISK:data.dat", false, "An invalid file device name was specified."},
        {"data.dat", false, "An invalid file device name was specified."},
        {"CPU:a.TDF", false, "A reserved file name was specified"},
        {"DISK:a.tdf", false, "A reserved file name was specified"},
    };
    for (const Case& c : cases) {
        // The text left in the message shows that an accepted name clears it: the first three
        // cases expect an empty string.
        StrAsc message = "left over";
        EXPECT_EQ(a.validate_file_name(c.name, message), c.accepted) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
    // Only a phrase of each help text is compared, so the rest can be reworded without touching
    // the test.
    EXPECT_NE(std::string(a.get_file_name_help().c_str()).find("Files Manager Name"), std::string::npos);
    EXPECT_NE(std::string(a.get_file_count_help().c_str()).find("Files Manager Count"), std::string::npos);
}

// Reads the settings of a device element as pairs of id and text, in the order they stand in the
// element. That order is part of what the tests compare.
std::vector<std::pair<std::string, std::string>> map_settings(Xml::Element& device)
{
    std::vector<std::pair<std::string, std::string>> out;
    // A device element without settings gives an empty list, so callers assert the size before
    // they index into it.
    SharedPtr<Xml::Element> settings = device.find_elem(u"settings");
    if (!settings)
        return out;
    for (const auto& setting : *settings)
        out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(), setting->get_cdata().to_utf8().c_str());
    return out;
}

TEST_F(DataloggerFamily, MapElementNamesAndSettings)
{
    station->set_name("North");
    model.set_model_prefix("P1");
    DevKitProbe& first = probe(*station, 0);
    DevKitProbe& second = probe(*station, 1);
    second.set_name("Second");
    // The station's name alone stands for its first device; the second adds a dash and its own
    // name. The prefix is put in front with an underscore, and an empty prefix leaves out the
    // underscore as well.
    EXPECT_EQ(network_map_name(first), "P1_North");
    EXPECT_EQ(network_map_name(second), "P1_North-Second");
    model.set_model_prefix("");
    EXPECT_EQ(network_map_name(first), "North");

    // These values are picked up below: address 21 in setting 55, the key in setting 130 and the
    // first security code, 7, in setting 6.
    first.set_pelgram_address(21);
    first.set_security_codes(7, 0, 0);
    first.set_pelgram_encryption_key("k");
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    ProtocolStack& own = *first.port(kit_rs232_port);
    ProtocolStack& far = *server().get_stacks().front();
    // The hop is listed from the server's stack to the device's own, the direction in which the
    // map is built.
    PelgramLink hop({&far, &own});
    // The root is passed both as first and as third argument, and the new element becomes its
    // direct and only child.
    SharedPtr<Xml::Element> element = first.make_network_map(root, own, root, server(), hop);
    EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "63");
    const auto settings = map_settings(*element);
    ASSERT_EQ(settings.size(), 6u);
    EXPECT_EQ(settings[0], (std::pair<std::string, std::string>{"55", "21"}));
    EXPECT_EQ(settings[1], (std::pair<std::string, std::string>{"80", "true"}));
    // Only the id is compared here; the value of this setting is left open.
    EXPECT_EQ(settings[2].first, "90");
    EXPECT_EQ(settings[3], (std::pair<std::string, std::string>{"130", "k"}));
    EXPECT_EQ(settings[4], (std::pair<std::string, std::string>{"6", "7"}));
    // Nothing in the plan polls this device, so its collect schedule is written as disabled.
    EXPECT_EQ(settings[5], (std::pair<std::string, std::string>{"5", disabled_collect_schedule}));

    // Once in the map, the element is found again and nothing is added;
    // through the row's branch types the branch comes back.
    EXPECT_EQ(first.make_network_map(root, own, root, server(), hop).get_rep(), element.get_rep());
    EXPECT_EQ(first.make_network_map(root, *first.port(kit_goes_port), root, server(), hop).get_rep(), root.get_rep());
    // Still one child after three calls, so neither the repeat nor the call through the other port
    // added an element.
    EXPECT_EQ(root->child_count(), 1u);

    // A packet size adds setting 3 after the codes.
    SharedPtr<Xml::Element> second_root(new Xml::Element(u"network-map"));
    first.port(kit_rs232_port)->set_max_packet_size(500, false);
    // This needs a second root: in the first one the existing element would be found and given
    // back without the new setting. The size was set on the port that "own" refers to, so it takes
    // effect in this call.
    SharedPtr<Xml::Element> sized = first.make_network_map(second_root, own, second_root, server(), hop);
    const auto sized_settings = map_settings(*sized);
    ASSERT_EQ(sized_settings.size(), 7u);
    // The packet size takes index 5, which pushes the collect schedule from there to index 6.
    EXPECT_EQ(sized_settings[5], (std::pair<std::string, std::string>{"3", "500"}));
}

// An activity whose server settings cannot be written.
class FailingActivity : public ActivityBase {
public:
    FailingActivity(DeviceBase* source, DeviceBase* target) : ActivityBase(100, source, target) {}
    void read_xml(Xml::Element&) override {}
    void write_xml(Xml::Element&) override {}
    uint4 get_interval() const override { return 60000; }
    void format_description(std::ostream& out) const override { out << "failing"; }
    void describe_html(Tev::Html::Tag&) const override {}
    void add_network_map_settings(Xml::Element& device_element) const override
    {
        // One setting is written before the throw, so the device element is already partly filled
        // when the exception leaves and there is something to take back.
        add_map_setting(device_element, 36, "true");
        throw std::runtime_error("no settings");
    }
};

// The entry is tried with and without an open index, since a failure has to be undone in both
// places: an element taken out of the map but kept in the index would be handed out by the next
// call.
TEST_F(DataloggerFamily, AFailedEntryLeavesTheMapAsItWas)
{
    DevKitProbe& first = probe(*station);
    // The server is the source and the probe the target, so the settings of this activity are
    // asked for while the probe's element is made.
    SharedPtr<ActivityBase> failing(new FailingActivity(&server(), &first));
    model.add_activity(failing);
    ProtocolStack& own = *first.port(kit_rs232_port);
    PelgramLink hop({server().get_stacks().front().get_rep(), &own});
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed);
        SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
        // Declared after the root, so that it is destroyed before the map it refers to.
        std::optional<NetworkMapIndex> index;
        if (indexed)
            index.emplace(*root);
        // The exception must reach the caller; undoing the entry does not swallow it.
        EXPECT_THROW(first.make_network_map(root, own, root, server(), hop), std::exception);
        EXPECT_EQ(root->child_count(), 0u);
        // The element taken out is not found again: the next try makes it.
        model.remove_activity(*failing);
        SharedPtr<Xml::Element> made = first.make_network_map(root, own, root, server(), hop);
        EXPECT_EQ(root->child_count(), 1u);
        // The successful entry is found again, so the failure before it has left nothing behind
        // that hides the new element.
        EXPECT_EQ(first.make_network_map(root, own, root, server(), hop).get_rep(), made.get_rep());
        // Put back for the second pass, which has to start with a failure as well. The shared
        // pointer kept the activity alive while it was out of the plan.
        model.add_activity(failing);
    }
}

// A seeded map of devices, some alike in name and type, some without
// either, nested below each other and below other elements.
SharedPtr<Xml::Element> random_map(std::mt19937& random)
{
    // Repeated entries weigh the choice: three in five elements are a "device", one has a capital
    // letter and one is another tag. The last two test whether index and walk agree on what counts
    // as a device.
    const char16_t* const tags[] = {u"device", u"device", u"device", u"Device", u"branch"};
    // Letter case folds for ASCII only: the accented pair stays two names.
    const char* const names[] = {"a", "b", "c", "A", "", "\xC3\xA9", "\xC3\x89"};
    // "63" stands twice to make devices alike in both name and type more frequent.
    const char* const types[] = {"63", "63", "11", "063", ""};
    // Both bounds of the distribution are included, hence count - 1. Standard libraries may turn
    // the same seed into different numbers, so a failing seed is only repeatable with the same
    // library.
    auto pick = [&](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    std::vector<Xml::Element*> parents{root.get()};
    const int count = 1 + pick(40);
    for (int i = 0; i < count; ++i) {
        SharedPtr<Xml::Element> element(new Xml::Element(tags[pick(5)]));
        // An empty entry leaves the attribute out altogether instead of setting it to an empty
        // text.
        if (const char* name = names[pick(int(std::size(names)))]; *name != 0)
            element->set_attr_str(StrAsc(name), u"name");
        if (const char* type = types[pick(5)]; *type != 0)
            element->set_attr_str(StrAsc(type), u"type");
        parents[std::size_t(pick(int(parents.size())))]->add_child(element);
        // The element becomes a possible parent only after it has been hung in, so it can never be
        // chosen as its own parent. The tree keeps it alive, which is why bare pointers suffice.
        parents.push_back(element.get());
    }
    return root;
}

// For each seed the answers are first collected by walking the map, then asked for again with an
// index open; the two must be the same object for all 21 pairs of 7 names and 3 types, or null in
// both.
TEST(NetworkMapIndex, FindsWhatTheWalkOfTheMapFinds)
{
    // "d" does not occur in the random maps, so it is a miss until the test adds a device of that
    // name itself.
    const char* const names[] = {"a", "b", "c", "A", "d", "\xC3\xA9", "\xC3\x89"};
    const uint4 types[] = {63, 11, 1};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        SharedPtr<Xml::Element> root = random_map(random);
        SharedPtr<Xml::Element> added(new Xml::Element(u"device"));
        SharedPtr<Xml::Element> twin(new Xml::Element(u"device"));
        for (Xml::Element* device : {added.get(), twin.get()}) {
            device->set_attr_str(StrAsc("d"), u"name");
            device->set_attr_str(StrAsc("63"), u"type");
        }
        auto walked = [&](const char* name, uint4 type) {
            // No index is open for the root: the walk answers.
            return find_device_element(*root, StrAsc(name), type).get_rep();
        };
        // Filled before an index exists for the root; once one is open, find_device_element would
        // no longer give an independent answer.
        std::vector<const Xml::Element*> expected;
        for (const char* name : names)
            for (uint4 type : types)
                expected.push_back(walked(name, type));
        {
            NetworkMapIndex index(*root);
            EXPECT_EQ(NetworkMapIndex::open_for(*root), &index);
            // Runs along with the loops below, which must nest names and types in the same order
            // as those that filled the list.
            std::size_t at = 0;
            for (const char* name : names)
                for (uint4 type : types)
                    EXPECT_EQ(find_device_element(*root, StrAsc(name), type).get_rep(), expected[at++])
                        << name << " " << type;
            // Another map's index, opened inside, answers only for its own.
            Xml::Element other(u"network-map");
            // Two indexes are open now, and the one for the root must still be found by its map,
            // not by being the latest opened.
            NetworkMapIndex inner(other);
            EXPECT_EQ(NetworkMapIndex::open_for(*root), &index);
            // A device added where none of its name and type was is found
            // from then on; one added after an earlier one is not.
            for (SharedPtr<Xml::Element> device : {added, twin}) {
                // The device is hung into the map first and then reported to the index. Both
                // devices are "d" of type 63, so the second must not displace the first.
                root->add_child(device);
                index.added(device);
            }
            EXPECT_EQ(find_device_element(*root, StrAsc("d"), 63).get_rep(), added.get_rep());
        }
        // Leaving the block closes the index, so the next lookup is a walk again, and it must
        // settle on the same one of the twins.
        EXPECT_EQ(NetworkMapIndex::open_for(*root), nullptr);
        EXPECT_EQ(walked("d", 63), added.get_rep());
    }
}

// A map of thousands of devices, some taken out again and made anew: the
// index answers as the walk of the map does all along, past the places of
// those taken out and after it grows.
TEST(NetworkMapIndex, KeepsAnsweringAsTheWalkThroughAdditionsAndRemovals)
{
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    NetworkMapIndex index(*root);
    std::vector<SharedPtr<Xml::Element>> made;
    // Name and type are set before the index is told, because it files the device under them at
    // that moment.
    auto add = [&](const std::string& name) {
        SharedPtr<Xml::Element> device = root->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"device")));
        device->set_attr_str(StrAsc(name.c_str()), u"name");
        device->set_attr_uint4(63, u"type");
        index.added(device);
        // Keeps the elements alive after they leave the map. For the first 3000, position i holds
        // the device named "Site" plus i.
        made.push_back(device);
    };
    // The parameter is an unsigned char because toupper is undefined for negative values, which a
    // plain char can have.
    auto upper = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        return text;
    };
    auto check = [&](const char* when, int count) {
        // Without the index: the first of each name in the map, letter case
        // folded.
        std::map<std::string, const Xml::Element*> walked;
        // emplace leaves an existing entry alone, so the first device of a name wins, as it does
        // in a search from the front. The name is enough as a key, since every device here has
        // type 63.
        for (const SharedPtr<Xml::Element>& child : *root)
            walked.emplace(upper(child->get_attr_str(u"name").to_utf8().c_str()), child.get_rep());
        // Names whose device was taken out are asked for too and must then give null. All are
        // asked for as "Site", even where the map holds "SITE".
        for (int i = 0; i < count; ++i) {
            const std::string name = "Site" + std::to_string(i);
            auto first = walked.find(upper(name));
            EXPECT_EQ(find_device_element(*root, StrAsc(name.c_str()), 63).get_rep(),
                      first == walked.end() ? nullptr : first->second)
                << when << ": " << name;
        }
    };
    for (int i = 0; i < 3000; ++i)
        add("Site" + std::to_string(i));
    check("added", 3000);
    // Every third taken out, as a failed entry takes itself out.
    for (std::size_t i = 0; i < made.size(); i += 3) {
        // The index is told while the element is still in the map; the erase follows.
        index.removed(*made[i]);
        for (auto child = root->begin(); child != root->end(); ++child)
            if (child->get_rep() == made[i].get_rep()) {
                // The search stops right after the erase, since the iterator cannot be relied on
                // to go further.
                root->erase_child(child);
                break;
            }
    }
    // Now 1000 of the 3000 names, Site0, Site3 and so on up to Site2997, must be misses while
    // their neighbours are still found.
    check("every third taken out", 3000);
    // Made anew, in the other letter case, and more besides: found again,
    // the index growing with the removed places still in it.
    for (int i = 0; i < 3000; i += 3)
        add("SITE" + std::to_string(i));
    for (int i = 3000; i < 9000; ++i)
        add("Site" + std::to_string(i));
    // The map holds 2000 devices that stayed, 1000 made anew and 6000 further ones, while the
    // index has taken 10000 additions in all.
    check("made anew and grown", 9000);
}

// What a hop gave is kept for that hop alone, and forgotten once the
// element it gave, or the parent it started at, leaves the map.
TEST(NetworkMapIndex, AHopIsKeptUntilItsElementOrParentLeaves)
{
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    SharedPtr<Xml::Element> port = root->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"device")));
    // Nested below the first device, which matters at the removals further down.
    SharedPtr<Xml::Element> below = port->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"device")));
    // Only the addresses of these serve, as parts of a hop's key. All the values are equal, so a
    // comparison by value could not tell them apart.
    const int device = 0, other_device = 0, stack = 0, server = 0, link = 0;
    NetworkMapIndex index(*root);
    // The first hop starts at the root and gives the port element. The second has that element as
    // its parent, and the third starts at the root again but belongs to another device.
    const NetworkMapIndex::Hop to_port{&device, &stack, root.get(), &server, &link};
    const NetworkMapIndex::Hop from_port{&device, &stack, port.get(), &server, &link};
    const NetworkMapIndex::Hop to_below{&other_device, &stack, root.get(), &server, &link};
    index.remember(to_port, port);
    index.remember(from_port, below);
    index.remember(to_below, below);
    // recall gives a pointer to the kept element or null, so it is asserted before it is followed.
    ASSERT_NE(index.recall(to_port), nullptr);
    EXPECT_EQ(index.recall(to_port)->get_rep(), port.get_rep());
    ASSERT_NE(index.recall(to_below), nullptr);
    EXPECT_EQ(index.recall(to_below)->get_rep(), below.get_rep());
    // Each of these differs from the first hop in a single part: the stack, the server or the
    // parent. One part is enough to make a hop unknown.
    for (const NetworkMapIndex::Hop& unknown :
         {NetworkMapIndex::Hop{&device, nullptr, root.get(), &server, &link},
          NetworkMapIndex::Hop{&device, &stack, root.get(), &link, &link},
          NetworkMapIndex::Hop{&device, &stack, below.get(), &server, &link}})
        EXPECT_EQ(index.recall(unknown), nullptr);
    // Only entries naming this element itself, as result or as parent, are dropped. The third hop
    // is kept although its element hangs below the removed one, so a caller has to report nested
    // elements separately.
    index.removed(*port);
    EXPECT_EQ(index.recall(to_port), nullptr) << "its element left";
    EXPECT_EQ(index.recall(from_port), nullptr) << "its parent left";
    ASSERT_NE(index.recall(to_below), nullptr);
    index.removed(*below);
    EXPECT_EQ(index.recall(to_below), nullptr);
}

TEST_F(DataloggerFamily, APollInThePlanKeepsTheScheduleOn)
{
    DevKitProbe& first = probe(*station);
    model.add_activity(SharedPtr<ActivityBase>(new ActScheduledPoll(&server(), &first)));
    Xml::Element device(u"device");
    // Writes into a bare element outside a map, and the collect schedule, setting 5, is all this
    // step adds for a device with nothing else set.
    first.make_network_map_settings(device, server());
    const auto settings = map_settings(device);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].first, "5");
    // rfind with position 0 matches only at the very start, so this asks whether the value begins
    // with "true ". The schedule after it is printed on failure but not compared.
    EXPECT_EQ(settings[0].second.rfind("true ", 0), 0u) << settings[0].second;
}

TEST_F(DataloggerFamily, APollOfASourceOnlyModelIsFoundInThePlan)
{
    // Such a model never holds the server's poll of it in its own list.
    auto older_station = add_test_station(model, {kit_source_only_type});
    DevKitProbe& older = probe(*older_station);
    model.add_activity(SharedPtr<ActivityBase>(new ActScheduledPoll(&server(), &older)));
    // With the device's own list empty, the schedule can only come from a search of the plan,
    // which is what the last check needs.
    EXPECT_TRUE(older.get_activities().empty());
    Xml::Element device(u"device");
    older.make_network_map_settings(device, server());
    const auto settings = map_settings(device);
    ASSERT_EQ(settings.size(), 1u);
    // It is enough that the schedule is not the disabled one; its times are left open.
    EXPECT_NE(settings[0].second, disabled_collect_schedule);
}

// A device's map name is built from its station's, so without a station there is none to give. The
// error must carry the device's own name, the only hint to which device it was.
TEST_F(DataloggerFamily, ADeviceWithoutStationIsNamedInTheError)
{
    DevKitProbe loose(kit_probe_type, 999);
    loose.set_name("Loose");
    try {
        network_map_name(loose);
        FAIL() << "named a device without a station";
    } catch (const std::invalid_argument& e) {
        // An exception of another type is not caught here and fails the test as well.
        EXPECT_NE(std::string(e.what()).find("Loose"), std::string::npos) << e.what();
    }
}

} // namespace
