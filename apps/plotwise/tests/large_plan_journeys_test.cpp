// The planner's frame on a plan of 1,761 stations (1,600 polled loggers
// behind 160 network links and the server computer, polled_plan.h), as a
// user meets it: Add Activity opens and drops its lists down at once, a
// list goes to the entry a user types, the server is no target of its own
// poll, a second poll of a logger is refused with the reason; a plan file
// holding two polls of one logger says so on opening; one unlinked station
// is said once in the Warnings pane, and nothing there is cut off.
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/dialogs/dlg_add_activity.h"
#include "apps/plotwise/dialogs/party_choice.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/panels/panel_warnings.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "gui/controls.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/tests/support/polled_plan.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Testing::save_screenshot;
using namespace std::chrono_literals;
namespace Rz = Tev::Rezevud;
using Clock = std::chrono::steady_clock;

// A loaded machine's allowance over the goal of 200 ms, which the
// benchmark (apps/plotwise/bench/add_activity_bench) measures.
constexpr auto at_once = 1000ms;

class PlotwiseLargePlan : public Plotwise::Testing::FrameJourney {
protected:
    PlotwiseLargePlan() : FrameJourney("PlotwiseLargePlan::MessageWindow") {}

    void SetUp() override
    {
        FrameJourney::SetUp();
        Rz::Model model;
        counts = Rz::Testing::build_polled_plan(model, 1600);
        path = StrAsc((dir / "polled.plw").string().c_str());
        Plotwise::write_plan_file(path, model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());
        open_roomy_frame();
        frame->open_model(path);
        settle();
    }

    Rz::Model& plan() const { return *frame->get_model(); }
    SharedPtr<Rz::DeviceBase> device_of(const char* station) const
    {
        for (const auto& s : plan().get_stations())
            if (std::string(s->get_name().c_str()) == station)
                return s->get_devices().front();
        ADD_FAILURE() << "no station " << station;
        return {};
    }
    static std::vector<std::string> items(PartyChoice& choice)
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < choice.GetCount(); ++i)
            out.push_back(choice.GetString(i).utf8_string());
        return out;
    }
    static std::string selected(PartyChoice& choice)
    {
        return choice.GetSelection() == wxNOT_FOUND ? std::string()
                                               : choice.GetString(unsigned(choice.GetSelection())).utf8_string();
    }
    // The device's item picked, as a pick in the drop-down tells the dialog.
    static void choose_target(PartyChoice& choice, int device_id)
    {
        choice.select_by_data(device_id);
        wxCommandEvent picked(wxEVT_COMBOBOX, choice.GetId());
        picked.SetEventObject(&choice);
        choice.ProcessWindowEvent(picked);
    }
    // The station selected on the canvas, then the menu's Add Activity.
    void add_activity_from(const char* station)
    {
        for (const auto& s : plan().get_stations())
            if (std::string(s->get_name().c_str()) == station) {
                frame->get_canvas()->set_selection(frame->get_canvas()->find_station_shape(*s), false);
                ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selected_station() == s; }));
            }
        wxCommandEvent event(wxEVT_MENU, ID_ADD_ACTIVITY);
        frame->ProcessWindowEvent(event);
    }

    Rz::Testing::PolledPlanCounts counts;
    StrAsc path;
    Tev::Testing::UserInput input;
};

