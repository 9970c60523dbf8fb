// The KV2700X configuration summary on the program's library (the neutral
// description of type 78): a bare datalogger's sixteen settings with the GOES
// defaults, the router flag, the packet limit, the intervals, the received
// files and their storage, the modem and PPP with the rates they set, both
// wirings of COMC5 at once; the modem's own summary; a description without
// a setting.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/kv2700x/dev_kv2700x.h"
#include "rezevud/models/kv2700x/kv2700x_models.h"
#include "rezevud/models/kv2700x/tests/support/kv2700x_partner.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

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
namespace K = Kv2700xPort;
using Lines = std::vector<std::string>;

const char* const kv2700x_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// A file send whose size is given outright, so the storage figures can be tested without a real
// file on disk. The drive at the start of the destination name decides whether the size counts
// towards the user drive.
class Kv2700xFileSend : public ActFileSend {
public:
    Kv2700xFileSend(DeviceBase* source, DeviceBase* target, const char* file, uint4 size)
        : ActFileSend(source, target), size(size)
    {
        set_dest_file(file);
    }
    uint4 get_storage_size() const override { return size; }
    uint4 get_interval() const override { return 60000; }

private:
    uint4 size;
};

// Returns the device's first port of the type, or null when it has none.
SharedPtr<ProtocolStack> kv2700x_partner_port(DeviceBase& device, int4 type)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

// Works on lines already made, so one summary can answer many questions. "(none)" means the
// component is absent, while an empty string means it is present without a value; the PPP test
// depends on that difference.
std::string kv2700x_value(const Lines& lines, uint2 id, uint4 component = 0)
{
    const std::string prefix = std::to_string(id) + "[" + std::to_string(component) + "]=";
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "(none)";
}

// Keeps the summary's order, so comparing two lists checks the order of the settings as well as
// their presence.
std::vector<uint2> kv2700x_ids(const Tev::Tunevo::ConfigSummary& summary)
{
    std::vector<uint2> ids;
    for (const auto& setting : summary.get_settings())
        ids.push_back(setting->get_desc().get_identifier());
    return ids;
}

// The same order in which make_config_summary adds its fixed settings at the start. Settings that
// depend on links or files come after these, which is what added() builds on.
const std::vector<uint2> kv2700x_bare_ids = {3, 4, 96, 2, 5, 51, 53, 52, 65, 49, 98, 99, 100, 101, 56, 385};

// Every test runs against the standard library and an empty model. A bare logger writes only its
// fixed settings, so a test links ports or adds activities to bring in the rest.
class Kv2700xSummary : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv2700x_models();
        register_kv2700x_partner();
        set_summary_library(library);
    }
    // Runs after a failed assertion too, so no test passes its library on to the next, not even
    // the one that swaps in its own.
    void TearDown() override { set_summary_library({}); }

    // Each call makes another station with one logger, so a test can compare several loggers in
    // one model without their links mixing.
    DevKv2700x& add_logger(uint2 address = 1)
    {
        auto station = add_test_station(model, {kv2700x_type_code});
        auto& logger = dynamic_cast<DevKv2700x&>(*station->get_devices().at(0));
        logger.set_pelgram_address(address);
        return logger;
    }
    // Each partner gets a station of its own. Its address is what a constrained port later lists
    // as a neighbour. A refused link is reported with the port type, and the test goes on.
    void link_partner(DevKv2700x& logger, int4 type, int4 partner_type, uint2 address = 200)
    {
        auto station = add_test_station(model, {kv2700x_partner_type});
        DeviceBase& partner = *station->get_devices().at(0);
        partner.set_pelgram_address(address);
        EXPECT_TRUE(model.add_link(logger.port(type), kv2700x_partner_port(partner, partner_type))) << type;
    }
    // Places count from the bottom of the port's stack: 0 is the serial layer, and on the SDC
    // ports 1 is the layer holding the beacon, verify and neighbour values. A place beyond the
    // stack throws std::out_of_range.
    static ProtocolStackMember& layer_of(DevKv2700x& logger, int4 type, std::size_t place)
    {
        return *logger.port(type)->get_members().at(place);
    }
    // Uses EXPECT because a GoogleTest ASSERT returns without a value and cannot stand in a
    // function that returns one.
    static SharedPtr<Tev::Tunevo::ConfigSummary> made(DevKv2700x& logger)
    {
        SharedPtr<Tev::Tunevo::ConfigSummary> summary = logger.make_config_summary();
        EXPECT_TRUE(summary);
        return summary;
    }
    static Lines lines_of(DevKv2700x& logger) { return summary_lines(*made(logger)); }
    // Drops the first sixteen ids by count, without comparing them, so the summary must hold at
    // least that many. What remains is what links, files or the modem brought in, in the order
    // written.
    static std::vector<uint2> added(DevKv2700x& logger)
    {
        const auto ids = kv2700x_ids(*made(logger));
        return std::vector<uint2>(ids.begin() + long(kv2700x_bare_ids.size()), ids.end());
    }

    Tev::Testing::TestSecretKey key;
    SharedPtr<Tev::Tunevo::LibraryManager> library{new Tev::Tunevo::LibraryManager(kv2700x_library_dir)};
    Model model;
};

