// The ZJM datalogger in plans: the ports and channels of its variants, the
// "channels" element read and written, the link rules, its network-map
// entry with the schedule rule, and its configuration summary.
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"
#include "rezevud/models/zjm/dev_zjm.h"
#include "rezevud/models/zjm/zjm_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "tunevo/library/library_manager.h"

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

// The fixture library, whose zjm.dd holds description 64, catalogue 1.
class ZjmLibrary {
public:
    // Installs the library for the whole process, so a test must create this object before it asks
    // for a summary. The path is joined at compile time, which needs TEV_SOURCE_DIR to be a string
    // literal.
    ZjmLibrary()
    {
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    }
    // Takes the library out again, so that a later test does not find one it did not ask for.
    ~ZjmLibrary() { set_summary_library({}); }
    // A copy's destructor would clear the library while the first object still counts on it.
    ZjmLibrary(const ZjmLibrary&) = delete;
    ZjmLibrary& operator=(const ZjmLibrary&) = delete;
};

// The summary's setting identifiers in order (a list setting without
// entries has no line but is there).
std::vector<int> summary_ids(const Tev::Tunevo::ConfigSummary& summary)
{
    // Keeps the order and any duplicates, so a comparison with the result checks the sequence of
    // the settings and not just their presence.
    std::vector<int> ids;
    for (const auto& setting : summary.get_settings())
        ids.push_back(int(setting->get_desc().get_identifier()));
    return ids;
}

// Compares whole lines, so looking for "8[0]=0" is not satisfied by "18[0]=0" or by "8[0]=01".
bool has_line(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& held : lines)
        if (held == line)
            return true;
    return false;
}

std::vector<int4> type_ids(const std::vector<SharedPtr<ProtocolStack>>& stacks)
{
    std::vector<int4> out;
    for (const auto& stack : stacks)
        out.push_back(stack->get_type_id());
    return out;
}

// Gives each test a fresh model with the ZJM types registered, and helpers that add a device as
// its own station and reduce ports and summaries to plain values for comparison.
class Zjm : public ::testing::Test {
protected:
    // Runs before each test, so the registrations are repeated within one process and have to bear
    // that. They must come before a device is added, since stations are built from type codes.
    void SetUp() override
    {
        register_device_types();
        register_zjm_models();
        register_test_types();
    }

    // The station's local pointer ends here, so the returned reference lives on through the model
    // and must not be used after it. A type code that makes another class throws std::bad_cast.
    DevZjm& add_zjm(uint4 type_code, const char* station = "pond")
    {
        SharedPtr<Station> made = add_test_station(model, {type_code});
        made->set_name(station);
        return dynamic_cast<DevZjm&>(*made->get_devices().front());
    }
    std::vector<int4> free_ports(DevZjm& zjm)
    {
        std::vector<SharedPtr<ProtocolStack>> free;
        zjm.list_free_stacks(free);
        return type_ids(free);
    }
    std::vector<std::string> lines_of(DevZjm& zjm) { return summary_lines(*zjm.make_config_summary()); }
    SharedPtr<Tev::Tunevo::ConfigSummary> summary_of(DevZjm& zjm) { return zjm.make_config_summary(); }

    // Declared before the model, so the key exists when the model is built and is destroyed after
    // it.
    Tev::Testing::TestSecretKey key;
    Model model;
};

