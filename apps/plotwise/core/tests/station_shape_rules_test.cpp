// The station shape's rules over a real plan of test devices: its menu, a
// port's tool tip and the sides of its ports in the station's app-info.
#include "apps/plotwise/core/station_shape_rules.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Plotwise::MenuEntry;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Xml = Tev::Xml;

// Renders each entry as its identifier, a blank and its text, so one comparison covers both and
// their order. Entries inside a submenu are not descended into; a test passes that submenu's items
// on their own.
std::vector<std::string> texts(const std::vector<MenuEntry>& menu)
{
    std::vector<std::string> out;
    for (const auto& entry : menu)
        out.push_back(std::to_string(entry.id) + " " + entry.text.c_str());
    return out;
}

// The expected strings are menu, title and tool tip texts, so the texts are registered before each
// test. Every test gets a fixture of its own and with it an empty plan.
struct StationRules : ::testing::Test {
    void SetUp() override { Plotwise::register_texts(); }
    Model model;
};

// Types of this test's own under codes the menu offers (the test types' are
// too high for a menu identifier): each has one RS-232 port.
constexpr uint4 rule_station_type = 115;
// The type code decides the menu identifier: 116 is expected as 6263 and 117 as 6264, just as the
// station's own 115 would be 6262. Changing a code here shifts the identifiers in the submenu test
// by the same amount.
constexpr uint4 rule_first_peripheral = 116;
constexpr uint4 rule_second_peripheral = 117;

