// The KV9's configuration summaries on the fixture library's descriptions
// 55 and 92: the settings and values of a bare datalogger of each variant,
// the Wi-Fi, router, serial port, PPP and modem, GOES, file, JX294 and
// JX27x cases, the attached modem's summary, and the plan texts and values
// the device's format cannot take.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/kv9/kv9_summary.h"
#include "rezevud/models/kv9/tests/support/kv9_peer.h"
#include "rezevud/models/kv9/tests/support/kv9_summaries.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"
#include "testsupport/temp_dir.h"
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
using Tev::StrAsc;
namespace K = Kv9Port;
using Lines = std::vector<std::string>;
using Ids = std::vector<uint2>;

// A file send whose files take a given number of bytes.
class Kv9FileSend : public ActFileSend {
public:
    // In size(size) the outer name is the member and the inner one the parameter, so the member
    // takes the value passed in although the two share a name.
    Kv9FileSend(DeviceBase* source, DeviceBase* target, const char* file, uint4 size)
        : ActFileSend(source, target), size(size)
    {
        set_dest_file(file);
    }
    // Feeds setting 55 of the receiving logger. The sizes 900000 and 5000 used below add up to
    // 905000, while the expected setting is 917504, so a summary that wrote the plain sum would
    // fail.
    uint4 get_storage_size() const override { return size; }
    uint4 get_interval() const override { return 60000; }

private:
    uint4 size;
};

// The lines of some settings, in the summary's order.
Lines lines_of(const Tev::Tunevo::ConfigSummary& summary, const Ids& ids)
{
    // The result follows the summary and not the ids asked for: asking for {7, 17, 27, 8, 49}
    // gives the line of 49 first, because the summary writes it before the ports' settings.
    Lines out;
    for (const std::string& line : summary_lines(summary)) {
        // The id is what stands before the bracket, so "384[2]=10" gives 384. Text without leading
        // digits makes std::stoul throw, which fails the test.
        const uint2 id = uint2(std::stoul(line.substr(0, line.find('['))));
        // An id that the summary lacks adds nothing here and raises no error. It shows up as a
        // missing line when the result is compared with the expected list.
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            out.push_back(line);
    }
    return out;
}

// Goes by the ids and not by the values, so a setting that is present with an empty list still
// counts as held, as 65 is on a bare logger.
bool holds(const Tev::Tunevo::ConfigSummary& summary, uint2 id)
{
    const Ids ids = kv9_summary_ids(summary);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Each test builds its devices into the fixture's one model, sets values on their ports and
// interfaces, then asks a logger for its summary and compares ids, lines or single values. The
// helpers hand out references into the model, so these hold as long as the model keeps the
// stations.
class Kv9Summary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registrations come before any test body, since the helpers create devices from bare
        // type numbers.
        register_device_types();
        register_kv9_models();
        register_kv9_peer();
        register_test_types();
        register_kit_probe();
        // The library is set outside the fixture object and so outlives it unless it is cleared.
        // The descriptions of types 55 and 92 that the tests expect are read from this directory.
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    }
    // Clears the library for the next test, also after a test that put its own library over a
    // temporary directory in place of this one.
    void TearDown() override { set_summary_library({}); }

    // Every logger gets a station of its own. The address defaults to 1, so a test that looks at
    // neighbours or senders has to pass different addresses for its loggers.
    DevKv9& add_logger(uint4 type = Kv9Type::kv9, uint2 address = 1)
    {
        auto station = add_test_station(model, {type});
        // The counter goes up before it is used, so the first logger of a test stands in North1,
        // the name setting 2 is checked against. Counting also keeps the station names apart
        // within one model.
        station->set_name(("North" + std::to_string(++stations)).c_str());
        // The cast is to a reference, so a type number that creates some other device throws
        // std::bad_cast here instead of giving a null pointer that fails later.
        auto& logger = dynamic_cast<DevKv9&>(*station->get_devices().at(0));
        logger.set_pelgram_address(address);
        return logger;
    }
    // Leaves the station with the name the helper gave it and does not raise the counter, so peers
    // do not shift the North numbers of the loggers.
    DeviceBase& add_device(uint4 type)
    {
        return *add_test_station(model, {type})->get_devices().at(0);
    }
    // Finds a port on any device by its type number, for peers that lack the port() call of the
    // KV9. The first match wins, and a device without such a port gives an empty pointer.
    static SharedPtr<ProtocolStack> port_of(DeviceBase& device, int4 type)
    {
        for (const auto& stack : device.get_stacks())
            if (stack->get_type_id() == type)
                return stack;
        return {};
    }
    // ASSERT_TRUE can stand only in a function that returns void. When it fails it leaves this
    // helper and not the test, so the test goes on and reports the errors that follow as well.
    void link(DeviceBase& a, const SharedPtr<ProtocolStack>& a_port, DeviceBase& b, const SharedPtr<ProtocolStack>& b_port)
    {
        (void)a;
        (void)b;
        ASSERT_TRUE(model.add_link(a_port, b_port));
    }
    // Makes a new peer at each call, so two ports of one logger linked this way end at two
    // different devices.
    void link_peer(DevKv9& logger, int4 type, int4 peer_type)
    {
        DeviceBase& peer = add_device(kv9_peer_type);
        link(logger, logger.port(type), peer, port_of(peer, peer_type));
    }
    // Relies on the order of layers in a port: the connector or carrier is member 0 and the
    // Pelgram layer member 1. It fits the plain Pelgram ports; in a PPP port member 1 is the PPP
    // layer.
    static ProtocolStackMember& pelgram_of(DevKv9& logger, int4 type)
    {
        return *logger.port(type)->get_members().at(1);
    }
    // EXPECT is used since a function that returns a value cannot hold an ASSERT. Refused values
    // arrive as exceptions, so the tests of refusals call make_config_summary themselves inside a
    // try block.
    static SharedPtr<Tev::Tunevo::ConfigSummary> summary(DevKv9& logger)
    {
        SharedPtr<Tev::Tunevo::ConfigSummary> made = logger.make_config_summary();
        EXPECT_TRUE(made);
        return made;
    }

    // Declared ahead of the model, so it is constructed before the model and destroyed after it.
    Tev::Testing::TestSecretKey key;
    Model model;
    // Starts at 0 in each test, because the test framework makes a new fixture object for every
    // one.
    int stations = 0;
};