TEST_F(Zjm, EachVariantHasItsPortsAndChannels)
{
    // One row for each of the eleven type codes. The ports are listed in the order the constructor
    // adds them, and a radio_kind of 0 marks a row without the low-power port, whose radio is then
    // not looked at.
    const struct {
        uint4 type;
        const char* name;
        std::size_t channels;
        std::vector<int4> ports;
        int4 radio_kind;
    } variants[] = {
        {107, "ZJM5-NE", 1, {1}, 0},       {108, "ZJM5", 3, {1}, 0},
        {105, "ZJM5-NE-JX294", 3, {1, 2, 3}, 0}, {68, "ZJM5-JX294", 1, {1, 2, 3}, 0},
        {106, "ZJM5-NE-JX278", 1, {1, 4}, 109}, {94, "ZJM5-JX271", 3, {1, 4}, 78},
        {95, "ZJM5-JX272", 3, {1, 4}, 79},  {96, "ZJM5-JX273", 3, {1, 4}, 80},
        {102, "ZJM5-NE-JX271", 3, {1, 4}, 78}, {103, "ZJM5-NE-JX272", 3, {1, 4}, 79},
        {104, "ZJM5-NE-JX273", 3, {1, 4}, 80},
    };
    for (const auto& row : variants) {
        SCOPED_TRACE(row.type);
        const DeviceCreator& creator = DeviceCreator::find(row.type);
        EXPECT_EQ(std::string(creator.get_model_name().c_str()), row.name);
        EXPECT_TRUE(creator.can_be_station());
        EXPECT_FALSE(creator.can_be_peripheral());
        EXPECT_TRUE(creator.in_category(1));
        EXPECT_TRUE(creator.in_category(8));
        // A name of its own for each row keeps the stations of this one model apart.
        DevZjm& zjm = add_zjm(row.type, ("pond" + std::to_string(row.type)).c_str());
        EXPECT_EQ(zjm.get_channels().size(), row.channels);
        EXPECT_EQ(type_ids(zjm.get_stacks()), row.ports);
        if (row.radio_kind != 0) {
            ASSERT_NE(zjm.low_power_radio(), nullptr);
            EXPECT_EQ(zjm.low_power_radio()->get_radio_kind(), row.radio_kind);
        }
        // The last name shows both the count and the numbering from 1: three channels end with
        // Chan3, not Chan2.
        EXPECT_EQ(std::string(zjm.get_channels().back().name.c_str()), "Chan" + std::to_string(row.channels));
        EXPECT_TRUE(zjm.is_pelgram_device());
        EXPECT_TRUE(zjm.can_be_router());
        EXPECT_TRUE(zjm.has_security_codes());
        EXPECT_TRUE(zjm.has_encryption_key());
        EXPECT_FALSE(zjm.accepts_peripheral(row.type));
        // The constructor adds a single to-do item, and the next line checks its class.
        ASSERT_EQ(zjm.get_todo_items().size(), 1u);
        EXPECT_NE(dynamic_cast<TunevoTodoItem*>(zjm.get_todo_items().front().get_rep()), nullptr);
    }
    DevZjm& radio = add_zjm(105);
    EXPECT_EQ(std::string(radio.port(ZjmPort::repeater_master)->get_name().c_str()), "Repeater Radio Master");
    EXPECT_EQ(std::string(radio.port(ZjmPort::repeater_slave)->get_name().c_str()), "Repeater Radio Slave");
    // These two codes sit right beside the accepted ranges: 105 between 104 and 106, and 97 just
    // above 96. The last line pins the fallback kind for a code that has no radio.
    EXPECT_FALSE(has_low_power_radio(105));
    EXPECT_FALSE(has_low_power_radio(97));
    EXPECT_EQ(low_power_radio_kind(97), 78);
}

