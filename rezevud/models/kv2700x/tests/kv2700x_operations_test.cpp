// The KV2700X's own operations of the datalogger family: its creator, the
// setting names of its ports, the traffic passed within one RS-485 port,
// the file names under its own text numbers, and its element of the
// server's map.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/kv2700x/dev_kv2700x.h"
#include "rezevud/models/kv2700x/kv2700x_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace K = Kv2700xPort;

// Gives each test its own model. SetUp repeats both registrations for every test in the same
// process, so they must bear being called more than once.
class Kv2700xOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv2700x_models();
    }
    // The local station pointer ends with this call, so the returned reference relies on the model
    // to keep the station and its device alive. The cast to a reference throws std::bad_cast if
    // the type table made some other class for the type code.
    DevKv2700x& add_logger()
    {
        auto station = add_test_station(model, {kv2700x_type_code});
        return dynamic_cast<DevKv2700x&>(*station->get_devices().at(0));
    }

    // Declared before the model, so it is made first and destroyed after it.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// The creator is looked up by type code alone; no device or station is made here.
TEST_F(Kv2700xOperations, TheCreatorAnswersForItsType)
{
    const DeviceCreator& creator = DeviceCreator::find(kv2700x_type_code);
    EXPECT_EQ(std::string(creator.get_description().c_str()), "KV2700X Measurement and Control Datalogger");
    EXPECT_EQ(std::string(creator.get_image_file_name().c_str()), "kv2700x.png");
    EXPECT_TRUE(creator.can_be_station());
    EXPECT_FALSE(creator.can_be_peripheral());
    EXPECT_TRUE(creator.in_category(1));
    EXPECT_FALSE(creator.in_category(2));
}

TEST_F(Kv2700xOperations, PortsHaveTheirSettingNames)
{
    DevKv2700x& logger = add_logger();
    // A terminal's two wirings share one setting name: comc5 and comc5_rs485 both give COMC5. The
    // ports that only carry GOES, PPP or the modem over a terminal give "0", even where the
    // terminal itself has a name, as goes_comc3 does beside comc3.
    const std::pair<int4, const char*> rows[] = {
        {K::sdc7, "COMSDC7"},   {K::sdc8, "COMSDC8"},       {K::sdc10, "COMSDC10"},     {K::sdc11, "COMSDC11"},
        {K::comc1, "COMC1"},    {K::comc3, "COMC3"},        {K::comc5, "COMC5"},        {K::comc5_rs485, "COMC5"},
        {K::comc7, "COMC7"},    {K::comc7_rs485, "COMC7"},  {K::goes_comc3, "0"},       {K::ppp_comc1, "0"},
        {K::usb, "0"},          {K::ethernet_server, "0"},  {K::cpi, "0"},              {K::gx_comc5, "0"},
        {K::me, "0"},
    };
    for (const auto& [type, name] : rows) {
        // A new stream for each row, as the name is written to the end of whatever the stream
        // already holds.
        std::ostringstream out;
        logger.get_setting_port_name(out, *logger.port(type));
        EXPECT_EQ(out.str(), name) << type;
    }
}