// Components 2 to 11 of setting 384 on a logger whose GOES values were left alone. Components 0
// and 1 are missing because they change with the linked port, and each test puts them in front
// itself.
const Lines goes_defaults = {"384[2]=10",         "384[3]=2",          "384[4]=00000000",   "384[5]=300",
                             "384[6]=0",          "384[7]=300",        "384[8]=0",          "384[9]=00:01:00",
                             "384[10]=00:00:01:00", "384[11]=00:00:00"};

// ---- identity and order ----

TEST_F(Kv9Summary, BareKv9HasItsTwentySettingsInOrder)
{
    // The address 12 differs from the default of 1, so the value of setting 3 proves that it came
    // from the device.
    DevKv9& logger = add_logger(Kv9Type::kv9, 12);
    logger.set_security_codes(11, 22, 33);
    logger.set_pelgram_encryption_key("key-1");
    const auto made = summary(logger);
    EXPECT_EQ(made->get_device_type(), 55);
    EXPECT_EQ(made->get_major_version(), 5);
    // The order is the order of writing and not the numeric one: 96 comes before 2, and 53 before
    // 52. Later tests skip these twenty with begin() + 20, so one setting more or less here shifts
    // what they compare.
    EXPECT_EQ(kv9_summary_ids(*made), (Ids{3, 4, 96, 2, 5, 51, 53, 52, 65, 49, 98, 99, 100, 101, 102, 103, 104, 105, 56, 384}));
    // Settings 51, 53, 52 and 65 are left out of both this list and the filter below. The three
    // have a test of their own, and 65 is compared separately at the end.
    Lines golden = {"3[0]=12",   "4[0]=11",   "4[1]=22",   "4[2]=33",  "96[0]=key-1",
                    "2[0]=North1",
                    "5[0]=0",    "49[0]=1000", "98[0]=0",   "99[0]=0",  "100[0]=0",
                    "101[0]=0",  "102[0]=0",  "103[0]=0",  "104[0]=0", "105[0]=0",
                    "56[0]=0",   "56[1]=",    "56[2]=",    "56[3]=",   "56[4]=",
                    "56[5]=",    "56[6]=",    "384[0]=0",  "384[1]=1"};
    // Appending works because 384 is the last setting of a bare logger, so its remaining
    // components end the list.
    golden.insert(golden.end(), goes_defaults.begin(), goes_defaults.end());
    EXPECT_EQ(lines_of(*made, {3, 4, 96, 2, 5, 49, 98, 99, 100, 101, 102, 103, 104, 105, 56, 384}), golden);
    EXPECT_EQ(kv9_summary_value(*made, 65), "(none)") << "no connection listed";
}

TEST_F(Kv9Summary, EveryVariantTakesItsDescriptionAndRadioSettings)
{
    // The tail holds the ids that follow the twenty common settings, so a row states just what its
    // variant adds.
    struct Row {
        uint4 type;
        uint2 summary_type;
        Ids tail;
    };
    // Shared by the two Wi-Fi variants, whose rows differ in the description used: 55 for one and
    // 92 for the other. As with the Ethernet settings, the mask (198) goes before the gateway
    // (197).
    const Ids wifi = {257, 268, 267, 196, 198, 197, 265, 266, 263};
    // No logger here has a link, which is why the JX294 has 239 alone: its other radio settings
    // appear once it is in a network. The JX273 lacks 287, which the other two of its series have.
    const Row rows[] = {
        {Kv9Type::kv9, 55, {}},
        {Kv9Type::wifi, 55, wifi},
        {Kv9Type::torvex4, 92, wifi},
        {Kv9Type::jx294, 55, {239}},
        {Kv9Type::jx271, 55, {281, 284, 286, 285, 116, 126, 136, 287}},
        {Kv9Type::jx272, 55, {281, 284, 286, 285, 116, 126, 136, 287}},
        {Kv9Type::jx273, 55, {281, 284, 286, 285, 116, 126, 136}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        DevKv9& logger = add_logger(row.type);
        const auto made = summary(logger);
        EXPECT_EQ(made->get_device_type(), row.summary_type);
        EXPECT_EQ(made->get_major_version(), 5);
        Ids golden = {3, 4, 96, 2, 5, 51, 53, 52, 65, 49, 98, 99, 100, 101, 102, 103, 104, 105, 56, 384};
        golden.insert(golden.end(), row.tail.begin(), row.tail.end());
        EXPECT_EQ(kv9_summary_ids(*made), golden);
        // The modem's summary can be made although nothing is linked to the logger. It takes the
        // same device type as the logger's own summary, 92 on the TORVEX 4, but holds two settings
        // of its own.
        const auto cell = logger.make_gx800_config_summary();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->get_device_type(), row.summary_type);
        EXPECT_EQ(kv9_summary_ids(*cell), (Ids{340, 349}));
    }
}

