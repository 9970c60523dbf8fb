// The planner's undoable steps through the frame's processor, over a real
// plan and a fake canvas: each Do, Undo and Redo is checked against the
// plan's document text taken before and after.
#include "apps/plotwise/commands/canvas_commands.h"
#include "apps/plotwise/commands/delete_commands.h"
#include "apps/plotwise/commands/plan_command_processor.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/commands/set_properties.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;

// The canvas as the commands see it: a link has a shape while its link
// object is in the plan, a station while it is in the plan; each station
// shape keeps a side per attachment id. As the view's link shapes do, it
// gives a link's stacks their attachment ids when it hears of the link.
class FakeCanvas : public Command::CanvasPort, public ModelClient {
public:
    // The model is kept by reference and the destructor below takes the canvas off its client
    // list, so the model must outlive the canvas.
    explicit FakeCanvas(Model& model) : model(model) { model.add_client(this, true, 4294967295u); }
    ~FakeCanvas() override { model.remove_client(this); }

    void on_link_added(Model&, const SharedPtr<Station>&, const SharedPtr<Station>&,
                       const SharedPtr<DeviceLink>& link) override
    {
        link->get_second()->get_attachment_id(true);
        link->get_first()->get_attachment_id(true);
    }

    // For a link object that is no longer in the plan the answer is false and both sides are left
    // as the caller set them. For one that is, a side nobody recorded reads as no_side, still with
    // a true answer.
    bool read_link_sides(const DeviceLink& link, int4 id1, int4 id2, int4& side1, int4& side2) override
    {
        if (!shows(link))
            return false;
        // Each id is looked up together with its own station, so the same number on both stations
        // names two different sides.
        side1 = side_of(*link.get_first_station(), id1);
        side2 = side_of(*link.get_second_station(), id2);
        return true;
    }
    // A link without a shape is passed over in silence. A command that restores a link must
    // therefore hand over the link object now in the plan, not the one it deleted.
    void apply_link_sides(const DeviceLink& link, int4 id1, int4 side1, int4 id2, int4 side2) override
    {
        if (!shows(link))
            return;
        sides[{link.get_first_station(), id1}] = side1;
        sides[{link.get_second_station(), id2}] = side2;
    }
    bool move_station_port(Station& station, int4 id, int4 side) override
    {
        // Stations are matched by address, so a removed station gets false even while a command
        // still holds it alive.
        const auto& stations = model.get_stations();
        if (std::none_of(stations.begin(), stations.end(), [&](const auto& s) { return s.get() == &station; }))
            return false;
        sides[{&station, id}] = side;
        // The side is stored in the fake's own map, out of the plan's sight, so the plan has to be
        // marked changed by hand.
        model.set_changed(true);
        return true;
    }
    void set_background(const Plotwise::BackgroundPicture& picture) override { background = picture; }

    int4 side_of(const Station& station, int4 id) const
    {
        auto found = sides.find({&station, id});
        return found == sides.end() ? Command::no_side : found->second;
    }
    // Identity decides, not the pair of stacks: a link made anew between the same stacks is
    // another object, and the old one stays without a shape.
    bool shows(const DeviceLink& link) const
    {
        const auto& links = model.get_links();
        return std::any_of(links.begin(), links.end(), [&](const auto& l) { return l.get() == &link; });
    }

    Model& model;
    std::map<std::pair<const Station*, int4>, int4> sides;
    Plotwise::BackgroundPicture background;
};

