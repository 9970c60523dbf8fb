// The KVx700 configuration summary on the family's descriptions of the
// test library: the settings and their order for a bare datalogger and
// for each kind of linked port, the baud, beacon, neighbour, packet-size,
// PPP, short-haul and files-manager values, and the texts and values the
// device's format cannot take.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/dev_modules.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "rezevud/models/kvx700/tests/support/kvx700_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace P = Kvx700Port;
using Ids = std::vector<uint2>;

// A file send whose files take a given number of bytes.
class Kvx700FileSend : public ActFileSend {
public:
    // The file name goes to the base class through its setter; only the size is kept here.
    Kvx700FileSend(DeviceBase* source, DeviceBase* target, const char* file, uint4 size)
        : ActFileSend(source, target), size(size)
    {
        set_dest_file(file);
    }
    // Takes the place of a size read from a real file, so a test can claim 1000000 bytes without
    // having a file that large.
    uint4 get_storage_size() const override { return size; }
    // The same for every send, so cases differ only in sender, target, name and size.
    uint4 get_interval() const override { return 60000; }

private:
    uint4 size;
};

// Each test builds its plan in an empty model with the helpers below, links ports by their type,
// sets values on the layers of the joined stacks and then reads the summary as text.
class Kvx700Summary : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kvx700_models();
        register_kvx700_peer();
    }
    // Each call adds a new station holding one logger. The reference stays good while the model
    // keeps the station. Loggers added without an address all get 1, so tests in which the address
    // matters pass their own.
    DevKvx700& add_logger(uint4 type, uint2 address = 1)
    {
        auto station = add_test_station(model, {type});
        auto& logger = dynamic_cast<DevKvx700&>(*station->get_devices().at(0));
        logger.set_pelgram_address(address);
        return logger;
    }
    // The default address 200 lies below the range that neighbour lists leave out, so such a peer
    // counts as an ordinary neighbour.
    DeviceBase& add_peer(uint2 address = 200)
    {
        auto station = add_test_station(model, {kvx700_peer_type});
        DeviceBase& peer = *station->get_devices().at(0);
        peer.set_pelgram_address(address);
        return peer;
    }
    // Returns the first stack of the type. On a device with several stacks of one type, later ones
    // are not reached.
    static SharedPtr<ProtocolStack> port_of(DeviceBase& device, int4 type)
    {
        for (const auto& stack : device.get_stacks())
            if (stack->get_type_id() == type)
                return stack;
        // An empty pointer means that the device has no such port; callers that go on to its
        // members must know the port exists.
        return {};
    }
    void link(DeviceBase& a, int4 a_type, DeviceBase& b, int4 b_type)
    {
        // A fatal assertion ends only this helper. The calling test goes on without the link, so
        // the first failure reported is the one to look at.
        ASSERT_TRUE(model.add_link(port_of(a, a_type), port_of(b, b_type)));
    }
    // A link to a new peer (the plan links two stations once).
    DeviceBase& link_peer(DeviceBase& logger, int4 type, int4 peer_type, uint2 address = 200)
    {
        // A new station each time, so several ports of one logger can be linked in turn.
        DeviceBase& peer = add_peer(address);
        link(logger, type, peer, peer_type);
        return peer;
    }
    static ProtocolStackMember& pelgram_of(DevKvx700& logger, int4 type)
    {
        // Member 1 is the Pelgram layer; member 0 is the port's own layer, which rs232_of and
        // qrio_of return.
        return *logger.port(type)->get_members().at(1);
    }
    static Rs232StackMember& rs232_of(DeviceBase& device, int4 type)
    {
        // The cast throws for a port whose lowest layer is not RS232, so a wrong port type fails
        // at once.
        return dynamic_cast<Rs232StackMember&>(*port_of(device, type)->get_members().at(0));
    }
    static QrioStackMember& qrio_of(DeviceBase& device, int4 type)
    {
        return dynamic_cast<QrioStackMember&>(*port_of(device, type)->get_members().at(0));
    }
    static PPPInterface& ppp_of(DevKvx700& logger)
    {
        // Interface 0 of the logger is PPP; interface 1 belongs to the first bridge.
        return dynamic_cast<PPPInterface&>(*logger.get_interfaces().at(0));
    }
    static SharedPtr<Tev::Tunevo::ConfigSummary> summary(DevKvx700& logger)
    {
        SharedPtr<Tev::Tunevo::ConfigSummary> made = logger.make_config_summary();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. Exceptions pass through to the test.
        EXPECT_TRUE(made);
        return made;
    }

    // Built in this order and destroyed in reverse, so the model goes while the key and the
    // library still exist.
    Tev::Testing::TestSecretKey key;
    Kvx700SummaryLibrary library;
    Model model;
};

