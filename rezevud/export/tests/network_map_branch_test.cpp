// The server computer's branch: which routes are walked and in what order,
// and a plan's branch exported to the server stand-in process, after which
// a second export of the same branch has nothing to change.
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/export/network_map_branch.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/models/netlink/netlink_models.h"
#include "rezevud/models/netlink/tests/support/netlink_plan.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "veyra/harvex/map_export.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

// One row of the route order table. The numbers in walked are positions in routes, listed in the
// order the routes are to be walked, so a dropped route is simply missing from them.
struct OrderCase {
    const char* what;
    std::vector<RouteShape> routes;
    std::vector<std::size_t> walked;
};

// The three ends are told apart by address alone. All hold zero, so an ordering that compared the
// values would take every pair of ends for the same one.
const int a = 0, b = 0, c = 0;

TEST(BranchRouteOrder, DropsOnlyARouteThatACheaperLaterOneWithTheSameEndsFollows)
{
    // A route is its two ends, its cost and its number of links. In the row with four routes of
    // one link, the a-b route of 10 outlives the 20 after it but falls to the 9 at position 3, and
    // so does the 20. The a-c route has other ends and stays, which leaves 1 and 3. In the row
    // after it nothing is dropped: link counts 3, 1, 3, 2 give the walk 1, 3, 0, 2, with 0 before
    // 2 because equal counts keep their order.
    const std::vector<OrderCase> cases = {
        {"cheaper later: the earlier goes", {{&a, &b, 10, 1}, {&a, &b, 5, 1}}, {1}},
        {"cheaper later the other way round", {{&a, &b, 10, 1}, {&b, &a, 5, 1}}, {1}},
        {"cheaper first: both stay", {{&a, &b, 5, 1}, {&a, &b, 10, 1}}, {0, 1}},
        {"equal costs: both stay", {{&a, &b, 7, 1}, {&a, &b, 7, 1}}, {0, 1}},
        {"other ends are never compared", {{&a, &b, 10, 1}, {&a, &c, 5, 1}}, {0, 1}},
        {"the cheapest anywhere after counts", {{&a, &b, 10, 1}, {&a, &c, 1, 1}, {&a, &b, 20, 1}, {&a, &b, 9, 1}},
         {1, 3}},
        {"fewest links first, ties keep their order",
         {{&a, &b, 1, 3}, {&a, &c, 1, 1}, {&b, &c, 1, 3}, {&c, &a, 1, 2}}, {1, 3, 0, 2}},
        {"no route", {}, {}},
    };
    for (const OrderCase& each : cases)
        EXPECT_EQ(order_branch_routes(each.routes), each.walked) << each.what;
}

// Seeded route key lists: a run of addresses every one in use (where the
// searches land exactly) with scattered ones around it, most pairs joined,
// and one to three own addresses below, inside and above the run. The
// searches find what a look at every key finds.
TEST(BranchRouteSearch, FindsEveryKeyHoldingAnOwnAddress)
{
    // The seed is the whole input of a round, so a failure can be run again from the number in the
    // trace.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // The generator's raw numbers are fixed by the standard but the distribution's mapping is
        // not, so one seed can give other lists under another standard library. Both bounds are
        // included.
        auto pick = [&](uint4 low, uint4 high) { return std::uniform_int_distribution<uint4>(low, high)(random); };
        std::set<uint2> addresses;
        const uint4 run_start = pick(1, 3000);
        // A length of 0 is allowed and leaves only the scattered addresses.
        const uint4 run_length = pick(0, 120);
        for (uint4 address = run_start; address < run_start + run_length; ++address)
            addresses.insert(uint2(address));
        // The set drops a scattered address that is already in the run and keeps the rest in
        // ascending order, which the key building below relies on.
        for (uint4 i = pick(0, 30); i > 0; --i)
            addresses.insert(uint2(pick(1, 0xfffe)));
        // A route needs two different addresses, so a round with fewer has no key to search.
        if (addresses.size() < 2)
            continue;
        const std::vector<uint2> in_use(addresses.begin(), addresses.end());
        // Own addresses are drawn from those in use, and the same one may be drawn twice, so the
        // set ends with one to three.
        std::set<uint2> own;
        for (uint4 i = pick(1, 3); i > 0; --i)
            own.insert(in_use[pick(0, uint4(in_use.size() - 1))]);
        // The chance in percent that a pair gets a route, from every second pair up to all of
        // them.
        const uint4 joined = pick(50, 100);
        PelgramNetwork::routes_type routes;
        // Because j starts above i and in_use ascends, the smaller address lands in the upper half
        // and the keys come out in ascending order without a sort. Addresses 12 and 4000 give 12 *
        // 65536 + 4000 = 790432. The widening to uint4 comes before the shift, since a uint2 would
        // be promoted to int and an address of 0x8000 or more would run into its sign bit. The
        // null second member leaves the search only the keys to work from.
        for (std::size_t i = 0; i < in_use.size(); ++i)
            for (std::size_t j = i + 1; j < in_use.size(); ++j)
                if (pick(1, 100) <= joined)
                    routes.emplace_back((uint4(in_use[i]) << 16) | in_use[j], nullptr);
        // The plain answer to compare with: both halves of each key are tested, and a key whose
        // two halves are both own addresses is still listed once.
        std::vector<std::size_t> expected;
        for (std::size_t at = 0; at < routes.size(); ++at)
            if (own.count(uint2(routes[at].first >> 16)) != 0 || own.count(uint2(routes[at].first & 0xffff)) != 0)
                expected.push_back(at);
        // The comparison covers order and repeats too, so positions must come back ascending and
        // each one once.
        EXPECT_EQ(routes_at_addresses(routes, own), expected);
    }
}

