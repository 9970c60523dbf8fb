// A Strandview test on a tracked graph: harvex-standin with the journeys'
// network (tests/scenarios/graph_network.txt), Strandview logged on to it
// and connecting for real, and helpers that wait for the graph, read the
// log window and drive the stand-in's script.
#pragma once

#include "apps/strandview/canvas.h"
#include "apps/strandview/graph_shapes.h"
#include "apps/strandview/tests/support/strandview_fixture.h"
#include "gui/controls.h"

#include <wx/combobox.h>
#include <wx/grid.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Strandview::Testing {

class GraphTest : public StrandviewTest {
protected:
    GraphTest() { connect_canvas(); }

    static std::string scenario() { return TEV_SOURCE_DIR "/apps/strandview/tests/scenarios/graph_network.txt"; }

    // The configuration of the host "localhost" (the file an earlier version
    // kept per host, which a server without a file of its own starts from):
    // the saved router, and node 20 of router 4094 pinned at (250, 120).
    void write_config(const std::string& router = "4094")
    {
        std::filesystem::create_directories(config_dir());
        std::ofstream(config_dir() / "localhost.xml")
            << "<strandview version=\"2.24.03 Beta\" last-language=\"1033\"><frame>"
               "<xpos>40</xpos><ypos>40</ypos><width>880</width><height>560</height><maximized>false</maximized>"
               "<internal-layout></internal-layout><show-pan-btns>true</show-pan-btns>"
               "<show-nav-window>true</show-nav-window><show_metrics>true</show_metrics>"
               "<sort_by_name>true</sort_by_name><search_width>400</search_width><search_height>300</search_height>"
               "<search_xpos>100</search_xpos><search_ypos>100</search_ypos><last_log_file_dir></last_log_file_dir>"
               "<router_selection>"
            << router
            << "</router_selection></frame><networks><network name=\"4094\">"
               "<node address=\"20\"><value name=\"is-locked\">true</value><value name=\"locked-x\">250</value>"
               "<value name=\"locked-y\">120</value></node>"
               "<node address=\"31\"><value name=\"locked-x\">nonsense</value><value name=\"locked-y\">1e300</value></node>"
               "</network></networks></strandview>";
    }

    // Starts the stand-in with the journeys' network (and the script lines,
    // sent before Strandview starts) and Strandview logged on to it.
    bool start_tracking(const std::vector<std::string>& options = {}, const std::vector<std::string>& script = {})
    {
        std::vector<std::string> all = {"--scenario", scenario()};
        all.insert(all.end(), options.begin(), options.end());
        port = start_server({}, all);
        if (port == 0)
            return false;
        for (const std::string& line : script)
            server_command(line);
        host = "127.0.0.1:" + std::to_string(port);
        return start("strandview --server=" + host + " --user=op --password=pw") != nullptr;
    }

    // The stand-in's demonstration and Strandview logged on to it: a first
    // start follows the first router listed.
    bool start_demo()
    {
        port = start_server({}, {"--demo"});
        if (port == 0)
            return false;
        host = "127.0.0.1:" + std::to_string(port);
        if (start("strandview --server=" + host + " --user=op --password=pw") == nullptr)
            return false;
        Tev::Gui::MyChoice* choice = frame->get_router_choice();
        return Tev::Testing::pump_until([&] { return choice->GetCount() == 2 && !choice->GetStringSelection().empty(); });
    }

    // The router picked in the toolbar's choice, as a user picks it.
    void pick_router(const wxString& name)
    {
        Tev::Gui::MyChoice* choice = frame->get_router_choice();
        choice->SetStringSelection(name);
        wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
        picked.SetInt(choice->GetSelection());
        picked.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(picked);
    }

    // The pan pad's Fit, pressed.
    void press_fit()
    {
        wxCommandEvent fit(wxEVT_BUTTON, MyCanvas::fit_id);
        fit.SetEventObject(canvas().get_pad_button(MyCanvas::fit_id));
        canvas().GetEventHandler()->ProcessEvent(fit);
    }

