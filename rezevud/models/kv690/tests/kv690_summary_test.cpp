// The KV690's configuration summaries on the fixture library's description
// 96: a bare device of each variant, the serial ports with their neighbour
// lists and the packet limit, an RS-485 bus on COM2, the client list, PPP
// and the GX800 module, Wi-Fi, the built-in cell modem, the radio's rule
// and the attached modem's summary.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/common/tests/support/serial_peer.h"
#include "rezevud/models/kv690/dev_kv690.h"
#include "rezevud/models/kv690/kv690_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace K = Kv690Port;
namespace T = Kv690Type;
using Lines = std::vector<std::string>;
using Ids = std::vector<uint2>;
using Summary = Tev::Tunevo::ConfigSummary;

// Keeps the summary's own order, so comparing the result checks the order of the settings as well
// as their presence.
Ids ids_of(const Summary& summary)
{
    Ids out;
    for (const auto& setting : summary.get_settings())
        out.push_back(setting->get_desc().get_identifier());
    return out;
}

bool holds(const Summary& summary, uint2 id)
{
    const Ids ids = ids_of(summary);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Picks the lines of the given settings by the number before the bracket: "700[10]=00:00:01:00"
// belongs to 700. The ids act as a set, and the lines come out in the summary's order, not in that
// of the ids.
Lines lines_of(const Summary& summary, const Ids& ids)
{
    Lines out;
    for (const std::string& line : summary_lines(summary)) {
        const uint2 id = uint2(std::stoul(line.substr(0, line.find('['))));
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            out.push_back(line);
    }
    return out;
}

// The settings an unlinked plain KV690 writes, in order. Other tests append to this list, so what
// a link or a variant adds is expected after these twelve. 60, 65 and 70 are the rates of COM1,
// COM2 and COM3 and are present even at 0, while the RS-232 port's 50 comes only with a link.
const Ids bare_ids = {10, 11, 13, 5, 121, 101, 130, 60, 65, 70, 40, 700};

class Kv690Summary : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv690_models();
        register_serial_peer();
        // The library is held outside the fixture, so it has to be set before a summary is made,
        // and TearDown takes it out again so that it does not carry over into another test.
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    }
    void TearDown() override { set_summary_library({}); }

    // Stations are named North1, North2 and so on in the order of the calls. The count starts
    // afresh for each test, and peers added by link_peer do not advance it, so a test's first
    // logger is on North1.
    DevKv690& add_logger(uint4 type = T::kv690, uint2 address = 1)
    {
        auto station = add_test_station(model, {type});
        station->set_name(("North" + std::to_string(++stations)).c_str());
        auto& logger = dynamic_cast<DevKv690&>(*station->get_devices().at(0));
        logger.set_pelgram_address(address);
        return logger;
    }
    // Each call adds a station with one peer, so repeated calls on the same port build a bus. It
    // returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves this
    // helper but not the test that called it.
    void link_peer(DevKv690& logger, int4 type, int4 peer_type)
    {
        auto station = add_test_station(model, {serial_peer_type});
        ASSERT_TRUE(model.add_link(logger.port(type), serial_peer_port(*station->get_devices().at(0), peer_type)));
    }
    // The Pelgram layer is the second member of the serial and radio ports. The first is the
    // serial or radio layer below it.
    static ProtocolStackMember& pelgram_of(DevKv690& logger, int4 type)
    {
        return *logger.port(type)->get_members().at(1);
    }

    Tev::Testing::TestSecretKey key;
    Model model;
    int stations = 0;
};

