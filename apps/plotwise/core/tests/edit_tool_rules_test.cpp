// The editing tools' rules over real plans of test devices: the link and
// activity tools' choice of stations, the drop, drag, pan and arrow
// arithmetic, the names of what a device tool makes, and what the two link
// dialogs list and ask properties of.
#include "apps/plotwise/core/edit_tool_rules.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Plotwise::PlanPoint;
using Plotwise::StationPairTool;
using Plotwise::ToolAction;
using Plotwise::link_refusal;
using Plotwise::refusal_text;
using Tev::SharedPtr;
using Tev::StrAsc;

// A test device answering the activity questions as told; a source offers
// an activity towards any target that has none from it yet.
class PartyDevice : public TestDevice {
public:
    PartyDevice(uint4 id, bool source, bool target) : TestDevice(pelgram_logger_type, id, {}), source(source), target(target)
    {
    }
    bool can_source_activities(bool as_source) const override { return as_source ? source : target; }
    void make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& to) override
    {
        const Model* model = get_station() != nullptr ? get_station()->get_model() : nullptr;
        if (!source || model == nullptr)
            return;
        for (const auto& held : model->get_activities())
            if (held->get_source() == this && held->get_target() == &to)
                return;
        out.push_back(SharedPtr<ActivityBase>(new TestActivity(this, &to)));
    }

private:
    bool source;
    bool target;
};

class EditToolRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_test_types();
        Plotwise::register_texts();
    }

    // A station in the model with one device per entry.
    Station& station(const char* name, std::vector<SharedPtr<TestDevice>> devices)
    {
        auto out = SharedPtr<Station>::make(model.new_id());
        out->set_name(name);
        for (auto& device : devices)
            out->add_device(device);
        model.add_station(out);
        return *out;
    }
    // A device with ports of (name, kind, preference, connector).
    struct Port {
        const char* name;
        const char* kind;
        int4 preference;
        int4 connector = 1;
    };
    SharedPtr<TestDevice> device(const char* name, std::vector<Port> ports, uint4 type = relay_modem_type)
    {
        auto out = SharedPtr<TestDevice>::make(type, model.new_id(), TestTraits{});
        out->set_name(name);
        int4 id = 1;
        for (const auto& port : ports) {
            std::vector<SharedPtr<ProtocolStackMember>> layers{SharedPtr<TestLayer>::make(out.get(), port.kind, 1)};
            out->add_port(id, id, port.name, layers, port.preference, port.connector);
            ++id;
        }
        return out;
    }
    SharedPtr<PartyDevice> party(bool source, bool target)
    {
        auto out = SharedPtr<PartyDevice>::make(model.new_id(), source, target);
        out->set_name(source ? "src" : "dst");
        return out;
    }

    Model model;
};

std::vector<std::string> entries(const Plotwise::Candidates& candidates, bool show_all, bool peripheral)
{
    std::vector<std::string> out;
    for (const auto& candidate : Plotwise::listed_candidates(candidates, show_all))
        out.push_back((peripheral ? Plotwise::peripheral_entry_text(*candidate)
                                  : Plotwise::station_link_entry_text(*candidate))
                          .c_str());
    return out;
}

TEST_F(EditToolRules, LinkToolChoosesSourceThenTarget)
{
    Station& a = station("A", {device("KV", {{"COM1", "rs232", 25}})});
    Station& b = station("B", {device("R", {{"RS-232", "rs232", 25}})});
    Station& full = station("F", {device("X", {})});

    StationPairTool tool(StationPairTool::Kind::link);
    // A station without a free port cannot start a link, and the tool says so.
    EXPECT_EQ(tool.press(&full), ToolAction::refused);
    EXPECT_FALSE(tool.is_source_ok());
    EXPECT_EQ(tool.get_source(), nullptr);
    EXPECT_STREQ(refusal_text(tool.get_refusal()).c_str(), "F has no free port for a link.");

    EXPECT_EQ(tool.press(&a), ToolAction::redraw);
    EXPECT_EQ(tool.get_source(), &a);
    tool.hover(&b);
    EXPECT_EQ(tool.get_target_candidate(), &b);
    EXPECT_TRUE(tool.is_target_ok());
    // Over the source itself the candidate stays.
    tool.hover(&a);
    EXPECT_EQ(tool.get_target_candidate(), &b);
    EXPECT_EQ(tool.release(&b), ToolAction::open_dialog);
    EXPECT_EQ(tool.get_target(), &b);
    // Once the target is set, a press starts over.
    EXPECT_EQ(tool.press(&a), ToolAction::reset);
    EXPECT_EQ(tool.get_source(), nullptr);
    EXPECT_EQ(tool.get_target(), nullptr);

    // Pressing on A and releasing on B links as two clicks do, once.
    EXPECT_EQ(tool.press(&a), ToolAction::redraw);
    EXPECT_EQ(tool.release(&a), ToolAction::none);
    EXPECT_EQ(tool.press(&b), ToolAction::open_dialog);
    EXPECT_EQ(tool.get_target(), &b);
    tool.reset();
    EXPECT_EQ(tool.press(&a), ToolAction::redraw);
    tool.hover(&b);
    EXPECT_EQ(tool.release(&b), ToolAction::open_dialog);
    EXPECT_EQ(tool.release(&b), ToolAction::none);
}