// ---- identity and order ----

TEST_F(Kvx700Summary, EachModelTakesItsSummaryTypeAndABareLoggerItsSevenSettings)
{
    // Pairs of type code and summary type: codes 1, 14 and 36 share type 12, while 3 and 4 share
    // 18.
    const std::pair<uint4, uint2> types[] = {{1, 12}, {14, 12}, {36, 12}, {2, 15}, {3, 18}, {4, 18}};
    for (auto [code, summary_type] : types) {
        SCOPED_TRACE(code);
        DevKvx700& logger = add_logger(code, 12);
        const auto made = summary(logger);
        EXPECT_EQ(made->get_device_type(), summary_type);
        EXPECT_EQ(made->get_major_version(), 5);
        // The order counts as well as the content, since the lists are compared element by
        // element.
        EXPECT_EQ(summary_ids(*made), (Ids{3, 4, 96, 2, 5, 73, 85}));
        EXPECT_EQ(summary_value(*made, 3), "12");
        EXPECT_EQ(summary_value(*made, 73), "115200");
        EXPECT_EQ(summary_value(*made, 5), "0");
    }
}

TEST_F(Kvx700Summary, IdentityValuesOfTheDevice)
{
    DevKvx700& logger = add_logger(3, 4093);
    // The largest 16-bit code is among the three, so a narrower or signed conversion would show in
    // setting 4.
    logger.set_security_codes(4321, 2, 65535);
    logger.set_pelgram_encryption_key("k3y");
    logger.get_station()->set_name("North");
    logger.set_router(true);
    const auto made = summary(logger);
    EXPECT_EQ(summary_value(*made, 3), "4093");
    EXPECT_EQ(summary_value(*made, 4), "4321|2|65535");
    EXPECT_EQ(summary_value(*made, 96), "k3y");
    EXPECT_EQ(summary_value(*made, 2), "North");
    EXPECT_EQ(summary_value(*made, 5), "1");
    // Each call is a new summary of the plan as it stands.
    logger.set_router(false);
    EXPECT_EQ(summary_value(*summary(logger), 5), "0");
}

TEST_F(Kvx700Summary, EveryPortGroupInTheDevicesOrder)
{
    DevKvx700& logger = add_logger(1);
    // Linked in another order than the summary's.
    link_peer(logger, P::com2, PeerPort::rs232);
    link_peer(logger, P::sdc11, PeerPort::sdc11);
    link_peer(logger, P::com1, PeerPort::rs232);
    link_peer(logger, P::ym560, PeerPort::ym560);
    link_peer(logger, P::sdc7, PeerPort::sdc7);
    link_peer(logger, P::me, PeerPort::me);
    link_peer(logger, P::rs232, PeerPort::rs232_second);
    link_peer(logger, P::bridge2, PeerPort::bridge2);
    link_peer(logger, P::bridge1, PeerPort::bridge1);
    link_peer(logger, P::sdc10, PeerPort::sdc10);
    link_peer(logger, P::sdc8, PeerPort::sdc8);
    link_peer(logger, P::com3, PeerPort::rs232);
    link_peer(logger, P::com4, PeerPort::rs232);
    const auto made = summary(logger);
    // A joined port adds a group, usually its baud rate, beacon interval, verify interval and
    // neighbours, with identifiers ten apart: COM1 gives 12, 22, 32, 42. The groups follow a fixed
    // port order whatever the order of linking. Setting 73 comes after them, then the bridges'
    // addresses, and 85 closes the list.
    EXPECT_EQ(summary_ids(*made), (Ids{3,  4,  96, 2,  5,  7,  17, 27, 37, 8,  18, 28, 38, 20, 30, 40, 21, 31,
                                      41, 74, 77, 80, 75, 78, 81, 12, 22, 32, 42, 13, 23, 33, 43, 14, 24, 34,
                                      44, 15, 25, 35, 45, 73, 89, 91, 90, 92, 94, 93, 85}));
}