TEST_F(Kv9Summary, RouterIsAllOnesAndTheEthernetAddressIsWritten)
{
    DevKv9& logger = add_logger();
    // The setter reports whether the device took the value. Without that, the comparison of
    // setting 5 below would mean nothing.
    ASSERT_TRUE(logger.set_router(true));
    // Interface 0 is the Ethernet one on every variant.
    IpInterface& ethernet = *logger.get_interfaces().at(0);
    ethernet.set_address("10.0.0.5");
    ethernet.set_net_mask("255.255.255.0");
    ethernet.set_gateway("10.0.0.1");
    // 4294967295 is 2^32 - 1, a 32-bit value with every bit set, where a logger that is no router
    // has 0. The lines come as address, mask, gateway, since 53 is written before 52.
    EXPECT_EQ(lines_of(*summary(logger), {5, 51, 53, 52}),
              (Lines{"5[0]=4294967295", "51[0]=10.0.0.5", "53[0]=255.255.255.0", "52[0]=10.0.0.1"}));
}

TEST_F(Kv9Summary, WifiSettingsFollowTheInterfaceAndItsEapMethod)
{
    struct Row {
        int4 method;
        const char* eap;
    };
    // Another method leaves what a setting new to a summary holds.
    Tev::Tunevo::ConfigSummary fresh(get_summary_library(), 55, 5);
    std::ostringstream held;
    // Takes the expected text from the description itself: a setting just added to an empty
    // summary holds its default, and that is what an unknown method must leave in place.
    fresh.add_setting(263)->format_component(held, 0, false);
    // Kept in a named string because the table below stores a bare pointer into it. A temporary
    // would be gone before the loop reads the pointer.
    const std::string untouched = held.str();
    // The 2 in the third row is the interface's method number and has nothing to do with the "2"
    // that the TTLS row expects as the setting's value. It stands for a method that is neither of
    // the two named ones.
    const Row rows[] = {{WifiInterface::eap_peap, "4"}, {WifiInterface::eap_ttls, "2"}, {2, untouched.c_str()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        DevKv9& logger = add_logger(Kv9Type::wifi);
        // Index 3 holds on the Wi-Fi variants, where the Wi-Fi interface follows Ethernet, PPP and
        // the modem. On the other variants the same index is a bridge, and the cast would throw.
        auto& wifi = dynamic_cast<WifiInterface&>(*logger.get_interfaces().at(3));
        wifi.set_configuration(WifiInterface::create_network);
        wifi.set_ssid("field");
        wifi.set_password("wpa-secret");
        wifi.set_address("192.168.4.1");
        wifi.set_net_mask("255.255.255.0");
        wifi.set_gateway("192.168.4.254");
        wifi.set_eap_user("ann");
        wifi.set_eap_password("eap-secret");
        wifi.set_eap_method(row.method);
        // All nine values are set apart from each other, so a value written into the wrong setting
        // shows. Creating a network gives 2 in setting 257.
        EXPECT_EQ(lines_of(*summary(logger), {257, 268, 267, 196, 198, 197, 265, 266, 263}),
                  (Lines{"257[0]=2", "268[0]=field", "267[0]=wpa-secret", "196[0]=192.168.4.1", "198[0]=255.255.255.0",
                         "197[0]=192.168.4.254", "265[0]=ann", "266[0]=eap-secret",
                         std::string("263[0]=") + row.eap}));
    }
}

// ---- the serial ports ----

TEST_F(Kv9Summary, CpiAndMeWriteTheirRateAndTheirPelgramGroup)
{
    DevKv9& logger = add_logger();
    link_peer(logger, K::cpi, Peer::rs232_role1);
    // Milliseconds become whole seconds by cutting off the rest: 65500 gives 65 in setting 17,
    // where rounding would give 66.
    pelgram_of(logger, K::cpi).set_beacon_interval(65500, true);
    pelgram_of(logger, K::cpi).set_verify_interval(120000, true);
    // Below the limit of 1000 that a summary has otherwise, so it must appear in setting 49.
    pelgram_of(logger, K::cpi).set_max_packet_size(800, true);
    // PPP over ME uses the connector but not its Pelgram layer.
    link_peer(logger, K::ppp_me, Peer::qrio_ppp);
    const auto made = summary(logger);
    // Setting 8 stands alone after the group 7, 17, 27, 37: the ME connector has its rate written,
    // with no interval or neighbour settings, as only PPP runs over it here.
    EXPECT_EQ(kv9_summary_ids(*made), (Ids{3, 4, 96, 2, 5, 51, 53, 52, 65, 49, 98, 99, 100, 101, 102, 103, 104, 105, 56, 384,
                                  7, 17, 27, 37, 8}));
    EXPECT_EQ(lines_of(*made, {7, 17, 27, 8, 49}),
              (Lines{"49[0]=800", "7[0]=115200", "17[0]=65", "27[0]=120", "8[0]=115200"}));
    // PPP over ME has the code 2 in the first component of setting 56, and PPP over the CPI has 1.
    EXPECT_EQ(kv9_summary_value(*made, 56), "2");
}

TEST_F(Kv9Summary, PppOverCpiWritesTheRateWithoutThePelgramGroup)
{
    DevKv9& logger = add_logger();
    DeviceBase& peer = add_device(kv9_peer_type);
    // The link uses the PPP port, while the peer's end is a plain RS-232 port. It is the logger's
    // own port that decides what is written.
    link(logger, logger.port(K::ppp_cpi), peer, port_of(peer, Peer::rs232_role1));
    const auto made = summary(logger);
    // The rate belongs to the connector, which the PPP port uses too. Setting 17 belongs to the
    // Pelgram port over that connector, which has no link.
    EXPECT_TRUE(holds(*made, 7));
    EXPECT_FALSE(holds(*made, 17));
    EXPECT_EQ(kv9_summary_value(*made, 56), "1");
}

TEST_F(Kv9Summary, SdcPortsWriteTheirGroupsAndConstrainedNeighbours)
{
    // SDC7 and SDC10 each to a KV9 whose address the lists carry.
    DevKv9& logger = add_logger(Kv9Type::kv9, 1);
    DevKv9& seven = add_logger(Kv9Type::kv9, 7);
    DevKv9& ten = add_logger(Kv9Type::kv9, 10);
    // The two ends use different connectors, SDC7 to SDC8 and SDC10 to SDC11, so each logger's
    // summary must show the group of its own end.
    link(logger, logger.port(K::sdc7), seven, seven.port(K::sdc8));
    link(logger, logger.port(K::sdc10), ten, ten.port(K::sdc11));
    pelgram_of(logger, K::sdc7).set_constrained(true, true);
    // An interval without a value is written as 0, as the lines for settings 20 and 30 show.
    pelgram_of(logger, K::sdc7).set_beacon_interval(no_value, true);
    pelgram_of(logger, K::sdc7).set_verify_interval(no_value, true);
    pelgram_of(logger, K::sdc10).set_constrained(true, true);
    pelgram_of(logger, K::sdc10).set_beacon_interval(30000, true);
    // 90999 gives 90, the case closest to the next second that still has to be cut down.
    pelgram_of(logger, K::sdc10).set_verify_interval(90999, true);
    const auto made = summary(logger);
    const Ids ids = kv9_summary_ids(*made);
    EXPECT_EQ(Ids(ids.begin() + 20, ids.end()), (Ids{20, 30, 40, 74, 77, 80}));
    // Each neighbour takes two components holding the same address: SDC7 lists 7 and 7, SDC10
    // lists 10 and 10. The addresses are those of the linked loggers.
    EXPECT_EQ(lines_of(*made, {20, 30, 40, 74, 77, 80}),
              (Lines{"20[0]=0", "30[0]=0", "40[0]=7", "40[1]=7", "74[0]=30", "77[0]=90", "80[0]=10", "80[1]=10"}));
    // The far ends: SDC8 and SDC11 of their own KV9s, unconstrained.
    const Ids eight = kv9_summary_ids(*summary(seven));
    // SDC8 has the group 21, 31, 41 where SDC7 has 20, 30, 40. The group is written because the
    // port is linked, whichever end the link was made from.
    EXPECT_EQ(Ids(eight.begin() + 20, eight.end()), (Ids{21, 31, 41}));
    // The neighbour list stays empty although a neighbour is linked, since this end was not set as
    // constrained.
    EXPECT_EQ(kv9_summary_value(*summary(seven), 41), "(none)");
    const Ids eleven = kv9_summary_ids(*summary(ten));
    EXPECT_EQ(Ids(eleven.begin() + 20, eleven.end()), (Ids{75, 78, 81}));
    EXPECT_EQ(kv9_summary_value(*summary(ten), 81), "(none)");
    // A summary is built from the plan as it stands at each call, so a change after an earlier
    // summary shows in the next. The neighbour is now the first logger, with address 1.
    pelgram_of(ten, K::sdc11).set_constrained(true, true);
    EXPECT_EQ(lines_of(*summary(ten), {81}), (Lines{"81[0]=1", "81[1]=1"}));
}

TEST_F(Kv9Summary, Rs485RowsTakeTheBusRateAndStandOverRs232Rows)
{
    // COMC1 on a bus whose slowest port runs at 38400.
    DevKv9& logger = add_logger();
    DeviceBase& radio = add_device(serial_radio_type);
    // The rate 38400 expected below is set nowhere in this test: it comes over the link from the
    // radio's port on the bus.
    link(logger, logger.port(K::comc1_rs485), radio, port_of(radio, rs485_port));
    auto made = summary(logger);
    // Setting 98 is written once for COMC1. The RS-485 port's rate replaces the 0 that an unused
    // RS-232 port would leave there, and 142 has 3 for this wiring.
    EXPECT_EQ(lines_of(*made, {98, 108, 118, 142}), (Lines{"98[0]=38400", "108[0]=0", "118[0]=0", "142[0]=3"}));
    const Ids ids = kv9_summary_ids(*made);
    // 128 is the neighbour list of COMC1. It is present with the rest of the group, though the
    // lines above do not ask for it.
    EXPECT_EQ(Ids(ids.begin() + 20, ids.end()), (Ids{108, 118, 128, 142}));

    // COMC3 wired as RS-232 at 9600 has mode 0 and its own rate.
    DevKv9& other = add_logger();
    link_peer(other, K::comc3, Peer::rs232_role1);
    dynamic_cast<Rs232StackMember&>(*other.port(K::comc3)->get_members().at(0)).set_baud_rate(9600, false);
    made = summary(other);
    // The counterpart on COMC3 has each id one higher than COMC1: 99, 109, 119 and 143. Setting
    // 143 is 0 here, where the RS-485 wiring gave 3 in 142.
    EXPECT_EQ(lines_of(*made, {99, 109, 119, 143}), (Lines{"99[0]=9600", "109[0]=0", "119[0]=0", "143[0]=0"}));
}

// The rate a plan stores for a fixed RS-232 port (a partner's page set
// it) is the rate the reopened plan runs at, not one agreed anew.
TEST_F(Kv9Summary, ARateStoredForAFixedPortReadsBackIntoTheSummary)
{
    DevKv9& logger = add_logger();
    link_peer(logger, K::comc3, Peer::rs232_role1);
    // The link exists before the rate is set, so 9600 has to replace what the two ends ran at.
    dynamic_cast<Rs232StackMember&>(*logger.port(K::comc3)->get_members().at(0)).set_baud_rate(9600, true);
    const std::string text = plan_text(model);
    PlanRead read = read_text(text);
    // Writing the reopened plan gives the same text again, so no value was lost or changed on the
    // way in.
    EXPECT_EQ(plan_text(*read.model), text);
    // The device is looked up by its id in the second model. The reference belongs to that model,
    // so the read result must live until the end of the test.
    auto& back = dynamic_cast<DevKv9&>(*read.model->find_device(logger.get_id()));
    EXPECT_EQ(dynamic_cast<Rs232StackMember&>(*back.port(K::comc3)->get_members().at(0)).get_baud_rate(), 9600u);
    // Setting 99 is the rate of COMC3. The summary comes from the reopened device, so this covers
    // the whole way from plan text to setting.
    EXPECT_EQ(kv9_summary_value(*summary(back), 99), "9600");
}

TEST_F(Kv9Summary, ComuRowsWriteTheirRatesAndUnusedRowsZero)
{
    DevKv9& logger = add_logger();
    link_peer(logger, K::comu5, Peer::rs232_role1);
    // Set on the RS-232 layer at member 0, whereas the two values below go to the Pelgram layer at
    // member 1 of the same port.
    dynamic_cast<Rs232StackMember&>(*logger.port(K::comu5)->get_members().at(0)).set_baud_rate(19200, false);
    pelgram_of(logger, K::comu5).set_verify_interval(5000, true);
    pelgram_of(logger, K::comu5).set_max_packet_size(500, true);
    const auto made = summary(logger);
    // The eight rates 98 to 105 are all present, with 0 for a port that has no link; 102 is that
    // of ComU5. The interval settings 112 and 122 exist for the linked port, and 5000 ms gives 5.
    EXPECT_EQ(lines_of(*made, {49, 98, 99, 100, 101, 102, 103, 104, 105, 112, 122}),
              (Lines{"49[0]=500", "98[0]=0", "99[0]=0", "100[0]=0", "101[0]=0", "102[0]=19200", "103[0]=0",
                     "104[0]=0", "105[0]=0", "112[0]=0", "122[0]=5"}));
}

TEST_F(Kv9Summary, PacketLimitTakesTheSmallestOfTheSerialPorts)
{
    struct Row {
        std::vector<uint4> sizes;
        const char* limit;
    };
    // With no port linked the limit is 1000. The value 0xffffffff does not lower it, the smaller
    // of 500 and 800 wins, and 2000 is brought down to 1000, so 1000 is both default and upper
    // bound.
    const Row rows[] = {{{}, "1000"}, {{0xffffffffu, 0xffffffffu}, "1000"}, {{500, 800}, "500"}, {{2000}, "1000"}};
    // One port for each size in a row, so a row can hold two sizes at most without a further port
    // here.
    const int4 ports[] = {K::comu1, K::comu3};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        DevKv9& logger = add_logger();
        for (std::size_t i = 0; i < row.sizes.size(); ++i) {
            link_peer(logger, ports[i], Peer::rs232_role1);
            pelgram_of(logger, ports[i]).set_max_packet_size(row.sizes[i], true);
        }
        EXPECT_EQ(kv9_summary_value(*summary(logger), 49), row.limit);
    }
    // The Ethernet server's and the USB port's Pelgram layers take no part.
    DevKv9& logger = add_logger();
    DevKv9& client = add_logger();
    // A server port is there from the start, but its partner, the client port, has to be made
    // first.
    link(logger, logger.port(K::ethernet_server), client, client.make_stack(K::ethernet_client));
    // 300 and the 200 given to the USB port are both below 1000, so either of them would show in
    // setting 49 if its layer were counted.
    pelgram_of(logger, K::ethernet_server).set_max_packet_size(300, true);
    link_peer(logger, K::usb, Peer::usb_like);
    pelgram_of(logger, K::usb).set_max_packet_size(200, true);
    EXPECT_EQ(kv9_summary_value(*summary(logger), 49), "1000");
}

