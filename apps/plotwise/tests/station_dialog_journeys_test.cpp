// Journeys under Xvfb through the planner's activity, remove-activity and
// rename dialogs, the View menu's switches, the background commands, the
// maximize notice and the about box, over a plan of the placing test
// types: a logger station A_1, a server station S_2, a logger station B_3
// and a station N_4 whose device takes no part in activities. Each state is
// saved as a screenshot.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/core/plan_file.h"
#include "apps/plotwise/dialogs/dlg_add_activity.h"
#include "apps/plotwise/dialogs/dlg_add_peripheral.h"
#include "apps/plotwise/dialogs/dlg_add_station_link.h"
#include "apps/plotwise/dialogs/dlg_station_edits.h"
#include "apps/plotwise/dialogs/party_choice.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/registrations/registrations.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/app_base.h"
#include "gui/controls.h"
#include "gui/dialogs/about_box.h"
#include "gui/tool_palette.h"
#include "pictures/core/tests/support/picture_bytes.h"
#include "platform/registry.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/tests/support/placing_devices.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/popup_menu_driver.h"
#include "testsupport/temp_dir.h"
#include "gui/core/modal_dialog_counter.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::Testing::save_screenshot;

// Answers the frame's message boxes and keeps what each said.
class AnswerStationBox : public wxExpectModalBase<wxMessageDialog, AnswerStationBox> {
public:
    // Keeps a pointer because wx calls OnInvoked on a const object, so the text has to be stored
    // outside it. The caller's string must outlive the expectation.
    explicit AnswerStationBox(wxString* seen) : seen(seen) {}

protected:
    // Stands in for showing the box: title and message are stored with a bar between them, and the
    // returned wxID_OK is what the program takes as the user's answer. A later box given the same
    // string overwrites the earlier text.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *seen = dialog->GetTitle() + "|" + dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString* seen;
};

// Fixture for journeys over four stations. start() installs the plan, the small lookups find
// stations, devices and shapes by name, and the rest acts as the user would. The lookups ask the
// frame for its model each time, so they also follow a plan that a test installs later.
class PlotwiseStationDialogs : public Plotwise::Testing::FrameJourney {
protected:
    PlotwiseStationDialogs() : FrameJourney("PlotwiseStationDialogs::MessageWindow") {}
    void SetUp() override
    {
        FrameJourney::SetUp();
        // The test device types must be known before start() makes stations of them. The clipboard
        // is emptied as well, so Paste does not depend on what an earlier test left there.
        Tev::Rezevud::Testing::register_test_types();
        Tev::Rezevud::Testing::register_placing_types();
        Tev::Testing::clear_clipboard();
    }

    // Starts the program with the plan of the four stations.
    void start()
    {
        using namespace Tev::Rezevud::Testing;
        // Replaces the file question with a queue of prepared answers. An empty queue returns
        // false; a queued empty string returns true with no name, which the background test uses
        // as another way to cancel.
        FrameServices frame_services;
        frame_services.choose_background_file = [this](wxString& chosen) {
            if (picture_answers.empty())
                return false;
            // Each answer is taken from the front and removed, so it serves one question only and
            // the answers come in the order they were pushed.
            chosen = picture_answers.front();
            picture_answers.erase(picture_answers.begin());
            return true;
        };
        open_roomy_frame(std::move(frame_services));
        ASSERT_TRUE(frame != nullptr && frame->IsShownOnScreen());
        auto plan = Tev::SharedPtr<Tev::Rezevud::Model>::make();
        struct Placed {
            const char* name;
            uint4 type;
            double x, y;
        } placed[] = {{"A_1", placed_logger_type, 110, 110},
                      {"S_2", placed_server_type, 330, 130},
                      {"B_3", placed_logger_type, 160, 300},
                      {"N_4", pelgram_logger_type, 350, 310}};
        // The two ways of making a station differ in who adds it to the plan: the dropped ones are
        // added here, while add_test_station gets the plan itself and must not be followed by a
        // second add. Name and position are set last, so they replace whatever the makers gave.
        for (const auto& p : placed) {
            Tev::SharedPtr<Tev::Rezevud::Station> made;
            if (p.type == pelgram_logger_type) {
                made = add_test_station(*plan, {p.type});
                made->get_devices().front()->set_name("NP");
            } else {
                made = Plotwise::make_dropped_station(*plan, p.type, {p.x, p.y});
                plan->add_station(made);
            }
            made->set_name(p.name);
            made->set_position(p.x, p.y);
        }
        frame->install_model(StrAsc(), plan);
        // Cleared after the install, so a changed mark seen later comes from what the test did and
        // not from building the plan.
        plan->set_changed(false);
        canvas = frame->get_canvas();
        settle_drawn();
    }
    Tev::Rezevud::Model& plan() const { return *frame->get_model(); }
    // Searches by the current name, so a renamed station is found only under its new one. An
    // unknown name records a failure and returns null, which device(), shape() and centre() would
    // dereference, so they may only be asked for names in the plan.
    Tev::SharedPtr<Tev::Rezevud::Station> station(const char* name) const
    {
        for (const auto& s : plan().get_stations())
            if (std::string(s->get_name().c_str()) == name)
                return s;
        ADD_FAILURE() << "no station " << name;
        return {};
    }
    Tev::Rezevud::DeviceBase& device(const char* name) const { return *station(name)->get_devices().front(); }
    MyStationShape* shape(const char* name) const { return canvas->find_station_shape(*station(name)); }
    // In window coordinates and worked out anew at each call, so the point stays right after the
    // station has moved or the zoom has changed.
    wxPoint centre(const char* name) const
    {
        const wxRect r = shape(name)->get_window_rect();
        return r.GetPosition() + r.GetSize() / 2;
    }
    // Sends the command without opening a menu, and it is handled before the call returns. With
    // checked at -1 the event's integer is left alone; 0 or 1 sets it, which is how a check item
    // tells its new state.
    void menu_command(int id, int checked = -1)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        if (checked >= 0)
            event.SetInt(checked);
        frame->ProcessWindowEvent(event);
    }
    // The wait makes sure the frame has taken over the selection, because commands sent afterwards
    // act on the station the frame holds and not on a name.
    void select(const char* name)
    {
        canvas->set_selection(canvas->find_station_shape(*station(name)), false);
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selected_station() == station(name); }));
    }
    // The station's menu by a right click, choosing the item.
    void station_menu(const char* name, int id)
    {
        // The driver returns the id, so the popup itself chooses the item and the command takes
        // the menu's own way. Any dialog it opens needs its driver set up before this call.
        bool offered = false;
        Tev::Testing::PopupMenuDriver menus([&](wxMenu& menu) {
            offered = menu.FindItem(id) != nullptr;
            return id;
        });
        EXPECT_TRUE(input.click(canvas, centre(name), wxMOUSE_BTN_RIGHT));
        settle();
        EXPECT_TRUE(offered) << "the station's menu offers " << id;
    }
    // Opens every menu of the bar; their titles.
    std::vector<std::string> open_menus(const std::string& shot)
    {
        // Opening each menu in turn shows that the bar still works after a journey and brings the
        // items' states up to date, so callers read check marks after it. Counted from 0, index 2
        // is View and 3 is Options.
        Tev::Testing::MenuOpener opener(frame);
        return opener.open_each([&](std::size_t index) {
            if (index == 2)
                save_screenshot(frame, shot + "-view-menu");
            if (index == 3)
                save_screenshot(frame, shot + "-options-menu");
        });
    }
    // wx refreshes the items of a menu when it is opened, so the state is read while Options is
    // open. Read from a closed menu, it could be the one from the last update.
    bool options_item_enabled(int id)
    {
        Tev::Testing::MenuOpener opener(frame);
        EXPECT_TRUE(opener.open(3));
        const bool enabled = frame->GetMenuBar()->IsEnabled(id);
        EXPECT_TRUE(opener.close());
        return enabled;
    }
    // Bypasses the mouse and the button's enabled state, so a test can check that the handler
    // itself refuses. Where the enabled state matters, the tests read it separately or click for
    // real.
    static void press(wxWindow* button, int id)
    {
        wxCommandEvent pressed(wxEVT_BUTTON, id);
        pressed.SetEventObject(button);
        button->ProcessWindowEvent(pressed);
    }
    // The selection and its event are two steps: the first changes what the control shows, the
    // second lets the dialog react, for instance by filling its list again.
    static void choose(Tev::Gui::MyChoice* choice, int data)
    {
        choice->select_by_data(data);
        wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
        picked.SetEventObject(choice);
        choice->ProcessWindowEvent(picked);
    }
    // Same two steps for the party choice, which speaks through the combo box event.
    static void choose(PartyChoice* choice, int data)
    {
        choice->select_by_data(data);
        wxCommandEvent picked(wxEVT_COMBOBOX, choice->GetId());
        picked.SetEventObject(choice);
        choice->ProcessWindowEvent(picked);
    }
    // Returns the rows in list order as UTF-8, so they can be compared with plain string literals.
    static std::vector<std::string> entries(wxListBox* list)
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            out.push_back(list->GetString(i).utf8_string());
        return out;
    }
    // The dialog's window and each control lies inside it whole.
    static void expect_whole(wxWindow* dialog)
    {
        // Children are placed relative to the client area, so the outer rectangle starts at (0,
        // 0). Contains needs the whole child inside: in a client area 400 wide, a button at x 390
        // and 30 wide reaches 420 and fails.
        const wxRect inside(wxPoint(0, 0), dialog->GetClientSize());
        for (wxWindow* child : dialog->GetChildren()) {
            // Hidden controls are passed over, as their rectangle does not show to the user.
            if (!child->IsShown())
                continue;
            EXPECT_TRUE(inside.Contains(child->GetRect()))
                << child->GetName() << " at " << child->GetRect().x << "," << child->GetRect().y << " "
                << child->GetRect().width << "x" << child->GetRect().height;
        }
    }
    // Writes a picture of a single colour into the test's own directory and returns its path. The
    // tests tell pictures apart by their size, so each one gets its own width and height.
    std::string write_picture(const char* name, int width, int height, wxBitmapType type = wxBITMAP_TYPE_PNG)
    {
        wxImage picture(width, height);
        picture.SetRGB(wxRect(0, 0, width, height), 200, 60, 40);
        const std::string file = (dir / name).string();
        EXPECT_TRUE(picture.SaveFile(file, type));
        return file;
    }

    // Borrowed from the frame and set by start(); the frame owns it, so it must not be used once
    // the frame has closed.
    MyCanvas* canvas = nullptr;
    std::vector<wxString> picture_answers;
    Tev::Testing::UserInput input;
};