TEST_F(PlotwiseLargePlan, AddActivityOpensAndDropsDownAtOnceAndFindsWhatIsTyped)
{
    ASSERT_EQ(counts.stations, 1761u);
    ASSERT_EQ(plan().get_stations().size(), 1761u);
    const SharedPtr<Rz::DeviceBase> server = device_of("Office");
    const SharedPtr<Rz::DeviceBase> logger = device_of("Logger 1234");
    ASSERT_TRUE(server && logger);

    // Opened from the server's summary: the server is the source.
    const auto opening = Clock::now();
    auto* dialog = new DlgAddActivity(frame, {*config, frame->get_command_processor(), &plan()}, frame->get_model(),
                                      server, {});
    dialog->CentreOnScreen(wxBOTH);
    dialog->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog->IsShownOnScreen(); }));
    settle();
    const auto opened = Clock::now() - opening;
    EXPECT_LT(opened, at_once) << std::chrono::duration_cast<std::chrono::milliseconds>(opened).count() << " ms";
    PartyChoice& sources = *dialog->get_source_choice();
    PartyChoice& targets = *dialog->get_target_choice();
    EXPECT_EQ(selected(sources), std::string("Office:") + server->get_name().c_str());
    const std::vector<std::string> offered = items(targets);
    EXPECT_GE(offered.size(), 1600u) << "every logger";
    EXPECT_TRUE(std::none_of(offered.begin(), offered.end(),
                             [](const std::string& item) { return item.rfind("Office:", 0) == 0; }))
        << "the server is no target of its own poll";
    save_screenshot(dialog, "large-plan-add-activity");

    // Each list drops down at once.
    for (PartyChoice* list : {&sources, &targets}) {
        const auto asked = Clock::now();
        list->Popup();
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return list->IsPopupShown(); }));
        settle();
        const auto dropped = Clock::now() - asked;
        EXPECT_LT(dropped, at_once) << std::chrono::duration_cast<std::chrono::milliseconds>(dropped).count()
                                    << " ms";
        save_screenshot(dialog, list == &sources ? "large-plan-sources-down" : "large-plan-targets-down");
        list->Dismiss();
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !list->IsPopupShown(); }));
        settle();
    }

    // Typing goes to the entry: the logger's poll is there already, so
    // nothing is offered, and the dialog says why.
    ASSERT_TRUE(input.type(&targets, "logger 1234"));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return selected(targets).rfind("Logger 1234:", 0) == 0; }))
        << "the target is " << selected(targets);
    settle();
    EXPECT_EQ(dialog->get_candidate_list()->GetCount(), 0u);
    EXPECT_FALSE(dialog->get_ok()->IsEnabled());
    const std::string held = dialog->get_held_note()->GetLabel().utf8_string();
    EXPECT_TRUE(dialog->get_held_note()->IsShown());
    EXPECT_NE(held.find("has \"Scheduled Poll for Logger 1234:"), std::string::npos) << held;
    EXPECT_NE(held.find("already"), std::string::npos) << held;
    save_screenshot(dialog, "large-plan-poll-held");
    dialog->Destroy();
    settle();

    // A logger without a poll is offered one, and OK adds it; a second
    // poll of it, however it comes, is refused with the reason.
    auto fresh = Plotwise::make_dropped_station(plan(), Rz::Kv9Type::kv9, {60, 60});
    fresh->set_name("Fresh");
    ASSERT_TRUE(frame->get_command_processor().submit_checked(new Command::AddStation(frame->get_model(), fresh)));
    settle();
    const SharedPtr<Rz::DeviceBase> fresh_logger = fresh->get_devices().front();
    const std::size_t polls = plan().get_activities().size();
    std::vector<std::string> listed;
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> ok(
        [](Plotwise::DlgProperties* properties) { properties->EndModal(wxID_OK); });
    Tev::Testing::ModalDriver<DlgAddActivity> adding([&](DlgAddActivity* shown) {
        choose_target(*shown->get_target_choice(), int(fresh_logger->get_id()));
        settle();
        for (unsigned i = 0; i < shown->get_candidate_list()->GetCount(); ++i)
            listed.push_back(shown->get_candidate_list()->GetString(i).utf8_string());
        EXPECT_FALSE(shown->get_held_note()->IsShown());
        save_screenshot(shown, "large-plan-poll-offered");
        wxCommandEvent pressed(wxEVT_BUTTON, wxID_OK);
        pressed.SetEventObject(shown->get_ok());
        shown->get_ok()->ProcessWindowEvent(pressed);
    });
    add_activity_from("Office");
    ASSERT_TRUE(adding.saw_dialog());
    EXPECT_EQ(listed, (std::vector<std::string>{"Scheduled Poll for Fresh:" +
                                                std::string(fresh_logger->get_name().c_str())}));
    EXPECT_TRUE(ok.saw_dialog());
    EXPECT_EQ(plan().get_activities().size(), polls + 1);
    EXPECT_TRUE(plan().find_activity(*server, *fresh_logger, Rz::activity_scheduled_poll));
    auto& history = frame->get_command_processor();
    EXPECT_FALSE(history.submit_checked(new Command::AddActivity(
        frame->get_model(), server->create_activity(*fresh_logger, Rz::activity_scheduled_poll))));
    EXPECT_NE(std::string(history.get_refusal().c_str()).find("already: two devices take one activity of a kind"),
              std::string::npos)
        << history.get_refusal().c_str();
    EXPECT_EQ(plan().get_activities().size(), polls + 1);
}

