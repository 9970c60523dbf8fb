// SettingsDialog: the modeless dialog in which the user reads and changes
// the device settings of one node, with the shared settings editor over a
// configuration session that the server's Pelgram router carries to the
// node. Before the first session it reads the node's security code from
// the server's device record (setting 6); when the node refuses the code it
// asks the user for it and tries again. F5 starts the session again. Its
// placement and the editor's sash are remembered per node. While a request
// of the session goes unanswered its buttons are off and Stop Waiting (and
// Escape) ends the wait, saying whether a change may have reached the node.
// A dialog never hides a session that goes on: closed while a commit runs,
// it stays and closes once the node has taken the change (a failure stays
// said). Closed, it tells the node, which then destroys it.
#pragma once

#include "apps/strandview/core/settings_dialog_rules.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/settings_clients.h"
#include "veyra/settings/setting_factories.h"

#include <wx/button.h>
#include <wx/dialog.h>

#include <memory>

class wxHtmlEasyPrinting;

namespace PanelSettingsEditor2 {
class SettingsEditor;
class StopWaitingButton;
}

namespace Strandview {

class AppConfig;
class MyCanvas;
class MyNode;

// A button that takes the keyboard focus as soon as the mouse goes down on it.
class MySettingButton : public wxButton {
public:
    MySettingButton(wxWindow* parent, int id, const wxString& label);

private:
    void on_left_down(wxMouseEvent& event);
};

// Lets the enumerator report only the node's security code.
class SecurityCodeSettingFactory : public Veyra::Device::DeviceSettingFactory {
public:
    Veyra::SettingHandle make_setting(uint4 identifier) override;
};

class SettingsDialog : public wxDialog,
                       public Tev::EventReceiver,
                       public Tev::Tunevo::SettingsManagerClient,
                       public Veyra::Device::SettingsEnumeratorClient {
public:
    static constexpr uint4 event_start_settings_manager =
        Tev::register_event_type("SettingsDialog", "event_start_settings_manager");

    SettingsDialog(MyCanvas* canvas, uint2 address, MyNode* node);
    ~SettingsDialog() override;

    // The node is going: the dialog no longer reaches it.
    void detach() { node = nullptr; }
    // Starts (or restarts) the session once the event comes back.
    void post_start();

    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager* manager, int4 outcome) override;
    void on_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled) override;
    void on_started(Veyra::Device::SettingsEnumerator* enumerator) override;
    void on_failure(Veyra::Device::SettingsEnumerator* enumerator, uint4 failure) override;
    void on_setting_changed(Veyra::Device::SettingsEnumerator* enumerator, const Veyra::SettingHandle& setting) override;

    // For tests.
    PanelSettingsEditor2::SettingsEditor* get_editor() const { return editor; }
    wxButton* get_button(SettingsButton id) const;
    uint2 get_security_code() const { return security_code; }
    bool is_commit_pending() const { return commit_pending; }
    // Closing was asked for while a commit ran: the dialog closes once it
    // is saved.
    bool is_closing_after_commit() const { return close_after_commit; }
    // A request of the session runs unanswered.
    bool is_waiting() const;
    const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& get_manager() const { return manager; }

private:
    // The title names the node by its address and, when known, its device.
    void set_title();
    void start_settings_manager();
    void show_buttons();
    void on_button(wxCommandEvent& event);
    void on_char_hook(wxKeyEvent& event);
    void on_close(wxCloseEvent& event);
    void store_placement();
    void post_closed();
    // Ends the wait: the manager gives its request up, the rows stay.
    void stop_waiting();
    // Whether the node may be taking changes: a commit runs.
    bool is_committing() const;
    // Runs an editor command; what it throws is dropped.
    template <typename Command>
    void quietly(Command command);

    MyCanvas* canvas;
    uint2 address;
    MyNode* node;
    Tev::SharedPtr<AppConfig> config;
    PanelSettingsEditor2::SettingsEditor* editor = nullptr;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    Tev::SharedPtr<Veyra::Device::SettingsEnumerator> enumerator;
    uint2 security_code = 0;
    bool commit_pending = false;
    bool close_after_commit = false;
    bool committed_note = false;
    // The user stopped waiting: the failure the manager reports is that.
    bool stopped = false;
    SettingsButtons enabled;
    MySettingButton* buttons[6] = {};
    std::unique_ptr<PanelSettingsEditor2::StopWaitingButton> stop_offer;
};

} // namespace Strandview
