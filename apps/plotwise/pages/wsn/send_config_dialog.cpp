#include "apps/plotwise/pages/wsn/send_config_dialog.h"

#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/pages/local_facilitator.h"
#include "foundation/html.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/model/station.h"
#include "rezevud/models/wsn/send_config_item.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <fstream>
#include <sstream>

namespace Tev::Rezevud {

namespace {

using Gui::make_str_asc;
using Gui::make_wx_string;

constexpr int send_baud_rates[] = {1200, 4800, 9600, 19200, 38400, 115200};

wxString send_text(uint4 id)
{
    return make_wx_string(send_config_text(id).c_str());
}

StrAsc base_name(SendConfigFileItem& item)
{
    DeviceBase* device = item.get_device();
    return device != nullptr ? device->get_name() : StrAsc();
}

StrAsc base_station_name(SendConfigFileItem& item)
{
    DeviceBase* device = item.get_device();
    return device != nullptr && device->get_station() != nullptr ? device->get_station()->get_name() : StrAsc();
}

// The text in the narrow locale encoding; false when it cannot hold it.
bool narrow_text(const wxString& text, StrAsc& narrow)
{
    const wxCharBuffer buffer = text.mb_str(wxConvLibc);
    if (text.empty() || buffer.data() == nullptr || buffer.length() == 0)
        return false;
    narrow = StrAsc(buffer.data(), uint4(buffer.length()));
    return true;
}

} // namespace

SendConfigFileDialog::SendConfigFileDialog(wxWindow* parent, SendConfigFileItem& item, AppConfig& config,
                                           const SharedPtr<OneShot>& timer, const StrAsc& engine_library,
                                           uint4 wait_ms)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      item(item), config(config), engine_library(engine_library)
{
    std::ostringstream text;
    item.write_sensor_config(text);
    config_text = StrAsc(text.str().data(), uint4(text.str().size()));

    SendConfigWorkflow::Callbacks callbacks;
    callbacks.facilitate = [this] { return facilitate(); };
    callbacks.show_message = [this](const std::string& html) { show_message(html); };
    callbacks.enable_controls = [this](bool idle) { enable_controls(idle); };
    callbacks.report_failure = [this](const std::string& text, const StrUni& device) { report_failure(text, device); };
    callbacks.report_start_failure = [this](const std::string& text) { report_start_failure(text); };
    callbacks.mark_done = [this] { this->item.set_done(true); };
    callbacks.end_modal = [this](int result) {
        facilitator.clear();
        // Ended from a client's report: the modal loop ends after it returns.
        CallAfter([this, result] {
            if (IsModal())
                EndModal(result == SendConfigWorkflow::modal_ok ? id_connect : id_cancel);
        });
    };
    workflow = std::make_unique<SendConfigWorkflow>(callbacks, timer, wait_ms);

    SetTitle(make_wx_string(
        send_config_format(35, {base_station_name(item).c_str(), base_name(item).c_str()}).c_str()));

    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, send_text(9)), 0, wxALIGN_CENTER_VERTICAL);
    port_selector = new Gui::Connect::SerialPortSelector(this, id_port, make_wx_string(item.get_com_port_id()));
    grid->Add(port_selector, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, send_text(11)), 0, wxALIGN_CENTER_VERTICAL);
    baud_choice = new Gui::MyChoice(this, id_baud);
    for (int rate : send_baud_rates)
        baud_choice->add_choice(wxString::Format("%d", rate), rate);
    // A stored rate that is none of the entries would leave nothing
    // selected, which reads as -1: the usual rate instead.
    bool known = false;
    for (int rate : send_baud_rates)
        known = known || rate == item.get_baud_rate();
    baud_choice->select_by_data(known ? item.get_baud_rate() : default_baud_rate);
    grid->Add(baud_choice, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, send_text(34)), 0, wxALIGN_CENTER_VERTICAL);
    file_name_ctrl = new Gui::MyTextCtrl(this, id_file_name, make_wx_string(item.get_file_name()));
    grid->Add(file_name_ctrl, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, send_text(12)), 0, wxALIGN_CENTER_VERTICAL);
    security_code_ctrl = new wxSpinCtrl(this, id_security_code, wxString(), wxDefaultPosition, wxDefaultSize,
                                        wxSP_ARROW_KEYS, 0, 65535, item.get_security_code());
    grid->Add(security_code_ctrl, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    connect_button = new wxButton(this, id_connect, "&Connect");
    connect_button->SetDefault();
    buttons->Add(connect_button, 0, wxEXPAND | wxBOTTOM, 5);
    buttons->Add(new wxButton(this, id_cancel, "&Cancel"), 0, wxEXPAND | wxBOTTOM, 5);
    save_button = new wxButton(this, id_save, "&Save");
    buttons->Add(save_button, 0, wxEXPAND);
    SetEscapeId(id_cancel);
    SetAffirmativeId(wxID_NONE);

    message_window = new Gui::MyHtmlWindow(this, id_message, wxDefaultPosition, wxSize(420, 220),
                                           wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    lower->Add(buttons, 0, wxRIGHT, 5);
    lower->Add(message_window, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(lower, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizerAndFit(top);
    Centre();

    // Over TCP neither a rate nor a list of serial ports applies.
    if (item.get_use_tcp()) {
        baud_choice->Disable();
        port_selector->enable_button(false);
    }
    show_message(send_config_text(config_text.length() > 0 ? SendConfigText::description : SendConfigText::no_sensors));

    Bind(wxEVT_BUTTON, &SendConfigFileDialog::on_connect, this, id_connect);
    Bind(wxEVT_BUTTON, &SendConfigFileDialog::on_cancel, this, id_cancel);
    Bind(wxEVT_BUTTON, &SendConfigFileDialog::on_save, this, id_save);
    Bind(wxEVT_TEXT, &SendConfigFileDialog::on_port_changed, this, id_port);
    Bind(wxEVT_CLOSE_WINDOW, &SendConfigFileDialog::on_close, this);
    update_connect();
}

SendConfigFileDialog::~SendConfigFileDialog()
{
    workflow.reset();
    facilitator.clear();
}

void SendConfigFileDialog::save_to_item()
{
    item.set_com_port_id(make_str_asc(port_selector->get_port()));
    const int rate = baud_choice->get_selected_data();
    if (rate > 0)
        item.set_baud_rate(rate);
    item.set_security_code(uint2(security_code_ctrl->GetValue()));
    item.set_file_name(make_str_asc(file_name_ctrl->GetValue()));
    const wxRect rect = GetRect();
    item.set_window_rect({rect.x, rect.y, rect.width, rect.height});
}

void SendConfigFileDialog::update_connect()
{
    if (workflow->get_state() != SendConfigWorkflow::state_idle)
        return;
    connect_button->Enable(config_text.length() > 0 && !port_selector->get_port().empty());
}

void SendConfigFileDialog::on_port_changed(wxCommandEvent&)
{
    update_connect();
}

void SendConfigFileDialog::show_message(const std::string& html)
{
    message = make_wx_string(html.c_str());
    message_window->SetPage(message);
}

void SendConfigFileDialog::enable_controls(bool idle)
{
    port_selector->Enable(idle);
    port_selector->enable_button(idle && !item.get_use_tcp());
    baud_choice->Enable(idle && !item.get_use_tcp());
    file_name_ctrl->Enable(idle);
    security_code_ctrl->Enable(idle);
    if (!idle) {
        connect_button->Disable();
        return;
    }
    facilitator.clear();
    // After a failure the port text is not consulted.
    connect_button->Enable(config_text.length() > 0);
}

bool SendConfigFileDialog::facilitate()
{
    return run_local_facilitator(facilitator, this, send_text(SendConfigText::facilitator_title),
                                 send_config_text(SendConfigText::facilitator_action).c_str(),
                                 make_str_asc(port_selector->get_port()), config);
}

void SendConfigFileDialog::on_connect(wxCommandEvent&)
{
    if (workflow->get_state() != SendConfigWorkflow::state_idle || config_text.length() == 0)
        return;
    StrAsc narrow_name;
    if (!narrow_text(file_name_ctrl->GetValue(), narrow_name)) {
        Tev::Gui::message_box(
            wxString::Format("The file name \"%s\" cannot be sent to the datalogger.", file_name_ctrl->GetValue()),
            send_text(SendConfigText::report_title), wxOK | wxICON_ERROR, this);
        return;
    }
    save_to_item();
    SendConfigWorkflow::Run run;
    run.library_file = engine_library;
    run.work_dir = config.work_dir;
    run.launcher_server_port = config.launcher_server_port;
    run.port_name = make_str_asc(port_selector->get_port());
    run.baud_rate =
        uint4(baud_choice->get_selected_data() > 0 ? baud_choice->get_selected_data() : default_baud_rate);
    run.security_code = uint2(security_code_ctrl->GetValue());
    run.file_name = narrow_name;
    run.config_text = config_text;
    workflow->start(run);
}

void SendConfigFileDialog::report_failure(const std::string& text, const StrUni& device)
{
    try {
        Gui::Connect::DlgDeviceCommError error(this, send_text(SendConfigText::report_title),
                                               make_wx_string(text.c_str()), device, workflow->get_mapper(), true,
                                               "%H:%M:%S%x", true);
        error.Centre();
        Tev::Gui::show_modal(error);
    } catch (const std::exception&) {
        // Without the server's log the text still shows in the window.
        show_message(text);
    }
}

void SendConfigFileDialog::report_start_failure(const std::string& text)
{
    Gui::HtmlMessageDialog box(this, make_wx_string(text.c_str()), false, wxString(), wxOK | wxICON_ERROR);
    box.Centre();
    Tev::Gui::show_modal(box);
}

void SendConfigFileDialog::on_cancel(wxCommandEvent&)
{
    save_to_item();
    workflow->stop();
    EndModal(id_cancel);
}

void SendConfigFileDialog::on_close(wxCloseEvent&)
{
    save_to_item();
    workflow->stop();
    if (IsModal())
        EndModal(id_cancel);
    else
        Destroy();
}

void SendConfigFileDialog::on_save(wxCommandEvent&)
{
    wxFileDialog dialog(this, send_text(32), wxString(), wxString(), "*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.Centre();
    int result = 0;
    {
        result = Tev::Gui::show_modal(dialog);
    }
    if (result != wxID_OK)
        return;
    const wxString path = dialog.GetPath();
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    if (out)
        out.write(config_text.c_str(), std::streamsize(config_text.length()));
    out.close();
    if (!out) {
        Tev::Gui::message_box(wxString::Format("The configuration could not be written to \"%s\".", path),
                     send_text(SendConfigText::report_title), wxOK | wxICON_ERROR, this);
    }
}

void register_send_config_opener(const SendConfigServices& services)
{
    add_send_config_texts();
    set_send_config_opener([services](SendConfigFileItem& item) {
        wxWindow* parent = services.parent();
        AppConfig* config = services.config();
        if (config == nullptr) {
            Tev::Gui::message_box("The planner has no configuration.", send_text(SendConfigText::report_title),
                         wxOK | wxICON_ERROR, parent);
            return;
        }
        SendConfigFileDialog dialog(parent, item, *config, services.timer(), services.engine_library());
        Tev::Gui::show_modal(dialog);
    });
}

} // namespace Tev::Rezevud
