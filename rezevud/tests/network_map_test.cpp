// A device's part in the network map exported to the data-collection
// server: the server's branch, the models' entries and the settings the
// plan's activities between the two add, in the model's order; all or
// nothing when an activity fails, and a clear failure for a device that
// left the plan.
#include "foundation/exceptions.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace Xml = Tev::Xml;

// Makes a new layer on each call, so no two ports share one. The Pelgram member is different: a
// device makes it once and puts it in the stack of each of its ports.
SharedPtr<ProtocolStackMember> rs232_layer(DeviceBase* device)
{
    return SharedPtr<ProtocolStackMember>(new TestLayer(device, "rs232", 1));
}

SharedPtr<Xml::Element> child_device(Xml::Element& parent, uint4 type)
{
    // The type is set before any name is, yet the expected texts show name before type, so the
    // order of the attributes in the output does not follow the order of these calls.
    SharedPtr<Xml::Element> child = parent.add_child(SharedPtr<Xml::Element>::make(StrUni(u"device")));
    child->set_attr_uint4(type, u"type");
    return child;
}

// The server computer: each route's entries go under a port element of its own.
class MapServer : public TestDevice {
public:
    explicit MapServer(uint4 id) : TestDevice(routing_logger_type, id, pelgram_logger_traits(true))
    {
        pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
        // Two ports give two stacks over one Pelgram member. MapPlan links "Logger" to stack 0 and
        // "Lone" to stack 1, so the loop must make both before any link is added.
        for (int4 port = 1; port <= 2; ++port)
            add_port(rs232_port, port, "RS232", {rs232_layer(this), pelgram_layer});
    }
    SharedPtr<Xml::Element> make_pelgram_port_element(const SharedPtr<Xml::Element>& root,
                                                      const SharedPtr<Xml::Element>& parent,
                                                      const PelgramLink& hop) override
    {
        // The base adds nothing and gives back the parent, so its result is dropped. It runs
        // before the branch is added, so if it throws, the document has not been touched.
        DeviceBase::make_pelgram_port_element(root, parent, hop);
        // A new branch is added on each call and no earlier one is looked for. Two loggers entered
        // one after the other therefore stand under two type 23 elements, not under one.
        return child_device(*parent, 23);
    }
};

// A logger that enters the map: under the server's branch, with the settings.
class MapLogger : public TestDevice {
public:
    explicit MapLogger(uint4 id) : TestDevice(routing_logger_type, id, pelgram_logger_traits(true))
    {
        pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
        add_port(rs232_port, 1, "RS232", {rs232_layer(this), pelgram_layer});
    }
    // Works from the outside in: the base's checks, the server's branch, the entry in it, then the
    // settings. The entry must already hang under the branch when the settings are added, because
    // an activity may also write to the entry's parent.
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override
    {
        // The stack is used in this call and nowhere else in the override, so the refusal of
        // another device's stack comes from here, before the server is asked for a branch.
        DeviceBase::make_network_map(root, stack, parent, server, hop);
        SharedPtr<Xml::Element> branch = server.make_pelgram_port_element(root, parent, hop);
        SharedPtr<Xml::Element> entry = child_device(*branch, 1);
        entry->set_attr_str(get_name(), u"name");
        make_network_map_settings(*entry, server);
        return entry;
    }
};

// An activity whose settings fail half-way (after writing some).
class BrokenSettings : public TestActivity {
public:
    using TestActivity::TestActivity;
    // Spoils the document in five places before it throws: a child and the name of the entry, a
    // sibling beside it, and a child and an attribute of the port's settings. Undoing the entry
    // alone would not be enough. The entry must have a parent that already holds a "settings"
    // element, since both pointers are used unchecked.
    void add_network_map_settings(Xml::Element& device_element) const override
    {
        child_device(device_element, 99);
        device_element.set_attr_str("spoilt", u"name");
        Xml::Element& port = *device_element.get_parent();
        child_device(port, 98);
        port.find_elem(u"settings")->add_child(SharedPtr<Xml::Element>::make(StrUni(u"setting")));
        port.find_elem(u"settings")->set_attr_str("x", u"spoilt");
        // A plain standard exception with no device in its text. The failure test expects this
        // text at the end of a message that does name the device.
        throw std::runtime_error("disk full");
    }
};