// ---- PPP and the modem ----

TEST_F(Kv9Summary, PppSettingNamesThePortAndItsRate)
{
    DevKv9& logger = add_logger();
    DevKv9& other = add_logger();
    link(logger, logger.port(K::ppp_sdc8), other, other.port(K::ppp_sdc7));
    // Interface 1 is the PPP one on every variant. It is a single interface for all PPP ports, so
    // its values do not depend on the port linked.
    auto& ppp = dynamic_cast<PPPInterface&>(*logger.get_interfaces().at(1));
    ppp.set_address("10.9.0.2");
    ppp.set_ppp_values("user", "secret", "ATDT5550100", "CONNECT");
    // The first component is the code of the port, 5 for SDC8. Component 2 stays empty, and the
    // four texts follow in the order set_ppp_values takes them.
    EXPECT_EQ(lines_of(*summary(logger), {56}),
              (Lines{"56[0]=5", "56[1]=10.9.0.2", "56[2]=", "56[3]=user", "56[4]=secret", "56[5]=ATDT5550100",
                     "56[6]=CONNECT"}));

    DevKv9& comu = add_logger();
    link_peer(comu, K::ppp_comu3, Peer::rs232_role1);
    // The rate is set through the plain ComU3 port although the link is on the PPP port. Both hold
    // the same connector layer, so 101 must show 57600.
    dynamic_cast<Rs232StackMember&>(*comu.port(K::comu3)->get_members().at(0)).set_baud_rate(57600, false);
    const auto made = summary(comu);
    EXPECT_EQ(kv9_summary_value(*made, 56), "12");
    EXPECT_EQ(kv9_summary_value(*made, 101), "57600");

    DevKv9& comc = add_logger();
    link_peer(comc, K::ppp_comc3, Peer::rs232_role1);
    // Nothing was set on this logger, so the row shows the defaults: 115200 for the rate, empty
    // texts and CONNECT as the last component. The code for COMC3 is 10.
    EXPECT_EQ(lines_of(*summary(comc), {56, 99, 143}),
              (Lines{"99[0]=115200", "56[0]=10", "56[1]=", "56[2]=", "56[3]=", "56[4]=", "56[5]=", "56[6]=CONNECT",
                     "143[0]=0"}));
}

