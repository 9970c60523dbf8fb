// The TORVEX 7 and TORVEX 12 configuration summaries on the program's
// library: the settings in order of a bare datalogger of each variant, and
// the values each kind of linked port, the Wi-Fi and TCP clients, the GOES
// transmitter, the modem or PPP and the received files give; the modem's
// own summary; a description without a setting and a device without a
// station.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/torvex7/dev_torvex7.h"
#include "rezevud/models/torvex7/tests/support/torvex7_partner.h"
#include "rezevud/models/torvex7/torvex7_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace T = Torvex7Port;
using Lines = std::vector<std::string>;

// The last test also takes the description of type 76 from here, to make a copy that lacks a
// setting.
const char* const torvex7_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// A file send whose files take a given number of bytes.
class Torvex7FileSend : public ActFileSend {
public:
    // The parameter hides the member of the same name: size(size) sets the member from the
    // parameter.
    Torvex7FileSend(DeviceBase* source, DeviceBase* target, const char* file, uint4 size)
        : ActFileSend(source, target), size(size)
    {
        // The drive in front of the name, such as "USR:", decides whether the file counts towards
        // the storage in setting 55.
        set_dest_file(file);
    }
    // Gives the fixed number in place of one worked out from files, so the test can foretell the
    // storage without having any on disk.
    uint4 get_storage_size() const override { return size; }
    uint4 get_interval() const override { return 60000; }

private:
    uint4 size;
};

// Returns the first stack of that type, or an empty pointer when the device has none.
SharedPtr<ProtocolStack> torvex7_partner_port(DeviceBase& device, int4 type)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

// The lines of one setting ("id[n]=value"), in order.
Lines torvex7_setting(const Lines& lines, uint2 id)
{
    Lines out;
    // The bracket ends the id, so 80 does not also match a line of 800.
    const std::string prefix = std::to_string(id) + "[";
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

// Tells an absent setting, "(none)", from one that is there with an empty value, "". The tests use
// both: an unlinked RS-232A has no line for 102, while component 2 of setting 56 is empty.
std::string torvex7_value(const Lines& lines, uint2 id, uint4 component = 0)
{
    const std::string prefix = std::to_string(id) + "[" + std::to_string(component) + "]=";
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "(none)";
}

// Lists the settings in the order of the summary, including those without a value. Setting 65 of a
// bare logger appears here although summary_lines has no line for it.
std::vector<uint2> torvex7_ids(const Tev::Tunevo::ConfigSummary& summary)
{
    std::vector<uint2> ids;
    for (const auto& setting : summary.get_settings())
        ids.push_back(setting->get_desc().get_identifier());
    return ids;
}

// The 25 ids in the order they are written. Settings that a link adds come after these, so the
// tests below skip the first 25 with begin() + 25 and compare the rest; a new bare setting means
// changing that number as well.
const std::vector<uint2> bare_ids = {3,   4,   96,  2,   5,   51,  53,  52,  65,  49,  98,  99,  100,
                                     101, 56,  386, 257, 268, 267, 196, 198, 197, 265, 266, 263};

// Most tests add a logger, link a partner to the port in question, change the layers if needed and
// then compare the summary's lines or ids.
class Torvex7Summary : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_torvex7_models();
        register_torvex7_partner();
        set_summary_library(library);
    }
    // Clears the library that the tests share through the free function, including one that a test
    // put in its place.
    void TearDown() override { set_summary_library({}); }

    // Each call adds another station to the same model, so one test can go through several loggers
    // without their links mixing. Loggers added without an address share address 1.
    DevTorvex7& add_logger(uint4 type = Torvex7Type::torvex7, uint2 address = 1)
    {
        auto station = add_test_station(model, {type});
        auto& logger = dynamic_cast<DevTorvex7&>(*station->get_devices().at(0));
        logger.set_pelgram_address(address);
        return logger;
    }
    // Adds a partner in a station of its own and links the two ports by type. The check is an
    // EXPECT because the ASSERT macros cannot be used in a function that returns a value; the own
    // port type is printed on failure.
    DeviceBase& link_partner(DevTorvex7& logger, int4 type, int4 partner_type, uint2 address = 200)
    {
        auto station = add_test_station(model, {torvex7_partner_type});
        DeviceBase& partner = *station->get_devices().at(0);
        partner.set_pelgram_address(address);
        EXPECT_TRUE(model.add_link(logger.port(type), torvex7_partner_port(partner, partner_type))) << type;
        return partner;
    }
    // Place 0 is the line or the TCP layer and place 1 the Pelgram layer on the ports used here. A
    // place beyond the end throws.
    static ProtocolStackMember& layer_of(DevTorvex7& logger, int4 type, std::size_t place)
    {
        return *logger.port(type)->get_members().at(place);
    }
    static Lines lines_of(DevTorvex7& logger)
    {
        SharedPtr<Tev::Tunevo::ConfigSummary> made = logger.make_config_summary();
        EXPECT_TRUE(made);
        // A missing summary is recorded as a failure and gives no lines, so the caller's checks
        // fail without following a null pointer.
        return made ? summary_lines(*made) : Lines{};
    }

    Tev::Testing::TestSecretKey key;
    SharedPtr<Tev::Tunevo::LibraryManager> library{new Tev::Tunevo::LibraryManager(torvex7_library_dir)};
    Model model;
};