    // Where the pan pad's buttons lie in the view.
    wxRect pad_rect()
    {
        wxRect pad;
        for (wxWindowID id : {MyCanvas::pad_toggle_id, MyCanvas::scroll_up_id, MyCanvas::scroll_left_id,
                              MyCanvas::fit_id, MyCanvas::scroll_right_id, MyCanvas::scroll_down_id})
            pad.Union(wxRect(canvas().get_pad_button(id)->GetPosition(), canvas().get_pad_button(id)->GetSize()));
        return pad;
    }

    // A zoom typed into the toolbar's zoom box (digits) and Enter, as a user
    // types it; true once the graph is shown at it.
    bool type_zoom(const std::string& percent)
    {
        wxComboBox* zoom = frame->get_zoom_box();
        zoom->SetValue("");
        const double scale = std::atoi(percent.c_str()) / 100.0;
        return input.type(zoom, percent) && input.key(zoom, WXK_RETURN) &&
               Tev::Testing::pump_until([&] { return canvas().get_scale() == scale; });
    }

    MyCanvas& canvas() { return *frame->get_canvas(); }

    bool tracked(std::size_t nodes)
    {
        bool done = Tev::Testing::pump_until([&] {
            return canvas().get_model().nodes().size() == nodes && canvas().layout_passes() > passes_before &&
                   !canvas().is_layout_running() &&
                   canvas().get_connection_timers().is_network_started() &&
                   canvas().get_connection_timers().layout_timer() == 0;
        }, std::chrono::milliseconds(15000));
        if (!done) {
            ADD_FAILURE() << "nodes " << canvas().get_model().nodes().size() << ", passes " << canvas().layout_passes()
                          << ", started " << canvas().get_connection_timers().is_network_started() << ", timer "
                          << canvas().get_connection_timers().layout_timer();
            for (const std::string& line : log_lines())
                ADD_FAILURE() << line;
        }
        return done;
    }

    // A layout pass, up to its end (dot runs on a thread of its own).
    void lay_out()
    {
        int before = canvas().layout_passes();
        canvas().run_layout();
        bool ended = Tev::Testing::pump_until(
            [&] { return canvas().layout_passes() > before && !canvas().is_layout_running(); },
            std::chrono::milliseconds(30000));
        EXPECT_TRUE(ended) << "the layout pass never ended";
    }

    std::vector<std::string> log_lines()
    {
        std::vector<std::string> lines;
        wxGrid* grid = frame->get_log_grid();
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            lines.push_back(grid->GetCellValue(row, 0).ToStdString(wxConvUTF8));
        return lines;
    }

    bool logged(const std::string& text, std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        return Tev::Testing::pump_until([&] {
            for (const std::string& line : log_lines())
                if (line == text)
                    return true;
            return false;
        }, limit);
    }

    std::map<uint2, std::pair<double, double>> places()
    {
        std::map<uint2, std::pair<double, double>> out;
        for (const auto& node : canvas().get_model().nodes()) {
            MyNode* shape = canvas().find_node(node.record.address);
            out[node.record.address] = {shape->get_position().x, shape->get_position().y};
        }
        return out;
    }

    // A line of the stand-in's script; its answer, within the limit (a line
    // that has the stand-in send a million notices takes its time).
    std::string server_reply(const std::string& line,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        std::size_t before = server->line_count();
        server->send(line);
        std::string reply;
        Tev::Testing::pump_until([&] {
            reply = server->find("ok", before);
            if (reply.empty())
                reply = server->find("error", before);
            return !reply.empty();
        }, limit);
        return reply;
    }

    void server_command(const std::string& line, std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        std::string reply = server_reply(line, limit);
        ASSERT_EQ(reply.rfind("ok", 0), 0u) << line << ": " << reply;
    }

    uint2 port = 0;
    std::string host;
    int passes_before = 0;
};

} // namespace Strandview::Testing
