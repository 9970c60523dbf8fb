#include "rezevud/model/model.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Lines = std::vector<std::string>;

// The model's own texts, as callers see them in exceptions.
std::string model_string(uint4 number)
{
    return model_text(number).c_str();
}

TEST(PlanModelIdentifiers, NewIdStartsAtOneWrapsAndSkipsUsedOnes)
{
    Model model;
    EXPECT_EQ(model.new_id(), 1u);
    // A station and a device take 2 and 3; the next free one is handed out.
    auto station = add_test_station(model, {pelgram_logger_type});
    EXPECT_EQ(station->get_id(), 2u);
    EXPECT_EQ(model.new_id(), 4u);

    // After the largest identifier comes 1, and used ones (2, 3) are skipped.
    auto read = read_text("<plotwise last-id=\"4294967295\" last-pelgram-address=\"1\"><stations>"
                          "<station id=\"1\" model-x=\"0\" model-y=\"0\"><devices>"
                          "<device id=\"2\" type=\"1004\" /></devices></station></stations></plotwise>");
    EXPECT_EQ(read.model->new_id(), 3u);
    EXPECT_EQ(read.model->get_last_id(), 3u);
}

TEST(PlanModelIdentifiers, UniqueNames)
{
    Model model;
    EXPECT_EQ(std::string(model.make_unique_station_name("Station").c_str()), "Station_1");
    auto first = add_test_station(model, {peripheral_type, peripheral_type});
    first->set_name("Station_1");
    EXPECT_EQ(std::string(model.make_unique_station_name("Station").c_str()), "Station_2");
    // Letter case aside, as the server's map takes names: station_1 is taken.
    EXPECT_EQ(std::string(model.make_unique_station_name("station").c_str()), "station_2");
    // The least number free, whatever else the names hold: names that a
    // candidate is never written as take no number.
    for (const char* name : {"STATION_3", "Station_02", "Station_0", "Station_x", "Station_", "Station_2a",
                             "Station_99999999999", "Other_2"})
        add_test_station(model, {peripheral_type})->set_name(name);
    EXPECT_EQ(std::string(model.make_unique_station_name("Station").c_str()), "Station_2");
    add_test_station(model, {peripheral_type})->set_name("station_2");
    EXPECT_EQ(std::string(model.make_unique_station_name("Station").c_str()), "Station_4");
    EXPECT_EQ(std::string(model.make_unique_station_name("Café").c_str()), "Café_1");

    EXPECT_EQ(std::string(first->make_unique_device_name("Modem").c_str()), "Modem");
    device_at(*first, 0).set_name("Modem");
    EXPECT_EQ(std::string(first->make_unique_device_name("Modem").c_str()), "Modem_2");
    device_at(*first, 1).set_name("Modem_2");
    EXPECT_EQ(std::string(first->make_unique_device_name("Modem").c_str()), "Modem_3");
}

TEST(PlanModelIdentifiers, RenamingAStationToATakenNameFails)
{
    Model model;
    auto a = add_test_station(model, {});
    auto b = add_test_station(model, {});
    a->set_name("North");
    b->set_name("South");
    // A name that differs in letter case only is the same name: the
    // export's map names each logger by its station, and the server takes
    // "NORTH" and "North" for one device.
    for (const char* taken : {"North", "north", "NORTH"}) {
        try {
            b->set_name(taken);
            ADD_FAILURE() << taken << ": no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Rename failed because the station name is duplicated");
        }
        EXPECT_EQ(std::string(b->get_name().c_str()), "South");
    }
    // The station's own name in another case is a rename.
    b->set_name("SOUTH");
    EXPECT_EQ(std::string(b->get_name().c_str()), "SOUTH");
    b->set_name("South");
    EXPECT_EQ(model.find_station_by_name("North").get(), a.get());
    EXPECT_THROW(model.find_station_by_name("north"), std::invalid_argument);
    EXPECT_THROW(model.find_station(999), std::invalid_argument);
}