TEST_F(Kv2700xSummary, ABareLoggerGetsItsSixteenSettingsWithTheGoesDefaults)
{
    DevKv2700x& logger = add_logger(12);
    logger.get_station()->set_name("Ridge");
    logger.set_security_codes(1, 2, 3);
    const auto summary = made(logger);
    EXPECT_EQ(summary->get_device_type(), 78);
    EXPECT_EQ(summary->get_major_version(), 5);
    EXPECT_EQ(summary->get_present_model_no(), "KV2700X") << "the summary is headed with the logger's name";
    EXPECT_EQ(kv2700x_ids(*summary), kv2700x_bare_ids);
    const Lines lines = summary_lines(*summary);
    EXPECT_EQ(kv2700x_value(lines, 3), "12");
    // Components count from 0, so component 2 is the third security code.
    EXPECT_EQ(kv2700x_value(lines, 4, 2), "3");
    EXPECT_EQ(kv2700x_value(lines, 2), "Ridge");
    EXPECT_EQ(kv2700x_value(lines, 5), "0");
    // With no port linked nothing lowers the packet limit, and its starting value of 1000 is
    // written.
    EXPECT_EQ(kv2700x_value(lines, 49), "1000");
    // The four terminal rates are written as 0 before any port is looked at, so an unused terminal
    // still has its setting.
    for (uint2 id : {98, 99, 100, 101})
        EXPECT_EQ(kv2700x_value(lines, id), "0") << id;
    EXPECT_EQ(kv2700x_value(lines, 56), "0");
    Lines goes;
    // All twelve components are compared in one list, so a failure shows the whole GOES block at
    // once.
    for (uint4 component = 0; component < 12; ++component)
        goes.push_back(kv2700x_value(lines, 385, component));
    EXPECT_EQ(goes, (Lines{"0", "1", "10", "2", "00000000", "300", "0", "300", "0", "00:01:00", "00:00:01:00",
                           "00:00:00"}));
}

