// Journeys on the panes beside the graph: the widths the user gave the node
// list and the log come back at the next start (also under a window
// manager, which first shows a frame at a size of next to nothing), and a
// frame made smaller than its panes can be read at stops at a size where
// they still read.
#include "apps/strandview/tests/support/strandview_fixture.h"

#include "apps/strandview/canvas.h"
#include "apps/strandview/node_list.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/window_manager.h"

#include <wx/combobox.h>
#include <wx/grid.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strandview::MyFrame;
using Tev::Testing::pump_until;

class Panes : public Strandview::Testing::StrandviewTest {
protected:
    // Runs the frames that follow under a window manager, or (off) ends it.
    bool manage(bool on)
    {
        manager.reset();
        if (!on)
            return true;
        manager = std::make_unique<Tev::Testing::WindowManager>();
        EXPECT_TRUE(manager->running()) << manager->error();
        return manager->running();
    }

    std::unique_ptr<Tev::Testing::WindowManager> manager;
};

// Where a pane's window lies in the frame's client area.
wxRect pane_rect(MyFrame* frame, const char* name)
{
    wxWindow* window = frame->get_pane_manager().GetPane(name).window;
    return wxRect(frame->ScreenToClient(window->GetScreenPosition()), window->GetSize());
}

std::string size_text(const wxSize& size) { return std::to_string(size.x) + " x " + std::to_string(size.y); }

// The panes are laid out for the frame's size: the log at its right edge,
// the status bar at its bottom.
bool laid_out_for_size(MyFrame* frame)
{
    const wxSize client = frame->GetClientSize();
    return std::abs(pane_rect(frame, "log-window").GetRight() - (client.x - 1)) <= 3 &&
           std::abs(pane_rect(frame, "statusbar").GetBottom() - (client.y - 1)) <= 3;
}

TEST_F(Panes, TheWidthsTheUserGaveThePanesComeBackAtTheNextStart)
{
    // Under the window manager first: the process's first frame there is
    // shown at next to no size while the manager's frame comes round it.
    for (bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "under a window manager" : "without a window manager");
        ASSERT_TRUE(manage(managed));
        // A first start: the default layout, each pane as wide as its controls want.
        std::filesystem::remove_all(config_dir());
        ASSERT_TRUE(start());
        if (managed) {
            // Once the manager has drawn its frame round the window and the
            // toolkit has heard how large that frame is: the window's size
            // holds its borders then.
            EXPECT_TRUE(pump_until([&] { return frame->GetSize().x > frame->GetClientSize().x; }))
                << "the toolkit heard of no frame round the window";
            ASSERT_TRUE(quiet());
        }
        EXPECT_TRUE(pump_until([&] {
            return pane_rect(frame, "node-list").width >= 200 && pane_rect(frame, "log-window").width >= 200;
        })) << "the node list is " << pane_rect(frame, "node-list").width << " wide, the log "
            << pane_rect(frame, "log-window").width;
        Tev::Testing::save_screenshot(frame, std::string("first-start-") + (managed ? "managed" : "bare"));
        // Wide enough for the graph's third beside both.
        const wxSize wide(1200, 700);
        frame->SetSize(wide);
        ASSERT_TRUE(pump_until([&] { return frame->GetSize() == wide; })) << size_text(frame->GetSize());
        ASSERT_TRUE(pump_until([&] { return laid_out_for_size(frame); }));

        // The user drags the sash beside each pane: the list wider, the log too.
        auto drag_sash = [&](const char* name, bool right_of_pane, int by) {
            const wxRect pane = pane_rect(frame, name);
            const wxRect graph = pane_rect(frame, "canvas");
            const int x = right_of_pane ? (pane.GetRight() + graph.x) / 2 : (graph.GetRight() + pane.x) / 2;
            const wxPoint from(x, graph.y + graph.height / 2);
            const int width = pane.width;
            ASSERT_TRUE(input.drag(frame, from, from + wxPoint(by, 0)));
            ASSERT_TRUE(pump_until([&] { return pane_rect(frame, name).width != width; })) << name << " kept its width";
            ASSERT_TRUE(quiet());
        };
        const int list_before = pane_rect(frame, "node-list").width;
        const int log_before = pane_rect(frame, "log-window").width;
        drag_sash("node-list", true, 420 - list_before);
        drag_sash("log-window", false, log_before - 300);
        const int list_wanted = pane_rect(frame, "node-list").width;
        const int log_wanted = pane_rect(frame, "log-window").width;
        EXPECT_GT(list_wanted, list_before + 100) << "the drag did not widen the node list";
        EXPECT_GT(log_wanted, log_before + 20) << "the drag did not widen the log";
        Tev::Testing::save_screenshot(frame, std::string("dragged-") + (managed ? "managed" : "bare"));
        frame->Close();
        ASSERT_TRUE(pump_until([&] { return app().get_frame() == nullptr; }));
        frame = nullptr;
        app().release_program();

        ASSERT_TRUE(start());
        ASSERT_TRUE(pump_until([&] { return frame->GetSize() == wide; })) << size_text(frame->GetSize());
        EXPECT_TRUE(pump_until([&] {
            return std::abs(pane_rect(frame, "node-list").width - list_wanted) <= 2 &&
                   std::abs(pane_rect(frame, "log-window").width - log_wanted) <= 2;
        })) << "the node list is " << pane_rect(frame, "node-list").width << " wide (saved " << list_wanted
            << "), the log " << pane_rect(frame, "log-window").width << " (saved " << log_wanted << ")";
        Tev::Testing::save_screenshot(frame, std::string("started-again-") + (managed ? "managed" : "bare"));
        end_frame();
        app().release_program();
    }
}

