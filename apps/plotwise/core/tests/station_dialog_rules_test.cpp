// The rules of the add-activity, remove-activity and rename dialogs over a
// real plan of the placing test types: which names a rename may confirm,
// which devices each choice lists, which activities are offered between two
// devices, and which a station's remove dialog lists.
#include "apps/plotwise/core/station_dialog_rules.h"

#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/tests/support/placing_devices.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Rezevud::ActivityBase;
using Tev::Rezevud::DeviceBase;
using Tev::Rezevud::Model;
using Tev::Rezevud::Station;

// A plan of a logger station "A_1" (logger LG and a plain peripheral PX),
// a server station "S_2" (SV), a second logger station "B_3" and a station
// named with a precomposed accent.
class StationDialogRules : public ::testing::Test {
protected:
    // The registrations come before the first station because make_dropped_station is given only a
    // type code. The stations join the plan in the order A_1, S_2, B_3, Café, and the expected
    // lists in the tests below follow that order, so reordering these lines changes what those
    // tests must expect.
    void SetUp() override
    {
        using namespace Tev::Rezevud::Testing;
        register_test_types();
        register_placing_types();
        Plotwise::register_texts();
        a = place("A_1", placed_logger_type);
        // The peripheral goes in after the logger, so first(a) remains the logger and the plain
        // device is reached only through its own member.
        plain = Plotwise::make_peripheral(model, *a, placed_plain_type);
        a->add_device(plain);
        s = place("S_2", placed_server_type);
        b = place("B_3", placed_logger_type);
        cafe = place("Caf\xc3\xa9", placed_logger_type);
    }

    // Builds a station around one first device of the given type and names it before the plan
    // takes it. All stations share one drop position, since no check here depends on where they
    // lie. The returned pointer lets a test hold a station beyond its removal from the plan.
    SharedPtr<Station> place(const char* name, uint4 type)
    {
        auto station = Plotwise::make_dropped_station(model, type, {10, 10});
        station->set_name(name);
        model.add_station(station);
        return station;
    }
    // Gives a non-owning pointer, so the station has to outlive its use. The station must hold at
    // least one device, because front() of an empty list is undefined.
    static DeviceBase* first(const SharedPtr<Station>& station) { return station->get_devices().front().get(); }
    // Copies the texts into std::string so that the checks compare contents and a failure prints
    // them.
    static std::vector<std::string> texts(const std::vector<StrAsc>& in)
    {
        std::vector<std::string> out;
        for (const auto& text : in)
            out.emplace_back(text.c_str());
        return out;
    }

    Model model;
    SharedPtr<Station> a, s, b, cafe;
    SharedPtr<DeviceBase> plain;
};

TEST_F(StationDialogRules, ARenameTakesOnlyANameThePlanAndTheDevicesAcceptAndSaysWhyNot)
{
    // An empty optional stands for "no refusal", which lets the table show an accepted name in the
    // same column as the refusal texts.
    constexpr std::nullopt_t accepted = std::nullopt;
    // Every name is tried on S_2, so A_1 and Café are other stations' names. Case is folded beyond
    // ASCII: É (c3 89) collides with é (c3 a9). Spellings are not normalised: "e" followed by a
    // combining accent (cc 81) has other bytes and passes. For the station itself only the exact
    // name is refused, so "s_2" is a valid rename of "S_2".
    struct RenameCase {
        const char* what;
        std::string name;
        std::optional<uint4> refusal;   // the text saying why
    } cases[] = {
        {"empty", "", Plotwise::frame_rename_empty},
        {"slash", "North/Site", Plotwise::frame_rename_characters},
        {"double quote", "North\"Site", Plotwise::frame_rename_characters},
        {"caret", "North^Site", Plotwise::frame_rename_characters},
        {"colon", "North:Site", Plotwise::frame_rename_characters},
        {"asterisk", "North*Site", Plotwise::frame_rename_characters},
        {"question mark", "North?Site", Plotwise::frame_rename_characters},
        {"less-than", "North<Site", Plotwise::frame_rename_characters},
        {"greater-than", "North>Site", Plotwise::frame_rename_characters},
        {"vertical bar", "North|Site", Plotwise::frame_rename_characters},
        {"backslash", "North\\Site", Plotwise::frame_rename_characters},
        {"leading blank", " North", Plotwise::frame_rename_blank_end},
        {"trailing blank", "North ", Plotwise::frame_rename_blank_end},
        {"trailing tab", "North\t", Plotwise::frame_rename_blank_end},
        {"a bad character and a blank end", " North/Site", Plotwise::frame_rename_characters},
        {"another station's name", "A_1", Plotwise::frame_rename_in_use},
        {"the station's own name", "S_2", Plotwise::frame_rename_own_name},
        {"a name a device refuses", Tev::Rezevud::Testing::placed_server_refused_name,
         Plotwise::frame_rename_device_refuses},
        {"two words", "North Site", accepted},
        {"one more letter", "S_2x", accepted},
        {"case differs from another's: one name in the server's map", "a_1", Plotwise::frame_rename_in_use},
        {"the station's own name in another case", "s_2", accepted},
        {"another's accented name in capitals", "CAF\xc3\x89", Plotwise::frame_rename_in_use},
        {"non-ASCII", "N\xc3\xb6rdlingen", accepted},
        {"the same bytes as another's accented name", "Caf\xc3\xa9", Plotwise::frame_rename_in_use},
        {"another spelling of that accent, other bytes", "Cafe\xcc\x81", accepted},
    };
    // Both functions get the same name, and the yes-or-no answer must be true exactly when the
    // other gives no refusal text. Where a name breaks two rules the text tells which is reported:
    // " North/Site" yields the one about characters, not the one about blanks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Plotwise::station_name_refusal(model, *s, StrAsc(c.name.c_str())), c.refusal);
        EXPECT_EQ(Plotwise::is_acceptable_station_name(model, *s, StrAsc(c.name.c_str())), !c.refusal);
    }
    // Only the server refuses its reserved name: a logger station takes it.
    EXPECT_TRUE(Plotwise::is_acceptable_station_name(model, *a, Tev::Rezevud::Testing::placed_server_refused_name));
}