// Answers the export flow without a user: a list with changes is confirmed, an empty one
// cancelled. The two paths leave different traces, which the tests use to tell an applied export
// from one that had nothing to do.
class BranchExportClient : public Veyra::Harvex::MapExportClient {
public:
    void on_changes(Veyra::Harvex::MapExport* flow, const ElementHandle&, const ElementHandle& list) override
    {
        // Kept on both paths, so a test can look at the list after the flow is gone.
        changes = list;
        if (list->child_count() > 0) {
            // Confirming does not end the run; done waits for on_finished, which reports how the
            // changes went.
            flow->confirm();
            return;
        }
        // With nothing to apply the run ends here, so done is set at once and finished stays
        // empty.
        flow->cancel();
        done = true;
    }
    void on_finished(Veyra::Harvex::MapExport*, bool applied, const std::string& text) override
    {
        finished = applied ? "applied" : "failed " + text;
        done = true;
    }
    // Null until on_changes has been called, so a run that fails earlier leaves it null.
    ElementHandle changes;
    // "applied", or "failed " and the reason. Empty means that no end was reported, as after a
    // cancel.
    std::string finished;
    bool done = false;
};

// Gives the element as text, so that two trees can be compared whole and names can be searched for
// by position.
std::string text_of(const ElementHandle& element)
{
    std::ostringstream text;
    element->output(text, false);
    return text.str();
}

// Holds a plan with one server computer, to which each test adds its own loggers and links before
// it builds the branch.
class BranchExport : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        // The types are registered before the first device is made from a type code, which happens
        // at the end of this method.
        register_device_types();
        register_harvex_models();
        register_kv9_models();
        register_netlink_models();
        server = &dynamic_cast<DevHarvex&>(add_device(harvex_type_code, "Office", "Server"));
    }

    // Makes a station with a single device and names both. The local handle to the station ends
    // with the call, so the returned reference relies on the model holding the station. Callers
    // cast it to the device class, and a wrong type code ends in std::bad_cast.
    DeviceBase& add_device(uint4 type, const char* station, const char* device)
    {
        Tev::SharedPtr<Station> made = add_test_station(model, {type});
        made->set_name(station);
        DeviceBase& added = *made->get_devices().front();
        added.set_name(device);
        return added;
    }

    // Joins a new logger to a serial port stack of its own on the server, so two calls give two
    // separate ports.
    DevKv9& add_logger(const char* station, uint2 address, const char* com)
    {
        DevKv9& logger = dynamic_cast<DevKv9&>(add_device(Kv9Type::kv9, station, "Logger"));
        logger.set_pelgram_address(address);
        Tev::SharedPtr<DeviceLink> link =
            model.add_link(server->make_stack(DevHarvex::serial_port), logger.port(Kv9Port::cpi));
        // EXPECT and not ASSERT, because ASSERT can only return from a void function; the test for
        // null below then guards the use of the link.
        EXPECT_TRUE(link);
        if (link)
            dynamic_cast<MySerialPort&>(*link->get_first()->get_members().front()).set_port_name(com);
        return logger;
    }

    // Runs one whole export and gives back what the client saw. A run that times out is recorded
    // as a failure but still returns, so callers check changes before they use it.
    BranchExportClient run_export(const ElementHandle& planned)
    {
        // Declared before the flow, which keeps a pointer to it, so the flow is destroyed first.
        BranchExportClient client;
        Veyra::Harvex::MapExport flow;
        flow.set_logon(u"planner", u"", u"Plotwise");
        flow.set_planned_map(planned);
        flow.start(&client, new_router());
        // Either ending sets done, so the wait covers an applied, a failed and a cancelled run.
        EXPECT_TRUE(poll_until([&] { return client.done; }, 60000));
        return client;
    }

    Tev::Testing::TestSecretKey key;
    Model model;
    // Points into the model, which owns the device; null until SetUp has run.
    DevHarvex* server = nullptr;
};

