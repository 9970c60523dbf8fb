// The KV640's configuration summaries on the fixture library's description
// 69: a bare device of each variant, the serial ports with the packet
// limit, the Wi-Fi EAP method, the GX8xx modem and PPP, the built-in cell
// modem, the radio's neighbour list, the attached modem's summary, and a
// server name the client list cannot hold.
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
#include "rezevud/models/kv640/dev_kv640.h"
#include "rezevud/models/kv640/kv640_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace K = Kv640Port;
namespace T = Kv640Type;
using Lines = std::vector<std::string>;
using Ids = std::vector<uint2>;
using Summary = Tev::Tunevo::ConfigSummary;

// Keeps the summary's own order, so comparing the result checks which settings are present and
// where they stand.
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

// The lines of some settings, in the summary's order.
Lines lines_of(const Summary& summary, const Ids& ids)
{
    // The result follows the summary, not the order of the ids asked for: asking for 50, 51, 130
    // gives the line of 130 first, because the summary holds it earlier.
    Lines out;
    for (const std::string& line : summary_lines(summary)) {
        // A line reads like 130[0]=1000; the text before the bracket, 130, is the setting's id.
        const uint2 id = uint2(std::stoul(line.substr(0, line.find('['))));
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            out.push_back(line);
    }
    return out;
}

// The whole setting in its list form.
std::string text_of(const Summary& summary, uint2 id)
{
    for (const auto& setting : summary.get_settings())
        if (setting->get_desc().get_identifier() == id) {
            std::ostringstream out;
            setting->format(out, false);
            return out.str();
        }
    // Keeps a missing setting apart from one that is present but formats to empty text.
    return "(none)";
}

// The twelve components of the GOES setting on a logger with no transmitter linked.
const Lines goes_bare = {"700[0]=0",  "700[1]=2",   "700[2]=10",       "700[3]=2",  "700[4]=00000000",
                         "700[5]=300", "700[6]=0",  "700[7]=300",      "700[8]=0",  "700[9]=00:01:00",
                         "700[10]=00:00:01:00", "700[11]=00:00:00"};

// Each test gets its own model, and the summary library is in place before the first summary is
// made.
class Kv640Summary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The types must be known before add_logger or link_peer asks for a device by its type
        // code.
        register_device_types();
        register_kv640_models();
        register_serial_peer();
        // The library is held outside the fixture, so each test sets it here and TearDown takes it
        // away again; otherwise it would stay set for whatever runs next.
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    }
    void TearDown() override { set_summary_library({}); }

    // Puts each logger in a station of its own, named North1, North2 and so on in the order of the
    // calls; the refusal test relies on this to tell the two devices apart. Loggers share Pelgram
    // address 1 unless one is given. The device belongs to the model, so the reference lasts no
    // longer than the fixture.
    DevKv640& add_logger(uint4 type = T::kv640, uint2 address = 1)
    {
        auto station = add_test_station(model, {type});
        station->set_name(("North" + std::to_string(++stations)).c_str());
        auto& logger = dynamic_cast<DevKv640&>(*station->get_devices().at(0));
        logger.set_pelgram_address(address);
        return logger;
    }
    DeviceBase& link_peer(DevKv640& logger, int4 type, int4 peer_type)
    {
        auto station = add_test_station(model, {serial_peer_type});
        DeviceBase& peer = *station->get_devices().at(0);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(model.add_link(logger.port(type), serial_peer_port(peer, peer_type)));
        return peer;
    }
    // Layer 0 of such a port is the connector or the radio, and layer 1 the Pelgram member above
    // it.
    static ProtocolStackMember& pelgram_of(DevKv640& logger, int4 type)
    {
        return *logger.port(type)->get_members().at(1);
    }

    // Declared before the model, so it is set up first and is still there while the model is
    // destroyed.
    Tev::Testing::TestSecretKey key;
    Model model;
    int stations = 0;
};

