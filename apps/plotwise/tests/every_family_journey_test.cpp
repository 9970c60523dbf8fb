// A journey under Xvfb as a new user takes it: on the device library built
// beside the planner, one station of every family the palette offers is
// placed with its palette tool where the canvas is clicked (a new station's
// properties taken as they come), and each set-up task of the to-do list is
// followed by its link: every one opens the live set-up over its device's
// summary, none ends in a message box. The plan, each dialog and the menus
// are looked at on the way.
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/dialogs/dlg_add_peripheral.h"
#include "apps/plotwise/dialogs/dlg_tunevo_setup.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/panels/panel_todo_list.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "gui/html_window.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/live/tests/support/live_fixture.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "transport/uri.h"
#include "foundation/xml.h"
#include "tunevo/summary/config_summary.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/control.h>
#include <wx/html/htmlwin.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <iterator>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Testing::save_screenshot;
namespace Rz = Tev::Rezevud;

// The library the build puts beside the program.
const char* const beside_the_program = TEV_BINARY_DIR "/apps/plotwise/library/en/v2";

// One station type of each family of models, as the palette names them.
const uint4 family_types[] = {
    1,   // KV2700 (the KVx700 family)
    97,  // KV2700X
    65,  // KV9
    99,  // TORVEX 7
    76,  // KV640
    110, // KV690
    108, // ZJM5
    69,  // HZ731V
    5,   // KV36X-PG
    6,   // KV560
    37,  // Galecrest 118
    23,  // YV310
    61,  // YV520
    62,  // YV580
    98,  // YV581
    17,  // JX293
    75,  // JX294
    11,  // JX263
    71,  // JX263A
    78,  // JX271
    49,  // JX281
    64,  // JX700M
    44,  // PV820
    54,  // DX370
    32,  // BZ410
    55,  // HKB300
    58,  // HKS410
    22,  // UB760
    59,  // LF350
    28,  // Harvex
    18,  // YM410
    63,  // Third Party Radio
    120, // QS746
};

// The texts between double quotes: what instructions name as a box or a
// button of the window.
std::vector<std::string> quoted_names(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        out.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return out;
}

// The labels of the window's controls (mnemonics taken out).
void collect_labels(wxWindow* window, std::set<std::string>& labels)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* control = dynamic_cast<wxControl*>(child))
            labels.insert(control->GetLabelText().utf8_string());
        collect_labels(child, labels);
    }
}

class EveryFamily : public Plotwise::Testing::FrameJourney {
protected:
    EveryFamily() : FrameJourney("EveryFamily::MessageWindow") {}

    void SetUp() override
    {
        FrameJourney::SetUp();
        Rz::set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager(beside_the_program)));
        live_config = std::make_unique<AppConfig>(work());
        Rz::LiveSetupServices opener;
        opener.config = [this] { return live_config.get(); };
        opener.timer = [this] { return services->get_timer_ptr(); };
        opener.parent = []() -> wxWindow* { return nullptr; };
        opener.engine_library = [] { return StrAsc(Rz::Testing::engine_library().c_str()); };
        Rz::register_live_setup_opener(opener);
    }
    void TearDown() override
    {
        Rz::set_live_setup_opener({});
        FrameJourney::TearDown();
        live_config.reset();
        Rz::set_summary_library({});
    }

    // Places a station of the type with its tool at the point; true when
    // the plan has one more station.
    bool place(uint4 type, wxPoint at)
    {
        const std::size_t before = frame->get_model()->get_stations().size();
        wxCommandEvent tool(wxEVT_MENU, int(Rz::DeviceCreator::tool_of_type(type)));
        frame->ProcessWindowEvent(tool);
        Tev::Testing::ModalDriver<Plotwise::DlgProperties> properties(
            [](Plotwise::DlgProperties* dialog) { dialog->EndModal(wxID_OK); });
        EXPECT_TRUE(input.click(frame->get_canvas(), at));
        return Tev::Testing::pump_until([&] { return frame->get_model()->get_stations().size() == before + 1; }, 10s);
    }
    // Chooses the to-do list's entry and follows the link of its description.
    void follow_task(int index, const Rz::TodoItemBase& task)
    {
        wxCheckListBox* list = frame->get_todo_list()->get_list();
        list->SetSelection(index);
        wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
        chosen.SetInt(index);
        chosen.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(chosen);
        settle();
        Tev::Gui::MyHtmlWindow* description = frame->get_todo_list()->get_description();
        wxHtmlLinkInfo info(wxString::FromUTF8(task.get_action_uri().c_str()));
        Tev::Gui::MyHtmlWindowLinkEvent link(Tev::Gui::EVT_MY_HTML_LINK, description->GetId(), info);
        link.SetEventObject(description);
        description->GetEventHandler()->ProcessEvent(link);
    }

    std::unique_ptr<AppConfig> live_config;
    Tev::Testing::UserInput input;
};

} // namespace

