// Paint time of a canvas holding 2,000 shapes and 2,000 lines at three zoom
// factors, against a peer that draws the same bodies, labels and segments
// straight onto the device context without the canvas (no layers, sort
// order, selection or port lookups). Both render into the same 1280 x 1024
// memory bitmap; the ratio is the canvas's cost over the peer's.
#include "shapes/canvas.h"
#include "shapes/line.h"
#include "testsupport/gui/bench_toolkit.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <locale>
#include <functional>
#include <random>
#include <vector>

namespace {

using Shapes::CanvasBase;
using Shapes::LineBase;
using Shapes::Point;
using Shapes::ShapeBase;
using Tev::SharedPtr;

constexpr int shape_count = 2000;
constexpr int line_count = 2000;
// With 2,000 shapes this makes 40 rows.
constexpr int columns = 50;

// A fixed 90 x 40 body, smaller than the grid step of 130 x 90 used below, so neighbouring
// stations do not overlap.
struct Station : ShapeBase {
    explicit Station(CanvasBase* canvas) : ShapeBase(canvas) {}
    int get_width() override { return 90; }
    int get_height() override { return 40; }
};

// Milliseconds per call of paint, the best of a few rounds.
double time_paint(const std::function<void()>& paint, int repeats)
{
    // Larger than any real time, so the first round always replaces it.
    double best = 1e300;
    // Each round gives the mean of its repeats and the smallest mean is kept, because
    // interruptions by other work can only lengthen a round.
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i)
            paint();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / repeats);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // Stays outside the block below, so the windows and the device context are gone before the
    // toolkit shuts down.
    Tev::Testing::BenchToolkit toolkit(argc, argv);
    if (!toolkit.started())
        return 1;
    {
        // The canvas is a child of the frame and is destroyed with it, so neither is deleted by
        // hand.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1280, 1024));
        auto* canvas = new CanvasBase(frame, 0xFFFFFFFF);
        frame->Show();
        canvas->SetSize(1280, 1024);

        std::vector<SharedPtr<ShapeBase>> stations;
        for (int i = 0; i < shape_count; ++i) {
            SharedPtr<ShapeBase> station(new Station(canvas));
            // Fills the grid row by row: station 51 is in column 1 of row 1, at (190, 130).
            station->set_position(Point{60.0 + 130 * (i % columns), 40.0 + 90 * (i / columns)}, false);
            station->set_label(wxString::Format("Station %d", i));
            canvas->add_shape(station, true);
            stations.push_back(station);
        }
        // A fixed seed, so that runs of the same build draw the same lines and can be compared.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pick(0, shape_count - 1);
        std::vector<SharedPtr<LineBase>> lines;
        for (int i = 0; i < line_count; ++i) {
            int a = i % shape_count;
            // The far end is 1 to 60 stations further on, wrapping at the end of the list, so a
            // line never joins a station to itself. From station 1999 a step of 1 leads to station
            // 0.
            int b = (a + 1 + pick(random) % 60) % shape_count;
            SharedPtr<LineBase> line(new LineBase(canvas, stations[a], stations[b], i, i));
            canvas->add_shape(line, true);
            lines.push_back(line);
        }
        canvas->add_shape(SharedPtr<ShapeBase>(new Station(canvas)));   // sorts once
        // One selected shape makes the selection part of the canvas's measured work.
        canvas->set_selection(stations[0].get(), false);

        wxBitmap target(1280, 1024, 24);
        wxMemoryDC dc(target);

        // Asks the lines and stations for their window positions at each paint, so it follows the
        // zoom set on the canvas. Lines come first, so the bodies cover their ends.
        auto peer = [&] {
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(canvas->GetFont());
            for (auto& line : lines) {
                dc.SetPen(wxPen(*wxBLUE, 2));
                dc.DrawLine(line->start_point(), line->end_point());
            }
            for (auto& station : stations) {
                wxRect r = station->get_window_rect();
                dc.SetPen(wxPen(*wxBLUE, 1));
                dc.SetBrush(*wxWHITE_BRUSH);
                dc.DrawRoundedRectangle(r.Inflate(1, 1), 10.0);
                wxRect label(r.x + 10, r.y + 20, 70, 18);
                dc.GradientFillLinear(label, *wxWHITE, wxColour(204, 204, 204), wxSOUTH);
                dc.DrawText(station->get_label(), label.GetTopLeft());
            }
        };
        auto full = [&] { canvas->draw(dc); };

        // Keeps the decimal point a dot whatever the user's locale is.
        std::cout.imbue(std::locale::classic());
        std::cout << std::fixed << std::setprecision(2) << std::left << std::setw(10) << "zoom" << std::right
                  << std::setw(14) << "canvas ms" << std::setw(14) << "peer ms" << std::setw(8) << "ratio\n";
        for (double zoom : {0.2, 1.0, 3.0}) {
            // Set before both timings, since the peer takes its positions from the canvas's
            // current zoom and origin.
            canvas->set_zoom(zoom);
            canvas->set_origin(Point{0, 0});
            // Five paints in each of three rounds, 15 for either side.
            double ours = time_paint(full, 5);
            double theirs = time_paint(peer, 5);
            // Above 1 the canvas is the slower one: 12 ms against 8 ms prints 1.50.
            std::cout << std::left << std::setw(10) << zoom << std::right << std::setw(14) << ours << std::setw(14)
                      << theirs << std::setw(8) << ours / theirs << "\n";
        }
        // Releases the bitmap from the device context before either of them is destroyed.
        dc.SelectObject(wxNullBitmap);
        // Destroying a top-level window only schedules its deletion, so pending work is run once
        // more while the toolkit is still up.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    return 0;
}