TEST_F(Kv9Summary, ModemWinsOverTheTerminalsOwnValues)
{
    // Pelgram on COMC1 at 9600 and the modem on the same connector.
    DevKv9& logger = add_logger();
    link_peer(logger, K::gx_comc1, Peer::gx_rs232);
    // 9600 goes to the connector layer that the plain port and the modem's port share. The summary
    // must still have 115200 in setting 98.
    dynamic_cast<Rs232StackMember&>(*logger.port(K::comc1)->get_members().at(0)).set_baud_rate(9600, false);
    // Interface 2 is the modem's on every variant.
    auto& cell = dynamic_cast<Gx800Interface&>(*logger.get_interfaces().at(2));
    cell.set_ppp_user_name("cell-user");
    cell.set_ppp_password("cell-secret");
    cell.set_apn("field.apn");
    cell.set_power_on_time(360);
    cell.set_on_duration(30);
    cell.set_repeat_cycle(120);
    const auto made = summary(logger);
    // User name and password come from the modem's interface, and component 6 is empty where a PPP
    // link without settings has CONNECT. COMC1 has the code 9.
    EXPECT_EQ(lines_of(*made, {56, 98, 142}),
              (Lines{"98[0]=115200", "56[0]=9", "56[1]=", "56[2]=", "56[3]=cell-user", "56[4]=cell-secret", "56[5]=",
                     "56[6]=", "142[0]=0"}));
    const auto modem = logger.make_gx800_config_summary();
    ASSERT_TRUE(modem);
    // The access point name and the three times go to the modem's summary and not to the logger's.
    // All lines are compared, so an extra setting would fail too.
    EXPECT_EQ(summary_lines(*modem), (Lines{"340[0]=field.apn", "349[0]=360", "349[1]=30", "349[2]=120"}));
}