// Takes one channel table through four cases: written and read back, absent altogether, written
// with the required attributes alone, and damaged.
TEST_F(Zjm, TheChannelsElementReadsWithItsDefaultsAndWritesInTableOrder)
{
    DevZjm& zjm = add_zjm(108);
    // Values that differ from the defaults of 60 and false; with the defaults, a reader that
    // ignored the attributes would pass unnoticed.
    zjm.set_measurement_interval(15);
    zjm.set_configure_measurements(true);
    zjm.get_channels()[1].name = "strain";
    // A small value with an exponent puts the text form of doubles to the test: the comparison
    // further down is exact, so it has to come back as the very same double.
    zjm.get_channels()[1].therm_coef_c = 3.3e-9;
    zjm.get_channels()[2].units = "kPa";
    Tev::Xml::Element written(u"device");
    zjm.write_xml(written);
    ASSERT_TRUE(written.has_children());
    // The base writes into the same element, so this checks that "channels" was placed ahead of
    // its content.
    const auto& first = *written.begin();
    EXPECT_EQ(first->get_name(), Tev::StrUni(u"channels"));
    ASSERT_EQ(first->child_count(), 3u);
    std::vector<std::string> order;
    const auto& channel = *first->begin();
    for (auto attr = channel->attr_begin(); attr != channel->attr_end(); ++attr)
        order.push_back(attr->first.to_utf8().c_str());
    // The element keeps its attributes by name, whatever order they were
    // set in: all 22 are there.
    std::sort(order.begin(), order.end());
    std::vector<std::string> expected{"name", "enabled", "excitation", "low-freq", "high-freq",
                                               "thermistor-enabled", "therm-coefa", "therm-coefb", "therm-coefc",
                                               "calc-eng", "use-digits", "use-baseline", "use-ambient-pressure",
                                               "baseline-freq", "baseline-temp", "freq-squared", "freq-linear",
                                               "freq-const", "temp-squared", "temp-linear", "temp-hybrid", "units"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(order, expected);

    // A whole round trip keeps every field.
    DevZjm& back = add_zjm(108, "again");
    back.read_xml(written);
    EXPECT_EQ(back.get_measurement_interval(), 15u);
    EXPECT_TRUE(back.get_configure_measurements());
    // Uses the defaulted comparison of the records, so a field later added to Channel but
    // forgotten in its XML methods shows up here once a test gives it a value other than its
    // default.
    EXPECT_EQ(back.get_channels(), zjm.get_channels());

    // No "channels": the defaults.
    DevZjm& bare = add_zjm(108, "bare");
    Tev::Xml::Element empty(u"device");
    // The qualified call skips the override, which gives an element with what the base needs for
    // reading but without "channels".
    zjm.DeviceBase::write_xml(empty);
    bare.read_xml(empty);
    EXPECT_EQ(bare.get_measurement_interval(), 60u);
    EXPECT_FALSE(bare.get_configure_measurements());
    EXPECT_EQ(bare.get_channels()[0], DevZjm::Channel("Chan1"));

    // Old attributes only, partial terms, and a fourth channel.
    Tev::Xml::Element old(u"device");
    zjm.DeviceBase::write_xml(old);
    SharedPtr<Tev::Xml::Element> channels = old.add_child(SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"channels")));
    // Four children for a device with three records: "old3" has no place and must be dropped
    // without an error.
    for (int n = 0; n < 4; ++n) {
        SharedPtr<Tev::Xml::Element> child = channels->add_child(SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"channel")));
        child->set_attr_str(StrAsc(("old" + std::to_string(n)).c_str()), u"name");
        child->set_attr_bool(false, u"enabled");
        child->set_attr_uint4(20, u"excitation");
        child->set_attr_uint4(400, u"low-freq");
        child->set_attr_uint4(3000, u"high-freq");
        child->set_attr_str("0.5", u"therm-coefa");
        child->set_attr_str("0.25", u"therm-coefb");
        child->set_attr_str("0.125", u"therm-coefc");
        child->set_attr_str("9", u"freq-linear");
    }
    DevZjm& loaded = add_zjm(108, "old");
    // The 4 tells the outcomes apart: 9 would mean the lone term was read, 0 that the group was
    // reset, and 4 that the field was left alone.
    loaded.get_channels()[0].freq_linear = 4;
    loaded.read_xml(old);
    const DevZjm::Channel& read = loaded.get_channels()[0];
    EXPECT_EQ(std::string(read.name.c_str()), "old0");
    EXPECT_FALSE(read.enabled);
    // "enabled" was given as false while "thermistor-enabled" is absent, so the true seen here
    // comes from the absence rule and not from the file.
    EXPECT_TRUE(read.thermistor_enabled);
    EXPECT_EQ(read.low_freq, 400);
    EXPECT_DOUBLE_EQ(read.therm_coef_c, 0.125);
    // "freq-linear" alone does not count without "freq-squared".
    EXPECT_DOUBLE_EQ(read.freq_linear, 4);
    EXPECT_EQ(std::string(loaded.get_channels()[2].name.c_str()), "old2");

    // A channel missing a required attribute fails the load.
    (*channels->begin())->remove_attr(u"low-freq");
    // The attribute was removed through a shared pointer into the same tree, so the element read
    // here is already the damaged one.
    DevZjm& broken = add_zjm(108, "broken");
    EXPECT_ANY_THROW(broken.read_xml(old));
}

