// DlgTunevoSetup: the live device setup dialog that a device's "Program
// settings" to-do link opens: the connection instructions beside the
// generated settings, the serial port, baud rate, Pelgram key (only for a
// description that supports Pelgram encryption) and revert choice, and the
// Connect, Cancel and Save buttons. The steps are LiveSetupController's
// (rezevud/live); the dialog shows what it reports: status texts in the
// instructions pane, failures in the device-communication error dialog, the
// security-code prompt, and the applied summary before it closes with 5100.
// It keeps its placement, port and key in the planner's configuration.
#pragma once

#include "foundation/shared_ptr.h"
#include "gui/connect/facilitator_dialog.h"
#include "rezevud/live/live_setup_controller.h"
#include "tunevo/summary/config_summary.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class wxButton;
class wxSplitterWindow;
class wxStaticText;
class AppConfig;

namespace Tev::Gui {
class MyHtmlWindowLinkEvent;
class MyCheckBox;
class MyChoice;
class MyHtmlWindow;
class MyLinkedHtmlWindow;
class MyTextCtrl;
namespace Connect {
class SerialPortSelector;
}
} // namespace Tev::Gui

namespace Tev::Rezevud {

class TunevoTodoItem;

class DlgTunevoSetup : public wxDialog, public LiveSetupHost {
public:
    enum {
        id_save = 6000,
        id_port = 6001,
        id_baud = 6002,
        id_key = 6003,
        id_revert = 6004,
        id_instructions = 6005,
        id_summary = 6006,
        id_splitter = 6007,
        id_connect = 5100,
        id_cancel = 5101,
    };

    // The summary is the item's device's generated one (it must carry its
    // description); the engine library is the file Connect loads.
    DlgTunevoSetup(wxWindow* parent, TunevoTodoItem& item, const SharedPtr<Tunevo::ConfigSummary>& summary,
                   AppConfig& config, const SharedPtr<OneShot>& timer, const StrAsc& engine_library);
    ~DlgTunevoSetup() override;

    LiveSetupController& get_controller() { return *controller; }
    Gui::Connect::SerialPortSelector* get_port_selector() const { return port; }
    Gui::MyChoice* get_baud_choice() const { return baud; }
    Gui::MyTextCtrl* get_key_field() const { return key; }
    Gui::MyCheckBox* get_revert_box() const { return revert; }
    Gui::MyLinkedHtmlWindow* get_instructions() const { return instructions; }
    wxButton* get_connect_button() const { return connect_button; }
    const wxString& get_status() const { return status; }
    // How many driver installs the instructions asked for (each runs
    // nothing: the library's installers are data files).
    int get_driver_requests() const { return driver_requests; }

    // The host.
    void show_status(const std::string& html) override;
    void show_failure(const std::string& text, const StrUni& device, Veyra::Harvex::NetworkMapper* mapper) override;
    void on_failed() override;
    bool ask_security_code(uint2& code) override;
    void show_applied(const SharedPtr<Tunevo::ConfigSummary>& applied) override;
    void finish(bool applied) override;

private:
    void on_connect(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    void on_save(wxCommandEvent& event);
    void on_selection_changed(wxCommandEvent& event);
    void on_instructions_link(Gui::MyHtmlWindowLinkEvent& event);
    void save_placement();
    void update_connect();
    void show_page(const StrAsc& location);

    TunevoTodoItem& item;
    SharedPtr<Tunevo::ConfigSummary> summary;
    SharedPtr<Tunevo::DeviceDesc> desc;
    AppConfig& config;
    StrAsc engine_library;
    Gui::Connect::SerialPortSelector* port = nullptr;
    Gui::MyChoice* baud = nullptr;
    Gui::MyTextCtrl* key = nullptr;
    Gui::MyCheckBox* revert = nullptr;
    wxSplitterWindow* splitter = nullptr;
    Gui::MyLinkedHtmlWindow* instructions = nullptr;
    Gui::MyHtmlWindow* summary_pane = nullptr;
    wxButton* connect_button = nullptr;
    wxString status;
    int driver_requests = 0;
    SharedPtr<Gui::Connect::DlgLocalCommsFacilitator> facilitator;
    std::unique_ptr<LiveSetupController> controller;
};

// What the opener takes from the program when a link is followed.
struct LiveSetupServices {
    std::function<AppConfig*()> config;
    std::function<SharedPtr<OneShot>()> timer;
    std::function<wxWindow*()> parent;
    std::function<StrAsc()> engine_library;
};

// The opener the planner registers at start: builds the device's summary
// and shows the dialog modally; a summary that cannot be built is a
// message with its reason.
void register_live_setup_opener(const LiveSetupServices& services);

} // namespace Tev::Rezevud