// The titles open_menus() is expected to return, in the order of the bar. The fixed indexes used
// for View and Options depend on this order.
const std::vector<std::string> station_dialog_menus = {"File", "Edit", "View", "Options", "Help"};

// The activity tool: the activity links show while it is current, a
// station without a party shows the refuse marker, and dragging from A_1 to
// S_2 opens the dialog with both devices; Cancel in the properties keeps it
// open with nothing added, OK adds the activity as one step that Undo takes
// back.
TEST_F(PlotwiseStationDialogs, TheActivityToolAddsAnActivityThroughTheDialog)
{
    start();
    menu_command(ID_ACTIVITY_TOOL);
    EXPECT_EQ(canvas->get_tool(), ID_ACTIVITY_TOOL);
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_ACTIVITY_TOOL));
    // Bit 8 is the activity links' layer. The tool adds it only to what the canvas shows: with a
    // stored mask of 7 the canvas would show 7 | 8 = 15 while the settings keep 7.
    EXPECT_NE(canvas->get_layer_mask() & 8u, 0u) << "activity links show with the tool";
    EXPECT_EQ(config->layer_mask & 8u, 0u) << "the stored mask is left";

    ASSERT_TRUE(input.move(canvas, centre("N_4")));
    // The candidate is set by the pointer's movement, whose events may still be on their way, so
    // the test polls before it judges the marker.
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_activity_tool().get_source_candidate() == station("N_4").get(); }))
        << "N_4 is not the candidate under the pointer";
    settle_drawn();
    EXPECT_EQ(canvas->get_activity_tool().get_source_candidate(), station("N_4").get());
    EXPECT_FALSE(canvas->get_activity_tool().is_source_ok());
    save_screenshot(frame, "refuse-marker");
    // A click on the refused station must leave the tool without a source; otherwise the drag
    // further down would start in the wrong state.
    ASSERT_TRUE(input.click(canvas, centre("N_4")));
    EXPECT_FALSE(canvas->get_activity_tool().get_source()) << "a station without a party cannot be chosen";

    const auto activities = plan().get_activities().size();
    int opened = 0;
    int source_chosen = -1;
    int target_chosen = -1;
    std::vector<std::string> listed;
    bool counted = false;
    bool ok_enabled = false;
    bool open_after_cancel = false;
    // 99 is no count this plan can reach, so a callback that did not get this far cannot pass by
    // accident.
    std::size_t activities_after_cancel = 99;
    wxString properties_title;
    // One callback plays the whole visit: it reads what the dialog proposes, presses OK and
    // cancels the properties, then presses OK again and accepts them.
    Tev::Testing::ModalDriver<DlgAddActivity> driver([&](DlgAddActivity* dialog) {
        ++opened;
        counted = is_modal_dialog_open();
        source_chosen = dialog->get_source_choice()->get_selected_data();
        target_chosen = dialog->get_target_choice()->get_selected_data();
        listed = entries(dialog->get_candidate_list());
        ok_enabled = dialog->get_ok()->IsEnabled();
        settle();
        expect_whole(dialog);
        save_screenshot(dialog, "add-activity");
        {
            // The inner block ends the cancelling driver's life before the accepting one is made,
            // so the second properties dialog can be answered only by the latter.
            Tev::Testing::ModalDriver<Plotwise::DlgProperties> cancel(
                [](Plotwise::DlgProperties* properties) { properties->EndModal(wxID_CANCEL); });
            press(dialog->get_ok(), wxID_OK);
            EXPECT_TRUE(cancel.saw_dialog());
        }
        // Cancel in the properties must lead back to this dialog, still modal and with the plan's
        // count as it was.
        open_after_cancel = dialog->IsModal();
        activities_after_cancel = plan().get_activities().size();
        Tev::Testing::ModalDriver<Plotwise::DlgProperties> ok([&](Plotwise::DlgProperties* properties) {
            properties_title = properties->GetTitle();
            settle();
            save_screenshot(properties, "activity-properties");
            properties->EndModal(wxID_OK);
        });
        // Accepting the properties also ends the Add Activity dialog: nothing in this callback
        // ends it, yet the test goes on after it.
        press(dialog->get_ok(), wxID_OK);
        EXPECT_TRUE(ok.saw_dialog());
    });
    // A real drag from station to station gives the dialog both ends, so neither choice is touched
    // here.
    ASSERT_TRUE(input.drag(canvas, centre("A_1"), centre("S_2")));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }, std::chrono::seconds(10)));
    // A second dialog would come from an event still waiting.
    settle();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(counted) << "the dialog runs inside a modal-dialog count";
    EXPECT_EQ(source_chosen, int(device("A_1").get_id()));
    EXPECT_EQ(target_chosen, int(device("S_2").get_id()));
    EXPECT_EQ(listed, (std::vector<std::string>{"Initiate Callback to S_2:SV", "Set Variable in S_2:SV",
                                                "Get Variable in S_2:SV"}));
    EXPECT_TRUE(ok_enabled);
    EXPECT_EQ(properties_title, "Activity Properties");
    EXPECT_TRUE(open_after_cancel);
    EXPECT_EQ(activities_after_cancel, activities);
    ASSERT_EQ(plan().get_activities().size(), activities + 1);
    // The shared pointer is kept, so that after the Undo the canvas can still be asked about this
    // same activity and must answer null.
    const auto added = plan().get_activities().back();
    EXPECT_EQ(added->get_kind(), Tev::Rezevud::activity_callback) << "the first, selected one";
    EXPECT_NE(canvas->find_activity_shape(*added), nullptr) << "its line is drawn";
    auto& history = frame->get_command_processor();
    ASSERT_NE(history.GetCurrentCommand(), nullptr);
    EXPECT_EQ(history.GetCurrentCommand()->GetName(), "Add Activity");
    EXPECT_EQ(canvas->get_tool(), ID_ACTIVITY_TOOL) << "the tool stays";
    EXPECT_FALSE(canvas->get_activity_tool().get_source()) << "and starts over";
    settle_drawn();
    save_screenshot(frame, "activity-added");
    EXPECT_EQ(open_menus("activity-added"), station_dialog_menus);

    menu_command(wxID_UNDO);
    // The count going back to the starting value is the sign that the Undo has been carried out;
    // only then are the shape and the picture checked.
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return plan().get_activities().size() == activities; })) << "Undo left the activity";
    settle_drawn();
    EXPECT_EQ(plan().get_activities().size(), activities);
    EXPECT_EQ(canvas->find_activity_shape(*added), nullptr);
    save_screenshot(frame, "activity-undone");
}