// Each TEST_P of the fixture runs once for each value listed here, so another front is added by
// adding its name.
INSTANTIATE_TEST_SUITE_P(Fronts, BranchExport, ::testing::Values("tcp"), Veyra::Testing::front_name);

} // namespace

TEST_P(BranchExport, AServerWithoutRoutesGivesAnEmptyMap)
{
    // Comparing the text with that of a bare element catches a stray attribute as well as a stray
    // child.
    const ElementHandle branch = build_branch(model, *server);
    EXPECT_EQ(text_of(branch), text_of(ElementHandle(new Tev::Xml::Element(u"network-map"))));
}

TEST_P(BranchExport, TheBranchReachesTheServerAndASecondExportChangesNothing)
{
    // The prefix goes before the names on the server: station North becomes Net_North.
    model.set_model_prefix("Net");
    add_logger("North", 12, "COM1");
    add_logger("South", 13, "COM2");
    const ElementHandle branch = build_branch(model, *server);
    const std::string planned = text_of(branch);
    // Each logger once.
    EXPECT_EQ(planned.find("Net_North"), planned.rfind("Net_North")) << planned;

    BranchExportClient first = run_export(branch);
    EXPECT_EQ(first.finished, "applied");
    // In the reply the last number of an entry is its depth: Net_COM1 at 0, Net_pel-4000 at 1
    // below it and Net_North at 2 below that, then the same again for the second logger.
    const std::string map = front->command("map show");
    // Each logger under its own port and Pelgram port elements.
    EXPECT_EQ(map, "ok 7 Net_COM1/11/0 Net_pel-4000/36/1 Net_North/63/2 Net_COM2/11/0 Net_pel-4001/36/1 "
                   "Net_South/63/2");

    // A fresh branch of the unchanged plan is what the server holds.
    BranchExportClient second = run_export(build_branch(model, *server));
    // Stops the test here if no change list came, since the next line reads through the handle.
    ASSERT_TRUE(second.changes);
    EXPECT_EQ(second.changes->child_count(), 0u) << text_of(second.changes);
    // Empty because the client cancels an empty list, so no result is ever reported.
    EXPECT_EQ(second.finished, "");
}

TEST_P(BranchExport, LoggersAboveAndBelowTheServersAddressesAreBothInTheBranch)
{
    // The server's ports take addresses from 4000 up: a route's key puts
    // the smaller address first, the server's either side.
    add_logger("Low", 12, "COM1");
    // Higher than the server's ports, so here the server's address is the smaller one and takes
    // the upper half of the key. For 12 and 3999 it takes the lower half, and 3999 sits directly
    // below the first port.
    add_logger("High", 4090, "COM2");
    add_logger("Middle", 3999, "COM3");
    const std::string planned = text_of(build_branch(model, *server));
    // The quotes are part of the search, so a whole attribute value has to match. No prefix is set
    // in this test, so the names stand bare.
    for (const char* name : {"\"Low\"", "\"High\"", "\"Middle\"", "\"pel-4000\"", "\"pel-4001\"",
                             "\"pel-4002\""})
        EXPECT_NE(planned.find(name), std::string::npos) << name << " in " << planned;
}

