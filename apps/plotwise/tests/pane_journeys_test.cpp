// Journeys through the planner's side panes under Xvfb: the station list,
// the station summary with its command links, the to-do list and the
// warnings, all following one station selection; and the frame's event
// bindings. Every state is saved as a screenshot, and every menu is opened
// in each.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/commands/delete_commands.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/tests/support/todo_tasks.h"
#include "apps/plotwise/dialogs/dlg_add_activity.h"
#include "apps/plotwise/dialogs/dlg_add_station_link.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/panels/my_station_list.h"
#include "apps/plotwise/panels/panel_station_summary.h"
#include "apps/plotwise/panels/panel_todo_list.h"
#include "apps/plotwise/panels/panel_warnings.h"
#include "apps/plotwise/registrations/registrations.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/app_base.h"
#include "gui/html_window.h"
#include "platform/registry.h"
#include "rezevud/framework/dev_notes.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/popup_menu_driver.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using Plotwise::Testing::RecordingTask;
using Plotwise::Testing::add_task;
using Tev::SharedPtr;
using Tev::Testing::save_screenshot;
using namespace std::chrono_literals;
namespace Rz = Tev::Rezevud;

class PaneJourneys : public Plotwise::Testing::FrameJourney {
protected:
    PaneJourneys() : FrameJourney("PaneJourneys::MessageWindow") {}
    void SetUp() override
    {
        FrameJourney::SetUp();
        Rz::Testing::register_test_types();
        open_roomy_frame();
        canvas = frame->get_canvas();
    }

