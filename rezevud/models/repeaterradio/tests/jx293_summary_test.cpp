// The JX293's and JX294's configuration summaries against the fixture
// library's descriptions: the port rule, the baud codes and the radio rule
// for masters, slaves, repeaters and slaves without a master.
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/repeaterradio/jx293_summary.h"
#include "rezevud/models/repeaterradio/tests/support/jx293_plan.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace J = Jx293Stack;
using Lines = std::vector<std::string>;

// The macro must expand to a string literal, because the path is put together by joining adjacent
// literals.
const char* const fixture_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// Installs the fixture library before each test and takes it away afterwards. The members are
// initialised before the constructor body runs, so the radio already exists when the library is
// set.
class Jx293Summary : public ::testing::Test {
protected:
    Jx293Summary()
    {
        library.bind(new Tev::Tunevo::LibraryManager(fixture_dir));
        set_summary_library(library);
    }
    // The summary library is set through a free function and so outlives the fixture. Clearing it
    // keeps one test's library, including the one the last test puts in, from reaching the next.
    ~Jx293Summary() override { set_summary_library({}); }

    // Turns a fresh summary into text lines such as "34[0]=5", which start with the setting's id
    // and end with its value.
    static Lines lines(DevJx293& radio) { return summary_lines(*radio.make_config_summary()); }
    // The lines of the settings given, in the summary's order.
    static Lines only(const Lines& all, const std::vector<std::string>& ids)
    {
        // A line is taken when it starts with an id followed by the bracket, so "2" does not pick
        // up "20[0]=2". The outer loop runs over the summary, so the order of the ids given has no
        // effect: asking for 10, 27, 29 can return 10, 29, 27.
        Lines out;
        for (const std::string& line : all)
            for (const std::string& id : ids)
                if (line.rfind(id + "[", 0) == 0)
                    out.push_back(line);
        return out;
    }

    SharedPtr<Tev::Tunevo::LibraryManager> library;
    // Must stand before radio, which is a reference to a device made by this plan.
    Jx293Plan plan;
    DevJx293& radio = plan.add_radio("Hill", "Radio");
};

TEST_F(Jx293Summary, AnUnlinkedRadioHoldsTheActivePortAndAddressOnly)
{
    const SharedPtr<Tev::Tunevo::ConfigSummary> summary = radio.make_config_summary();
    EXPECT_EQ(summary->get_device_type(), 20);
    EXPECT_EQ(summary->get_major_version(), 1);
    // The settings of the radio rule, such as 10 and 33, are missing altogether because neither
    // radio layer has a link.
    EXPECT_EQ(summary_lines(*summary), (Lines{"0[0]=0", "34[0]=0"}));
}

// Checks which linked port ends up in setting 0 and whose logger address ends up in setting 34.
// The ports are linked in the order listed, so the address shows which one won.
TEST_F(Jx293Summary, OnePortRuleOnlyRs232First)
{
    struct Case {
        const char* what;
        std::vector<int4> ports;
        Lines golden;
    };
    // The loggers have addresses 5, 15, 25 in the order the ports are linked.
    const Case cases[] = {
        {"RS-232 and SDC8", {J::sdc8, J::rs232}, {"0[0]=1", "34[0]=15", "6[0]=6"}},
        {"USB, a Pelgram logger behind it", {J::usb}, {"0[0]=7", "34[0]=0"}},
        {"SDC10 and SDC7", {J::sdc10, J::sdc7}, {"0[0]=2", "34[0]=15", "1[0]=7"}},
        {"SDC11", {J::sdc11}, {"0[0]=2", "34[0]=5", "1[0]=11"}},
        {"ME at 38400", {J::me}, {"0[0]=3", "34[0]=5", "7[0]=2"}},
        {"ME and USB", {J::me, J::usb}, {"0[0]=7", "34[0]=0"}},
    };
    for (const Case& c : cases) {
        // A plan for each case keeps the links of one case out of the next.
        Jx293Plan own;
        DevJx293& device = own.add_radio("Hill", "Radio");
        uint2 address = 5;
        for (int4 port : c.ports) {
            const std::string station = "Logger " + std::to_string(port);
            own.link_logger(device, port, own.add_logger(station.c_str(), address));
            address = uint2(address + 10);
        }
        EXPECT_EQ(lines(device), c.golden) << c.what;
    }
}

TEST_F(Jx293Summary, BaudCodes)
{
    struct Case {
        int8 rate;
        const char* rs232;
        const char* me;
    };
    // A rate between two steps takes the code of the lower one: 4800 shares code 1 with 2400 on
    // RS-232. Rates beyond the last step keep the highest code, so 230400 reads as 115200 does. On
    // ME, rates up to 9600 are all code 0.
    const Case cases[] = {{1200, "0", "0"},   {2400, "1", "0"},  {4800, "1", "0"},  {9600, "2", "0"},
                          {19200, "3", "1"},  {38400, "4", "2"}, {57600, "5", "3"}, {115200, "6", "4"},
                          {230400, "6", "4"}};
    for (const Case& c : cases) {
        EXPECT_EQ(baud_text(jx293_rs232_baud_scale(), c.rate), StrAsc(c.rs232)) << c.rate;
        EXPECT_EQ(baud_text(jx293_me_baud_scale(), c.rate), StrAsc(c.me)) << c.rate;
    }
    // The example: RS-232 at 9600 to a logger of address 5, a master radio.
    plan.link_logger(radio, J::rs232, plan.add_logger("Logger", 5));
    dynamic_cast<Rs232StackMember&>(*radio.link_layer(J::rs232)).set_baud_rate(9600, false);
    plan.link(radio, J::master, plan.add_radio("Peer", "Peer"), J::slave);
    // 9600 becomes code 2 in setting 6, as in the table above, and the linked master layer gives 2
    // in setting 10.
    EXPECT_EQ(only(lines(radio), {"0", "34", "6", "10"}), (Lines{"0[0]=1", "34[0]=5", "6[0]=2", "10[0]=2"}));
}