TEST_F(EditToolRules, LinkToolResets)
{
    Station& a = station("A", {device("KV", {{"COM1", "rs232", 25}})});
    Station& b = station("B", {device("R", {{"RS-232", "rs232", 25}})});
    Station& c = station("C", {device("Q", {{"RF", "radio", 50}})});

    StationPairTool tool(StationPairTool::Kind::link);
    // A press on nothing forgets the source.
    tool.press(&a);
    EXPECT_EQ(tool.press(nullptr), ToolAction::reset);
    EXPECT_EQ(tool.get_source(), nullptr);

    // A press on the source cancels, whatever was hovered.
    for (Station* hovered : {&b, &c}) {
        tool.press(&a);
        tool.hover(hovered);
        EXPECT_EQ(tool.press(&a), ToolAction::reset) << hovered->get_name().c_str();
        EXPECT_EQ(tool.get_source(), nullptr);
    }
    // A station that cannot be linked, chosen by a press or by the release
    // of the press on the source, ends the gesture and says why.
    for (bool by_release : {false, true}) {
        tool.press(&a);
        tool.hover(&c);
        EXPECT_FALSE(tool.is_target_ok());
        EXPECT_EQ(by_release ? tool.release(&c) : tool.press(&c), ToolAction::refused);
        EXPECT_EQ(tool.get_source(), nullptr) << "nothing follows the pointer any more";
        EXPECT_EQ(tool.get_target(), nullptr);
        EXPECT_STREQ(refusal_text(tool.get_refusal()).c_str(), "C and A have no ports that can be linked.");
        EXPECT_EQ(tool.release(&c), ToolAction::none) << "a release after the refusal does nothing";
    }
    // A press on the source dragged out to nothing ends there too.
    tool.press(&a);
    EXPECT_EQ(tool.release(nullptr), ToolAction::reset);
    EXPECT_EQ(tool.get_source(), nullptr);
    EXPECT_EQ(tool.release(nullptr), ToolAction::none);
}