// "Pump" holds "Logger", "Far" holds "Lone", both linked to "Server" of
// "Office", which is the server computer.
struct MapPlan {
    MapPlan()
    {
        register_test_types();
        logger = place<MapLogger>(pump, "Pump", "Logger", 10);
        lone = place<MapLogger>(far, "Far", "Lone", 20);
        server = place<MapServer>(office, "Office", "Server", 4094);
        // Links need the stacks of devices that are already placed, so they come last. The
        // server's stack 0 goes to "Logger" and its stack 1 to "Lone", which gives each logger a
        // route of one hop.
        model.add_link(logger->get_stacks()[0], server->get_stacks()[0]);
        model.add_link(lone->get_stacks()[0], server->get_stacks()[1]);
    }

    // Fills in the caller's station handle and returns a plain pointer to the device. The local
    // handle ends here, so the pointer is good for as long as the station or another handle keeps
    // the device; a test that removes the device must hold a handle of its own first.
    template <typename Kind>
    Kind* place(SharedPtr<Station>& station, const char* station_name, const char* name, uint2 address)
    {
        station = SharedPtr<Station>::make(model.new_id());
        model.add_station(station);
        station->set_name(station_name);
        auto made = SharedPtr<Kind>::make(model.new_id());
        station->add_device(made);
        made->set_name(name);
        made->set_pelgram_address(address);
        return made.get();
    }

    // The route's link at the server's end and the device's stack on it.
    const PelgramRoute& route_of(const DeviceBase& device) const
    {
        // The lookup answers with the end iterator when the two devices have no route, so that is
        // tested before the iterator is used. A plan set up wrongly then fails with a clear text.
        const PelgramNetwork& network = model.get_pelgram_network();
        auto found = network.find_route(&device, server);
        if (found == network.get_routes().end())
            throw std::logic_error("the plan has no route to the server");
        return *found->second;
    }
    const PelgramLink& hop_of(const DeviceBase& device) const
    {
        // Which end of the route is the server is not fixed by the order of the lookup's
        // arguments. If the route runs from "Server" to "Logger", its last device is the logger,
        // so the server's end is the first link; stack_of then takes the last stack for the
        // logger.
        const PelgramRoute& route = route_of(device);
        return route.last_device() == server ? *route.last_link() : *route.first_link();
    }
    ProtocolStack& stack_of(const DeviceBase& device) const
    {
        const PelgramRoute& route = route_of(device);
        return route.first_device() == &device ? *route.first_stack() : *route.last_stack();
    }
    // What the export does for one route of one hop.
    SharedPtr<Xml::Element> enter(MapLogger& device)
    {
        // The root is passed as the parent too, so the server's branch goes straight under
        // "network". Later calls add to the same root, which puts "Lone" after "Logger" in the
        // text.
        return device.make_network_map(root, stack_of(device), root, *server, hop_of(device));
    }
    std::string text() const
    {
        std::ostringstream out;
        root->output(out, false);
        return out.str();
    }

    // Declared first and so destroyed last: the root and the station handles below are released
    // before the model goes.
    Model model;
    SharedPtr<Station> pump;
    SharedPtr<Station> far;
    SharedPtr<Station> office;
    MapLogger* logger = nullptr;
    MapLogger* lone = nullptr;
    MapServer* server = nullptr;
    SharedPtr<Xml::Element> root{new Xml::Element(u"network")};
};

using AddActivities = std::function<void(MapPlan& plan)>;

void add_poll(MapPlan& plan)
{
    // The order of the two devices matters: the poll is found as server then logger and not the
    // other way round. The one-way data below runs from the logger to the server.
    plan.model.add_activity(SharedPtr<ActivityBase>(new ActScheduledPoll(plan.server, plan.logger)));
}

void add_one_way(MapPlan& plan)
{
    plan.model.add_activity(SharedPtr<ActivityBase>(new ActOneWayData(plan.logger, plan.server)));
}