    // A plan of stations (one Pelgram logger each, named after the
    // station) at their places, installed in the frame.
    Rz::Model& install(const std::vector<const char*>& names, uint4 type = Rz::Testing::pelgram_logger_type)
    {
        auto plan = SharedPtr<Rz::Model>::make();
        {
            const Rz::Testing::QuietClients quiet(*plan);
            double x = 120;
            for (const char* name : names) {
                auto station = Rz::Testing::add_test_station(*plan, {type});
                station->set_name(name);
                station->get_main_device()->set_name(StrAsc(name) + "_1");
                station->set_position(x, 150 + (x / 4));
                x += 130;
            }
        }
        frame->install_model(StrAsc(), plan);
        settle();
        return *frame->get_model();
    }
    SharedPtr<Rz::Station> station(const char* name) const
    {
        return frame->get_model()->find_station_by_name(name);
    }
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
    void show_pane(const char* name)
    {
        frame->get_pane_manager().GetPane(name).Show();
        frame->get_pane_manager().Update();
        settle();
    }
    // Saves the state and opens every menu in it.
    void look(const std::string& shot)
    {
        settle_drawn();
        save_screenshot(frame, shot);
        Tev::Testing::MenuOpener opener(frame);
        EXPECT_EQ(opener.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"})) << shot;
    }
    std::vector<std::string> tree_labels() const
    {
        std::vector<std::string> out;
        MyStationList* tree = frame->get_station_list();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            out.push_back(tree->GetItemText(item).utf8_string());
        return out;
    }
    std::vector<std::string> todo_entries() const
    {
        std::vector<std::string> out;
        wxCheckListBox* list = frame->get_todo_list()->get_list();
        for (unsigned i = 0; i < list->GetCount(); ++i)
            out.push_back((list->IsChecked(i) ? "[x] " : "[ ] ") + list->GetString(i).utf8_string());
        return out;
    }
    Rz::Station* canvas_station() const
    {
        auto* shape = dynamic_cast<MyStationShape*>(canvas->get_selected_shape().get());
        return shape != nullptr ? shape->get_station().get() : nullptr;
    }
    // The links of the summary's page, unescaped, in order.
    std::vector<std::string> summary_links() const
    {
        std::vector<std::string> out;
        const std::string& page = frame->get_summary()->get_page();
        std::regex href("href=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), href); it != std::sregex_iterator(); ++it)
            out.push_back(std::regex_replace((*it)[1].str(), std::regex("&amp;"), "&"));
        return out;
    }
    std::string find_link(const std::string& part) const
    {
        for (const auto& link : summary_links())
            if (link.find(part) != std::string::npos)
                return link;
        ADD_FAILURE() << "no link with " << part << " in " << frame->get_summary()->get_page();
        return std::string();
    }
    // Clicks a link of the summary as its window reports one.
    void click_summary(const std::string& target)
    {
        Tev::Gui::MyHtmlWindow* html = frame->get_summary()->get_html();
        wxHtmlLinkInfo info(wxString::FromUTF8(target));
        wxHtmlLinkEvent event(html->GetId(), info);
        event.SetEventObject(html);
        html->GetEventHandler()->ProcessEvent(event);
        settle();
    }
    void toggle_task(int index)
    {
        wxCheckListBox* list = frame->get_todo_list()->get_list();
        list->Check(unsigned(index), !list->IsChecked(unsigned(index)));
        wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
        event.SetInt(index);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
        settle();
    }
    void choose_task(int index)
    {
        wxCheckListBox* list = frame->get_todo_list()->get_list();
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetInt(index);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
        settle();
    }

    MyCanvas* canvas = nullptr;
    Tev::Testing::UserInput input;
};

TEST_F(PaneJourneys, TheStationListFollowsThePlanAndTheSelection)
{
    install({"A", "B", "C"});
    show_pane("station-list");
    MyStationList* tree = frame->get_station_list();
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Stations");
    EXPECT_EQ(tree_labels(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    look("tree-plan");

    // Renaming relabels.
    frame->get_command_processor().submit_checked(new Command::RenameStation(station("B"), "Bee"));
    EXPECT_EQ(tree_labels(), (std::vector<std::string>{"A", "Bee", "C"}));

    // Choosing an item selects the station everywhere, once.
    add_task(*station("A")->get_main_device(), 1, "A's task");
    add_task(*station("A")->get_main_device(), 2, "A's urgent task");
    frame->get_todo_list()->rebuild(true, true);
    const uint4 calls = tree->get_hook_calls();
    tree->SelectItem(tree->find_item(*station("A")));
    settle();
    EXPECT_EQ(tree->get_hook_calls(), calls + 1);
    EXPECT_EQ(canvas_station(), station("A").get());
    EXPECT_EQ(frame->get_summary()->get_station().get(), station("A").get());
    EXPECT_EQ(frame->get_todo_list()->get_list()->GetStringSelection(), "A's urgent task");
    look("tree-chosen");

    // A canvas selection is mirrored without a call back.
    canvas->set_selection(canvas->find_station_shape(*station("C")), false);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return tree->get_selected_station().get() == station("C").get(); }));
    // A call back would be a posted event: once none waits, none came.
    settle();
    EXPECT_EQ(tree->get_hook_calls(), calls + 1) << "the mirrored selection is not sent back";
    EXPECT_EQ(frame->get_summary()->get_station().get(), station("C").get());

    // A right-click shows the station's menu once.
    std::vector<std::string> offered;
    std::optional<Tev::Testing::PopupMenuDriver> popups;
    popups.emplace([&](wxMenu& shown) {
        offered.clear();
        for (wxMenuItem* item : shown.GetMenuItems())
            offered.push_back(item->GetItemLabelText().utf8_string());
        return wxID_NONE;
    });
    wxRect row;
    ASSERT_TRUE(tree->GetBoundingRect(tree->find_item(*station("A")), row, true));
    const uint4 menus = tree->get_menus_shown();
    ASSERT_TRUE(input.click(tree, wxPoint(row.x + row.width / 2, row.y + row.height / 2), wxMOUSE_BTN_RIGHT));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return tree->get_menus_shown() > menus; })) << "no menu for the click";
    // A second menu would come from an event still waiting.
    settle();
    EXPECT_EQ(tree->get_menus_shown(), menus + 1) << "one menu for one click";
    std::vector<std::string> station_menu;
    for (const auto& entry : Plotwise::station_menu(*frame->get_model(), *station("A")))
        station_menu.push_back(entry.text.c_str());
    EXPECT_EQ(offered, station_menu);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Rename ..."), offered.end());
    EXPECT_EQ(canvas_station(), station("A").get()) << "the menu acts on the canvas's selection";

    // A notes station's menu is the reduced one.
    auto notes = Rz::Testing::add_test_station(*frame->get_model(), {Rz::notes_type_code}, false);
    notes->set_position(200, 420);
    settle();
    ASSERT_TRUE(tree->GetBoundingRect(tree->find_item(*notes), row, true));
    ASSERT_TRUE(input.click(tree, wxPoint(row.x + row.width / 2, row.y + row.height / 2), wxMOUSE_BTN_RIGHT));
    settle();
    EXPECT_EQ(offered, (std::vector<std::string>{"Delete", "Show Summary", "Edit Properties ..."}));
    popups.reset();

    // F2 asks the frame to rename (its dialog is the rename command's).
    int renames = 0;
    auto count_rename = [&](wxCommandEvent&) { ++renames; };
    frame->Bind(wxEVT_MENU, count_rename, ID_RENAME_STATION);
    ASSERT_TRUE(Tev::Testing::focus(tree));
    tree->SelectItem(tree->find_item(*station("A")));
    settle();
    ASSERT_TRUE(input.key(tree, WXK_F2));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return renames >= 1; })) << "F2 asked for no rename";
    EXPECT_GE(renames, 1);
    frame->Unbind(wxEVT_MENU, count_rename, ID_RENAME_STATION);

    // The arrows move in the tree, Tab out of it.
    ASSERT_TRUE(input.key(tree, WXK_DOWN));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return tree->get_selected_station().get() == station("Bee").get(); }))
        << "Down did not reach Bee";
    settle();
    EXPECT_EQ(tree->get_selected_station().get(), station("Bee").get());
    EXPECT_EQ(canvas_station(), station("Bee").get()) << "the arrow's choice is everybody's";
    ASSERT_TRUE(input.key(tree, WXK_TAB));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return wxWindow::FindFocus() != tree; })) << "Tab leaves the tree";
    EXPECT_NE(wxWindow::FindFocus(), tree) << "Tab leaves the tree";

    // Delete with the root selected deletes the canvas's selection.
    ASSERT_TRUE(Tev::Testing::focus(tree));
    tree->SelectItem(tree->GetRootItem());
    settle();
    ASSERT_EQ(canvas_station(), station("Bee").get());
    ASSERT_TRUE(input.key(tree, WXK_DELETE));
    settle();
    EXPECT_EQ(tree_labels(), (std::vector<std::string>{"A", "C", ""}));
    EXPECT_FALSE(tree->get_selected_station()) << tree->GetItemText(tree->GetSelection()).utf8_string();
    look("tree-deleted");

    // Removing a selected station clears the selection and its item.
    tree->SelectItem(tree->find_item(*station("C")));
    settle();
    frame->get_command_processor().submit_checked(
        new Command::DeleteStation(frame->get_model(), station("C"), canvas));
    settle();
    EXPECT_EQ(tree_labels(), (std::vector<std::string>{"A", ""}));
    EXPECT_FALSE(tree->get_selected_station());
    EXPECT_EQ(tree->GetSelection(), tree->GetRootItem()) << "the root stands for no station";
    look("tree-removed");
}