TEST_F(Torvex7Summary, ABareLoggerOfEachVariantGetsItsTwentyFiveSettings)
{
    for (auto [type, summary_type] : {std::pair{Torvex7Type::torvex7, 76}, std::pair{Torvex7Type::torvex12, 94}}) {
        SCOPED_TRACE(type);
        DevTorvex7& logger = add_logger(type, 12);
        // Both loggers live in one model, so the type code in the name tells their stations apart;
        // setting 2 must give that name back.
        logger.get_station()->set_name(("Ridge" + std::to_string(type)).c_str());
        // Three different codes show that each lands in its own component of setting 4.
        logger.set_security_codes(1, 2, 3);
        SharedPtr<Tev::Tunevo::ConfigSummary> made = logger.make_config_summary();
        ASSERT_TRUE(made);
        EXPECT_EQ(made->get_device_type(), summary_type);
        EXPECT_EQ(made->get_major_version(), 5);
        // Checks the order as well as the set of ids, and covers 65, which the lines below cannot
        // show.
        EXPECT_EQ(torvex7_ids(*made), bare_ids);
        const Lines golden = {
            "3[0]=12", "4[0]=1", "4[1]=2", "4[2]=3", "96[0]=", "2[0]=Ridge" + std::to_string(type), "5[0]=0",
            "51[0]=", "53[0]=", "52[0]=",
            // 65: no client connections.
            "49[0]=1000", "98[0]=0", "99[0]=0", "100[0]=0",
            // COMC7 unused: the catalogue's default; so are the PPP setting's
            // address and modem response.
            "101[0]=9600", "56[0]=0", "56[1]=0.0.0.0", "56[2]=", "56[3]=", "56[4]=", "56[5]=", "56[6]=CONNECT",
            "386[0]=0", "386[1]=12", "386[2]=10", "386[3]=2", "386[4]=00000000", "386[5]=300", "386[6]=0",
            "386[7]=300", "386[8]=0", "386[9]=00:01:00", "386[10]=00:00:01:00", "386[11]=00:00:00", "257[0]=0",
            "268[0]=", "267[0]=", "196[0]=", "198[0]=", "197[0]=", "265[0]=", "266[0]=",
        };
        Lines lines = summary_lines(*made);
        // The EAP method of a new interface is PEAP.
        EXPECT_EQ(torvex7_value(lines, 263), "4");
        // Setting 263 has its own check above; its lines are taken out so that the rest can be
        // compared whole.
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("263[", 0) == 0; }),
                    lines.end());
        EXPECT_EQ(lines, golden);
    }
}