// The plan's text with the entries of its stations, links and activities in
// sorted order: an Undo puts back what a step removed at the end of its list.
std::string unordered(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    std::string line;
    std::vector<std::string> entries;
    std::string entry;
    bool inside = false;
    // The text's lines end in a carriage return and a newline. getline cuts at the newline, so the
    // carriage return stays on the line and is part of the comparisons below.
    while (std::getline(in, line)) {
        // Exactly four spaces and then a tag mark the edge of an entry. Deeper lines have more
        // spaces before their tag and do not match.
        const bool top = line.rfind("    <", 0) == 0;
        if (!inside) {
            out += line + "\n";
            // A section written as one empty tag, such as "  <links/>", matches none of the three
            // and is copied like any other line.
            inside = line == "  <stations>\r" || line == "  <links>\r" || line == "  <activities>\r";
            continue;
        }
        // The closing tag of the section ends the collecting: the entries go out sorted ahead of
        // it. Order within an entry, such as a station's devices, is left alone and still counts
        // in a comparison.
        if (line.rfind("  </", 0) == 0) {
            std::sort(entries.begin(), entries.end());
            for (const auto& made : entries)
                out += made;
            entries.clear();
            out += line + "\n";
            inside = false;
            continue;
        }
        entry += line + "\n";
        // An entry is complete at its own closing tag or when its opening line closes itself. So "
        // <link .../>" is an entry by itself, while "    <station ...>" gathers lines up to "
        // </station>", and a "/>" deeper inside does not split it.
        if (top && (line.rfind("    </", 0) == 0 || line.find("/>") != std::string::npos)) {
            entries.push_back(entry);
            entry.clear();
        }
    }
    return out;
}

// Throwing std::logic_error instead of returning null lets a test fail at the cause. The seeded
// walk catches it to skip a step that cannot be made at the moment.
SharedPtr<DeviceLink> possible_link(DeviceBase& a, DeviceBase& b)
{
    SharedPtr<DeviceLink> link = first_possible_link(a, b);
    if (!link)
        throw std::logic_error("the fixture's devices cannot be linked");
    return link;
}

// Three stations: A (a logger and a second one linked inside it), B and C;
// A's second logger is linked to B's and has an activity to it.
struct PlanSteps : ::testing::Test {
    void SetUp() override
    {
        Plotwise::register_texts();
        // The accelerators become part of the menu labels, which the tests compare whole, as in
        // "&Undo Move A\tCtrl+Z".
        processor.SetUndoAccelerator("\tCtrl+Z");
        processor.SetRedoAccelerator("\tCtrl+Y");
        a = add_test_station(*model, {activity_logger_type, activity_logger_type});
        a->set_name("A");
        b = add_test_station(*model, {pelgram_logger_type});
        b->set_name("B");
        c = add_test_station(*model, {activity_logger_type});
        c->set_name("C");
        // Devices are numbered from 1 within their station: A_1 and A_2, B_1, C_1. Refusal texts
        // and labels in the tests spell these names out.
        for (const auto& [station, name] : {std::pair{a, "A"}, {b, "B"}, {c, "C"}})
            for (std::size_t i = 0; i < station->get_devices().size(); ++i)
                station->get_devices()[i]->set_name(StrAsc(name) + "_" + std::to_string(i + 1).c_str());
        // The possible link serves just to find two stacks that fit. The station makes its own
        // link from them, as the plan does below.
        auto inside = possible_link(device_at(*a, 0), device_at(*a, 1));
        a->add_link(inside->get_first(), inside->get_second());
        auto between = possible_link(device_at(*a, 1), device_at(*b, 0));
        // What is kept is the plan's own link object, since deletion and the canvas both go by
        // that object.
        inter = model->add_link(between->get_first(), between->get_second());
        activity = device_at(*a, 1).create_activity(device_at(*b, 0), test_activity_kind);
        model->add_activity(activity);
        // Building the plan marked it changed; clearing the mark lets a test see what its own
        // steps do to it.
        model->set_changed(false);
    }

    // The plan's text less its allocation cursors (the last identifier and
    // addresses handed out), which making a step and Undo do not wind back.
    std::string snapshot()
    {
        // Each match goes out with its leading space, so ' last-id="12"' leaves no trace. Without
        // this a step that took a new identifier would differ from the earlier text even after a
        // full Undo.
        static const std::regex cursors(R"( last-(id|pelgram-address|bmp1-address)="[0-9]+")");
        return std::regex_replace(plan_text(*model), cursors, "");
    }

    // Submits and checks Do, Undo, Redo and Undo against the snapshots.
    void round_trip(wxCommand* command, const std::function<void()>& between = {})
    {
        // The processor takes over the command, also when it refuses it, so callers must not
        // delete it or use it after a refusal.
        const std::string before = snapshot();
        ASSERT_TRUE(processor.submit_checked(command)) << processor.get_refusal().c_str();
        const std::string after = snapshot();
        // A step that changed nothing would pass all the comparisons below, so a visible
        // difference is demanded first.
        EXPECT_NE(before, after);
        // This runs while the step is done and before its first Undo. A test can wipe canvas state
        // here, so that what is there afterwards must have come from the command.
        if (between)
            between();
        ASSERT_TRUE(processor.Undo());
        EXPECT_EQ(snapshot(), before);
        ASSERT_TRUE(processor.Redo());
        EXPECT_EQ(snapshot(), after);
        // The trip ends undone: checks after it see the plan as it was before the step, and the
        // step itself under Redo.
        ASSERT_TRUE(processor.Undo());
        EXPECT_EQ(snapshot(), before);
    }