// A second poll of the logger, every minute (a stored plan may hold one).
void add_second_poll(MapPlan& plan)
{
    SharedPtr<ActScheduledPoll> poll(new ActScheduledPoll(plan.server, plan.logger));
    // The first two values differ from the 300000 and 120000 in poll_setting, so the exported text
    // tells which of the two polls supplied the schedule.
    poll->set_schedule(60000, 60000, 3, 3600000);
    plan.model.add_activity(SharedPtr<ActivityBase>(poll));
}

// Between the two loggers: not the server's business.
void add_between_loggers(MapPlan& plan)
{
    plan.model.add_activity(SharedPtr<ActivityBase>(new ActScheduledPoll(plan.lone, plan.logger)));
}

// The setting of a poll whose schedule was left as constructed; add_poll sets none.
const std::string poll_setting = "<setting id=\"5\">true 19900101 300000 120000 3 3600000</setting>";
// Belongs to the server's branch and follows the logger's entry there, not inside it. It is
// expected once even when three activities join the two devices, and not at all when none does.
const std::string port_36 = "<settings><setting id=\"36\">true</setting></settings>";
// "Lone" takes part in an activity in all four rows, but its partner there is the other logger.
// Its entry therefore stays bare, without even an empty settings element.
const std::string lone_entry = "<device type=\"23\"><device name=\"Lone\" type=\"1\" /></device>";

// The rows hold the same kinds of activity in different orders, with one between the loggers in
// the middle of two of them. That shows both that the settings follow the model's order and that
// an activity without the server is passed over.
TEST(NetworkMap, EntriesUnderTheServersBranchWithTheirSettingsInTheModelsOrder)
{
    struct Row {
        const char* what;
        std::vector<AddActivities> activities;
        std::string expected;
    } rows[] = {
        {"a poll from the server, then one-way data to it",
         {add_poll, add_between_loggers, add_one_way},
         "<network><device type=\"23\"><device name=\"Logger\" type=\"1\"><settings>" + poll_setting +
             "<setting id=\"10\">true</setting></settings></device>" + port_36 + "</device>" + lone_entry +
             "</network>"},
        {"the same two the other way round",
         {add_one_way, add_between_loggers, add_poll},
         "<network><device type=\"23\"><device name=\"Logger\" type=\"1\"><settings><setting id=\"10\">true</setting>" +
             poll_setting + "</settings></device>" + port_36 + "</device>" + lone_entry + "</network>"},
        {"two polls of the logger: one schedule, the first's",
         {add_poll, add_second_poll, add_one_way},
         "<network><device type=\"23\"><device name=\"Logger\" type=\"1\"><settings>" + poll_setting +
             "<setting id=\"10\">true</setting></settings></device>" + port_36 + "</device>" + lone_entry +
             "</network>"},
        {"no activity with the server",
         {add_between_loggers},
         "<network><device type=\"23\"><device name=\"Logger\" type=\"1\" /></device>" + lone_entry + "</network>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A plan for each row, so that neither activities nor elements pile up from one row to the
        // next.
        MapPlan plan;
        for (const auto& add : row.activities)
            add(plan);
        SharedPtr<Xml::Element> entry = plan.enter(*plan.logger);
        EXPECT_EQ(std::string(entry->get_attr_str(u"name").to_utf8().c_str()), "Logger")
            << "the entry is the next parent";
        plan.enter(*plan.lone);
        EXPECT_EQ(plan.text(), row.expected);
    }
}

// What opening a stored plan says of it: the activities it holds more than
// once between the same two devices, each by its first with the count.
TEST(NetworkMap, ActivitiesHeldTwiceAreFoundByTheirFirst)
{
    MapPlan plan;
    add_poll(plan);
    add_one_way(plan);
    // A poll and one-way data join the same two devices but are of different kinds, so neither
    // counts as a repeat.
    EXPECT_TRUE(find_repeated_activities(plan.model).empty());
    add_second_poll(plan);
    add_second_poll(plan);
    // This is a poll of the same logger too, but from "Lone". It must not raise the count, which
    // stays at 1 + 2 = 3 for the server's polls, nor make a second result.
    add_between_loggers(plan);
    const auto repeated = find_repeated_activities(plan.model);
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[0].first.get(), plan.model.get_activities().front().get());
    EXPECT_EQ(repeated[0].count, 3u);
    // With three polls that match, the lookup gives the one added first, the same one that the
    // list of repeats names.
    EXPECT_EQ(plan.model.find_activity(*plan.server, *plan.logger, activity_scheduled_poll).get(),
              plan.model.get_activities().front().get());
    EXPECT_FALSE(plan.model.find_activity(*plan.logger, *plan.server, activity_scheduled_poll)) << "the other way";
}

