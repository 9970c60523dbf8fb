// The KVx700 datalogger's element in the server's network map: the server
// type by model, the settings in order with the packet size when the port
// has one, the schedule switched off unless the server polls the device,
// the element found again on a second export, and the names.
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Xml = Tev::Xml;
namespace P = Kvx700Port;
using MapSettings = std::vector<std::pair<std::string, std::string>>;

// Flattens the settings into id and value pairs in document order, so the tests can compare order
// as well as content. An element without settings gives an empty list.
MapSettings kvx700_map_settings(Xml::Element& device)
{
    MapSettings out;
    SharedPtr<Xml::Element> settings = device.find_elem(u"settings");
    if (!settings)
        return out;
    for (const auto& setting : *settings)
        out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(), setting->get_cdata().to_utf8().c_str());
    return out;
}

// Each test starts with a fresh model holding one server station. The device types are registered
// before the KVx700 makers are bound to them, and both happen before any station is built.
class Kvx700Map : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kvx700_models();
        register_test_types();
        server_station = add_test_station(model, {server_computer_type});
    }
    DevKvx700& add_logger(uint4 type, const char* station_name)
    {
        auto station = add_test_station(model, {type});
        station->set_name(station_name);
        // Casting to a reference throws std::bad_cast when the type code did not produce a KVx700
        // datalogger, so a wrong code stops the test at once. The station keeps the device alive.
        return dynamic_cast<DevKvx700&>(*station->get_devices().at(0));
    }
    DeviceBase& server() { return *server_station->get_devices().at(0); }
    SharedPtr<Xml::Element> export_to(const SharedPtr<Xml::Element>& root, DevKvx700& logger, int4 port = P::rs232)
    {
        // The hop is put together by hand from the server's first stack and the chosen port; the
        // two are not linked in the model. The same root serves as the parent and as the map.
        ProtocolStack& own = *logger.port(port);
        PelgramLink hop({server().get_stacks().front().get_rep(), &own});
        return logger.make_network_map(root, own, root, server(), hop);
    }

    Tev::Testing::TestSecretKey key;
    Model model;
    SharedPtr<Station> server_station;
};

TEST_F(Kvx700Map, AKv380ReachedOverRs232)
{
    DevKvx700& logger = add_logger(3, "North");
    logger.set_pelgram_address(12);
    logger.set_security_codes(4321, 1, 2);
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    SharedPtr<Xml::Element> element = export_to(root, logger);
    EXPECT_EQ(element->get_name(), u"device");
    EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "54");
    EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), "North");
    ASSERT_EQ(element->child_count(), 1u);
    // Notes and encryption key were never set, so 90 and 130 are present but empty. Of the three
    // security codes only the first, 4321, appears. Without a poll from the server the schedule is
    // the disabled one.
    EXPECT_EQ(kvx700_map_settings(*element), (MapSettings{{"55", "12"},
                                                          {"80", "true"},
                                                          {"90", ""},
                                                          {"130", ""},
                                                          {"6", "4321"},
                                                          {"5", disabled_collect_schedule}}));

    // A port with a packet size adds it after the codes.
    logger.port(P::rs232)->set_max_packet_size(998, false);
    // A new root is needed because a second export into the old one would find the existing
    // element again.
    SharedPtr<Xml::Element> sized_root(new Xml::Element(u"network-map"));
    const MapSettings sized = kvx700_map_settings(*export_to(sized_root, logger));
    // The six settings from before plus the packet size, which lands between the code at index 4
    // and the schedule at index 6.
    ASSERT_EQ(sized.size(), 7u);
    EXPECT_EQ(sized[4].first, "6");
    EXPECT_EQ(sized[5], (std::pair<std::string, std::string>{"3", "998"}));
    EXPECT_EQ(sized[6].first, "5");
}

TEST_F(Kvx700Map, TheServerTypeOfEachModelAndTheStationsNotes)
{
    // Pairs the type code with the server type expected for it; 1, 14 and 36 share 44, and 3 and 4
    // share 54.
    const std::pair<uint4, const char*> types[] = {{1, "44"}, {14, "44"}, {36, "44"},
                                                   {2, "52"}, {3, "54"}, {4, "54"}};
    int round = 0;
    for (auto [code, server_type] : types) {
        SCOPED_TRACE(code);
        // The counter gives each station its own name, S1 to S6, as all six are added to the same
        // model.
        DevKvx700& logger = add_logger(code, ("S" + std::to_string(++round)).c_str());
        logger.get_station()->set_notes("on the hill");
        logger.set_pelgram_encryption_key("secret key");
        SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
        SharedPtr<Xml::Element> element = export_to(root, logger);
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), server_type);
        const MapSettings settings = kvx700_map_settings(*element);
        // Stops here if the list is too short, since the lines below index into it directly.
        ASSERT_GE(settings.size(), 4u);
        EXPECT_EQ(settings[2], (std::pair<std::string, std::string>{"90", "on the hill"}));
        EXPECT_EQ(settings[3], (std::pair<std::string, std::string>{"130", "secret key"}));
    }
}

TEST_F(Kvx700Map, AScheduledPollKeepsTheServersSchedule)
{
    DevKvx700& logger = add_logger(1, "Polled");
    // The poll runs from the server to the datalogger; that direction is what keeps the schedule
    // switched on.
    model.add_activity(SharedPtr<ActivityBase>(new ActScheduledPoll(&server(), &logger)));
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    const MapSettings settings = kvx700_map_settings(*export_to(root, logger));
    ASSERT_FALSE(settings.empty());
    EXPECT_EQ(settings.back().first, "5");
    EXPECT_NE(settings.back().second, disabled_collect_schedule);
    // The schedule must appear exactly once: an export that wrote both the real and the disabled
    // one could still pass the checks on the last entry.
    EXPECT_EQ(std::count_if(settings.begin(), settings.end(), [](const auto& s) { return s.first == "5"; }), 1);
}

TEST_F(Kvx700Map, ASecondExportFindsTheElement)
{
    DevKvx700& logger = add_logger(2, "Twice");
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    SharedPtr<Xml::Element> first = export_to(root, logger);
    // The second export comes in over another port, yet has to return the very same element, not
    // an equal copy.
    EXPECT_EQ(export_to(root, logger, P::sdc7).get_rep(), first.get_rep());
    EXPECT_EQ(root->child_count(), 1u);
    // Still six settings and not twelve, so the second export did not append a second set.
    EXPECT_EQ(first->find_elem(u"settings")->child_count(), 6u);
}

TEST_F(Kvx700Map, NamesWithAndWithoutPrefixAndDevice)
{
    DevKvx700& logger = add_logger(1, "North");
    EXPECT_EQ(network_map_name(logger), "North");
    model.set_model_prefix("P1");
    EXPECT_EQ(network_map_name(logger), "P1_North");
    // A second device in the same station needs a name of its own: the prefix is joined with an
    // underscore and the device name with a hyphen, giving P1_North-Logger.
    SharedPtr<DeviceBase> second = DeviceCreator::make_device(3, model.new_id());
    logger.get_station()->add_device(second);
    second->set_name("Logger");
    EXPECT_EQ(network_map_name(*second), "P1_North-Logger");
}

} // namespace
