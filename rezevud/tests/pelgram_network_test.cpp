/*
 * Builds small plans in a model and checks what the Pelgram analysis leaves in them: router roles,
 * links, routes and their keys, missing-route warnings, activity intervals, packet sizes and
 * discovery values. Adding a link or an activity already runs the analysis, so results can be read
 * straight after it; notify_changed asks for another whole pass. Plan and RadioPlan set up the
 * devices, while key_of and no_route work out expected keys and texts from the devices' present
 * addresses and names. Tests that count marks or questions reset the counter first, because
 * building the plan has already run passes.
 */
#include "foundation/exceptions.h"
#include "rezevud/model/pelgram_agents.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

// A plan of one device a station, linked port to port.
struct Plan {
    Model model;
    // Shares ownership of the stations, so the device references that add returns stay good as
    // long as the plan does. While stations come from add alone, stations[2] is the station of the
    // third device.
    std::vector<SharedPtr<Station>> stations;

    // The number is the count after the push, so the first device is D1 at station S1, the second
    // D2 at S2. The expected warning texts are built from these names.
    TestDevice& add(uint4 type)
    {
        stations.push_back(add_test_station(model, {type}));
        auto& device = device_at(*stations.back(), 0);
        device.set_name(StrAsc(("D" + std::to_string(stations.size())).c_str()));
        stations.back()->set_name(StrAsc(("S" + std::to_string(stations.size())).c_str()));
        return device;
    }

    // An exception from the model passes through to the caller; the seeded test relies on that
    // when it tries to link the same two stations twice.
    SharedPtr<DeviceLink> link(TestDevice& a, int4 a_port, TestDevice& b, int4 b_port)
    {
        return model.add_link(a.make_stack(a_port), b.make_stack(b_port));
    }

    const PelgramNetwork& network() const { return model.get_pelgram_network(); }
};

// The smaller address goes into the upper 16 bits, so both orders of a pair give one key: 3 and 5
// give 3 * 65536 + 5 = 196613 either way. It takes the device's own address, so it does not give
// the key of a route that ends at a port answering another number.
uint4 key_of(const DeviceBase& a, const DeviceBase& b)
{
    uint4 x = a.get_pelgram_address();
    uint4 y = b.get_pelgram_address();
    return x < y ? (x << 16) | y : (y << 16) | x;
}

// Formats the text anew from the present names, giving for example "There is no Pelgram route to
// S1:First". A call made after a rename therefore expects the new name, and two devices with equal
// station and device names give equal texts.
std::string no_route(const DeviceBase& other)
{
    return section(section_pelgram_network)
        .format(1, {other.get_station()->get_name().c_str(), other.get_name().c_str()})
        .c_str();
}

// Copies the texts in the order the device holds them, so a comparison covers order and repeats as
// well as content.
std::vector<std::string> warnings_of(const DeviceBase& device)
{
    std::vector<std::string> out;
    for (const auto& text : device.get_warnings())
        out.push_back(text->c_str());
    return out;
}

TEST(PelgramRoles, RoutersFollowTheirLinks)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    TestDevice& c = plan.add(routing_logger_type);
    TestDevice& d = plan.add(pelgram_logger_type);
    TestDevice& e = plan.add(pelgram_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    EXPECT_FALSE(a.is_router()) << "one link: a leaf";
    // The first link has already run a pass; the reset makes the check below count only marks that
    // come with the second link.
    a.marks = 0;
    auto second = plan.link(a, net_port, c, net_port);
    EXPECT_TRUE(a.is_router()) << "two links: a router";
    EXPECT_GT(a.marks, 0u);
    a.marks = 0;
    // Removing the link must take the role away again and mark the device once more, so a role is
    // worked out afresh and not merely added to.
    plan.model.remove_link(*second);
    EXPECT_FALSE(a.is_router()) << "back to one link";
    EXPECT_GT(a.marks, 0u);
    // A logger that cannot route is never made one.
    plan.link(d, rs232_port, c, rs232_port);
    plan.link(d, sdc_port, e, sdc_port);
    EXPECT_FALSE(d.is_router());
}

TEST(PelgramRoles, TwoPathsToOnePartnerMakeARouter)
{
    // The path through the radios first: the search marks a device seen at
    // the far end of a join, so a radio already seen from b would not be
    // followed again.
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    TestDevice& r1 = plan.add(radio_type);
    TestDevice& r2 = plan.add(radio_type);
    // r1 keeps its default role. If r2 kept its default too, the two ends would have equal roles
    // and the radio segment would give no link.
    radio_layer_of(r2).set_radio_role(1);
    plan.link(a, rs232_port, r1, rs232_port);
    plan.link(r1, radio_port, r2, radio_port);
    plan.link(r2, rs232_port, b, rs232_port);
    EXPECT_FALSE(a.is_router());
    // The second path ends at the same b. Both ends become routers all the same, so the role
    // depends on the number of links and not on the number of different partners.
    plan.link(a, net_port, b, net_port);
    EXPECT_TRUE(a.is_router());
    EXPECT_TRUE(b.is_router());
}

TEST(PelgramRoles, NetworkLinksAndServersRouteWithOneLinkOrNone)
{
    for (uint4 type : {network_link_type, server_computer_type}) {
        Plan plan;
        // Checked first with no link and then with one, the two counts at which a routing logger
        // would still be a leaf.
        TestDevice& lone = plan.add(type);
        EXPECT_TRUE(lone.is_router()) << type;
        TestDevice& logger = plan.add(routing_logger_type);
        plan.link(lone, net_port, logger, net_port);
        EXPECT_TRUE(lone.is_router()) << type;
    }
}

TEST(PelgramLinks, UniqueDropsALinkFoundAgainFromItsOtherEnd)
{
    for (bool unique : {true, false}) {
        Plan plan;
        TestDevice& a = plan.add(routing_logger_type);
        TestDevice& b = plan.add(routing_logger_type);
        plan.link(a, rs232_port, b, rs232_port);
        std::vector<SharedPtr<PelgramLink>> links;
        // The vector is input as well as output: with unique set, the second call compares against
        // what the first one left there. The one link is found from a and again from b, giving 1
        // entry with unique and 2 without.
        a.get_pelgram_neighbours(links, unique);
        b.get_pelgram_neighbours(links, unique);
        EXPECT_EQ(links.size(), unique ? 1u : 2u) << unique;
    }
}

// A - radio - radio - B, the radios' roles given.
struct RadioPlan : Plan {
    // Pointers, since the devices exist only once the constructor's body has added them to the
    // base plan. They point at devices held by the base's stations and are good as long as this
    // plan is.
    TestDevice* a;
    TestDevice* r1;
    TestDevice* r2;
    TestDevice* b;

    RadioPlan(int4 role1, int4 role2)
    {
        a = &add(routing_logger_type);
        r1 = &add(radio_type);
        r2 = &add(radio_type);
        b = &add(routing_logger_type);
        // The roles are set before any link is made, so the passes that the links bring on already
        // see them.
        radio_layer_of(*r1).set_radio_role(role1);
        radio_layer_of(*r2).set_radio_role(role2);
        link(*a, rs232_port, *r1, rs232_port);
        link(*r1, radio_port, *r2, radio_port);
        link(*r2, rs232_port, *b, rs232_port);
    }
};