// A model whose stations hold Pelgram devices at the given addresses, read
// from a file (reading assigns no address).
SharedPtr<Model> model_with_addresses(const std::vector<uint2>& addresses, uint2 last)
{
    std::string text = "<plotwise last-id=\"100000\" last-pelgram-address=\"" + std::to_string(last) +
                       "\"><stations><station id=\"1\" model-x=\"0\" model-y=\"0\"><devices>";
    uint4 id = 2;
    for (uint2 address : addresses)
        text += "<device id=\"" + std::to_string(id++) + "\" type=\"1001\" pelgram-address=\"" +
                std::to_string(address) + "\" />";
    text += "</devices></station></stations></plotwise>";
    return read_text(text).model;
}

TEST(PlanModelAddresses, FreePelgramAddressSearch)
{
    struct PelgramCase {
        const char* what;
        std::vector<uint2> used;
        uint2 last;
        uint2 preferred;
        uint2 expected;
        uint2 last_after;
    } cases[] = {
        {"new model starts at 2", {}, 1, 0, 2, 2},
        {"after 4093 the search starts at 2", {}, 4093, 0, 2, 2},
        {"preferred 1 starts at 2", {}, 50, 1, 2, 50},
        {"preferred 4094 starts at 2", {}, 50, 4094, 2, 50},
        {"a free preferred address is taken, last kept", {}, 50, 300, 300, 50},
        {"used addresses are passed over", {2, 3, 4}, 1, 0, 5, 5},
        {"a used preferred address moves on", {300}, 50, 300, 301, 50},
        {"the search wraps past 4093", {4092, 4093}, 4091, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = model_with_addresses(c.used, c.last);
        EXPECT_EQ(model->get_free_pelgram_address(c.preferred), c.expected);
        EXPECT_EQ(model->get_last_pelgram_address(), c.last_after);
    }
}

TEST(PlanModelAddresses, AllPelgramAddressesUsedFailsAfterOneCircle)
{
    std::vector<uint2> all;
    for (uint2 a = 2; a <= 4093; ++a)
        all.push_back(a);
    for (uint2 last : {uint2(1), uint2(2000), uint2(4093)}) {
        SCOPED_TRACE(last);
        auto model = model_with_addresses(all, last);
        try {
            model->get_free_pelgram_address(0);
            FAIL() << "no exception";
        } catch (const Tev::MsgExcept& e) {
            EXPECT_EQ(std::string(e.what()), model_string(4));
        }
        EXPECT_EQ(model->get_last_pelgram_address(), last);
    }
}

// With every address taken, a Pelgram device joining a station or a
// station of one joining the plan is refused, and the plan is as it was.
TEST(PlanModelAddresses, AFullPlanRefusesAPelgramDeviceAndLeavesItselfAsItWas)
{
    std::vector<uint2> all;
    for (uint2 a = 2; a <= 4093; ++a)
        all.push_back(a);
    auto model = model_with_addresses(all, 4093);
    model->set_changed(false);
    RecordingClient client;
    model->add_client(&client, false, 0);
    Station& full = *model->get_stations().front();
    const auto devices = full.get_devices().size();
    EXPECT_THROW(full.add_device(make_test_device(pelgram_logger_type, model->new_id())), Tev::MsgExcept);
    EXPECT_EQ(full.get_devices().size(), devices) << "the station does not hold the refused device";

    auto station = SharedPtr<Station>::make(model->new_id());
    station->add_device(make_test_device(pelgram_logger_type, model->new_id()));
    EXPECT_THROW(model->add_station(station), Tev::MsgExcept);
    EXPECT_EQ(model->get_stations().size(), 1u);
    EXPECT_EQ(model->find_station_or_null(station->get_id()), nullptr);
    EXPECT_EQ(station->get_model(), nullptr);
    EXPECT_FALSE(model->is_changed());
    EXPECT_TRUE(client.heard.empty()) << "no client heard of either";
    model->remove_client(&client);
}

TEST(PlanModelAddresses, AddressZeroIsUsedByADeviceThatHasNone)
{
    auto device = make_test_device(pelgram_logger_type, 7);
    EXPECT_TRUE(device->uses_pelgram_address(0));
    EXPECT_FALSE(device->uses_pelgram_address(2));
}

TEST(PlanModelAddresses, AddStationGivesAddressesWhereNeeded)
{
    Model model;
    // Added after its devices: address 0 gets a fresh address.
    auto first = add_test_station(model, {pelgram_logger_type}, false);
    EXPECT_EQ(device_at(*first, 0).get_pelgram_address(), 2u);

    // A station whose device shares the first one's address: the new one
    // moves, the earlier keeps its address.
    auto second = SharedPtr<Station>::make(model.new_id());
    auto sharer = make_test_device(pelgram_logger_type, model.new_id());
    sharer->set_pelgram_address(2);
    second->add_device(sharer);
    auto own = make_test_device(pelgram_logger_type, model.new_id());
    own->set_pelgram_address(1000);
    second->add_device(own);
    model.add_station(second);
    EXPECT_EQ(device_at(*first, 0).get_pelgram_address(), 2u);
    EXPECT_EQ(sharer->get_pelgram_address(), 3u);
    // A free address stays.
    EXPECT_EQ(own->get_pelgram_address(), 1000u);

    // Block-mode holders always get a fresh address, from 1.
    auto third = SharedPtr<Station>::make(model.new_id());
    auto block = make_test_device(block_device_type, model.new_id());
    block->set_bmp1_address(777);
    third->add_device(block);
    model.add_station(third);
    EXPECT_EQ(block->get_bmp1_address(), 1u);
}

TEST(PlanModelAddresses, AddDeviceInAModelAlwaysGivesFreshAddresses)
{
    Model model;
    auto station = add_test_station(model, {});
    auto logger = make_test_device(pelgram_logger_type, model.new_id());
    logger->set_pelgram_address(1234);
    station->add_device(logger);
    EXPECT_EQ(logger->get_pelgram_address(), 2u);
    auto block = make_test_device(block_device_type, model.new_id());
    station->add_device(block);
    EXPECT_EQ(block->get_bmp1_address(), 1u);
    // Adding it again changes nothing.
    station->add_device(logger);
    EXPECT_EQ(station->get_device_count(), 2u);
    EXPECT_EQ(logger->get_pelgram_address(), 2u);
}

TEST(PlanModelAddresses, Bmp1SearchWrapsAndFailsWhenFull)
{
    auto model = read_text("<plotwise last-id=\"9\" last-pelgram-address=\"1\" last-bmp1-address=\"65535\" />").model;
    EXPECT_EQ(model->get_free_bmp1_address(), 1u);
    EXPECT_EQ(model->get_last_bmp1_address(), 1u);
}

TEST(PlanModelLinks, ASecondLinkBetweenTwoStationsFails)
{
    Model model;
    auto a = add_test_station(model, {pelgram_logger_type});
    auto b = add_test_station(model, {pelgram_logger_type});
    TestDevice& da = device_at(*a, 0);
    TestDevice& db = device_at(*b, 0);
    auto link = model.add_link(da.get_stacks()[0], db.get_stacks()[0]);
    EXPECT_EQ(da.get_stacks()[0]->get_join_count(), 1);

    struct SecondLink {
        const char* what;
        SharedPtr<ProtocolStack> one;
        SharedPtr<ProtocolStack> two;
    } cases[] = {
        {"same stacks", da.get_stacks()[0], db.get_stacks()[0]},
        {"other order", db.get_stacks()[0], da.get_stacks()[0]},
        {"other stacks", da.make_stack(sdc_port), db.make_stack(sdc_port)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            model.add_link(c.one, c.two);
            FAIL() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), model_string(3));
        }
        EXPECT_EQ(model.get_links().size(), 1u);
        EXPECT_EQ(c.one->get_join_count() + c.two->get_join_count(), c.one == da.get_stacks()[0] || c.two == da.get_stacks()[0] ? 2 : 0);
    }

    // A removed station's stack: string 2.
    auto c_station = add_test_station(model, {pelgram_logger_type});
    model.remove_station(*c_station);
    try {
        model.add_link(device_at(*c_station, 0).get_stacks()[0], da.make_stack(sdc_port));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), model_string(2));
    }
    EXPECT_EQ(model.get_links().size(), 1u);
}