TEST_F(Kv640Summary, BareKv640HasItsTenSettingsInOrder)
{
    DevKv640& logger = add_logger(T::kv640, 12);
    logger.set_security_codes(11, 22, 33);
    logger.set_pelgram_encryption_key("key-1");
    const auto made = logger.make_config_summary();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_device_type(), 69);
    EXPECT_EQ(made->get_major_version(), 1);
    // Every optional part is missing here, so this is the fixed head that the other summaries
    // build on. The ids are in the device's order, not ascending.
    EXPECT_EQ(ids_of(*made), (Ids{10, 11, 13, 5, 121, 101, 130, 60, 40, 700}));
    // Values the test does not set show the defaults: packet limit 1000, COMC1 rate 0 as nothing
    // is linked, and a PPP setting with port 0 and empty texts.
    Lines golden = {"10[0]=12", "11[0]=11", "11[1]=22", "11[2]=33", "13[0]=key-1", "5[0]=North1",
                    "121[0]=0", "130[0]=1000", "60[0]=0", "40[0]=0", "40[1]=", "40[2]=", "40[3]=", "40[4]=",
                    "40[5]="};
    golden.insert(golden.end(), goes_bare.begin(), goes_bare.end());
    EXPECT_EQ(lines_of(*made, {10, 11, 13, 5, 121, 130, 60, 40, 700}), golden);
    // Empty text and not "(none)": the client list is in the summary even when it has no clients.
    EXPECT_EQ(text_of(*made, 101), "");
    logger.set_router(true);
    // The flag is written as -1, which reads as 4294967295 when the 32 bits are taken as unsigned.
    EXPECT_EQ(lines_of(*logger.make_config_summary(), {121}), Lines{"121[0]=4294967295"});
}

// Builds the expected ids of a variant from the common head and the parts it adds, in the order
// Ethernet, Wi-Fi, radio. No port is linked, so the serial groups stay out.
TEST_F(Kv640Summary, EveryVariantAddsItsInterfacesAndRadio)
{
    const Ids base = {10, 11, 13, 5, 121, 101, 130, 60, 40, 700};
    const Ids ethernet = {84, 86, 85};
    const Ids wifi = {301, 308, 307, 90, 91, 92, 305, 306, 304};
    const Ids radio = {213, 218, 201, 200, 221, 222, 223, 202};
    // The JX273 radio has no hop sequence, so setting 202 is missing from its block.
    const Ids radio_80 = {213, 218, 201, 200, 221, 222, 223};
    const struct {
        uint4 type;
        std::vector<Ids> tail;
    } rows[] = {
        {T::kv640, {}},           {T::kv650, {ethernet}},           {T::kv640_jx271, {radio}},
        {T::kv650_jx271, {ethernet, radio}}, {T::kv640_jx272, {radio}}, {T::kv650_jx272, {ethernet, radio}},
        {T::kv640_jx273, {radio_80}}, {T::kv650_jx273, {ethernet, radio_80}}, {T::kv640_wifi, {wifi}},
        {T::kv650_wifi, {ethernet, wifi}}, {T::kv640_cell, {}},      {T::kv650_cell, {}},
    };
    // The loggers collect in one model but stay unlinked, so one row does not affect the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        DevKv640& logger = add_logger(row.type);
        Ids golden = base;
        for (const Ids& part : row.tail)
            golden.insert(golden.end(), part.begin(), part.end());
        EXPECT_EQ(ids_of(*logger.make_config_summary()), golden);
        // The modem's summary can be made for any variant without a link, and it leaves out the
        // common head.
        const auto cell = logger.make_gx800_config_summary();
        EXPECT_EQ(cell->get_device_type(), 69);
        EXPECT_EQ(ids_of(*cell), (Ids{501, 500, 502, 503, 520}));
    }
}