TEST_F(Torvex7Summary, TheRs232ConnectorsAndTheMe)
{
    // RS-232A linked without its Pelgram layer: its rate only.
    DevTorvex7& goes_a = add_logger();
    link_partner(goes_a, T::goes_rs232a, Torvex7PartnerPort::goes_rs232);
    // The link is on the GOES port, but the rate is set on the RS-232A stack's line. Setting 102
    // must still follow it, and 9600 differs from the usual 115200.
    dynamic_cast<Rs232StackMember&>(layer_of(goes_a, T::rs232a, 0)).set_baud_rate(9600, true);
    Lines lines = lines_of(goes_a);
    EXPECT_EQ(torvex7_value(lines, 102), "9600");
    // 17, 27 and 37 are the Pelgram group of RS-232A; 113 and 103 belong to RS-232B, which is not
    // linked.
    for (uint2 id : {17, 27, 37, 113, 103})
        EXPECT_EQ(torvex7_value(lines, id), "(none)") << id;
    EXPECT_EQ(torvex7_value(lines, 386, 0), "1");
    EXPECT_EQ(torvex7_value(lines, 386, 1), "12");

    // The RS-232B Pelgram layer: its group, no rate.
    DevTorvex7& b = add_logger();
    link_partner(b, T::rs232b, Torvex7PartnerPort::rs232);
    // Intervals are held in milliseconds and written in whole seconds, rounded down: 90500 gives
    // 90, and 600000 below gives 600.
    layer_of(b, T::rs232b, 1).set_beacon_interval(90500, true);
    layer_of(b, T::rs232b, 1).set_verify_interval(600000, true);
    lines = lines_of(b);
    EXPECT_EQ(torvex7_value(lines, 113), "90");
    EXPECT_EQ(torvex7_value(lines, 123), "600");
    // Setting 133 is present, as the ids below show, but has no value.
    EXPECT_EQ(torvex7_setting(lines, 133), Lines{});
    EXPECT_EQ(torvex7_value(lines, 102), "(none)");
    EXPECT_EQ(torvex7_value(lines, 103), "(none)");
    auto ids = torvex7_ids(*b.make_config_summary());
    EXPECT_EQ(std::vector<uint2>(ids.begin() + 25, ids.end()), (std::vector<uint2>{113, 123, 133}));

    // RS-232A with its Pelgram layer: the rate first, then the group; an
    // unset interval is 0.
    DevTorvex7& a = add_logger();
    link_partner(a, T::rs232a, Torvex7PartnerPort::rs232);
    layer_of(a, T::rs232a, 1).set_beacon_interval(Tev::Rezevud::no_value, true);
    layer_of(a, T::rs232a, 1).set_verify_interval(Tev::Rezevud::no_value, true);
    ids = torvex7_ids(*a.make_config_summary());
    EXPECT_EQ(std::vector<uint2>(ids.begin() + 25, ids.end()), (std::vector<uint2>{102, 17, 27, 37}));
    lines = lines_of(a);
    EXPECT_EQ(torvex7_value(lines, 102), "115200");
    EXPECT_EQ(torvex7_value(lines, 17), "0");
    EXPECT_EQ(torvex7_value(lines, 27), "0");

    // The ME: its rate, and its group.
    DevTorvex7& me = add_logger();
    link_partner(me, T::me, Torvex7PartnerPort::me);
    ids = torvex7_ids(*me.make_config_summary());
    // As on RS-232A, the rate (8) comes before the group (18, 28, 38).
    EXPECT_EQ(std::vector<uint2>(ids.begin() + 25, ids.end()), (std::vector<uint2>{8, 18, 28, 38}));
}

TEST_F(Torvex7Summary, GoesCodeIsTheLastLinkedPort)
{
    DevTorvex7& logger = add_logger();
    link_partner(logger, T::goes_rs232b, Torvex7PartnerPort::goes_rs232);
    const Lines lines = lines_of(logger);
    EXPECT_EQ(torvex7_value(lines, 386, 0), "1");
    // 13 stands for RS-232B. A bare logger writes 12 here, so the value must come from the link;
    // component 2 keeps its bare value of 10.
    EXPECT_EQ(torvex7_value(lines, 386, 1), "13");
    EXPECT_EQ(torvex7_value(lines, 386, 2), "10");
}