// The program's own library (the stand-in descriptions): each model's
// summary type has every setting of its port groups with components that
// take the values, the family's setting of a page keeping its identifier.
TEST_F(Kvx700Summary, TheProgramsLibraryDescribesEachModelsSummary)
{
    SharedPtr<Tev::Tunevo::LibraryManager> own(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    // Takes the place of the fixture's test library for the summaries made from here on.
    set_summary_library(own);
    const std::pair<uint4, uint2> models[] = {{1, 12}, {2, 15}, {3, 18}};
    for (auto [code, summary_type] : models) {
        SCOPED_TRACE(code);
        DevKvx700& logger = add_logger(code, 7);
        // The code is part of the name, so each round's station has a name of its own in the
        // shared model.
        logger.get_station()->set_name(("North " + std::to_string(code)).c_str());
        link_peer(logger, P::rs232, PeerPort::rs232);
        link_peer(logger, P::sdc7, PeerPort::sdc7);
        link_peer(logger, P::me, PeerPort::me);
        link_peer(logger, P::com2, PeerPort::rs232_second);
        // Set on the logger's own end of the line. The value read below is negative because the
        // port carries no PPP.
        rs232_of(logger, P::rs232).set_baud_rate(9600, true);
        const auto made = summary(logger);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->get_device_type(), summary_type);
        EXPECT_EQ(summary_value(*made, 7), "-9600");
        EXPECT_EQ(summary_value(*made, 2), "North " + std::to_string(code));
        // The SDC7 port is linked but no rate was set on it, so the minimum stays at 115200.
        EXPECT_EQ(summary_value(*made, 73), "115200");
        for (uint2 id : {17, 27, 37, 8, 18, 28, 38, 20, 30, 40, 13, 23, 33, 43, 85})
            EXPECT_TRUE(has_setting(*made, id)) << id;
        // Every identifier the summary may write is in the catalogue.
        Tev::Tunevo::ConfigSummary every(own, summary_type, 5);
        // This summary starts empty and is apart from the logger's, so it tests the catalogue
        // alone: an identifier the library does not describe for this type and version makes
        // add_setting throw.
        for (uint2 id : {2,  3,  4,  5,  7,  8,  12, 13, 14, 15, 17, 18, 20, 21, 22, 23, 24, 25, 27, 28, 30, 31,
                         32, 33, 34, 35, 37, 38, 40, 41, 42, 43, 44, 45, 49, 50, 51, 52, 53, 55, 56, 61, 65, 73,
                         74, 75, 77, 78, 80, 81, 85, 89, 90, 91, 92, 93, 94, 96})
            EXPECT_NO_THROW(every.add_setting(id)) << id;
    }
}

