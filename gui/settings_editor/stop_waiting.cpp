#include "gui/settings_editor/stop_waiting.h"

#include "gui/settings_editor/core/editor_texts.h"
#include "gui/wx_string.h"

#include <wx/button.h>

namespace PanelSettingsEditor2 {

StopWaitingButton::StopWaitingButton(wxWindow* window_, std::function<bool()> waiting_, std::function<void()> stop_)
    : window(window_), timer([this] { offer_now(); }), waiting(std::move(waiting_)), stop(std::move(stop_))
{
    button = new wxButton(window, wxID_STOP, Tev::Gui::make_wx_string(editor_strings().get_string(text_stop_waiting)));
    button->Hide();
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stop_now(); });
    window->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        follow();
    });
}

StopWaitingButton::~StopWaitingButton() { timer.Stop(); }

bool StopWaitingButton::is_offered() const { return button->IsShown(); }

void StopWaitingButton::offer_now()
{
    if (waiting() && !is_offered())
        show(true);
}

void StopWaitingButton::stop_now()
{
    if (!is_offered())
        return;
    timer.Stop();
    show(false);
    stop();
}

void StopWaitingButton::follow()
{
    if (!waiting()) {
        timer.Stop();
        if (is_offered())
            show(false);
        return;
    }
    if (!is_offered() && !timer.IsRunning())
        timer.StartOnce(offer_after_ms);
}

void StopWaitingButton::show(bool shown)
{
    button->Show(shown);
    window->Layout();
    // The editor's fields and buttons are off: the keys come here.
    if (shown)
        button->SetFocus();
}

} // namespace PanelSettingsEditor2