TEST(PelgramLinks, ARadioSegmentNeedsOneEndOfEachRole)
{
    // Unequal roles join the radios in either order; two equal roles break the path, and a then
    // finds no link at all.
    struct Case {
        int4 role1, role2;
        std::size_t links;
    } cases[] = {{0, 1, 1}, {1, 0, 1}, {0, 0, 0}, {1, 1, 0}};
    for (const auto& c : cases) {
        RadioPlan plan(c.role1, c.role2);
        std::vector<SharedPtr<PelgramLink>> links;
        plan.a->get_pelgram_neighbours(links, true);
        ASSERT_EQ(links.size(), c.links) << c.role1 << c.role2;
        if (c.links == 1) {
            // One stack at a, two at each radio (its RS232 port and its radio port) and one at b:
            // 1 + 2 + 2 + 1 = 6. The radios are crossed inside one link and are not ends of it.
            EXPECT_EQ(links[0]->get_stacks().size(), 6u);
            EXPECT_EQ(links[0]->last_device(), plan.b);
        }
        std::vector<SharedPtr<PelgramLink>> none;
        plan.r1->get_pelgram_neighbours(none, true);
        EXPECT_TRUE(none.empty()) << "a device without Pelgram finds no link";
    }
}

TEST(PelgramRoutes, ADirectPairHasOneRouteFoundFromBothEnds)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    const auto& network = plan.network();
    ASSERT_EQ(network.get_routes().size(), 1u);
    // Asked as (a, b) here and as (b, a) below, the lookup must give the same entry, because the
    // key puts the smaller address first whichever device is named first.
    auto route = network.find_route(&a, &b);
    ASSERT_NE(route, network.get_routes().end());
    EXPECT_EQ(route->first, key_of(a, b));
    EXPECT_EQ(route->second->get_links().size(), 1u);
    EXPECT_EQ(network.find_route(&b, &a), route);
    EXPECT_TRUE(warnings_of(a).empty());
}

TEST(PelgramRoutes, ARouterPassesRoutesOnlyBetweenTheLinksItSaysAndIsAskedEachPairOnceAPass)
{
    // The hub passes nothing to or from the link to c; d reaches the hub
    // through a.
    Plan plan;
    TestDevice& hub = plan.add(network_link_type);
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    TestDevice& c = plan.add(pelgram_logger_type);
    TestDevice& d = plan.add(routing_logger_type);
    int asked = 0;
    // A link may have been found from either of its ends, so the hub can be its first or its last
    // device; this picks the other one.
    auto far_of = [&](const PelgramLink& link) {
        return link.first_device() == &hub ? link.last_device() : link.first_device();
    };
    // Stands in for the hub's own decision and counts how often it is asked. Refusing a pair when
    // either side is c closes both directions.
    hub.passes = [&](const PelgramLink& arriving, const PelgramLink& leaving) {
        ++asked;
        return far_of(arriving) != &c && far_of(leaving) != &c;
    };
    plan.link(hub, rs232_port, a, rs232_port);
    plan.link(hub, net_port, b, net_port);
    plan.link(hub, sdc_port, c, sdc_port);
    plan.link(d, rs232_port, a, net_port);
    // Making the links has already run passes that asked the hub, so the count starts again for
    // the single pass below. The bound of 6 is 3 arriving links times 2 other leaving ones.
    asked = 0;
    plan.model.notify_changed();
    // Three links: six pairs at most, however many devices search through it.
    EXPECT_LE(asked, 6);
    const auto& network = plan.network();
    // The route from d to b has three links: d to a, a to hub, hub to b. The hub's refusal
    // concerns only passing through, so c still reaches the hub itself with one link.
    const struct {
        TestDevice* from;
        TestDevice* to;
        std::size_t links; // 0: no route
    } pairs[] = {{&a, &b, 2}, {&d, &b, 3}, {&a, &hub, 1}, {&c, &hub, 1}, {&a, &c, 0}, {&b, &c, 0}, {&d, &c, 0}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.from->get_name().c_str()) + " to " + pair.to->get_name().c_str());
        auto route = network.find_route(pair.from, pair.to);
        if (pair.links == 0) {
            EXPECT_EQ(route, network.get_routes().end());
            continue;
        }
        // Asserted and not merely expected, since the next line reads through the iterator.
        ASSERT_NE(route, network.get_routes().end());
        EXPECT_EQ(route->second->get_links().size(), pair.links);
    }
    // The hub is absent from c's list because c has a route to it. The order a, b, d is the order
    // in which the devices were added.
    EXPECT_EQ(warnings_of(c), (std::vector<std::string>{no_route(a), no_route(b), no_route(d)}));
    EXPECT_EQ(warnings_of(b), std::vector<std::string>{no_route(c)});
}

TEST(PelgramRoutes, ALeafInTheMiddleLeavesBothEndsAMessage)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(pelgram_logger_type);
    TestDevice& c = plan.add(pelgram_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    plan.link(b, sdc_port, c, sdc_port);
    const auto& network = plan.network();
    EXPECT_NE(network.find_route(&a, &b), network.get_routes().end());
    EXPECT_NE(network.find_route(&b, &c), network.get_routes().end());
    // b cannot route, so its two links do not join up, though each of them is a route by itself.
    // The message goes to a and to c, while b reaches both and gets none.
    EXPECT_EQ(network.find_route(&a, &c), network.get_routes().end());
    EXPECT_EQ(warnings_of(a), std::vector<std::string>{no_route(c)});
    EXPECT_EQ(warnings_of(c), std::vector<std::string>{no_route(a)});
    EXPECT_TRUE(warnings_of(b).empty());
    // Again: each message once.
    plan.model.notify_changed();
    EXPECT_EQ(warnings_of(a).size(), 1u);
}