TEST_F(Kv640Summary, SerialPortsTakeTheirRatesPelgramAndPacketLimit)
{
    DevKv640& logger = add_logger();
    link_peer(logger, K::rs232, SerialPeer::rs232);
    ProtocolStackMember& pelgram = pelgram_of(logger, K::rs232);
    // The plan's interval is in milliseconds and the setting in whole seconds: 30500 becomes 30,
    // the remainder dropped.
    pelgram.set_beacon_interval(30500, true);
    pelgram.set_max_packet_size(512, false);
    auto made = logger.make_config_summary();
    // The RS-232 group comes after GOES, since its settings are not in the fixed head and are
    // added when the connector is in use.
    EXPECT_EQ(ids_of(*made), (Ids{10, 11, 13, 5, 121, 101, 130, 60, 40, 700, 50, 51, 52, 53}));
    EXPECT_EQ(lines_of(*made, {50, 51, 130}), (Lines{"130[0]=512", "50[0]=115200", "51[0]=30"}));
    EXPECT_EQ(text_of(*made, 53), "") << "unconstrained: the default";

    // A size above 1000 leaves the limit; COMC1's Pelgram adds its group
    // before its rate, which stays in its place.
    pelgram.set_max_packet_size(2000, false);
    // With COMC1 linked too, its rate goes from 0 to 115200 in the place it already had, while 61,
    // 62 and 63 are added at the end.
    DeviceBase& peer = link_peer(logger, K::comc1, SerialPeer::rs232);
    (void)peer;
    made = logger.make_config_summary();
    EXPECT_EQ(ids_of(*made), (Ids{10, 11, 13, 5, 121, 101, 130, 60, 40, 700, 50, 51, 52, 53, 61, 62, 63}));
    EXPECT_EQ(lines_of(*made, {130, 60}), (Lines{"130[0]=1000", "60[0]=115200"}));
}

TEST_F(Kv640Summary, WifiEapMethodAndPasswordsKeepTheirOwnSettings)
{
    // The plan's method numbers differ from the setting's values: 0 is written as 4 and 1 as 2.
    // Method 2 has no value to write, which the null pointer stands for.
    const struct {
        int4 method;
        const char* value;
    } rows[] = {{0, "4"}, {1, "2"}, {2, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.method);
        DevKv640& logger = add_logger(T::kv640_wifi);
        // On the Wi-Fi variant of the KV640 the interfaces are PPP, Wifi and CELL, so index 1 is
        // Wi-Fi; a KV650 has Ethernet there.
        auto& wifi = dynamic_cast<WifiInterface&>(*logger.get_interfaces().at(1));
        wifi.set_password("wifi-secret");
        wifi.set_eap_password("eap-secret");
        wifi.set_eap_user("ann");
        wifi.set_eap_method(row.method);
        const auto made = logger.make_config_summary();
        // Two different passwords show that neither setting takes the other's value.
        EXPECT_EQ(lines_of(*made, {307, 305, 306}), (Lines{"307[0]=wifi-secret", "305[0]=ann", "306[0]=eap-secret"}));
        // The default itself is not pinned down, just that neither of the other methods' values
        // was written.
        if (row.value == nullptr) {
            // Left as the description has it.
            EXPECT_NE(lines_of(*made, {304}), Lines{"304[0]=4"});
            EXPECT_NE(lines_of(*made, {304}), Lines{"304[0]=2"});
        } else
            EXPECT_EQ(lines_of(*made, {304}), Lines{std::string("304[0]=") + row.value});
    }
}