// The station menu's Add Activity: the station's logger is the source, no
// target is chosen and nothing is listed until one is; an Undo behind the
// dialog's back leaves OK with nothing to add.
TEST_F(PlotwiseStationDialogs, TheStationMenuAddsAnActivityOnceATargetIsChosen)
{
    start();
    const auto activities = plan().get_activities().size();
    std::vector<std::string> at_first;
    std::vector<std::string> with_target;
    bool ok_at_first = true;
    bool open_after_ok = false;
    // Starts at 0, a valid row, because the expected answer is wxNOT_FOUND and a callback that did
    // not run must not look like it.
    int target_selection = 0;
    int source_chosen = -1;
    std::vector<std::string> sources;
    std::vector<std::string> targets;
    Tev::Testing::ModalDriver<DlgAddActivity> driver([&](DlgAddActivity* dialog) {
        source_chosen = dialog->get_source_choice()->get_selected_data();
        target_selection = dialog->get_target_choice()->GetSelection();
        for (unsigned i = 0; i < dialog->get_source_choice()->GetCount(); ++i)
            sources.push_back(dialog->get_source_choice()->GetString(i).utf8_string());
        for (unsigned i = 0; i < dialog->get_target_choice()->GetCount(); ++i)
            targets.push_back(dialog->get_target_choice()->GetString(i).utf8_string());
        at_first = entries(dialog->get_candidate_list());
        ok_at_first = dialog->get_ok()->IsEnabled();
        settle();
        save_screenshot(dialog, "source-only");
        // The button is disabled at this point, but the event reaches the handler all the same.
        // The handler has to refuse on its own, and the dialog has to stay.
        press(dialog->get_ok(), wxID_OK);
        open_after_ok = dialog->IsModal();
        // Only now do both ends exist, and the list fills with the four activities that are
        // possible between these two loggers.
        choose(dialog->get_target_choice(), int(device("B_3").get_id()));
        with_target = entries(dialog->get_candidate_list());
        settle();
        expect_whole(dialog);
        save_screenshot(dialog, "with-target");
        // Leaves through the dialog's own Cancel button and not by EndModal, so its handling is
        // part of the journey.
        press(dialog->FindWindow(wxID_CANCEL), wxID_CANCEL);
    });
    select("A_1");
    station_menu("A_1", ID_ADD_ACTIVITY);
    ASSERT_TRUE(driver.saw_dialog());
    EXPECT_EQ(source_chosen, int(device("A_1").get_id()));
    EXPECT_EQ(sources, (std::vector<std::string>{"A_1:LG", "B_3:LG"}));
    EXPECT_EQ(targets, (std::vector<std::string>{"S_2:SV", "B_3:LG"})) << "N_4 takes no part, the source is none";
    EXPECT_EQ(target_selection, wxNOT_FOUND);
    EXPECT_TRUE(at_first.empty());
    EXPECT_FALSE(ok_at_first);
    EXPECT_TRUE(open_after_ok) << "OK does nothing without a target";
    EXPECT_EQ(with_target.size(), 4u);
    EXPECT_EQ(plan().get_activities().size(), activities) << "Cancel adds nothing";

    // The target station goes by an Undo while the dialog lists it: OK
    // adds nothing and the list empties; nothing breaks.
    auto& history = frame->get_command_processor();
    // Added as a history step and not directly, so that the Undo inside the dialog takes away
    // exactly this station. The test's own pointer keeps the station and its device alive
    // afterwards.
    auto extra = Plotwise::make_dropped_station(plan(), Tev::Rezevud::Testing::placed_server_type, {250, 220});
    ASSERT_TRUE(history.submit_checked(new Command::AddStation(frame->get_model(), extra)));
    settle();
    std::size_t listed_after_undo = 99;
    bool stayed = false;
    Tev::Testing::ModalDriver<DlgAddActivity> stale([&](DlgAddActivity* dialog) {
        choose(dialog->get_target_choice(), int(extra->get_devices().front()->get_id()));
        EXPECT_EQ(dialog->get_candidate_list()->GetCount(), 3u);
        // Runs while the dialog still lists the station. From here on the dialog holds ids of
        // devices the plan no longer has.
        history.Undo();
        settle();
        // OK with the stale choice must look the devices up anew, find nothing, empty the list and
        // stay open.
        press(dialog->get_ok(), wxID_OK);
        stayed = dialog->IsModal();
        listed_after_undo = dialog->get_candidate_list()->GetCount();
        // Choosing the same entry again checks the other way in: the id still stands in the choice
        // but leads to no device, so no candidate may appear.
        choose(dialog->get_target_choice(), int(extra->get_devices().front()->get_id()));
        EXPECT_EQ(dialog->get_candidate_list()->GetCount(), 0u) << "its item names no device now";
        dialog->EndModal(wxID_CANCEL);
    });
    menu_command(ID_ADD_ACTIVITY);
    ASSERT_TRUE(stale.saw_dialog());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(listed_after_undo, 0u);
    EXPECT_EQ(plan().get_activities().size(), activities);
}

