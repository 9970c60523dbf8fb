// SendConfigFileDialog: the window of the HKB300 base station's
// send-configuration to-do item. It shows the base's sensor configuration
// text (written once when it opens), takes the serial port, baud rate,
// security code and the file's name on the datalogger, and hosts the
// SendConfigWorkflow that Connect starts. Save writes the text to a local
// file. The item keeps the values (save_to_item on Cancel, on a run's
// start and on closing).
#pragma once

#include "foundation/shared_ptr.h"
#include "gui/connect/facilitator_dialog.h"
#include "rezevud/send_config/send_config_workflow.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class wxButton;
class wxSpinCtrl;
class AppConfig;

namespace Tev::Gui {
class MyChoice;
class MyHtmlWindow;
class MyTextCtrl;
namespace Connect {
class SerialPortSelector;
}
} // namespace Tev::Gui

namespace Tev::Rezevud {

class SendConfigFileItem;

class SendConfigFileDialog : public wxDialog {
public:
    enum {
        id_save = 6511,
        id_port = 6512,
        id_baud = 6514,
        id_security_code = 6515,
        id_file_name = 6516,
        id_message = 6517,
        id_connect = wxID_OK,
        id_cancel = wxID_CANCEL,
    };
    static constexpr int default_baud_rate = 115200;

    SendConfigFileDialog(wxWindow* parent, SendConfigFileItem& item, AppConfig& config,
                         const SharedPtr<OneShot>& timer, const StrAsc& engine_library,
                         uint4 wait_ms = TempServerBranch::default_wait_ms);
    ~SendConfigFileDialog() override;

    void save_to_item();
    SendConfigWorkflow& get_workflow() { return *workflow; }
    const StrAsc& get_config_text() const { return config_text; }
    const wxString& get_message() const { return message; }
    Gui::Connect::SerialPortSelector* get_port_selector() const { return port_selector; }
    Gui::MyChoice* get_baud_choice() const { return baud_choice; }
    Gui::MyTextCtrl* get_file_name_ctrl() const { return file_name_ctrl; }
    wxSpinCtrl* get_security_code_ctrl() const { return security_code_ctrl; }
    wxButton* get_connect_button() const { return connect_button; }
    wxButton* get_save_button() const { return save_button; }

private:
    void on_connect(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    void on_save(wxCommandEvent& event);
    void on_close(wxCloseEvent& event);
    void on_port_changed(wxCommandEvent& event);
    void update_connect();
    void show_message(const std::string& html);
    void enable_controls(bool idle);
    void report_failure(const std::string& text, const StrUni& device);
    void report_start_failure(const std::string& text);
    bool facilitate();

    SendConfigFileItem& item;
    AppConfig& config;
    StrAsc engine_library;
    StrAsc config_text;
    wxString message;
    Gui::Connect::SerialPortSelector* port_selector = nullptr;
    Gui::MyChoice* baud_choice = nullptr;
    Gui::MyTextCtrl* file_name_ctrl = nullptr;
    wxSpinCtrl* security_code_ctrl = nullptr;
    Gui::MyHtmlWindow* message_window = nullptr;
    wxButton* connect_button = nullptr;
    wxButton* save_button = nullptr;
    SharedPtr<Gui::Connect::DlgLocalCommsFacilitator> facilitator;
    std::unique_ptr<SendConfigWorkflow> workflow;
};

// What the opener takes from the program when the item's link is followed.
struct SendConfigServices {
    std::function<AppConfig*()> config;
    std::function<SharedPtr<OneShot>()> timer;
    std::function<wxWindow*()> parent;
    std::function<StrAsc()> engine_library;
};

// The opener the planner registers at start: shows the dialog modally.
void register_send_config_opener(const SendConfigServices& services);

} // namespace Tev::Rezevud
