// The summary kit: summaries made from the library that is set, settings
// kept at their first place, the seconds of an interval, the packet-size
// limit, the neighbour lists' three forms, the client connections and the
// received files with their storage, read into settings of a probe
// description.
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::RangeList;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Tunevo::LibraryManager;
using Tev::Tunevo::Setting;

constexpr uint2 probe_type = kit_summary_type;

class SummaryKit : public ::testing::Test {
protected:
    // Gives the ids in the order the settings stand in the summary, which several tests check
    // along with their presence.
    std::vector<uint2> ids(const SummaryWriter& writer) const
    {
        std::vector<uint2> out;
        for (const auto& setting : writer.get_summary()->get_settings())
            out.push_back(setting->get_desc().get_identifier());
        return out;
    }

    // The device the summaries are for, in a station of a plan.
    DeviceBase& owner()
    {
        // The plan is built on the first call and kept, so later calls return the same device and
        // tests that need no device build none. The two names are what refusals quote as
        // "Owner:Logger".
        if (!owner_station) {
            register_test_types();
            owner_station = add_test_station(owner_model, {pelgram_logger_type});
            owner_station->set_name("Owner");
            owner_station->get_devices().at(0)->set_name("Logger");
        }
        return *owner_station->get_devices().at(0);
    }

    KitLibrary kit;
    Model owner_model;
    SharedPtr<Station> owner_station;
};

TEST_F(SummaryKit, NoLibraryNoSummary)
{
    // The library is shared state set by a free function, not handed to each writer. Without one,
    // a writer must refuse at construction.
    set_summary_library({});
    EXPECT_THROW(SummaryWriter(owner(), probe_type, 5), std::logic_error);
    // Puts the library back so that the empty one does not outlast this test.
    set_summary_library(kit.library);
}

TEST_F(SummaryKit, ASettingKeepsItsFirstPlace)
{
    SummaryWriter writer(owner(), probe_type, 5);
    // The first touch of a setting fixes its place, here through add and later through a set call.
    // Setting 17 stays ahead of 7 although it is written after it and then once more.
    SharedPtr<Setting> beacon = writer.add(17);
    writer.set_i32(7, 0, 9600);
    writer.set_u32(17, 0, 65);
    EXPECT_EQ(writer.add(17).get_rep(), beacon.get_rep());
    writer.set_u32(17, 0, 66);
    EXPECT_EQ((ids(writer)), (std::vector<uint2>{17, 7}));
    // The handle taken at the start sees the last value, as later writes go into the same setting
    // instead of a new one.
    EXPECT_EQ(beacon->get_comp_int4(0), 66);
    try {
        // A setting the description lacks is refused at once, with the device and the id in the
        // message, since a summary may be one of many.
        writer.add(9999);
        FAIL() << "added a setting the description lacks";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"Owner:Logger\" need setting 9999"), std::string::npos) << e.what();
    }
    try {
        // An unknown type already fails when the writer is made, before any setting is asked for.
        SummaryWriter(owner(), 4712, 5);
        FAIL() << "made a summary of a type the library lacks";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Owner:Logger"), std::string::npos) << e.what();
    }
}

TEST_F(SummaryKit, ARefusedValueNamesTheDeviceAndTheSetting)
{
    SummaryWriter writer(owner(), probe_type, 5);
    // The common start of every refusal. Each case adds the setting's id and its name in brackets.
    const std::string named = "The settings of \"Owner:Logger\": setting ";
    struct Refused {
        const char* what;
        std::function<void()> write;
        std::string starts;
        bool range;   // std::out_of_range, else std::invalid_argument
    };
    // Two kinds of refusal are told apart. A value or a component index past its end gives
    // std::out_of_range, as with 101 for setting 80. Text that cannot be read, such as "fast" or
    // the broken-off "(1,", gives std::invalid_argument.
    const Refused cases[] = {
        {"a ranged component past its range", [&] { writer.set_u16(80, 0, 101); },
         named + "80 (Ranged) takes no such value (", true},
        {"a number's component given words", [&] { writer.set_text(7, 0, "fast"); },
         named + "7 (Baud) takes no such value (", false},
        {"a list that does not read", [&] { writer.set_list(37, "(1,"); }, named + "37 (Neighbours) takes no such value (",
         false},
        {"a component past the setting's end", [&] { writer.set_u32(17, 3, 1); },
         named + "17 (Beacon) takes no such value (", true},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.write();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "taken";
        } catch (const std::out_of_range& e) {
            EXPECT_TRUE(c.range) << e.what();
            // Holds the message to its start and leaves free what follows the opening bracket.
            EXPECT_EQ(std::string(e.what()).rfind(c.starts, 0), 0u) << e.what();
        } catch (const std::invalid_argument& e) {
            EXPECT_FALSE(c.range) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.starts, 0), 0u) << e.what();
        }
    }
    // A refusal that names the device already passes as it is.
    try {
        // The thrown text names "A:B" while the owner is "Owner:Logger", so a second name put in
        // front would show in the exact comparison.
        naming_setting(owner(), 3, [] { throw std::invalid_argument("The settings of \"A:B\" are odd"); });
        ADD_FAILURE() << "no refusal";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The settings of \"A:B\" are odd");
    }
}