// Remove Activity lists what the station sources, in plan order, with OK
// disabled until one is chosen; OK removes it as one "Delete Activity"
// step. One removed by an Undo meanwhile is left alone.
TEST_F(PlotwiseStationDialogs, TheStationMenuRemovesOneOfTheStationsActivities)
{
    start();
    using namespace Tev::Rezevud;
    auto& history = frame->get_command_processor();
    // Adds through the history, one step for each call, so the activities can later be undone one
    // by one in reverse order. The activity is returned for the checks that need to recognise it.
    auto add = [&](const char* from, const char* to, uint4 kind) {
        auto activity = device(from).create_activity(device(to), kind);
        EXPECT_TRUE(history.submit_checked(new Command::AddActivity(frame->get_model(), activity)));
        return activity;
    };
    add("A_1", "S_2", activity_callback);
    // Lies between the two activities that A_1 sources and has A_1 as its target. The dialog must
    // leave it out, so its rows do not match the plan's positions.
    add("B_3", "A_1", activity_callback);
    auto second = add("A_1", "B_3", activity_set_variable);
    settle();
    const auto steps = history.GetCommands().size();

    wxString title;
    std::vector<std::string> listed;
    bool ok_at_first = true;
    bool ok_after_choice = false;
    bool counted = false;
    Tev::Testing::ModalDriver<DlgRemoveActivity> driver([&](DlgRemoveActivity* dialog) {
        title = dialog->GetTitle();
        counted = is_modal_dialog_open();
        listed = entries(dialog->get_list());
        ok_at_first = dialog->get_ok()->IsEnabled();
        settle();
        expect_whole(dialog);
        save_screenshot(dialog, "remove-activity");
        // Row 1 is the second activity that A_1 sources but the third in the plan. Removing by row
        // number would take the wrong one, which the check on the activity itself would show.
        dialog->get_list()->SetSelection(1);
        // The selection from code is silent, so the event is what tells the dialog that a row is
        // chosen and lets it enable OK.
        wxCommandEvent chosen(wxEVT_LISTBOX, DlgRemoveActivity::activity_list_id);
        chosen.SetEventObject(dialog->get_list());
        chosen.SetInt(1);
        dialog->get_list()->ProcessWindowEvent(chosen);
        ok_after_choice = dialog->get_ok()->IsEnabled();
        save_screenshot(dialog, "remove-activity-chosen");
        // A real click, which works only on an enabled and visible button. The point lies a little
        // inside the button's corner.
        EXPECT_TRUE(input.click(dialog->get_ok(), wxPoint(10, 10)));
    });
    select("A_1");
    station_menu("A_1", ID_REMOVE_ACTIVITY);
    ASSERT_TRUE(driver.saw_dialog());
    EXPECT_EQ(title, "Remove Station Activities for A_1");
    EXPECT_TRUE(counted);
    EXPECT_EQ(listed, (std::vector<std::string>{"Initiate Callback to S_2:SV", "Set Variable in B_3:LG"}));
    EXPECT_FALSE(ok_at_first);
    EXPECT_TRUE(ok_after_choice);
    // Exactly one step more than before, so the removal can be undone in one go.
    EXPECT_EQ(history.GetCommands().size(), steps + 1);
    EXPECT_EQ(history.GetCurrentCommand()->GetName(), "Delete Activity");
    EXPECT_EQ(plan().get_activities().size(), 2u);
    // Asks for this very activity. The count alone would also be right if another one had been
    // removed.
    EXPECT_FALSE(Plotwise::activity_in_plan(plan(), second.get()));

    // The listed activity goes by an Undo of its adding (after the Undo of
    // the removal) while the dialog is open: OK changes nothing.
    history.Undo();
    // The first Undo above has brought the removed activity back, so the list starts with two rows
    // again. The Undo inside the callback then takes back the step that added it.
    Tev::Testing::ModalDriver<DlgRemoveActivity> stale([&](DlgRemoveActivity* dialog) {
        EXPECT_EQ(dialog->get_list()->GetCount(), 2u);
        history.Undo();   // the set-variable activity, added last
        dialog->get_list()->SetSelection(1);
        // The chosen row names an activity that is already gone, so the handler must notice this
        // and submit nothing.
        press(dialog->get_ok(), wxID_OK);
    });
    // Taken before the dialog opens. The counts run 3 after the additions, 2 after the removal, 3
    // after its Undo and 2 after the Undo in the dialog, which is before - 1.
    const auto before = plan().get_activities().size();
    menu_command(ID_REMOVE_ACTIVITY);
    ASSERT_TRUE(stale.saw_dialog());
    EXPECT_EQ(plan().get_activities().size(), before - 1) << "only the Undo took one";
    // The top step may be missing, so the null test comes first. What matters is only that no
    // deletion was put on the history.
    EXPECT_FALSE(history.GetCurrentCommand() != nullptr &&
                 history.GetCurrentCommand()->GetName() == "Delete Activity");

    // A station that sources nothing opens no dialog.
    select("S_2");
    // Set up although no dialog is expected: should one open, it is cancelled at once and the test
    // fails instead of hanging.
    Tev::Testing::ModalDriver<DlgRemoveActivity> none([](DlgRemoveActivity* dialog) { dialog->EndModal(wxID_CANCEL); });
    menu_command(ID_REMOVE_ACTIVITY);
    // A dialog would come from an event still waiting.
    settle();
    EXPECT_FALSE(none.saw_dialog());
    EXPECT_EQ(open_menus("after-remove"), station_dialog_menus);
}

