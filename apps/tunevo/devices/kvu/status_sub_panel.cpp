/*
 * Keeps a page's status texts up to date from the logger. A derived page registers its texts
 * through add_status_text and starts the timer; a tick that passes may_poll hands the registered
 * settings to the poller, and on_poll_complete writes them into the texts. The polling flag spans
 * the time from that tick to the completion, or to a failed start, and is part of the state the
 * gate judges.
 */
#include "apps/tunevo/devices/kvu/status_sub_panel.h"

#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "gui/controls.h"

namespace DevKvu {

StatusSubPanel::StatusSubPanel(Deployment* deployment, const Tev::LocalStringLoader& strings, int timer_id,
                               const poll_options& options)
    : SubPanelBase(deployment, strings), timer(this, timer_id), options(options)
{
    Bind(wxEVT_TIMER, &StatusSubPanel::on_timer, this, timer_id);
}

StatusSubPanel::~StatusSubPanel()
{
    // No tick may reach the page once its parts start to go.
    timer.Stop();
}

poll_state StatusSubPanel::get_poll_state() const
{
    return status_poll_state(polling, get_status_window(), has_status_setting());
}

Tev::Gui::MyTextCtrl* StatusSubPanel::add_status_text(int id, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                                                      long style)
{
    auto* text = new Tev::Gui::MyTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, style | wxTE_READONLY);
    // Keeps the address of the page's pointer, not the setting it holds now, so a setting that a
    // later refresh puts into that member is picked up without registering again. The member must
    // therefore live as long as the page.
    status_texts.push_back({text, &setting});
    return text;
}

// Dereferences each registered pointer unchecked, so all of the page's status settings must be
// held before this runs.
void StatusSubPanel::show_status()
{
    // Into text controls only: the logger's text is never markup here.
    for (const StatusText& status : status_texts)
        status.text->ChangeValue(component_text(**status.setting));
}

bool StatusSubPanel::show_status_description(int id)
{
    for (const StatusText& status : status_texts) {
        if (status.text->GetId() == id) {
            show_component_description(*status.setting);
            return true;
        }
    }
    return false;
}

const wxWindow* StatusSubPanel::get_status_window() const
{
    return status_texts.empty() ? nullptr : status_texts.back().text;
}

bool StatusSubPanel::has_status_setting() const
{
    return !status_texts.empty() && !status_texts.back().setting->is_null();
}

uint4 StatusSubPanel::get_refresh_interval() const
{
    auto manager = device->get_settings_manager();
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    if (!manager->get_description())
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceDesc>();
    return manager->get_description()->get_refresh_interval();
}

void StatusSubPanel::start_timer(uint4 interval)
{
    // Starting a running wxTimer restarts its interval, so refreshes in quick succession would
    // keep pushing the tick back.
    if (interval != 0 && !timer.IsRunning())
        timer.Start(int(interval));
}

void StatusSubPanel::on_timer(wxTimerEvent&)
{
    if (!may_poll(get_poll_state(), options))
        return;
    auto manager = device->get_settings_manager();
    if (manager->get_session().is_null())
        return;
    polling = true;
    for (const StatusText& status : status_texts)
        add_setting(*status.setting);
    try {
        start(manager->get_session(), manager->get_security_code());
    } catch (const std::exception&) {
        // No completion follows a poll that did not start, so the flag has to be cleared here.
        polling = false;
    }
}

void StatusSubPanel::on_poll_complete(int4 outcome)
{
    polling = false;
    // A failed poll is silent: the next tick tries again.
    if (outcome == outcome_success && has_status_setting())
        show_status();
}

} // namespace DevKvu