    // Members are destroyed in reverse order, so this order matters: the processor goes first with
    // its commands, which may point to the canvas, then the canvas, which still needs the model to
    // leave its client list.
    SharedPtr<Model> model = SharedPtr<Model>::make();
    FakeCanvas canvas{*model};
    Command::PlanCommandProcessor processor;
    SharedPtr<Station> a, b, c;
    SharedPtr<DeviceLink> inter;
    SharedPtr<ActivityBase> activity;
};

TEST_F(PlanSteps, DeletingADeviceTakesItsLinksAndActivityAndUndoBringsThemBackBetweenTheSameStacks)
{
    // A_2 is the device with the most attached to it: the link inside A, the link to B and the
    // activity. Its address is read beforehand because Undo must not hand out a new one.
    const uint2 address = device_at(*a, 1).get_pelgram_address();
    round_trip(new Command::DeleteDevice(a, device_at(*a, 1).get_id()));
    EXPECT_EQ(device_at(*a, 1).get_pelgram_address(), address) << "the device keeps its address";
    EXPECT_EQ(a->get_links().size(), 1u);
    EXPECT_EQ(model->get_links().size(), 1u);
    EXPECT_EQ(model->get_activities().size(), 1u);
    EXPECT_EQ(model->get_activities().front().get(), activity.get()) << "the activity object itself is back";
    EXPECT_STREQ(processor.GetRedoMenuLabel().utf8_str(), "&Redo Delete A:A_2\tCtrl+Y");
}

TEST_F(PlanSteps, ADeletedFirstDeviceComesBackFirst)
{
    // The snapshots compared here are not sorted, so a device put back at the end of the station's
    // list would fail. The first place also decides which device is the main one.
    round_trip(new Command::DeleteDevice(a, device_at(*a, 0).get_id()));
    EXPECT_STREQ(a->get_main_device()->get_name().c_str(), "A_1");
    EXPECT_EQ(a->get_links().size(), 1u);
}

// A view that refuses one of the notices a deletion or its Undo brings:
// the step is not made, the plan is as it was, and the steps before it
// still undo; once the view lets it pass, the step goes both ways.
TEST_F(PlanSteps, ARefusedDeletionOrItsUndoLeavesThePlanAsItWas)
{
    struct Case {
        const char* refused_by_do;
        const char* refused_by_undo;
        bool device;  // A_2 with its links and activity, else the activity
    };
    // The device rows refuse a different notice each, so that the deletion and its Undo are broken
    // off at different points among their several changes.
    const Case cases[] = {
        {"station link removed", "station link added", true}, {"link removed", "link added", true},
        {"activity removed", "activity added", true},         {"device removed", "device added", true},
        {"activity removed", "activity added", false},
    };
    RecordingClient refusing;
    model->add_client(&refusing, false, 4294967295u);
    // Inside this loop c is the case and hides the fixture's station of that name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused_by_do);
        // Each submission needs a new command, because the processor has already deleted the
        // refused one.
        auto make = [&]() -> wxCommand* {
            if (c.device)
                return new Command::DeleteDevice(a, device_at(*a, 1).get_id());
            return new Command::DeleteActivity(model, activity);
        };
        // Every round starts with A at 0, 0, since the round before undid its own move. This move
        // is the earlier step that must survive the refusals.
        ASSERT_TRUE(processor.submit_checked(new Command::MoveDevice(a, 10, 20, a->get_x(), a->get_y())));
        const std::string before = snapshot();
        const std::size_t steps = processor.GetCommands().GetCount();

        refusing.refuse = c.refused_by_do;
        EXPECT_FALSE(processor.submit_checked(make()));
        EXPECT_EQ(std::string(processor.get_refusal().c_str()).rfind("refused: ", 0), 0u)
            << processor.get_refusal().c_str();
        EXPECT_EQ(snapshot(), before);
        // The refused step left no entry, so the move is still the last one.
        EXPECT_EQ(processor.GetCommands().GetCount(), steps);

        refusing.refuse.clear();
        ASSERT_TRUE(processor.submit_checked(make()));
        const std::string after = snapshot();
        refusing.refuse = c.refused_by_undo;
        // A refused Undo leaves the step done and still current: the same call succeeds as soon as
        // the client stops refusing.
        EXPECT_FALSE(processor.Undo());
        EXPECT_EQ(snapshot(), after);
        refusing.refuse.clear();
        ASSERT_TRUE(processor.Undo());
        EXPECT_EQ(snapshot(), before);
        ASSERT_TRUE(processor.Redo());
        EXPECT_EQ(snapshot(), after);
        // Two Undos: the first takes back the deletion, the second the move, which brings x from
        // 10 back to 0.
        ASSERT_TRUE(processor.Undo());
        ASSERT_TRUE(processor.Undo()) << "the move before the refusals";
        EXPECT_EQ(a->get_x(), 0.0);
    }
    // The client is a local of this test while the model belongs to the fixture, so it is taken
    // off the list before it goes out of scope.
    model->remove_client(&refusing);
}