// F2 renames the selected station: the dialog opens with the name and OK
// disabled, one more letter enables it, refused names disable it again,
// and OK gives one "Rename A_1 to North" step with the shape relabelled.
TEST_F(PlotwiseStationDialogs, F2RenamesTheSelectedStationToANameThePlanAccepts)
{
    start();
    select("A_1");
    wxString first_text;
    bool ok_at_first = true;
    bool ok_with_letter = false;
    bool counted = true;
    std::vector<std::string> refused_but_enabled;
    Tev::Testing::ModalDriver<DlgRenameStation> driver([&](DlgRenameStation* dialog) {
        counted = is_modal_dialog_open();
        first_text = dialog->get_text()->GetValue();
        ok_at_first = dialog->get_ok()->IsEnabled();
        EXPECT_EQ(dialog->get_reason()->GetLabel(), "The station is named so already.");
        settle();
        // The layout is measured after the waiting events have run, and the reason is read once
        // more to show that they did not change it.
        expect_whole(dialog);
        EXPECT_EQ(dialog->get_reason()->GetLabel(), "The station is named so already.");
        save_screenshot(dialog, "rename-opened");
        EXPECT_TRUE(Tev::Testing::focus(dialog->get_text()));
        // With the insertion point at the end the typed letter is added, giving A_1h. With the
        // text still selected, the letter would replace the name.
        dialog->get_text()->SetInsertionPointEnd();
        EXPECT_TRUE(input.key(dialog->get_text(), 'h'));
        // The key arrives as an event, so the text is polled before the state of OK is read.
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog->get_text()->GetValue() == "A_1h"; })) << dialog->get_text()->GetValue();
        settle();
        ok_with_letter = dialog->get_ok()->IsEnabled();
        EXPECT_EQ(dialog->get_text()->GetValue(), "A_1h");
        save_screenshot(dialog, "rename-one-more-letter");
        EXPECT_EQ(dialog->get_reason()->GetLabel(), "") << "OK is enabled";
        // Each refused name greys OK and the dialog says why.
        const std::pair<const char*, const char*> refusals[] = {
            {"", "A station needs a name."},
            {"B_3", "Another station of the plan has this name."},
            {"A_1", "The station is named so already."},
            {" North", "A station name cannot begin or end with a blank."},
            {"North ", "A station name cannot begin or end with a blank."},
            {"No:rth", "A station name cannot hold any of / \" ^ : * ? < > | \\"},
            {"No/rth", "A station name cannot hold any of / \" ^ : * ? < > | \\"},
        };
        for (const auto& [refused, why] : refusals) {
            // SetValue announces the change as typing does, so the dialog judges each name anew.
            // ChangeValue would stay silent and leave the verdict on the name before.
            dialog->get_text()->SetValue(wxString::FromUTF8(refused));
            if (dialog->get_ok()->IsEnabled())
                refused_but_enabled.push_back(refused);
            EXPECT_EQ(dialog->get_reason()->GetLabel().utf8_string(), why) << refused;
            // Checked for every reason, since the texts differ in length and a longer one must not
            // push a control out of the dialog.
            expect_whole(dialog);
        }
        save_screenshot(dialog, "rename-refused-with-its-reason");
        dialog->get_text()->SetValue("North");
        EXPECT_TRUE(dialog->get_ok()->IsEnabled());
        EXPECT_EQ(dialog->get_reason()->GetLabel(), "");
        save_screenshot(dialog, "rename-north");
        EXPECT_TRUE(input.click(dialog->get_ok(), wxPoint(10, 10)));
    });
    // The key goes to the canvas, so this also covers the shortcut and not only the command behind
    // it.
    ASSERT_TRUE(input.key(canvas, WXK_F2));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_TRUE(counted) << "the rename dialog runs with the modal-dialog count raised";
    EXPECT_EQ(first_text, "A_1");
    EXPECT_FALSE(ok_at_first);
    EXPECT_TRUE(ok_with_letter);
    // gtest evaluates the streamed part only on failure, so front() is not called on the empty
    // list of a passing run.
    EXPECT_TRUE(refused_but_enabled.empty()) << refused_but_enabled.front();
    auto& history = frame->get_command_processor();
    ASSERT_NE(history.GetCurrentCommand(), nullptr);
    EXPECT_EQ(history.GetCurrentCommand()->GetName(), "Rename A_1 to North");
    const auto north = station("North");
    ASSERT_TRUE(north);
    EXPECT_TRUE(plan().is_changed());
    settle_drawn();
    save_screenshot(frame, "renamed");

    // A station an Undo takes away while its rename dialog is open is not
    // renamed.
    auto extra = Plotwise::make_dropped_station(plan(), Tev::Rezevud::Testing::placed_logger_type, {250, 220});
    // Another station that exists through a single history step, so one Undo makes it disappear.
    ASSERT_TRUE(history.submit_checked(new Command::AddStation(frame->get_model(), extra)));
    settle();
    select(extra->get_name().c_str());
    const auto steps = history.GetCommands().size();
    Tev::Testing::ModalDriver<DlgRenameStation> stale([&](DlgRenameStation* dialog) {
        dialog->get_text()->SetValue("Gone");
        history.Undo();
        // Ends the dialog as accepted with a new name in it, so it is left to the code after the
        // dialog to see that the station has gone.
        dialog->EndModal(wxID_OK);
    });
    menu_command(ID_RENAME_STATION);
    ASSERT_TRUE(stale.saw_dialog());
    EXPECT_EQ(history.GetCommands().size(), steps);
    // The count of steps cannot show a rename by itself: a new step after an Undo takes the place
    // of the undone one, and the number stays the same. That Redo is still possible is what proves
    // that nothing was submitted.
    EXPECT_TRUE(history.CanRedo()) << "no rename replaced the undone step";
    EXPECT_STRNE(extra->get_name().c_str(), "Gone");
    EXPECT_EQ(open_menus("renamed"), station_dialog_menus);
}

// The launcher's close request (the call its link hands the frame) is
// refused while Rename Station is open, and the plan and frame stay; once
// the dialog has ended, the same request closes the frame.
TEST_F(PlotwiseStationDialogs, TheLauncherMayNotCloseThePlannerWhileRenameStationIsOpen)
{
    start();
    select("A_1");
    // Holds the station itself, so its name can be read without a search by name, which would fail
    // if the name had changed.
    const auto renamed = station("A_1");
    bool answered = true;
    bool shown_after = false;
    std::string name_meanwhile;
    Tev::Testing::ModalDriver<DlgRenameStation> driver([&](DlgRenameStation* dialog) {
        // Leaves an unconfirmed name in the field, so the check can show that the refused request
        // does not apply it either.
        dialog->get_text()->SetValue("North");
        save_screenshot(dialog, "rename-open-at-close-request");
        // Called from inside the dialog's event loop, at the moment when closing the frame would
        // take the running dialog's parent away.
        answered = frame->on_close(nullptr);
        // A close might also be put off to a later event, so the loop runs for a while before the
        // frame is looked at.
        Tev::Testing::pump_for(std::chrono::milliseconds(100));
        // The frame pointer is tested first, because it becomes null when the frame has gone, as
        // the end of this test relies on.
        shown_after = frame != nullptr && frame->IsShown() && dialog->IsModal();
        name_meanwhile = renamed->get_name().c_str();
        dialog->EndModal(wxID_CANCEL);
    });
    menu_command(ID_RENAME_STATION);
    ASSERT_TRUE(driver.saw_dialog());
    EXPECT_FALSE(answered) << "the close request is refused while the dialog is open";
    EXPECT_TRUE(shown_after) << "the frame and the dialog stay";
    EXPECT_EQ(name_meanwhile, "A_1");
    ASSERT_NE(frame, nullptr);
    // The same request succeeds below only if the count has come down again.
    EXPECT_FALSE(is_modal_dialog_open()) << "the count is lowered when the dialog ends";
    EXPECT_STREQ(renamed->get_name().c_str(), "A_1") << "Cancel renames nothing";
    EXPECT_EQ(open_menus("after-refused-close"), station_dialog_menus);
    EXPECT_TRUE(frame->on_close(nullptr)) << "with no dialog open the request closes the frame";
    // The accepted request does not destroy the frame at once, so the pointer is watched until it
    // is null. Nothing may use the frame or the canvas after this.
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame == nullptr; }, std::chrono::seconds(10)));
}