// One class serves all three rule types, since the type code and name come in through the
// constructor and the devices differ in nothing else. Description and model name are the same
// text, so a menu entry reads alike whichever of them it is built from.
class RuleDeviceCreator : public DeviceCreator {
public:
    RuleDeviceCreator(uint4 code, const char* name) : DeviceCreator(code, name) {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override { return with_rs232(make(id)); }
    bool in_category(int4) const override { return false; }
    StrAsc get_description() const override { return get_model_name(); }

    // Static, so that tests can give the same port to devices they build themselves, such as a
    // notes device or one that refuses peripherals. The layer is constructed with a pointer to its
    // device, which is why the device must exist before its port.
    static SharedPtr<TestDevice> with_rs232(SharedPtr<TestDevice> device)
    {
        device->add_port(rs232_port, 1, "RS232",
                         {SharedPtr<ProtocolStackMember>(new TestLayer(device.get(), "rs232", 1))});
        return device;
    }

private:
    SharedPtr<TestDevice> make(uint4 id) const { return SharedPtr<TestDevice>::make(get_type_code(), id, TestTraits{}); }
};

// A station's first device that takes no peripheral at all.
class RefusingRuleDevice : public TestDevice {
public:
    using TestDevice::TestDevice;
    bool accepts_peripheral(uint4) const override { return false; }
};

// Needed before make_device can build a rule type from its code. The registration is made without
// reference to a model, so it does not end with the plan of the test that called it.
void register_rule_types()
{
    DeviceCreator::register_creator(std::make_unique<RuleDeviceCreator>(rule_station_type, "RS-Logger"));
    DeviceCreator::register_creator(std::make_unique<RuleDeviceCreator>(rule_first_peripheral, "RS-Probe"));
    DeviceCreator::register_creator(std::make_unique<RuleDeviceCreator>(rule_second_peripheral, "RS-Gauge"));
}

// The station takes its id from the plan and receives its first device before it is added, so it
// is never in the plan empty. The caller's device is passed by value and moved in.
SharedPtr<Station> add_rule_station(Model& model, SharedPtr<DeviceBase> first)
{
    auto station = SharedPtr<Station>::make(model.new_id());
    station->add_device(std::move(first));
    model.add_station(station);
    return station;
}

TEST_F(StationRules, TheMenuOffersWhatTheStationAndPlanAllow)
{
    auto a = add_test_station(model, {activity_logger_type});
    const std::vector<std::string> alone{"6271 Rename ...", "6272 Delete", "6008 Show Summary",
                                         "6276 Edit Properties ...", "6277 Add Activity ..."};
    EXPECT_EQ(texts(Plotwise::station_menu(model, *a)), alone) << "one station: no link to another";

    auto b = add_test_station(model, {pelgram_logger_type});
    // Station a is the source and b the target. That direction decides which of the two menus gets
    // the entry for removing an activity.
    auto activity = device_at(*a, 0).create_activity(device_at(*b, 0), test_activity_kind);
    model.add_activity(activity);
    const std::vector<std::string> linked{"6270 Link to Other...",      "6271 Rename ...",
                                          "6272 Delete",                "6008 Show Summary",
                                          "6276 Edit Properties ...",   "6277 Add Activity ...",
                                          "6278 Remove Activity ..."};
    EXPECT_EQ(texts(Plotwise::station_menu(model, *a)), linked);
    // Checking the last entry is enough: in the source's menu "Remove Activity" comes last, so a
    // menu that ends with "Add Activity" does not have it there.
    const auto of_target = texts(Plotwise::station_menu(model, *b));
    EXPECT_EQ(of_target.back(), "6277 Add Activity ...") << "only the source's station removes activities";
}

TEST_F(StationRules, ANotesStationOffersDeleteSummaryAndPropertiesWhenItHasOwners)
{
    // With this station the plan holds two, yet neither expected notes menu has a link, rename or
    // activity entry.
    add_test_station(model, {activity_logger_type});
    struct NotesCase {
        const char* name;
        bool owners;
        std::vector<std::string> menu;
    };
    const NotesCase cases[] = {
        {"without owners", false, {"6272 Delete", "6008 Show Summary"}},
        {"with owners", true, {"6272 Delete", "6008 Show Summary", "6276 Edit Properties ..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestTraits traits;
        // The owners case is made through this device trait alone; the type code and the port are
        // the same in both cases.
        traits.security_codes = c.owners;
        // The device is built directly under the notes type code instead of through a registered
        // creator. The assertion below makes sure that the station really counts as notes, since
        // otherwise the menu would be compared with the wrong expectation.
        auto device = RuleDeviceCreator::with_rs232(
            SharedPtr<TestDevice>::make(Station::notes_type_code, model.new_id(), traits));
        auto notes = add_rule_station(model, device);
        ASSERT_TRUE(notes->is_notes());
        EXPECT_EQ(texts(Plotwise::station_menu(model, *notes)), c.menu);
        // Removing the station gives the next case the same plan as this one had, with only the
        // logger station in it.
        model.remove_station(*notes);
    }
}

TEST_F(StationRules, TheAddPeripheralSubmenuNeverOffersTheOwnTypeAndMayBeShownEmpty)
{
    register_rule_types();
    auto station = add_rule_station(model, DeviceCreator::make_device(rule_station_type, model.new_id()));
    auto menu = Plotwise::station_menu(model, *station);
    ASSERT_FALSE(menu.empty());
    // The flag tells that the entry is a submenu, apart from whether it has items. The second half
    // of the test needs this, because there the flag is set while the items are empty.
    ASSERT_TRUE(menu.front().submenu);
    EXPECT_STREQ(menu.front().text.c_str(), "Add Peripheral");
    EXPECT_EQ(texts(menu.front().items), (std::vector<std::string>{"6263 RS-Probe", "6264 RS-Gauge"}))
        << "the station's own type (6262) is not offered";

    // Built by hand because the creator registered for this code makes an ordinary TestDevice,
    // which would not refuse anything.
    auto refusing = RuleDeviceCreator::with_rs232(
        SharedPtr<RefusingRuleDevice>::make(rule_second_peripheral, model.new_id(), TestTraits{}));
    auto choosy = add_rule_station(model, refusing);
    menu = Plotwise::station_menu(model, *choosy);
    ASSERT_FALSE(menu.empty());
    ASSERT_TRUE(menu.front().submenu) << "a type would link, so the submenu is there";
    EXPECT_TRUE(menu.front().items.empty()) << "but the station takes none of them now";
}

TEST_F(StationRules, ThePropertiesTitleNamesADeviceForAStationOfOne)
{
    // The number of devices picks the wording, but the name shown is the station's in both: "M_1"
    // is set on the station, not on its only device.
    auto one = add_test_station(model, {activity_logger_type});
    one->set_name("M_1");
    auto two = add_test_station(model, {activity_logger_type, peripheral_type});
    two->set_name("North");
    EXPECT_STREQ(Plotwise::station_properties_title(*one).c_str(), "Properties for Device: M_1");
    EXPECT_STREQ(Plotwise::station_properties_title(*two).c_str(), "Properties for Station: North");
}

TEST_F(StationRules, APortsToolTipNamesItsDeviceUnlessItIsTheFirstAndEscapesNames)
{
    // Two devices in one station are needed, as the device's name is put before the port's only
    // from the second device on. The first is named too, so that the name's absence from its tip
    // means something.
    auto a = add_test_station(model, {activity_logger_type, activity_logger_type});
    auto b = add_test_station(model, {pelgram_logger_type});
    device_at(*a, 0).set_name("first");
    // The name holds every character of interest. In the expected tip <, > and & become entities
    // while the double quotes stay as they are, and a colon separates the name from the port.
    device_at(*a, 1).set_name("<a href=\"/?cmd=delete-device&id=1\">");
    std::vector<SharedPtr<ProtocolStack>> mine, other_mine, theirs;
    device_at(*a, 0).list_free_stacks(mine);
    device_at(*a, 1).list_free_stacks(other_mine);
    device_at(*b, 0).list_free_stacks(theirs);
    // The vectors are filled through a reference and front() of an empty one is undefined, so the
    // test stops here if a device has no free stack.
    ASSERT_FALSE(mine.empty());
    ASSERT_FALSE(other_mine.empty());
    ASSERT_FALSE(theirs.empty());
    const std::string port = mine.front()->get_name().c_str();
    EXPECT_EQ(std::string(Plotwise::port_tooltip(device_at(*a, 0), *mine.front(), *theirs.front()).c_str()),
              "\n<p>\n" + port + "\n</p>\n");
    const std::string second = Plotwise::port_tooltip(device_at(*a, 1), *other_mine.front(), *theirs.front()).c_str();
    EXPECT_EQ(second, "\n<p>\n&lt;a href=\"/?cmd=delete-device&amp;id=1\"&gt;:" +
                          std::string(other_mine.front()->get_name().c_str()) + "\n</p>\n");
}

TEST_F(StationRules, ALinksToolTipHasAnEndsSectionEachTheSecondAfterARule)
{
    auto a = add_test_station(model, {pelgram_logger_type});
    auto b = add_test_station(model, {pelgram_logger_type});
    a->set_name("North & <South>");
    b->set_name("B");
    device_at(*a, 0).set_name("one");
    device_at(*b, 0).set_name("two");
    std::vector<SharedPtr<ProtocolStack>> mine, theirs;
    device_at(*a, 0).list_free_stacks(mine);
    device_at(*b, 0).list_free_stacks(theirs);
    ASSERT_FALSE(mine.empty());
    ASSERT_FALSE(theirs.empty());
    auto link = model.add_link(mine.front(), theirs.front());
    // A null link ends the test here, because the tool tip call below dereferences it.
    ASSERT_TRUE(link);
    EXPECT_STREQ(Plotwise::link_tooltip(*link).c_str(), "") << "ends without details say nothing";
    // Gives both ends something to report by marking their test layers as conflicting. Members of
    // another type fail the cast and are passed over.
    for (const auto& stack : {link->get_first(), link->get_second()})
        for (const auto& member : stack->get_members())
            if (auto* layer = dynamic_cast<TestLayer*>(member.get()))
                layer->set_conflicting(true);
    const std::string tip = Plotwise::link_tooltip(*link).c_str();
    // The heading joins station and device name with a colon and escapes the station's name. The
    // three positions are compared afterwards, so the rule must lie between the two headings and
    // not merely occur somewhere.
    const auto first = tip.find("<b>\nNorth &amp; &lt;South&gt;:one\n</b>");
    const auto rule = tip.find("<hr>");
    const auto second = tip.find("<b>\nB:two\n</b>");
    ASSERT_NE(first, std::string::npos) << tip;
    ASSERT_NE(rule, std::string::npos) << tip;
    ASSERT_NE(second, std::string::npos) << tip;
    EXPECT_LT(first, rule);
    EXPECT_LT(rule, second);
    // The search starts at the second heading, so a match in the first end's section cannot
    // satisfy it.
    EXPECT_NE(tip.find("rs232 faces rs232", second), std::string::npos) << "the device's own markup follows";
}

TEST_F(StationRules, PortSidesAreWrittenInIdOrderAndReadBackUntilABadEntry)
{
    auto app_info = SharedPtr<Xml::Element>::make(Tev::StrUni(u"app-info"));
    // Saving twice shows that a save replaces the earlier entries: the output below has one list
    // of three points, not six. The sides are given for 7, 2 and 4 and come out as 2, 4 and 7.
    Plotwise::save_port_sides(*app_info, {{7, 16}, {2, 160}, {4, 64}});
    Plotwise::save_port_sides(*app_info, {{7, 16}, {2, 160}, {4, 64}});
    std::ostringstream written;
    app_info->output(written, false);
    EXPECT_EQ(written.str(), "<app-info><attachment_points><attachment_point direction=\"160\" id=\"2\" />"
                             "<attachment_point direction=\"64\" id=\"4\" /><attachment_point direction=\"16\" "
                             "id=\"7\" /></attachment_points></app-info>");

    // The field whole is the expected return value and applied holds what the callback must have
    // received. Both are needed, because a load that ends early keeps what it had already applied.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> entries; // id, direction
        bool whole;
        Plotwise::PortSides applied;
    };
    // A wrong side and an unreadable entry are treated differently. Side 33 is passed over and the
    // load still counts as whole, so port 3 gets 144. The id "x" stops it: port 1 keeps 32, port 3
    // is never reached and the result is false.
    const Case cases[] = {
        {"all good", {{"1", "32"}, {"3", "96"}}, true, {{1, 32}, {3, 96}}},
        {"a side outside the eight is skipped", {{"1", "33"}, {"3", "144"}}, true, {{3, 144}}},
        {"a non-integer id ends the load", {{"1", "32"}, {"x", "16"}, {"3", "64"}}, false, {{1, 32}}},
        {"a missing direction ends it", {{"1", "128"}, {"2", nullptr}}, false, {{1, 128}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Xml::Element info(Tev::StrUni(u"app-info"));
        auto points = info.add_child(SharedPtr<Xml::Element>::make(Tev::StrUni(u"attachment_points")));
        for (const auto& [id, side] : c.entries) {
            auto point = points->add_child(SharedPtr<Xml::Element>::make(Tev::StrUni(u"attachment_point")));
            point->set_attr_str(StrAsc(id), u"id");
            // A null direction leaves the attribute out altogether, which is not the same as
            // writing an empty one.
            if (side != nullptr)
                point->set_attr_str(StrAsc(side), u"direction");
        }
        Plotwise::PortSides applied;
        EXPECT_EQ(Plotwise::load_port_sides(info, [&](int4 id, int4 side) { applied[id] = side; }), c.whole);
        EXPECT_EQ(applied, c.applied);
    }
    // App-info without the list is a whole load of nothing: the result is true, and the callback
    // fails the test if it is called at all.
    Xml::Element empty(Tev::StrUni(u"app-info"));
    EXPECT_TRUE(Plotwise::load_port_sides(empty, [](int4, int4) { FAIL(); }));
    EXPECT_FALSE(empty.has_children()) << "loading makes nothing";
}

} // namespace
