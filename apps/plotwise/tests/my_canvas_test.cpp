// The geographic view held by a window of the test's own rather than the
// main frame: the steps of its tools (a dragged link, a dropped station)
// reach the history it was given, Undo and Redo there take the drawing
// along, and what it tells its host (a refusal's sentence, the tool it kept
// or gave back) arrives through CanvasHost.

#include "apps/plotwise/canvas/canvas_host.h"
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/commands/plan_command_processor.h"
#include "apps/plotwise/dialogs/dlg_add_station_link.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/tests/support/placing_devices.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Tev::Testing::pump_until;

// A bare top-level window as the canvas's host: its own history, and a
// record of the sentences and the tools the canvas tells it.
class TestHost : public wxFrame, public CanvasHost {
public:
    explicit TestHost(AppConfig& config)
        : wxFrame(nullptr, wxID_ANY, "canvas host", wxPoint(0, 0), wxSize(700, 500))
    {
        canvas = new MyCanvas(this, config, history, *this);
    }

    void show_status(const StrAsc& sentence) override { sentences.emplace_back(sentence.c_str()); }
    void on_tool_changed(int tool) override { tools.push_back(tool); }

    Command::PlanCommandProcessor history;
    MyCanvas* canvas = nullptr;
    std::vector<std::string> sentences;
    std::vector<int> tools;
};

class CanvasInItsOwnHost : public Plotwise::Testing::FrameJourney {
protected:
    CanvasInItsOwnHost() : FrameJourney("CanvasHostJourneys::MessageWindow") {}