TEST_F(PaneJourneys, TheSummaryShowsTheSelectedStationAndCarriesOutItsLinks)
{
    Rz::Model& model = install({"A", "B", "<i>C</i>"});
    PanelStationSummary* summary = frame->get_summary();
    EXPECT_NE(summary->get_page().find("No summary available"), std::string::npos);
    // A second device and an activity at A; a task of A's logger.
    auto a = station("A");
    a->add_device(Rz::DeviceCreator::make_device(Rz::Testing::peripheral_type, model.new_id()));
    Rz::DeviceBase& logger = *a->get_main_device();
    Rz::DeviceBase& second = *a->get_devices()[1];
    auto& task = add_task(logger, 1, "Store <b>settings</b>");
    model.add_activity(SharedPtr<Rz::ActivityBase>(new Rz::Testing::TestActivity(&logger, station("B")->get_main_device())));
    frame->select_station(a, true);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("A_1") != std::string::npos; }))
        << summary->get_page();
    EXPECT_NE(summary->get_page().find("A_1"), std::string::npos) << summary->get_page();
    look("summary-station");

    // The station's properties, whatever its link's id says.
    {
        wxString title;
        wxTEST_DIALOG(click_summary("?cmd=edit-station-props&id=99"),
                      Plotwise::Testing::ExpectTitled<Plotwise::DlgProperties>(wxID_CANCEL, &title));
        EXPECT_EQ(title, "Properties for \"A\"");
    }
    {
        wxString title;
        wxTEST_DIALOG(click_summary(find_link("cmd=edit-device-props&id=" + std::to_string(logger.get_id()))),
                      Plotwise::Testing::ExpectTitled<Plotwise::DlgProperties>(wxID_CANCEL, &title));
        EXPECT_EQ(title, "Properties for \"A:A_1\"");
    }

    // The set-up task's own link reaches it.
    click_summary(find_link("cmd=configure"));
    EXPECT_EQ(task.taken, 1);

    // Deleting a device is undoable.
    const std::size_t devices = a->get_devices().size();
    click_summary(find_link("cmd=delete-device&id=" + std::to_string(second.get_id())));
    EXPECT_EQ(a->get_devices().size(), devices - 1);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("cmd=delete-device&amp;id=" + std::to_string(second.get_id())) == std::string::npos; }));
    look("summary-device-deleted");
    menu(wxID_UNDO);
    EXPECT_EQ(a->get_devices().size(), devices) << "Undo restores the device";

    // Deleting the activity, and Undo.
    ASSERT_EQ(model.get_activities().size(), 1u);
    settle();
    click_summary(find_link("cmd=delete-activity"));
    EXPECT_TRUE(model.get_activities().empty());
    menu(wxID_UNDO);
    EXPECT_EQ(model.get_activities().size(), 1u);

    // Add-activity opens the dialog for the link's device.
    Tev::Testing::ModalDriver<DlgAddActivity> adding([&](DlgAddActivity* dialog) { dialog->EndModal(wxID_CANCEL); });
    click_summary("/?cmd=add-activity&source-id=" + std::to_string(logger.get_id()));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return adding.saw_dialog(); }));
    EXPECT_EQ(model.get_activities().size(), 1u) << "a cancelled dialog adds nothing";

    // Links that ask for nothing, or for a local page, change nothing.
    const std::string page = summary->get_page();
    for (const char* bad : {"/etc/passwd", "?cmd=format", "?cmd=", "#KV", "http://h/?cmd=delete-device&id=1",
                            "?cmd=delete-device&id=abc", "?cmd=delete-device&id=99999999999999999999",
                            "?cmd=delete-activity&source-id=%41&target-id=<script>", "?cmd=edit-device-props"}) {
        click_summary(bad);
        EXPECT_EQ(summary->get_html()->GetOpenedPage(), "") << bad;
        EXPECT_EQ(a->get_devices().size(), devices) << bad;
    }
    EXPECT_EQ(summary->get_page(), page);

    // A name with markup shows literally.
    frame->select_station(station("<i>C</i>"), true);
    EXPECT_NE(summary->get_page().find("&lt;i&gt;C&lt;/i&gt;"), std::string::npos) << summary->get_page();
    look("summary-markup-name");

    // Show Summary shows its pane; the View item toggles it.
    frame->select_station(a, true);
    menu(ID_TOGGLE_SUMMARY);
    EXPECT_FALSE(frame->get_pane_manager().GetPane("station-summary").IsShown());
    menu(ID_SHOW_SUMMARY);
    EXPECT_TRUE(frame->get_pane_manager().GetPane("station-summary").IsShown());
    EXPECT_EQ(summary->get_station().get(), a.get());

    // Removing the shown station, also by Undo, shows the empty page.
    auto added = SharedPtr<Rz::Station>::make(model.new_id());
    added->add_device(Rz::DeviceCreator::make_device(Rz::Testing::pelgram_logger_type, model.new_id()));
    added->set_name("New");
    added->set_position(300, 500);
    frame->get_command_processor().submit_checked(new Command::AddStation(frame->get_model(), added));
    frame->select_station(added, true);
    EXPECT_NE(summary->get_page().find("New"), std::string::npos);
    menu(wxID_UNDO);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("No summary available") != std::string::npos; }));
    EXPECT_FALSE(summary->get_station());
    look("summary-undone-away");

    // A rename undone shows the old name again.
    frame->select_station(a, true);
    frame->get_command_processor().submit_checked(new Command::RenameStation(a, "Renamed"));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("Renamed") != std::string::npos; }));
    menu(wxID_UNDO);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("Renamed") == std::string::npos; }));
}