TEST_F(Torvex7Summary, ComcRowsTakeTheirModeRateAndPacketSize)
{
    // COMC5 wired as RS-485 at 300 bytes, the RS-232 side without a size.
    DevTorvex7& logger = add_logger();
    link_partner(logger, T::comc5_rs485, Torvex7PartnerPort::rs485);
    logger.port(T::comc5_rs485)->set_max_packet_size(300, true);
    // The expected rate is read from the bus layer itself, so the test does not depend on its
    // default.
    auto& bus = dynamic_cast<Rs485StackMember&>(layer_of(logger, T::comc5_rs485, 0));
    Lines lines = lines_of(logger);
    // A bare logger writes 1000 here, so 300 must come from the RS-485 port's size.
    EXPECT_EQ(torvex7_value(lines, 49), "300");
    // Mode 3 is RS-485; the ports linked as RS-232 further down give 0.
    EXPECT_EQ(torvex7_value(lines, 154), "3");
    EXPECT_EQ(torvex7_value(lines, 100), std::to_string(bus.get_bus_baud_rate()));
    // The unused RS-232 rows write 0, the unused COMC7 keeps the default.
    EXPECT_EQ(torvex7_value(lines, 98), "0");
    EXPECT_EQ(torvex7_value(lines, 101), "9600");
    auto ids = torvex7_ids(*logger.make_config_summary());
    // The mode (154) follows COMC5's group and appears because the port is linked; a bare logger
    // has no such setting.
    EXPECT_EQ(std::vector<uint2>(ids.begin() + 25, ids.end()), (std::vector<uint2>{110, 120, 130, 154}));

    // COMC1 and COMC7 as RS-232: mode 0 and the line's rate.
    DevTorvex7& rs232 = add_logger();
    link_partner(rs232, T::comc1, Torvex7PartnerPort::rs232);
    link_partner(rs232, T::comc7, Torvex7PartnerPort::rs232);
    // Two different rates, so mixing up the ports would show.
    dynamic_cast<Rs232StackMember&>(layer_of(rs232, T::comc1, 0)).set_baud_rate(19200, true);
    dynamic_cast<Rs232StackMember&>(layer_of(rs232, T::comc7, 0)).set_baud_rate(38400, true);
    lines = lines_of(rs232);
    EXPECT_EQ(torvex7_value(lines, 98), "19200");
    EXPECT_EQ(torvex7_value(lines, 142), "0");
    EXPECT_EQ(torvex7_value(lines, 101), "38400");
    EXPECT_EQ(torvex7_value(lines, 155), "0");
    ids = torvex7_ids(*rs232.make_config_summary());
    // Each port's group and mode stay together, COMC1's four settings before COMC7's.
    EXPECT_EQ(std::vector<uint2>(ids.begin() + 25, ids.end()),
              (std::vector<uint2>{108, 118, 128, 142, 111, 121, 131, 155}));
}

TEST_F(Torvex7Summary, ConstrainedPortsListTheirNeighbours)
{
    DevTorvex7& logger = add_logger();
    // Each partner has its own address, so a neighbour listed under the wrong port would show.
    link_partner(logger, T::sdc10, Torvex7PartnerPort::sdc10, 30);
    link_partner(logger, T::sdc11, Torvex7PartnerPort::sdc11, 31);
    link_partner(logger, T::sdc7, Torvex7PartnerPort::sdc7, 32);
    for (int4 type : {T::sdc10, T::sdc11, T::sdc7})
        layer_of(logger, type, 1).set_constrained(true, true);
    const Lines lines = lines_of(logger);
    // One neighbour fills two components, both with its address: 30 gives 80[0] and 80[1].
    EXPECT_EQ(torvex7_setting(lines, 80), (Lines{"80[0]=30", "80[1]=30"}));
    EXPECT_EQ(torvex7_setting(lines, 81), (Lines{"81[0]=31", "81[1]=31"}));
    EXPECT_EQ(torvex7_setting(lines, 40), (Lines{"40[0]=32", "40[1]=32"}));
}