// Reads three kinds of snapshot into one device: complete, channels alone, and one lacking a
// required attribute. The channel name and the address show which part was applied.
TEST_F(Zjm, ThePropertySnapshotCarriesTheChannelsAndTheAddress)
{
    DevZjm& zjm = add_zjm(105);
    Tev::Xml::Element snapshot(u"properties");
    zjm.write_properties(snapshot);
    auto channels = snapshot.find_child(Tev::StrUni(u"channels"));
    ASSERT_NE(channels, snapshot.end());
    (*(*channels)->begin())->set_attr_str("level", u"name");
    // The presence of this attribute is what makes read_properties hand a snapshot with channels
    // on to the base as well.
    snapshot.set_attr_uint4(321, u"pelgram-address");
    zjm.read_properties(snapshot);
    EXPECT_EQ(std::string(zjm.get_channels()[0].name.c_str()), "level");
    EXPECT_EQ(zjm.get_pelgram_address(), 321);
    // The measurement page's own snapshot holds the channels alone.
    Tev::Xml::Element channels_only(u"properties");
    // The channels element now hangs in both snapshots and is shared, not copied, so each rename
    // below shows in either of them.
    channels_only.add_child(*channels);
    (*(*channels)->begin())->set_attr_str("alone", u"name");
    zjm.read_properties(channels_only);
    EXPECT_EQ(std::string(zjm.get_channels()[0].name.c_str()), "alone");
    // Without the address attribute the base is not called, so the address set by the first
    // snapshot stays.
    EXPECT_EQ(zjm.get_pelgram_address(), 321);
    (*(*channels)->begin())->set_attr_str("level", u"name");
    // Brings the device back to "level", so that the failed read below can be told from one that
    // half succeeded.
    zjm.read_properties(snapshot);
    // A snapshot without "interval" changes no channel.
    (*channels)->remove_attr(u"interval");
    (*(*channels)->begin())->set_attr_str("other", u"name");
    // The missing "interval" throws before anything is assigned. Had the channels been read
    // straight into the device, the name would now be "other".
    EXPECT_ANY_THROW(zjm.read_properties(snapshot));
    EXPECT_EQ(std::string(zjm.get_channels()[0].name.c_str()), "level");
}

// Follows the free ports as links are added one by one, then checks the relay rule for six pairs
// of arriving and leaving ports.
TEST_F(Zjm, TheRepeaterRadioPortsExcludeEachOtherAndRelayOneWay)
{
    DevZjm& a = add_zjm(68, "a");
    DevZjm& b = add_zjm(68, "b");
    EXPECT_EQ(free_ports(a), (std::vector<int4>{1, 2, 3}));
    // One link shows both sides of the exclusion: a loses its master port and b its slave port,
    // while the linked port itself stays on offer at each end.
    ASSERT_TRUE(model.add_link(a.port(ZjmPort::repeater_slave), b.port(ZjmPort::repeater_master)));
    EXPECT_EQ(free_ports(a), (std::vector<int4>{1, 3}));
    EXPECT_EQ(free_ports(b), (std::vector<int4>{1, 2}));
    DevZjm& usb_peer = add_zjm(107, "c");
    // Uses up the USB port of a, which is not offered again once linked; the slave port is then
    // the one left.
    ASSERT_TRUE(model.add_link(usb_peer.port(ZjmPort::usb), a.port(ZjmPort::usb)));
    EXPECT_EQ(free_ports(a), (std::vector<int4>{3}));

    const ProtocolStack& usb = *a.port(ZjmPort::usb);
    const ProtocolStack& master = *a.port(ZjmPort::repeater_master);
    const ProtocolStack& slave = *a.port(ZjmPort::repeater_slave);
    const struct {
        const ProtocolStack* from;
        const ProtocolStack* to;
        // The same two radio ports appear in both directions because the rule is one-way. USB is
        // refused as source and as target, and slave to slave is allowed.
        bool passes;
    } relays[] = {{&slave, &master, true}, {&master, &slave, false}, {&usb, &slave, false},
                  {&master, &usb, false},  {&slave, &slave, true},   {&usb, &usb, false}};
    for (const auto& row : relays)
        EXPECT_EQ(a.relays_between(*row.from, *row.to), row.passes) << row.from->get_type_id() << row.to->get_type_id();
    EXPECT_FALSE(a.needs_link_check(slave, *b.port(ZjmPort::repeater_master)));
}