TEST_F(Kv9Summary, ModemOverTheCpiWritesItsCodeOnly)
{
    DevKv9& logger = add_logger();
    link_peer(logger, K::gx_cpi, Peer::gx_rs232);
    const auto made = summary(logger);
    // The same code as PPP over the CPI: the code names the connector and not what runs over it.
    EXPECT_EQ(kv9_summary_value(*made, 56), "1");
    // Setting 142 belongs to COMC1, and the CPI has no such setting of its own.
    EXPECT_FALSE(holds(*made, 142));
    EXPECT_EQ(kv9_summary_value(*made, 7), "115200") << "the connector's own rate";
}

// ---- GOES and the received files ----

TEST_F(Kv9Summary, GoesSettingNamesTheLinkedPort)
{
    DevKv9& logger = add_logger();
    DeviceBase& transmitter = add_device(kit_transmitter_type);
    link(logger, logger.port(K::goes_comu7), transmitter, port_of(transmitter, kit_transmitter_port));
    GoesStackMember::Settings goes;
    goes.platform_id = "1A2B3C4D";
    goes.random_repeat_count = 5;
    // Replaces the whole group of GOES settings. The members not assigned above keep their
    // defaults, which the copied list expects.
    dynamic_cast<GoesStackMember&>(logger.goes()).set_settings(goes);
    Lines golden = goes_defaults;
    // After these two lines go in front, the index in the list equals the component number. That
    // is why the next two assignments can use golden[3] for 384[3] and golden[4] for 384[4].
    golden.insert(golden.begin(), {"384[0]=1", "384[1]=14"});
    golden[3] = "384[3]=5";
    golden[4] = "384[4]=1A2B3C4D";
    EXPECT_EQ(lines_of(*summary(logger), {384}), golden);
}

TEST_F(Kv9Summary, ReceivedFilesAndTheirStorage)
{
    DevKv9& logger = add_logger(Kv9Type::kv9, 4);
    DevKv9& sender = add_logger(Kv9Type::kv9, 9);
    // The activity runs from the sender to the logger, and the receiving logger's summary is the
    // one that lists it.
    model.add_activity(SharedPtr<ActivityBase>(new Kv9FileSend(&sender, &logger, "USR:data.dat", 900000)));
    model.add_activity(SharedPtr<ActivityBase>(new Kv9FileSend(&sender, &logger, "CPU:prog.cr9", 5000)));
    const auto made = summary(logger);
    const Ids ids = kv9_summary_ids(*made);
    EXPECT_EQ(Ids(ids.begin() + 20, ids.end()), (Ids{50, 55}));
    // Each file takes three components: the sender's address 9, the file name and a 2. Two files
    // therefore fill components 0 to 5, in the order the activities were added.
    EXPECT_EQ(lines_of(*made, {50, 55}), (Lines{"50[0]=9", "50[1]=USR:data.dat", "50[2]=2", "50[3]=9",
                                                "50[4]=CPU:prog.cr9", "50[5]=2", "55[0]=917504"}));
}

// ---- the radios ----