TEST_F(Kv2700xSummary, RouterPacketLimitAndIntervals)
{
    DevKv2700x& router = add_logger();
    router.set_router(true);
    // The flag is written as a number with all 32 bits set, 4294967295, and not as 1.
    EXPECT_EQ(kv2700x_value(lines_of(router), 5), "4294967295");

    struct Case {
        const char* what;
        uint4 first;
        uint4 second;
        const char* limit;
    };
    // The limit starts at 1000 and a port can only lower it: 500 on one port gives 500, while 2000
    // leaves 1000. A linked port without a size has no effect.
    const Case cases[] = {
        {"500 and none", 500, Tev::Rezevud::no_value, "500"},
        {"one at 2000", 2000, Tev::Rezevud::no_value, "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevKv2700x& logger = add_logger();
        link_partner(logger, K::sdc7, Kv2700xPartnerPort::sdc7);
        link_partner(logger, K::sdc8, Kv2700xPartnerPort::sdc8);
        logger.port(K::sdc7)->set_max_packet_size(c.first, true);
        // The second port is left untouched when the case has no size for it, so its unset state
        // is what gets tested.
        if (c.second != Tev::Rezevud::no_value)
            logger.port(K::sdc8)->set_max_packet_size(c.second, true);
        EXPECT_EQ(kv2700x_value(lines_of(logger), 49), c.limit);
    }

    DevKv2700x& logger = add_logger();
    link_partner(logger, K::sdc7, Kv2700xPartnerPort::sdc7);
    // Intervals are held in milliseconds and written in whole seconds, rounded down: 90500 becomes
    // 90. A verify interval of no_value is written as 0, and the setting is not left out.
    layer_of(logger, K::sdc7, 1).set_beacon_interval(90500, true);
    layer_of(logger, K::sdc7, 1).set_verify_interval(Tev::Rezevud::no_value, true);
    const Lines lines = lines_of(logger);
    EXPECT_EQ(kv2700x_value(lines, 20), "90");
    EXPECT_EQ(kv2700x_value(lines, 30), "0");
    // A linked port writes its beacon, verify and neighbour settings together, even though its
    // neighbours are not constrained here.
    EXPECT_EQ(added(logger), (std::vector<uint2>{20, 30, 40}));
}

TEST_F(Kv2700xSummary, ConstrainedSdcPortsListTheirNeighboursSdc10AndSdc11Too)
{
    DevKv2700x& logger = add_logger();
    link_partner(logger, K::sdc10, Kv2700xPartnerPort::sdc10, 30);
    link_partner(logger, K::sdc11, Kv2700xPartnerPort::sdc11, 31);
    link_partner(logger, K::sdc8, Kv2700xPartnerPort::sdc8, 32);
    // A constrained port lists its neighbours as ranges of first and last address. One partner at
    // address 30 therefore gives 30 in component 0 and again in component 1.
    for (int4 type : {K::sdc10, K::sdc11, K::sdc8})
        layer_of(logger, type, 1).set_constrained(true, true);
    const Lines lines = lines_of(logger);
    EXPECT_EQ(kv2700x_value(lines, 80, 0) + "-" + kv2700x_value(lines, 80, 1), "30-30");
    EXPECT_EQ(kv2700x_value(lines, 81, 0) + "-" + kv2700x_value(lines, 81, 1), "31-31");
    EXPECT_EQ(kv2700x_value(lines, 41, 0) + "-" + kv2700x_value(lines, 41, 1), "32-32");
    // The order follows the rows of make_config_summary and not the order of linking: SDC8 was
    // linked last, yet its 21, 31 and 41 come first.
    EXPECT_EQ(added(logger), (std::vector<uint2>{21, 31, 41, 74, 77, 80, 75, 78, 81}));
}

TEST_F(Kv2700xSummary, ReceivedFilesCountTheUserDriveInBlocks)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, uint4>> sends;
        const char* storage;
    };
    // Sizes on the user drive are summed and rounded up: 150000 and 50000 make 200000, written as
    // 262144. The 5000000 case gives less than its sum, 1048576, so the figure has a ceiling. A
    // file for the CPU drive adds nothing, but setting 55 is still written, as 0.
    const Case cases[] = {
        {"200000 bytes", {{"USR:a.dat", 150000}, {"usr:b.dat", 50000}}, "262144"},
        {"5000000 bytes", {{"USR:big.dat", 5000000}}, "1048576"},
        {"CPU only", {{"CPU:a.dat", 300000}}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Different addresses for the two ends, so the 7 expected in setting 50 can only be the
        // sender's and not the receiver's 5.
        DevKv2700x& logger = add_logger(5);
        DevKv2700x& sender = add_logger(7);
        for (const auto& [file, size] : c.sends)
            model.add_activity(SharedPtr<ActivityBase>(new Kv2700xFileSend(&sender, &logger, file, size)));
        const Lines lines = lines_of(logger);
        EXPECT_EQ(kv2700x_value(lines, 50, 0), "7");
        EXPECT_EQ(kv2700x_value(lines, 50, 1), c.sends.front().first);
        EXPECT_EQ(kv2700x_value(lines, 55), c.storage);
        EXPECT_EQ(added(logger), (std::vector<uint2>{50, 55}));
    }
}