// Two slaves linked to each other carry no Pelgram from either end, although the model accepts the
// link itself. A link to a master is then added and accepted.
TEST_F(Zjm, TwoLinkedSlavesCarryNoPelgram)
{
    DevZjm& a = add_zjm(68, "a");
    DevZjm& b = add_zjm(68, "b");
    DevZjm& m = add_zjm(68, "m");
    ASSERT_TRUE(model.add_link(a.port(ZjmPort::repeater_slave), b.port(ZjmPort::repeater_slave)));
    // With a as the first stack and b as the last, the two checks below go through both ways of
    // finding the far end.
    PelgramLink slaves({a.port(ZjmPort::repeater_slave).get_rep(), b.port(ZjmPort::repeater_slave).get_rep()});
    EXPECT_FALSE(a.accepts_pelgram_link(slaves, *a.port(ZjmPort::repeater_slave)));
    EXPECT_FALSE(b.accepts_pelgram_link(slaves, *b.port(ZjmPort::repeater_slave)));
    // From here a reaches a master, and the far end of the new link is one, so both conditions for
    // a slave port hold.
    ASSERT_TRUE(model.add_link(m.port(ZjmPort::repeater_master), a.port(ZjmPort::repeater_slave)));
    PelgramLink up({m.port(ZjmPort::repeater_master).get_rep(), a.port(ZjmPort::repeater_slave).get_rep()});
    EXPECT_TRUE(a.accepts_pelgram_link(up, *a.port(ZjmPort::repeater_slave)));
    // For m the own end is the master port, which is accepted without a look at the far end.
    EXPECT_TRUE(m.accepts_pelgram_link(up, *m.port(ZjmPort::repeater_master)));
}

TEST_F(Zjm, TheMapEntryIsNamedAfterTheStationAndWrittenOnce)
{
    // With a prefix the entry is named "north_pond"; with an empty one the name is "pond" alone,
    // with no leading underscore.
    for (auto [prefix, name] : {std::pair{"north", "north_pond"}, {"", "pond"}}) {
        SCOPED_TRACE(name);
        Model plan;
        SharedPtr<Station> server_station = add_test_station(plan, {server_computer_type});
        DeviceBase& server = *server_station->get_devices().front();
        ProtocolStack& far = *server.get_stacks().front();
        plan.set_model_prefix(prefix);
        SharedPtr<Station> first = add_test_station(plan, {108});
        first->set_name("pond");
        // The angle brackets show that the notes reach the setting as plain text and are not taken
        // for markup.
        first->set_notes("by the <reeds>");
        auto& zjm = dynamic_cast<DevZjm&>(*first->get_devices().front());
        zjm.set_pelgram_address(31);
        // Three different codes, so the single "7" expected in the map proves that the first of
        // them is written.
        zjm.set_security_codes(7, 8, 9);
        SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& own = *zjm.port(ZjmPort::usb);
        PelgramLink hop({&far, &own});
        // The root also serves as the parent, so the entry ends up directly below it and the count
        // at the end can be taken there.
        SharedPtr<Tev::Xml::Element> element = zjm.make_network_map(root, own, root, server, hop);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "64");
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), name);
        std::vector<std::pair<std::string, std::string>> settings;
        for (const auto& holder : *element)
            for (const auto& setting : *holder)
                settings.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(),
                                      setting->get_cdata().to_utf8().c_str());
        // The first three settings come from make_network_map in the order it adds them. The
        // fourth comes from make_network_map_settings and is the disabled schedule, as no poll
        // exists in this plan.
        EXPECT_EQ(settings, (std::vector<std::pair<std::string, std::string>>{
                                {"55", "31"}, {"90", "by the <reeds>"}, {"6", "7"}, {"5", disabled_collect_schedule}}));
        // A station of the same name in another plan under the same map
        // writes nothing.
        Model other;
        other.set_model_prefix(prefix);
        // Another type code on purpose: the lookup goes by station name and map device type, which
        // the variants share, so the twin still counts as already present.
        SharedPtr<Station> second = add_test_station(other, {107});
        second->set_name("pond");
        auto& twin = dynamic_cast<DevZjm&>(*second->get_devices().front());
        ProtocolStack& twin_usb = *twin.port(ZjmPort::usb);
        PelgramLink twin_hop({&far, &twin_usb});
        // The result is the branch, which here is the root itself, and the unchanged child count
        // confirms that no second entry was added.
        EXPECT_EQ(twin.make_network_map(root, twin_usb, root, server, twin_hop).get(), root.get());
        EXPECT_EQ(root->child_count(), 1u);
    }
}

