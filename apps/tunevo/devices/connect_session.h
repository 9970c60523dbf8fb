// DeviceHelpers::ConnectSession: what ties a running configuration session
// to the main frame. It follows the settings manager (a device of another
// model is reported to the frame) and the settings editor's events (the
// first change removes the pages but the editor and holds the Connect
// button; the end of the session goes to the frame as its report; a moved
// sash is remembered). A link its driver lost while the session waited
// between requests ends the connection too, unless the editor holds unsaved
// changes. Once the session has ended it no longer refers to the frame or
// the notebook and ignores further events.
#pragma once

#include "apps/tunevo/devices/device_host.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "gui/input_hold.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <memory>

class wxNotebook;

namespace Tev::Tunevo {
class ConfigSummary;
}

namespace Tev::Tunevo::DeviceHelpers {

class ConnectSession : public SettingsManagerClient, public EventReceiver {
public:
    ConnectSession(DeviceHost* host, wxNotebook* notebook);
    ~ConnectSession() override;

    void set_manager(const SharedPtr<SettingsManager>& manager, const SharedPtr<DeviceDesc>& desc);
    const SharedPtr<SettingsManager>& get_manager() const { return manager; }
    DeviceHost* get_host() const { return host; }
    wxNotebook* get_notebook() const { return notebook; }
    bool is_bound() const { return host != nullptr; }
    // Holds back the user's input to the notebook until the session ends
    // (while a commit or cancel runs at a disconnect). The pages stay
    // sensitive: see gui/input_hold.h.
    void hold_input();
    bool holds_input() const { return input_hold != nullptr; }

    void on_started(SettingsManager* manager) override;
    void receive(SharedPtr<Event>& event) override;

private:
    // Unbinds and hands the frame the report of the end.
    // Reports the end to the host; unsaved: the summary holds edits no
    // device took.
    void end(const StrAsc& text, uint4 failure, const SharedPtr<ConfigSummary>& summary, bool security_failure,
             bool unsaved = false);

    DeviceHost* host;
    wxNotebook* notebook;
    SharedPtr<SettingsManager> manager;
    SharedPtr<DeviceDesc> desc;
    std::unique_ptr<Gui::InputHold> input_hold;
};

} // namespace Tev::Tunevo::DeviceHelpers