TEST_F(PaneJourneys, UndoingAPropertiesStepShowsTheOldValueInTheSummary)
{
    install({"A", "B"});
    auto a = station("A");
    a->set_notes("Inspected in April");
    frame->select_station(a, true);
    PanelStationSummary* summary = frame->get_summary();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("Inspected in April") != std::string::npos; }))
        << summary->get_page();
    look("properties-before");

    // The summary's link opens the dialog; Apply makes one step.
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> driver([&](Plotwise::DlgProperties* dialog) {
        wxTextCtrl* notes = nullptr;
        for (std::size_t page = 0; page < dialog->get_notebook()->GetPageCount() && notes == nullptr; ++page)
            if ((notes = dynamic_cast<wxTextCtrl*>(
                     dialog->get_notebook()->GetPage(page)->FindWindow(Plotwise::PageIds::station_notes))) != nullptr)
                dialog->get_notebook()->SetSelection(page);
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(Tev::Testing::focus(notes));
        notes->SelectAll();
        ASSERT_TRUE(input.type(notes, "Checked in May"));
        settle();
        save_screenshot(dialog, "properties-dialog");
        wxUIActionSimulator simulator;
        simulator.MouseMove(dialog->get_apply()->GetScreenRect().GetPosition() + dialog->get_apply()->GetSize() / 2);
        simulator.MouseClick();
        Tev::Testing::pump_until([&] { return !dialog->IsModal(); }, 5s);
    });
    // (The test devices own no pages, so the page offers no such link.)
    click_summary("?cmd=edit-station-props&id=" + std::to_string(a->get_id()));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }));
    auto& processor = frame->get_command_processor();
    ASSERT_EQ(processor.GetUndoMenuLabel().BeforeFirst('\t'), "&Undo Set Properties");
    EXPECT_STREQ(a->get_notes().c_str(), "Checked in May");
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("Checked in May") != std::string::npos; }))
        << summary->get_page();
    EXPECT_EQ(summary->get_page().find("Inspected in April"), std::string::npos);
    look("properties-applied");

    // Undo shows the old value; Redo the new one again.
    menu(wxID_UNDO);
    EXPECT_STREQ(a->get_notes().c_str(), "Inspected in April");
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("Inspected in April") != std::string::npos; }))
        << summary->get_page();
    EXPECT_EQ(summary->get_page().find("Checked in May"), std::string::npos);
    EXPECT_EQ(summary->get_station().get(), a.get()) << "the summary stays on its station";
    look("properties-undone");
    menu(wxID_REDO);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return summary->get_page().find("Checked in May") != std::string::npos; }));
}

TEST_F(PaneJourneys, AStepTheModelRefusesFromASummaryLinkTellsTheStatusBarWhy)
{
    Rz::Model& model = install({"C", "D"}, Rz::Testing::routing_logger_type);
    // D's extra port faults when the routing pass gives it an interval, so
    // every change of the plan after that fails in the model.
    auto& c = Rz::Testing::device_at(*station("C"), 0);
    auto& d = Rz::Testing::device_at(*station("D"), 0);
    auto failing = SharedPtr<Rz::Testing::TestLayer>(new Rz::Testing::TestLayer(&d, "rs232", 1));
    auto d_port = d.add_port(9, 1, "Failing", {failing, d.pelgram_layer});
    model.add_link(c.get_stacks()[0], d_port);
    auto spare = Rz::DeviceCreator::make_device(Rz::Testing::peripheral_type, model.new_id());
    station("C")->add_device(spare);
    frame->select_station(station("C"), true);
    settle();
    const std::string link = find_link("cmd=delete-device&id=" + std::to_string(spare->get_id()));
    frame->GetStatusBar()->SetStatusText("");
    auto& processor = frame->get_command_processor();
    const std::size_t steps = processor.GetCommands().GetCount();

    failing->set_failing(true);
    click_summary(link);
    failing->set_failing(false);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "test layer failure");
    EXPECT_EQ(processor.GetCommands().GetCount(), steps) << "a refused step is not kept";
    EXPECT_STREQ(processor.get_refusal().c_str(), "test layer failure");
    EXPECT_EQ(frame->get_summary()->get_html()->GetOpenedPage(), "") << "the link is not loaded as a page";
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    save_screenshot(frame, "refused-status");
    look("refused");
}