TEST_F(EveryFamily, ANewUserPlacesOneStationOfEachAndEverySetUpLinkOpensItsSummary)
{
    open_roomy_frame();
    MyCanvas* canvas = frame->get_canvas();
    // The places of a grid the canvas shows, a station apart.
    std::vector<wxPoint> places;
    const wxSize size = canvas->GetClientSize();
    for (int y = 50; y + 40 < size.y; y += 90)
        for (int x = 50; x + 40 < size.x; x += 95)
            if (wxFindWindowAtPoint(canvas->ClientToScreen(wxPoint(x, y))) == canvas)
                places.emplace_back(x, y);
    ASSERT_GE(places.size(), std::size(family_types)) << "room for every family";
    std::size_t placed = 0;
    for (uint4 type : family_types) {
        SCOPED_TRACE(Rz::DeviceCreator::find(type).get_model_name().c_str());
        ASSERT_TRUE(place(type, places[placed]));
        ++placed;
    }
    // The cell module, which needs a datalogger that takes it, dropped on
    // the KV9's station as a user adds a peripheral.
    {
        SharedPtr<Rz::Station> logger;
        for (const auto& station : frame->get_model()->get_stations())
            if (station->get_main_device()->get_type_code() == 65)
                logger = station;
        ASSERT_TRUE(logger);
        const std::size_t devices = logger->get_devices().size();
        wxCommandEvent tool(wxEVT_MENU, int(Rz::DeviceCreator::tool_of_type(117)));
        frame->ProcessWindowEvent(tool);
        Tev::Testing::ModalDriver<DlgAddPeripheral> add([](DlgAddPeripheral* dialog) {
            save_screenshot(dialog, "add-cell-module");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->GetEventHandler()->ProcessEvent(ok);
        });
        const wxRect shape = canvas->find_station_shape(*logger)->get_window_rect();
        const wxPoint on_it = shape.GetPosition() + shape.GetSize() / 2;
        ASSERT_TRUE(input.move(canvas, on_it));
        settle_drawn();
        ASSERT_TRUE(input.click(canvas, on_it));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return logger->get_devices().size() == devices + 1; }, 10s));
        EXPECT_TRUE(add.saw_dialog());
    }
    settle_drawn();
    save_screenshot(frame, "every-family-placed");
    {
        Tev::Testing::MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
    }

    // Each set-up task: its link opens the live set-up over the summary.
    const Plotwise::TaskList tasks = frame->get_todo_list()->get_tasks();
    int followed = 0;
    for (std::size_t index = 0; index < tasks.size(); ++index) {
        const auto* task = dynamic_cast<const Rz::TunevoTodoItem*>(tasks[index].get_rep());
        if (task == nullptr)
            continue;
        const std::string device = Rz::summary_device_label(*task->get_device()).c_str();
        SCOPED_TRACE(device);
        Tev::Testing::BoxRecorder boxes;
        std::string title;
        Tev::Testing::ModalDriver<Rz::DlgTunevoSetup> setup([&](Rz::DlgTunevoSetup* dialog) {
            title = dialog->GetTitle().utf8_string();
            std::string shot = "setup-" + device;
            for (char& c : shot)
                if (c == ':' || c == ' ')
                    c = '-';
            save_screenshot(dialog, shot);
            dialog->EndModal(wxID_CANCEL);
        });
        follow_task(int(index), *task);
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return setup.saw_dialog(); }, 10s));
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
        EXPECT_EQ(title, "Setup Dialog for " + device);
        ++followed;
    }
    EXPECT_GT(followed, 0);
    save_screenshot(frame, "every-family-followed");
}

