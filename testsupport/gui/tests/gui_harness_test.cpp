// The harness's waits on the event loop: quiet() returns only once what was
// set going has run, chains of queued calls and idle handlers that ask for
// more included, redrawn() only once the window has painted again, and
// simulated input once it has been handled.
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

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

TEST(UserInput, APressThatClosesItsDialogIsHandledOnceTheDialogHasGone)
{
    // The release of such a press reaches none of the program's windows.
    struct ClosingInput {
        const char* name;
        std::function<bool(wxButton* ok)> send;
        int answer;
    };
    const ClosingInput inputs[] = {
        {"Escape", [](wxButton* ok) { return Tev::Testing::UserInput().key(ok, WXK_ESCAPE); }, wxID_CANCEL},
        {"Enter on the default button", [](wxButton* ok) { return Tev::Testing::UserInput().key(ok, WXK_RETURN); },
         wxID_OK},
        {"a click on a button", [](wxButton* ok) { return Tev::Testing::UserInput().click(ok, wxPoint(5, 5)); },
         wxID_OK},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        wxDialog dialog(nullptr, wxID_ANY, "closing input");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL, 10);
        dialog.SetSizerAndFit(sizer);
        auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        bool handled = false;
        const int answer = Tev::Testing::run_modal(&dialog, [&] {
            ASSERT_TRUE(Tev::Testing::focus(ok));
            handled = input.send(ok);
        });
        EXPECT_EQ(answer, input.answer);
        EXPECT_TRUE(handled) << "the wait for the input's release ran out";
    }
}

} // namespace
