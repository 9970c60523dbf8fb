// Strandview's frame with the keyboard alone, keys typed as a user types
// them: Ctrl+Q is File > Exit wherever the focus is; Escape closes an open
// menu; +, - and their kin zoom the graph; Tab reaches the toolbar's
// controls, the zoom box among them.
#include "apps/strandview/tests/support/graph_fixture.h"

#include "apps/strandview/canvas.h"
#include "gui/controls.h"
#include "testsupport/gui/menu_opener.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using Tev::Testing::pump_until;
using StrandviewKeys = Strandview::Testing::StrandviewTest;
using StrandviewKeysLoggedOn = Strandview::Testing::GraphTest;

} // namespace

TEST_F(StrandviewKeys, CtrlQIsExitWhereverTheFocusIs)
{
    ASSERT_TRUE(start());
    // The node list's check box: a control the frame itself does not handle keys for.
    wxWindow* focused = wxWindow::FindWindowByLabel("Sort by name", frame);
    ASSERT_NE(focused, nullptr);
    ASSERT_TRUE(Tev::Testing::focus(focused));
    Tev::Testing::save_screenshot(frame, "before-ctrl-q");
    input.key(focused, 'Q', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return app().get_frame() == nullptr; }, std::chrono::seconds(10)));
}

// Escape closes the File and the View menu (the frame's own Escape, which
// ends the graph's selection, once took it from them).
TEST_F(StrandviewKeys, EscapeClosesAnOpenMenu)
{
    ASSERT_TRUE(start());
    wxMenu* closed = nullptr;
    auto on_close = [&](wxMenuEvent& event) {
        closed = event.GetMenu();
        event.Skip();
    };
    frame->Bind(wxEVT_MENU_CLOSE, on_close);
    for (std::size_t index : {std::size_t(0), std::size_t(1)}) {
        SCOPED_TRACE(index);
        Tev::Testing::MenuOpener menus(frame);
        closed = nullptr;
        ASSERT_TRUE(menus.open(index));
        Tev::Testing::save_screenshot(frame, "menu-open-" + std::to_string(index));
        wxUIActionSimulator simulator;
        simulator.Char(WXK_ESCAPE);
        EXPECT_TRUE(pump_until([&] { return closed == frame->GetMenuBar()->GetMenu(index); },
                               std::chrono::seconds(5)))
            << "Escape left the menu open";
    }
    frame->Unbind(wxEVT_MENU_CLOSE, on_close);
}

// On the graph, + and - step the zoom in and out, as do Ctrl with them and
// the keypad's; the zoom box shows each.
TEST_F(StrandviewKeys, PlusAndMinusZoomTheGraph)
{
    ASSERT_TRUE(start());
    Strandview::MyCanvas* canvas = frame->get_canvas();
    wxComboBox* zoom = frame->get_zoom_box();
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    const struct {
        int key;
        int modifiers;
        double scale;
        const char* text;
    } keys[] = {
        {'+', wxMOD_SHIFT, 1.25, "125%"},
        {'+', wxMOD_CONTROL | wxMOD_SHIFT, 1.5, "150%"},
        {'=', wxMOD_CONTROL, 2.0, "200%"},
        {WXK_NUMPAD_ADD, wxMOD_NONE, 4.0, "400%"},
        {'-', wxMOD_NONE, 2.0, "200%"},
        {'-', wxMOD_CONTROL, 1.5, "150%"},
        {WXK_NUMPAD_SUBTRACT, wxMOD_NONE, 1.25, "125%"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.text);
        ASSERT_TRUE(input.key(canvas, k.key, k.modifiers));
        EXPECT_TRUE(pump_until([&] { return canvas->get_scale() == k.scale; })) << canvas->get_scale();
        EXPECT_EQ(zoom->GetValue(), k.text);
    }
    // Typed into the zoom box, they are its text.
    ASSERT_TRUE(input.type(zoom, "+"));
    EXPECT_DOUBLE_EQ(canvas->get_scale(), 1.25);
}

// From the node list, Tab goes round the frame through the log's controls
// and the toolbar's: the router choice, the check boxes and the zoom box,
// where a typed zoom and Enter zoom the graph; Shift+Tab goes back.
TEST_F(StrandviewKeysLoggedOn, TabReachesTheToolbarAndTheZoomBox)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    wxWindow* start_at = wxWindow::FindWindowByLabel("Sort by name", frame);
    ASSERT_NE(start_at, nullptr);
    ASSERT_TRUE(Tev::Testing::focus(start_at));
    wxComboBox* zoom = frame->get_zoom_box();
    std::set<std::string> reached;
    std::vector<std::string> path;
    for (int i = 0; i < 30 && Tev::Testing::focused_within(zoom) == nullptr; ++i) {
        wxWindow* now = Tev::Testing::focused_within(frame);
        ASSERT_NE(now, nullptr) << "the focus left the frame after " << i << " presses";
        path.push_back(now->GetName().utf8_string() + " \"" + now->GetLabel().utf8_string() + "\"");
        reached.insert(now->GetName().utf8_string() + " " + now->GetLabel().utf8_string());
        ASSERT_TRUE(input.key(now, WXK_TAB));
        ASSERT_TRUE(pump_until([&] { return Tev::Testing::focused_within(frame) != now; }))
            << "Tab left the focus in " << path.back();
    }
    std::string walked;
    for (const std::string& step : path)
        walked += step + "; ";
    ASSERT_NE(Tev::Testing::focused_within(zoom), nullptr) << "Tab never reached the zoom box: " << walked;
    EXPECT_TRUE(reached.count("choice ")) << walked;
    for (const char* check : {"Show List View", "Show Log", "Show Hop Metrics"})
        EXPECT_TRUE(reached.count(std::string("MyCheckBox ") + check)) << check << ": " << walked;
    Tev::Testing::save_screenshot(frame, "zoom-box-by-tab");
    zoom->SetValue("");
    ASSERT_TRUE(input.type(zoom, "200"));
    ASSERT_TRUE(input.key(zoom, WXK_RETURN));
    EXPECT_TRUE(pump_until([&] { return frame->get_canvas()->get_scale() == 2.0; })) << frame->get_canvas()->get_scale();
    ASSERT_TRUE(input.key(zoom, WXK_TAB, wxMOD_SHIFT));
    EXPECT_TRUE(pump_until([&] { return Tev::Testing::focused_within(zoom) == nullptr; }))
        << "Shift+Tab stayed in the zoom box";
    wxWindow* back = Tev::Testing::focused_within(frame);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLabel(), "Show Hop Metrics");
}