TEST(PelgramRoutes, EachDeviceHearsOfEveryUnreachedDeviceOnceInPlanOrder)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(pelgram_logger_type);
    // Two devices of one name at one station make one text.
    plan.stations.push_back(add_test_station(plan.model, {pelgram_logger_type, pelgram_logger_type}));
    plan.stations.back()->set_name(StrAsc("S3"));
    TestDevice& c = device_at(*plan.stations.back(), 0);
    TestDevice& d = device_at(*plan.stations.back(), 1);
    c.set_name(StrAsc("Twin"));
    d.set_name(StrAsc("Twin"));
    // The case depends on the two texts being equal, so this is checked before anything is
    // concluded from them.
    ASSERT_EQ(no_route(c), no_route(d));
    plan.link(a, rs232_port, b, rs232_port);
    plan.model.notify_changed();
    // a and b lack routes to both twins but hold the shared text once. Each twin leaves itself out
    // yet still lists the other, so c holds a text that names its own station and device name.
    const struct {
        const TestDevice& device;
        std::vector<std::string> warnings;
    } cases[] = {
        {a, {no_route(c)}},
        {b, {no_route(c)}},
        {c, {no_route(a), no_route(b), no_route(d)}},
        {d, {no_route(a), no_route(b), no_route(c)}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(warnings_of(each.device), each.warnings) << each.device.get_name().c_str();
}

// A rename changes no route: the messages name the renamed devices anew
// without a pass over the plan; a text two devices share is made again by
// one.
TEST(PelgramRoutes, ARenameNamesTheDeviceAnewInEveryMessage)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(pelgram_logger_type);
    TestDevice& c = plan.add(pelgram_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    // Holding the link keeps the object alive, so a link made by a later pass could not come to
    // lie at the same address. That makes the pointer comparison below prove that no pass replaced
    // it.
    const SharedPtr<PelgramLink> link = plan.network().get_links().at(0);
    plan.stations[2]->set_name(StrAsc("Far & Away"));
    c.set_name(StrAsc("Lone"));
    a.set_name(StrAsc("First"));
    // Spelled out in full, where most expectations go through no_route, so the wording and the
    // order of station and device are pinned too. The ampersand must come through as it is.
    EXPECT_EQ(warnings_of(a), std::vector<std::string>{"There is no Pelgram route to Far & Away:Lone"});
    EXPECT_EQ(warnings_of(b), std::vector<std::string>{no_route(c)});
    EXPECT_EQ(warnings_of(c), (std::vector<std::string>{"There is no Pelgram route to S1:First", no_route(b)}));
    EXPECT_EQ(plan.network().get_links().at(0).get(), link.get()) << "the links of the last pass";
    // A text added again after the rename is still known to the device.
    c.add_warning(StrAsc(no_route(a).c_str()));
    // The count stays 2: the device must compare against the renamed text, not the one it was
    // first given.
    EXPECT_EQ(warnings_of(c).size(), 2u);

    // Two devices of one name at one station share a text: renaming one
    // of them parts it.
    plan.stations.push_back(add_test_station(plan.model, {pelgram_logger_type, pelgram_logger_type}));
    plan.stations.back()->set_name(StrAsc("S4"));
    TestDevice& twin = device_at(*plan.stations.back(), 0);
    TestDevice& other = device_at(*plan.stations.back(), 1);
    twin.set_name(StrAsc("Twin"));
    other.set_name(StrAsc("Twin"));
    // One text for c and one shared by the twins. Renaming other then parts the shared one, and
    // a's list grows to 3 in plan order.
    ASSERT_EQ(warnings_of(a).size(), 2u);
    other.set_name(StrAsc("Other"));
    EXPECT_EQ(warnings_of(a), (std::vector<std::string>{no_route(c), no_route(twin), no_route(other)}));
    EXPECT_EQ(warnings_of(twin), (std::vector<std::string>{no_route(a), no_route(b), no_route(c), no_route(other)}));
}

// Seeded plans of loggers, some of one name at one station (one text for
// two devices), linked at random: each device holds, in plan order and each
// text once, the texts of the devices no route joins it to, reckoned here
// pair by pair from the routes.
TEST(PelgramRoutes, SeededPlansWarnOfEveryUnroutedPairAsThePairsSay)
{
    const uint4 types[] = {routing_logger_type, pelgram_logger_type};
    const int4 ports[] = {rs232_port, sdc_port, net_port};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // The seed fixes the random sequence, so a failing seed can be run again. The distribution
        // may differ between standard libraries, which does no harm here: the expectation is
        // worked out from the routes of whatever plan came about.
        std::mt19937 random(seed);
        // Gives 0 to count - 1, so count must be at least 1.
        auto pick = [&](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
        Plan plan;
        std::vector<TestDevice*> devices;
        // From 2 to 21 stations, so there is at least one pair to ask about.
        const int stations = 2 + pick(20);
        for (int s = 0; s < stations; ++s) {
            // About one station in four holds two devices of the same name. They are pushed in the
            // order they stand in the station, which keeps devices in plan order, as the expected
            // lists below need.
            if (pick(4) == 0) {
                plan.stations.push_back(add_test_station(plan.model, {types[pick(2)], types[pick(2)]}));
                plan.stations.back()->set_name(StrAsc(("T" + std::to_string(s)).c_str()));
                for (std::size_t d = 0; d < 2; ++d) {
                    devices.push_back(&device_at(*plan.stations.back(), d));
                    devices.back()->set_name(StrAsc("Twin"));
                }
            } else {
                devices.push_back(&plan.add(types[pick(2)]));
            }
        }
        // Tries up to twice as many links as devices, less one, and sometimes none. Some tries are
        // dropped below, so the plan may end up with fewer links than were drawn.
        for (int links = pick(int(devices.size()) * 2); links > 0; --links) {
            const int4 port = ports[pick(3)];
            TestDevice& a = *devices[std::size_t(pick(int(devices.size())))];
            TestDevice& b = *devices[std::size_t(pick(int(devices.size())))];
            // Covers a device drawn twice as well as two twins, since both have one station.
            if (a.get_station() == b.get_station())
                continue;
            try {
                plan.link(a, port, b, port);
            } catch (const std::exception&) {
                // Two stations are linked once: the seed's second pick goes.
            }
        }
        // Runs a whole pass after the last rename and the last link, so the warnings compared
        // below belong to the plan as it now stands.
        plan.model.notify_changed();
        const auto& network = plan.network();
        for (const TestDevice* device : devices) {
            std::vector<std::string> expected;
            for (const TestDevice* other : devices) {
                if (other == device || network.find_route(device, other) != network.get_routes().end())
                    continue;
                // Twins share a text, and a device is to hold it once, at the place of the first
                // twin. Looking for the text and not the device gives just that.
                if (std::find(expected.begin(), expected.end(), no_route(*other)) == expected.end())
                    expected.push_back(no_route(*other));
            }
            EXPECT_EQ(warnings_of(*device), expected) << device->get_station()->get_name().c_str();
        }
    }
}

TEST(PelgramRoutes, AWarningComesOnceWhetherAddedAloneOrFromASharedTable)
{
    Plan plan;
    TestDevice& a = plan.add(pelgram_logger_type);
    a.clear_warnings();
    a.add_warning(StrAsc("two"));
    auto table = std::make_shared<const std::vector<StrAsc>>(std::vector<StrAsc>{StrAsc("one"), StrAsc("two"), StrAsc("three")});
    // Numbers are places in the table. Of 0, 1, 2 and 7, "two" is already held and 7 lies beyond
    // the three entries, so only "one" and "three" are added, behind the "two" that was there
    // first.
    a.add_shared_warnings(table, {0, 1, 2, 7});
    a.add_warning(StrAsc("three"));
    a.add_warning(StrAsc("four"));
    EXPECT_EQ(warnings_of(a), (std::vector<std::string>{"two", "one", "three", "four"}));
    // The table lives as long as a device points into it.
    table.reset();
    // The test has just given up its own hold on the table, yet the texts must still be readable.
    // A null table adds nothing, even with a place named.
    a.add_shared_warnings(nullptr, {0});
    EXPECT_EQ(warnings_of(a), (std::vector<std::string>{"two", "one", "three", "four"}));
    a.clear_warnings();
    EXPECT_TRUE(warnings_of(a).empty());
    // Clearing must also forget which texts were held; otherwise "one" would be taken for a repeat
    // and left out.
    a.add_warning(StrAsc("one"));
    EXPECT_EQ(warnings_of(a), std::vector<std::string>{"one"});
    // The whole table but some: once each after those held, and in order
    // on a device with none.
    auto again = std::make_shared<const std::vector<StrAsc>>(
        std::vector<StrAsc>{StrAsc("one"), StrAsc("two"), StrAsc("three"), StrAsc("four")});
    const uint4 but_two[] = {1};
    // Here the places name what to leave out. Without place 1 the table offers "one", "three" and
    // "four"; "one" is held already, so two are added.
    a.add_shared_warnings_but(again, but_two);
    EXPECT_EQ(warnings_of(a), (std::vector<std::string>{"one", "three", "four"}));
    TestDevice& b = plan.add(pelgram_logger_type);
    // Adding b to the plan can already have given it a warning about a, so it is emptied to start
    // with no text.
    b.clear_warnings();
    const uint4 but_ends[] = {0, 3};
    b.add_shared_warnings_but(again, but_ends);
    EXPECT_EQ(warnings_of(b), (std::vector<std::string>{"two", "three"}));
    // Those after come once each behind them, by place too.
    b.add_warning(StrAsc("three"));
    b.add_warning(StrAsc("five"));
    // Place 9 lies beyond the table and leaves nothing out. Of "two", "three" and "four" only the
    // last is new, and it goes behind "five", which was added by itself.
    const uint4 but_first[] = {0, 9};
    b.add_shared_warnings_but(again, but_first);
    EXPECT_EQ(warnings_of(b), (std::vector<std::string>{"two", "three", "five", "four"}));
    // Reads by place, where the other checks go through the list in order. Place 1 came from the
    // earlier table call and place 3 from the latest, with a text added singly between them.
    ASSERT_EQ(b.get_warnings().size(), 4u);
    EXPECT_STREQ(b.get_warnings()[1]->c_str(), "three");
    EXPECT_STREQ(b.get_warnings()[3]->c_str(), "four");
    b.clear_warnings();
    EXPECT_TRUE(b.get_warnings().empty());
    const uint4 but_all[] = {0, 1, 2, 3};
    b.add_shared_warnings_but(again, but_all);
    EXPECT_TRUE(b.get_warnings().empty());
}

TEST(PelgramRoutes, TheStrictlyCheaperRouteWinsEvenWithMoreLinks)
{
    // a and c cannot route, so a's search ends at c and goes on through b.
    Plan plan;
    TestDevice& a = plan.add(pelgram_logger_type);
    TestDevice& b = plan.add(network_link_type);
    TestDevice& c = plan.add(pelgram_logger_type);
    // The lowest layer of a's first stack, which the direct link to c uses, gets a response time,
    // so that link costs more than nothing. It is set before the links are made, so their passes
    // already reckon with it.
    dynamic_cast<TestLayer&>(*a.get_stacks()[0]->get_members()[0]).set_response_time(100);
    plan.link(a, rs232_port, c, rs232_port);
    plan.link(a, sdc_port, b, sdc_port);
    plan.link(b, sdc_port, c, sdc_port);
    auto route = plan.network().find_route(&a, &c);
    ASSERT_NE(route, plan.network().get_routes().end());
    // The way through b has two links but costs 0, so it replaces the direct one. Comparing the
    // number of links would pick the other route.
    EXPECT_EQ(route->second->get_links().size(), 2u);
    EXPECT_EQ(route->second->cost(), 0u);
}

TEST(PelgramRoutes, PairsWithTheSameAddressNumbersShareOneKey)
{
    // The server's second port answers its address plus one, which is x's.
    Plan plan;
    TestDevice& server = plan.add(server_computer_type);
    TestDevice& x = plan.add(routing_logger_type);
    TestDevice& y = plan.add(routing_logger_type);
    // The clash depends on how the addresses were given out, so it is checked first. With
    // addresses 1, 2 and 3 for server, x and y, the server's network port answers 2, and both
    // pairs come to the key 2 * 65536 + 3 = 131075.
    ASSERT_EQ(x.get_pelgram_address(), server.get_pelgram_address() + 1);
    plan.link(x, rs232_port, y, rs232_port);
    plan.link(server, net_port, y, net_port);
    const auto& network = plan.network();
    auto shared = network.find_key(key_of(x, y));
    ASSERT_NE(shared, network.get_routes().end());
    // The server comes first in the plan: its route stays under the key.
    EXPECT_EQ(network.find_route(&server, &y), shared);
    // The key is taken by the server's route, so the lookup must also compare the devices. Going
    // by the key alone would hand x a route that does not start at it.
    EXPECT_EQ(network.find_route(&x, &y), network.get_routes().end());
    EXPECT_EQ(warnings_of(x), std::vector<std::string>{no_route(y)});
}

TEST(PelgramRoutes, APairReachedUnderTwoKeysAnswersTheFirstInKeyOrder)
{
    // The server answers its own address on its RS232 port and the next on
    // its network port; the route under the larger key (through a network
    // link) is linked first.
    Plan plan;
    TestDevice& server = plan.add(server_computer_type);
    // Takes the address after the server's, so y does not get the number that the server's network
    // port answers.
    plan.add(routing_logger_type);
    TestDevice& y = plan.add(routing_logger_type);
    TestDevice& hop = plan.add(network_link_type);
    plan.link(server, net_port, hop, net_port);
    plan.link(hop, net_port, y, net_port);
    plan.link(server, rs232_port, y, rs232_port);
    const auto& network = plan.network();
    std::vector<uint4> keys;
    // Accepts the pair in either direction, because a route may run from either of its ends. The
    // keys are gathered in the network's own order, which the assertion below then checks.
    for (const auto& [key, route] : network.get_routes())
        if ((route->first_device() == &server && route->last_device() == &y) ||
            (route->first_device() == &y && route->last_device() == &server))
            keys.push_back(key);
    const uint4 s = server.get_pelgram_address();
    const uint4 t = y.get_pelgram_address();
    // With s for the server and t for y, the direct route has the key of s and t, the one through
    // hop that of s + 1 and t. The direct one comes first though it was linked last, so the order
    // follows the keys and not the linking.
    ASSERT_EQ(keys, (std::vector<uint4>{(s << 16) | t, ((s + 1) << 16) | t}));
    auto found = network.find_route(&y, &server);
    ASSERT_NE(found, network.get_routes().end());
    EXPECT_EQ(found->first, keys.front());
    EXPECT_EQ(network.find_route(&server, &y), found);
    // The route under the larger key is not dropped; it can still be had by its key.
    EXPECT_EQ(network.find_key(keys.back())->first, keys.back());
}

TEST(PelgramRoutes, ARouteIsWalkedInPathOrderWhateverItsLinksOrientation)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    TestDevice& c = plan.add(routing_logger_type);
    ProtocolStack* a1 = a.get_stacks()[0].get();
    ProtocolStack* b1 = b.get_stacks()[0].get();
    ProtocolStack* b2 = b.make_stack(net_port).get();
    ProtocolStack* c1 = c.get_stacks()[0].get();
    using Stacks = PelgramLink::stacks_type;
    // The same path from a through b to c, with either link, both or none turned round. The links
    // are made by hand from stacks, since a pass would choose the direction itself.
    struct Case {
        Stacks first, second;
    } cases[] = {
        {{a1, b1}, {b2, c1}},
        {{b1, a1}, {b2, c1}},
        {{a1, b1}, {c1, b2}},
        {{b1, a1}, {c1, b2}},
    };
    for (const auto& k : cases) {
        PelgramRoute route(SharedPtr<PelgramLink>::make(k.first));
        // Which ends meet has to be found from the device they share, b, because the order of
        // stacks within a link does not say it.
        route.append(SharedPtr<PelgramLink>::make(k.second));
        EXPECT_EQ(route.walk(), (Stacks{a1, b1, b2, c1}));
        EXPECT_EQ(route.first_device(), &a);
        EXPECT_EQ(route.last_device(), &c);
        // The first hop is where the path arrives after its first link, at b1; the last hop is
        // where it sets off on its last link, at b2. Both are on b here, but on different ports.
        EXPECT_EQ(route.first_hop_stack(), b1);
        EXPECT_EQ(route.last_hop_stack(), b2);
    }
}