// The View menu: a pane closed by its close button shows unchecked, Show
// Station List shows its pane, the status bar off is stored and the panes
// take its room, Show Activity Links stores mask 15, pictures off show the
// pin, and Restore Default View brings back the built layout, mask 7 and
// the pictures while the palette, the zoom and the tool stay.
TEST_F(PlotwiseStationDialogs, TheViewMenusSwitchesAndTheDefaultView)
{
    start();
    wxAuiManager& panes = frame->get_pane_manager();
    wxWindow* todo = panes.GetPane("todo-list").window;
    ASSERT_NE(todo, nullptr);
    // The close button stands at the right end of the pane's caption.
    const wxPoint close_button(todo->GetPosition().x + todo->GetSize().x - 8, todo->GetPosition().y - 9);
    EXPECT_TRUE(input.click(frame, close_button));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return !panes.GetPane("todo-list").IsShown(); })) << "not closed by its close button";
    settle();
    EXPECT_FALSE(panes.GetPane("todo-list").IsShown()) << "closed by its close button";
    // Opening the menus comes before the check marks are read, because the closed pane shows there
    // only after the items have been refreshed.
    EXPECT_EQ(open_menus("pane-closed"), station_dialog_menus);
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_SHOW_TODO_LIST));
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_SHOW_PALETTE));
    save_screenshot(frame, "pane-closed");

    menu_command(ID_SHOW_STATION_LIST, 1);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return panes.GetPane("station-list").IsShown(); })) << "the station list is not shown";
    settle();
    EXPECT_TRUE(panes.GetPane("station-list").IsShown());
    EXPECT_EQ(open_menus("station-list"), station_dialog_menus);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_SHOW_STATION_LIST));

    wxWindow* view = canvas->GetParent();
    // Remembered before the status bar goes, as the measure for how far the view has grown.
    const int view_height = view->GetSize().y;
    menu_command(ID_SHOW_STATUS_BAR, 0);
    // Two things have to happen, the bar hiding and the panes being laid out again, so the wait
    // asks for both.
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return !frame->GetStatusBar()->IsShown() && view->GetSize().y > view_height; }))
        << "the panes did not take the status bar's room: " << view->GetSize().y << " of " << view_height;
    settle();
    EXPECT_FALSE(config->show_status_bar);
    // The stored value is not enough: the settings must also be marked as changed.
    EXPECT_TRUE(config->changed);
    EXPECT_FALSE(frame->GetStatusBar()->IsShown());
    EXPECT_GT(view->GetSize().y, view_height) << "the panes take the status bar's room";
    save_screenshot(frame, "no-status-bar");

    menu_command(ID_SHOW_ACTIVITY_LINKS, 1);
    // 15 is the default 7 plus bit 8 for the activity links. Unlike the activity tool, this switch
    // changes both the stored mask and the one on the canvas.
    EXPECT_EQ(config->layer_mask, 15u);
    EXPECT_EQ(canvas->get_layer_mask(), 15u);

    const int picture_height = shape("A_1")->get_window_rect().height;
    menu_command(ID_SHOW_DEVICE_IMAGES, 0);
    // The shape's height is used as the sign of the switch, because the pin is lower than the
    // picture it replaces.
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return shape("A_1")->get_window_rect().height < picture_height; }))
        << "no pin instead of the 64 x 64 picture";
    settle();
    EXPECT_EQ(config->use_device_images, 0);
    EXPECT_LT(shape("A_1")->get_window_rect().height, picture_height) << "the pin instead of the 64 x 64 picture";
    EXPECT_EQ(open_menus("switched"), station_dialog_menus);
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_SHOW_DEVICE_IMAGES));
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_SHOW_ACTIVITY_LINKS));
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_SHOW_STATUS_BAR));
    save_screenshot(frame, "switched");

    // What the default view leaves alone.
    canvas->set_zoom(2.0);
    settle();
    // Measured again after the zoom, so the later comparison of pin and picture is made at the
    // same scale. The height taken earlier belongs to the old zoom.
    const int pin_height = shape("A_1")->get_window_rect().height;
    menu_command(ID_LINK_TOOL);
    // The palette's whole state is written out as text before and after, so any difference shows
    // without naming its parts.
    std::ostringstream palette_before;
    frame->get_palette()->save_state(palette_before);
    menu_command(ID_RESTORE_DEFAULT_VIEW);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->GetStatusBar()->IsShown(); })) << "the status bar is not back";
    settle();
    EXPECT_TRUE(config->show_status_bar);
    EXPECT_EQ(config->layer_mask, 7u);
    EXPECT_EQ(config->use_device_images, 1);
    EXPECT_TRUE(frame->GetStatusBar()->IsShown());
    EXPECT_FALSE(panes.GetPane("station-list").IsShown());
    EXPECT_TRUE(panes.GetPane("todo-list").IsShown());
    // Only the three default bits are compared, since a tool may add bits of its own to what the
    // canvas shows, as the activity tool does. The stored mask above is checked in full.
    EXPECT_EQ(canvas->get_layer_mask() & 7u, 7u);
    EXPECT_EQ(canvas->get_zoom(), 2.0);
    EXPECT_EQ(canvas->get_tool(), ID_LINK_TOOL);
    std::ostringstream palette_after;
    frame->get_palette()->save_state(palette_after);
    EXPECT_EQ(palette_after.str(), palette_before.str());
    EXPECT_GT(shape("A_1")->get_window_rect().height, pin_height) << "the picture again";
    // The check marks below are read after this, so they show the state after the restore.
    EXPECT_EQ(open_menus("default-view"), station_dialog_menus);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_SHOW_TODO_LIST));
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_SHOW_ACTIVITY_LINKS));
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_SHOW_DEVICE_IMAGES));
    save_screenshot(frame, "default-view");
}