// A plan file that holds two polls of one logger opens, says so, and is
// exported with one schedule for it.
TEST_F(PlotwiseLargePlan, APlanHoldingTwoPollsOfALoggerSaysSoOnOpening)
{
    const SharedPtr<Rz::DeviceBase> server = device_of("Office");
    const SharedPtr<Rz::DeviceBase> logger = device_of("Logger 7");
    ASSERT_TRUE(server && logger);
    // Added behind the planner's back, as another program's file may hold it.
    plan().add_activity(server->create_activity(*logger, Rz::activity_scheduled_poll));
    const StrAsc twice((dir / "twice.plw").string().c_str());
    Plotwise::write_plan_file(twice, plan(), Plotwise::ViewState{}, Plotwise::BackgroundPicture());
    std::vector<std::string> boxes;
    wxTEST_DIALOG(frame->open_model(twice), Plotwise::Testing::PlanBoxAnswer(wxID_OK, &boxes));
    ASSERT_EQ(boxes.size(), 1u);
    const std::string said = boxes[0].substr(boxes[0].find('|') + 1);
    EXPECT_EQ(said, "This plan holds an activity more than once between the same two devices: Office:" +
                        std::string(server->get_name().c_str()) + ": Scheduled Poll for Logger 7:" +
                        std::string(logger->get_name().c_str()) +
                        " (2 times). Two devices take one activity of a kind, so the export writes the first one's "
                        "settings alone (one schedule for a logger): delete the others.");
    EXPECT_STREQ(frame->get_file_name().c_str(), twice.c_str());
    save_screenshot(frame, "large-plan-two-polls-opened");
}

// One station left unlinked among 1,761: the pane says it once, under that
// station, with the devices and stations it reaches none of counted, and
// lists every warning.
TEST_F(PlotwiseLargePlan, AnUnlinkedStationIsSaidOnceInTheWarnings)
{
    settle();
    const std::string before = frame->get_warnings()->get_page();
    EXPECT_EQ(before.find("There is no Pelgram route"), std::string::npos) << "a linked plan";
    auto lone = Plotwise::make_dropped_station(plan(), Rz::Kv9Type::kv9, {60, 60});
    lone->set_name("Lone");
    ASSERT_TRUE(frame->get_command_processor().submit_checked(new Command::AddStation(frame->get_model(), lone)));
    ASSERT_TRUE(Tev::Testing::pump_until(
        [&] { return frame->get_warnings()->get_page().find("No Pelgram route joins") != std::string::npos; }));
    settle();
    std::string page;
    for (char c : frame->get_warnings()->get_page())
        if (c != '\n')
            page += c;
    const std::string line = "No Pelgram route joins Lone:" + std::string(lone->get_devices().front()->get_name().c_str()) +
                             " with any of the other 1761 Pelgram devices of the plan (in 1761 stations)";
    EXPECT_NE(page.find(line), std::string::npos) << page.substr(0, 2000);
    std::size_t items = 0;
    for (auto at = page.find("<li>"); at != std::string::npos; at = page.find("<li>", at + 1))
        ++items;
    EXPECT_EQ(items, 1u) << "said once, not under each of the others";
    EXPECT_EQ(page.find("There is no Pelgram route"), std::string::npos);
    EXPECT_EQ(page.find("Only the first"), std::string::npos);
    EXPECT_LT(page.find("<b>Lone</b>"), page.find(line));
    save_screenshot(frame, "large-plan-lone-station");
}

} // namespace