TEST_F(PaneJourneys, TheToDoListOrdersTicksAndFollowsTheSelection)
{
    Rz::Model& model = install({"North", "south", "West"}, Rz::Testing::routing_logger_type);
    Rz::DeviceBase& north = *station("North")->get_main_device();
    Rz::DeviceBase& south = *station("south")->get_main_device();
    Rz::DeviceBase& west = *station("West")->get_main_device();
    add_task(north, 1, "Program North");
    auto& south_task = add_task(south, 1, "Program south <b>now</b>");
    add_task(west, 2, "Urgent West");
    add_task(north, 0, "Some day");
    add_task(west, 1, "Hidden one", true);
    auto& twin = add_task(west, 1, "Same title");
    add_task(south, 1, "Same title");
    frame->get_todo_list()->set_model(frame->get_model());
    EXPECT_EQ(todo_entries(), (std::vector<std::string>{"[ ] Urgent West", "[ ] Program North",
                                                        "[ ] Program south <b>now</b>", "[ ] Same title",
                                                        "[ ] Same title", "[ ] Some day"}));
    look("todo-listed");

    // Choosing a task selects its station everywhere.
    choose_task(2);
    EXPECT_EQ(canvas_station(), station("south").get());
    EXPECT_EQ(frame->get_summary()->get_station().get(), station("south").get());
    EXPECT_NE(frame->get_todo_list()->get_description_page().find("Program south &lt;b&gt;now&lt;/b&gt;"),
              std::string::npos);

    // Ticking shows the date and the mark, and sorts nothing.
    toggle_task(2);
    EXPECT_TRUE(south_task.is_done());
    EXPECT_EQ(todo_entries()[2], "[x] Program south <b>now</b>");
    EXPECT_NE(frame->get_todo_list()->get_description_page().find("Completed on"), std::string::npos);
    // The second of two tasks of one title: its own entry takes the mark.
    twin.set_done(true);
    settle();
    EXPECT_EQ(todo_entries()[3], "[ ] Same title");
    EXPECT_EQ(todo_entries()[4], "[x] Same title");
    look("todo-ticked");

    // The description's link reaches the task; the window stays.
    choose_task(2);
    Tev::Gui::MyHtmlWindow* description = frame->get_todo_list()->get_description();
    wxHtmlLinkInfo info(wxString::FromUTF8(south_task.get_action_uri().c_str()));
    Tev::Gui::MyHtmlWindowLinkEvent link(Tev::Gui::EVT_MY_HTML_LINK, description->GetId(), info);
    link.SetEventObject(description);
    description->GetEventHandler()->ProcessEvent(link);
    EXPECT_FALSE(link.get_default_handling()) << "the window does not follow it";
    EXPECT_EQ(south_task.taken, 1);
    EXPECT_EQ(description->GetOpenedPage(), "");

    // Hide Completed: a tick takes the entry away and selects its successor.
    wxCheckBox* hide = frame->get_todo_list()->get_hide_completed();
    hide->SetValue(true);
    wxCommandEvent clicked(wxEVT_CHECKBOX, hide->GetId());
    clicked.SetInt(1);
    clicked.SetEventObject(hide);
    hide->GetEventHandler()->ProcessEvent(clicked);
    EXPECT_EQ(todo_entries(), (std::vector<std::string>{"[ ] Urgent West", "[ ] Program North", "[ ] Same title",
                                                        "[ ] Some day"}));
    choose_task(1);
    toggle_task(1);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return todo_entries().size() == 3; }));
    EXPECT_EQ(frame->get_todo_list()->get_list()->GetSelection(), 1);
    EXPECT_EQ(frame->get_todo_list()->get_list()->GetStringSelection(), "Same title");
    EXPECT_EQ(canvas_station(), station("south").get()) << "the successor's station";
    look("todo-hidden-completed");

    // Removing the selected task's device moves the selection.
    choose_task(2);
    ASSERT_EQ(frame->get_todo_list()->get_list()->GetStringSelection(), "Some day");
    frame->get_command_processor().submit_checked(new Command::DeleteDevice(station("North"), north.get_id()));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return todo_entries().size() == 2; }));
    EXPECT_EQ(frame->get_todo_list()->get_list()->GetSelection(), 1);
    look("todo-device-removed");

    // A rename sorts again and keeps the selected task selected.
    hide->SetValue(false);
    clicked.SetInt(0);
    hide->GetEventHandler()->ProcessEvent(clicked);
    ASSERT_EQ(todo_entries(), (std::vector<std::string>{"[ ] Urgent West", "[x] Program south <b>now</b>",
                                                        "[ ] Same title", "[x] Same title"}));
    choose_task(1);
    frame->get_command_processor().submit_checked(new Command::RenameStation(station("south"), "Zed"));
    EXPECT_FALSE(south_task.is_done()) << "a renamed station's settings are due again";
    settle();
    EXPECT_EQ(todo_entries(), (std::vector<std::string>{"[ ] Urgent West", "[x] Same title",
                                                        "[ ] Program south <b>now</b>", "[ ] Same title"}));
    EXPECT_EQ(frame->get_todo_list()->get_list()->GetSelection(), 2);

    // Removing the last task clears the description.
    for (const char* name : {"Zed", "West"})
        frame->get_command_processor().submit_checked(
            new Command::DeleteStation(frame->get_model(), station(name), canvas));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return todo_entries().empty(); }));
    EXPECT_EQ(frame->get_todo_list()->get_description_page(), "");
    EXPECT_EQ(model.get_stations().size(), 1u);
    look("todo-empty");
}