// The logger has no link to the server itself and is reached only through the network link, so the
// branch has to nest it there and not list it again.
TEST_P(BranchExport, ALoggerBehindANetworkLinkIsExportedOnceAndThenLeftAlone)
{
    model.set_model_prefix("Net");
    DeviceBase& link = add_device(yv520_type_code, "Mast", "Link");
    link.set_pelgram_address(20);
    ASSERT_TRUE(model.add_link(server->make_stack(DevHarvex::tcp_client_port),
                               netlink_stack(link, NetlinkStack::tcp_server)));
    // Without an address on the host, build_branch throws for a TCP link.
    dynamic_cast<NetlinkDevice&>(link).get_interfaces().front()->set_address("192.168.1.20");
    DevKv9& logger = dynamic_cast<DevKv9&>(add_device(Kv9Type::kv9, "North", "Logger"));
    logger.set_pelgram_address(12);
    ASSERT_TRUE(model.add_link(netlink_stack(link, NetlinkStack::sdc7), logger.port(Kv9Port::sdc7)));

    const ElementHandle branch = build_branch(model, *server);
    const std::string planned = text_of(branch);
    // The network link holds the logger, under the server's TCP and
    // Pelgram port elements.
    for (const char* name : {"\"Net_Mast-20\"", "\"Net_North\""})
        EXPECT_EQ(planned.find(name), planned.rfind(name)) << name << " in " << planned;
    // A parent's opening tag is written before its children, so the link's name has to come first.
    EXPECT_LT(planned.find("Net_Mast-20"), planned.find("Net_North")) << planned;

    // The device adds as the log shows them: "in SESSION 106 ...".
    auto adds_since = [&](std::size_t mark) {
        // Counts the lines after the mark whose third word is 106. A line with fewer words leaves
        // type empty and is not counted.
        std::size_t adds = 0;
        for (const std::string& line : log_lines("in ", mark)) {
            std::istringstream words(line);
            std::string direction, session, type;
            words >> direction >> session >> type;
            adds += type == "106";
        }
        return adds;
    };
    const std::size_t before = log_mark();
    BranchExportClient first = run_export(branch);
    EXPECT_EQ(first.finished, "applied");
    // One add for the network link and one for the logger are the least this plan needs; the exact
    // number is left open.
    EXPECT_GE(adds_since(before), 2u);
    const std::string map = front->command("map show");
    for (const char* held : {"Net_Mast-20/45/", "Net_North/63/"})
        EXPECT_NE(map.find(held), std::string::npos) << held << " in " << map;
    EXPECT_LT(map.find("Net_Mast-20/45/"), map.find("Net_North/63/")) << map;

    // Marked after the first export, so its adds do not count against the second.
    const std::size_t mark = log_mark();
    BranchExportClient second = run_export(build_branch(model, *server));
    ASSERT_TRUE(second.changes);
    EXPECT_EQ(second.changes->child_count(), 0u) << text_of(second.changes);
    EXPECT_EQ(second.finished, "");
    EXPECT_EQ(front->command("map show"), map);
    // Looks at what the server received, so an add that never showed in the change list would
    // still be noticed.
    EXPECT_EQ(adds_since(mark), 0u);
}

// Each TCP client port of the server reaches its host at that host's
// address, one port element each; a link whose host has no address stops
// the whole branch with a failure that names it, before anything is sent.
TEST_P(BranchExport, TcpClientLinksGetAPortEachAndOneWithoutAnAddressStopsTheBranch)
{
    std::vector<NetlinkDevice*> links;
    for (const char* station : {"Mast", "Ridge"}) {
        auto& link = dynamic_cast<NetlinkDevice&>(add_device(yv520_type_code, station, "Link"));
        // links.size() is 0 and then 1, which gives the two hosts addresses 20 and 21.
        link.set_pelgram_address(uint2(20 + links.size()));
        ASSERT_TRUE(model.add_link(server->make_stack(DevHarvex::tcp_client_port),
                                   netlink_stack(link, NetlinkStack::tcp_server)));
        links.push_back(&link);
    }
    // Only Mast gets its address here; Ridge is left without one to bring on the failure.
    links[0]->get_interfaces().front()->set_address("192.168.1.20");
    const std::size_t before = log_mark();
    try {
        build_branch(model, *server);
        // Reached only when build_branch returns instead of throwing.
        ADD_FAILURE() << "a branch with a TCP port of no address";
    } catch (const std::exception& e) {
        // The whole text is compared, because it has to name both ends of the link and tell the
        // user what to do.
        EXPECT_EQ(std::string(e.what()),
                  "The network map is not made: the TCP link of Office:Server to Ridge:Link has no address to "
                  "connect to. Give Ridge:Link an IP address (its station's properties) and try again; nothing was "
                  "sent to the server.");
    }
    EXPECT_TRUE(log_lines("in ", before).empty()) << "nothing reached the server";

    // The same model is used again, so the failed attempt must have left it fit for another build.
    links[1]->get_interfaces().front()->set_address("192.168.1.21");
    const std::string planned = text_of(build_branch(model, *server));
    for (const char* name : {"\"tcp-192.168.1.20\"", "\"tcp-192.168.1.21\""})
        EXPECT_NE(planned.find(name), std::string::npos) << name << " in " << planned;
    // The port's name is "tcp-" and the address, so an empty address would show as this bare name.
    EXPECT_EQ(planned.find("\"tcp-\""), std::string::npos) << planned;
}