// Made smaller than its panes can be read at (480 x 320 left the log an
// empty box and cut the toolbar before its zoom box; 640 x 480 wrapped the
// log a letter a line), the frame stops at a size where the toolbar shows
// whole, the node list reads a node's line and the log reads its lines,
// three rows of them above its buttons.
TEST_F(Panes, AFrameMadeTooSmallStopsWhereItsPanesRead)
{
    for (bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "under a window manager" : "without a window manager");
        ASSERT_TRUE(manage(managed));
        ASSERT_TRUE(start());
        const std::string line = "dynamic link added from 7(router) to 4094(router) with 120 msec";
        for (int i = 0; i < 4; ++i)
            frame->log(wxString::FromUTF8(line));
        wxGrid* grid = frame->get_log_grid();
        const int one_line = grid->GetDefaultRowSize();
        for (wxSize asked : {wxSize(480, 320), wxSize(640, 480)}) {
            SCOPED_TRACE("asked for " + size_text(asked));
            frame->SetSize(asked);
            // It stops at the larger of what was asked and its least size.
            const wxSize least = frame->GetMinSize();
            const wxSize kept(std::max(asked.x, least.x), std::max(asked.y, least.y));
            ASSERT_TRUE(pump_until([&] { return frame->GetSize() == kept; })) << size_text(frame->GetSize());
            ASSERT_TRUE(pump_until([&] { return laid_out_for_size(frame); }));
            ASSERT_TRUE(quiet());
            Tev::Testing::save_screenshot(frame, "asked-" + std::to_string(asked.x) + (managed ? "-managed" : ""));

            // The toolbar shows every control, the zoom box last.
            wxWindow* toolbar = frame->get_pane_manager().GetPane("toolbar").window;
            const wxRect shown = pane_rect(frame, "toolbar").Intersect(wxRect(wxPoint(0, 0), frame->GetClientSize()));
            wxComboBox* zoom = frame->get_zoom_box();
            const wxRect box(toolbar->ScreenToClient(zoom->GetScreenPosition()) + pane_rect(frame, "toolbar").GetPosition(),
                             zoom->GetSize());
            EXPECT_TRUE(zoom->IsShown() && shown.Contains(box))
                << "the zoom box at " << box.x << " to " << box.GetRight() << ", the toolbar shows to " << shown.GetRight();
            // The log: three rows, each line wrapped in a few lines, not a letter a line.
            EXPECT_GE(grid->GetGridWindow()->GetClientSize().y, 3 * one_line) << "the log shows no three rows";
            for (int row = 0; row < grid->GetNumberRows(); ++row)
                EXPECT_LE(grid->GetRowSize(row), 5 * one_line) << "row " << row << " of the log";
            // The node list: a node's line reads whole.
            wxWindow* list = frame->get_node_list();
            EXPECT_GE(list->GetClientSize().x, list->GetTextExtent(" [4094] PelgramServer ").x + 16)
                << "the node list";
            EXPECT_GE(pane_rect(frame, "canvas").width, frame->GetClientSize().x / 3 - 10) << "the graph's third";
            Tev::Testing::MenuOpener menus(frame);
            EXPECT_EQ(menus.open_each([](std::size_t) {}), (std::vector<std::string>{"File", "View", "Help"}));
        }
        end_frame();
        app().release_program();
    }
}

} // namespace