TEST_F(PlanSteps, DeletingADeviceOfAnotherStationIsRefusedWhenMade)
{
    // The constructor looks the id up in A and throws when it is B's device, so no command exists
    // that could be submitted.
    EXPECT_THROW(Command::DeleteDevice(a, device_at(*b, 0).get_id()), std::invalid_argument);
}

TEST_F(PlanSteps, DeletingAStationRestoresItsInnerActivityOnceAndItsLinksAtTheirSides)
{
    auto d = add_test_station(*model, {activity_logger_type, activity_logger_type});
    d->set_name("D");
    // Both ends of this activity are in D. A deletion that collected activities device by device
    // would meet it twice, hence the count of exactly one after Undo.
    auto inner = device_at(*d, 0).create_activity(device_at(*d, 1), test_activity_kind);
    ASSERT_TRUE(inner);
    model->add_activity(inner);
    auto link_made = possible_link(device_at(*c, 0), device_at(*d, 0));
    SharedPtr<DeviceLink> to_c = model->add_link(link_made->get_first(), link_made->get_second());
    // The ids belong to the stacks, which outlive the link object, so they still find the sides of
    // the link that Undo makes.
    const int4 id_c = to_c->get_first()->get_attachment_id(true);
    const int4 id_d = to_c->get_second()->get_attachment_id(true);
    canvas.sides[{c.get(), id_c}] = 5;
    canvas.sides[{d.get(), id_d}] = 2;

    // With the sides wiped between Do and Undo, the 5 and the 2 found afterwards can come from
    // nowhere but the command.
    round_trip(new Command::DeleteStation(model, d, &canvas), [&] { canvas.sides.clear(); });
    EXPECT_EQ(std::count(model->get_activities().begin(), model->get_activities().end(), inner), 1);
    EXPECT_EQ(canvas.side_of(*c, id_c), 5);
    EXPECT_EQ(canvas.side_of(*d, id_d), 2);
    EXPECT_STREQ(processor.GetRedoMenuLabel().utf8_str(), "&Redo Delete D\tCtrl+Y");
}