TEST_F(EditToolRules, LinkRefusalsSayWhy)
{
    Station& a = station("A", {device("KV", {{"COM1", "rs232", 25}, {"COM2", "rs232", 25}})});
    Station& b = station("B", {device("R", {{"RS-232", "rs232", 25}, {"RS-232b", "rs232", 25}})});
    Station& c = station("C", {device("Q", {{"RF", "radio", 50}})});
    Station& full = station("F", {device("X", {})});
    // Linked once, A and B still have a free port each.
    model.add_link(a.get_main_device()->get_stacks()[0], b.get_main_device()->get_stacks()[0]);
    struct RefusalCase {
        Station* first;
        Station* second;
        const char* said;   // empty: taken
    };
    const RefusalCase cases[] = {
        {&full, nullptr, "F has no free port for a link."},
        {&a, nullptr, ""},
        {&a, &b, "B and A are already linked."},
        {&b, &a, "A and B are already linked."},
        {&a, &full, "F has no free port for a link."},
        {&a, &c, "C and A have no ports that can be linked."},
        {&a, &a, ""},
    };
    for (const RefusalCase& c : cases) {
        const auto refusal = link_refusal(*c.first, c.second);
        EXPECT_EQ(refusal ? std::string(refusal_text(*refusal).c_str()) : std::string(), c.said)
            << c.first->get_name().c_str() << " " << (c.second ? c.second->get_name().c_str() : "-");
        // While the pointer is over the station, what the view shows says
        // what the press or release there will do.
        using Feedback = StationPairTool::Feedback;
        StationPairTool tool(StationPairTool::Kind::link);
        if (c.second == nullptr) {
            tool.hover(c.first);
            const Feedback shown = tool.feedback();
            EXPECT_EQ(shown, tool.press(c.first) != ToolAction::refused ? Feedback::accept : Feedback::refuse)
                << c.first->get_name().c_str();
        } else if (c.second != c.first) {
            ASSERT_EQ(tool.press(c.first), ToolAction::redraw) << c.first->get_name().c_str();
            tool.hover(c.second);
            const Feedback shown = tool.feedback();
            EXPECT_EQ(shown, tool.release(c.second) == ToolAction::open_dialog ? Feedback::accept : Feedback::refuse)
                << c.first->get_name().c_str() << " " << c.second->get_name().c_str();
        }
    }

    // Over no station (a release there ends the gesture) nothing is
    // promised; a chosen target is.
    using Feedback = StationPairTool::Feedback;
    StationPairTool tool(StationPairTool::Kind::link);
    EXPECT_EQ(tool.feedback(), Feedback::none);
    tool.press(&a);
    EXPECT_EQ(tool.feedback(), Feedback::none) << "the pointer still over the source";
    tool.hover(&b);
    tool.hover(nullptr);
    EXPECT_EQ(tool.feedback(), Feedback::none) << "the pointer over no station";
    Station& d = station("D", {device("S", {{"RS-232", "rs232", 25}})});
    tool.hover(&d);
    ASSERT_EQ(tool.press(&d), ToolAction::open_dialog);
    EXPECT_EQ(tool.feedback(), Feedback::accept);
}

TEST_F(EditToolRules, ActivityToolTakesTheFirstPartyDevices)
{
    auto second_source = party(true, true);
    Station& a = station("A", {device("KV", {}), party(true, false), second_source});
    Station& none = station("N", {device("KV", {})});
    auto target = party(false, true);
    Station& b = station("B", {party(true, false), target});

    StationPairTool tool(StationPairTool::Kind::activity);
    tool.hover(&none);
    EXPECT_FALSE(tool.is_source_ok());
    EXPECT_EQ(tool.press(&none), ToolAction::refused);
    EXPECT_STREQ(refusal_text(tool.get_refusal()).c_str(), "N has no device that can start an activity.");

    EXPECT_EQ(tool.press(&a), ToolAction::redraw);
    ASSERT_TRUE(tool.get_activity_source());
    EXPECT_EQ(tool.get_activity_source().get(), a.get_devices()[1].get());
    tool.hover(&none);
    EXPECT_FALSE(tool.is_target_ok());
    EXPECT_FALSE(tool.get_activity_target());
    EXPECT_EQ(tool.press(&none), ToolAction::refused);
    EXPECT_STREQ(refusal_text(tool.get_refusal()).c_str(), "N has no device that can take an activity.");
    EXPECT_EQ(tool.get_source(), nullptr) << "the refusal ended the gesture";
    EXPECT_EQ(tool.press(&a), ToolAction::redraw);
    EXPECT_EQ(tool.press(&b), ToolAction::open_dialog);
    EXPECT_EQ(tool.get_activity_target().get(), target.get());
    tool.reset();
    EXPECT_FALSE(tool.get_activity_source());
    EXPECT_FALSE(tool.get_activity_target());
}