TEST(PlanModelLinks, PossibleLinksFollowPreferenceThenListOrder)
{
    auto one = make_test_device(pelgram_logger_type, 1);
    auto two = make_test_device(pelgram_logger_type, 2);
    std::vector<SharedPtr<DeviceLink>> out;
    find_possible_links(out, {}, two->get_stacks());
    EXPECT_TRUE(out.empty());

    // Both loggers: RS232 (preference 40) pairs, then two SDC stacks (60).
    std::vector<SharedPtr<ProtocolStack>> first;
    std::vector<SharedPtr<ProtocolStack>> second;
    one->list_free_stacks(first);
    two->list_free_stacks(second);
    std::reverse(first.begin(), first.end());
    find_possible_links(out, first, second);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->get_first()->get_type_id(), rs232_port);
    EXPECT_EQ(out[1]->get_first()->get_type_id(), sdc_port);
    EXPECT_EQ(one->get_stacks()[0]->get_join_count(), 0);
}

TEST(PlanModelNotifications, ReplayTellsThePlanInOrder)
{
    Model model;
    auto a = add_test_station(model, {pelgram_logger_type, peripheral_type});
    auto b = add_test_station(model, {activity_logger_type, peripheral_type});
    a->add_link(device_at(*a, 0).make_stack(sdc_port), device_at(*a, 1).get_stacks()[0]);
    b->add_link(device_at(*b, 0).make_stack(sdc_port), device_at(*b, 1).get_stacks()[0]);
    model.add_link(device_at(*a, 0).get_stacks()[0], device_at(*b, 0).get_stacks()[0]);
    model.add_activity(device_at(*b, 0).create_activity(device_at(*a, 0), test_activity_kind));

    RecordingClient client;
    model.add_client(&client, true, 4294967295u);
    std::string sa = std::to_string(a->get_id());
    std::string sb = std::to_string(b->get_id());
    EXPECT_EQ(client.heard, (Lines{"station added " + sa,
                                   "device added " + sa + "/" + std::to_string(device_at(*a, 0).get_id()),
                                   "device added " + sa + "/" + std::to_string(device_at(*a, 1).get_id()),
                                   "station link added " + sa, "station added " + sb,
                                   "device added " + sb + "/" + std::to_string(device_at(*b, 0).get_id()),
                                   "device added " + sb + "/" + std::to_string(device_at(*b, 1).get_id()),
                                   "station link added " + sb, "link added " + sa + " " + sb,
                                   "activity added " + std::to_string(device_at(*b, 0).get_id()) + " " +
                                       std::to_string(device_at(*a, 0).get_id())}));
    model.remove_client(&client);
}