TEST_F(PlanSteps, DeletingALinkKeepsTheSidesOfItsFirstDeletionThroughRedo)
{
    const int4 id_a = inter->get_first()->get_attachment_id(true);
    const int4 id_b = inter->get_second()->get_attachment_id(true);
    canvas.sides[{a.get(), id_a}] = 6;
    canvas.sides[{b.get(), id_b}] = 1;
    const std::string before = snapshot();
    // The command reads sides 6 and 1 from the canvas while the link still has its shape.
    ASSERT_TRUE(processor.submit_checked(new Command::DeleteInterstationLink(model, inter, &canvas)));
    EXPECT_EQ(model->get_links().size(), 0u);
    canvas.sides.clear();
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(canvas.side_of(*a, id_a), 6);
    EXPECT_EQ(canvas.side_of(*b, id_b), 1);
    // The restored link's ends are dragged elsewhere; Redo deletes the new
    // link but finds no shape of the first one, so the next Undo restores
    // the first sides.
    canvas.sides.clear();
    canvas.sides[{a.get(), id_a}] = 3;
    ASSERT_TRUE(processor.Redo());
    EXPECT_EQ(model->get_links().size(), 0u);
    ASSERT_TRUE(processor.Undo());
    // The answer is 6, not the 3 set before Redo: a deletion that finds no shape keeps the sides
    // it already has.
    EXPECT_EQ(canvas.side_of(*a, id_a), 6);
    EXPECT_EQ(canvas.side_of(*b, id_b), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PlanSteps, ARefusedLinkIsNotStoredAndItsTextIsKept)
{
    ASSERT_TRUE(processor.submit_checked(new Command::MoveDevice(a, 10, 20, a->get_x(), a->get_y())));
    const std::string moved = snapshot();
    // The existing link joins A_2 to B_1 and this one would join A_1 to B_1. Other stacks, but the
    // same two stations, and that is what the plan refuses.
    auto again = possible_link(device_at(*a, 0), device_at(*b, 0));
    auto* refused = new Command::AddStationLink(model, again);
    // The name is read before submitting, because the refusal deletes the command.
    EXPECT_EQ(refused->GetName(), wxString("Add link between A:A_1 and B:B_1"));
    EXPECT_FALSE(processor.submit_checked(refused));
    EXPECT_STREQ(processor.get_refusal().c_str(), "A link already exists between the stations");
    EXPECT_EQ(snapshot(), moved);
    EXPECT_EQ(processor.GetCommands().GetCount(), 1u);
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(a->get_x(), 0.0);
    ASSERT_TRUE(processor.submit_checked(new Command::MoveDevice(a, 1, 2, 0, 0)));
    EXPECT_TRUE(processor.get_refusal().empty()) << "a step that succeeds forgets the last refusal";
}

// Two devices take one activity of a kind: a second, however it comes to
// the history, is refused with the reason and the plan stays as it was;
// one of another kind is taken.
TEST_F(PlanSteps, ASecondActivityOfAKindBetweenTwoDevicesIsRefusedWithTheReason)
{
    const std::string before = snapshot();
    // Creating an activity does not put it into the plan; the AddActivity step does, and there it
    // is refused.
    auto second = device_at(*a, 1).create_activity(device_at(*b, 0), test_activity_kind);
    ASSERT_TRUE(second);
    EXPECT_FALSE(processor.submit_checked(new Command::AddActivity(model, second)));
    std::ostringstream title;
    // The reason quotes the activity already in the plan, so the expected text is built from that
    // one and not from the second.
    activity->format_description(title);
    EXPECT_EQ(std::string(processor.get_refusal().c_str()),
              "A:A_2 has \"" + title.str() +
                  "\" already: two devices take one activity of a kind, so change the properties of that one instead");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(processor.GetCommands().GetCount(), 0u);
    // The same activity deleted and added back is no second.
    ASSERT_TRUE(processor.submit_checked(new Command::DeleteActivity(model, activity)));
    ASSERT_TRUE(processor.submit_checked(new Command::AddActivity(model, activity)));
    EXPECT_EQ(snapshot(), before);
    // Towards another device it is a first.
    round_trip(new Command::AddActivity(model, device_at(*a, 1).create_activity(device_at(*c, 0), test_activity_kind)));
}

TEST_F(PlanSteps, RenamesKeepTheirDescriptionAndADuplicateIsRefused)
{
    // The station's own name does not count as a duplicate of itself.
    auto* same = new Command::RenameStation(a, "A");
    ASSERT_TRUE(processor.submit_checked(same));
    EXPECT_EQ(processor.GetCommands().GetCount(), 1u) << "a rename to the same name is stored";
    // The lower-case "b" is refused as well: names that differ in case alone count as equal.
    for (const char* taken : {"B", "b"}) {
        EXPECT_FALSE(processor.submit_checked(new Command::RenameStation(a, taken))) << taken;
        EXPECT_STREQ(processor.get_refusal().c_str(), "Rename failed because the station name is duplicated");
    }
    EXPECT_STREQ(a->get_name().c_str(), "A");
    ASSERT_TRUE(processor.submit_checked(new Command::RenameStation(a, "North")));
    ASSERT_TRUE(processor.submit_checked(new Command::RenameStation(a, "South")));
    // The description is fixed when the command is made. After this Undo the station is called
    // North, yet the first step still reads "Rename A to North".
    ASSERT_TRUE(processor.Undo());
    EXPECT_STREQ(a->get_name().c_str(), "North");
    EXPECT_STREQ(processor.GetUndoMenuLabel().utf8_str(), "&Undo Rename A to North\tCtrl+Z");
    EXPECT_STREQ(processor.GetRedoMenuLabel().utf8_str(), "&Redo Rename North to South\tCtrl+Y");
}

TEST_F(PlanSteps, TwoMovesAreTwoEntries)
{
    // The new position comes first in the arguments and the old one after it. Although the second
    // move leads back to 0, 0, the two are not merged, so one Undo lands on 10, 20.
    ASSERT_TRUE(processor.submit_checked(new Command::MoveDevice(a, 10, 20, 0, 0)));
    ASSERT_TRUE(processor.submit_checked(new Command::MoveDevice(a, 0, 0, 10, 20)));
    EXPECT_EQ(processor.GetCommands().GetCount(), 2u);
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(a->get_x(), 10.0);
    EXPECT_EQ(a->get_y(), 20.0);
    EXPECT_STREQ(processor.GetUndoMenuLabel().utf8_str(), "&Undo Move A\tCtrl+Z");
}

TEST_F(PlanSteps, BackgroundChangedThenClearedComesBackAfterTwoUndos)
{
    wxImage first(4, 3);
    first.SetRGB(0, 0, 200, 10, 10);
    // The bytes are plain text and no real picture, paired with an image already decoded. If
    // storing encoded the image again, the text could not come back.
    const Plotwise::BackgroundPicture given(std::string("the bytes as given"), Tev::Pictures::PictureKind::png, first);
    const Plotwise::BackgroundPicture second{wxImage(8, 8)};
    canvas.background = given;
    auto* change = new Command::ChangeBackgroundImage(&canvas, model, given, second);
    EXPECT_EQ(change->GetName(), wxString("Change Background Image"));
    ASSERT_TRUE(processor.submit_checked(change));
    ASSERT_TRUE(processor.submit_checked(new Command::ChangeBackgroundImage(&canvas, model, second, {})));
    EXPECT_TRUE(canvas.background.is_none());
    // The mark is cleared after both changes, so finding it set below proves that Undo marks the
    // plan too.
    model->set_changed(false);
    ASSERT_TRUE(processor.Undo());
    ASSERT_TRUE(processor.Undo());
    ASSERT_TRUE(canvas.background.image().IsOk());
    EXPECT_EQ(canvas.background.image().GetWidth(), 4);
    EXPECT_EQ(canvas.background.image().GetRed(0, 0), 200);
    EXPECT_TRUE(model->is_changed());
    // The first picture comes back with the bytes it was given as, for the plan to store.
    wxMemoryOutputStream out;
    {
        wxZipOutputStream zip(out);
        ASSERT_TRUE(canvas.background.write_entry(zip));
    }
    wxMemoryInputStream in(out);
    wxZipInputStream read(in);
    // The caller owns the entry that GetNextEntry returns.
    std::unique_ptr<wxZipEntry> entry(read.GetNextEntry());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetName(), "back-image.png");
    char stored[64] = {};
    read.Read(stored, sizeof stored);
    // The text has 18 characters and the buffer 64; LastRead gives the length that was really
    // read.
    EXPECT_EQ(std::string(stored, read.LastRead()), "the bytes as given");
}