// The master feeds Relay and Near, and Relay feeds Far. Setting 10 tells the roles apart: 2 for
// the master, 7 for the repeater and 3 for a plain slave.
TEST_F(Jx293Summary, TheRadioRuleByRole)
{
    DevJx293& relay = plan.add_radio("Relay", "Relay");
    DevJx293& far = plan.add_radio("Far", "Far");
    DevJx293& near = plan.add_radio("Near", "Near");
    // Only the master is given a key and a network id. The others must report 3 and 310 because
    // linking hands them on, while transmit power stays each radio's own: 9, 4 and the default 10.
    radio.master_layer().set_frequency_key(3);
    radio.master_layer().set_network_id(310);
    radio.master_layer().set_transmit_power(9);
    relay.slave_layer().set_transmit_power(4);
    plan.link(radio, J::master, relay, J::slave);
    plan.link(relay, J::slave, far, J::slave);
    plan.link(radio, J::master, near, J::slave);

    EXPECT_EQ(lines(radio), (Lines{"0[0]=0", "34[0]=0", "33[0]=310", "10[0]=2", "12[0]=3", "18[0]=9", "22[0]=1",
                                   "25[0]=0", "28[0]=0", "29[0]=0"}));
    EXPECT_EQ(lines(relay), (Lines{"0[0]=0", "34[0]=0", "33[0]=310", "10[0]=7", "12[0]=3", "18[0]=4", "22[0]=1",
                                   "25[0]=0", "28[0]=0", "29[0]=1", "20[0]=2", "27[0]=1"}));
    // Setting 29 is the radio's own repeater number, 15 for a slave that repeats nothing, and
    // setting 28 is the number of the radio it hears, here Relay's 1.
    EXPECT_EQ(lines(far), (Lines{"0[0]=0", "34[0]=0", "33[0]=310", "10[0]=3", "12[0]=3", "18[0]=10", "22[0]=1",
                                 "25[0]=0", "28[0]=1", "29[0]=15", "20[0]=2", "27[0]=0"}));
    EXPECT_EQ(only(lines(near), {"10", "27", "29"}), (Lines{"10[0]=3", "29[0]=15", "27[0]=0"}));
}

TEST_F(Jx293Summary, ASlaveWithoutAMasterTakesTheReferenceValuesFromItself)
{
    DevJx293& other = plan.add_radio("Other", "Other");
    // The two ids differ so that a value taken from the peer would show: each radio must report
    // its own, 42 and 7.
    radio.slave_layer().set_network_id(42);
    other.slave_layer().set_network_id(7);
    plan.link(radio, J::slave, other, J::slave);
    EXPECT_EQ(only(lines(radio), {"33", "10", "22", "20"}), (Lines{"33[0]=42", "10[0]=3", "22[0]=0", "20[0]=2"}));
    EXPECT_EQ(only(lines(other), {"33"}), (Lines{"33[0]=7"}));
}

TEST_F(Jx293Summary, TheJx294HasItsOwnTypeAndTheSameSettings)
{
    DevJx293& jx294 = plan.add_radio("Lake", "JX294", jx294_type_code);
    plan.link_logger(jx294, J::rs232, plan.add_logger("Logger", 9));
    plan.link(radio, J::master, jx294, J::slave);
    const SharedPtr<Tev::Tunevo::ConfigSummary> summary = jx294.make_config_summary();
    EXPECT_EQ(summary->get_device_type(), 70);
    EXPECT_EQ(summary->get_major_version(), 0);
    // No rate was set, so RS-232 reports code 6. With no repeater in the network setting 22 is 0,
    // where the relay network above has 1.
    EXPECT_EQ(summary_lines(*summary), (Lines{"0[0]=1", "34[0]=9", "6[0]=6", "33[0]=0", "10[0]=3", "12[0]=0",
                                              "18[0]=10", "22[0]=0", "25[0]=0", "28[0]=0", "29[0]=15", "20[0]=2",
                                              "27[0]=0"}));
}

TEST_F(Jx293Summary, AMissingDescriptionFailsNamingTheDevice)
{
    // The radio was made before this change, so the error shows that the description is looked up
    // when the summary is made. The fixture's destructor clears this library too.
    set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2/jx263")));
    try {
        radio.make_config_summary();
        // Reached only if nothing was thrown. An exception of another type passes the handler and
        // fails the test as well.
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"Hill:Radio\" need the description of device type 20 version 1"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
