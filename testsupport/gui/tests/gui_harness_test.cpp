// The harness's waits on the event loop: quiet() returns only once what was
// set going has run, chains of queued calls and idle handlers that ask for
// more included, and redrawn() only once the window has painted again.
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <functional>

namespace {

TEST(Quiet, WaitsForAChainOfQueuedCallsAndForIdleHandlersThatAskForMore)
{
    // Each queued call queues the next; each idle round asks for another,
    // as a message queue's passes do.
    int calls = 0;
    std::function<void()> next = [&] {
        if (++calls < 5)
            wxTheApp->CallAfter(next);
    };
    int rounds = 0;
    auto on_idle = [&](wxIdleEvent& event) {
        event.Skip();
        if (++rounds < 20)
            event.RequestMore();
    };
    wxTheApp->Bind(wxEVT_IDLE, on_idle);
    wxTheApp->CallAfter(next);
    wxWakeUpIdle();
    EXPECT_TRUE(Tev::Testing::quiet());
    wxTheApp->Unbind(wxEVT_IDLE, on_idle);
    EXPECT_EQ(calls, 5);
    EXPECT_GE(rounds, 20) << "quiet while an idle handler still asked for more";
}

TEST(Redrawn, ReturnsOnceTheWindowHasPaintedAgain)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "redrawn", wxPoint(20, 20), wxSize(200, 120));
    auto* panel = new wxPanel(frame);
    int paints = 0;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    frame->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->IsShownOnScreen(); }));
    EXPECT_TRUE(Tev::Testing::quiet());
    for (int again = 0; again < 3; ++again) {
        const int before = paints;
        EXPECT_TRUE(Tev::Testing::redrawn(panel));
        EXPECT_GT(paints, before) << "drawing " << again;
    }
    frame->Destroy();
    EXPECT_TRUE(Tev::Testing::quiet());
}

} // namespace