TEST_F(Kv9Summary, Jx294RolesFromMasterToRepeaterAndSlave)
{
    DevKv9& master = add_logger(Kv9Type::jx294, 1);
    DevKv9& repeater = add_logger(Kv9Type::jx294, 2);
    DevKv9& slave = add_logger(Kv9Type::jx294, 3);
    link(master, master.port(K::jx294_master), repeater, repeater.port(K::jx294_slave));
    // The repeater uses one and the same radio port towards the master and towards the slave. That
    // double use is what sets it apart from the slave.
    link(repeater, repeater.port(K::jx294_slave), slave, slave.port(K::jx294_slave));
    // The return type is written out because a lambda without it would return a copy, and the
    // setters below would then change the copy and not the device.
    auto radio = [](DevKv9& logger, int4 type) -> RepeaterRadioMember& {
        return dynamic_cast<RepeaterRadioMember&>(*logger.port(type)->get_members().at(0));
    };
    radio(master, K::jx294_master).set_network_id(42);
    radio(master, K::jx294_master).set_transmit_power(9);
    radio(repeater, K::jx294_slave).set_frequency_key(6);
    radio(slave, K::jx294_slave).set_network_id(77); // the root's stands
    // 90500 ms gives 90 in setting 116 of the repeater.
    pelgram_of(repeater, K::jx294_slave).set_beacon_interval(90500, true);

    const auto of_master = summary(master);
    const Ids ids = kv9_summary_ids(*of_master);
    // The master has twelve settings after the common twenty. The repeater adds 222 and 229 to
    // these.
    EXPECT_EQ(Ids(ids.begin() + 20, ids.end()), (Ids{239, 116, 126, 136, 212, 235, 214, 224, 227, 230, 231, 220}));
    EXPECT_EQ(kv9_summary_value(*of_master, 239), "1");
    // Setting 212 tells the roles apart: 2 for the master, 7 for the repeater and 3 for the slave.
    EXPECT_EQ(kv9_summary_value(*of_master, 212), "2");
    EXPECT_EQ(kv9_summary_value(*of_master, 235), "42");
    EXPECT_EQ(kv9_summary_value(*of_master, 220), "9");
    EXPECT_EQ(kv9_summary_value(*of_master, 136), "(none)") << "the JX294's list keeps its default";

    const auto of_repeater = summary(repeater);
    const Ids repeater_ids = kv9_summary_ids(*of_repeater);
    EXPECT_EQ(Ids(repeater_ids.begin() + 20, repeater_ids.end()),
              (Ids{239, 116, 126, 136, 212, 235, 214, 224, 227, 230, 231, 220, 222, 229}));
    // The network id 42 was set on the master alone, so the repeater must get it over the link.
    // Its own frequency key, 6, stands in 214.
    EXPECT_EQ(lines_of(*of_repeater, {212, 229, 235, 222, 214, 116}),
              (Lines{"116[0]=90", "212[0]=7", "235[0]=42", "214[0]=6", "222[0]=2", "229[0]=1"}));

    const auto of_slave = summary(slave);
    // 42 and not the 77 set on the slave itself: the master's id holds for the whole network, also
    // two links away.
    EXPECT_EQ(lines_of(*of_slave, {212, 229, 235}), (Lines{"212[0]=3", "235[0]=42", "229[0]=0"}));

    // A radio in no network is off.
    EXPECT_EQ(lines_of(*summary(add_logger(Kv9Type::jx294)), {239}), (Lines{"239[0]=0"}));
}

TEST_F(Kv9Summary, Jx27xRadioBlockAndItsConstrainedNeighbours)
{
    DevKv9& logger = add_logger(Kv9Type::jx271, 1);
    DevKv9& near = add_logger(Kv9Type::jx271, 5);
    DevKv9& far = add_logger(Kv9Type::jx271, 4001);
    link(logger, logger.port(K::jx27x), near, near.port(K::jx27x));
    // Both partners hang on the one radio port. The second has an address of 4001, which the
    // expected neighbour list does not contain.
    link(logger, logger.port(K::jx27x), far, far.port(K::jx27x));
    auto& radio = dynamic_cast<RadioNetworkMember&>(*logger.port(K::jx27x)->get_members().at(0));
    radio.set_net_address(12, true, false);
    radio.set_hop_sequence(3, true, false);
    radio.set_power_mode(3, true, false);
    radio.set_retry_level(2, true, false);
    // Setting 116 is expected as 0 in spite of these 30 seconds, whereas the verify interval below
    // does reach 126 as 60. On the JX294 the beacon interval is written to 116.
    pelgram_of(logger, K::jx27x).set_beacon_interval(30000, true);
    pelgram_of(logger, K::jx27x).set_verify_interval(60000, true);
    pelgram_of(logger, K::jx27x).set_constrained(true, true);
    // Setting 136 holds address 5 twice, one entry of two components. The order 281, 284, 286, 285
    // is that of the summary and not numeric.
    EXPECT_EQ(lines_of(*summary(logger), {281, 284, 286, 285, 116, 126, 136, 287}),
              (Lines{"281[0]=12", "284[0]=0", "286[0]=1", "285[0]=2", "116[0]=0", "126[0]=60", "136[0]=5",
                     "136[1]=5", "287[0]=3"}));
    // The JX273's radio has no hop sequence.
    EXPECT_FALSE(holds(*summary(add_logger(Kv9Type::jx273)), 287));
}

// ---- the lists' texts ----