TEST(NetworkMap, TheBaseHasNoEntryOfItsOwn)
{
    MapPlan plan;
    // Gives the pair an activity with settings to write, so the unchanged text below shows that
    // the base's entry call does not add them by itself.
    add_poll(plan);
    SharedPtr<Xml::Element> parent = child_device(*plan.root, 23);
    std::string before = plan.text();
    // The calls below name DeviceBase explicitly, which bypasses the overrides of MapLogger and
    // MapServer. An ordinary call through this reference would reach MapLogger's override and add
    // a branch.
    DeviceBase& base = *plan.logger;
    const PelgramLink& hop = plan.hop_of(*plan.logger);
    SharedPtr<Xml::Element> returned =
        base.DeviceBase::make_network_map(plan.root, plan.stack_of(*plan.logger), parent, *plan.server, hop);
    EXPECT_EQ(returned.get(), parent.get());
    EXPECT_EQ(plan.server->DeviceBase::make_pelgram_port_element(plan.root, parent, hop).get(), parent.get());
    EXPECT_EQ(plan.text(), before);

    // A device never placed in a station has no activities to add.
    SharedPtr<TestDevice> loose = make_test_device(routing_logger_type, 77);
    // Returns quietly and writes nothing. A device that was placed and then left its station is
    // treated differently: the same call throws for it, as the last test shows.
    loose->make_network_map_settings(*parent, *plan.server);
    EXPECT_EQ(plan.text(), before);
}

TEST(NetworkMap, AFailingActivityLeavesTheDocumentAsItWasAndNamesTheDevice)
{
    MapPlan plan;
    // The poll stands before the broken activity in the model, so its settings come first. What it
    // wrote must be taken back as well, not just what the failing activity added.
    add_poll(plan);
    plan.model.add_activity(SharedPtr<ActivityBase>(new BrokenSettings(plan.logger, plan.server)));
    SharedPtr<Xml::Element> port = child_device(*plan.root, 23);
    child_device(*port, 1)->set_attr_str("Other", u"name");
    SharedPtr<Xml::Element> entry = child_device(*port, 1);
    entry->set_attr_str("Logger", u"name");
    // A child that is there before the call. The last check asks for its parent, which would show
    // if the entry had been put back as a copy with the old children left behind.
    child_device(*entry, 7);
    // Provides the "settings" element of the port that BrokenSettings looks up and changes.
    add_switch_setting(*port, 36);
    std::string before = plan.text();
    try {
        plan.logger->make_network_map_settings(*entry, *plan.server);
        FAIL() << "no exception";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(), "The network map settings of \"Pump:Logger\" failed: disk full");
    }
    // Equal text proves that the content is back, but a rebuilt copy would pass that as well. The
    // two parent checks that follow cover the identity of the elements.
    EXPECT_EQ(plan.text(), before);
    EXPECT_EQ(entry->get_parent(), port.get()) << "the elements the caller holds are the document's still";
    EXPECT_EQ((*entry->begin())->get_parent(), entry.get());
}