TEST(PlanModelNotifications, PriorityThenRegistrationOrder)
{
    Model model;
    RecordingClient late("late"), early("early"), agent("agent");
    model.add_client(&late, false, 4294967295u);
    model.add_client(&early, false, 4294967295u);
    model.add_client(&agent, false, 0);
    std::vector<std::string> order;
    late.on_station_added_hook = [&order] { order.push_back("late"); };
    early.on_station_added_hook = [&order] { order.push_back("early"); };
    agent.on_station_added_hook = [&order] { order.push_back("agent"); };
    auto station = add_test_station(model, {});
    EXPECT_EQ(order, (Lines{"agent", "late", "early"}));
    // Adding the same station twice tells once.
    model.add_station(station);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(model.get_stations().size(), 1u);
}

TEST(PlanModelNotifications, UnregisteringDuringAWalk)
{
    Model model;
    RecordingClient first("first"), second("second"), third("third");
    model.add_client(&first, false, 1);
    model.add_client(&second, false, 1);
    model.add_client(&third, false, 1);
    // The first leaves by itself; the second takes the third out (as a window
    // closing another would): the third, unregistered before its turn, is
    // not called even in this walk.
    first.on_station_added_hook = [&] { model.remove_client(&first); };
    second.on_station_added_hook = [&] { model.remove_client(&third); };
    auto one = add_test_station(model, {});
    EXPECT_EQ(first.heard, (Lines{"first: station added " + std::to_string(one->get_id())}));
    EXPECT_EQ(second.heard, (Lines{"second: station added " + std::to_string(one->get_id())}));
    EXPECT_TRUE(third.heard.empty());
    first.on_station_added_hook = nullptr;
    second.on_station_added_hook = nullptr;
    auto two = add_test_station(model, {});
    EXPECT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(second.heard.size(), 2u);
    EXPECT_TRUE(third.heard.empty());
}

