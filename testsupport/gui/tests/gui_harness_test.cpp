// The harness's waits on the event loop: quiet() returns only once what was
// set going has run, chains of queued calls and idle handlers that ask for
// more included, redrawn() only once the window has painted again, and
// simulated input once it has been handled, a move once the pointer is over
// its window; its screenshots hold the screen's own pixels.
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <wx/eventfilter.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

TEST(Screenshots, AreTheScreensPixelsAndReadBackAsTaken)
{
    // Three colours apart in each channel, so that a channel read from
    // another's place or scaled wrongly shows.
    const wxColour colours[] = {wxColour(12, 200, 77), wxColour(250, 3, 129), wxColour(0, 0, 255)};
    auto* frame = new wxFrame(nullptr, wxID_ANY, "screenshots", wxPoint(30, 30), wxSize(240, 80));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    std::vector<wxPanel*> panels;
    for (const wxColour& colour : colours) {
        auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(80, 80));
        panel->SetBackgroundColour(colour);
        sizer->Add(panel, 1, wxEXPAND);
        panels.push_back(panel);
    }
    frame->SetSizer(sizer);
    frame->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->IsShownOnScreen(); }));
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Tev::Testing::redrawn(panels[i]));
        wxRect inside = panels[i]->GetScreenRect().Deflate(4);
        const wxImage shot = Tev::Testing::capture_screen_area(inside);
        ASSERT_EQ(shot.GetSize(), inside.GetSize());
        const wxColour corner(shot.GetRed(0, 0), shot.GetGreen(0, 0), shot.GetBlue(0, 0));
        EXPECT_EQ(corner, colours[i]);
        wxImage plain(inside.GetSize());
        plain.SetRGB(wxRect(inside.GetSize()), colours[i].Red(), colours[i].Green(), colours[i].Blue());
        EXPECT_EQ(Tev::Testing::pixels_apart(shot, plain, 0), 0);
    }
    // An area reaching past the screen's edge is cut at it.
    const wxImage edge = Tev::Testing::capture_screen_area(wxRect(-10, -10, 30, 20));
    EXPECT_EQ(edge.GetSize(), wxSize(20, 10));
    // What is saved reads back as it was taken.
    const std::string file = Tev::Testing::save_screenshot(frame, "colours");
    ASSERT_FALSE(file.empty());
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG));
    const wxImage now = Tev::Testing::capture_screen_area(frame->GetScreenRect());
    EXPECT_EQ(Tev::Testing::pixels_apart(saved, now, 0), 0);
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

// Hands the toolkit's pointer motion and entries of one window to nobody, as
// GTK does for some buttons the pointer lands on.
class PointerBlind : public wxEventFilter {
public:
    explicit PointerBlind(wxWindow* window) : window(window) { wxEvtHandler::AddFilter(this); }
    ~PointerBlind() override { wxEvtHandler::RemoveFilter(this); }
    PointerBlind(const PointerBlind&) = delete;
    PointerBlind& operator=(const PointerBlind&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const bool blind = event.GetEventObject() == window &&
                           (event.GetEventType() == wxEVT_MOTION || event.GetEventType() == wxEVT_ENTER_WINDOW);
        return blind ? Event_Ignore : Event_Skip;
    }

private:
    wxWindow* window;
};

TEST(UserInput, AMoveEndsOnceThePointerIsOverTheWindowAndFailsWhereItCannotGo)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pointer", wxPoint(40, 40), wxSize(320, 200));
    auto* panel = new wxPanel(frame);
    auto* button = new wxButton(panel, wxID_ANY, "Press", wxPoint(20, 20), wxSize(120, 34));
    auto* hidden = new wxPanel(panel, wxID_ANY, wxPoint(160, 20), wxSize(100, 60));
    hidden->Hide();
    int presses = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++presses; });
    frame->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->IsShownOnScreen(); }));
    ASSERT_TRUE(Tev::Testing::quiet());
    Tev::Testing::UserInput input;

    // The pointer comes from elsewhere, then rests where the click before
    // left it; then the toolkit hands on none of what the move brings.
    const struct {
        const char* name;
        wxPoint at;
        bool blind;
    } clicks[] = {
        {"from elsewhere", wxPoint(60, 17), false},
        {"where the pointer is", wxPoint(60, 17), false},
        {"a window told of no motion or entry", wxPoint(30, 10), true},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        std::optional<PointerBlind> blind;
        if (click.blind)
            blind.emplace(button);
        const int before = presses;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(input.click(button, click.at));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
            << "the move waited for a motion that did not come";
        EXPECT_TRUE(Tev::Testing::quiet());
        EXPECT_EQ(presses, before + 1);
    }

    // A hidden window, and one a window of its own covers, are out of the
    // pointer's reach, though their places on the screen are not.
    EXPECT_FALSE(input.move(hidden, wxPoint(10, 10))) << "a hidden window";
    auto* cover = new wxFrame(nullptr, wxID_ANY, "cover", frame->GetScreenPosition(), frame->GetSize());
    cover->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return cover->IsShownOnScreen(); }));
    ASSERT_TRUE(Tev::Testing::quiet());
    ASSERT_TRUE(cover->GetScreenRect().Contains(button->GetScreenRect()));
    EXPECT_FALSE(input.move(button, wxPoint(40, 12))) << "a covered window";
}

} // namespace