TEST_F(StationDialogRules, TheChoicesListSourcesAndTargetsUnderTheirStationsAndSelectTheGivenDevice)
{
    using Item = Plotwise::ActivityPartyItem;
    // The second argument picks the list, true for sources and false for targets. The third is the
    // device to preselect, and the optional fourth is the chosen source, which a target list then
    // leaves out.
    const auto sources = Plotwise::activity_party_choice(model, true, first(a));
    // Each item pairs a "station:device" label with the device's id. The labels are only for
    // display, while the id tells which device was picked.
    EXPECT_EQ(sources.items, (std::vector<Item>{{"A_1:LG", first(a)->get_id()},
                                                {"B_3:LG", first(b)->get_id()},
                                                {"Caf\xc3\xa9:LG", first(cafe)->get_id()}}))
        << "the server is no source, the plain peripheral neither";
    EXPECT_EQ(sources.selected, 0);
    // The server appears here though it was missing among the sources. PX is missing from both
    // lists.
    const auto targets = Plotwise::activity_party_choice(model, false, first(s));
    EXPECT_EQ(targets.items, (std::vector<Item>{{"A_1:LG", first(a)->get_id()},
                                                {"S_2:SV", first(s)->get_id()},
                                                {"B_3:LG", first(b)->get_id()},
                                                {"Caf\xc3\xa9:LG", first(cafe)->get_id()}}));
    // The selection is an index into the items, counted from 0: S_2:SV is the second of four,
    // hence 1.
    EXPECT_EQ(targets.selected, 1);
    EXPECT_EQ(Plotwise::activity_party_choice(model, true, first(s)).selected, -1) << "the server has no source item";
    // PX is in the plan but not among the targets, so asking for it selects nothing. A device that
    // is not listed gives -1, as a null one does on the next line, and never falls back to the
    // first item.
    EXPECT_EQ(Plotwise::activity_party_choice(model, false, plain.get()).selected, -1);
    EXPECT_EQ(Plotwise::activity_party_choice(model, true, nullptr).selected, -1);
    // The chosen source is no target of its own activities.
    EXPECT_EQ(Plotwise::activity_party_choice(model, false, nullptr, first(s)).items,
              (std::vector<Item>{{"A_1:LG", first(a)->get_id()},
                                 {"B_3:LG", first(b)->get_id()},
                                 {"Caf\xc3\xa9:LG", first(cafe)->get_id()}}));
}

