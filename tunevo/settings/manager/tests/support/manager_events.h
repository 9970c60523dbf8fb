// What a settings manager tells its client, as text a test compares:
// "started", "reverted", "committed", "cancelled", "wifi", "failure N",
// "commit failure N"; with the manager's messages as they stood when the
// exchange completed.
#pragma once

#include "foundation/strings.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <string>
#include <vector>

namespace Tev::Tunevo::Testing {

class ManagerEvents : public SettingsManagerClient {
public:
    void on_failure(SettingsManager* manager, int4 failure) override;
    void on_started(SettingsManager* manager) override;
    void on_reverted(SettingsManager* manager) override;
    void on_commit_failure(SettingsManager* manager, int4 outcome) override;
    void on_complete(SettingsManager* manager, bool cancelled) override;
    void on_wifi_scan_complete(SettingsManager* manager) override;

    std::vector<std::string> events;
    std::vector<std::string> messages;   // the manager's, at on_complete
};

} // namespace Tev::Tunevo::Testing
