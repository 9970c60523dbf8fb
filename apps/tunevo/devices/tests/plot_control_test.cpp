// The plot control on a real window: drawing the chart, a zoom rectangle
// dragged with the mouse and undone with the button, a click that selects
// nothing, freezing, and render_plot on a memory context as a printout uses.
#include "apps/tunevo/devices/plot_control.h"

#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <cmath>

using namespace Tev::Testing;
using Tev::Tunevo::Plot::Extents;

namespace {

// The rectangle less a border of two pixels (outline and rounding).
wxRect inside(wxRect rect) { return rect.Deflate(2); }

class PlotWindow : public ::testing::Test {
protected:
    PlotWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "plot", wxDefaultPosition, wxSize(640, 420));
        plot = new PlotControl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, "Spectrum", "Frequency (Hz)",
                               "Amplitude");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(plot, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        EXPECT_TRUE(pump_until([&] { return plot->IsShownOnScreen() && events_seen(plot, wxEVT_PAINT) > 0; }))
            << "the plot was not drawn";
    }
    ~PlotWindow() override { frame->Destroy(); }

    void add_wave()
    {
        const long painted = events_seen(plot, wxEVT_PAINT);
        plot->Freeze();
        for (int i = 0; i <= 200; ++i)
            plot->add_point(i * 10.0, std::sin(i / 10.0) * 3 + 4);
        plot->add_band(400, 700, wxColour(255, 200, 0));
        plot->Thaw();
        EXPECT_TRUE(pump_until([&] { return events_seen(plot, wxEVT_PAINT) > painted; }) && quiet())
            << "the wave was not drawn";
    }

    // How many pixels of the window differ from the window colour.
    static int inked(const wxImage& image, const wxRect& area)
    {
        const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        int count = 0;
        for (int y = area.y; y < area.GetBottom(); ++y)
            for (int x = area.x; x < area.GetRight(); ++x)
                if (image.GetRed(x, y) != window.Red() || image.GetGreen(x, y) != window.Green() ||
                    image.GetBlue(x, y) != window.Blue())
                    ++count;
        return count;
    }

    wxFrame* frame;
    PlotControl* plot;
    UserInput input;
};

} // namespace

TEST_F(PlotWindow, AnEmptyPlotShowsOnlyTheTitleAndCaptions)
{
    EXPECT_EQ(plot->get_point_count(), 0u);
    EXPECT_FALSE(plot->extents().has_points());
    save_screenshot(frame, "empty");
    // The plot area holds nothing: no outline, grid or line.
    wxBitmap bitmap(plot->GetClientSize());
    wxMemoryDC dc(bitmap);
    double xs = 0, ys = 0;
    const wxRect area = plot->render_plot(dc, wxRect(wxPoint(0, 0), plot->GetClientSize()), xs, ys);
    dc.SelectObject(wxNullBitmap);
    EXPECT_EQ(inked(bitmap.ConvertToImage(), inside(area)), 0);
    EXPECT_EQ(xs, 0);
}

TEST_F(PlotWindow, PointsSetTheExtentsAndAreDrawnOnce)
{
    plot->Freeze();
    plot->add_point(0, 0);
    plot->add_point(10, 5);
    plot->add_point(20, 2);
    plot->Thaw();
    EXPECT_EQ(plot->extents(), (Extents{0, 20, 0, 5}));
    EXPECT_EQ(plot->get_point_count(), 3u);
    EXPECT_TRUE(pump_until([&] { return inked(capture(plot), inside(plot->plot_rect())) > 50; }))
        << "the points were not drawn";
    const wxImage image = capture(plot);
    EXPECT_GT(inked(image, inside(plot->plot_rect())), 50);

    // A flat series draws a line instead of failing on a zero range.
    plot->clear_plot();
    EXPECT_EQ(plot->get_point_count(), 0u);
    plot->add_point(1, 7);
    plot->add_point(2, 7);
    EXPECT_TRUE(pump_until([&] { return inked(capture(plot), inside(plot->plot_rect())) > 20; }))
        << "the flat line was not drawn";
    save_screenshot(frame, "flat");
}

TEST_F(PlotWindow, ADragZoomsAndTheButtonUndoesIt)
{
    add_wave();
    save_screenshot(frame, "wave");
    const Extents before = plot->extents();
    const wxRect area = plot->plot_rect();
    ASSERT_GT(area.width, 100);

    // A click without motion selects nothing.
    ASSERT_TRUE(input.click(plot, area.GetPosition() + wxPoint(50, 50)));
    // A check that nothing is selected: what the click set going has all run.
    ASSERT_TRUE(quiet());
    EXPECT_EQ(plot->extents(), before);
    EXPECT_FALSE(plot->zoom_state().can_undo());

    const wxPoint from = area.GetPosition() + wxPoint(area.width / 4, area.height / 4);
    const wxPoint to = area.GetPosition() + wxPoint(area.width / 2, area.height * 3 / 4);
    ASSERT_TRUE(input.drag(plot, from, to));
    ASSERT_TRUE(pump_until([&] { return plot->zoom_state().can_undo(); }, std::chrono::seconds(3)));
    const Extents zoomed = plot->extents();
    EXPECT_GT(zoomed.min_x, before.min_x);
    EXPECT_LT(zoomed.max_x, before.max_x);
    EXPECT_LT(zoomed.max_y, before.max_y);
    EXPECT_GT(zoomed.min_y, before.min_y);
    EXPECT_EQ(plot->zoom_state().state(), Tev::Tunevo::Plot::Zoom::State::idle);
    ASSERT_TRUE(quiet());
    save_screenshot(frame, "zoomed");

    const wxRect button = plot->undo_button_rect();
    EXPECT_EQ(button.GetRight(), plot->GetClientSize().x - 1);
    ASSERT_TRUE(input.click(plot, button.GetPosition() + wxPoint(button.width / 2, button.height / 2)));
    ASSERT_TRUE(pump_until([&] { return !plot->zoom_state().can_undo(); }, std::chrono::seconds(3)));
    EXPECT_EQ(plot->extents(), before);
}

TEST_F(PlotWindow, RenderPlotDrawsOnAMemoryContextAsAPrintoutDoes)
{
    add_wave();
    wxBitmap page(800, 600);
    wxMemoryDC dc(page);
    double xs = 0, ys = 0;
    const wxRect area = plot->render_plot(dc, wxRect(0, 0, 800, 600), xs, ys);
    dc.SelectObject(wxNullBitmap);
    EXPECT_NEAR(xs, area.width / 2000.0, 1e-9);
    EXPECT_GT(ys, 0);
    EXPECT_GT(area.x, 10);
    EXPECT_LT(area.GetRight(), 800);
    const wxImage image = page.ConvertToImage();
    EXPECT_GT(inked(image, inside(area)), 200);
    // Beside the window's screenshot, for people to look at.
    std::string path = save_screenshot(frame, "window");
    path.replace(path.rfind("-window"), 7, "-printout");
    image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}