TEST_F(PlanSteps, MovingAPortNeedsTheStationsShape)
{
    // The arguments after the model are the attachment id, the old side and the new side. Undo
    // writes the 1 given here, though the canvas had no side recorded for id 7.
    ASSERT_TRUE(processor.submit_checked(new Command::MoveAttachmentPoint(&canvas, a, model, 7, 1, 4)));
    EXPECT_EQ(canvas.side_of(*a, 7), 4);
    EXPECT_STREQ(processor.GetUndoMenuLabel().utf8_str(), "&Undo Move Attachment Point\tCtrl+Z");
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(canvas.side_of(*a, 7), 1);
    // The test still holds C, but it has left the plan and so has no shape: the step is refused.
    // Having no canvas at all is refused the same way.
    model->remove_station(*c);
    EXPECT_FALSE(processor.submit_checked(new Command::MoveAttachmentPoint(&canvas, c, model, 7, 1, 4)));
    EXPECT_FALSE(processor.submit_checked(new Command::MoveAttachmentPoint(nullptr, a, model, 7, 1, 4)));
}

TEST_F(PlanSteps, SetPropertiesOnTwoOwnersIsOneEntry)
{
    auto* command = new Command::SetProperties(model.get());
    for (PropertyOwnerBase* owner : {static_cast<PropertyOwnerBase*>(a.get()), static_cast<PropertyOwnerBase*>(b.get())}) {
        auto element = SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"properties"));
        auto before = element->add_child(SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"before")));
        auto after = element->add_child(SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"after")));
        // Both snapshots start as the owner's present state; the changed notes are then the one
        // difference between them.
        owner->write_properties(*before);
        owner->write_properties(*after);
        after->find_elem(u"notes")->set_cdata(Tev::StrUni(u"checked"));
        command->add_change(owner, element);
    }
    // The move goes in first, so the count of two below is one move and one entry for both owners
    // together.
    ASSERT_TRUE(processor.submit_checked(new Command::MoveDevice(a, 1, 1, 0, 0)));
    round_trip(command);
    EXPECT_EQ(processor.GetCommands().GetCount(), 2u);
    EXPECT_STREQ(processor.GetRedoMenuLabel().utf8_str(), "&Redo Set Properties\tCtrl+Y");
    EXPECT_STREQ(processor.GetUndoMenuLabel().utf8_str(), "&Undo Move A\tCtrl+Z");
}