// Shows the other half of the schedule rule: with a poll in place the entry carries the poll's
// schedule and not the disabled one.
TEST_F(Zjm, APolledZjmHasOnlyThePollsScheduleAndStartsNothing)
{
    DeviceBase& server = *add_test_station(model, {server_computer_type})->get_devices().front();
    DevZjm& zjm = add_zjm(108);
    // Goes through the kinds 0 to 12, so a further kind accepted by accident within that range is
    // caught as well.
    for (uint4 kind = 0; kind <= 12; ++kind)
        EXPECT_EQ(zjm.supports_activity(kind), kind == activity_scheduled_poll) << kind;
    SharedPtr<ActivityBase> poll(new ActScheduledPoll(&server, &zjm));
    // Adding the activity to the model is what makes the device hold it; the test never calls
    // on_activity_added itself.
    model.add_activity(poll);
    EXPECT_EQ(zjm.get_incoming_activities().size(), 1u);
    SharedPtr<Tev::Xml::Element> element(new Tev::Xml::Element(u"device"));
    zjm.make_network_map_settings(*element, server);
    ASSERT_EQ(element->child_count(), 1u);
    const auto& settings = *element->begin();
    // Exactly one setting: a disabled schedule added next to the poll's would make it two.
    ASSERT_EQ(settings->child_count(), 1u);
    // A find result of 0 means that the text starts with "true ", so the rest of the schedule is
    // left open.
    EXPECT_EQ((*settings->begin())->get_cdata().to_utf8().find("true "), 0u);
    model.remove_activity(*poll);
    // Removal has to reach the device too, or it would go on counting as polled.
    EXPECT_TRUE(zjm.get_incoming_activities().empty());
}

// Covers a repeater link, a changed channel and a device with another radio in one plan. Comparing
// the text of the plan that was read with the first text catches anything lost or added on the
// way.
TEST_F(Zjm, APlanOfZjmsReadsBackToTheSameDocument)
{
    DevZjm& a = add_zjm(105, "a");
    DevZjm& b = add_zjm(68, "b");
    a.set_configure_measurements(true);
    a.get_channels()[2].units = "mm";
    ASSERT_TRUE(model.add_link(a.port(ZjmPort::repeater_master), b.port(ZjmPort::repeater_slave)));
    add_zjm(106, "c");
    const std::string written = plan_text(model);
    PlanRead read = read_text(written);
    EXPECT_EQ(plan_text(*read.model), written);
    // Finds the device by its id, so this also relies on ids surviving the round trip.
    auto& back = dynamic_cast<DevZjm&>(*read.model->find_device(a.get_id()));
    EXPECT_EQ(back.get_channels(), a.get_channels());
    EXPECT_TRUE(back.get_configure_measurements());
}

// ---- the summary ----

TEST_F(Zjm, ABareZjmSummarisesItsIdentityOnly)
{
    ZjmLibrary library;
    DevZjm& zjm = add_zjm(108);
    zjm.set_pelgram_address(12);
    zjm.set_security_codes(1, 2, 3);
    // Setting 21 and those for the channels are missing because configure_measurements is false by
    // default, and 52 is missing because this type has no radio port.
    EXPECT_EQ(summary_ids(*summary_of(zjm)), (std::vector<int>{6, 7, 5, 8, 18, 68}));
    EXPECT_TRUE(has_line(lines_of(zjm), "8[0]=0"));
    EXPECT_TRUE(has_line(lines_of(zjm), "18[0]=1000"));
    // Values within a setting are counted from 0, so index 2 holds the third security code.
    EXPECT_TRUE(has_line(lines_of(zjm), "7[2]=3"));
    zjm.set_router(true);
    // The router flag is written as -1 for true, not 1.
    EXPECT_TRUE(has_line(lines_of(zjm), "8[0]=-1"));
}

