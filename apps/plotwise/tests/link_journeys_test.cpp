// Links between stations as a user meets them on the planner's canvas, on
// the program's own device types: a link running past a station leaves its
// picture and name whole, the link's tool tip goes when the pointer leaves
// the link, and a cellular logger's call into the server is offered without
// "Show all possible links".
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/core/station_shape_rules.h"
#include "apps/plotwise/dialogs/dlg_add_station_link.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "gui/controls.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "shapes/tooltip_window.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <chrono>
#include <algorithm>
#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace {

using Tev::Rezevud::Model;
using Tev::Rezevud::Station;
using Tev::SharedPtr;
using Tev::Testing::save_screenshot;

constexpr uint4 cell_logger_type = 118;   // KV640-CELL Series

class StationLinkJourney : public Plotwise::Testing::FrameJourney {
protected:
    StationLinkJourney() : FrameJourney("PlotwiseLinkJourneys::MessageWindow") {}

    static SharedPtr<Station> place(Model& model, uint4 type, const char* name, double x, double y)
    {
        auto station = Plotwise::make_dropped_station(model, type, {x, y});
        station->set_name(name);
        model.add_station(station);
        return station;
    }
    // The first link the two stations may have, its ends' sides kept in
    // their app-info as a user's drag of the ports keeps them.
    static void link(Model& model, Station& a, Station& b, int4 a_side, int4 b_side)
    {
        const auto candidates = Plotwise::station_link_candidates(model, &a, &b);
        ASSERT_FALSE(candidates.empty()) << a.get_name().c_str() << " and " << b.get_name().c_str();
        auto made = model.add_link(candidates.front()->get_first(), candidates.front()->get_second());
        for (auto [station, stack, side] : {std::tuple{&a, made->get_first(), a_side}, {&b, made->get_second(), b_side}}) {
            Plotwise::PortSides sides;
            Plotwise::load_port_sides(*station->get_app_info(), [&](int4 id, int4 kept) { sides[id] = kept; });
            sides[stack->get_attachment_id(true)] = side;
            Plotwise::save_port_sides(*station->get_app_info(), sides);
        }
    }
    // Opens the plan from a file, as a user does.
    MyCanvas* open_plan(Model& model)
    {
        const StrAsc file((dir / "links.plw").string().c_str());
        Plotwise::write_plan_file(file, model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());
        open_roomy_frame();
        frame->open_model(file);
        settle_drawn();
        return frame->get_canvas();
    }
    Station* station(const char* name) const
    {
        for (const auto& s : frame->get_model()->get_stations())
            if (std::string(s->get_name().c_str()) == name)
                return s.get();
        ADD_FAILURE() << "no station " << name;
        return nullptr;
    }

    Tev::Testing::UserInput input;
};

// How many pixels of the window's part have the links' blue.
int link_blue_in(wxWindow* window, const wxRect& part)
{
    const wxImage shot = Tev::Testing::capture(window);
    int count = 0;
    for (int y = std::max(part.y, 0); y <= std::min(part.GetBottom(), shot.GetHeight() - 1); ++y)
        for (int x = std::max(part.x, 0); x <= std::min(part.GetRight(), shot.GetWidth() - 1); ++x)
            if (shot.GetRed(x, y) == 0 && shot.GetGreen(x, y) == 0 && shot.GetBlue(x, y) == 255)
                ++count;
    return count;
}