TEST_F(PlanSteps, AWithdrawnStepLeavesTheHistoryAsBefore)
{
    ASSERT_TRUE(processor.submit_checked(new Command::MoveDevice(a, 1, 1, 0, 0)));
    const std::string before = snapshot();
    const wxString undo_label = processor.GetUndoMenuLabel();
    const wxString redo_label = processor.GetRedoMenuLabel();
    // The new id moves the plan's cursor on for good; snapshot() leaves the cursors out, so the
    // comparison with the earlier text still holds.
    auto d = SharedPtr<Station>::make(model->new_id());
    d->set_name("D");
    ASSERT_TRUE(processor.submit_checked(new Command::AddStation(model, d)));
    ASSERT_TRUE(processor.withdraw_last());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(processor.GetCommands().GetCount(), 1u);
    // The move must be the current command again, otherwise the next Undo would start from the
    // wrong entry.
    EXPECT_EQ(processor.GetCurrentCommand(), processor.GetCommands().GetLast()->GetData());
    EXPECT_EQ(processor.GetUndoMenuLabel(), undo_label);
    EXPECT_EQ(processor.GetRedoMenuLabel(), redo_label);
    EXPECT_FALSE(processor.CanRedo());
    // An entry already undone is not the creator's to withdraw.
    ASSERT_TRUE(processor.Undo());
    // The undone move stays in the list, ready for Redo, which is why the count remains 1.
    EXPECT_FALSE(processor.withdraw_last());
    EXPECT_EQ(processor.GetCommands().GetCount(), 1u);
}