// The background: a PNG chosen through the frame's file question shows,
// marks the plan changed and is stored as the bytes given (an empty answer
// is a cancel), a bitmap on the clipboard pastes, Paste is disabled with
// text alone there, Clear removes the picture, two Undos bring the first
// back, and files it cannot show (hostile ones among them: the toolkit's
// own decoder ended the program on the GIF without colours) are named in a
// message with the background left as it was and the program up.
TEST_F(PlotwiseStationDialogs, TheBackgroundChangesPastesAndClearsThroughTheHistory)
{
    start();
    auto& history = frame->get_command_processor();
    // Asks the canvas anew at each call, so the waits below see each change and do not hold on to
    // an old picture.
    auto background = [&] { return canvas->get_background_picture().image(); };
    // The answer has to be in the queue before the command, because the question is asked while
    // the command runs.
    picture_answers.push_back(write_picture("first.png", 120, 80));
    menu_command(ID_CHANGE_BACKGROUND);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return background().IsOk(); })) << "no background";
    settle_drawn();
    ASSERT_TRUE(background().IsOk());
    EXPECT_EQ(background().GetSize(), wxSize(120, 80));
    EXPECT_TRUE(plan().is_changed());
    EXPECT_EQ(history.GetCurrentCommand()->GetName(), "Change Background Image");
    save_screenshot(frame, "changed");
    // A save stores the picture as the file gave it.
    Plotwise::write_plan_file(StrAsc((dir / "with-picture.plw").string().c_str()), plan(), Plotwise::ViewState{},
                              canvas->get_background_picture());
    // Python opens the plan file as a zip archive and compares the stored picture with the chosen
    // file byte for byte. A picture that had been decoded and encoded again would most likely
    // differ, even if it looked the same.
    auto stored = Tev::Testing::run_python("import sys, zipfile\n"
                                           "z = zipfile.ZipFile(sys.argv[1])\n"
                                           "print(z.namelist(), z.read('back-image.png') == open(sys.argv[2], 'rb').read())\n",
                                           {(dir / "with-picture.plw").string(), (dir / "first.png").string()});
    EXPECT_EQ(stored.out, "['model.xml', 'back-image.png'] True\n") << stored.err;
    // Set by hand after the file is written, so the steps below start from a changed plan whatever
    // the write did to the mark.
    plan().set_changed(true);
    const auto steps = history.GetCommands().size();
    picture_answers.push_back(wxString());
    menu_command(ID_CHANGE_BACKGROUND);
    // No step may be added, as a step without effect would cost the user one Undo.
    EXPECT_EQ(history.GetCommands().size(), steps) << "an empty answer is a cancel";

    // Its size differs from the first picture's, so the size alone tells which of the two is the
    // background.
    wxImage green(50, 40);
    green.SetRGB(wxRect(0, 0, 50, 40), 30, 200, 30);
    ASSERT_TRUE(Tev::Testing::set_clipboard_bitmap(wxBitmap(green)));
    EXPECT_TRUE(options_item_enabled(ID_PASTE_BACKGROUND));
    EXPECT_TRUE(frame->is_paste_possible());
    menu_command(ID_PASTE_BACKGROUND);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return background().GetSize() == wxSize(50, 40); })) << "the clipboard's picture is not the background";
    settle_drawn();
    EXPECT_EQ(background().GetSize(), wxSize(50, 40));
    save_screenshot(frame, "pasted");

    ASSERT_TRUE(Tev::Testing::set_clipboard_text("only words"));
    // With only text there the item must be disabled, although it was enabled a moment ago with
    // the bitmap.
    EXPECT_FALSE(options_item_enabled(ID_PASTE_BACKGROUND));
    // Each update-UI item has its own handler: Paste, Undo, Redo and Save
    // each say their own.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(ID_PASTE_BACKGROUND));
    // Two steps are on the history and none is undone, so Undo is possible and Redo is not. A
    // handler answering for all four items alike would fail here.
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_REDO));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_SAVE));
    EXPECT_EQ(open_menus("text-on-clipboard"), station_dialog_menus);
    // The picture went from the clipboard after the menu said it was there.
    const auto before_paste = history.GetCommands().size();
    // Sent although the item is disabled, so the handler must look at the clipboard itself and
    // leave both history and picture alone.
    menu_command(ID_PASTE_BACKGROUND);
    EXPECT_EQ(history.GetCommands().size(), before_paste);
    EXPECT_EQ(background().GetSize(), wxSize(50, 40));

    // The history now holds change, paste and clear. The first Undo below brings back the 50 x 40
    // picture and the second the 120 x 80 one.
    menu_command(ID_CLEAR_BACKGROUND);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return !background().IsOk(); })) << "the background stayed";
    settle_drawn();
    EXPECT_FALSE(background().IsOk());
    save_screenshot(frame, "cleared");
    menu_command(wxID_UNDO);
    menu_command(wxID_UNDO);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return background().IsOk(); })) << "the Undos brought no background";
    settle_drawn();
    ASSERT_TRUE(background().IsOk());
    EXPECT_EQ(background().GetSize(), wxSize(120, 80)) << "two Undos bring the first picture back";
    save_screenshot(frame, "first-again");

    // Files it cannot show: a message each, the background and the history
    // unchanged.
    const std::string png = [&] {
        // Reads the raw bytes of a good PNG; the empty braces stand for the end of the stream. The
        // damaged files below are derived from these bytes.
        std::ifstream in(write_picture("whole.png", 300, 200), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    auto put = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before its name is returned.
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return wxString::FromUTF8((dir / name).string());
    };
    namespace Made = Tev::Pictures::Testing;
    // Each row has a name for the trace, a file and a part of the message expected for it. The
    // files are written while the table is filled, and the loop then offers them one after the
    // other to the same background.
    struct BadPicture {
        const char* what;
        wxString file;
        const char* said;
    } bad[] = {
        {"not a picture", put("words.png", "these are words"),
         "holds no picture this program can show: it is no PNG, JPEG or GIF picture"},
        {"cut short", put("cut.png", png.substr(0, png.size() / 3)),
         "holds no picture this program can show: it is cut short or damaged, so it cannot be read whole (the PNG "
         "decoder says: "},
        {"huge", put("huge.png", Made::png_stating(png, 20000, 30000)),
         "is 20000 by 30000 pixels, more than the 100 megapixels"},
        {"a GIF without colours", put("bare.gif", Made::gif_without_colours()),
         "it is cut short or damaged, so it cannot be read whole (the GIF decoder says: "},
        {"the GIF of 35 bytes", put("stray.gif", Made::gif_of_35_bytes()),
         "it is cut short or damaged, so it cannot be read whole (the GIF decoder says: Wrong record type detected)"},
        {"a GIF whose image states 20000 x 20000", put("large.gif", Made::gif_stating_20000()),
         "is 20000 by 20000 pixels, more than the 100 megapixels"},
        {"a JPEG cut at 20 kB", put("cut.jpg", Made::jpeg_bytes(400, 300, {98}).substr(0, 20000)),
         "it is cut short or damaged, so it cannot be read whole (the JPEG decoder says: "},
        {"a BMP", put("old.bmp", Made::bmp_bytes()),
         "holds no picture this program can show: it is a BMP picture, which is not read here: save it as PNG or JPEG"},
        {"missing", wxString::FromUTF8((dir / "missing.png").string()), "cannot be read"},
    };
    // Counts the undone steps too, as they stay in the list until a new step replaces them.
    const auto steps_before_bad = history.GetCommands().size();
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        picture_answers.push_back(b.file);
        wxString seen;
        // wxTEST_DIALOG runs the command and fails if no message box comes up. The box's title and
        // text end up in seen, where the expected part is searched.
        wxTEST_DIALOG(menu_command(ID_CHANGE_BACKGROUND), AnswerStationBox(&seen));
        EXPECT_NE(seen.utf8_string().find(b.said), std::string::npos) << seen.utf8_string();
        EXPECT_NE(seen.utf8_string().find("The background is unchanged."), std::string::npos);
        // Checked for each file, so the row that disturbed the history or the picture is named by
        // the trace.
        EXPECT_EQ(history.GetCommands().size(), steps_before_bad);
        EXPECT_EQ(background().GetSize(), wxSize(120, 80));
        EXPECT_TRUE(frame->IsShownOnScreen());
    }
    settle_drawn();
    save_screenshot(frame, "hostile-pictures-refused");
    // A lower limit refuses a picture the default takes.
    config->max_background_megapixels = 0;
    // Its 300 x 200 = 60000 pixels are 0.06 megapixels, little but more than a limit of 0.
    picture_answers.push_back(put("small.png", png));
    wxString seen;
    wxTEST_DIALOG(menu_command(ID_CHANGE_BACKGROUND), AnswerStationBox(&seen));
    EXPECT_NE(seen.utf8_string().find("300 by 200 pixels"), std::string::npos) << seen.utf8_string();
    // The same limit has to hold for the clipboard, where no file name can be given. The message
    // therefore states where the picture is and its size of 50 by 40.
    ASSERT_TRUE(Tev::Testing::set_clipboard_bitmap(wxBitmap(green)));
    wxTEST_DIALOG(menu_command(ID_PASTE_BACKGROUND), AnswerStationBox(&seen));
    EXPECT_NE(seen.utf8_string().find("on the clipboard is 50 by 40 pixels"), std::string::npos) << seen.utf8_string();
    EXPECT_EQ(history.GetCommands().size(), steps_before_bad);
}

// Maximize notices lay the panes out once each time the frame is
// maximized, not once per notice (the size notice it sends causes no
// other); the about box shows the program's drawn icon whole, reduced to
// the box's icon size.
TEST_F(PlotwiseStationDialogs, AMaximizeLaysThePanesOutOnceAndTheAboutBoxShowsItsIcon)
{
    start();
    for (int i = 0; i < 2; ++i) {
        // Both notices are sent before any waiting event is handled, so they have to be merged
        // into a single layout.
        wxMaximizeEvent maximized(frame->GetId());
        maximized.SetEventObject(frame);
        frame->ProcessWindowEvent(maximized);
    }
    // Waits for the first layout only. Events left over are then run off, and the count must still
    // be exactly 1.
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_maximize_layouts() >= 1u; })) << "no layout after the maximize";
    // A second layout would come from an event still waiting.
    settle();
    EXPECT_EQ(frame->get_maximize_layouts(), 1u);
    // Comes after the first layout is finished, so it must count as a new one. Merging must not
    // make the frame deaf to later notices.
    wxMaximizeEvent again(frame->GetId());
    again.SetEventObject(frame);
    frame->ProcessWindowEvent(again);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_maximize_layouts() >= 2u; })) << "a later maximize is not heard";
    EXPECT_EQ(frame->get_maximize_layouts(), 2u) << "a later maximize is heard";

    wxSize icon;
    wxSize client;
    // The sizes are copied out because the box exists only while it runs, and the checks come
    // after it.
    Tev::Testing::ModalDriver<Tev::Gui::AboutBox> about([&](Tev::Gui::AboutBox* box) {
        icon = box->get_icon().GetSize();
        client = box->GetClientSize();
        settle();
        save_screenshot(box, "about");
        box->EndModal(wxID_OK);
    });
    menu_command(wxID_ABOUT);
    ASSERT_TRUE(about.saw_dialog());
    // The box shows icons at most 64 pixels a side: the 106 x 106 picture
    // is reduced, not cut.
    EXPECT_EQ(icon, wxSize(64, 64));
    // It is painted at (3/4 of its width, 170).
    EXPECT_GE(client.x, 64 * 3 / 4 + 64);
    // The icon's top edge is at 170, so the box needs 170 + 64 = 234 pixels of height. Across, it
    // starts at 48 and ends at 112.
    EXPECT_GE(client.y, 170 + 64) << "the icon is not cut";
}