// Every type of the library the planner sets up live, each in a station of
// its own: its set-up window says how to reach the device, naming only the
// boxes and buttons the window has, and the summary it saves is named after
// the model, as the summary's heading names it.
TEST_F(EveryFamily, EverySetUpWindowSaysHowToReachItsDeviceAndSavesUnderItsName)
{
    Rz::Model plan;
    std::vector<Rz::TunevoTodoItem*> items;
    for (auto entry = Rz::DeviceCreator::registry_begin(); entry != Rz::DeviceCreator::registry_end(); ++entry) {
        const uint4 type = entry->first;
        SharedPtr<Rz::Station> station;
        try {
            station = Rz::Testing::add_test_station(plan, {type});
        } catch (const std::exception&) {
            continue;   // a type that stands in no station of its own
        }
        station->set_name(("S" + std::to_string(type)).c_str());
        station->get_main_device()->set_name(entry->second->get_model_name());
        for (const auto& task : station->get_main_device()->get_todo_items())
            if (auto* item = dynamic_cast<Rz::TunevoTodoItem*>(task.get_rep()))
                items.push_back(item);
    }
    ASSERT_FALSE(items.empty());
    for (Rz::TunevoTodoItem* item : items) {
        const std::string device = Rz::summary_device_label(*item->get_device()).c_str();
        SCOPED_TRACE(device);
        SharedPtr<Tev::Tunevo::ConfigSummary> summary;
        try {
            summary = item->get_tunevo_device()->make_config_summary();
        } catch (const std::exception&) {
        }
        if (!summary.get_rep() || !summary->get_device_desc().get_rep())
            continue;   // a device that needs more of a plan than a station of its own
        std::string instructions;
        std::set<std::string> labels;
        Tev::Testing::ModalDriver<Rz::DlgTunevoSetup> setup([&](Rz::DlgTunevoSetup* dialog) {
            instructions = dialog->get_instructions()->ToText().utf8_string();
            collect_labels(dialog, labels);
            std::string shot = "instructions-" + device;
            for (char& c : shot)
                if (c == ':' || c == ' ')
                    c = '-';
            save_screenshot(dialog, shot);
            dialog->EndModal(Rz::DlgTunevoSetup::id_cancel);
        });
        Tev::Testing::BoxRecorder boxes;
        EXPECT_TRUE(item->execute(Tev::Uri(item->get_action_uri())));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return setup.saw_dialog(); }, 10s))
            << (boxes.shown.empty() ? std::string("no window") : boxes.shown.front());
        EXPECT_NE(instructions.find_first_not_of(" \n\t"), std::string::npos) << "no instructions";
        for (const std::string& named : quoted_names(instructions))
            EXPECT_EQ(labels.count(named), 1u) << "\"" << named << "\" is no part of the window: " << instructions;
        // What Save writes names the model as the summary's heading does.
        Tev::Xml::Element written(u"device-config");
        summary->write(written);
        StrAsc model_no;
        written.get_attr_str(model_no, u"model-no");
        EXPECT_EQ(std::string(model_no.c_str()), std::string(summary->get_present_model_no().c_str()));
    }
}