// A link from the server to a logger beyond another runs below that
// logger: its name is drawn whole, whatever the zoom.
TEST_F(StationLinkJourney, ALinkRunsBelowTheStationsItPasses)
{
    Model model;
    auto server = place(model, Tev::Rezevud::harvex_type_code, "Server", 100, 200);
    auto far = place(model, Tev::Rezevud::Kv9Type::kv9, "Far", 560, 200);
    auto between = place(model, Tev::Rezevud::Kv9Type::kv9, "Between", 330, 200);
    auto below = place(model, Tev::Rezevud::Kv9Type::kv9, "Below", 330, 420);
    link(model, *server, *far, Shapes::side_right, Shapes::side_left);
    link(model, *between, *below, Shapes::side_bottom, Shapes::side_top);
    MyCanvas* canvas = open_plan(model);
    MyStationShape* passed = canvas->find_station_shape(*station("Between"));
    ASSERT_NE(passed, nullptr);
    // Its name's band on the server link's line.
    const int line_y = canvas->find_station_shape(*station("Server"))->get_drawing_rect().GetTop() +
                       canvas->find_station_shape(*station("Server"))->get_drawing_rect().GetHeight() / 2;
    const int label_height = canvas->label_extent(passed->get_label()).y;
    const Tev::SharedPtr<Station> moved = frame->get_model()->find_station(station("Between")->get_id());
    moved->set_position(moved->get_x(), moved->get_y() + (line_y - (passed->get_drawing_rect().GetBottom() - label_height / 2)));
    for (double zoom : {1.0, 0.5, 2.0}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        canvas->set_zoom(zoom);
        canvas->set_origin(Shapes::Point{zoom > 1 ? 150.0 : 0.0, zoom > 1 ? 100.0 : 0.0});
        frame->get_config().layer_mask = 3;
        canvas->set_layer_mask(3);
        settle_drawn();
        // The name's box, centred at the bottom of the station's rectangle.
        const wxSize label = canvas->label_extent(passed->get_label());
        const wxRect rect = passed->get_drawing_rect();
        const wxRect shown = Shapes::drawing_to_window(
            wxRect(rect.x + (rect.width - label.x) / 2, rect.GetBottom() + 1 - label.y, label.x, label.y), zoom);
        const int alone = link_blue_in(canvas, shown);
        canvas->set_layer_mask(7);
        settle_drawn();
        save_screenshot(frame, "link-past-a-station-" + std::to_string(int(zoom * 100)));
        EXPECT_EQ(link_blue_in(canvas, shown), alone) << "a link is drawn over the station's name";
    }
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
    frame->get_model()->set_changed(false);
}

// The link's tool tip stays only while the pointer rests on the link: it
// goes when the pointer moves on to a station, on a click, and when a
// dialog opens, rather than staying over stations and dialogs' buttons.
TEST_F(StationLinkJourney, TheLinksToolTipGoesWhenThePointerLeavesTheLink)
{
    Model model;
    auto server = place(model, Tev::Rezevud::harvex_type_code, "Server", 100, 200);
    auto logger = place(model, Tev::Rezevud::Kv9Type::kv9, "Logger", 560, 200);
    link(model, *server, *logger, Shapes::side_right, Shapes::side_left);
    MyCanvas* canvas = open_plan(model);
    const auto& line = *dynamic_cast<Shapes::LineBase*>(canvas->get_shapes().back().get());
    const wxPoint middle = canvas->drawing_to_window_point((line.get_start()->attachment_point(line.get_start_key()) +
                                                            line.get_end()->attachment_point(line.get_end_key())) /
                                                           2);
    const wxRect logger_rect = canvas->find_station_shape(*station("Logger"))->get_window_rect();
    Shapes::TooltipWindow* tip = canvas->get_tooltip();
    auto tip_on_link = [&] {
        canvas->set_tooltip_delay(100);
        EXPECT_TRUE(input.move(canvas, middle + wxPoint(0, 2)));
        EXPECT_TRUE(input.move(canvas, middle));
        const bool up = Tev::Testing::pump_until([&] { return tip->IsShown(); }, std::chrono::seconds(20));
        // No tool tip timer changes it while the test looks.
        canvas->set_tooltip_delay(600000);
        return up;
    };
    ASSERT_TRUE(tip_on_link());
    settle();
    save_screenshot(frame, "link-tip");
    ASSERT_TRUE(input.move(canvas, logger_rect.GetPosition() + logger_rect.GetSize() / 2));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return !tip->IsShown(); }, std::chrono::seconds(5)))
        << "the tool tip stayed over the station";
    save_screenshot(frame, "link-tip-gone-over-the-station");

    ASSERT_TRUE(tip_on_link());
    ASSERT_TRUE(input.click(canvas, middle));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return !tip->IsShown(); }, std::chrono::seconds(5)))
        << "the tool tip stayed after a click";

    ASSERT_TRUE(tip_on_link());
    bool gone = false;
    Tev::Testing::ModalDriver<wxDialog> about([&](wxDialog* dialog) {
        gone = Tev::Testing::pump_until([&] { return !tip->IsShown(); }, std::chrono::seconds(5));
        save_screenshot(dialog, "dialog-over-the-link-tip");
        dialog->EndModal(wxID_OK);
    });
    wxCommandEvent show_about(wxEVT_MENU, wxID_ABOUT);
    frame->ProcessWindowEvent(show_about);
    EXPECT_TRUE(about.saw_dialog());
    EXPECT_TRUE(gone) << "the tool tip stayed over the dialog";
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
    frame->get_model()->set_changed(false);
}