// Tasks of one priority follow their stations' numbers as numbers; the
// selected station deleted with the Delete key leaves nothing selected
// anywhere (no other station chosen in its place), and every pane says so.
TEST_F(PaneJourneys, NumberedStationsListInOrderAndADeletedSelectionLeavesNoneBehind)
{
    install({"KV380_201", "KV380_21", "KV380_3", "KV380_100"}, Rz::Testing::routing_logger_type);
    for (const char* name : {"KV380_201", "KV380_21", "KV380_3", "KV380_100"})
        add_task(*station(name)->get_main_device(), 1, (std::string("Program ") + name).c_str());
    frame->get_todo_list()->set_model(frame->get_model());
    show_pane("station-list");
    EXPECT_EQ(todo_entries(), (std::vector<std::string>{"[ ] Program KV380_3", "[ ] Program KV380_21",
                                                        "[ ] Program KV380_100", "[ ] Program KV380_201"}));
    look("numbered-tasks");

    // The user clicks KV380_21 and presses Delete.
    MyStationShape* chosen = canvas->find_station_shape(*station("KV380_21"));
    ASSERT_NE(chosen, nullptr);
    const wxRect at = chosen->get_window_rect();
    ASSERT_TRUE(input.click(canvas, at.GetPosition() + at.GetSize() / 2));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas_station() == station("KV380_21").get(); }));
    settle();
    ASSERT_EQ(frame->get_todo_list()->get_list()->GetStringSelection(), "Program KV380_21");
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    ASSERT_TRUE(input.key(canvas, WXK_DELETE));
    auto in_plan = [&](const char* name) {
        for (const auto& listed : frame->get_model()->get_stations())
            if (listed->get_name() == StrAsc(name))
                return true;
        return false;
    };
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return !in_plan("KV380_21"); }));
    // The panes rebuild at idle: what they show then.
    settle();
    EXPECT_EQ(canvas_station(), nullptr) << "the canvas shows " << canvas_station()->get_name().c_str() << " selected";
    EXPECT_FALSE(frame->get_selected_station());
    EXPECT_FALSE(frame->get_station_list()->get_selected_station());
    EXPECT_NE(frame->get_summary()->get_page().find("No summary available"), std::string::npos);
    EXPECT_EQ(frame->get_todo_list()->get_list()->GetSelection(), wxNOT_FOUND)
        << frame->get_todo_list()->get_list()->GetStringSelection().utf8_string();
    EXPECT_EQ(frame->get_todo_list()->get_description_page(), "");
    look("deleted-selection");

    // Undo brings the station back; choosing a task still selects its station.
    menu(wxID_UNDO);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return in_plan("KV380_21"); }));
    settle();
    choose_task(0);
    EXPECT_EQ(canvas_station(), station("KV380_3").get());
    EXPECT_EQ(frame->get_summary()->get_station().get(), station("KV380_3").get());
}

// An edit's tasks take and leave their own rows: the others stand (a row
// keeps the mark the test gave it, which a list cleared and filled again
// loses), and the list keeps its order, numbered names by number within a
// priority.
TEST_F(PaneJourneys, AnEditChangesOnlyItsOwnRowsOfTheToDoList)
{
    Rz::Model& model = install({"KV380_201", "KV380_21", "KV380_3", "KV380_100"}, Rz::Testing::routing_logger_type);
    for (const char* name : {"KV380_201", "KV380_21", "KV380_3", "KV380_100"})
        add_task(*station(name)->get_main_device(), 1, (std::string("Program ") + name).c_str());
    add_task(*station("KV380_100")->get_main_device(), 2, "Urgent KV380_100");
    PanelTodoList* pane = frame->get_todo_list();
    pane->set_model(frame->get_model());
    show_pane("station-list");
    wxCheckListBox* list = pane->get_list();
    ASSERT_EQ(todo_entries(), (std::vector<std::string>{"[ ] Urgent KV380_100", "[ ] Program KV380_3",
                                                        "[ ] Program KV380_21", "[ ] Program KV380_100",
                                                        "[ ] Program KV380_201"}));
    // Each row marked with its first title's number in the list.
    auto mark_rows = [&] {
        for (unsigned i = 0; i < list->GetCount(); ++i)
            list->SetClientData(i, reinterpret_cast<void*>(std::uintptr_t(i + 1)));
    };
    // The rows as "title mark", 0 for a row made since the marks.
    auto marked = [&] {
        std::vector<std::string> out;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            out.push_back(list->GetString(i).utf8_string() + " " +
                          std::to_string(reinterpret_cast<std::uintptr_t>(list->GetClientData(i))));
        return out;
    };
    mark_rows();
    const uint4 rebuilds = pane->get_rebuilds();

    // A station added with a task: one row, in its place by number.
    auto added = Rz::Testing::add_test_station(model, {Rz::Testing::routing_logger_type});
    added->set_name("KV380_30");
    add_task(*added->get_main_device(), 1, "Program KV380_30");
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return list->GetCount() == 6; }));
    settle();
    EXPECT_EQ(marked(), (std::vector<std::string>{"Urgent KV380_100 1", "Program KV380_3 2", "Program KV380_21 3",
                                                  "Program KV380_30 0", "Program KV380_100 4",
                                                  "Program KV380_201 5"}));
    EXPECT_GT(pane->get_rebuilds(), rebuilds) << "the notice rebuilt the list";
    look("todo-row-added");

    // A station deleted: its row goes, the others stand.
    mark_rows();
    ASSERT_TRUE(frame->get_command_processor().submit_checked(
        new Command::DeleteStation(frame->get_model(), station("KV380_21"))));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return list->GetCount() == 5; }));
    settle();
    EXPECT_EQ(marked(), (std::vector<std::string>{"Urgent KV380_100 1", "Program KV380_3 2", "Program KV380_30 4",
                                                  "Program KV380_100 5", "Program KV380_201 6"}));
    look("todo-row-removed");

    // Undone, it comes back in its place; a task ticked keeps its mark.
    mark_rows();
    menu(wxID_UNDO);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return list->GetCount() == 6; }));
    settle();
    EXPECT_EQ(marked(), (std::vector<std::string>{"Urgent KV380_100 1", "Program KV380_3 2", "Program KV380_21 0",
                                                  "Program KV380_30 3", "Program KV380_100 4",
                                                  "Program KV380_201 5"}));
    mark_rows();
    toggle_task(4);
    EXPECT_EQ(todo_entries()[4], "[x] Program KV380_100");
    EXPECT_EQ(marked()[4], "Program KV380_100 5");

    // A rename that moves a task: the rows between its old and new places
    // change, the rest stand.
    mark_rows();
    ASSERT_TRUE(frame->get_command_processor().submit_checked(new Command::RenameStation(station("KV380_3"), "KV380_99")));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return list->GetString(3) == "Program KV380_3"; }));
    settle();
    EXPECT_EQ(todo_entries(), (std::vector<std::string>{"[ ] Urgent KV380_100", "[ ] Program KV380_21",
                                                        "[ ] Program KV380_30", "[ ] Program KV380_3",
                                                        "[x] Program KV380_100", "[ ] Program KV380_201"}));
    EXPECT_EQ(marked(), (std::vector<std::string>{"Urgent KV380_100 1", "Program KV380_21 0", "Program KV380_30 0",
                                                  "Program KV380_3 0", "Program KV380_100 5",
                                                  "Program KV380_201 6"}));
    look("todo-row-moved");
}

