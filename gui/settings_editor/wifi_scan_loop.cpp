#include "gui/settings_editor/wifi_scan_loop.h"

#include <stdexcept>

namespace PanelSettingsEditor2 {

WifiScanLoop::WifiScanLoop(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager_,
                           const Tev::SharedPtr<Tev::Tunevo::Setting>& results_)
    : manager(manager_), results(results_)
{
    if (manager == nullptr)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    if (results == nullptr)
        throw std::invalid_argument("invalid pick setting specified");
    add_setting(results);
    manager->add_client(this);
}

WifiScanLoop::~WifiScanLoop()
{
    if (manager != nullptr)
        manager->remove_client(this);
}

void WifiScanLoop::tick()
{
    if (!ticked) {
        ticked = true;
        start_scan();
        return;
    }
    if (scanning && std::chrono::steady_clock::now() - scan_started > scan_patience)
        on_wifi_scan_complete(manager.get_rep());
    start_poll();
}

void WifiScanLoop::start_scan()
{
    if (scanning)
        return;
    scanning = true;
    scan_started = std::chrono::steady_clock::now();
    scan_state_changed(true);
    try {
        manager->start_wifi_scan();
    } catch (const std::exception&) {
        // A manager busy with something else: as a failed scan.
        on_wifi_scan_complete(manager.get_rep());
    }
}

void WifiScanLoop::on_wifi_scan_complete(Tev::Tunevo::SettingsManager*)
{
    if (!scanning)
        return;
    scanning = false;
    ++scans_done;
    scan_state_changed(false);
    start_poll();
}

void WifiScanLoop::on_failure(Tev::Tunevo::SettingsManager*, int4)
{
    // The session is gone: no scan will finish.
    if (scanning) {
        scanning = false;
        scan_state_changed(false);
    }
}

void WifiScanLoop::start_poll()
{
    if (is_polling() || scanning || manager->get_session() == nullptr)
        return;
    add_setting(results);
    try {
        start(manager->get_session(), manager->get_security_code());
    } catch (const std::exception&) {
        // Nothing to read with: the list stays as it is.
    }
}

void WifiScanLoop::on_poll_complete(int4)
{
    // A failed poll is read like one that worked.
    results_read();
}

} // namespace PanelSettingsEditor2
