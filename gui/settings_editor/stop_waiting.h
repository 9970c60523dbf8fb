// The Stop Waiting button of a window around the settings editor (Setwell's
// session window, Strandview's node settings): while the window waits for a
// server that has not answered, the button shows once the wait is a second
// old (a wait the server ends at once shows nothing) and takes the keyboard
// focus, the editor's fields being off; it hides when the wait ends. What
// counts as waiting and what stopping does are the window's; the window
// places the button in its layout and lays itself out again as it comes
// and goes.
#pragma once

#include <wx/timer.h>

#include <functional>

class wxButton;
class wxWindow;

namespace PanelSettingsEditor2 {

class StopWaitingButton {
public:
    // The button is a hidden child of window, id wxID_STOP; a click runs
    // stop, and so does stop_now().
    StopWaitingButton(wxWindow* window, std::function<bool()> waiting, std::function<void()> stop);
    ~StopWaitingButton();
    StopWaitingButton(const StopWaitingButton&) = delete;
    StopWaitingButton& operator=(const StopWaitingButton&) = delete;

    wxButton* get_button() const { return button; }
    bool is_offered() const;
    // Shown now, however young the wait (a close that the wait refused).
    void offer_now();
    // The user's stop (Escape while it is offered): hidden, then stop.
    void stop_now();

private:
    // Runs its call when it fires, with no window to route an event through.
    class OfferTimer : public wxTimer {
    public:
        explicit OfferTimer(std::function<void()> fire) : fire(std::move(fire)) {}
        void Notify() override { fire(); }

    private:
        std::function<void()> fire;
    };

    void follow();
    void show(bool shown);

    wxWindow* window;
    wxButton* button;
    OfferTimer timer;
    std::function<bool()> waiting;
    std::function<void()> stop;
    static constexpr int offer_after_ms = 1000;
};

} // namespace PanelSettingsEditor2
