// A journey under Xvfb through the planner's main frame: a plan of a KV9
// (Station1:Logger1) and a PV820 camera (Yard:Gate1) joined by RS-232, the
// camera's picture send added through the station menu's Add Activity
// dialog and its page in the properties dialog that follows, then the
// camera's page without the timing rows. Each state checked is saved as a
// screenshot.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/dialogs/dlg_add_activity.h"
#include "apps/plotwise/dialogs/party_choice.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/pv820/pv820_pages.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/pv820/dev_pv820.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/gui/popup_menu_driver.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/notebook.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace Tev::Rezevud;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Testing::save_screenshot;
namespace Ids = Plotwise::Pv820PageIds;

// Copies the text into a std::string and looks for the part exactly as spelled, case included. An
// empty part is found at position 0 of any text, so only a non-empty part makes the answer mean
// something.
bool holds(const StrAsc& text, const std::string& part)
{
    return std::string(text.c_str()).find(part) != std::string::npos;
}

// Fixture for the camera's journey. start() builds the plan and hands it to the frame; the helpers
// then act on what the frame shows, partly with real mouse and keyboard input and partly with
// events sent straight to a control. The two device pointers only borrow from the plan, so they
// are good for as long as the frame's model keeps their stations.
class PlotwisePv820 : public Plotwise::Testing::FrameJourney {
protected:
    PlotwisePv820() : FrameJourney("PlotwisePv820::MessageWindow") {}

    void SetUp() override
    {
        FrameJourney::SetUp();
        // The path is joined from adjacent string literals at compile time, so TEV_SOURCE_DIR has
        // to be a literal itself. It makes the library independent of the directory the program is
        // run from.
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    }
    void TearDown() override
    {
        // The base is torn down while the library is still set, and only then is the library
        // dropped, so what the base closes can still look up its texts.
        FrameJourney::TearDown();
        set_summary_library({});
    }
    // Returns void because gtest's ASSERT macros leave the function they stand in. Such a failure
    // ends start() alone, and the device pointers may then still be null.
    void start()
    {
        open_roomy_frame();
        ASSERT_TRUE(frame != nullptr && frame->IsShownOnScreen());
        auto plan = SharedPtr<Model>::make();
        auto logger_station = Testing::add_test_station(*plan, {Kv9Type::kv9});
        logger_station->set_name("Station1");
        logger_station->set_position(120, 120);
        // at(0) throws for a station without devices and a dynamic_cast to a reference throws for
        // another class, so the pointer is only stored when the device really is the expected
        // model. The camera below is fetched the same way.
        logger = &dynamic_cast<DevKv9&>(*logger_station->get_devices().at(0));
        logger->set_name("Logger1");
        logger->set_pelgram_address(5);
        auto camera_station = Testing::add_test_station(*plan, {pv820_type_code});
        camera_station->set_name("Yard");
        camera_station->set_position(380, 160);
        camera = &dynamic_cast<DevPv820&>(*camera_station->get_devices().at(0));
        camera->set_name("Gate1");
        camera->set_pelgram_address(30);
        // Asserted before the plan goes to the frame, so a plan whose two devices are not joined
        // is not installed.
        ASSERT_TRUE(plan->add_link(camera->port(DevPv820::rs232_port), logger->port(Kv9Port::comc1)));
        frame->install_model(StrAsc(), plan);
        plan->set_changed(false);
        settle();
    }
    // Takes the shape's rectangle in window coordinates, which is what a simulated click needs. A
    // shape at (100, 140) of 64 x 64 gives (132, 172).
    wxPoint centre(const Station& station) const
    {
        const wxRect r = frame->get_canvas()->find_station_shape(station)->get_window_rect();
        return r.GetPosition() + r.GetSize() / 2;
    }
    void station_menu(const Station& station, int id)
    {
        MyCanvas* canvas = frame->get_canvas();
        canvas->set_selection(canvas->find_station_shape(station), false);
        // The selection is compared by address, so the frame must report this very station object
        // and not merely one with the same name. The menu is opened only after that.
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selected_station().get() == &station; }));
        // The item is sent once the popup has closed, as the menu sends it:
        // on a display without a window manager a window shown inside the
        // popup's call gets no keyboard focus, and these dialogs need it.
        bool offered = false;
        // Only looks whether the item is there and answers wxID_NONE, so the popup closes with
        // nothing chosen. The driver has to exist before the right click, because the popup takes
        // over the event loop inside that click.
        Tev::Testing::PopupMenuDriver menus([&](wxMenu& menu) {
            offered = menu.FindItem(id) != nullptr;
            return int(wxID_NONE);
        });
        EXPECT_TRUE(input.click(frame->get_canvas(), centre(station), wxMOUSE_BTN_RIGHT));
        settle();
        // The command goes out only if the menu really held the item. A missing item therefore
        // fails the check at the end instead of opening a dialog that the menu does not lead to.
        if (offered) {
            wxCommandEvent chosen(wxEVT_MENU, id);
            frame->get_canvas()->GetEventHandler()->ProcessEvent(chosen);
            settle();
        }
        EXPECT_TRUE(offered) << "the station's menu offers " << id;
    }
    // Picks the entry by its data, here a device id, and then sends the event a user's pick would
    // cause, since wx controls set from code do not announce a selection by themselves. Naming the
    // control as the event object lets handlers see where it came from.
    static void choose(Tev::Gui::MyChoice* choice, int data)
    {
        choice->select_by_data(data);
        wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
        picked.SetEventObject(choice);
        choice->ProcessWindowEvent(picked);
    }
    // The party choice reports through the combo box event and not the choice event. A handler
    // bound to one of the two does not hear the other, so the overloads must not be merged under
    // one event type.
    static void choose(PartyChoice* choice, int data)
    {
        choice->select_by_data(data);
        wxCommandEvent picked(wxEVT_COMBOBOX, choice->GetId());
        picked.SetEventObject(choice);
        choice->ProcessWindowEvent(picked);
    }
    // Hands the button event straight to the button, from where it travels up to the dialog. No
    // mouse is involved, so the handler runs even if the button is disabled.
    static void press(wxWindow* button, int id)
    {
        wxCommandEvent pressed(wxEVT_BUTTON, id);
        pressed.SetEventObject(button);
        button->ProcessWindowEvent(pressed);
    }
    // Typed keys go to the focused window, so focus comes first. Selecting the old text makes the
    // typing replace it: over a 0 the keys 15 give 15, where without the selection they would be
    // added to the 0.
    void retype(wxTextCtrl* text, const std::string& value)
    {
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(Tev::Testing::focus(text));
        text->SelectAll();
        ASSERT_TRUE(input.type(text, value));
    }
    // Searches only the given page, so equal ids on other pages do not matter. The result is null
    // if the page has no such control, and the row count at the end of the test relies on that.
    static wxWindow* page_control(Plotwise::DlgProperties& d, std::size_t page, int id)
    {
        return d.get_notebook()->GetPage(page)->FindWindow(id);
    }

    // Both pointers stay null until start() has built the plan.
    DevKv9* logger = nullptr;
    DevPv820* camera = nullptr;
    Tev::Testing::UserInput input;
};