// Setting 40 is shared by the modem and PPP. Three loggers show a modem on COMC1, a modem on
// RS-232 and a PPP link on COMC1, each filling it from its own interface.
TEST_F(Kv640Summary, ModemOnComc1AndPppTakeThePppSetting)
{
    DevKv640& modem = add_logger();
    auto& cell = dynamic_cast<Gx800Interface&>(*modem.cell_interface());
    cell.set_ppp_user_name("cell-user");
    cell.set_ppp_password("cell-pass");
    // PPP gets a user name of its own here, so the result shows which interface was read: with the
    // modem linked, 40[2] must be cell-user and not ppp-user.
    auto& ppp = dynamic_cast<PPPInterface&>(*modem.get_interfaces().at(0));
    ppp.set_user_name("ppp-user");
    link_peer(modem, K::gx_comc1, SerialPeer::gx);
    EXPECT_EQ(lines_of(*modem.make_config_summary(), {60, 40}),
              (Lines{"60[0]=115200", "40[0]=3", "40[1]=", "40[2]=cell-user", "40[3]=cell-pass", "40[4]=", "40[5]="}));

    DevKv640& rs232 = add_logger();
    link_peer(rs232, K::gx_rs232, SerialPeer::gx);
    auto made = rs232.make_config_summary();
    // The modem sits on RS-232, so that rate is written and COMC1, which is idle, keeps 0.
    EXPECT_EQ(lines_of(*made, {50, 60}), (Lines{"60[0]=0", "50[0]=115200"}));
    EXPECT_EQ(lines_of(*made, {40}).front(), "40[0]=2");

    DevKv640& dial = add_logger();
    auto& dial_ppp = dynamic_cast<PPPInterface&>(*dial.get_interfaces().at(0));
    dial_ppp.set_address("10.1.1.2");
    dial_ppp.set_user_name("u");
    dial_ppp.set_password("p");
    dial_ppp.set_dial("ATD5");
    link_peer(dial, K::ppp_comc1, SerialPeer::ppp);
    // Here the values come from the PPP interface, address and dial text included. CONNECT in
    // 40[5] appears although the test sets no such text.
    EXPECT_EQ(lines_of(*dial.make_config_summary(), {60, 40}),
              (Lines{"60[0]=115200", "40[0]=3", "40[1]=10.1.1.2", "40[2]=u", "40[3]=p", "40[4]=ATD5", "40[5]=CONNECT"}));
}

// Goes through three states of one logger: no link, a link to a server without an address, and a
// link to a server with one.
TEST_F(Kv640Summary, BuiltInCellWritesItsSettingsOnlyWhileLinked)
{
    DevKv640& logger = add_logger(T::kv650_cell);
    auto& cell = dynamic_cast<Gx800Interface&>(*logger.cell_interface());
    cell.set_apn("apn.example");
    // The APN alone is not enough; without a link the block is left out.
    EXPECT_FALSE(holds(*logger.make_config_summary(), 500));
    DevKv640& server = add_logger(T::kv650);
    ASSERT_TRUE(model.add_link(logger.make_stack(K::builtin_cell_client), server.port(K::ethernet_server)));
    // The server it calls has no address yet: no summary names it empty.
    EXPECT_THROW(logger.make_config_summary(), std::invalid_argument);
    // The address belongs to the interface beneath the server's TCP layer, so it is set on the far
    // device and not on the logger under test.
    dynamic_cast<TcpStackMember&>(*server.port(K::ethernet_server)->get_members().at(0))
        .get_interface()
        ->set_address("192.0.2.7");
    const auto made = logger.make_config_summary();
    const Ids ids = ids_of(*made);
    // The first ten ids are the fixed head; what follows is the modem's block, with the enabling
    // setting 500 before the APN.
    EXPECT_EQ(Ids(ids.begin() + 10, ids.end()), (Ids{500, 501, 502, 503, 520}));
    EXPECT_EQ(lines_of(*made, {500, 501, 520}),
              (Lines{"500[0]=1", "501[0]=apn.example", "520[0]=1440", "520[1]=60", "520[2]=1441"}));
    EXPECT_NE(text_of(*made, 101).find("192.0.2.7"), std::string::npos) << text_of(*made, 101);
    // 6785 is the server's port, which the test leaves at its default.
    EXPECT_NE(text_of(*made, 101).find("6785"), std::string::npos) << text_of(*made, 101);
    // The modem summary is the same values in its own order.
    EXPECT_EQ(lines_of(*logger.make_gx800_config_summary(), {501, 500}), (Lines{"501[0]=apn.example", "500[0]=1"}));
}