// Each row changes the plan with spoil and then makes the call that must be refused with ask. All
// of it runs twice, without and with a stations scope, so 6 rows make 12 plans.
TEST(NetworkMap, ADeviceThatLeftThePlanIsNamedAndNothingIsWritten)
{
    struct Row {
        const char* what;
        std::function<void(MapPlan& plan)> spoil;
        std::function<void(MapPlan& plan, SharedPtr<Xml::Element>& parent, const PelgramLink& hop)> ask;
        const char* message;
    } rows[] = {
        {"the device left its station",
         [](MapPlan& plan) { plan.pump->remove_device(*plan.logger); },
         [](MapPlan& plan, SharedPtr<Xml::Element>& parent, const PelgramLink&) {
             plan.logger->make_network_map_settings(*parent, *plan.server);
         },
         "The device \"Pump:Logger\" is not in the plan"},
        {"the partner's station left the plan",
         [](MapPlan& plan) { plan.model.remove_station(*plan.office); },
         [](MapPlan& plan, SharedPtr<Xml::Element>& parent, const PelgramLink&) {
             plan.logger->make_network_map_settings(*parent, *plan.server);
         },
         "The device \"Office:Server\" is not in the plan"},
        {"the device's station left the plan",
         [](MapPlan& plan) { plan.model.remove_station(*plan.pump); },
         [](MapPlan& plan, SharedPtr<Xml::Element>& parent, const PelgramLink&) {
             plan.logger->make_network_map_settings(*parent, *plan.server);
         },
         "The device \"Pump:Logger\" is not in the plan"},
        {"an entry asked of a device that left",
         [](MapPlan& plan) { plan.far->remove_device(*plan.lone); },
         [](MapPlan& plan, SharedPtr<Xml::Element>& parent, const PelgramLink& hop) {
             // The stack is taken from the device itself. stack_of would look up the route in the
             // plan, and a device that has left may have none there. The hop is the logger's, kept
             // from before the change.
             plan.lone->make_network_map(plan.root, *plan.lone->get_stacks()[0], parent, *plan.server,
                                         hop);
         },
         "The device \"Far:Lone\" is not in the plan"},
        {"a branch asked of a server that left",
         [](MapPlan& plan) { plan.office->remove_device(*plan.server); },
         [](MapPlan& plan, SharedPtr<Xml::Element>& parent, const PelgramLink& hop) {
             plan.logger->make_network_map(plan.root, *plan.logger->get_stacks()[0], parent, *plan.server,
                                           hop);
         },
         "The device \"Office:Server\" is not in the plan"},
        {"another device's stack",
         [](MapPlan&) {},
         [](MapPlan& plan, SharedPtr<Xml::Element>& parent, const PelgramLink& hop) {
             // The plan is intact here. Both loggers call their port "RS232", so the refusal must
             // go by the stack itself and not by its name.
             plan.logger->make_network_map(plan.root, *plan.lone->get_stacks()[0], parent, *plan.server,
                                           hop);
         },
         "The stack \"RS232\" is not a port of \"Pump:Logger\""},
    };
    // Alike with the stations taken once, as an export's walk takes them.
    for (bool scoped : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (scoped ? ", stations taken once" : ""));
            MapPlan plan;
            add_poll(plan);
            add_one_way(plan);
            // The route's hop as it was when the walk began.
            PelgramLink hop(plan.hop_of(*plan.logger).get_stacks());
            SharedPtr<Xml::Element> parent = child_device(*plan.root, 23);
            // Held as a walk would hold them, through the change.
            SharedPtr<DeviceBase> logger = plan.pump->find_device_copy(plan.logger->get_id());
            SharedPtr<DeviceBase> lone = plan.far->find_device_copy(plan.lone->get_id());
            SharedPtr<DeviceBase> server = plan.office->find_device_copy(plan.server->get_id());
            std::string before = plan.text();
            if (scoped) {
                // A walk of the plan before the change, each device found in
                // it: what that walk took of the plan goes with it.
                const PlanStationsScope earlier(plan.model);
                // All three are still in the plan, so none of these calls may throw. The scope
                // ends with this block, before the change, and must leave nothing behind that
                // would let a removed device pass later.
                for (const SharedPtr<DeviceBase>& device : {logger, lone, server})
                    device->require_in_plan();
            }
            row.spoil(plan);
            // Filled in the scoped pass after the change, so it takes the stations as they are
            // now. Being declared outside the condition, it lives on through the call under test.
            std::optional<PlanStationsScope> stations;
            if (scoped)
                stations.emplace(plan.model);
            try {
                row.ask(plan, parent, hop);
                FAIL() << "no exception";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), row.message);
            }
            // Catches a refusal that comes too late, after a branch or an entry has already been
            // added under the parent.
            EXPECT_EQ(plan.text(), before);
        }
    }
}

} // namespace