TEST(PelgramRoutes, RoutesThatShareTheirStartGiveEachItsOwnLinks)
{
    // a - b - c - d, all routers: the routes from a share their first links.
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    TestDevice& c = plan.add(routing_logger_type);
    TestDevice& d = plan.add(routing_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    plan.link(b, net_port, c, net_port);
    plan.link(c, rs232_port, d, rs232_port);
    const auto& network = plan.network();
    // The rows go outward from a, so each route is the one before it with one more link.
    const struct {
        const TestDevice& to;
        std::size_t links;
    } cases[] = {{b, 1}, {c, 2}, {d, 3}};
    const PelgramLink* first = nullptr;
    for (const auto& each : cases) {
        auto found = network.find_route(&a, &each.to);
        ASSERT_NE(found, network.get_routes().end()) << each.links;
        const PelgramRoute& route = *found->second;
        const auto links = route.get_links();
        ASSERT_EQ(links.size(), each.links);
        EXPECT_EQ(route.first_link(), links.front());
        EXPECT_EQ(route.last_link(), links.back());
        if (first == nullptr)
            first = links.front();
        EXPECT_EQ(links.front(), first) << "one link object at the common start";
        // Either end may be a, since the direction in which a route was found is no part of what
        // is promised here.
        EXPECT_TRUE(route.first_device() == &a || route.last_device() == &a);
        EXPECT_TRUE(route.first_device() == &each.to || route.last_device() == &each.to);
    }
    // A copy made longer goes on by itself; the network's route stays.
    auto to_c = network.find_route(&a, &c);
    // The copy may share its start with the network's route, so append must not alter what the two
    // have in common. The last check of this test looks for that: the original still has 2 links.
    PelgramRoute longer = *to_c->second;
    const auto beyond = network.find_route(&c, &d)->second->get_links();
    // The link between c and d may run either way, so its two stacks are sorted by device here.
    // The new link can then be given as c to d, continuing where the copied route stops.
    ProtocolStack* d_end = beyond.front()->first_device() == &d ? beyond.front()->first_stack() : beyond.front()->last_stack();
    ProtocolStack* c_end = beyond.front()->first_device() == &d ? beyond.front()->last_stack() : beyond.front()->first_stack();
    longer.append(SharedPtr<PelgramLink>::make(PelgramLink::stacks_type{c_end, d_end}));
    EXPECT_EQ(longer.get_links().size(), 3u);
    EXPECT_TRUE(longer.first_device() == &d || longer.last_device() == &d);
    EXPECT_EQ(to_c->second->get_links().size(), 2u);
}

TEST(PelgramRoutes, RoutesComeInKeyOrderWhetherTheyJoinFewPairsOrAll)
{
    // Pairs apart from one another (few of the plan's pairs have a route)
    // and a chain of routers (every pair has one).
    for (bool chain : {false, true})
        for (std::size_t pairs : {1u, 3u, 6u}) {
            Plan plan;
            std::vector<TestDevice*> devices;
            for (std::size_t i = 0; i < 2 * pairs; ++i)
                devices.push_back(&plan.add(routing_logger_type));
            // Links 0 to 1, 2 to 3 and so on, which by itself leaves the pairs apart.
            for (std::size_t i = 0; i < pairs; ++i)
                plan.link(*devices[2 * i], rs232_port, *devices[2 * i + 1], rs232_port);
            // Closes the gaps 1 to 2, 3 to 4 and so on over another port; without chain the
            // condition fails at once and nothing is linked. Six devices then have 5 links and 6 *
            // 5 / 2 = 15 routes, against 3 when the pairs stay apart.
            for (std::size_t i = 1; chain && i + 1 < devices.size(); i += 2)
                plan.link(*devices[i], net_port, *devices[i + 1], net_port);
            const auto& network = plan.network();
            const std::size_t expected = chain ? devices.size() * (devices.size() - 1) / 2 : pairs;
            ASSERT_EQ(network.get_routes().size(), expected) << chain << pairs;
            // Strictly less, so a key that occurs twice fails as well as a wrong order.
            for (std::size_t i = 1; i < network.get_routes().size(); ++i)
                EXPECT_LT(network.get_routes()[i - 1].first, network.get_routes()[i].first) << chain << pairs;
            for (std::size_t i = 0; i < devices.size(); ++i)
                for (std::size_t j = i + 1; j < devices.size(); ++j) {
                    auto found = network.find_route(devices[i], devices[j]);
                    // In a chain each pair has a route. Otherwise only an even place and the one
                    // after it do, such as 2 and 3, but not 1 and 2.
                    if (chain || (j == i + 1 && i % 2 == 0)) {
                        ASSERT_NE(found, network.get_routes().end()) << chain << pairs << i << j;
                        EXPECT_EQ(found->first, key_of(*devices[i], *devices[j]));
                    } else {
                        EXPECT_EQ(found, network.get_routes().end()) << chain << pairs << i << j;
                    }
                }
        }
}

// A device's routes are those of the network's list that start or end at
// it, in key order, and follow the network's next pass.
TEST(PelgramRoutes, ADevicesRoutesAreThoseAtItAndFollowTheNextPass)
{
    Plan plan;
    std::vector<TestDevice*> devices;
    for (int i = 0; i < 6; ++i)
        devices.push_back(&plan.add(routing_logger_type));
    // Joins devices 0 to 3 in a row, taking the RS232 and network ports in turn so that a device
    // in the middle uses a different port for each neighbour. Devices 4 and 5 stay alone.
    for (std::size_t i = 0; i + 1 < 4; ++i)
        plan.link(*devices[i], i % 2 == 0 ? rs232_port : net_port, *devices[i + 1], i % 2 == 0 ? rs232_port : net_port);
    // Works out a device's routes by going through the whole list and compares them with what the
    // network answers. It is run again after the plan changes, when answers kept from the earlier
    // pass would no longer fit.
    auto check = [&](const char* when) {
        const auto& network = plan.network();
        for (TestDevice* device : devices) {
            std::vector<const PelgramRoute*> expected;
            for (const auto& [key, route] : network.get_routes())
                if (route->first_device() == device || route->last_device() == device)
                    expected.push_back(route);
            EXPECT_EQ(network.routes_at(*device), expected) << when << " " << device->get_name().c_str();
            // Compares addresses, not contents: two calls within one pass must give the same
            // object, so the list is kept and not built for each call.
            EXPECT_EQ(&network.routes_at(*device), &network.routes_at(*device)) << "kept";
            // Each walked outward from the device.
            const PelgramNetwork::Walks& walks = network.walks_from(*device);
            EXPECT_EQ(&network.walks_from(*device), &walks) << "kept";
            ASSERT_EQ(walks.routes.size(), expected.size()) << when;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const PelgramRoute& route = *expected[i];
                const PelgramNetwork::WalkedRoute& walked = walks.routes[i];
                // A route found from its far end is turned round before comparing, because the
                // walks are laid out from the asked device outward.
                const bool from_first = route.first_device() == device;
                std::vector<ProtocolStack*> hops = route.walk();
                if (!from_first)
                    std::reverse(hops.begin(), hops.end());
                EXPECT_EQ(walked.route, &route);
                EXPECT_EQ(walked.first, route.first_device());
                EXPECT_EQ(walked.last, route.last_device());
                EXPECT_EQ(walked.cost, route.cost());
                EXPECT_EQ(walked.link_count, route.link_count());
                EXPECT_EQ(walked.own_end, from_first ? route.first_link() : route.last_link());
                // Checked before the iterators are formed, since a range past the end of hops must
                // not be read.
                ASSERT_LE(walked.end, walks.hops.size());
                // The hops of the device's routes lie one after another in a single vector, and
                // each walked route owns the part from begin up to but not including end.
                EXPECT_EQ(std::vector<ProtocolStack*>(walks.hops.begin() + long(walked.begin),
                                                      walks.hops.begin() + long(walked.end)),
                          hops)
                    << when << " " << device->get_name().c_str() << " route " << i;
                // devices runs in step with hops: the same place gives the stack in one and its
                // device in the other.
                for (std::size_t hop = walked.begin; hop < walked.end; ++hop)
                    EXPECT_EQ(walks.devices[hop], walks.hops[hop]->get_device());
            }
        }
    };
    check("first pass");
    ASSERT_FALSE(plan.network().routes_at(*devices[0]).empty());
    EXPECT_TRUE(plan.network().routes_at(*devices[5]).empty());
    // Device 3 has used only its RS232 port so far. The new link brings device 4 into the row,
    // while device 5 stays without routes.
    plan.link(*devices[3], net_port, *devices[4], net_port);
    check("after a link");
    EXPECT_FALSE(plan.network().routes_at(*devices[4]).empty());
}

