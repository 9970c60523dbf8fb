// A journey under Xvfb with a window manager: the frame left maximized
// starts maximized, and un-maximized by a double-click on its title bar it
// comes back to the place and size it had before; maximized again and
// closed, that place is what is saved.
#include "apps/strandview/tests/support/graph_fixture.h"
#include "apps/strandview/tests/support/strandview_fixture.h"

#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/window_manager.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Strandview::Testing::StrandviewTest;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;
using Tev::Testing::read_file;

using Maximizing = StrandviewTest;

// The frame's saved place and size, and whether it was maximized.
std::string saved_frame(const std::string& text)
{
    std::string out;
    for (const char* key : {"xpos", "ypos", "width", "height", "maximized"}) {
        const std::string open = std::string("<") + key + ">";
        const std::size_t at = text.find(open);
        const std::size_t end = text.find("<", at + 1);
        out += std::string(key) + "=" +
               (at == std::string::npos ? std::string("?") : text.substr(at + open.size(), end - at - open.size())) + " ";
    }
    return out;
}

TEST_F(Maximizing, StartedMaximizedTheTitleBarUnMaximizesToTheSavedPlaceAndSize)
{
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    // Left maximized at the last close, from a place and size of its own.
    // Wider than the least size at which the panes read.
    const wxRect normal(120, 90, 900, 600);
    std::filesystem::create_directories(config_dir());
    std::ofstream(config_dir() / "localhost.xml")
        << "<?xml version=\"1.0\"?>\n<strandview version=\"2.24\"><frame><xpos>" << normal.x << "</xpos><ypos>"
        << normal.y << "</ypos><width>" << normal.width << "</width><height>" << normal.height
        << "</height><maximized>true</maximized><internal-layout/><show-pan-btns>false</show-pan-btns>"
           "<show-nav-window>false</show-nav-window><show_metrics>false</show_metrics><sort_by_name>false"
           "</sort_by_name><search_width>-1</search_width><search_height>-1</search_height><search_xpos>-1"
           "</search_xpos><search_ypos>-1</search_ypos><last_log_file_dir/><router_selection/></frame>"
           "<networks/></strandview>\n";
    ASSERT_TRUE(start());
    ASSERT_TRUE(pump_until([&] { return frame->IsMaximized() && frame->GetSize().x > 1000; }))
        << frame->GetSize().x << " x " << frame->GetSize().y;
    // The window manager is another process: the rest of its answers to the
    // maximize come with no event of ours to wait for.
    pump_for(std::chrono::milliseconds(300));
    Tev::Testing::save_screenshot(frame, "started-maximized");

    ASSERT_TRUE(Tev::Testing::double_click_title_bar(frame));
    ASSERT_TRUE(pump_until([&] { return !frame->IsMaximized() && frame->GetSize() == normal.GetSize(); }))
        << frame->GetSize().x << " x " << frame->GetSize().y;
    // The window manager may answer once more: a size that must not change
    // has nothing to wait for, so some time goes by.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(frame->GetSize(), normal.GetSize()) << "the size stays";
    EXPECT_NEAR(frame->GetPosition().x, normal.x, 40);
    EXPECT_NEAR(frame->GetPosition().y, normal.y, 40);
    Tev::Testing::save_screenshot(frame, "un-maximized");
    {
        Tev::Testing::MenuOpener menus(frame);
        EXPECT_FALSE(menus.open_each().empty());
    }

    // Maximized again and closed: the normal place is what is kept.
    const wxRect before = frame->GetRect();
    ASSERT_TRUE(Tev::Testing::double_click_title_bar(frame));
    ASSERT_TRUE(pump_until([&] { return frame->IsMaximized() && frame->GetSize().x > 1000; }));
    // The window manager's last answers, as above.
    pump_for(std::chrono::milliseconds(300));
    Tev::Testing::save_screenshot(frame, "maximized-again");
    frame->Close();
    ASSERT_TRUE(pump_until([&] { return app().get_frame() == nullptr; }));
    frame = nullptr;
    app().release_program();
    EXPECT_EQ(saved_frame(read_file(config_dir() / "localhost.xml")),
              "xpos=" + std::to_string(before.x) + " ypos=" + std::to_string(before.y) +
                  " width=" + std::to_string(normal.width) + " height=" + std::to_string(normal.height) +
                  " maximized=true ");
}

} // namespace

namespace {

using Maximized = Strandview::Testing::GraphTest;

// The graph as the start shows it, the frame maximized by its title bar, a
// zoom step in and one out: the graph stays in the view (the step once
// kept the middle of the grown view, where no node lies, and showed an
// empty canvas).
TEST_F(Maximized, AZoomStepAfterMaximizingKeepsTheGraphInView)
{
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    auto nodes_in_view = [&] {
        const wxRect view = canvas().GetClientRect();
        int shown = 0;
        for (const auto& node : canvas().get_model().nodes())
            shown += view.Intersects(canvas().find_node(node.record.address)->get_window_rect()) ? 1 : 0;
        return shown;
    };
    ASSERT_EQ(nodes_in_view(), 6);
    const wxSize before = canvas().GetClientSize();
    ASSERT_TRUE(Tev::Testing::double_click_title_bar(frame));
    ASSERT_TRUE(pump_until([&] { return frame->IsMaximized() && canvas().GetClientSize().x > before.x + 100; }));
    ASSERT_TRUE(redrawn(&canvas()));
    Tev::Testing::save_screenshot(frame, "graph-maximized");
    for (bool in : {true, true, false}) {
        SCOPED_TRACE(in ? "zoom in" : "zoom out");
        const double scale = canvas().get_scale();
        frame->zoom_step(in);
        ASSERT_TRUE(pump_until([&] { return canvas().get_scale() != scale; }));
        ASSERT_TRUE(redrawn(&canvas()));
        EXPECT_GE(nodes_in_view(), 3) << "at " << canvas().get_scale();
        Tev::Testing::save_screenshot(frame, std::string("graph-maximized-") + (in ? "in-" : "out-") +
                                                 std::to_string(int(canvas().get_scale() * 100)));
    }
}

} // namespace