TEST_F(PlotwisePv820, AddActivityProposesThePictureSendAndItsPageTakesTheTiming)
{
    start();
    const Station& yard = *camera->get_station();
    const StrAsc file_help = logger->get_file_name_help();
    std::vector<std::string> listed;
    // The flags start with the value opposite to the expected one, so a dialog callback that does
    // not run or stops early fails the checks after it.
    bool ok_enabled = false;
    bool apply_at_first = true;
    bool refused_interval = false;
    bool file_help_shown = false;
    wxString page_title;
    // The driver must be in place before the menu command, because the dialog then runs its own
    // event loop and only the driver's callback can act in it. Most results are copied out and
    // checked once the dialogs have ended.
    Tev::Testing::ModalDriver<DlgAddActivity> driver([&](DlgAddActivity* dialog) {
        // Opened from the camera's station, the dialog has to propose the camera as the source
        // without being asked.
        EXPECT_EQ(dialog->get_source_choice()->get_selected_data(), int(camera->get_id()));
        // The candidates depend on both ends, so the list is read only after the target is chosen.
        choose(dialog->get_target_choice(), int(logger->get_id()));
        for (unsigned i = 0; i < dialog->get_candidate_list()->GetCount(); ++i)
            listed.push_back(dialog->get_candidate_list()->GetString(i).utf8_string());
        dialog->get_candidate_list()->SetSelection(0);
        // A list box selection set from code sends no event. This one tells the dialog of the
        // choice, with the row's index carried in the event's integer.
        wxCommandEvent picked(wxEVT_LISTBOX, dialog->get_candidate_list()->GetId());
        picked.SetEventObject(dialog->get_candidate_list());
        picked.SetInt(0);
        dialog->get_candidate_list()->ProcessWindowEvent(picked);
        ok_enabled = dialog->get_ok()->IsEnabled();
        settle();
        save_screenshot(dialog, "add-activity");
        // The second driver is nested in the first callback because OK opens the properties dialog
        // while the Add Activity dialog is still running. It has to stand before OK is pressed.
        Tev::Testing::ModalDriver<Plotwise::DlgProperties> properties([&](Plotwise::DlgProperties* d) {
            ASSERT_EQ(d->get_pages().size(), 1u);
            page_title = d->get_notebook()->GetPageText(0);
            // Read before anything is edited: the new activity's interval of 0 must already keep
            // Apply disabled, with the reason in the pane.
            apply_at_first = d->get_apply()->IsEnabled();
            refused_interval = holds(d->get_pane_text(), "The picture interval must be at least one minute.");
            save_screenshot(d, "interval-refused");
            auto* interval = dynamic_cast<Tev::Gui::MySpinCtrl*>(page_control(*d, 0, Ids::send_interval));
            ASSERT_NE(interval, nullptr);
            // Typing goes into the spin control's text part. 15 minutes satisfies the one-minute
            // minimum, so Apply is expected to be enabled further down.
            retype(interval->get_text(), "15");
            auto* dest = dynamic_cast<wxTextCtrl*>(page_control(*d, 0, Ids::dest_file));
            ASSERT_NE(dest, nullptr);
            EXPECT_TRUE(Tev::Testing::focus(dest));
            // Focus on the file field makes the pane show the help of the receiving logger, not of
            // the camera. The pane is polled because the change may need further events.
            file_help_shown = Tev::Testing::pump_until([&] { return holds(d->get_pane_text(), file_help.c_str()); });
            save_screenshot(d, "file-name-help");
            EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
            d->EndModal(wxID_OK);
        });
        // The call returns after the properties dialog has ended, which is why the nested driver
        // can be asked on the next line.
        press(dialog->get_ok(), wxID_OK);
        EXPECT_TRUE(properties.saw_dialog());
    });
    station_menu(yard, ID_ADD_ACTIVITY);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }, 10s));
    settle();
    EXPECT_EQ(listed, (std::vector<std::string>{"Send picture to Station1:Logger1"}));
    EXPECT_TRUE(ok_enabled);
    EXPECT_EQ(page_title, "Send picture Gate1");
    EXPECT_FALSE(apply_at_first) << "a new picture send's interval is 0";
    EXPECT_TRUE(refused_interval);
    EXPECT_TRUE(file_help_shown) << "the KV9's help on file names";

    ASSERT_EQ(frame->get_model()->get_activities().size(), 1u);
    ASSERT_TRUE(camera->get_send_activity());
    EXPECT_EQ(camera->get_picture_interval(), 15);
    // The camera tells its interval in minutes and the activity in milliseconds: 15 x 60 x 1000 =
    // 900000.
    EXPECT_EQ(camera->get_send_activity()->get_interval(), 900000u);
    // With its one picture send in the plan, the camera must refuse to source another.
    EXPECT_FALSE(camera->can_source_activities(true)) << "one picture send";

    // The camera's own page now leaves the timing to the activity's.
    std::vector<PropertyOwnerBase*> owners{camera};
    // Built directly on the frame with the camera as its only owner, so page 0 is the camera's own
    // page.
    Plotwise::DlgProperties d(frame, "Properties", owners, false, frame->get_model().get(), nullptr);
    std::vector<int> rows;
    // Walks the id range and keeps the ids that have a control, so the page's ids must stay
    // consecutive numbers. Exactly 6001 to 6004 may be found; a timing row left on the page would
    // add its id to the list.
    for (int id = Ids::address; id <= Ids::interval; ++id)
        if (page_control(d, 0, id) != nullptr)
            rows.push_back(id);
    EXPECT_EQ(rows, (std::vector<int>{6001, 6002, 6003, 6004})) << "four rows";
    // The callback runs while the dialog is shown, and run_modal returns the code given to
    // EndModal. Without that call the dialog would go on waiting.
    const int result = Tev::Testing::run_modal(&d, [&] {
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        save_screenshot(&d, "camera-with-activity");
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

} // namespace