// The program's own library again, with the settings whose identifiers
// the Tunevo pages read too: a PPP link, a short-haul flag and received
// files each fit their model's catalogue, and the Ethernet page's power
// and status text have identifiers of their own there.
TEST_F(Kvx700Summary, TheProgramsLibraryTakesPppShortHaulAndReceivedFiles)
{
    SharedPtr<Tev::Tunevo::LibraryManager> own(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    set_summary_library(own);
    struct Case {
        uint4 code;
        int4 ppp_port;
        const char* ppp_code;
    };
    // Each model runs PPP over a different port, and the code that opens setting 56 changes with
    // it: SDC7 gives 4, COM4 gives 12 and COM2 gives 10.
    const Case cases[] = {{1, P::ppp_sdc7, "4"}, {2, P::ppp_com4, "12"}, {3, P::ppp_com2, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DevKvx700& logger = add_logger(c.code, 7);
        // The sender's address 21 opens each entry of setting 50 below.
        DevKvx700& sender = add_logger(1, 21);
        DeviceBase& peer = link_peer(logger, P::rs232, PeerPort::rs232);
        // Only the peer's end has the flag, which is enough for setting 61.
        rs232_of(peer, PeerPort::rs232).set_short_haul_flag(true);
        // The second peer gets 201, as the first already has the default address 200.
        link_peer(logger, c.ppp_port, PeerPort::ppp_rs232, 201);
        PPPInterface& ppp = ppp_of(logger);
        ppp.set_address("10.1.2.3");
        ppp.set_ppp_values("user", "secret", "ATDT555", "CONNECT");
        model.add_activity(SharedPtr<ActivityBase>(new Kvx700FileSend(&sender, &logger, "USR:a.dat", 100)));
        model.add_activity(SharedPtr<ActivityBase>(new Kvx700FileSend(&sender, &logger, "CPU:b.dat", 100)));
        const auto made = summary(logger);
        ASSERT_TRUE(made);
        EXPECT_EQ(summary_value(*made, 61), "1|0|0");
        // The fields are port code, address, an empty field, user, password, dial text and
        // response, parted by bars. The empty field must stay, or those after it would move up by
        // one.
        EXPECT_EQ(summary_value(*made, 56), std::string(c.ppp_code) + "|10.1.2.3||user|secret|ATDT555|CONNECT");
        // Each received file adds three fields: the sender's address, the file name and 2.
        EXPECT_EQ(summary_value(*made, 50), "21|USR:a.dat|2|21|CPU:b.dat|2");
        // Both files are listed in setting 50, but only the USR: file asks for drive space: its
        // 100 bytes give 131072, while a CPU: file alone gives 0.
        EXPECT_EQ(summary_value(*made, 55), "131072");
        const Ids ids = summary_ids(*made);
        // The file settings come after 85, which otherwise ends the summary.
        EXPECT_EQ(Ids(ids.end() - 4, ids.end()), (Ids{56, 85, 50, 55}));
        // The pages' Ethernet power and status text.
        for (uint2 id : {110, 115})
            EXPECT_FALSE(has_setting(*made, id)) << id;
        Tev::Tunevo::ConfigSummary every(own, made->get_device_type(), 5);
        for (uint2 id : {110, 115})
            EXPECT_NO_THROW(every.add_setting(id)) << id;
    }
}

TEST_F(Kvx700Summary, ModelsWithoutComPortsOrModuleNeverWriteTheirSettings)
{
    // Codes 14 and 36 have no COM ports to link; codes 3 and 4 have COM1 and COM2. The test on
    // code <= 4 below tells the two groups apart.
    for (uint4 code : {14u, 36u, 3u, 4u}) {
        SCOPED_TRACE(code);
        DevKvx700& logger = add_logger(code);
        link_peer(logger, P::sdc7, PeerPort::sdc7);
        link_peer(logger, P::rs232, PeerPort::rs232);
        if (code <= 4) {
            link_peer(logger, P::com1, PeerPort::rs232);
            link_peer(logger, P::ppp_com2, PeerPort::ppp_rs232);
        }
        const auto made = summary(logger);
        const Ids ids = summary_ids(*made);
        auto holds = [&](uint2 id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
        // The COM3 and COM4 groups and the Ethernet module's address, gateway and mask: absent for
        // all four codes.
        for (uint2 id : {14, 15, 24, 25, 34, 35, 44, 45, 51, 52, 53})
            EXPECT_FALSE(holds(id)) << id;
        // One comparison checks both ways: present for codes 3 and 4, absent for 14 and 36.
        for (uint2 id : {12, 13, 22, 23, 32, 33, 42, 43})
            EXPECT_EQ(holds(id), code <= 4) << id;
        // The PPP over COM2 of the KV380 family, none on the QR240/GY304.
        if (code <= 4)
            EXPECT_EQ(summary_value(*made, 56).substr(0, 3), "10|");
        else
            EXPECT_FALSE(has_setting(*made, 56));
    }
}

// ---- baud rates ----

TEST_F(Kvx700Summary, BaudRatesTakeTheirSignByPort)
{
    DevKvx700& logger = add_logger(1);
    link_peer(logger, P::rs232, PeerPort::rs232);
    link_peer(logger, P::com1, PeerPort::rs232_second);
    link_peer(logger, P::me, PeerPort::me);
    rs232_of(logger, P::rs232).set_baud_rate(9600, true);
    rs232_of(logger, P::com1).set_baud_rate(38400, true);
    qrio_of(logger, P::me).set_me_baud_rate(57600);
    const auto made = summary(logger);
    // The RS232 and ME rates are written negative and the COM1 rate positive, though all three
    // were set as positive numbers.
    EXPECT_EQ(summary_value(*made, 7), "-9600");
    EXPECT_EQ(summary_value(*made, 12), "38400");
    EXPECT_EQ(summary_value(*made, 8), "-57600");
    EXPECT_FALSE(has_setting(*made, 56));
}

TEST_F(Kvx700Summary, PppOnTheRs232PortMakesItsBaudPositive)
{
    DevKvx700& logger = add_logger(1);
    link_peer(logger, P::ppp_rs232, PeerPort::ppp_rs232);
    // The rate is set on the plain RS232 port, while the link is on the PPP port that shares the
    // connector. Setting 7 takes it from there.
    rs232_of(logger, P::rs232).set_baud_rate(9600, true);
    PPPInterface& ppp = ppp_of(logger);
    ppp.set_ppp_values("user", "secret", "ATDT555", "CONNECT");
    const auto made = summary(logger);
    EXPECT_EQ(summary_value(*made, 7), "9600");
    // The description's PPP address is an address: none entered reads 0.0.0.0.
    EXPECT_EQ(summary_value(*made, 56), "1|0.0.0.0||user|secret|ATDT555|CONNECT");
    // Setting 7 keeps the place of its first mention.
    EXPECT_EQ(summary_ids(*made), (Ids{3, 4, 96, 2, 5, 7, 17, 27, 37, 73, 56, 85}));
}

TEST_F(Kvx700Summary, PppPortCodesFollowThePortsOrder)
{
    struct Case {
        uint4 code;
        int4 port;
        int4 peer_port;
        const char* expected;
    };
    // The code depends on the port that carries PPP. The model changes between cases only because
    // not every model is used with every port.
    const Case cases[] = {
        {1, P::ppp_sdc7, PeerPort::ppp_sdc7, "4"},
        {1, P::ppp_com1, PeerPort::ppp_rs232, "9"},
        {3, P::ppp_com2, PeerPort::ppp_rs232, "10"},
        {2, P::ppp_com4, PeerPort::ppp_rs232, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DevKvx700& logger = add_logger(c.code);
        link(logger, c.port, add_peer(), c.peer_port);
        const std::string value = summary_value(*summary(logger), 56);
        // Only the text before the first bar is compared, so the PPP values, left unset here, do
        // not matter.
        EXPECT_EQ(value.substr(0, value.find('|')), c.expected);
    }
}

TEST_F(Kvx700Summary, TheQrioBaudMinimumTakesTheSdcAndYmPortsOnly)
{
    DevKvx700& logger = add_logger(1);
    link_peer(logger, P::sdc7, PeerPort::sdc7);
    link_peer(logger, P::sdc8, PeerPort::sdc8);
    link_peer(logger, P::me, PeerPort::me);
    qrio_of(logger, P::sdc7).set_me_baud_rate(38400);
    qrio_of(logger, P::sdc8).set_me_baud_rate(115200);
    qrio_of(logger, P::me).set_me_baud_rate(9600);
    // The lowest of 38400 and 115200. The ME port's 9600 is lower but does not count; if it did,
    // this would read 9600.
    EXPECT_EQ(summary_value(*summary(logger), 73), "38400");

    // A further link on the same logger: the YM port's 19200 is now the lowest counted rate, and
    // the next summary must show it.
    link_peer(logger, P::ym580, PeerPort::ym580);
    qrio_of(logger, P::ym580).set_me_baud_rate(19200);
    const auto made = summary(logger);
    EXPECT_EQ(summary_value(*made, 73), "19200");
}

// ---- Pelgram values ----

TEST_F(Kvx700Summary, BeaconAndVerifyIntervalsInWholeSeconds)
{
    // Milliseconds are divided by 1000 and the rest dropped, not rounded: 1500 gives 1 and 999
    // gives 0.
    const std::pair<uint4, const char*> cases[] = {{60000, "60"}, {1500, "1"}, {999, "0"}};
    for (auto [ms, expected] : cases) {
        SCOPED_TRACE(expected);
        DevKvx700& logger = add_logger(1);
        link_peer(logger, P::rs232, PeerPort::rs232);
        // Both intervals get the same value, so one expected text serves for settings 17 and 27.
        pelgram_of(logger, P::rs232).set_beacon_interval(ms, true);
        pelgram_of(logger, P::rs232).set_verify_interval(ms, true);
        const auto made = summary(logger);
        EXPECT_EQ(summary_value(*made, 17), expected);
        EXPECT_EQ(summary_value(*made, 27), expected);
    }
}

TEST_F(Kvx700Summary, NeighboursOfAConstrainedPortLeaveTheServerRangeOut)
{
    DevKvx700& logger = add_logger(1);
    // One neighbour on each side of the limit: 5 is an ordinary address, 4001 lies in the range
    // left out.
    DeviceBase& near = add_peer(5);
    DeviceBase& far = add_peer(4001);
    link(logger, P::rs232, near, PeerPort::rs232);
    link(logger, P::sdc7, far, PeerPort::sdc7);
    // Not constrained: the description's value.
    auto made = summary(logger);
    EXPECT_TRUE(has_setting(*made, 37));
    // The setting is written even when the port is not constrained; only its value is empty.
    EXPECT_EQ(summary_value(*made, 37), "");

    pelgram_of(logger, P::rs232).set_constrained(true, true);
    pelgram_of(logger, P::sdc7).set_constrained(true, true);
    made = summary(logger);
    // Neighbours are written as pairs of first and last address, so the single address 5 reads as
    // the range 5 to 5.
    EXPECT_EQ(summary_value(*made, 37), "5|5");
    // The SDC7 port's only neighbour is 4001. With that left out, the list is empty although the
    // port is constrained.
    EXPECT_EQ(summary_value(*made, 40), "");
}

TEST_F(Kvx700Summary, NeighboursMergeIntoRanges)
{
    struct Case {
        std::vector<uint2> addresses;
        const char* expected;
    };
    // The addresses are given out of order on purpose. 7, 5, 6 become the one range 5 to 7 and
    // 4001 drops out; 5 and 9 have a gap between them and stay two ranges; adding 6, 7 and 8
    // closes that gap.
    const Case cases[] = {
        {{7, 5, 6, 4001}, "5|7"},
        {{5, 9}, "5|5|9|9"},
        {{5, 9, 6, 7, 8}, "5|9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Address 100 is outside every case, so the logger's own address cannot be mistaken for a
        // neighbour.
        DevKvx700& logger = add_logger(1, 100);
        // A single RS232 line has one partner, so the hub stands between the logger and its
        // several neighbours.
        auto hub = add_test_station(model, {kvx700_hub_type})->get_devices().at(0);
        link(logger, P::rs232, *hub, 1);
        // Port 1 of the hub goes to the logger, so the peers take the ports from 2 upwards.
        int4 hub_port = 2;
        for (uint2 address : c.addresses)
            link(add_peer(address), PeerPort::rs232, *hub, hub_port++);
        pelgram_of(logger, P::rs232).set_constrained(true, true);
        EXPECT_EQ(summary_value(*summary(logger), 37), c.expected);
    }
}

TEST_F(Kvx700Summary, TheSmallestPacketSizeBelow1000)
{
    struct Case {
        int4 port;
        int4 peer_port;
        uint4 size;
        const char* expected; // nullptr: no setting 49
    };
    // The limit itself is excluded: 998 is written, 1000 is not. An unset size, no_value, must not
    // be taken for a number.
    const Case cases[] = {
        {P::sdc7, PeerPort::sdc7, 998, "998"},
        {P::sdc7, PeerPort::sdc7, 1000, nullptr},
        {P::sdc7, PeerPort::sdc7, no_value, nullptr},
        {P::ym560, PeerPort::ym560, 240, "240"},
        // The RS232 port's size counts as every other port's.
        {P::rs232, PeerPort::rs232, 500, "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        DevKvx700& logger = add_logger(1);
        link(logger, c.port, add_peer(), c.peer_port);
        pelgram_of(logger, c.port).set_max_packet_size(c.size, false);
        const auto made = summary(logger);
        // Presence is checked in every case; the value is read only where the setting is expected.
        EXPECT_EQ(has_setting(*made, 49), c.expected != nullptr);
        if (c.expected != nullptr) {
            EXPECT_EQ(summary_value(*made, 49), c.expected);
        }
    }
}

// ---- IP ----

TEST_F(Kvx700Summary, TheEthernetModuleTheBridgesAndTheServersKeptInTouch)
{
    // Adds a module to the logger's own station, joins it to the peripheral port and gives its
    // first interface an address, mask and gateway. The reference stays good because the station
    // holds the module.
    auto attach = [&](DevKvx700& logger, const char* address) -> DevYv340& {
        SharedPtr<DeviceBase> module = DeviceCreator::make_device(yv340_type_code, model.new_id());
        logger.get_station()->add_device(module);
        // Standing on the same station is not enough; the summary takes the module's values
        // through this link.
        link(logger, P::peripheral_pelgram, *module, DevYv340::peripheral_port);
        auto& yv = dynamic_cast<DevYv340&>(*module);
        yv.get_interfaces().at(0)->set_address(address);
        yv.get_interfaces().at(0)->set_net_mask("255.255.255.0");
        yv.get_interfaces().at(0)->set_gateway("192.0.2.254");
        return yv;
    };
    DevKvx700& logger = add_logger(1);
    DevKvx700& other = add_logger(2);
    DevYv340& own_module = attach(logger, "192.0.2.3");
    DevYv340& far_module = attach(other, "192.0.2.9");
    // The client stack is made on demand and joined to the far module's server port. This is the
    // link that setting 65 reports.
    ASSERT_TRUE(model.add_link(own_module.make_stack(DevYv340::client_port), far_module.get_server_port()));
    link_peer(logger, P::bridge1, PeerPort::bridge1);
    // The first bridge's interface. Its mask and gateway differ from the module's, so values
    // swapped between the two would show.
    logger.get_interfaces().at(1)->set_address("192.0.2.17");
    logger.get_interfaces().at(1)->set_net_mask("255.255.255.240");
    logger.get_interfaces().at(1)->set_gateway("192.0.2.30");

    const auto made = summary(logger);
    const Ids ids = summary_ids(*made);
    // The first five identity settings are skipped. Address, mask and gateway are written in that
    // order, so the identifiers do not run upwards: 51, 53, 52 and then 89, 91, 90.
    EXPECT_EQ(Ids(ids.begin() + 5, ids.end()), (Ids{73, 51, 53, 52, 89, 91, 90, 65, 85}));
    EXPECT_EQ(summary_value(*made, 51), "192.0.2.3");
    EXPECT_EQ(summary_value(*made, 53), "255.255.255.0");
    EXPECT_EQ(summary_value(*made, 52), "192.0.2.254");
    EXPECT_EQ(summary_value(*made, 89), "192.0.2.17");
    EXPECT_EQ(summary_value(*made, 91), "255.255.255.240");
    EXPECT_EQ(summary_value(*made, 90), "192.0.2.30");
    // The far server's address and its port number, not the logger's own module.
    EXPECT_EQ(summary_value(*made, 65), "192.0.2.9|6785");

    // A host name that would end the entry early is refused.
    far_module.get_interfaces().at(0)->set_host_name("far)(host");
    // The exception's type is part of the check: anything but std::invalid_argument leaves the
    // test and fails it.
    try {
        logger.make_config_summary();
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("setting 65"), std::string::npos) << e.what();
    }
}

// ---- short haul ----

TEST_F(Kvx700Summary, AShortHaulFlagOnEitherEndOfTheRs232Line)
{
    struct Case {
        bool own;
        bool partner;
        bool expected;
    };
    // One flag is enough, whichever end has it; with neither, the setting is left out.
    const Case cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        // The trace number shows the two flags as bits: 2 for the own end, 1 for the partner's, 0
        // for none.
        SCOPED_TRACE(c.own * 2 + c.partner);
        DevKvx700& logger = add_logger(1);
        DeviceBase& peer = link_peer(logger, P::rs232, PeerPort::rs232);
        // Both ends are set in every case, false included, so no case rests on a default.
        rs232_of(logger, P::rs232).set_short_haul_flag(c.own);
        rs232_of(peer, PeerPort::rs232).set_short_haul_flag(c.partner);
        const auto made = summary(logger);
        EXPECT_EQ(has_setting(*made, 61), c.expected);
        if (c.expected) {
            EXPECT_EQ(summary_value(*made, 61), "1|0|0");
        }
    }
    // Not joined: no RS232 group at all.
    DevKvx700& alone = add_logger(1);
    // The flag is set but nothing is linked, so neither setting 61 nor the rest of the port's
    // group may appear.
    rs232_of(alone, P::rs232).set_short_haul_flag(true);
    const auto made = summary(alone);
    for (uint2 id : {7, 17, 27, 37, 61})
        EXPECT_FALSE(has_setting(*made, id)) << id;
}

// ---- files ----

TEST_F(Kvx700Summary, ReceivedFilesSizeTheUserDrive)
{
    struct Case {
        std::vector<std::pair<const char*, uint4>> files;
        const char* storage; // nullptr: neither 50 nor 55
    };
    // The expected sizes are 131072 for 100 bytes, 1048576 for the two files of 1000000 bytes and
    // 0 when nothing goes to the USR: drive. The zero is still written, since a file is received;
    // with no files the settings are left out.
    const Case cases[] = {
        {{{"USR:a.dat", 100}}, "131072"},
        {{{"USR:a.dat", 1000000}, {"usr:b.dat", 1000000}}, "1048576"},
        {{{"CPU:c.dat", 100}}, "0"},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.size());
        DevKvx700& logger = add_logger(1);
        // The logger keeps address 1 and the sender gets 21, so setting 50 shows whose address is
        // written.
        DevKvx700& sender = add_logger(1, 21);
        for (const auto& [file, size] : c.files)
            model.add_activity(SharedPtr<ActivityBase>(new Kvx700FileSend(&sender, &logger, file, size)));
        const auto made = summary(logger);
        EXPECT_EQ(has_setting(*made, 50), c.storage != nullptr);
        // There is no value to read when no file is received.
        if (c.storage == nullptr)
            continue;
        EXPECT_EQ(summary_value(*made, 55), c.storage);
        const Ids ids = summary_ids(*made);
        EXPECT_EQ(Ids(ids.end() - 3, ids.end()), (Ids{85, 50, 55}));
        // rfind from position 0 tests whether the value starts with the text. For the first case
        // that is "21|USR:a.dat|2"; entries of further files are not compared.
        EXPECT_EQ(summary_value(*made, 50).rfind(std::string("21|") + c.files.front().first + "|2", 0), 0u);
    }
}

// ---- bad input ----

TEST_F(Kvx700Summary, TextsThatWouldShiftTheDevicesListsAreRefused)
{
    struct Case {
        const char* user;
        const char* password;
        const char* dial;
        const char* file;
    };
    // Each case spoils one text with a comma, a bracket or a line end, and the others are valid,
    // so the refusal can be laid to that one.
    const Case cases[] = {{"us,er", "pw", "ATDT", "USR:a"},
                          {"user", "pw", "AT)DT", "USR:a"},
                          {"user", "pw", "ATDT\n", "USR:a"},
                          {"user", "p(w,secret", "ATDT", "USR:a"},
                          {"user", "pw", "ATDT", "USR:a,b"}};
    int round = 0;
    for (const Case& c : cases) {
        // The password is left out of the trace, which is printed when a case fails.
        SCOPED_TRACE(std::string(c.user) + c.dial + c.file);
        DevKvx700& logger = add_logger(1);
        // The counter gives each round's station a different name within the one model.
        logger.get_station()->set_name(StrAsc(("North" + std::to_string(++round)).c_str()));
        logger.set_name("Logger");
        link_peer(logger, P::ppp_rs232, PeerPort::ppp_rs232);
        ppp_of(logger).set_ppp_values(c.user, c.password, c.dial, "CONNECT");
        model.add_activity(SharedPtr<ActivityBase>(new Kvx700FileSend(&add_logger(1, 7), &logger, c.file, 1)));
        try {
            logger.make_config_summary();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            // The message names the device as station and logger parted by a colon, closed by a
            // quote.
            EXPECT_NE(message.find(":Logger\""), std::string::npos) << message;
            EXPECT_NE(message.find("North"), std::string::npos) << message;
            // Index 5 is the comma in "USR:a,b" and the closing null in "USR:a", so the read stays
            // inside the literal. The bad file name must be laid to setting 50, the other cases to
            // setting 56.
            EXPECT_NE(message.find(std::string("setting ") + (c.file[5] == ',' ? "50" : "56")), std::string::npos)
                << message;
            // The password is never repeated.
            EXPECT_EQ(message.find("secret"), std::string::npos) << message;
        }
    }
}

TEST_F(Kvx700Summary, AMissingSettingAndAValueOutOfRangeNameTheSetting)
{
    DevKvx700& logger = add_logger(1);
    logger.get_station()->set_name("South");
    {
        // The argument is the setting this library leaves out. The inner block ends its life
        // before the full library is made below.
        Kvx700SummaryLibrary lacking(73);
        try {
            logger.make_config_summary();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("setting 73"), std::string::npos) << message;
            // The logger has no name of its own here, so only the station's part and the colon are
            // looked for.
            EXPECT_NE(message.find("South:"), std::string::npos) << message;
        }
    }
    // With every setting described again, the address is the only thing left to refuse.
    Kvx700SummaryLibrary full;
    // 4093 is accepted in the identity test above; 4095 is past the range the description allows.
    logger.set_pelgram_address(4095);
    try {
        logger.make_config_summary();
        // A value out of range is a different exception from a missing setting, so the two cannot
        // stand in for each other.
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        // The space after the 3 keeps settings such as 30 or 37 from matching.
        EXPECT_NE(std::string(e.what()).find("setting 3 "), std::string::npos) << e.what();
    }
}

} // namespace