TEST_F(StationDialogRules, TheCandidatesAreTheSourcesNewProposalsInItsOrder)
{
    using Tev::Rezevud::Testing::placed_logger_type;
    // A null source or target is a valid question here and gets an empty answer, as does a device
    // paired with itself.
    struct CandidateCase {
        const char* what;
        DeviceBase* source;
        DeviceBase* target;
        std::vector<std::string> titles;
    } cases[] = {
        {"to the server: what it takes", first(a), first(s),
         {"Initiate Callback to S_2:SV", "Set Variable in S_2:SV", "Get Variable in S_2:SV"}},
        {"to another logger: all four", first(a), first(b),
         {"Initiate Callback to B_3:LG", "Set Variable in B_3:LG", "Get Variable in B_3:LG",
          "Send one-way data to B_3:LG"}},
        {"the same device twice", first(a), first(a), {}},
        {"no target", first(a), nullptr, {}},
        {"no source", nullptr, first(s), {}},
        {"a source that proposes nothing", first(s), first(a), {}},
    };
    // Titles and activities are parallel lists: the title at an index describes the activity at
    // the same index, so their sizes must agree. The OK button is enabled only while there is
    // something to choose.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto candidates = Plotwise::activity_candidates(model, c.source, c.target);
        EXPECT_EQ(texts(candidates.titles), c.titles);
        EXPECT_EQ(candidates.activities.size(), c.titles.size());
        EXPECT_EQ(candidates.ok_enabled(), !c.titles.empty());
    }

    // Each kind added leaves the list; all added, nothing is offered.
    auto offered = Plotwise::activity_candidates(model, first(a), first(s));
    // Index 1 is "Set Variable", the second title offered towards the server. Once it is in the
    // plan, the next call leaves out that kind and keeps the order of the other two.
    model.add_activity(offered.activities[1]);
    EXPECT_EQ(texts(Plotwise::activity_candidates(model, first(a), first(s)).titles),
              (std::vector<std::string>{"Initiate Callback to S_2:SV", "Get Variable in S_2:SV"}));
    // The candidates are computed once, before the loop starts, so adding to the plan inside it
    // does not change the list being walked. Binding the range to a member of the returned value
    // keeps the whole result alive until the loop ends.
    for (const auto& activity : Plotwise::activity_candidates(model, first(a), first(s)).activities)
        model.add_activity(activity);
    const auto none = Plotwise::activity_candidates(model, first(a), first(s));
    EXPECT_TRUE(none.activities.empty());
    EXPECT_FALSE(none.ok_enabled());
    EXPECT_EQ(Plotwise::activity_candidates(model, first(b), first(s)).activities.size(), 3u)
        << "another source has its own";

    // A device that left the plan (an undo behind the dialog) offers nothing.
    auto gone = place("G_5", placed_logger_type);
    // The raw pointer is taken while the station is still in the plan. The local pointer gone
    // keeps its hold on the station after remove_station, and both directions are then tried with
    // its device.
    DeviceBase* gone_device = first(gone);
    model.remove_station(*gone);
    EXPECT_TRUE(Plotwise::activity_candidates(model, gone_device, first(s)).activities.empty());
    EXPECT_TRUE(Plotwise::activity_candidates(model, first(a), gone_device).activities.empty());
}

TEST_F(StationDialogRules, TheRemoveListHoldsTheActivitiesTheStationSourcesInPlanOrder)
{
    // Creates the activity through its source device and adds it to the plan. The plan's order is
    // therefore the order of the calls below.
    auto make = [&](DeviceBase* source, DeviceBase* target, uint4 kind) {
        auto activity = source->create_activity(*target, kind);
        model.add_activity(activity);
        return activity;
    };
    using namespace Tev::Rezevud;
    // A_1's activities are added first and third, with B_3's in between. One of B_3's has A_1 as
    // its target, so a list that went by either end would show three entries instead of two.
    auto first_a = make(first(a), first(s), activity_callback);
    make(first(b), first(a), activity_callback);
    auto second_a = make(first(a), first(b), activity_set_variable);
    make(first(b), first(s), activity_get_variable);
    const auto listed = Plotwise::station_source_activities(model, *a);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].get(), first_a.get());
    EXPECT_EQ(listed[1].get(), second_a.get());
    EXPECT_TRUE(Plotwise::station_source_activities(model, *s).empty()) << "a target only";
    EXPECT_TRUE(Plotwise::activity_in_plan(model, first_a.get()));
    // The local pointer still holds the activity after its removal, so the lookup that follows
    // gets a real address and answers false because the plan no longer has it, not because the
    // pointer is null.
    model.remove_activity(*first_a);
    EXPECT_FALSE(Plotwise::activity_in_plan(model, first_a.get()));
    EXPECT_EQ(Plotwise::station_source_activities(model, *a).size(), 1u);
}

} // namespace