// A KV640-CELL Series and the server: the logger's built-in cellular call
// into the server is listed beside the USB cable without "Show all
// possible links", and so is its serial cable; "show all" adds the other
// serial port.
TEST_F(StationLinkJourney, TheCellularLinkIsOfferedWithoutShowAll)
{
    Model model;
    place(model, Tev::Rezevud::harvex_type_code, "Server", 100, 200);
    place(model, cell_logger_type, "Cell", 500, 200);
    MyCanvas* canvas = open_plan(model);
    frame->get_config().show_all_links = false;
    canvas->set_selection(canvas->find_station_shape(*station("Server")), false);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selected_station().get() == station("Server"); }));
    std::vector<std::string> listed;
    std::vector<std::string> all;
    Tev::Testing::ModalDriver<DlgAddStationLink> dialog([&](DlgAddStationLink* shown) {
        // The second station: the cellular logger.
        Tev::Gui::MyChoice* second = shown->get_second_choice();
        for (unsigned i = 0; i < second->GetCount(); ++i)
            if (second->GetString(i).Contains("Cell")) {
                second->SetSelection(int(i));
                wxCommandEvent chosen(wxEVT_CHOICE, DlgAddStationLink::second_choice_id);
                chosen.SetEventObject(second);
                second->ProcessWindowEvent(chosen);
            }
        for (unsigned i = 0; i < shown->get_link_list()->GetCount(); ++i)
            listed.push_back(shown->get_link_list()->GetString(i).utf8_string());
        settle();
        save_screenshot(shown, "cell-and-server");
        shown->get_show_all()->SetValue(true);
        wxCommandEvent ticked(wxEVT_CHECKBOX, DlgAddStationLink::show_all_id);
        ticked.SetEventObject(shown->get_show_all());
        shown->get_show_all()->ProcessWindowEvent(ticked);
        for (unsigned i = 0; i < shown->get_link_list()->GetCount(); ++i)
            all.push_back(shown->get_link_list()->GetString(i).utf8_string());
        shown->get_show_all()->SetValue(false);
        shown->get_show_all()->ProcessWindowEvent(ticked);
        shown->EndModal(wxID_CANCEL);
    });
    wxCommandEvent add_link(wxEVT_MENU, ID_ADD_STATION_LINK);
    frame->ProcessWindowEvent(add_link);
    ASSERT_TRUE(dialog.saw_dialog());
    EXPECT_EQ(listed, (std::vector<std::string>{"Harvex(USB-RS232 Port) to KV640-CELL Series(USB)",
                                                "Harvex(TCP Call-back) to KV640-CELL Series(Pelgram/TCP/Built-in Cell)",
                                                "Harvex(Serial Port) to KV640-CELL Series(RS-232)"}));
    EXPECT_EQ(all.size(), 4u) << "show all: every port";
    EXPECT_FALSE(frame->get_config().show_all_links);
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
}

} // namespace