// A plan whose Pelgram addresses are all taken: adding a Pelgram modem to a
// station is refused with the plan's reason, and the dialog stays open
// with the plan unchanged.
TEST_F(PlotwiseStationDialogs, APelgramPeripheralIsRefusedWhenEveryAddressIsTaken)
{
    using namespace Tev::Rezevud::Testing;
    start();
    std::string text = "<plotwise last-id=\"100000\" last-pelgram-address=\"4093\"><stations>"
                       "<station id=\"1\" model-x=\"420\" model-y=\"300\"><devices>";
    // Device ids start at 2 because the station has 1. They then run level with the addresses, one
    // device for each from 2 to 4093, which makes 4092 devices.
    uint4 id = 2;
    for (uint4 address = 2; address <= 4093; ++address)
        text += "<device id=\"" + std::to_string(id++) + "\" type=\"1001\" pelgram-address=\"" +
                std::to_string(address) + "\" />";
    text += "</devices></station></stations></plotwise>";
    // Read through the plan reader and not built station by station, so the last address is also
    // set from the text.
    auto full = read_text(text).model;
    ASSERT_TRUE(full);
    // The logger is added directly and not through the history, so the steps counted further down
    // do not include it.
    auto logger = Plotwise::make_dropped_station(*full, placed_logger_type, {150, 150});
    full->add_station(logger);
    // Replaces the plan from start(). select() and station() work on the new one from here, where
    // the logger has the name it was given when it was made.
    frame->install_model(StrAsc(), full);
    settle();
    select("LG_1");
    auto& history = frame->get_command_processor();
    const auto steps = history.GetCommands().size();

    std::vector<std::string> listed;
    wxString said;
    bool stayed = false;
    std::size_t devices = 0;
    Tev::Testing::ModalDriver<DlgAddPeripheral> driver([&](DlgAddPeripheral* dialog) {
        listed = entries(dialog->get_link_list());
        // The box must appear while OK is handled. It is answered at once, so the dialog's state
        // can be read right after it.
        wxTEST_DIALOG(press(dialog->get_ok(), wxID_OK), AnswerStationBox(&said));
        stayed = dialog->IsModal();
        // Counted before the dialog closes, to show that the modem was not added and later taken
        // away again.
        devices = logger->get_devices().size();
        settle();
        save_screenshot(dialog, "refused-pelgram-modem");
        dialog->EndModal(wxID_CANCEL);
    });
    // Each peripheral's command id is a fixed first id plus its device type, so the menu command
    // alone says which device to add.
    menu_command(ID_FIRST_ADD_PERIPHERAL + int(placed_pelgram_radio_type));
    ASSERT_TRUE(driver.saw_dialog());
    // One possible connection is listed, so the refusal comes from the missing address and not
    // from a lack of ports.
    EXPECT_EQ(listed, std::vector<std::string>{"PR(RS-232) connected to LG(RS-232)"});
    EXPECT_NE(said.utf8_string().find(
                  "Cannot generate a unique Pelgram address because there are already too many Pelgram devices"),
              std::string::npos)
        << said.utf8_string();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(devices, 1u);
    EXPECT_EQ(logger->get_devices().size(), 1u);
    EXPECT_EQ(history.GetCommands().size(), steps);
    save_screenshot(frame, "full-plan");
}

// The link dialogs after an Undo elsewhere took a station they name away:
// OK adds nothing (at most a message says why), the dialog stays open and
// the undone step stays redoable.
TEST_F(PlotwiseStationDialogs, TheLinkDialogsAddNothingForAStationAnUndoTookAway)
{
    using namespace Tev::Rezevud::Testing;
    start();
    auto& history = frame->get_command_processor();
    auto extra = Plotwise::make_dropped_station(plan(), placed_logger_type, {250, 220});
    ASSERT_TRUE(history.submit_checked(new Command::AddStation(frame->get_model(), extra)));
    settle();
    // Taken after the extra station was added, so only a link made by the dialog could change it.
    const auto links = plan().get_links().size();

    select("A_1");
    bool link_dialog_stayed = false;
    std::size_t listed_before_undo = 0;
    Tev::Testing::ModalDriver<DlgAddStationLink> link_driver([&](DlgAddStationLink* dialog) {
        // The choice is made by the station's id here, while the activity dialog uses the
        // device's.
        choose(dialog->get_second_choice(), int(extra->get_id()));
        listed_before_undo = dialog->get_link_list()->GetCount();
        history.Undo();
        settle();
        wxString said;
        // Optional() allows the command to end without a message. The test leaves open whether the
        // dialog explains itself; that it adds nothing is checked afterwards.
        wxTEST_DIALOG(press(dialog->get_ok(), wxID_OK), AnswerStationBox(&said).Optional());
        link_dialog_stayed = dialog->IsModal();
        save_screenshot(dialog, "link-dialog-after-undo");
        dialog->EndModal(wxID_CANCEL);
    });
    menu_command(ID_ADD_STATION_LINK);
    ASSERT_TRUE(link_driver.saw_dialog());
    // Something must have been listed, or OK would have had nothing to add from the start and the
    // refusal would prove little.
    EXPECT_GT(listed_before_undo, 0u);
    EXPECT_TRUE(link_dialog_stayed);
    EXPECT_EQ(plan().get_links().size(), links);
    // Still redoable means that no step was submitted after the Undo, since a new one would have
    // replaced it.
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(plan().find_station_or_null(extra->get_id()), nullptr);

    // Brings the station back for the second half, which takes it away again from under the other
    // dialog.
    history.Redo();
    settle();
    select(extra->get_name().c_str());
    bool peripheral_dialog_stayed = false;
    // Here the dialog belongs to the vanished station itself and not to a partner at the far end
    // of a link.
    Tev::Testing::ModalDriver<DlgAddPeripheral> peripheral_driver([&](DlgAddPeripheral* dialog) {
        EXPECT_GT(dialog->get_link_list()->GetCount(), 0u);
        history.Undo();
        settle();
        wxString said;
        wxTEST_DIALOG(press(dialog->get_ok(), wxID_OK), AnswerStationBox(&said).Optional());
        peripheral_dialog_stayed = dialog->IsModal();
        dialog->EndModal(wxID_CANCEL);
    });
    menu_command(ID_FIRST_ADD_PERIPHERAL + int(placed_radio_type));
    ASSERT_TRUE(peripheral_driver.saw_dialog());
    EXPECT_TRUE(peripheral_dialog_stayed);
    // The test's pointer keeps the removed station alive, so its device count can still be read. A
    // device added to it in spite of the Undo would make it 2.
    EXPECT_EQ(extra->get_devices().size(), 1u) << "no device joined the station gone";
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(open_menus("after-stale-dialogs"), station_dialog_menus);
}

} // namespace