// The modem and PPP share setting 56, whose first component is the code of the port that carries
// them: 10 for COMC3, 1 for CPI, 11 for COMC5 and 2 for the ME. Each case uses a new logger, so
// one carrier cannot hide another.
TEST_F(Kv2700xSummary, TheModemOrPppTakesSettingFiftySix)
{
    // The modem on COMC3: its rate in place, no setting added.
    DevKv2700x& comc3 = add_logger();
    link_partner(comc3, K::gx_comc3, Kv2700xPartnerPort::gx_rs232);
    Lines lines = lines_of(comc3);
    // Setting 99 is among the fixed sixteen, so the modem's rate replaces the 0 there and the list
    // of ids stays the same.
    EXPECT_EQ(kv2700x_value(lines, 99), "115200");
    EXPECT_EQ(kv2700x_value(lines, 56), "10");
    EXPECT_EQ(kv2700x_ids(*made(comc3)), kv2700x_bare_ids);

    // The modem on the CPI connector: 7 at the negative rate, last.
    DevKv2700x& cpi = add_logger();
    link_partner(cpi, K::gx_cpi, Kv2700xPartnerPort::gx_rs232);
    lines = lines_of(cpi);
    EXPECT_EQ(kv2700x_value(lines, 56), "1");
    EXPECT_EQ(kv2700x_value(lines, 7), "-115200");
    EXPECT_EQ(added(cpi), std::vector<uint2>{7});

    // The modem on COMC5: its mode after all others.
    DevKv2700x& comc5 = add_logger();
    link_partner(comc5, K::gx_comc5, Kv2700xPartnerPort::gx_rs232);
    lines = lines_of(comc5);
    EXPECT_EQ(kv2700x_value(lines, 56), "11");
    EXPECT_EQ(kv2700x_value(lines, 100), "115200");
    // Mode 0 is the RS-232 wiring; the RS-485 wiring of the same terminal would write 3.
    EXPECT_EQ(kv2700x_value(lines, 152), "0");
    EXPECT_EQ(added(comc5), std::vector<uint2>{152});

    // PPP on the ME: code 2, the interface's values and an empty option.
    DevKv2700x& me = add_logger();
    // PPP is expected at place 1 of the interfaces. The cast throws if the device's order changes.
    auto& ppp = dynamic_cast<PPPInterface&>(*me.get_interfaces().at(1));
    ppp.set_user_name("dialer");
    link_partner(me, K::ppp_me, Kv2700xPartnerPort::ppp_me);
    lines = lines_of(me);
    EXPECT_EQ(kv2700x_value(lines, 56, 0), "2");
    EXPECT_EQ(kv2700x_value(lines, 56, 2), "");
    EXPECT_EQ(kv2700x_value(lines, 56, 3), "dialer");
    // The ME's rate goes in as the connector is used.
    EXPECT_EQ(added(me), std::vector<uint2>{8});
}

// Two rows of make_config_summary write the same settings for COMC5. Each id must appear only
// once, with the RS-485 row's values, since that row is written second.
TEST_F(Kv2700xSummary, BothWiringsOfComc5WriteOneGroupWithTheRs485Values)
{
    DevKv2700x& logger = add_logger();
    link_partner(logger, K::comc5, Kv2700xPartnerPort::rs232);
    link_partner(logger, K::comc5_rs485, Kv2700xPartnerPort::rs485);
    // The expected rate is read from the bus layer itself, so the test holds whatever the default
    // bus rate is.
    const auto& bus = dynamic_cast<const Rs485StackMember&>(layer_of(logger, K::comc5_rs485, 0));
    const Lines lines = lines_of(logger);
    EXPECT_EQ(added(logger), (std::vector<uint2>{110, 120, 130, 152}));
    EXPECT_EQ(kv2700x_value(lines, 152), "3");
    EXPECT_EQ(kv2700x_value(lines, 100), std::to_string(bus.get_bus_baud_rate()));
}