TEST_F(PaneJourneys, TheWarningsListUnroutedDevicesUntilTheyAreLinked)
{
    Rz::Model& model = install({"A", "B"}, Rz::Testing::routing_logger_type);
    model.notify_changed();
    PanelWarnings* warnings = frame->get_warnings();
    // Said once: the second device's island, naming the first.
    const std::string unrouted = "No Pelgram route joins B:B_1 with A:A_1, the plan's one other Pelgram device";
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return warnings->get_page().find(unrouted) != std::string::npos; }))
        << warnings->get_page();
    EXPECT_NE(warnings->get_page().find(unrouted), std::string::npos) << warnings->get_page();
    EXPECT_EQ(warnings->get_page().find("There is no Pelgram route"), std::string::npos) << warnings->get_page();
    look("warnings-unrouted");

    // Moving a station rebuilds nothing.
    const uint4 rebuilds = warnings->get_rebuilds();
    frame->get_command_processor().submit_checked(
        new Command::MoveDevice(station("A"), 200, 300, station("A")->get_x(), station("A")->get_y()));
    // A rebuild would come at idle: once nothing waits, none came.
    settle();
    EXPECT_EQ(warnings->get_rebuilds(), rebuilds);

    // The link clears both in the same change, in one page.
    std::vector<SharedPtr<Rz::ProtocolStack>> mine, theirs;
    station("A")->get_main_device()->list_free_stacks(mine);
    station("B")->get_main_device()->list_free_stacks(theirs);
    std::vector<SharedPtr<Rz::DeviceLink>> candidates;
    Rz::find_possible_links(candidates, mine, theirs);
    ASSERT_FALSE(candidates.empty());
    frame->get_command_processor().submit_checked(new Command::AddStationLink(frame->get_model(), candidates.front()));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return warnings->get_page().find("No Pelgram route") == std::string::npos; }))
        << warnings->get_page();
    // A second page would come from an event still waiting.
    settle();
    EXPECT_EQ(warnings->get_page().find("No Pelgram route"), std::string::npos) << warnings->get_page();
    EXPECT_EQ(warnings->get_rebuilds(), rebuilds + 1) << "one page for the burst of notices";
    look("warnings-linked");
}

// The window lays a page out word by word: an edit that leaves a pane's
// page reading as it did keeps the page laid out (its top cell keeps the
// mark the test gave it), and one that changes it lays it out afresh.
TEST_F(PaneJourneys, APageThatReadsAsItDidIsNotLaidOutAgain)
{
    // The loggers' pages name each other; the peripheral's names none.
    Rz::Model& model = install({"A", "B", "C"}, Rz::Testing::routing_logger_type);
    Rz::Testing::add_test_station(model, {Rz::Testing::peripheral_type})->set_name("P");
    settle();
    frame->select_station(station("P"), true);
    settle();
    Tev::Gui::MyHtmlWindow* warnings = frame->get_warnings()->get_html();
    Tev::Gui::MyHtmlWindow* summary = frame->get_summary()->get_html();
    ASSERT_NE(frame->get_summary()->get_page().find("<h2>P</h2>"), std::string::npos) << frame->get_summary()->get_page();
    ASSERT_NE(frame->get_warnings()->get_page().find("C:C_1"), std::string::npos) << frame->get_warnings()->get_page();
    auto mark = [](Tev::Gui::MyHtmlWindow* html) { html->GetInternalRepresentation()->SetId("marked"); };
    auto kept = [](Tev::Gui::MyHtmlWindow* html) { return html->GetInternalRepresentation()->GetId() == "marked"; };
    mark(warnings);
    mark(summary);

    // A notice of a change that changed nothing: both read as they did.
    const std::string warnings_page = frame->get_warnings()->get_page();
    frame->get_model()->notify_changed();
    settle();
    EXPECT_EQ(frame->get_warnings()->get_page(), warnings_page);
    EXPECT_TRUE(kept(warnings)) << "the warnings were laid out again unchanged";
    EXPECT_TRUE(kept(summary)) << "the summary was laid out again unchanged";

    // Renaming C changes the warnings (which name it), not P's summary.
    ASSERT_TRUE(frame->get_command_processor().submit_checked(new Command::RenameStation(station("C"), "Sea")));
    ASSERT_TRUE(Tev::Testing::pump_until(
        [&] { return frame->get_warnings()->get_page().find("Sea:C_1") != std::string::npos; }))
        << frame->get_warnings()->get_page();
    settle();
    EXPECT_FALSE(kept(warnings)) << "the changed warnings were not shown";
    EXPECT_TRUE(kept(summary)) << "P's summary was laid out again unchanged";
    look("pages-kept");

    // Choosing another station shows its page.
    frame->select_station(station("B"), true);
    settle();
    EXPECT_NE(frame->get_summary()->get_page().find("<h2>B</h2>"), std::string::npos) << frame->get_summary()->get_page();
    EXPECT_FALSE(kept(summary));
}