TEST_F(Kv9Summary, ClientConnectionsListTheKeptServers)
{
    DevKv9& logger = add_logger();
    DevKv9& named = add_logger();
    DevKv9& plain = add_logger();
    // This server has a host name and the other one just an address, which gives the two forms
    // that the first component of setting 65 can take here.
    named.get_interfaces().at(0)->set_host_name("ridge");
    plain.get_interfaces().at(0)->set_address("10.0.0.9");
    link(logger, logger.make_stack(K::ethernet_client), named, named.port(K::ethernet_server));
    // The plan links two stations once: the second client is another's.
    DevKv9& second = add_logger();
    link(second, second.make_stack(K::ethernet_client), plain, plain.port(K::ethernet_server));
    const auto made = summary(logger);
    // The host name goes into the list where there is one; the address serves for the server
    // without a name. Component 1 is 6785 for both, which this test does not set.
    EXPECT_EQ(lines_of(*made, {65}), (Lines{"65[0]=ridge", "65[1]=6785"}));
    EXPECT_EQ(lines_of(*summary(second), {65}), (Lines{"65[0]=10.0.0.9", "65[1]=6785"}));
}

TEST_F(Kv9Summary, TextsThatWouldBreakAListAreRefusedNamingDeviceAndSetting)
{
    DevKv9& logger = add_logger();
    DevKv9& server = add_logger();
    server.get_interfaces().at(0)->set_host_name("ridge,(north)");
    link(logger, logger.make_stack(K::ethernet_client), server, server.port(K::ethernet_server));
    // The error has to name the device as station, colon, device, so that it can be found in a
    // plan with many loggers.
    const std::string label = std::string(logger.get_station()->get_name().c_str()) + ":" + logger.get_name().c_str();
    try {
        logger.make_config_summary();
        // Reached when nothing was thrown. Without it the test would pass when the text was
        // accepted.
        ADD_FAILURE() << "a host name with a comma and brackets went into the list";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(label), std::string::npos) << e.what();
        // The setting has to be named as well, as a device can have several texts that might be
        // refused.
        EXPECT_NE(std::string(e.what()).find("setting 65"), std::string::npos) << e.what();
    }

    DevKv9& target = add_logger();
    DevKv9& sender = add_logger();
    // The line break stands in the middle of a name that is otherwise well formed, so it alone can
    // cause the refusal. The sender is not at fault, and the error must name the receiving logger.
    model.add_activity(SharedPtr<ActivityBase>(new Kv9FileSend(&sender, &target, "USR:a\nb.dat", 10)));
    try {
        target.make_config_summary();
        ADD_FAILURE() << "a file name with a line break went into the list";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(target.get_name().c_str()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("setting 50"), std::string::npos) << e.what();
    }
}

TEST_F(Kv9Summary, ValuesTheDescriptionRefusesNameDeviceAndSetting)
{
    // 4095 is taken by the device's setter and refused by the description when the summary is
    // made, so the error comes at the later of the two steps.
    DevKv9& logger = add_logger(Kv9Type::kv9, 4095);
    try {
        logger.make_config_summary();
        // The type differs from the refused texts: a number outside the description's range is
        // std::out_of_range, and another exception type would escape this handler and fail the
        // test.
        ADD_FAILURE() << "an address beyond the description's range was written";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find(logger.get_name().c_str()), std::string::npos) << e.what();
        // The space after the 3 keeps "setting 30" or "setting 384" from matching.
        EXPECT_NE(std::string(e.what()).find("setting 3 "), std::string::npos) << e.what();
    }
}

TEST_F(Kv9Summary, MissingDescriptionsAndSettingsAreNamed)
{
    Tev::Testing::TempDir dir;
    // The KV9's description without setting 384.
    std::string text = Tev::Testing::read_file(TEV_SOURCE_DIR "/standins/device_library/en/v2/type55_logger.dd");
    // The pattern has the closing quote, so an id that merely starts with 384 does not match, and
    // the leading blanks, so that the whole line goes.
    const std::size_t from = text.find("    <setting id=\"384\"");
    ASSERT_NE(from, std::string::npos);
    // The end tag has 10 characters and the eleventh is the line break after it. The search for
    // the tag starts at the setting, so an end tag further up is not taken.
    text.erase(from, text.find("</setting>", from) + 11 - from);
    dir.write("lib/type55.dd", text);
    // Replaces the library from SetUp for the rest of this test. The temporary directory is a
    // local variable and lives as long as the test body.
    set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
        new Tev::Tunevo::LibraryManager(StrAsc((dir.path() / "lib").string().c_str()))));
    DevKv9& logger = add_logger();
    try {
        logger.make_config_summary();
        ADD_FAILURE() << "a summary without setting 384";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(logger.get_name().c_str()), std::string::npos) << e.what();
        // The description itself is found here, so the message must name the setting, whereas the
        // second half below has no description at all and must name the device type.
        EXPECT_NE(std::string(e.what()).find("setting 384"), std::string::npos) << e.what();
    }
    // No description of the TORVEX 4's type 92 there.
    DevKv9& torvex = add_logger(Kv9Type::torvex4);
    try {
        torvex.make_config_summary();
        ADD_FAILURE() << "a summary without its description";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("device type 92"), std::string::npos) << e.what();
    }
}

TEST_F(Kv9Summary, DeviceWithoutAStationIsAReadableError)
{
    DevKv9& logger = add_logger();
    // Kept so that the device can be put back into its station at the end.
    Station* station = logger.get_station();
    logger.set_station(nullptr);
    try {
        logger.make_config_summary();
        ADD_FAILURE() << "a summary without a station's name";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(logger.get_name().c_str()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("station"), std::string::npos) << e.what();
    }
    // Restores the tie before the fixture takes the model down, so that the device and its station
    // are again joined as they were made.
    logger.set_station(station);
}

} // namespace