    void SetUp() override
    {
        FrameJourney::SetUp();
        Tev::Rezevud::Testing::register_test_types();
        Tev::Rezevud::Testing::register_placing_types();
        config = std::make_unique<AppConfig>(work());
        host = new TestHost(*config);
        host->Show();
        ASSERT_TRUE(pump_until([&] { return host->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        if (host != nullptr) {
            host->canvas->set_model(Tev::SharedPtr<Tev::Rezevud::Model>());
            wxWeakRef<wxFrame> alive(host);
            host->Destroy();
            pump_until([&] { return !alive; });
        }
        FrameJourney::TearDown();
    }

    // B, a Pelgram logger, and C, a logger that may link to it.
    void show_plan()
    {
        using namespace Tev::Rezevud::Testing;
        model = Tev::SharedPtr<Tev::Rezevud::Model>::make();
        b = add_test_station(*model, {pelgram_logger_type});
        b->set_name("B");
        b->set_position(320, 110);
        c = add_test_station(*model, {activity_logger_type});
        c->set_name("C");
        c->set_position(150, 270);
        host->canvas->set_model(model);
        model->set_changed(false);
        Tev::Testing::pump_for(std::chrono::milliseconds(200));
    }
    wxPoint centre_of(const Tev::Rezevud::Station& station) const
    {
        const wxRect rect = host->canvas->find_station_shape(station)->get_window_rect();
        return rect.GetPosition() + rect.GetSize() / 2;
    }

    TestHost* host = nullptr;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    Tev::SharedPtr<Tev::Rezevud::Station> b;
    Tev::SharedPtr<Tev::Rezevud::Station> c;
    Tev::Testing::UserInput input;
};

// A link dragged from C to B: the dialog's OK hands one step to the host's
// history, the line stands; Undo takes link and line away, Redo brings both
// back. A second drag is refused, and the host's status line says why.
TEST_F(CanvasInItsOwnHost, ADraggedLinkIsAStepOfTheHostsHistory)
{
    show_plan();
    MyCanvas& canvas = *host->canvas;
    ASSERT_TRUE(c->can_link_to(*b));
    canvas.set_tool(MyCanvas::link_tool_id);

    Tev::Testing::ModalDriver<DlgAddStationLink> driver([&](DlgAddStationLink* dialog) {
        EXPECT_EQ(dialog->get_first_choice()->get_selected_data(), int(c->get_id()));
        EXPECT_EQ(dialog->get_second_choice()->get_selected_data(), int(b->get_id()));
        EXPECT_TRUE(input.click(dialog->get_ok(), wxPoint(10, 10)));
    });
    ASSERT_TRUE(input.drag(&canvas, centre_of(*c), centre_of(*b)));
    ASSERT_TRUE(pump_until([&] { return driver.saw_dialog() && !model->get_links().empty(); },
                           std::chrono::seconds(10)));
    ASSERT_EQ(model->get_links().size(), 1u);
    const auto made = model->get_links().front();
    EXPECT_NE(canvas.find_link_shape(*made), nullptr);
    EXPECT_EQ(host->history.GetCommands().GetCount(), 1u) << "one step, in the host's history";
    EXPECT_TRUE(host->history.CanUndo());
    ASSERT_TRUE(pump_until([&] { return !host->tools.empty(); }));
    EXPECT_EQ(host->tools, std::vector<int>{MyCanvas::link_tool_id}) << "the host is told the tool stays";
    EXPECT_EQ(canvas.get_tool(), MyCanvas::link_tool_id);
    EXPECT_TRUE(Tev::Testing::quiet());
    Tev::Testing::save_screenshot(host, "canvas-host-linked");

    ASSERT_TRUE(host->history.Undo());
    EXPECT_TRUE(model->get_links().empty());
    EXPECT_EQ(canvas.find_link_shape(*made), nullptr) << "the line goes with the link";
    EXPECT_TRUE(Tev::Testing::quiet());
    Tev::Testing::save_screenshot(host, "canvas-host-undone");
    ASSERT_TRUE(host->history.Redo());
    ASSERT_EQ(model->get_links().size(), 1u);
    EXPECT_NE(canvas.find_link_shape(*model->get_links().front()), nullptr) << "the line comes back with it";

    // Linked already: the release is refused and the host's status line
    // says why (released on B's corner: the line covers its centre).
    host->sentences.clear();
    const wxRect b_rect = canvas.find_station_shape(*b)->get_window_rect();
    ASSERT_TRUE(input.drag(&canvas, centre_of(*c), b_rect.GetTopLeft() + wxPoint(3, 3)));
    ASSERT_TRUE(pump_until([&] { return !host->sentences.empty() && !host->sentences.back().empty(); }));
    EXPECT_EQ(host->sentences.back(), "B and C are already linked.");
    EXPECT_EQ(host->history.GetCommands().GetCount(), 1u) << "no step for a refused link";
    Tev::Testing::save_screenshot(host, "canvas-host-refused");
}

// A device tool's drop on the empty canvas: what it places is a step of the
// host's history (withdrawn again when the new station's properties are
// cancelled), and the host hears of the hand tool coming back and of why a
// drop placed nothing.
TEST_F(CanvasInItsOwnHost, ADropsStepIsTheHostsAndTheHostHearsTheToolComeBack)
{
    using namespace Tev::Rezevud::Testing;
    show_plan();
    MyCanvas& canvas = *host->canvas;
    struct Drop {
        const char* name;
        uint4 type;
        int properties_answer;   // 0: no properties dialog
        std::size_t stations_added;
        std::size_t steps_added;
        const char* said;   // what the status line's last sentence holds
    };
    const Drop drops[] = {
        {"a radio cannot stand alone", placed_radio_type, 0, 0, 0, "cannot stand as a station"},
        {"a logger's properties cancelled", placed_logger_type, wxID_CANCEL, 0, 0, ""},
        {"a logger's properties confirmed", placed_logger_type, wxID_OK, 1, 1, ""},
    };
    const wxPoint empty(500, 250);
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.name);
        const std::size_t stations = model->get_stations().size();
        const std::size_t steps = host->history.GetCommands().GetCount();
        host->tools.clear();
        host->sentences.clear();
        canvas.set_tool(int(Tev::Rezevud::DeviceCreator::tool_of_type(drop.type)));
        bool asked = false;
        Tev::Testing::ModalDriver<Plotwise::DlgProperties> properties([&](Plotwise::DlgProperties* dialog) {
            asked = true;
            dialog->EndModal(drop.properties_answer);
        });
        ASSERT_TRUE(input.move(&canvas, empty));
        ASSERT_TRUE(input.click(&canvas, empty));
        ASSERT_TRUE(pump_until([&] { return !host->tools.empty() && (drop.properties_answer == 0 || asked); },
                               std::chrono::seconds(10)));
        // A properties dialog that must not open would be waiting in the loop.
        ASSERT_TRUE(Tev::Testing::quiet());
        EXPECT_EQ(asked, drop.properties_answer != 0);
        EXPECT_EQ(host->tools, std::vector<int>{MyCanvas::hand_tool}) << "the host is told the hand tool is back";
        EXPECT_EQ(canvas.get_tool(), MyCanvas::hand_tool);
        EXPECT_EQ(model->get_stations().size(), stations + drop.stations_added);
        EXPECT_EQ(host->history.GetCommands().GetCount(), steps + drop.steps_added);
        if (*drop.said != 0) {
            ASSERT_FALSE(host->sentences.empty());
            EXPECT_NE(host->sentences.back().find(drop.said), std::string::npos) << host->sentences.back();
        }
        Tev::Testing::save_screenshot(host, std::string("canvas-host-drop-") + std::to_string(&drop - drops));
    }
    ASSERT_TRUE(host->history.Undo());
    EXPECT_EQ(model->get_stations().size(), 2u) << "Undo takes the placed station away";
}

} // namespace