TEST_F(Kv690Summary, BareKv690HasItsTwelveSettingsInOrder)
{
    DevKv690& logger = add_logger(T::kv690, 12);
    logger.set_pelgram_encryption_key("key-1");
    const auto made = logger.make_config_summary();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_device_type(), 96);
    EXPECT_EQ(made->get_major_version(), 1);
    EXPECT_EQ(ids_of(*made), bare_ids);
    // 101 and 40 are left out of this list. The packet limit 130 is 1000 here although no size was
    // set.
    EXPECT_EQ(lines_of(*made, {10, 11, 13, 5, 121, 130, 60, 65, 70, 700}),
              (Lines{"10[0]=12", "11[0]=0", "11[1]=0", "11[2]=0", "13[0]=key-1", "5[0]=North1", "121[0]=0",
                     "130[0]=1000", "60[0]=0", "65[0]=0", "70[0]=0", "700[0]=0", "700[1]=2", "700[2]=10",
                     "700[3]=2", "700[4]=00000000", "700[5]=300", "700[6]=0", "700[7]=300", "700[8]=0",
                     "700[9]=00:01:00", "700[10]=00:00:01:00", "700[11]=00:00:00"}));
    EXPECT_EQ(lines_of(*made, {40}).front(), "40[0]=0");
}