TEST_F(Zjm, MeasurementSettingsFollowTheIdentityChannelByChannel)
{
    ZjmLibrary library;
    DevZjm& one = add_zjm(107, "one");
    one.set_configure_measurements(true);
    // Switching the channel off does not drop its settings: 22, 65 and 69 are still expected, and
    // "22[1]=0" carries the flag.
    one.get_channels()[0].enabled = false;
    one.get_channels()[0].freq_const = -2.5;
    EXPECT_EQ(summary_ids(*summary_of(one)), (std::vector<int>{6, 7, 5, 8, 18, 68, 21, 22, 65, 69}));
    one.get_channels()[0].excitation = 120;
    one.get_channels()[0].units = "kPa";
    one.get_channels()[0].baseline_temp = 21.5;
    one.set_measurement_interval(900);
    std::vector<std::string> lines = lines_of(one);
    // Cuts off the identity lines so that the measurement part can be compared whole. If the first
    // line is not there, find gives the end, everything is erased and the comparison fails.
    lines.erase(lines.begin(), std::find(lines.begin(), lines.end(), std::string("21[0]=900")));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "21[0]=900",      "22[0]=Chan1",     "22[1]=0",         "22[2]=120",      "22[3]=100",
                         "22[4]=6500",     "22[5]=1",         "22[6]=0.0014051", "22[7]=0.0002369", "22[8]=1.019e-07",
                         "22[9]=0",        "22[10]=0",        "22[11]=0",        "22[12]=0",       "22[13]=kPa",
                         "65[0]=0",        "65[1]=0",         "65[2]=-2.5",      "65[3]=0",        "65[4]=0",
                         "65[5]=0",        "69[0]=0",         "69[1]=21.5"}));
    // The catalogue's interval and excitation are enumerations: a value
    // none of their items carries fails the summary instead of being sent.
    one.set_measurement_interval(45);
    EXPECT_THROW(summary_of(one), std::out_of_range);
    // Puts back an interval the catalogue accepts, so that the next exception can come only from
    // the excitation of 7.
    one.set_measurement_interval(60);
    one.get_channels()[0].excitation = 7;
    EXPECT_THROW(summary_of(one), std::out_of_range);

    DevZjm& three = add_zjm(108, "three");
    three.set_configure_measurements(true);
    // Setting 21 comes once, then three settings follow for each channel, each number one higher
    // than for the channel before: 22, 65, 69, then 23, 66, 70, then 24, 67, 71.
    EXPECT_EQ(summary_ids(*summary_of(three)),
              (std::vector<int>{6, 7, 5, 8, 18, 68, 21, 22, 65, 69, 23, 66, 70, 24, 67, 71}));
}

TEST_F(Zjm, TheRepeaterRadioBlockFollowsTheRole)
{
    ZjmLibrary library;
    DevZjm& lone = add_zjm(68, "lone");
    auto lines = lines_of(lone);
    // A radio that is present but not linked still gets setting 52, with the value 1, and nothing
    // more of the block.
    EXPECT_EQ(summary_ids(*summary_of(lone)), (std::vector<int>{6, 7, 5, 8, 18, 68, 52}));
    EXPECT_TRUE(has_line(lines, "52[0]=1"));

    DevZjm& master = add_zjm(68, "master");
    DevZjm& repeater = add_zjm(105, "repeater");
    DevZjm& slave = add_zjm(68, "slave");
    // Builds a chain: the repeater hangs on the master by its slave port, and the last slave hangs
    // on that same port of the repeater, slave to slave.
    ASSERT_TRUE(model.add_link(master.port(ZjmPort::repeater_master), repeater.port(ZjmPort::repeater_slave)));
    ASSERT_TRUE(model.add_link(repeater.port(ZjmPort::repeater_slave), slave.port(ZjmPort::repeater_slave)));

    lines = lines_of(master);
    EXPECT_EQ(summary_ids(*summary_of(master)), (std::vector<int>{6, 7, 5, 8, 18, 68, 11, 13, 52, 50, 27, 49, 28, 38, 41, 44, 45, 34}));
    EXPECT_TRUE(has_line(lines, "52[0]=0"));
    // The value of setting 27 tells the three places in the chain apart: 2 for the master, 7 for
    // the repeater and 3 for the slave at the end.
    EXPECT_TRUE(has_line(lines, "27[0]=2"));

    lines = lines_of(repeater);
    // Compared with the master's list, 36 and 43 are added at the end.
    EXPECT_EQ(summary_ids(*summary_of(repeater)),
              (std::vector<int>{6, 7, 5, 8, 18, 68, 11, 13, 52, 50, 27, 49, 28, 38, 41, 44, 45, 34, 36, 43}));
    EXPECT_TRUE(has_line(lines, "27[0]=7"));
    EXPECT_TRUE(has_line(lines, "43[0]=1"));
    EXPECT_TRUE(has_line(lines, "36[0]=2"));
    lines = lines_of(slave);
    EXPECT_TRUE(has_line(lines, "27[0]=3"));
    // The last slave has nobody behind it, so 43 is 0 here and 1 for the repeater in the middle.
    EXPECT_TRUE(has_line(lines, "43[0]=0"));
}