TEST_F(Torvex7Summary, TheModemOrPppTakesSettingFiftySix)
{
    // One row for each way to fill setting 56: the logger's port, the partner's port, and the code
    // expected in component 0. A null rate means that none is checked, and rate_id is then unused.
    struct Case {
        const char* what;
        int4 own;
        int4 partner;
        const char* code;
        uint2 rate_id;
        const char* rate;
    };
    const Case cases[] = {
        {"modem on RS-232B", T::gx_rs232b, Torvex7PartnerPort::gx_rs232, "13", 103, "115200"},
        {"modem on COMC3", T::gx_comc3, Torvex7PartnerPort::gx_rs232, "9", 99, "115200"},
        {"PPP on the ME", T::ppp_me, Torvex7PartnerPort::ppp_me, "1", 0, nullptr},
        {"PPP on COMC5", T::ppp_comc5, Torvex7PartnerPort::ppp_rs232, "10", 100, "57600"},
        {"PPP on RS-232A", T::ppp_rs232a, Torvex7PartnerPort::ppp_rs232, "12", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevTorvex7& logger = add_logger();
        // The interfaces are taken by position: PPP at 1, Wi-Fi at 2 and the modem at 5. Were that
        // order to change, the cast would throw instead of setting up the wrong interface.
        auto& cell = dynamic_cast<Gx800Interface&>(*logger.get_interfaces().at(5));
        // Modem and PPP get different user names in every case, linked or not, so component 3
        // shows which of the two the summary took.
        cell.set_ppp_user_name("cell-user");
        auto& ppp = dynamic_cast<PPPInterface&>(*logger.get_interfaces().at(1));
        ppp.set_address("10.1.1.2");
        ppp.set_user_name("ppp-user");
        link_partner(logger, c.own, c.partner);
        // Set in every case, but it matters for PPP on COMC5 alone; the modem cases still expect
        // 115200 on their own ports.
        dynamic_cast<Rs232StackMember&>(layer_of(logger, T::comc5, 0)).set_baud_rate(57600, true);
        const Lines lines = lines_of(logger);
        EXPECT_EQ(torvex7_value(lines, 56, 0), c.code);
        if (c.rate != nullptr) {
            EXPECT_EQ(torvex7_value(lines, c.rate_id), c.rate);
        }
        const bool modem = c.own == T::gx_rs232b || c.own == T::gx_comc3;
        EXPECT_EQ(torvex7_value(lines, 56, 3), modem ? "cell-user" : "ppp-user");
        // The modem leaves the address at the description's default.
        EXPECT_EQ(torvex7_value(lines, 56, 1), modem ? "0.0.0.0" : "10.1.1.2");
        EXPECT_EQ(torvex7_value(lines, 56, 2), "");
    }
    // PPP on COMC5 also sets the terminal's mode, after every other setting.
    DevTorvex7& logger = add_logger();
    link_partner(logger, T::ppp_comc5, Torvex7PartnerPort::ppp_rs232);
    const auto ids = torvex7_ids(*logger.make_config_summary());
    // Unlike a Pelgram link on COMC5, PPP adds no 110, 120 or 130; mode 154 is the one addition.
    EXPECT_EQ(std::vector<uint2>(ids.begin() + 25, ids.end()), std::vector<uint2>{154});
    EXPECT_EQ(torvex7_value(lines_of(logger), 154), "0");
}

TEST_F(Torvex7Summary, ClientConnectionsListTheWifiClientKeptByItsServer)
{
    DevTorvex7& logger = add_logger(Torvex7Type::torvex7, 5);
    DevTorvex7& server = add_logger(Torvex7Type::torvex7, 6);
    // The client's setting 65 must give this address, taken from the server at the other end of
    // the link.
    dynamic_cast<WifiInterface&>(*server.get_interfaces().at(2)).set_address("10.0.0.9");
    ASSERT_TRUE(model.add_link(logger.make_stack(T::wifi_client), server.port(T::wifi_server)));
    EXPECT_EQ(torvex7_setting(lines_of(logger), 65), (Lines{"65[0]=10.0.0.9", "65[1]=6785"}));
    // The flag belongs to the server's TCP layer, yet it decides what the client's summary lists:
    // once cleared, setting 65 has no values.
    dynamic_cast<TcpStackMember&>(layer_of(server, T::wifi_server, 0)).set_should_keep_link(false);
    EXPECT_EQ(torvex7_setting(lines_of(logger), 65), Lines{});
}

TEST_F(Torvex7Summary, ReceivedFilesAndTheirStorage)
{
    DevTorvex7& logger = add_logger(Torvex7Type::torvex7, 5);
    DevTorvex7& sender = add_logger(Torvex7Type::torvex7, 7);
    // The sender has address 7 and the receiver 5; the summary checked is the receiver's.
    model.add_activity(SharedPtr<ActivityBase>(new Torvex7FileSend(&sender, &logger, "USR:a.dat", 200000)));
    model.add_activity(SharedPtr<ActivityBase>(new Torvex7FileSend(&sender, &logger, "SSD:b.dat", 900000)));
    const Lines lines = lines_of(logger);
    EXPECT_EQ(torvex7_value(lines, 50, 0), "7");
    EXPECT_EQ(torvex7_value(lines, 50, 1), "USR:a.dat");
    // Each file takes three components, starting with the sender's address and the name. The
    // second file therefore starts at 3 and has its name at 4.
    EXPECT_EQ(torvex7_value(lines, 50, 4), "SSD:b.dat");
    // Only the USR drive counts, in whole 128 KiB blocks.
    EXPECT_EQ(torvex7_value(lines, 55), "262144");
}

TEST_F(Torvex7Summary, TheModemsSummaryHasItsScheduleUnderTheVariantsType)
{
    DevTorvex7& logger = add_logger(Torvex7Type::torvex12);
    auto& cell = dynamic_cast<Gx800Interface&>(*logger.get_interfaces().at(5));
    cell.set_apn("internet.example");
    // No link is made here: the modem's own summary comes from its interface alone.
    SharedPtr<Tev::Tunevo::ConfigSummary> made = logger.make_gx800_config_summary();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_device_type(), 94);
    EXPECT_EQ(made->get_major_version(), 5);
    // The whole summary is the APN and the three parts of the schedule. The schedule is read from
    // the interface, so the test does not fix its defaults.
    EXPECT_EQ(summary_lines(*made),
              (Lines{"340[0]=internet.example", "349[0]=" + std::to_string(cell.get_power_on_time()),
                     "349[1]=" + std::to_string(cell.get_on_duration()),
                     "349[2]=" + std::to_string(cell.get_repeat_cycle())}));
}