// The activity tool's tick over a target says the dialog its release opens
// offers an activity: over a station whose takers have every activity the
// source offers already, the marks refuse and the release says why, rather
// than a tick and then a dialog with nothing to add.
TEST_F(EditToolRules, ActivityToolTicksOnlyWhatTheSourceCanStartThere)
{
    Station& a = station("A", {party(true, false)});
    auto first_taker = party(false, true);
    auto second_taker = party(false, true);
    Station& b = station("B", {first_taker, second_taker});
    DeviceBase& source = *a.get_devices().front();
    struct Held {
        const char* name;
        std::vector<DeviceBase*> polled;   // targets that have the source's activity already
        DeviceBase* ticked;                // the tool's target device; null: refused
    };
    const Held cases[] = {
        {"none held", {}, first_taker.get()},
        {"the first taker's held", {first_taker.get()}, second_taker.get()},
        {"both held", {first_taker.get(), second_taker.get()}, nullptr},
    };
    for (const Held& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& activity : std::vector<SharedPtr<ActivityBase>>(model.get_activities().begin(),
                                                                        model.get_activities().end()))
            model.remove_activity(*activity);
        for (DeviceBase* target : c.polled)
            model.add_activity(SharedPtr<ActivityBase>(new TestActivity(&source, target)));
        StationPairTool tool(StationPairTool::Kind::activity);
        ASSERT_EQ(tool.press(&a), ToolAction::redraw);
        tool.hover(&b);
        EXPECT_EQ(tool.get_activity_target().get(), c.ticked);
        EXPECT_EQ(tool.feedback(), c.ticked != nullptr ? StationPairTool::Feedback::accept
                                                       : StationPairTool::Feedback::refuse);
        const ToolAction released = tool.release(&b);
        EXPECT_EQ(released, c.ticked != nullptr ? ToolAction::open_dialog : ToolAction::refused);
        if (released == ToolAction::refused) {
            EXPECT_STREQ(refusal_text(tool.get_refusal()).c_str(), "There is no new activity A can start towards B.");
        }
    }
}