TEST_F(Kv640Summary, RadioNeighboursBelow4000InTheSpacedForm)
{
    // The spaced text read back: one range (first, last) per pair of
    // components.
    struct Row {
        std::vector<uint2> neighbours;
        const char* text;
        Lines ranges;
    };
    // Neighbours 5 and 6 join into one range; 5 and 7 leave a gap, so each is a range whose first
    // and last are equal. Addresses 4000 and 4090 are left out, which leaves 5 alone.
    const Row rows[] = {
        {{5, 6}, "(5, 6)", {"223[0]=5", "223[1]=6"}},
        {{5, 7}, "(5, 5) (7, 7)", {"223[0]=5", "223[1]=5", "223[2]=7", "223[3]=7"}},
        {{5, 4000, 4090}, "(5, 5)", {"223[0]=5", "223[1]=5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        DevKv640& logger = add_logger(T::kv640_jx271, 1);
        // Every neighbour is a further logger of the same radio variant, linked radio to radio,
        // with the address that must show up in the list.
        for (uint2 address : row.neighbours) {
            DevKv640& other = add_logger(T::kv640_jx271, address);
            ASSERT_TRUE(model.add_link(logger.port(K::radio), other.port(K::radio)));
        }
        auto& radio = dynamic_cast<RadioNetworkMember&>(*logger.port(K::radio)->get_members().at(0));
        radio.set_net_address(12, true, false);
        radio.set_hop_sequence(3, true, false);
        radio.set_power_mode(4, true, false);
        radio.set_retry_level(2, true, false);
        ProtocolStackMember& pelgram = pelgram_of(logger, K::radio);
        // Verify is given as 60000 milliseconds and must come out as 60 in setting 222.
        pelgram.set_verify_interval(60000, true);
        pelgram.set_constrained(true, true);
        const auto made = logger.make_config_summary();
        Lines ranges = lines_of(*made, {223});
        // The setting may hold more components than the ranges fill, so just the expected number
        // is compared. Taking the smaller size keeps a short result short, and it then fails the
        // comparison.
        ranges.resize(std::min(ranges.size(), row.ranges.size()));
        EXPECT_EQ(ranges, row.ranges);
        // This second check looks at the whole list of ranges, so a range too many, which the cut
        // above would hide, is caught here.
        EXPECT_EQ(format_ranges(neighbour_ranges(logger, *logger.port(K::radio), true), NeighbourForm::spaced),
                  row.text);
        // The plan's power mode 4 does not come out as 4: the setting has a numbering of its own.
        EXPECT_EQ(lines_of(*made, {213, 218, 201, 200, 221, 222, 202}),
                  (Lines{"213[0]=12", "218[0]=0", "201[0]=3", "200[0]=2", "221[0]=0", "222[0]=60", "202[0]=3"}))
            << "constrained: no beacon";
        // The hop sequence stands after the neighbour list and closes the summary.
        EXPECT_EQ(ids_of(*made).back(), 202);
    }
}

// The client list writes a server as (name, port), so a comma inside the name would make an entry
// that cannot be read back.
TEST_F(Kv640Summary, AServerNameThatBreaksTheListIsRefusedNamingDeviceAndSetting)
{
    // The calling logger is made first and so belongs to North1; the server is in North2. The
    // message must name the device whose summary fails, not the one with the bad name.
    DevKv640& logger = add_logger(T::kv650);
    DevKv640& server = add_logger(T::kv650);
    // Index 1 of a plain KV650 is its Ethernet interface, the one the client's link leads to.
    server.get_interfaces().at(1)->set_host_name("a,b");
    ASSERT_TRUE(model.add_link(logger.make_stack(K::ethernet_client), server.port(K::ethernet_server)));
    try {
        logger.make_config_summary();
        FAIL() << "no refusal";
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("North1"), std::string::npos) << message;
        EXPECT_NE(message.find("setting 101"), std::string::npos) << message;
    }
}

} // namespace