TEST_F(PaneJourneys, FiveHundredUnlinkedPelgramDevicesShowTheirWarningsPage)
{
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i)
        names.push_back("S" + std::to_string(i));
    std::vector<const char*> pointers;
    for (const auto& name : names)
        pointers.push_back(name.c_str());
    const auto began = std::chrono::steady_clock::now();
    install(pointers, Rz::Testing::routing_logger_type);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    std::printf("500 unlinked Pelgram devices: installed with their panes in %lld ms\n",
                static_cast<long long>(took.count()));
    const auto page_began = std::chrono::steady_clock::now();
    frame->get_warnings()->refresh();
    const auto page_took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - page_began);
    std::printf("their warnings page: %lld ms\n", static_cast<long long>(page_took.count()));
    RecordProperty("warnings_page_ms", std::to_string(page_took.count()));
    // Each device's list holds the 499 others; the page says each island
    // but the first once, and cuts nothing off.
    const std::string& page = frame->get_warnings()->get_page();
    std::size_t lines = 0;
    for (auto at = page.find("<li>"); at != std::string::npos; at = page.find("<li>", at + 1))
        ++lines;
    EXPECT_EQ(lines, 499u);
    EXPECT_NE(page.find("No Pelgram route joins S499:S499_1 with any of the other 499 Pelgram devices of the plan "
                        "(in 499 stations)"),
              std::string::npos);
    EXPECT_EQ(page.find("Only the first"), std::string::npos);
    look("warnings-five-hundred");
}

TEST_F(PaneJourneys, TheFramesBindingsReachTheirHandlers)
{
    install({"A", "B"});
    frame->select_station(station("A"), true);
    // 6147 to 6269 add a peripheral of the type (here none makes code 0 or 122).
    for (int id : {6147, 6269}) {
        wxString seen;
        wxTEST_DIALOG(menu(id), wxExpectModal<wxMessageDialog>(wxID_OK));
    }
    // 6270 links stations.
    {
        wxString title;
        wxTEST_DIALOG(menu(6270), Plotwise::Testing::ExpectTitled<DlgAddStationLink>(wxID_CANCEL, &title));
        EXPECT_EQ(title, "Add Link Between Stations");
    }
    // Undo's and Redo's update-UI.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    frame->get_command_processor().submit_checked(new Command::RenameStation(station("B"), "Bee"));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_REDO));
    menu(wxID_UNDO);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_REDO));
    // Escape takes the hand tool and closes nothing.
    menu(ID_LINK_TOOL);
    EXPECT_EQ(canvas->get_tool(), ID_LINK_TOOL);
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    ASSERT_TRUE(input.key(canvas, WXK_ESCAPE));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_tool() == ID_HAND_TOOL; })) << canvas->get_tool();
    EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    look("bindings");
}

} // namespace

// In a small window, and again after the program is started anew with the
// layout it kept, the to-do list's detail box keeps a few lines with its
// link, instead of being squashed out by the list.
TEST_F(PaneJourneys, TheToDoDetailKeepsItsRoomInASmallWindowAndAfterReopening)
{
    frame->get_model()->set_changed(false);
    ASSERT_TRUE(exit_frame());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "a small window" : "reopened");
        config.reset();
        config = std::make_unique<AppConfig>(work());
        config->frame_width = 640;
        config->frame_height = 480;
        open_program_frame();
        canvas = frame->get_canvas();
        install({"North", "south"}, Rz::Testing::routing_logger_type);
        add_task(*station("North")->get_main_device(), 1, "Program North");
        add_task(*station("south")->get_main_device(), 1, "Program south");
        frame->get_todo_list()->set_model(frame->get_model());
        choose_task(0);
        settle();
        PanelTodoList* pane = frame->get_todo_list();
        Tev::Gui::MyHtmlWindow* detail = pane->get_description();
        EXPECT_GE(detail->GetClientSize().y, 3 * detail->GetCharHeight()) << "squashed";
        EXPECT_TRUE(wxRect(pane->GetClientSize()).Contains(detail->GetRect())) << "cut off";
        EXPECT_NE(pane->get_description_page().find("Program North"), std::string::npos);
        look("todo-detail-" + std::string(run == 0 ? "small-window" : "reopened"));
        frame->get_model()->set_changed(false);
        ASSERT_TRUE(exit_frame());
    }
}