TEST(PlanModelNotifications, GenericClientHearsChangesButNotRenamesMovesLoadsOrTodoItems)
{
    Model model;
    RecordingClient client;
    client.generic_only = true;
    model.add_client(&client, false, 4294967295u);

    struct GenericCase {
        const char* what;
        std::function<void()> change;
        std::size_t changes;
    };
    SharedPtr<Station> a;
    SharedPtr<Station> b;
    SharedPtr<DeviceLink> link;
    SharedPtr<ActivityBase> activity;
    std::vector<GenericCase> cases = {
        {"station added", [&] { a = add_test_station(model, {}); }, 1},
        {"device added", [&] { a->add_device(make_test_device(activity_logger_type, model.new_id())); }, 1},
        {"station link added",
         [&] {
             a->add_device(make_test_device(peripheral_type, model.new_id()));
             client.heard.clear();
             a->add_link(device_at(*a, 0).make_stack(sdc_port), device_at(*a, 1).get_stacks()[0]);
         },
         1},
        {"second station", [&] { b = add_test_station(model, {pelgram_logger_type}); }, 2},
        {"link added",
         [&] { link = model.add_link(device_at(*a, 0).get_stacks()[0], device_at(*b, 0).get_stacks()[0]); }, 1},
        {"activity added",
         [&] {
             activity = device_at(*a, 0).create_activity(device_at(*b, 0), test_activity_kind);
             model.add_activity(activity);
         },
         1},
        {"activity changed", [&] { model.notify_activity_changed(*activity); }, 1},
        {"station renamed", [&] { a->set_name("North"); }, 0},
        {"station moved", [&] { a->set_position(10, 20); }, 0},
        {"device renamed", [&] { device_at(*a, 0).set_name("Logger"); }, 0},
        {"to-do item reopened", [&] { device_at(*a, 0).touch(); }, 0},
        {"properties applied", [&] { model.notify_properties_applied(); }, 0},
        {"activity removed", [&] { model.remove_activity(*activity); }, 1},
        {"link removed", [&] { model.remove_link(*link); }, 1},
        {"station link removed", [&] { a->remove_link(*a->get_links()[0]); }, 1},
        {"device removed", [&] { a->remove_device(device_at(*a, 1)); }, 1},
        {"station removed", [&] { model.remove_station(*b); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client.heard.clear();
        c.change();
        EXPECT_EQ(client.heard, Lines(c.changes, "model changed"));
    }
    model.remove_client(&client);
}

TEST(PlanModelNotifications, RemoveStationTellsLinksAndActivitiesFirst)
{
    Model model;
    auto a = add_test_station(model, {activity_logger_type});
    auto b = add_test_station(model, {activity_logger_type});
    auto c = add_test_station(model, {pelgram_logger_type});
    model.add_link(device_at(*a, 0).get_stacks()[0], device_at(*b, 0).get_stacks()[0]);
    model.add_link(device_at(*b, 0).make_stack(sdc_port), device_at(*c, 0).make_stack(sdc_port));
    model.add_activity(device_at(*a, 0).create_activity(device_at(*b, 0), test_activity_kind));
    model.add_activity(device_at(*b, 0).create_activity(device_at(*c, 0), test_activity_kind));
    model.add_activity(device_at(*a, 0).create_activity(device_at(*c, 0), test_activity_kind));
    RecordingClient client;
    model.add_client(&client, false, 4294967295u);
    device_at(*a, 0).activity_events.clear();

    model.remove_station(*b);
    std::string ia = std::to_string(device_at(*a, 0).get_id());
    std::string ib = std::to_string(device_at(*b, 0).get_id());
    std::string ic = std::to_string(device_at(*c, 0).get_id());
    EXPECT_EQ(client.heard,
              (Lines{"link removed " + std::to_string(a->get_id()) + " " + std::to_string(b->get_id()),
                     "link removed " + std::to_string(b->get_id()) + " " + std::to_string(c->get_id()),
                     "activity removed " + ia + " " + ib, "activity removed " + ib + " " + ic,
                     "station removed " + std::to_string(b->get_id())}));
    EXPECT_EQ(model.get_activities().size(), 1u);
    EXPECT_EQ(device_at(*a, 0).activity_events, (Lines{"removed 100"}));
    // The stacks were separated: the on-demand SDC stack of c left its device.
    EXPECT_EQ(device_at(*c, 0).get_stacks().size(), 1u);
    // The removed station keeps its devices and its model reference.
    EXPECT_EQ(b->get_device_count(), 1u);
    EXPECT_EQ(b->get_model(), &model);
    model.remove_client(&client);
}

TEST(PlanModelNotifications, RemovingADeviceTakesItsLinksAndActivitiesFirst)
{
    Model model;
    auto a = add_test_station(model, {activity_logger_type, peripheral_type});
    auto b = add_test_station(model, {pelgram_logger_type});
    a->add_link(device_at(*a, 0).make_stack(sdc_port), device_at(*a, 1).get_stacks()[0]);
    model.add_link(device_at(*a, 0).get_stacks()[0], device_at(*b, 0).get_stacks()[0]);
    model.add_activity(device_at(*a, 0).create_activity(device_at(*b, 0), test_activity_kind));
    RecordingClient client;
    model.add_client(&client, false, 4294967295u);
    SharedPtr<DeviceBase> main = a->get_devices()[0];
    a->remove_device(*main);
    std::string sa = std::to_string(a->get_id());
    EXPECT_EQ(client.heard, (Lines{"station link removed " + sa,
                                   "link removed " + sa + " " + std::to_string(b->get_id()),
                                   "activity removed " + std::to_string(main->get_id()) + " " +
                                       std::to_string(device_at(*b, 0).get_id()),
                                   "device removed " + sa + "/" + std::to_string(main->get_id())}));
    EXPECT_EQ(device_at(*a, 0).get_stacks()[0]->get_join_count(), 0);
    model.remove_client(&client);
}

// A removal that a client or a device refuses: the plan is as it was, the
// clients told before the refusal hear the reverse, those after it nothing.
TEST(PlanModelNotifications, ARefusedRemovalPutsBackWhatItTook)
{
    // Station a: a logger with a peripheral linked inside; station b: a
    // logger linked to a's, the target of its activity, and a peripheral.
    struct Ids {
        std::string a, b, logger, target, peripheral;
    };
    struct Case {
        const char* what;
        const char* refused;  // the notice the middle client refuses
        bool by_device;       // the activity's target refuses instead
        std::function<void(Model&, Station&, Station&)> remove;
        std::function<Lines(const Ids&)> first_client_hears;
    };
    auto drop_activity = [](Model& model, Station&, Station&) { model.remove_activity(*model.get_activities().front()); };
    const Case cases[] = {
        {"activity, by a client", "activity removed", false, drop_activity,
         [](const Ids& i) { return Lines{"activity removed " + i.logger + " " + i.target, "activity added " + i.logger + " " + i.target}; }},
        {"activity, by its target", "", true, drop_activity, [](const Ids&) { return Lines{}; }},
        {"link between stations", "link removed", false,
         [](Model& model, Station&, Station&) { model.remove_link(*model.get_links().front()); },
         [](const Ids& i) { return Lines{"link removed " + i.a + " " + i.b, "link added " + i.a + " " + i.b}; }},
        {"link in a station", "station link removed", false,
         [](Model&, Station& a, Station&) { a.remove_link(*a.get_links().front()); },
         [](const Ids& i) { return Lines{"station link removed " + i.a, "station link added " + i.a}; }},
        {"device", "device removed", false, [](Model&, Station&, Station& b) { b.remove_device(*b.get_devices().back()); },
         [](const Ids& i) { return Lines{"device removed " + i.b + "/" + i.peripheral, "device added " + i.b + "/" + i.peripheral}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        auto a = add_test_station(model, {activity_logger_type, peripheral_type});
        auto b = add_test_station(model, {pelgram_logger_type, peripheral_type});
        a->add_link(device_at(*a, 0).make_stack(sdc_port), device_at(*a, 1).get_stacks()[0]);
        model.add_link(device_at(*a, 0).get_stacks()[0], device_at(*b, 0).get_stacks()[0]);
        model.add_activity(device_at(*a, 0).create_activity(device_at(*b, 0), test_activity_kind));
        device_at(*b, 0).refuses_activity_removal = c.by_device;
        const std::string plan = plan_text(model);
        RecordingClient first;
        RecordingClient refusing;
        RecordingClient last;
        refusing.refuse = c.refused;
        for (RecordingClient* client : {&first, &refusing, &last})
            model.add_client(client, false, 4294967295u);
        device_at(*a, 0).activity_events.clear();

        EXPECT_THROW(c.remove(model, *a, *b), std::runtime_error);
        EXPECT_EQ(plan_text(model), plan);
        const auto id = [](const auto& held) { return std::to_string(held.get_id()); };
        EXPECT_EQ(first.heard, c.first_client_hears({id(*a), id(*b), id(device_at(*a, 0)), id(device_at(*b, 0)),
                                                     id(device_at(*b, 1))}));
        EXPECT_TRUE(last.heard.empty());
        if (c.by_device) {
            EXPECT_EQ(device_at(*a, 0).activity_events, (Lines{"removed 100", "added 100"}))
                << "the source that let it go holds it again";
        }
        // The stacks are joined again: both links still stand.
        EXPECT_EQ(device_at(*a, 1).get_stacks()[0]->get_join_count(), 1);
        EXPECT_EQ(device_at(*b, 0).get_stacks()[0]->get_join_count(), 1);
        for (RecordingClient* client : {&first, &refusing, &last})
            model.remove_client(client);
    }
}

TEST(PlanModelAttachments, NewAttachmentIdAndSharedActivityNumbers)
{
    Model model;
    EXPECT_EQ(model.new_attachment_id(), 0);
    auto a = add_test_station(model, {activity_logger_type});
    auto b = add_test_station(model, {activity_logger_type});
    // A stack without a station's model stays at -1.
    auto lone = make_test_device(pelgram_logger_type, 99);
    EXPECT_EQ(lone->get_stacks()[0]->get_attachment_id(false), -1);
    EXPECT_EQ(lone->get_stacks()[0]->get_attachment_id(true), -1);
    EXPECT_EQ(lone->get_stacks()[0]->get_attachment_id(false), -1);

    auto first = device_at(*a, 0).create_activity(device_at(*b, 0), test_activity_kind);
    auto second = device_at(*b, 0).create_activity(device_at(*a, 0), test_activity_kind);
    model.add_activity(first);
    model.add_activity(second);
    // The first takes 0; one of the same kind shares 0; a stack gets 1.
    EXPECT_EQ(first->get_attachment(), 0);
    EXPECT_EQ(second->get_attachment(), 0);
    EXPECT_EQ(device_at(*a, 0).get_stacks()[0]->get_attachment_id(true), 1);
    EXPECT_EQ(model.new_attachment_id(), 2);
}

TEST(PlanModelAttachments, ANewAttachmentIdFillsTheLowestGapFirst)
{
    Model model;
    std::vector<SharedPtr<Station>> held;
    for (int4 expected = 0; expected < 5; ++expected) {
        held.push_back(add_test_station(model, {pelgram_logger_type}));
        EXPECT_EQ(device_at(*held.back(), 0).get_stacks()[0]->get_attachment_id(true), expected);
    }
    model.remove_station(*held[3]);
    model.remove_station(*held[1]);
    for (int4 expected : {1, 3, 5, 6}) {
        auto station = add_test_station(model, {pelgram_logger_type});
        EXPECT_EQ(device_at(*station, 0).get_stacks()[0]->get_attachment_id(true), expected);
    }
}

// Takes an id at each link end as the planner's view does when it draws a
// link, second end first.
class DrawingClient : public ModelClient {
public:
    std::vector<int4> taken;
    void on_link_added(Model&, const SharedPtr<Station>&, const SharedPtr<Station>&,
                       const SharedPtr<DeviceLink>& link) override
    {
        taken.push_back(link->get_second()->get_attachment_id(true));
        taken.push_back(link->get_first()->get_attachment_id(true));
    }
};

TEST(PlanModelAttachments, AReplayHandsOutTheIdsAWalkWouldAndForgetsThemAfter)
{
    // Stacks hold 0 to 4; stations 1 and 3 go, leaving 1 and 3 free.
    Model model;
    std::vector<SharedPtr<Station>> held;
    for (int4 id = 0; id < 5; ++id) {
        held.push_back(add_test_station(model, {pelgram_logger_type}));
        device_at(*held.back(), 0).get_stacks()[0]->get_attachment_id(true);
    }
    model.remove_station(*held[3]);
    model.remove_station(*held[1]);
    // Three links between new stations, none of whose stacks holds an id.
    std::vector<SharedPtr<Station>> linked;
    for (int i = 0; i < 6; ++i)
        linked.push_back(add_test_station(model, {pelgram_logger_type}));
    for (int i = 0; i < 6; i += 2)
        ASSERT_TRUE(model.add_link(device_at(*linked[std::size_t(i)], 0).get_stacks()[0],
                                   device_at(*linked[std::size_t(i) + 1], 0).get_stacks()[0]));

    DrawingClient view;
    model.add_client(&view, true, 10);
    // The gaps first, then on from the highest held, each once.
    EXPECT_EQ(view.taken, (std::vector<int4>{1, 3, 5, 6, 7, 8}));
    // After the replay a freed id is found again, as the walk finds it.
    model.remove_station(*held[2]);
    EXPECT_EQ(model.new_attachment_id(), 2);
    EXPECT_EQ(model.new_attachment_id(), 2) << "outside a replay nothing is kept";
    model.remove_client(&view);
}

TEST(PlanModelChanges, FlagsAcrossModelStationsAndDevices)
{
    Model model;
    auto station = add_test_station(model, {pelgram_logger_type});
    EXPECT_TRUE(model.is_changed());
    model.set_changed(false);
    EXPECT_FALSE(model.is_changed());
    EXPECT_FALSE(device_at(*station, 0).is_changed());
    // Moving to the same place changes nothing.
    station->set_position(0, 0);
    EXPECT_FALSE(model.is_changed());
    device_at(*station, 0).set_name("Renamed");
    EXPECT_TRUE(model.is_changed());
}

} // namespace