// A seeded walk of submissions, Undos and Redos over every kind of step;
// after each, the plan is the one its history position says (the order of
// its lists aside).
TEST_F(PlanSteps, ASeededWalkAgreesWithTheSnapshotsAtEveryStep)
{
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round can be repeated.
    std::mt19937 random(20261228);
    // states[i] is the sorted plan text after i steps of the history and position is the index of
    // the present one.
    std::vector<std::string> states{unordered(snapshot())};
    std::size_t position = 0;
    std::set<int> stored;
    int made = 0;
    auto next_step = [&](int kind) -> wxCommand* {
        // Attempts are counted even when no command results, so names, notes and sizes built from
        // the number do not repeat. It is at least 1 when used, which keeps the image width below
        // above zero.
        ++made;
        switch (kind) {
        case 0:
            return new Command::MoveDevice(b, made, -made, b->get_x(), b->get_y());
        case 1:
            return new Command::RenameStation(c, StrAsc("C") + std::to_string(made).c_str());
        case 2: {
            auto station = SharedPtr<Station>::make(model->new_id());
            station->set_name(model->make_unique_station_name("New"));
            return new Command::AddStation(model, station);
        }
        case 3:
            return model->get_links().empty() ? nullptr
                                              : new Command::DeleteInterstationLink(model, model->get_links().front(), &canvas);
        case 4:
            try {
                // While a link between A and B is in the plan this step is refused on submission,
                // so it gets stored after a deletion has cleared the way.
                return new Command::AddStationLink(model, possible_link(device_at(*a, 0), device_at(*b, 0)));
            } catch (const std::logic_error&) {
                return nullptr;
            }
        case 5:
            return model->get_activities().empty() ? nullptr
                                                   : new Command::DeleteActivity(model, model->get_activities().front());
        case 6:
            // The fake keeps sides outside the plan's text, so this step adds a state equal to the
            // one before it. The remainder gives sides 0 to 7, for example 5 for 13.
            return new Command::MoveAttachmentPoint(&canvas, a, model, 3, canvas.side_of(*a, 3), made % 8);
        case 7:
            return new Command::ChangeBackgroundImage(&canvas, model, canvas.background,
                                                      Plotwise::BackgroundPicture(wxImage(made, 2)));
        case 8:
            // A keeps at least one device, since the link and activity steps here ask for its
            // first.
            return a->get_devices().size() < 2 ? nullptr : new Command::DeleteDevice(a, a->get_devices().back()->get_id());
        case 9: {
            auto made_activity = device_at(*a, 0).create_activity(device_at(*c, 0), test_activity_kind);
            return made_activity ? new Command::AddActivity(model, made_activity) : nullptr;
        }
        case 10:
            try {
                auto peripheral = DeviceCreator::make_device(peripheral_type, model->new_id());
                peripheral->set_name(StrAsc("P") + std::to_string(made).c_str());
                auto joined = possible_link(*peripheral, device_at(*c, 0));
                return new Command::AddStationPeripheral(c, peripheral, joined->get_first(), joined->get_second());
            } catch (const std::logic_error&) {
                return nullptr;
            }
        case 11: {
            auto* command = new Command::SetProperties(model.get());
            auto element = SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"properties"));
            auto before = element->add_child(SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"before")));
            auto after = element->add_child(SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"after")));
            c->write_properties(*before);
            c->write_properties(*after);
            // The number in the notes makes "after" differ from "before" each time, also when the
            // step follows an earlier one of its kind.
            after->find_elem(u"notes")->set_cdata(Tev::StrUni(("walked " + std::to_string(made)).c_str(), true));
            command->add_change(c.get(), element);
            return command;
        }
        case 12:
            // Also made while B is gone: such a deletion is refused.
            return new Command::DeleteStation(model, b, &canvas);
        }
        return nullptr;
    };
    for (int round = 0; round < 300; ++round) {
        // 0 asks for an Undo and 1 for a Redo; 2 and 3 submit a new step. When there is nothing to
        // undo or redo, the round submits instead.
        const int action = int(random() % 4);
        if (action == 0 && processor.CanUndo()) {
            ASSERT_TRUE(processor.Undo());
            --position;
        } else if (action == 1 && processor.CanRedo()) {
            ASSERT_TRUE(processor.Redo());
            ++position;
        } else if (const int kind = int(random() % 13); wxCommand* command = next_step(kind)) {
            // A refused command is gone and position stays, so the check at the end of the round
            // shows that the refusal left the plan unchanged.
            if (processor.submit_checked(command)) {
                stored.insert(kind);
                // A new step ends what could be redone. With states 0 to 6 and position 3, states
                // 0 to 3 are kept and the new text becomes state 4.
                states.resize(position + 1);
                states.push_back(unordered(snapshot()));
                ++position;
            }
        }
        // This runs in every round, also when no command could be made.
        ASSERT_EQ(unordered(snapshot()), states[position]) << "round " << round;
    }
    // The count depends on the seed and on the order of the draws. A change to the kinds or the
    // number of rounds may need another seed to reach all 13.
    EXPECT_EQ(stored.size(), 13u) << "every kind of step was stored at least once";
}

} // namespace
