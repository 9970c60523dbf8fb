#include "tunevo/settings/manager/tests/support/manager_events.h"

namespace Tev::Tunevo::Testing {

void ManagerEvents::on_failure(SettingsManager*, int4 failure) { events.push_back("failure " + std::to_string(failure)); }

void ManagerEvents::on_started(SettingsManager*) { events.push_back("started"); }

void ManagerEvents::on_reverted(SettingsManager*) { events.push_back("reverted"); }

void ManagerEvents::on_commit_failure(SettingsManager*, int4 outcome)
{
    events.push_back("commit failure " + std::to_string(outcome));
}

void ManagerEvents::on_complete(SettingsManager* manager, bool cancelled)
{
    events.push_back(cancelled ? "cancelled" : "committed");
    for (const auto& message : manager->messages)
        messages.push_back(message.to_string());
}

void ManagerEvents::on_wifi_scan_complete(SettingsManager*) { events.push_back("wifi"); }

} // namespace Tev::Tunevo::Testing
