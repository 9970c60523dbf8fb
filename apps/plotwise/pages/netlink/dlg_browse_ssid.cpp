#include "apps/plotwise/pages/netlink/dlg_browse_ssid.h"

#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/pages/local_facilitator.h"
#include "foundation/html.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/modal.h"
#include "gui/settings_editor/ssid_picker.h"
#include "gui/wx_string.h"
#include "rezevud/live/browse_texts.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <stdexcept>

namespace Tev::Rezevud {

namespace {

using Gui::make_str_asc;
using Gui::make_wx_string;

wxString browse_label(uint4 id)
{
    return make_wx_string(browse_text(id).c_str());
}

} // namespace

DlgBrowseSsid::DlgBrowseSsid(wxWindow* parent, const wxString& ssid, uint2 device_type, uint2 ssid_setting_id,
                             AppConfig& config, const SharedPtr<OneShot>& timer,
                             const SharedPtr<Tunevo::LibraryManager>& library, const StrAsc& engine_library)
    : wxDialog(parent, wxID_ANY, browse_label(BrowseText::title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      config(config), engine_library(engine_library), ssid(ssid)
{
    // Before any window: a type the library lacks fails the construction.
    controller = std::make_unique<BrowseController>(this, library, device_type, ssid_setting_id, timer);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, browse_label(BrowseText::serial_port)), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(3, 3);
    port = new Gui::Connect::SerialPortSelector(this, id_port, make_wx_string(config.last_comm_port));
    column->Add(port, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    status = new wxTextCtrl(this, wxID_ANY, browse_label(BrowseText::instructions), wxDefaultPosition,
                            wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
    status->SetMinSize(wxSize(300, 75));
    column->Add(status, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    start_button = new wxButton(this, id_start, browse_label(BrowseText::start));
    buttons->Add(start_button);
    buttons->Add(10, 10);
    cancel_button = new wxButton(this, id_cancel, browse_label(BrowseText::cancel));
    buttons->Add(cancel_button);
    buttons->Add(10, 10);
    install_button = new wxButton(this, id_install_usb_driver, browse_label(BrowseText::install_usb_driver));
    buttons->Add(install_button);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);
    // Room for every control (GTK's default dialog size is smaller).
    SetClientSize(column->GetMinSize());

    Bind(wxEVT_TEXT, &DlgBrowseSsid::on_port_changed, this, id_port);
    Bind(wxEVT_BUTTON, &DlgBrowseSsid::on_start, this, id_start);
    Bind(wxEVT_BUTTON, &DlgBrowseSsid::on_cancel, this, id_cancel);
    Bind(wxEVT_BUTTON, &DlgBrowseSsid::on_install_usb_driver, this, id_install_usb_driver);
}

DlgBrowseSsid::~DlgBrowseSsid()
{
    // Every client and the engine go before the windows they report to.
    controller.reset();
    facilitator.clear();
}

void DlgBrowseSsid::on_port_changed(wxCommandEvent&)
{
    config.last_comm_port = make_str_asc(port->get_port());
    config.changed = true;
}

void DlgBrowseSsid::on_install_usb_driver(wxCommandEvent&)
{
    if (!controller->get_desc().get_rep())
        return;
    ++driver_requests;
    controller->get_desc()->install_usb_driver();
}

bool DlgBrowseSsid::facilitate()
{
    if (config.launcher_server_port == 0)
        return true;
    return run_local_facilitator(facilitator, this, browse_label(BrowseText::conflict_title),
                                 browse_text(BrowseText::conflict_purpose).c_str(), make_str_asc(port->get_port()),
                                 config, id_start);
}

void DlgBrowseSsid::on_start(wxCommandEvent&)
{
    if (controller->holds_manager())
        return;
    try {
        if (!facilitate())
            return;
        BrowseController::Connection connection;
        connection.library_file = engine_library;
        connection.work_dir = config.work_dir;
        connection.port_name = make_str_asc(port->get_port());
        controller->start(connection);
    } catch (const std::exception& error) {
        Gui::HtmlMessageDialog box(
            this,
            make_wx_string(
                browse_format(BrowseText::start_failed, {Html::escape(StrAsc(error.what()), false).c_str()}).c_str()),
            false, wxString(), wxOK | wxICON_ERROR);
        box.Centre();
        {
            Tev::Gui::show_modal(box);
        }
        EndModal(id_cancel);
    }
}

void DlgBrowseSsid::on_cancel(wxCommandEvent&)
{
    EndModal(id_cancel);
}

void DlgBrowseSsid::show_status(const std::string& text)
{
    status->SetValue(make_wx_string(text.c_str()));
}

void DlgBrowseSsid::enable_start(bool enabled)
{
    start_button->Enable(enabled);
}

bool DlgBrowseSsid::ask_security_code(uint2& code)
{
    return Gui::ask_security_code(this, wxString(), browse_label(BrowseText::security_prompt), 0, code);
}

bool DlgBrowseSsid::pick_network(const SharedPtr<Tunevo::SettingsManager>& manager,
                                 const SharedPtr<Tunevo::SettingComp::CompBase>& component, StrAsc& chosen)
{
    PanelSettingsEditor2::DlgTunevoSsid picker(manager, component, this, wxID_ANY, wxString());
    picker.Centre();
    if (Tev::Gui::show_modal(picker) != wxID_OK)
        return false;
    chosen = picker.get_chosen();
    return true;
}

void DlgBrowseSsid::show_failure(const std::string& text, const StrUni& device, Veyra::Harvex::NetworkMapper* mapper)
{
    try {
        Gui::Connect::DlgDeviceCommError error(this, browse_label(BrowseText::error_title),
                                               make_wx_string(text.c_str()), device, mapper, true, "%H:%M:%S%x",
                                               true);
        error.Centre();
        Tev::Gui::show_modal(error);
    } catch (const std::exception&) {
        // Without the server's log the text still shows in the status.
        show_status(text);
    }
}

void DlgBrowseSsid::on_failed()
{
    facilitator.clear();
    start_button->Enable();
}

void DlgBrowseSsid::finish(bool picked)
{
    facilitator.clear();
    if (picked)
        ssid = make_wx_string(controller->get_ssid());
    // Ended from the controller's report: the modal loop ends on return.
    CallAfter([this, picked] {
        if (IsModal())
            EndModal(picked ? id_start : id_cancel);
    });
}

Plotwise::BrowseSsidResult run_browse_ssid(wxWindow* parent, const StrAsc& ssid, uint2 device_type,
                                           uint2 ssid_setting_id, const BrowseSsidServices& services)
{
    AppConfig* config = services.config ? services.config() : nullptr;
    if (config == nullptr)
        throw std::logic_error("the planner has no configuration");
    DlgBrowseSsid dialog(parent, make_wx_string(ssid), device_type, ssid_setting_id, *config,
                         services.timer ? services.timer() : SharedPtr<OneShot>(),
                         services.library ? services.library() : SharedPtr<Tunevo::LibraryManager>(),
                         services.engine_library ? services.engine_library() : StrAsc());
    dialog.Centre(wxBOTH);
    int result = 0;
    {
        result = Tev::Gui::show_modal(dialog);
    }
    return {result == DlgBrowseSsid::id_start ? Plotwise::browse_ssid_ok : result, make_str_asc(dialog.get_ssid())};
}

void register_browse_ssid(const BrowseSsidServices& services)
{
    register_browse_texts();
    Plotwise::set_browse_ssid([services](wxWindow* parent, const StrAsc& ssid, uint2 device_type, uint2 setting) {
        return run_browse_ssid(parent, ssid, device_type, setting, services);
    });
}

} // namespace Tev::Rezevud