TEST(EditToolArithmetic, DropPanAndArrows)
{
    // Pointer, half the size (whole pixels), press offset, zoom and origin.
    struct Case {
        int px, py, w, h, ox, oy;
        double zoom;
        PlanPoint origin;
        PlanPoint want;
    };
    const Case cases[] = {
        {100, 50, 40, 30, 20, 15, 1.0, {0, 0}, {100, 50}},
        {100, 50, 41, 31, 0, 0, 1.0, {0, 0}, {120, 65}},
        {100, 50, 40, 30, 20, 15, 2.0, {10, -5}, {60, 20}},
        {0, 0, 40, 30, 40, 30, 0.5, {0, 0}, {-40, -30}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plotwise::dropped_station_position(c.px, c.py, c.w, c.h, c.ox, c.oy, c.zoom, c.origin), c.want)
            << c.px << "," << c.py << " zoom " << c.zoom;

    EXPECT_EQ(Plotwise::to_plan(30, 40, 2.0, {1, 2}), (PlanPoint{16, 22}));
    EXPECT_EQ(Plotwise::panned_origin({5, 5}, 100, 100, 90, 120, 2.0), (PlanPoint{10, -5}));
    EXPECT_EQ(Plotwise::panned_origin({5, 5}, 10, 10, 10, 10, 1.0), (PlanPoint{5, 5}));

    struct Arrow {
        int key;
        PlanPoint want;
    };
    const Arrow arrows[] = {{314, {8, 20}}, {315, {10, 18}}, {316, {12, 20}}, {317, {10, 22}}};
    for (const auto& a : arrows)
        EXPECT_EQ(Plotwise::arrow_step(a.key, {10, 20}, 2.0), a.want) << a.key;
    EXPECT_FALSE(Plotwise::arrow_step('A', {10, 20}, 2.0));
    EXPECT_FALSE(Plotwise::arrow_step(313, {10, 20}, 2.0));
}

TEST_F(EditToolRules, NamesOfWhatDeviceToolsMake)
{
    auto first = Plotwise::make_dropped_station(model, pelgram_logger_type, {3, 4});
    EXPECT_EQ(std::string(first->get_name().c_str()), "PL100_1");
    ASSERT_EQ(first->get_devices().size(), 1u);
    EXPECT_EQ(std::string(first->get_devices()[0]->get_name().c_str()), "PL100");
    EXPECT_NE(first->get_devices()[0]->get_id(), first->get_id());
    EXPECT_EQ(first->get_model(), &model);
    model.add_station(first);
    auto second = Plotwise::make_dropped_station(model, pelgram_logger_type, {0, 0});
    EXPECT_EQ(std::string(second->get_name().c_str()), "PL100_2");

    // A peripheral named as a device the station has gets the next number.
    auto peripheral = Plotwise::make_peripheral(model, *first, pelgram_logger_type);
    EXPECT_EQ(std::string(peripheral->get_name().c_str()), "PL100_2");
    auto other = Plotwise::make_peripheral(model, *first, radio_type);
    EXPECT_EQ(std::string(other->get_name().c_str()), "RF24");

    EXPECT_THROW(Plotwise::make_dropped_station(model, 4242, {0, 0}), std::invalid_argument);
    EXPECT_THROW(Plotwise::make_peripheral(model, *first, 4242), std::invalid_argument);
}

TEST_F(EditToolRules, PeripheralCandidatesBestFirst)
{
    Station& s = station("S", {device("KV", {{"COM1", "rs232", 25}, {"RF", "radio", 50}}),
                               device("KW", {{"COM2", "rs232", 25}})});
    auto radio = device("M", {{"RS-232", "rs232", 25}, {"RF", "radio", 50}});
    const auto candidates = Plotwise::peripheral_candidates(s, *radio);
    // Equal preferences keep station device order, then stack order.
    EXPECT_EQ(entries(candidates, false, true),
              (std::vector<std::string>{"M(RS-232) connected to KV(COM1)", "M(RS-232) connected to KW(COM2)"}));
    EXPECT_EQ(entries(candidates, true, true),
              (std::vector<std::string>{"M(RS-232) connected to KV(COM1)", "M(RS-232) connected to KW(COM2)",
                                        "M(RF) connected to KV(RF)"}));
    EXPECT_TRUE(Plotwise::listed_candidates({}, false).empty());
}

TEST_F(EditToolRules, MixedPairRanksByTheLargerPreference)
{
    // 25 with 50 counts as 50: after a pair of 26.
    Station& s = station("S", {device("KV", {{"COM1", "rs232", 25}, {"TCP", "sdc", 26}})});
    auto added = device("M", {{"RS-232", "rs232", 50}, {"TCP", "sdc", 26}});
    const auto candidates = Plotwise::peripheral_candidates(s, *added);
    EXPECT_EQ(entries(candidates, true, true),
              (std::vector<std::string>{"M(TCP) connected to KV(TCP)", "M(RS-232) connected to KV(COM1)"}));
    EXPECT_EQ(entries(candidates, false, true), (std::vector<std::string>{"M(TCP) connected to KV(TCP)"}));
}

TEST_F(EditToolRules, StationLinkCandidates)
{
    Station& a = station("A", {device("KV", {{"COM1", "rs232", 25}, {"RF", "radio", 50}})});
    Station& b = station("B", {device("R", {{"RS-232", "rs232", 25}, {"RF", "radio", 50}})});
    Station& c = station("C", {device("Q", {{"COM1", "rs232", 25}})});
    auto listed = [&](const Station* first, const Station* second, bool show_all) {
        return entries(Plotwise::station_link_candidates(model, first, second), show_all, false);
    };
    EXPECT_EQ(listed(&a, &b, false), (std::vector<std::string>{"KV(COM1) to R(RS-232)"}));
    EXPECT_EQ(listed(&a, &b, true), (std::vector<std::string>{"KV(COM1) to R(RS-232)", "KV(RF) to R(RF)"}));
    EXPECT_TRUE(listed(&a, &a, true).empty());
    EXPECT_TRUE(listed(&a, nullptr, true).empty());
    EXPECT_TRUE(listed(nullptr, &b, true).empty());

    // Linked in either direction: nothing more to offer.
    const auto link = Plotwise::station_link_candidates(model, &c, &a).front();
    model.add_link(link->get_first(), link->get_second());
    EXPECT_TRUE(listed(&a, &c, true).empty());
    EXPECT_TRUE(listed(&c, &a, true).empty());
}

// Without "show all" each kind of link (the connectors at its ends) is
// offered through its best ports: a cellular logger's call into the server
// beside the better USB cable, not only under "show all"; the other cable
// ports of a kind wait for it.
TEST_F(EditToolRules, EveryKindOfLinkIsOfferedThroughItsBestPorts)
{
    const int4 serial = 1;
    const int4 usb = 16;
    const int4 callback = 4;
    const int4 cell = 5;
    Station& server = station("Srv", {device("Harvex", {{"Serial Port", "rs232", 25, serial},
                                                        {"USB-RS232 Port", "usb", 25, usb},
                                                        {"TCP Call-back", "tcp", 26, callback}})});
    Station& logger = station("Cell", {device("KV", {{"USB", "usb", 25, usb},
                                                     {"Built-in Cell", "tcp", 28, cell},
                                                     {"RS-232", "rs232", 52, serial},
                                                     {"COMC1 RS-232", "rs232", 54, serial},
                                                     {"COMC3 RS-232", "rs232", 52, serial}})});
    const auto candidates = Plotwise::station_link_candidates(model, &server, &logger);
    EXPECT_EQ(entries(candidates, false, false),
              (std::vector<std::string>{"Harvex(USB-RS232 Port) to KV(USB)",
                                        "Harvex(TCP Call-back) to KV(Built-in Cell)",
                                        "Harvex(Serial Port) to KV(RS-232)", "Harvex(Serial Port) to KV(COMC3 RS-232)"}));
    EXPECT_EQ(entries(candidates, true, false).size(), 5u) << "show all: every port";
}

TEST_F(EditToolRules, OwnerLists)
{
    auto kv = device("KV", {{"COM1", "rs232", 25}});
    auto m = device("M", {{"RS-232", "rs232", 25}});
    Station& s = station("S", {kv});
    auto& own_layer = static_cast<TestLayer&>(*kv->get_stacks()[0]->get_members()[0]);
    auto& new_layer = static_cast<TestLayer&>(*m->get_stacks()[0]->get_members()[0]);
    auto candidates = Plotwise::peripheral_candidates(s, *m);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_TRUE(Plotwise::peripheral_owners(*candidates[0]).empty());
    own_layer.set_properties(true);
    new_layer.set_properties(true);
    EXPECT_EQ(Plotwise::peripheral_owners(*candidates[0]),
              (std::vector<PropertyOwnerBase*>{&own_layer, &new_layer}));

    // Between stations: each end's owners, then its stack's layers; a layer
    // that both lists name comes once, at its first place.
    Station& b = station("B", {m});
    auto links = Plotwise::station_link_candidates(model, &s, &b);
    ASSERT_EQ(links.size(), 1u);
    model.add_link(links[0]->get_first(), links[0]->get_second());
    const auto owners = Plotwise::station_link_owners(*links[0]);
    EXPECT_EQ(owners, (std::vector<PropertyOwnerBase*>{&own_layer, &new_layer}));
}

// The properties asked after linking two stations list an end's older
// links first, and open on the page of the link just made.
TEST_F(EditToolRules, NewLinkPropertiesOpenOnTheNewLinksPage)
{
    auto kv = device("KV", {{"COM1", "rs232", 25}, {"COM2", "rs232", 25}});
    auto r = device("R", {{"RS-232", "rs232", 25}});
    auto q = device("Q", {{"RS-232", "rs232", 25}});
    Station& s = station("S", {kv});
    Station& b = station("B", {r});
    Station& c = station("C", {q});
    auto layer = [](const SharedPtr<TestDevice>& owner, std::size_t port) -> TestLayer& {
        return static_cast<TestLayer&>(*owner->get_stacks()[port]->get_members()[0]);
    };
    for (auto* made : {&layer(kv, 0), &layer(kv, 1), &layer(r, 0), &layer(q, 0)})
        made->set_properties(true);
    auto older = Plotwise::station_link_candidates(model, &s, &b);
    ASSERT_FALSE(older.empty());
    model.add_link(older[0]->get_first(), older[0]->get_second());
    const PropertyOwnerBase* older_page = older[0]->get_first()->get_members()[0].get();

    auto newer = Plotwise::station_link_candidates(model, &s, &c);
    ASSERT_FALSE(newer.empty());
    const auto owners = Plotwise::station_link_owners(*newer[0]);
    ASSERT_FALSE(owners.empty());
    EXPECT_EQ(owners.front(), older_page) << "the end's older link comes first";
    const std::vector<PropertyOwnerBase*> opened = Plotwise::new_link_owners(*newer[0]);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front(), newer[0]->get_first()->get_members()[0].get()) << "the new link's first end";
    EXPECT_EQ(std::find(opened.begin(), opened.end(), older_page), opened.end()) << "never the older link";
    for (PropertyOwnerBase* owner : opened)
        EXPECT_NE(std::find(owners.begin(), owners.end(), owner), owners.end()) << "among the pages";
}

} // namespace
