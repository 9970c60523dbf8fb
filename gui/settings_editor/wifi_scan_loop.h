// The scan-and-poll loop of the Wi-Fi dialogs: the first tick asks the
// device to scan (through the settings manager); once the scan is done (or
// has taken longer than scan_patience) every tick re-reads the result
// setting over the open session. At most one scan and one poll are
// outstanding. The manager and the session call only live clients, so a
// dialog that closes while either runs gets no late callback.
#pragma once

#include "tunevo/clients/setting_poller.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <chrono>

namespace PanelSettingsEditor2 {

class WifiScanLoop : public Tev::Tunevo::SettingPoller, public Tev::Tunevo::SettingsManagerClient {
public:
    static constexpr std::chrono::seconds scan_patience{15};

    // Registers with the manager; Tev::SharedPtrException without a
    // manager, std::invalid_argument without a result setting.
    WifiScanLoop(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager,
                 const Tev::SharedPtr<Tev::Tunevo::Setting>& results);
    ~WifiScanLoop() override;

    bool is_scanning() const { return scanning; }
    // Scans completed (a failed or overdue scan counts).
    int get_scans_done() const { return scans_done; }
    const Tev::SharedPtr<Tev::Tunevo::Setting>& get_results() const { return results; }

    // One tick of the dialog's timer.
    void tick();
    // A new scan, unless one runs.
    void start_scan();

    // SettingsManagerClient
    void on_wifi_scan_complete(Tev::Tunevo::SettingsManager* manager) override;
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;

protected:
    // A scan began or ended (the dialog's Refresh follows it).
    virtual void scan_state_changed(bool running) = 0;
    // A poll ended, worked or not: the result setting holds what the device
    // last reported.
    virtual void results_read() = 0;

    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;

private:
    // SettingPoller
    void on_poll_complete(int4 outcome) override;
    void start_poll();

    Tev::SharedPtr<Tev::Tunevo::Setting> results;
    bool ticked = false;
    bool scanning = false;
    int scans_done = 0;
    // When the scan began: a device that never says its scan is done does
    // not hold the polls back for longer than scan_patience.
    std::chrono::steady_clock::time_point scan_started;
};

} // namespace PanelSettingsEditor2
