// The planner's window on a plan of the size a large network reaches: 1,600
// polled loggers behind 160 network links, 1,761 stations (the polled plan of
// the models' test support), opened from its file as a user opens it. The
// overview shows the plan's pattern, and the wheel scrolls and zooms the
// view, looked at in screenshots at each zoom.
#include "rezevud/models/tests/support/polled_plan.h"
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "shapes/geometry.h"
#include "shapes/navigation.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Tev::Testing::save_screenshot;

class BigPlanJourney : public Plotwise::Testing::FrameJourney {
protected:
    BigPlanJourney() : FrameJourney("PlotwiseBigPlanJourneys::MessageWindow") {}

    // The frame, its overview shown, with the polled plan opened from a file.
    MyCanvas* open_big_plan()
    {
        const StrAsc file((dir / "polled.plw").string().c_str());
        {
            Tev::Rezevud::Model model;
            const Tev::Rezevud::Testing::PolledPlanCounts counts = Tev::Rezevud::Testing::build_polled_plan(model, 1600);
            EXPECT_EQ(counts.stations, 1761u);
            Plotwise::write_plan_file(file, model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());
        }
        config = std::make_unique<AppConfig>(work());
        config->show_nav_window = true;
        open_roomy_frame();
        MyCanvas* canvas = frame->get_canvas();
        const long paints = Tev::Testing::events_seen(canvas, wxEVT_PAINT);
        frame->open_model(file);
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return Tev::Testing::events_seen(canvas, wxEVT_PAINT) > paints; },
                                             std::chrono::seconds(60)));
        EXPECT_EQ(frame->get_model()->get_stations().size(), 1761u);
        settle_drawn();
        return canvas;
    }
};

// The overview's red pixels (the dots of the stations).
int overview_red(Shapes::Navigation* overview)
{
    overview->Refresh();
    EXPECT_TRUE(Tev::Testing::redrawn(overview));
    const wxImage drawn = Tev::Testing::capture(overview);
    int red = 0;
    for (int y = 1; y < Shapes::Navigation::expanded_size; ++y)
        for (int x = 1; x < Shapes::Navigation::expanded_size; ++x)
            if (drawn.GetRed(x, y) > 200 && drawn.GetGreen(x, y) < 60 && drawn.GetBlue(x, y) < 60)
                ++red;
    return red;
}

TEST_F(BigPlanJourney, TheOverviewShowsThePlansPatternAndTheWheelScrollsAndZooms)
{
    MyCanvas* canvas = open_big_plan();
    Shapes::Navigation* overview = canvas->get_navigation();
    ASSERT_TRUE(canvas->is_navigation_shown());
    const int red = overview_red(overview);
    save_screenshot(frame, "opened");
    save_screenshot(overview, "overview");
    EXPECT_LT(red, 149 * 149 * 35 / 100) << "the overview is a red block";
    EXPECT_GT(red, 1000) << "the stations do not show";

    // Over the middle of the view, as a user turns the wheel.
    const wxSize client = canvas->GetClientSize();
    const wxPoint pointer(client.x / 2, client.y / 3);
    Tev::Testing::UserInput input;
    struct Turn {
        const char* name;
        int notches;
        int modifiers;
        double zoom;               // after the turn
        const char* zoom_box;      // its text then
        Shapes::Point scrolled;    // the origin's move in window pixels (no zoom)
    };
    const double step = Shapes::wheel_step_pixels;
    const Turn turns[] = {
        {"down", -2, wxMOD_NONE, 1.0, "100%", {0, 2 * step}},
        {"Shift: sideways", -3, wxMOD_SHIFT, 1.0, "100%", {3 * step, 0}},
        {"Ctrl: out", -1, wxMOD_CONTROL, 0.5, "50%", {}},
        {"Ctrl: out again", -1, wxMOD_CONTROL, 0.25, "25%", {}},
        {"up at 25 %", 2, wxMOD_NONE, 0.25, "25%", {0, -2 * step}},
        {"Ctrl: in three steps", 3, wxMOD_CONTROL, 1.25, "125%", {}},
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.name);
        const Shapes::Point origin = canvas->get_origin();
        const double zoom = canvas->get_zoom();
        const Shapes::Point under = Shapes::to_model(pointer, origin, zoom);
        ASSERT_TRUE(input.wheel(canvas, pointer, turn.notches, turn.modifiers));
        EXPECT_DOUBLE_EQ(canvas->get_zoom(), turn.zoom);
        EXPECT_EQ(frame->get_zoom_box()->GetValue(), turn.zoom_box);
        const Shapes::Point now = canvas->get_origin();
        if (turn.modifiers == wxMOD_CONTROL) {
            const Shapes::Point still = Shapes::to_model(pointer, now, canvas->get_zoom());
            EXPECT_NEAR(still.x, under.x, 1e-6) << "the plan under the pointer moved";
            EXPECT_NEAR(still.y, under.y, 1e-6);
        } else {
            EXPECT_NEAR((now.x - origin.x) * zoom, turn.scrolled.x, 1e-6);
            EXPECT_NEAR((now.y - origin.y) * zoom, turn.scrolled.y, 1e-6);
        }
        settle_drawn();
        const std::string shot = std::string("wheel-") + turn.name;
        save_screenshot(frame, shot);
        save_screenshot(overview, shot + "-overview");
    }
    EXPECT_TRUE(frame->get_model()->is_changed()) << "the view is kept in the plan";

    // The whole plan in view, as the pad's fit button shows it.
    canvas->zoom_to_fit();
    canvas->centre_content();
    settle_drawn();
    save_screenshot(frame, "fitted");
    EXPECT_LT(overview_red(overview), 149 * 149 * 35 / 100);
    save_screenshot(overview, "fitted-overview");

    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
}

} // namespace