TEST_F(Zjm, TheLowPowerRadioBlockMapsItsValues)
{
    ZjmLibrary library;
    DevZjm& lone = add_zjm(94, "lone");
    // As with the repeater radio, an unlinked radio gives setting 52 alone; the longer list
    // appears once two devices are linked.
    EXPECT_EQ(summary_ids(*summary_of(lone)), (std::vector<int>{6, 7, 5, 8, 18, 68, 52}));
    for (uint4 type : {94u, 96u}) {
        SCOPED_TRACE(type);
        DevZjm& a = add_zjm(type, ("a" + std::to_string(type)).c_str());
        DevZjm& b = add_zjm(type, ("b" + std::to_string(type)).c_str());
        ASSERT_TRUE(model.add_link(a.port(ZjmPort::low_power), b.port(ZjmPort::low_power)));
        const auto lines = lines_of(a);
        // Setting 212 is expected for type 94 but not for 96, whose radio is of another kind.
        std::vector<int> ids{6, 7, 5, 8, 18, 68, 52, 223, 211, 210, 11, 13, 15};
        if (type != 96)
            ids.push_back(212);
        EXPECT_EQ(summary_ids(*summary_of(a)), ids);
        EXPECT_TRUE(has_line(lines, "52[0]=0"));
    }
}

} // namespace

namespace {

// Links one hub to five partners and varies the radio's values to check how they are turned into
// settings, and when the list of neighbours is written.
TEST_F(Zjm, TheRadioValuesAreMappedAndTheConstrainedPortListsItsNeighbours)
{
    ZjmLibrary library;
    DevZjm& hub = add_zjm(94, "hub");
    std::vector<DevZjm*> partners;
    // 1, 2 and 3 are consecutive and 7 stands alone, so the list needs both a real range and a
    // range of one. 4001 is there to be left out.
    for (uint2 address : {1, 2, 3, 7, 4001}) {
        DevZjm& partner = add_zjm(94, ("n" + std::to_string(address)).c_str());
        partner.set_pelgram_address(address);
        ASSERT_TRUE(model.add_link(hub.port(ZjmPort::low_power), partner.port(ZjmPort::low_power))) << address;
    }
    // Member 1 is the Pelgram layer, because the constructor puts the radio first and Pelgram
    // second in this port.
    ProtocolStackMember& pelgram = *hub.port(ZjmPort::low_power)->get_members().at(1);
    RadioNetworkMember& radio = *hub.low_power_radio();
    // The power modes 1, 2, 3 and 4 become 2, 0, 1 and 3. Retry levels 0, 1 and 3 pass unchanged,
    // while 5 falls back to 0. A beacon of 1999 is divided by 1000 and cut to 1, and 60000 gives
    // 60, unless the port is constrained, which gives 0. The neighbours are pairs of first and
    // last address: 1 to 3, then 7 to 7.
    const struct {
        int4 power, retry;
        bool constrained;
        uint4 beacon;
        std::vector<std::string> expected;
    } cases[] = {
        {1, 1, false, 1999, {"211[0]=2", "210[0]=1", "11[0]=1"}},
        {2, 0, false, 60000, {"211[0]=0", "210[0]=0", "11[0]=60"}},
        {3, 3, true, 60000, {"211[0]=1", "210[0]=3", "11[0]=0", "15[0]=1", "15[1]=3", "15[2]=7", "15[3]=7"}},
        {4, 5, false, 0, {"211[0]=3", "210[0]=0"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.power);
        radio.set_power_mode(row.power, true, false);
        radio.set_retry_level(row.retry, true, false);
        ASSERT_TRUE(pelgram.set_constrained(row.constrained, true));
        // A beacon of 0 in a row means that the interval is left as the row before set it; that
        // row expects no line for setting 11.
        if (row.beacon != 0) {
            ASSERT_TRUE(pelgram.set_beacon_interval(row.beacon, true));
        }
        const auto lines = lines_of(hub);
        for (const std::string& line : row.expected)
            EXPECT_TRUE(has_line(lines, line)) << line << " in " << ::testing::PrintToString(lines);
        // 4001 is no neighbour of the list.
        for (const std::string& line : lines)
            EXPECT_NE(line.rfind("15[4]", 0), 0u) << line;
        // The neighbours belong to the constrained port alone; this also shows that the list goes
        // away again in the row after the constrained one.
        if (!row.constrained) {
            EXPECT_FALSE(has_line(lines, "15[0]=1"));
        }
    }
}

} // namespace