// A plan with both wirings of COMC5, the modem on COMC3 and PPP on the ME,
// packet sizes, GOES values and the router flag reads back to the same
// document and gives the same summary.
TEST_F(Kv2700xSummary, APlanReadBackGivesTheSameDocumentAndSummary)
{
    DevKv2700x& logger = add_logger(9);
    link_partner(logger, K::comc5, Kv2700xPartnerPort::rs232);
    link_partner(logger, K::comc5_rs485, Kv2700xPartnerPort::rs485);
    link_partner(logger, K::gx_comc3, Kv2700xPartnerPort::gx_rs232);
    // The GOES settings go into the plan with the transmitter's link.
    link_partner(logger, K::goes_cpi, Kv2700xPartnerPort::goes_rs232);
    DevKv2700x& dialled = add_logger(10);
    link_partner(dialled, K::ppp_me, Kv2700xPartnerPort::ppp_me);
    ASSERT_TRUE(logger.set_router(true));
    // 400 is below the starting limit of 1000, so losing the size on the way through the plan
    // would show in setting 49.
    logger.port(K::comc5_rs485)->set_max_packet_size(400, true);
    GoesStackMember::Settings goes;
    // Differs from the default of eight zeros, so a value dropped by the writer or the reader
    // cannot pass unseen.
    goes.platform_id = "1A2B3C4D";
    goes.random_repeat_count = 3;
    dynamic_cast<GoesStackMember&>(logger.goes()).set_settings(goes);

    const std::string written = plan_text(model);
    PlanRead read = read_text(written);
    EXPECT_EQ(plan_text(*read.model), written);
    // The loggers are found in the new model by id, so the plan must keep device ids as well as
    // settings.
    for (DevKv2700x* device : {&logger, &dialled}) {
        auto& back = dynamic_cast<DevKv2700x&>(*read.model->find_device(device->get_id()));
        EXPECT_EQ(summary_lines(*made(back)), summary_lines(*made(*device))) << device->get_id();
    }
    // Equal summaries could still be equally wrong, so the values set above are also checked
    // outright.
    const Lines lines = lines_of(logger);
    EXPECT_EQ(kv2700x_value(lines, 5), "4294967295");
    EXPECT_EQ(kv2700x_value(lines, 49), "400");
    EXPECT_EQ(kv2700x_value(lines, 56), "10");
    EXPECT_EQ(kv2700x_value(lines, 385, 1), "1");
    EXPECT_EQ(kv2700x_value(lines, 385, 4), "1A2B3C4D");
    EXPECT_EQ(kv2700x_value(lines_of(dialled), 56), "2");
}

TEST_F(Kv2700xSummary, TheModemsSummaryHasTheApnAndSchedule)
{
    DevKv2700x& logger = add_logger();
    // The modem's interface is at place 4 of the device's list.
    auto& cell = dynamic_cast<Gx800Interface&>(*logger.get_interfaces().at(4));
    cell.set_apn("internet");
    SharedPtr<Tev::Tunevo::ConfigSummary> summary = logger.make_gx800_config_summary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->get_device_type(), 78);
    // The modem's summary uses the logger's own description, type 78, but holds two settings only.
    // The schedule, 349, is written though the test sets none.
    EXPECT_EQ(kv2700x_ids(*summary), (std::vector<uint2>{340, 349}));
    EXPECT_EQ(kv2700x_value(summary_lines(*summary), 340), "internet");
}

TEST_F(Kv2700xSummary, ADescriptionWithoutASettingFailsNamingDeviceAndSetting)
{
    Tev::Testing::TempDir dir;
    std::ifstream in(std::string(kv2700x_library_dir) + "/type78_logger.dd");
    std::stringstream text;
    text << in.rdbuf();
    std::string dd = text.str();
    // Cuts one whole setting element out of the description. The 10 is the length of the closing
    // tag, so the erased stretch ends right behind it.
    const std::size_t at = dd.find("<setting id=\"385\"");
    ASSERT_NE(at, std::string::npos);
    dd.erase(at, dd.find("</setting>", at) + 10 - at);
    dir.write("lib/type78_logger.dd", dd);
    SharedPtr<Tev::Tunevo::LibraryManager> lacking(new Tev::Tunevo::LibraryManager((dir / "lib").string().c_str()));
    // Replaces the library that SetUp put in place; the logger's summary is then made against the
    // shortened description.
    set_summary_library(lacking);
    DevKv2700x& logger = add_logger();
    logger.set_name("Logger1");
    logger.get_station()->set_name("Ridge");
    // A try block is used because the message is tested as well as the type. It must name the
    // device as station and name, "Ridge:Logger1", and the absent setting, 385. An exception of
    // another type leaves the test body and GoogleTest reports it as a failure.
    try {
        logger.make_config_summary();
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Ridge:Logger1"), std::string::npos) << message;
        EXPECT_NE(message.find("385"), std::string::npos) << message;
    }
}

} // namespace