TEST_F(SummaryKit, IntervalsInWholeSeconds)
{
    // Part seconds are dropped, so 999 gives 0 and 65500 gives 65. An interval that was not set
    // counts as 0 and must not be divided like a real number of milliseconds.
    const std::pair<uint4, uint4> cases[] = {{no_value, 0}, {0, 0}, {999, 0}, {65500, 65}, {120000, 120}};
    for (const auto& [ms, expected] : cases)
        EXPECT_EQ(seconds(ms), expected) << ms;
}

TEST_F(SummaryKit, PacketLimitComparesUnsigned)
{
    PacketLimit none;
    EXPECT_EQ(none.get(), 1000u);
    PacketLimit unset;
    // A layer without a packet size must not move the limit, which stays at its starting 1000.
    unset.lower(no_value);
    EXPECT_EQ(unset.get(), 1000u);
    PacketLimit two;
    // The smallest size given wins: 1000 falls to 800 and then to 500, and the unset value after
    // them changes nothing.
    two.lower(800);
    two.lower(500);
    two.lower(no_value);
    EXPECT_EQ(two.get(), 500u);
}

TEST_F(SummaryKit, NeighbourFormsTable)
{
    struct Case {
        std::vector<uint2> addresses;
        bool below_4000;
        NeighbourForm form;
        const char* text;
    };
    // Addresses are sorted and runs joined, so 7, 3, 1, 2 gives 1 to 3 and 7. 4000 and 4094 are
    // dropped in each case they appear in, while 4095 and 5000 stay unless below_4000 is set. The
    // forms differ in the second number: compact writes first and last, so (7,7) is the address 7
    // alone, but counted writes first and count, so 7,1 means the same.
    const Case cases[] = {
        {{1, 2, 3, 7}, false, NeighbourForm::compact, "(1,3)(7,7)"},
        {{7, 3, 1, 2}, false, NeighbourForm::compact, "(1,3)(7,7)"},
        {{4000, 4094}, false, NeighbourForm::compact, ""},
        {{4000, 4095}, false, NeighbourForm::compact, "(4095,4095)"},
        {{5, 7, 4001}, true, NeighbourForm::spaced, "(5, 5) (7, 7)"},
        {{5, 7, 4095}, true, NeighbourForm::spaced, "(5, 5) (7, 7)"},
        {{1, 2, 3, 7}, false, NeighbourForm::counted, " 1,3 7,1"},
        {{1, 2, 3, 7, 4000, 4094, 5000}, false, NeighbourForm::listed, "1-3 7 5000"},
        {{1, 2, 3, 7, 4000, 4094, 5000}, false, NeighbourForm::compact, "(1,3)(7,7)(5000,5000)"},
        {{}, false, NeighbourForm::compact, ""},
        {{}, false, NeighbourForm::listed, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_ranges(address_ranges(c.addresses, c.below_4000), c.form), c.text) << c.text;
}

TEST_F(SummaryKit, NeighbourListReadsIntoItsSetting)
{
    SummaryWriter writer(owner(), probe_type, 5);
    // Takes the path a model's summary takes: addresses to ranges, ranges to text, text into the
    // setting's components.
    writer.set_list(37, format_ranges(address_ranges({1, 2, 3, 7}, false), NeighbourForm::compact));
    SharedPtr<Setting> list = writer.add(37);
    // Stops the test if the count is wrong, as the loop below reads four components by index.
    ASSERT_EQ(list->get_components().size(), 4u);
    const int4 expected[] = {1, 3, 7, 7};
    for (uint4 i = 0; i < 4; ++i)
        EXPECT_EQ(list->get_comp_int4(i), expected[i]) << i;
}

TEST_F(SummaryKit, StorageRoundsToBlocksAndIsCapped)
{
    // Sizes round up to whole blocks of 131072 bytes, and 0 stays 0. One byte over a block takes a
    // second one, so 131073 gives 262144, and 900000 needs seven blocks, 917504. The result is
    // capped at eight blocks, 1048576, which is where 2000000 ends.
    const std::pair<uint4, uint4> cases[] = {
        {0, 0}, {1, 131072}, {131072, 131072}, {131073, 262144}, {900000, 917504}, {2000000, 1048576},
    };
    for (const auto& [total, expected] : cases)
        EXPECT_EQ(file_storage_size(total), expected) << total;
}

// A file send whose files take a given number of bytes.
class SizedFileSend : public ActFileSend {
public:
    SizedFileSend(DeviceBase* source, DeviceBase* target, const char* file, uint4 size)
        : ActFileSend(source, target), size(size)
    {
        set_dest_file(file);
    }
    // A size fixed by the test, so that the storage totals below can be worked out by hand.
    uint4 get_storage_size() const override { return size; }
    uint4 get_interval() const override { return 60000; }

private:
    uint4 size;
};

TEST_F(SummaryKit, ReceivedFilesAreListedAndTheUserDriveCounted)
{
    Model model;
    auto station = add_test_station(model, {pelgram_logger_type, pelgram_logger_type, pelgram_logger_type});
    DeviceBase& target = *station->get_devices()[0];
    DeviceBase& sender = *station->get_devices()[1];
    DeviceBase& other = *station->get_devices()[2];
    // The sender's address becomes the first value of each entry in the list.
    sender.set_pelgram_address(12);
    // Three files go to the target, two of them to the user drive, once written in capitals and
    // once in small letters. The fourth goes to another device and must be neither listed nor
    // counted.
    std::vector<SharedPtr<ActivityBase>> activities = {
        SharedPtr<ActivityBase>(new SizedFileSend(&sender, &target, "USR:a.dat", 1)),
        SharedPtr<ActivityBase>(new SizedFileSend(&sender, &target, "usr:b.dat", 131072)),
        SharedPtr<ActivityBase>(new SizedFileSend(&sender, &target, "CPU:c.dat", 500000)),
        SharedPtr<ActivityBase>(new SizedFileSend(&sender, &other, "USR:d.dat", 7)),
    };
    std::ostringstream out;
    // Starts at a value other than 0 to show that the list writer itself resets the total when it
    // is made.
    uint4 total = 99;
    FileSendListWriter list(target, out, &total);
    EXPECT_EQ(total, 0u);
    for (const auto& activity : activities)
        list(*activity);
    // The file for the CPU drive is listed like the others, but its 500000 bytes are not in the
    // total. The user drive's two files make 1 + 131072 = 131073, so the drive's name is matched
    // without regard to case.
    EXPECT_EQ(out.str(), "(12,USR:a.dat,2)\n(12,usr:b.dat,2)\n(12,CPU:c.dat,2)\n");
    EXPECT_EQ(total, 131073u);

    SummaryWriter writer(owner(), probe_type, 5);
    write_file_send_block(writer, target, activities, 50, 55);
    EXPECT_EQ((ids(writer)), (std::vector<uint2>{50, 55}));
    // The total of 131073 is one byte over a block, so the storage written is two blocks.
    EXPECT_EQ(writer.add(55)->get_comp_int4(0), 262144);
    SharedPtr<Setting> files = writer.add(50);
    // Three files with three values each.
    ASSERT_EQ(files->get_components().size(), 9u);
    EXPECT_EQ(files->get_comp_int4(0), 12);

    SummaryWriter none(owner(), probe_type, 5);
    // The one activity given here is aimed at another device, so nothing is received and neither
    // setting is added.
    write_file_send_block(none, other, {activities[0]}, 50, 55);
    EXPECT_TRUE(ids(none).empty());
}

TEST_F(SummaryKit, ClientConnectionsNameTheServer)
{
    register_host_test_types();
    Model model;
    TestHost& client = add_host_station(model, host_logger_type, "Client");
    TestHost& named = add_host_station(model, host_logger_type, "Named");
    TestHost& plain = add_host_station(model, host_logger_type, "Plain");
    TestHost& loose = add_host_station(model, host_logger_type, "Loose");
    // This server has both a host name and an address; the list below gives the name. A server
    // with an address alone is listed by that.
    named.get_interfaces()[ethernet_at]->set_host_name("alpha.example");
    named.get_interfaces()[ethernet_at]->set_address("10.0.0.1");
    plain.get_interfaces()[ethernet_at]->set_address("10.0.0.2");
    loose.get_interfaces()[ethernet_at]->set_address("10.0.0.3");
    link_tcp(model, client, ethernet_at, named, ethernet_at);
    link_tcp(model, client, ethernet_at, loose, ethernet_at);
    // The mark is set on the server's side of the link, yet it takes the connection out of the
    // client's list, which therefore has two entries from three links.
    loose.tcp_of(server_port_base + int4(ethernet_at)).set_should_keep_link(false);
    link_tcp(model, client, ethernet_at, plain, ethernet_at);
    // A client port's type is the base plus the place of its interface, so one device can have a
    // client port for each interface.
    const int4 client_type = client_port_base + int4(ethernet_at);
    // Entries are parted by a line break with none after the last, unlike the file list, which
    // ends each entry with one.
    EXPECT_EQ(tcp_client_list(client, {client_type}), "(alpha.example, 6785)\n(10.0.0.2, 6785)");
    // The list covers just the port types asked for, and nothing is linked through the PPP
    // interface.
    EXPECT_EQ(tcp_client_list(client, {client_port_base + int4(ppp_at)}), "");
}

TEST_F(SummaryKit, ModemBlock)
{
    register_host_test_types();
    Model model;
    TestHost& host = add_host_station(model, host_logger_type, "Cell");
    Gx800Interface& cell = *host.cell();
    cell.set_apn("internet.example");
    cell.set_power_on_time(600);
    // The summary is for the owner while the interface belongs to a host in another plan: the
    // block takes its values from the interface it is given.
    SummaryWriter writer(owner(), probe_type, 5);
    write_gx800_block(writer, cell, 340, 349);
    EXPECT_EQ((ids(writer)), (std::vector<uint2>{340, 349}));
    SharedPtr<Setting> power = writer.add(349);
    // Component 0 is the power-on time set above. The other two come out as 60 and 1441 without
    // having been set in this test.
    EXPECT_EQ(power->get_comp_int4(0), 600);
    EXPECT_EQ(power->get_comp_int4(1), 60);
    EXPECT_EQ(power->get_comp_int4(2), 1441);
}

TEST_F(SummaryKit, PppBlocksByCarrier)
{
    register_host_test_types();
    Model model;
    TestHost& host = add_host_station(model, host_logger_type, "Ppp");
    PPPInterface& ppp = *host.ppp();
    ppp.set_address("10.1.1.1");
    ppp.set_ppp_values("user", "secret", "ATDT5550100", "CONNECT 9600");
    SummaryWriter writer(owner(), probe_type, 5);
    // The 4 is the port code, which goes into component 0 ahead of the texts.
    write_ppp_block(writer, 56, 4, ppp);
    SharedPtr<Setting> setting = writer.add(56);
    ASSERT_EQ(setting->get_components().size(), 7u);
    EXPECT_EQ(setting->get_comp_int4(0), 4);
    const char* const texts[] = {"10.1.1.1", "", "user", "secret", "ATDT5550100", "CONNECT 9600"};
    // Text i stands at component i + 1 because component 0 holds the code. The user name is thus
    // component 3, the one read again for the modem below.
    for (uint4 i = 0; i < 6; ++i) {
        std::ostringstream out;
        setting->format_component(out, i + 1, false);
        EXPECT_NE(out.str().find(texts[i]), std::string::npos) << i << ": " << out.str();
    }

    Gx800Interface& cell = *host.cell();
    cell.set_ppp_user_name("celluser");
    SummaryWriter modem(owner(), probe_type, 5);
    // Fills the same setting as write_ppp_block but takes the values from the modem's interface,
    // so the user name has to land at the same component.
    write_cell_ppp_block(modem, 56, 1, cell);
    std::ostringstream user;
    modem.add(56)->format_component(user, 3, false);
    EXPECT_NE(user.str().find("celluser"), std::string::npos) << user.str();

    // The first linked port in the model's order gives the code.
    TestHost& client = add_host_station(model, host_logger_type, "Client");
    ProtocolStack* unlinked = host.get_stacks().at(1).get_rep();
    // This link puts the host's stack 0 in use, while the stack 1 taken above stays unlinked.
    link_tcp(model, client, ethernet_at, host, ethernet_at);
    ProtocolStack* linked = host.get_stacks().at(0).get_rep();
    // The null and the unlinked port are passed over, so neither 9 nor 2 is chosen and the linked
    // port gives 5. When no port is linked the code is 0.
    EXPECT_EQ(first_linked_code({{nullptr, 9}, {unlinked, 2}, {linked, 5}}), 5u);
    EXPECT_EQ(first_linked_code({{unlinked, 2}}), 0u);
}

} // namespace