TEST_F(Kv690Summary, EveryVariantAddsItsRadioOrWifi)
{
    const Ids radio = {213, 218, 201, 200, 221, 222, 223, 202};
    // Each tail is what the variant writes after the twelve common settings. The JX273 has the
    // radio list without its last entry, 202. The cell variant adds nothing here because its modem
    // has no link.
    const struct {
        uint4 type;
        Ids tail;
    } rows[] = {
        {T::kv690, {}},   {T::jx271, radio}, {T::jx272, radio}, {T::jx273, Ids(radio.begin(), radio.end() - 1)},
        {T::jx278, radio}, {T::cell, {}},    {T::wifi, {301, 308, 307, 90, 91, 92, 305, 306, 304}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        DevKv690& logger = add_logger(row.type);
        Ids golden = bare_ids;
        golden.insert(golden.end(), row.tail.begin(), row.tail.end());
        EXPECT_EQ(ids_of(*logger.make_config_summary()), golden);
        // The attached modem's summary is made separately and is the same for each variant, even
        // with no module linked. It carries device type 96 too.
        const auto cell = logger.make_gx800_config_summary();
        EXPECT_EQ(cell->get_device_type(), 96);
        EXPECT_EQ(ids_of(*cell), (Ids{500, 501, 502, 503, 520}));
        EXPECT_EQ(lines_of(*cell, {520}), (Lines{"520[0]=1440", "520[1]=60", "520[2]=1441"}));
    }
}

TEST_F(Kv690Summary, SerialPortsTakeRatesNeighboursAndThePacketLimit)
{
    DevKv690& logger = add_logger(T::kv690, 1);
    DevKv690& near = add_logger(T::kv690, 5);
    // The link joins two different connectors, RS-232 here and COM1 at the far end, so each
    // summary must write the link under its own port's settings.
    ASSERT_TRUE(model.add_link(logger.port(K::rs232), near.port(K::com1)));
    ProtocolStackMember& pelgram = pelgram_of(logger, K::rs232);
    // Given in milliseconds and written in seconds: 30000 becomes 51[0]=30.
    pelgram.set_beacon_interval(30000, true);
    pelgram.set_constrained(true, true);
    auto made = logger.make_config_summary();
    Ids golden = bare_ids;
    for (uint2 id : {50, 51, 52, 53})
        golden.push_back(id);
    EXPECT_EQ(ids_of(*made), golden);
    // The neighbour list holds pairs of first and last address, so the single neighbour at address
    // 5 is written as 5, 5.
    EXPECT_EQ(lines_of(*made, {50, 51, 52, 53}),
              (Lines{"50[0]=115200", "51[0]=30", "52[0]=90", "53[0]=5", "53[1]=5"}));

    // The far end on COM1: its rate, group and packet size.
    pelgram_of(near, K::com1).set_max_packet_size(512, false);
    // Seen from the far end the same link sets 60 to 115200 and brings in 61, and the size given
    // to its Pelgram layer replaces the 1000 of a bare device.
    made = near.make_config_summary();
    EXPECT_EQ(lines_of(*made, {130, 60}), (Lines{"130[0]=512", "60[0]=115200"}));
    EXPECT_TRUE(holds(*made, 61));
    // A size above 1000 is cut to 1000 in the summary, while 512 above went through as it was.
    pelgram_of(near, K::com1).set_max_packet_size(1500, false);
    EXPECT_EQ(lines_of(*near.make_config_summary(), {130}), Lines{"130[0]=1000"});
}

TEST_F(Kv690Summary, Rs485BusOnCom2TakesTheLowestRateAndItsPelgramLayer)
{
    DevKv690& logger = add_logger();
    // Three peers on one bus: two with rates of 9600 and 38400, the third leaving the result as it
    // is. The lower rate is written, so 65 is 9600.
    link_peer(logger, K::com2_rs485, SerialPeer::rs485_9600);
    link_peer(logger, K::com2_rs485, SerialPeer::rs485_38400);
    link_peer(logger, K::com2_rs485, SerialPeer::rs485);
    const auto made = logger.make_config_summary();
    Ids golden = bare_ids;
    // Three ids follow and not four, because the rate setting 65 is already among the bare ones.
    for (uint2 id : {66, 67, 68})
        golden.push_back(id);
    EXPECT_EQ(ids_of(*made), golden);
    EXPECT_EQ(lines_of(*made, {65, 70}), (Lines{"65[0]=9600", "70[0]=0"}));
    // The same on COM3.
    DevKv690& other = add_logger();
    link_peer(other, K::com3_rs485, SerialPeer::rs485_38400);
    // COM3 uses 70 as COM2 uses 65, and the port without a link stays at 0.
    EXPECT_EQ(lines_of(*other.make_config_summary(), {65, 70}), (Lines{"65[0]=0", "70[0]=38400"}));
}

TEST_F(Kv690Summary, ClientListAndPppOrTheModule)
{
    DevKv690& logger = add_logger();
    link_peer(logger, K::ppp_com1, SerialPeer::ppp);
    link_peer(logger, K::rs232, SerialPeer::rs232);
    DevKv690& first = add_logger(T::wifi);
    DevKv690& second = add_logger(T::wifi);
    // Interface 2 of the Wi-Fi variant is its Wi-Fi interface. One server gets a host name and the
    // other an address, to show that the client list takes either.
    first.get_interfaces().at(2)->set_host_name("a");
    second.get_interfaces().at(2)->set_address("10.0.0.2");
    ASSERT_TRUE(model.add_link(logger.make_stack(K::ppp_client), first.port(K::wifi_server)));
    ASSERT_TRUE(model.add_link(logger.make_stack(K::ppp_client), second.port(K::wifi_server)));
    auto& ppp = dynamic_cast<PPPInterface&>(*logger.get_interfaces().at(1));
    ppp.set_address("10.1.1.2");
    ppp.set_user_name("u");
    const auto made = logger.make_config_summary();
    // Each server gives two entries, its host and then its port, in the order the links were made.
    // The port 6785 is not set by this test.
    EXPECT_EQ(lines_of(*made, {101}), (Lines{"101[0]=a", "101[1]=6785", "101[2]=10.0.0.2", "101[3]=6785"}));
    EXPECT_EQ(lines_of(*made, {40}),
              (Lines{"40[0]=4", "40[1]=10.1.1.2", "40[2]=u", "40[3]=", "40[4]=", "40[5]=CONNECT"}));
    // The link is on PPP/COM1 and not on the plain COM1 port, yet COM1's rate is written.
    EXPECT_EQ(lines_of(*made, {60}), Lines{"60[0]=115200"}) << "COM1 is in use";

    DevKv690& module = add_logger();
    // With a module linked, the user name and password in 40 come from the cell interface and not
    // from the PPP interface, and they take the same places, 2 and 3.
    auto& cell = dynamic_cast<Gx800Interface&>(*module.cell_interface());
    cell.set_ppp_user_name("cell-user");
    cell.set_ppp_password("cell-pass");
    link_peer(module, K::gx_com2, SerialPeer::gx);
    EXPECT_EQ(lines_of(*module.make_config_summary(), {40}),
              (Lines{"40[0]=5", "40[1]=", "40[2]=cell-user", "40[3]=cell-pass", "40[4]=", "40[5]="}));
}

TEST_F(Kv690Summary, WifiKeepsTheEapPasswordApart)
{
    // Pairs of an EAP method and the value expected in 304: method 0 gives 4 and method 1 gives 2.
    for (auto [method, value] : {std::pair{0, "4"}, std::pair{1, "2"}, std::pair{2, ""}}) {
        SCOPED_TRACE(method);
        DevKv690& logger = add_logger(T::wifi);
        auto& wifi = dynamic_cast<WifiInterface&>(*logger.get_interfaces().at(2));
        wifi.set_password("wifi-secret");
        wifi.set_eap_password("eap-secret");
        wifi.set_eap_method(method);
        const auto made = logger.make_config_summary();
        // The two passwords go to different settings, 307 and 306, whichever method is chosen.
        EXPECT_EQ(lines_of(*made, {307, 306}), (Lines{"307[0]=wifi-secret", "306[0]=eap-secret"}));
        if (*value != '\0') {
            EXPECT_EQ(lines_of(*made, {304}), Lines{std::string("304[0]=") + value});
        } else {
            // For the remaining method the test asks only that 304 be neither of the other two
            // values.
            EXPECT_NE(lines_of(*made, {304}), Lines{"304[0]=4"});
            EXPECT_NE(lines_of(*made, {304}), Lines{"304[0]=2"});
        }
    }
}

TEST_F(Kv690Summary, BuiltInCellOnlyWhileLinked)
{
    DevKv690& logger = add_logger(T::cell);
    // Being the cell variant is not enough: the modem's settings are missing until its client has
    // a link.
    EXPECT_FALSE(holds(*logger.make_config_summary(), 500));
    DevKv690& server = add_logger(T::wifi);
    ASSERT_TRUE(model.add_link(logger.make_stack(K::builtin_cell_client), server.port(K::wifi_server)));
    // The server's address, which the summary gives the logger to call.
    dynamic_cast<TcpStackMember&>(*server.port(K::wifi_server)->get_members().at(0))
        .get_interface()
        ->set_address("192.0.2.7");
    const auto made = logger.make_config_summary();
    const Ids ids = ids_of(*made);
    // Skips the twelve bare settings. What follows are the same five ids that the attached modem's
    // own summary holds.
    EXPECT_EQ(Ids(ids.begin() + 12, ids.end()), (Ids{500, 501, 502, 503, 520}));
    EXPECT_EQ(lines_of(*made, {500}), Lines{"500[0]=1"});
    // A module's client on the plain KV690 is no built-in modem.
    DevKv690& plain = add_logger();
    link_peer(plain, K::gx_rs232, SerialPeer::gx);
    // K::cell_client belongs to the attached module and K::builtin_cell_client to the modem inside
    // the cell variant. Only the latter brings 500 into the device's own summary.
    ASSERT_TRUE(model.add_link(plain.make_stack(K::cell_client), server.port(K::wifi_server)));
    EXPECT_FALSE(holds(*plain.make_config_summary(), 500));
}

TEST_F(Kv690Summary, RadioWritesTheBeaconAndListOnlyWhileConstrained)
{
    struct Row {
        uint4 type;
        bool constrained;
        int4 power;
        Lines golden;
    };
    // The rows pair both constraint states with three power modes: 3 gives 1, 4 gives 2 and 1
    // gives 0. Without the constraint 221 is 0 while 222 is still 90.
    const Row rows[] = {
        {T::jx271, false, 3,
         {"213[0]=12", "218[0]=0", "201[0]=1", "200[0]=2", "221[0]=0", "222[0]=90", "202[0]=3"}},
        {T::jx278, true, 4,
         {"213[0]=12", "218[0]=0", "201[0]=2", "200[0]=2", "221[0]=30", "222[0]=90", "223[0]=5", "223[1]=5",
          "202[0]=3"}},
        {T::jx273, true, 1, {"213[0]=12", "218[0]=0", "201[0]=0", "200[0]=2", "221[0]=30", "222[0]=90", "223[0]=5",
                             "223[1]=5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        DevKv690& logger = add_logger(row.type, 1);
        DevKv690& near = add_logger(row.type, 5);
        DevKv690& server_side = add_logger(row.type, 4010);
        ASSERT_TRUE(model.add_link(logger.port(K::radio), near.port(K::radio)));
        ASSERT_TRUE(model.add_link(logger.port(K::radio), server_side.port(K::radio)));
        auto& radio = dynamic_cast<RadioNetworkMember&>(*logger.port(K::radio)->get_members().at(0));
        radio.set_net_address(12, true, false);
        // Set for the JX273 too, whose row expects no 202: the variant decides whether it is
        // written, not the value.
        radio.set_hop_sequence(3, true, false);
        radio.set_power_mode(row.power, true, false);
        radio.set_retry_level(2, true, false);
        ProtocolStackMember& pelgram = pelgram_of(logger, K::radio);
        if (row.constrained)
            pelgram.set_beacon_interval(30000, true);
        pelgram.set_constrained(row.constrained, true);
        pelgram.set_max_packet_size(700, false);
        const auto made = logger.make_config_summary();
        Lines lines = lines_of(*made, {213, 218, 201, 200, 221, 222, 223, 202});
        // The list's unused entries stay out of the comparison.
        if (!row.constrained)
            lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("223[", 0) == 0; }),
                        lines.end());
        Lines expected = row.golden;
        // Of the 223 lines only the pair 5, 5 at the first two places is kept. A different value
        // there would be dropped, and the comparison would then fail for the missing line.
        if (row.constrained) {
            Lines trimmed;
            for (const auto& line : lines)
                if (line.rfind("223[", 0) != 0 || line == "223[0]=5" || line == "223[1]=5")
                    trimmed.push_back(line);
            lines = trimmed;
        }
        EXPECT_EQ(lines, expected);
        // 130 is a single setting for the whole device, so a size set on the radio's Pelgram layer
        // appears in it just as one set on a serial port does.
        EXPECT_EQ(lines_of(*made, {130}), Lines{"130[0]=700"}) << "the radio's size counts";
    }
    // A radio never linked has no verify interval: 222 is 0; its packet
    // size counts all the same.
    DevKv690& alone = add_logger(T::jx272);
    pelgram_of(alone, K::radio).set_max_packet_size(600, false);
    EXPECT_EQ(lines_of(*alone.make_config_summary(), {130, 221, 222}),
              (Lines{"130[0]=600", "221[0]=0", "222[0]=0"}));
}

} // namespace

namespace {

TEST_F(Kv690Summary, AMissingDescriptionOrStationIsNamed)
{
    // The first logger of the test, so its station is North1, the name looked for in the message.
    DevKv690& logger = add_logger();
    {
        // A library without description 96.
        KitLibrary other;
        try {
            logger.make_config_summary();
            ADD_FAILURE() << "a summary without its description";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            // The message has to name both the station and the description number, so that a user
            // can tell which device failed and what it needed.
            EXPECT_NE(message.find("North1"), std::string::npos) << message;
            EXPECT_NE(message.find("96"), std::string::npos) << message;
        }
    }
    // Put back before the second half, so that the summary below fails for want of a station and
    // not for want of the description.
    set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    // Built directly and not through add_test_station, so it belongs to no station.
    DevKv690 alone(T::kv690, 77);
    alone.set_name("Loose");
    try {
        alone.make_config_summary();
        ADD_FAILURE() << "a summary without a station";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Loose"), std::string::npos) << e.what();
    }
}

} // namespace