TEST_F(Kv2700xOperations, TrafficPassesOnlyWithinOneRs485Port)
{
    DevKv2700x& logger = add_logger();
    struct Row {
        int4 in;
        int4 out;
        bool passes;
    };
    // Being the same port is not enough: comc5 to itself is refused because it is the RS-232
    // wiring. Being RS-485 on both sides is not enough either: comc5_rs485 to comc7_rs485 is
    // refused because the ports differ.
    const Row rows[] = {
        {K::comc5_rs485, K::comc5_rs485, true}, {K::comc7_rs485, K::comc7_rs485, true},
        {K::comc5_rs485, K::comc7_rs485, false}, {K::comc5, K::comc5, false},
        {K::comc7, K::comc7_rs485, false},      {K::cpi, K::cpi, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(logger.relays_between(*logger.port(row.in), *logger.port(row.out)), row.passes)
            << row.in << " " << row.out;
}

TEST_F(Kv2700xOperations, FileNamesTakeTheModelsTexts)
{
    DevKv2700x& logger = add_logger();
    struct Case {
        const char* name;
        const char* message;
    };
    // A null message marks a name that must be accepted. The refused names each meet a different
    // rule: an unknown drive, a drive with nothing after it, and a reserved ending.
    const Case cases[] = {
        {"USR:a", nullptr},
        {"CPU:a", nullptr},
        {"CRD:a", nullptr},
        {"SSD:a", "An invalid file device name was specified."},
        {"USR:", "No file name is specified"},
        {"USR:x.TDF", "A reserved file name was specified"},
    };
    for (const Case& c : cases) {
        // Starts empty for each case, so an accepted name also proves that the check left the
        // message untouched.
        StrAsc message;
        EXPECT_EQ(logger.validate_file_name(c.name, message), c.message == nullptr) << c.name;
        EXPECT_EQ(std::string(message.c_str()), c.message == nullptr ? "" : c.message) << c.name;
    }
    EXPECT_NE(std::string(logger.get_file_name_help().c_str()).find("Files Manager Name"), std::string::npos);
    EXPECT_NE(std::string(logger.get_file_count_help().c_str()).find("Files Manager Count"), std::string::npos);
    // The cable note keeps its numbers beside them.
    EXPECT_NE(std::string(kv2700x_cable_note(1).c_str()).find("DB9 male"), std::string::npos);
}

// Gives id and text pairs in document order, which the test relies on when it picks settings by
// index. An element without a settings child gives an empty list.
std::vector<std::pair<std::string, std::string>> kv2700x_map_settings(Tev::Xml::Element& device)
{
    std::vector<std::pair<std::string, std::string>> out;
    SharedPtr<Tev::Xml::Element> settings = device.find_elem(u"settings");
    if (!settings)
        return out;
    for (const auto& setting : *settings)
        out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(), setting->get_cdata().to_utf8().c_str());
    return out;
}

// Two loggers share one station so that the naming can be compared. The first, whose own name the
// test leaves alone, becomes "A_North" from prefix and station; the second adds its name and
// becomes "A_North-Logger2".
TEST_F(Kv2700xOperations, MapElementIsNamedAfterTheStationAndFoundOnce)
{
    register_test_types();
    auto server_station = add_test_station(model, {server_computer_type});
    DeviceBase& server = *server_station->get_devices().at(0);
    ProtocolStack& far = *server.get_stacks().front();
    model.set_model_prefix("A");
    auto station = add_test_station(model, {kv2700x_type_code, kv2700x_type_code});
    station->set_name("North");
    auto& first = dynamic_cast<DevKv2700x&>(*station->get_devices().at(0));
    auto& second = dynamic_cast<DevKv2700x&>(*station->get_devices().at(1));
    second.set_name("Logger2");
    first.set_pelgram_address(12);
    first.set_security_codes(9, 0, 0);

    SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
    ProtocolStack& port = *first.port(K::comc5_rs485);
    PelgramLink hop({&far, &port});
    // The root is passed both as first and as third argument, so the new element goes directly
    // under it and the child count at the end covers both loggers.
    SharedPtr<Tev::Xml::Element> element = first.make_network_map(root, port, root, server, hop);
    EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "67");
    EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), "A_North");
    const auto settings = kv2700x_map_settings(*element);
    // No packet size on the port: no setting 3.
    ASSERT_EQ(settings.size(), 6u);
    // Setting 55 carries the Pelgram address 12 given above, and setting 6 the first security
    // code, 9.
    EXPECT_EQ(settings[0], (std::pair<std::string, std::string>{"55", "12"}));
    EXPECT_EQ(settings[4], (std::pair<std::string, std::string>{"6", "9"}));
    EXPECT_EQ(settings[5].first, "5");

    ProtocolStack& second_port = *second.port(K::sdc7);
    // The size of 300 adds setting 3 at index 5, where the first logger had setting 5, and so
    // raises the count from six to seven.
    second_port.set_max_packet_size(300, false);
    PelgramLink second_hop({&far, &second_port});
    SharedPtr<Tev::Xml::Element> second_element = second.make_network_map(root, second_port, root, server, second_hop);
    EXPECT_EQ(second_element->get_attr_str(u"name").to_utf8(), "A_North-Logger2");
    const auto sized = kv2700x_map_settings(*second_element);
    ASSERT_EQ(sized.size(), 7u);
    EXPECT_EQ(sized[5], (std::pair<std::string, std::string>{"3", "300"}));

    // Found again, through any port: the branch, nothing added.
    for (int4 type : {K::comc5_rs485, K::cpi, K::usb}) {
        // The first logger was entered through comc5_rs485. Coming back through cpi or usb must
        // still find it, so the match is by device and not by port.
        ProtocolStack& again = *first.port(type);
        PelgramLink again_hop({&far, &again});
        EXPECT_EQ(first.make_network_map(root, again, root, server, again_hop).get_rep(), root.get_rep()) << type;
    }
    // One child for each logger; the three repeated calls added none.
    EXPECT_EQ(root->child_count(), 2u);
}

} // namespace