TEST(PelgramRoutes, RouteToGivesThePortAndAddressesOrLeavesThemUntouched)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(network_link_type);
    TestDevice& c = plan.add(routing_logger_type);
    TestDevice& lone = plan.add(routing_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    plan.link(b, net_port, c, rs232_port);
    // Start values that a found route would overwrite, so the failed call can be shown to leave
    // all three results alone.
    StrAsc port("unchanged");
    uint2 address = 77;
    uint2 neighbour = 78;
    EXPECT_FALSE(a.get_route_to(&port, &address, &neighbour, lone));
    EXPECT_EQ(std::string(port.c_str()), "unchanged");
    EXPECT_EQ(address, 77);
    EXPECT_EQ(neighbour, 78);
    // The address is that of the target c, whereas the neighbour is the next device on the way, b.
    ASSERT_TRUE(a.get_route_to(&port, &address, &neighbour, c));
    EXPECT_EQ(std::string(port.c_str()), "0");
    EXPECT_EQ(address, c.get_pelgram_address());
    EXPECT_EQ(neighbour, b.get_pelgram_address());
    // The port may be left out with a null pointer. Asked from the other end, the target changes
    // to a while the neighbour is still b, so the route is read from the asking device.
    ASSERT_TRUE(c.get_route_to(nullptr, &address, &neighbour, a));
    EXPECT_EQ(address, a.get_pelgram_address());
    EXPECT_EQ(neighbour, b.get_pelgram_address());
}

