#include "apps/tunevo/devices/kvu/status_sub_panel.h"

#include "apps/tunevo/devices/kvu/kvu_base.h"

namespace DevKvu {

StatusSubPanel::StatusSubPanel(Deployment* deployment, int timer_id, const poll_options& options)
    : SubPanelBase(deployment), timer(this, timer_id), options(options)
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
    add_status_settings();
    try {
        start(manager->get_session(), manager->get_security_code());
    } catch (const std::exception&) {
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