TEST_F(Torvex7Summary, MissingSettingAndStationFailNamingThem)
{
    // A description without setting 386.
    Tev::Testing::TempDir dir;
    std::ifstream in(std::string(torvex7_library_dir) + "/type76_logger.dd");
    std::stringstream text;
    text << in.rdbuf();
    std::string dd = text.str();
    const std::size_t at = dd.find("<setting id=\"386\"");
    // Also stops the test if the description could not be opened, since the text is then empty.
    ASSERT_NE(at, std::string::npos);
    // The end tag has 10 characters, so the block is removed with its tag: from 100 with the tag
    // at 250, 160 characters go.
    dd.erase(at, dd.find("</setting>", at) + 10 - at);
    dir.write("lib/type76_logger.dd", dd);
    SharedPtr<Tev::Tunevo::LibraryManager> lacking(new Tev::Tunevo::LibraryManager((dir / "lib").string().c_str()));
    // Must be in place before the summary is made. The file name stays the same, so type 76 is
    // found as usual but without setting 386.
    set_summary_library(lacking);
    DevTorvex7& logger = add_logger();
    // The message names the device as station:device, here "Ridge:Logger1", so both names are set.
    logger.set_name("Logger1");
    logger.get_station()->set_name("Ridge");
    try {
        logger.make_config_summary();
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Ridge:Logger1"), std::string::npos) << message;
        EXPECT_NE(message.find("386"), std::string::npos) << message;
    }
    // With the full library back, the next failure comes from the missing station and not from
    // setting 386.
    set_summary_library(library);

    // Built directly and put in no model, so it has no station.
    DevTorvex7 alone(Torvex7Type::torvex7, 9);
    alone.set_name("Loose");
    try {
        alone.make_config_summary();
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        // Without a station the name starts at the colon; the closing quote in the search text
        // makes sure that the device name ends there.
        EXPECT_NE(std::string(e.what()).find(":Loose\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("station"), std::string::npos) << e.what();
    }
}

} // namespace