// Only makes the activity; the caller adds it to the model. The interval is set before that, so
// the pass that the adding starts already sees it. The cast to a reference throws if the device
// made another type of activity.
SharedPtr<ActivityBase> activity(TestDevice& source, TestDevice& target, uint4 interval)
{
    auto made = source.create_activity(target, test_activity_kind);
    dynamic_cast<TestActivity&>(*made).interval = interval;
    return made;
}

TEST(PelgramActivities, AStackTakesTheLargestIntervalOfTheRoutesOverIt)
{
    Plan plan;
    TestDevice& a = plan.add(activity_logger_type);
    TestDevice& b = plan.add(activity_logger_type);
    TestDevice& lone = plan.add(activity_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    plan.model.add_activity(activity(a, b, 120000));
    plan.model.add_activity(activity(b, a, 90000));
    plan.model.add_activity(activity(a, lone, 500000));
    // Both polls run over the same route, so each end takes the larger of 120000 and 90000,
    // whichever end polls. The 500000 towards lone has no route and raises nothing, not even at a.
    EXPECT_EQ(a.get_stacks()[0]->get_activity_interval(), 120000u);
    EXPECT_EQ(b.get_stacks()[0]->get_activity_interval(), 120000u);
    EXPECT_EQ(lone.get_stacks()[0]->get_activity_interval(), 60000u) << "no route: unchanged";
}

TEST(PelgramActivities, TheIntervalsAreTheSameWhetherTheRoutesWereAskedForBeforeOrNot)
{
    // a and two more loggers around a network link, one logger alone; the
    // polls run both ways between them. Before the routes are asked for,
    // the analysis looks up the polls' pairs among the routes it found;
    // after, it asks the made routes.
    std::vector<std::vector<uint4>> seen;
    for (bool asked_before : {false, true}) {
        SCOPED_TRACE(asked_before ? "routes asked for before the polls" : "routes never asked for");
        Plan plan;
        TestDevice& a = plan.add(activity_logger_type);
        TestDevice& hub = plan.add(network_link_type);
        TestDevice& c = plan.add(activity_logger_type);
        TestDevice& e = plan.add(activity_logger_type);
        TestDevice& lone = plan.add(activity_logger_type);
        plan.link(a, rs232_port, hub, rs232_port);
        plan.link(hub, net_port, c, rs232_port);
        plan.link(hub, net_port, e, rs232_port);
        if (asked_before) {
            // The question matters as much as the answer: it has the routes made before the first
            // poll is added.
            ASSERT_FALSE(plan.network().get_routes().empty());
        }
        plan.model.add_activity(activity(c, a, 120000));
        plan.model.add_activity(activity(a, e, 300000));
        plan.model.add_activity(activity(e, c, 90000));
        plan.model.add_activity(activity(a, lone, 500000));
        // a is on the polls of 120000 and 300000, c on 120000 and 90000, e on 300000 and 90000,
        // and each takes its largest.
        EXPECT_EQ(a.get_stacks()[0]->get_activity_interval(), 300000u);
        EXPECT_EQ(c.get_stacks()[0]->get_activity_interval(), 120000u);
        EXPECT_EQ(e.get_stacks()[0]->get_activity_interval(), 300000u);
        EXPECT_EQ(lone.get_stacks()[0]->get_activity_interval(), 60000u) << "no route: unchanged";
        // Gathers the intervals of all stacks in plan order, the network link's too, which the
        // four checks above do not look at.
        std::vector<uint4> intervals;
        for (const auto& station : plan.model.get_stations())
            for (const auto& device : station->get_devices())
                for (const auto& stack : device->get_stacks())
                    intervals.push_back(stack->get_activity_interval());
        seen.push_back(intervals);
    }
    EXPECT_EQ(seen[0], seen[1]);
}

// What the analysis leaves: every device's warnings, every stack's
// activity interval and the routes' keys.
std::vector<std::string> analysis_of(const Plan& plan)
{
    // The results become lines of text, so two states can be compared as a whole and a difference
    // shows with the device or key it concerns.
    std::vector<std::string> out;
    for (const auto& station : plan.model.get_stations())
        for (const auto& device : station->get_devices()) {
            for (const std::string& text : warnings_of(*device))
                out.push_back(std::string(device->get_name().c_str()) + " warns " + text);
            for (const auto& stack : device->get_stacks())
                out.push_back(std::string(device->get_name().c_str()) + " stack " + std::to_string(stack->get_id()) +
                              " interval " + std::to_string(stack->get_activity_interval()));
        }
    for (const auto& [key, route] : plan.network().get_routes())
        out.push_back("route " + std::to_string(key));
    return out;
}

TEST(PelgramActivities, AnActivityNoticeLeavesWhatTheWholeAnalysisWould)
{
    // a - link - c in a row, d alone; a polls c and d.
    struct Case {
        // Each change ends with a notice after which the analysis may do less than a whole pass.
        // The test compares its result with that of a whole pass.
        const char* what;
        std::function<void(Plan&, std::vector<TestDevice*>&, std::vector<SharedPtr<ActivityBase>>&)> change;
    } cases[] = {
        {"an activity added",
         [](Plan& plan, std::vector<TestDevice*>& d, std::vector<SharedPtr<ActivityBase>>&) {
             plan.model.add_activity(activity(*d[2], *d[0], 900000));
         }},
        {"an activity removed",
         [](Plan& plan, std::vector<TestDevice*>&, std::vector<SharedPtr<ActivityBase>>& polls) {
             plan.model.remove_activity(*polls[0]);
         }},
        {"a device that leaves with its activities",
         [](Plan& plan, std::vector<TestDevice*>& d, std::vector<SharedPtr<ActivityBase>>&) {
             // d[2] may no longer be valid after this. What follows goes through the model's
             // stations and does not use the pointer again.
             plan.stations[2]->remove_device(*d[2]);
         }},
        {"an activity after properties were applied",
         [](Plan& plan, std::vector<TestDevice*>& d, std::vector<SharedPtr<ActivityBase>>&) {
             // The new address changes the keys of the routes that end at this device. The
             // activity added afterwards must therefore not be worked out from the keys found
             // before.
             d[2]->set_pelgram_address(uint2(d[2]->get_pelgram_address() + 100));
             plan.model.notify_properties_applied();
             plan.model.add_activity(activity(*d[2], *d[0], 700000));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan plan;
        std::vector<TestDevice*> d;
        for (uint4 type : {activity_logger_type, network_link_type, activity_logger_type, activity_logger_type})
            d.push_back(&plan.add(type));
        plan.link(*d[0], rs232_port, *d[1], rs232_port);
        plan.link(*d[1], net_port, *d[2], rs232_port);
        // One poll runs over a route and one goes to the device that nothing is linked to, so the
        // starting state has both an interval and missing-route warnings to keep right.
        std::vector<SharedPtr<ActivityBase>> polls{activity(*d[0], *d[2], 120000), activity(*d[0], *d[3], 300000)};
        for (const auto& poll : polls)
            plan.model.add_activity(poll);
        c.change(plan, d, polls);
        // Taken before notify_changed, which would replace what the notice left by the result of a
        // whole pass and leave nothing to compare.
        const std::vector<std::string> after_notice = analysis_of(plan);
        plan.model.notify_changed();
        EXPECT_EQ(after_notice, analysis_of(plan));
    }
}

uint4 packet_size_of(TestDevice& logger)
{
    return logger.pelgram_layer->get_max_packet_size();
}

TEST(PelgramPacketSizes, EachLayerTakesTheSmallestSizeOfItsRoutes)
{
    RadioPlan radio(0, 1);
    EXPECT_EQ(packet_size_of(*radio.a), test_radio_packet_limit);
    EXPECT_EQ(packet_size_of(*radio.b), test_radio_packet_limit);
    // The limit is passed on to the Pelgram layers at the ends; nothing is written back into the
    // radio layer it came from.
    EXPECT_EQ(radio_layer_of(*radio.r1).get_max_packet_size(), no_value) << "the radio keeps its own limit";

    Plan direct;
    TestDevice& a = direct.add(pelgram_logger_type);
    TestDevice& b = direct.add(pelgram_logger_type);
    direct.link(a, rs232_port, b, rs232_port);
    // With no limit along the route the size stays unset.
    EXPECT_EQ(packet_size_of(a), no_value);
    EXPECT_EQ(packet_size_of(b), no_value);
}

TEST(PelgramPacketSizes, ALimitFurtherOnReachesTheLayersAtTheRoutesStart)
{
    // x - a - radio - radio - b, x first in the plan: the route from x to b
    // is found from x, and crosses the radio only on its second link; x's
    // layer still takes the radio's limit.
    Plan plan;
    TestDevice& x = plan.add(routing_logger_type);
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& r1 = plan.add(radio_type);
    TestDevice& r2 = plan.add(radio_type);
    TestDevice& b = plan.add(routing_logger_type);
    radio_layer_of(r2).set_radio_role(1);
    plan.link(x, net_port, a, net_port);
    plan.link(a, rs232_port, r1, rs232_port);
    plan.link(r1, radio_port, r2, radio_port);
    plan.link(r2, rs232_port, b, rs232_port);
    auto route = plan.network().find_route(&x, &b);
    ASSERT_NE(route, plan.network().get_routes().end());
    // The case is only the one meant if the route starts at x, so that the limit is met after x's
    // layer has been passed.
    ASSERT_EQ(route->second->first_device(), &x);
    EXPECT_EQ(packet_size_of(x), test_radio_packet_limit);
    EXPECT_EQ(packet_size_of(b), test_radio_packet_limit);
}

TEST(PelgramPacketSizes, ALoggerBehindARadioTakesItsLimitWhateverTheKeyOrder)
{
    // a reaches c through a 240 radio and d directly; a's one Pelgram layer
    // serves both, and the unlimited route's key (a, d) comes last: the layer
    // must still not plan packets larger than the radio carries.
    Plan plan;
    TestDevice& a = plan.add(pelgram_logger_type);
    TestDevice& r1 = plan.add(radio_type);
    TestDevice& r2 = plan.add(radio_type);
    TestDevice& c = plan.add(pelgram_logger_type);
    TestDevice& d = plan.add(pelgram_logger_type);
    radio_layer_of(r2).set_radio_role(1);
    plan.link(a, rs232_port, r1, rs232_port);
    plan.link(r1, radio_port, r2, radio_port);
    plan.link(r2, rs232_port, c, rs232_port);
    plan.link(a, sdc_port, d, sdc_port);
    // Makes sure the unlimited route really has the larger key. A layer that simply took the size
    // of the last route would then end at no_value, and the next check would show it.
    ASSERT_LT(key_of(a, c), key_of(a, d));
    EXPECT_EQ(packet_size_of(a), test_radio_packet_limit);
    EXPECT_EQ(packet_size_of(c), test_radio_packet_limit);
    EXPECT_EQ(packet_size_of(d), no_value);
    // Another pass over the unchanged plan marks nothing.
    a.marks = c.marks = d.marks = 0;
    plan.model.notify_changed();
    EXPECT_EQ(a.marks + c.marks + d.marks, 0u);
}

} // namespace

namespace {

// A port of the logger that takes any number of links (its Pelgram layer on
// top), so one end stack can end several Pelgram links.
SharedPtr<ProtocolStack> hub(TestDevice& logger)
{
    // The layer on top is the logger's own pelgram_layer and not a new one, so what is set through
    // this port's stack is set on the layer the logger keeps. The lower layer is given no_value
    // where a port for a single link has 1.
    return logger.add_port(net_port, 70, "Hub",
                           {SharedPtr<ProtocolStackMember>(new TestLayer(&logger, "net", no_value)),
                            logger.pelgram_layer});
}

// Groups the three values so that a test compares them in one go; the defaulted comparison needs
// C++20.
struct Discovery {
    uint4 beacon, verify;
    bool constrained;
    bool operator==(const Discovery&) const = default;
};

// GoogleTest finds this through the type's namespace and prints a failing value in words instead
// of bytes.
std::ostream& operator<<(std::ostream& out, const Discovery& d)
{
    return out << "beacon " << d.beacon << " verify " << d.verify << (d.constrained ? " constrained" : "");
}

Discovery discovery_of(const ProtocolStack& stack)
{
    // False keeps unset apart from 0. That matters here, since a verify interval of 0 is a real
    // result when the activity interval is 0.
    return {stack.get_beacon_interval(false), stack.get_verify_interval(false), stack.is_constrained()};
}

constexpr Discovery unset{no_value, no_value, false};

TEST(PelgramDiscovery, APointToPointLinkBeaconsFromOneEnd)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    // Both ends verify at 90000, which is 60000 and a half more, but only the first end of the
    // link gets a beacon interval.
    EXPECT_EQ(discovery_of(*a.get_stacks()[0]), (Discovery{60000, 90000, false}));
    EXPECT_EQ(discovery_of(*b.get_stacks()[0]), (Discovery{no_value, 90000, false}));

    // A first end without a layer that takes a beacon: the last end beacons.
    Plan bare;
    TestDevice& c = bare.add(routing_logger_type);
    TestDevice& d = bare.add(routing_logger_type);
    // This port has no Pelgram layer, so the link's first end has nothing to hold a beacon
    // interval.
    auto plain = c.add_port(9, 1, "Plain", {SharedPtr<ProtocolStackMember>(new TestLayer(&c, "pass", 1))});
    bare.model.add_link(plain, d.get_stacks()[0]);
    EXPECT_EQ(discovery_of(*d.get_stacks()[0]), (Discovery{60000, 90000, false}));
}

TEST(PelgramDiscovery, SharedEndsBeaconAndClustersAreConstrained)
{
    // a's hub ends two links, b's port one: a gets the values, b none.
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    TestDevice& c = plan.add(routing_logger_type);
    auto a_hub = hub(a);
    plan.model.add_link(a_hub, b.get_stacks()[0]);
    plan.model.add_link(a_hub, c.get_stacks()[0]);
    // The end that serves two links gets beacon and verify interval; the single ends get neither,
    // unlike the ends of a point-to-point link.
    EXPECT_EQ(discovery_of(*a_hub), (Discovery{60000, 90000, false}));
    EXPECT_EQ(discovery_of(*b.get_stacks()[0]), unset);

    // Both ends shared: every link reached through shared ends is constrained.
    Plan both;
    TestDevice& p = both.add(routing_logger_type);
    TestDevice& q = both.add(routing_logger_type);
    TestDevice& r = both.add(routing_logger_type);
    TestDevice& s = both.add(routing_logger_type);
    auto p_hub = hub(p);
    auto q_hub = hub(q);
    // This link joins two shared ends, which makes one cluster of the plan. r and s hang on one
    // hub each and are constrained with it, though their own ports end a single link.
    both.model.add_link(p_hub, q_hub);
    both.model.add_link(p_hub, r.get_stacks()[0]);
    both.model.add_link(q_hub, s.get_stacks()[0]);
    for (const ProtocolStack* stack : {p_hub.get(), q_hub.get(), r.get_stacks()[0].get(), s.get_stacks()[0].get()})
        EXPECT_TRUE(stack->is_constrained()) << stack->get_device_name().c_str();
    // Being constrained is all that r gets: the intervals stay unset at a single end.
    EXPECT_EQ(discovery_of(*r.get_stacks()[0]), (Discovery{no_value, no_value, true}));
}

TEST(PelgramDiscovery, TheVerifyIntervalIsHalfAgainTheActivityInterval)
{
    // The half is rounded down: 60001 gives 90001, not 90002. An interval of 0 gives 0 and is not
    // taken for unset.
    struct Case {
        uint4 interval, verify;
    } cases[] = {{0, 0}, {60001, 90001}, {120000, 180000}};
    for (const auto& k : cases) {
        Plan plan;
        TestDevice& a = plan.add(activity_logger_type);
        TestDevice& b = plan.add(activity_logger_type);
        plan.link(a, rs232_port, b, rs232_port);
        plan.model.add_activity(activity(a, b, k.interval));
        EXPECT_EQ(a.get_stacks()[0]->get_verify_interval(false), k.verify) << k.interval;
        EXPECT_EQ(b.get_stacks()[0]->get_verify_interval(false), k.verify) << k.interval;
    }
}

TEST(PelgramDiscovery, ASecondPassMarksNothing)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    TestDevice& c = plan.add(routing_logger_type);
    auto a_hub = hub(a);
    plan.model.add_link(a_hub, b.get_stacks()[0]);
    plan.model.add_link(a_hub, c.get_stacks()[0]);
    // The passes run while building have marked the devices. From here on the values are already
    // right, and proposing the same ones again must not count as a change.
    a.marks = b.marks = c.marks = 0;
    plan.model.notify_changed();
    EXPECT_EQ(a.marks + b.marks + c.marks, 0u);
}

TEST(PelgramDiscovery, APassThatFailsWithdrawsItsProposals)
{
    Plan plan;
    TestDevice& a = plan.add(activity_logger_type);
    TestDevice& b = plan.add(activity_logger_type);
    TestDevice& c = plan.add(routing_logger_type);
    TestDevice& d = plan.add(routing_logger_type);
    // Kept under a name of its own so the test can switch the failure on and off while the layer
    // sits in d's port.
    auto failing = SharedPtr<TestLayer>(new TestLayer(&d, "rs232", 1));
    auto d_port = d.add_port(9, 1, "Failing", {failing, d.pelgram_layer});
    // a and b are linked first, so the pass comes to them before it reaches the port that fails.
    // Only then are there proposals to withdraw.
    plan.link(a, rs232_port, b, rs232_port);
    plan.model.add_link(c.get_stacks()[0], d_port);
    const Discovery first_end{60000, 90000, false};
    const Discovery last_end{no_value, 90000, false};
    ASSERT_EQ(discovery_of(*a.get_stacks()[0]), first_end);

    // The pass fails at d's port, after it has proposed values for a and b.
    failing->set_failing(true);
    // The exception comes out of add_activity itself, but the activity stays in the model: the
    // later pass finds its 120000 and sets 180000 from it.
    EXPECT_THROW(plan.model.add_activity(activity(a, b, 120000)), std::runtime_error);
    // Asks with the getters that prefer a staged value, so a proposal of 180000 left behind would
    // show here at once.
    EXPECT_EQ(discovery_of(*a.get_stacks()[0]), first_end) << "nothing proposed stays";
    EXPECT_EQ(discovery_of(*b.get_stacks()[0]), last_end);
    a.marks = b.marks = 0;

    // Once the fault is gone the next pass brings the values up to date.
    failing->set_failing(false);
    plan.model.notify_changed();
    EXPECT_EQ(discovery_of(*a.get_stacks()[0]), (Discovery{60000, 180000, false}));
    EXPECT_EQ(discovery_of(*b.get_stacks()[0]), (Discovery{no_value, 180000, false}));
    // Counted since the reset after the failed pass, so the one mark belongs to the pass that
    // succeeded.
    EXPECT_EQ(a.marks, 1u);
}

// An agent that counts its analyses.
class CountingAgent : public PelgramAgentBase {
public:
    explicit CountingAgent(Model& model) : PelgramAgentBase(model, 3) {}
    // Replaces the analysis by a count, which leaves the base class to decide when it is run.
    void on_model_changed(Model&) override { ++runs; }
    int runs = 0;
};

TEST(PelgramAgents, WhileAPlanIsReadOnlyActivityNoticesRunTheAnalysis)
{
    Model model;
    CountingAgent agent(model);
    // The test plays the reader and calls the begin and end of a load itself, so it can look at
    // the agent in between.
    agent.on_load_begin(model);
    auto station = add_test_station(model, {activity_logger_type});
    auto other = add_test_station(model, {activity_logger_type});
    EXPECT_EQ(agent.runs, 0);
    // An activity notice gets through during the load, while the two stations added before it ran
    // nothing.
    model.add_activity(activity(device_at(*station, 0), device_at(*other, 0), 60000));
    EXPECT_EQ(agent.runs, 1);
    agent.on_load_end(model);
    EXPECT_EQ(agent.runs, 1) << "the base runs nothing at the end of a load";
    add_test_station(model, {activity_logger_type});
    // One run from the activity and two from adding a station with one device: 1 + 2 = 3. The load
    // has ended, so these notices are no longer held back.
    EXPECT_EQ(agent.runs, 3) << "the station's notice and its device's";
}

TEST(PelgramAgents, AfterAPlanIsReadRolesAndRoutesStand)
{
    Plan plan;
    TestDevice& a = plan.add(routing_logger_type);
    TestDevice& b = plan.add(routing_logger_type);
    TestDevice& c = plan.add(routing_logger_type);
    plan.link(a, rs232_port, b, rs232_port);
    plan.link(b, net_port, c, net_port);
    // read keeps the model that the references below point into, so it has to stay in scope to the
    // end of the test.
    PlanRead read = read_text(plan_text(plan.model));
    const Model& model = *read.model;
    DeviceBase& middle = *model.get_stations()[1]->get_devices()[0];
    EXPECT_TRUE(middle.is_router());
    // Three devices in a row give three routes, the two neighbouring pairs and the one through the
    // middle. That last one needs the middle device's router role, so roles must be settled before
    // routes after a read.
    EXPECT_EQ(model.get_pelgram_network().get_routes().size(), 3u);
    // Written again, the plan reads the same.
    EXPECT_EQ(plan_text(*read.model), plan_text(plan.model));
}

} // namespace
