#include "apps/plotwise/dialogs/dlg_tunevo_setup.h"

#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/pages/local_facilitator.h"
#include "foundation/html.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/file_questions.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/settings_editor/core/summary_pages.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/live/live_setup_texts.h"
#include "rezevud/model/station.h"
#include "transport/uri.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include <filesystem>
#include <string>

namespace Tev::Rezevud {

namespace {

using Gui::make_str_asc;
using Gui::make_wx_string;

constexpr int baud_rates[] = {1200, 4800, 9600, 19200, 38400, 115200};

wxString text(uint4 id)
{
    return make_wx_string(live_text(id).c_str());
}

// The station's name of the item's device; empty without one.
StrAsc station_name(TunevoTodoItem& item)
{
    DeviceBase* device = item.get_device();
    return device != nullptr && device->get_station() != nullptr ? device->get_station()->get_name() : StrAsc();
}

StrAsc device_name(TunevoTodoItem& item)
{
    DeviceBase* device = item.get_device();
    return device != nullptr ? device->get_name() : StrAsc();
}

} // namespace

DlgTunevoSetup::DlgTunevoSetup(wxWindow* parent, TunevoTodoItem& item,
                               const SharedPtr<Tunevo::ConfigSummary>& summary, AppConfig& config,
                               const SharedPtr<OneShot>& timer, const StrAsc& engine_library)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      item(item), summary(summary), config(config), engine_library(engine_library)
{
    controller = std::make_unique<LiveSetupController>(this, &item, summary, timer);
    desc = summary->get_device_desc();
    SetTitle(make_wx_string(live_format(LiveText::title, {station_name(item).c_str(), device_name(item).c_str()})
                                .c_str()));

    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, text(LiveText::serial_port)), 0, wxALIGN_CENTER_VERTICAL);
    port = new Gui::Connect::SerialPortSelector(this, id_port, make_wx_string(config.last_comm_port));
    grid->Add(port, 1, wxEXPAND);
    if (desc->get_supports_pelgram_encryption()) {
        grid->Add(new wxStaticText(this, wxID_ANY, text(LiveText::encryption_key)), 0, wxALIGN_CENTER_VERTICAL);
        key = new Gui::MyTextCtrl(this, id_key, make_wx_string(config.pelgram_encryption_key), wxDefaultPosition,
                                     wxDefaultSize, wxTE_PASSWORD);
        grid->Add(key, 1, wxEXPAND);
    }
    grid->Add(new wxStaticText(this, wxID_ANY, text(LiveText::baud_rate)), 0, wxALIGN_CENTER_VERTICAL);
    baud = new Gui::MyChoice(this, id_baud);
    for (int rate : baud_rates)
        baud->add_choice(wxString::Format("%d", rate), rate);
    grid->Add(baud, 1, wxEXPAND);
    revert = new Gui::MyCheckBox(this, id_revert, text(LiveText::revert));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    connect_button = new wxButton(this, id_connect, text(LiveText::connect));
    buttons->Add(connect_button, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, id_cancel, text(LiveText::cancel)), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, id_save, text(LiveText::save)), 0);
    SetEscapeId(id_cancel);
    SetAffirmativeId(id_connect);

    splitter = new wxSplitterWindow(this, id_splitter, wxDefaultPosition, wxDefaultSize, wxSP_3D);
    splitter->SetMinimumPaneSize(200);
    splitter->SetSashGravity(0.5);
    instructions = new Gui::MyLinkedHtmlWindow(splitter, id_instructions);
    summary_pane = new Gui::MyHtmlWindow(splitter, id_summary);
    splitter->SplitVertically(instructions, summary_pane);
    splitter->SetMinSize(wxSize(400, 450));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(revert, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    top->Add(splitter, 1, wxEXPAND | wxALL, 5);
    SetSizer(top);

    // The description's baud rate, fixed when the description says so.
    if (desc->has_config_baud_rate() && desc->get_config_baud_rate() != 0) {
        baud->select_by_data(desc->get_config_baud_rate());
        if (desc->get_force_baud_rate())
            baud->Disable();
    } else {
        baud->select_by_data(115200);
    }

    // Links on the instructions follow MyLinkedHtmlWindow's rule: relative
    // ones stay within the description's folder.
    std::filesystem::path folder(desc->get_folder().c_str());
    instructions->set_fallback_folder(make_wx_string(StrAsc(folder.string().c_str())));
    show_page(desc->get_connect_instructions_noip());
    Html::Document document("");
    summary->format_html(document);
    Gui::show_html_document(summary_pane, document);

    const wxPoint stored(config.tunevo_x, config.tunevo_y);
    SetSize(wxSize(config.tunevo_width, config.tunevo_height));
    if (wxDisplay::GetFromPoint(stored) == wxNOT_FOUND)
        Centre();
    else
        SetPosition(stored);
    if (config.tunevo_splitter_pos > 0)
        splitter->SetSashPosition(config.tunevo_splitter_pos);
    Layout();

    Bind(wxEVT_BUTTON, &DlgTunevoSetup::on_connect, this, id_connect);
    Bind(wxEVT_BUTTON, &DlgTunevoSetup::on_cancel, this, id_cancel);
    Bind(wxEVT_BUTTON, &DlgTunevoSetup::on_save, this, id_save);
    Bind(wxEVT_CHOICE, &DlgTunevoSetup::on_selection_changed, this, id_baud);
    Bind(wxEVT_TEXT, &DlgTunevoSetup::on_selection_changed, this, id_port);
    Bind(Gui::EVT_MY_HTML_LINK, &DlgTunevoSetup::on_instructions_link, this);
    update_connect();
}

DlgTunevoSetup::~DlgTunevoSetup()
{
    controller.reset();
    facilitator.clear();
}

void DlgTunevoSetup::show_page(const StrAsc& location)
{
    if (location.length() == 0) {
        instructions->SetPage(wxString());
        return;
    }
    std::filesystem::path page(location.c_str());
    if (page.is_relative())
        page = std::filesystem::path(desc->get_folder().c_str()) / page;
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) {
        // A page the description names but the library lacks: a word, not
        // an empty pane.
        instructions->SetPage(wxString::Format("<p>%s</p>",
                                               make_wx_string(Html::escape(StrAsc(page.string().c_str()), false))));
        return;
    }
    instructions->LoadPage(wxString::FromUTF8(page.string()));
}

void DlgTunevoSetup::update_connect()
{
    const bool ready = !port->get_port().empty() && !baud->GetStringSelection().empty();
    connect_button->Enable(ready && controller->get_state() == TempServerBranch::state_idle);
}

void DlgTunevoSetup::on_selection_changed(wxCommandEvent&)
{
    update_connect();
}

void DlgTunevoSetup::on_instructions_link(Gui::MyHtmlWindowLinkEvent& event)
{
    // Links with a host, and every link but the driver's, go on to the
    // window's own rule (MyLinkedHtmlWindow).
    try {
        Uri link(make_str_asc(event.get_link().GetHref()));
        if (link.get_host().length() == 0 && desc.get_rep() && link.find_param("cmd") == "install-usb-driver") {
            ++driver_requests;
            desc->install_usb_driver();
            event.set_default_handling(false);
            return;
        }
    } catch (const std::exception&) {
        // A link that does not parse is the window's to refuse.
    }
    event.Skip();
}

void DlgTunevoSetup::save_placement()
{
    config.last_comm_port = make_str_asc(port->get_port());
    if (key != nullptr)
        config.pelgram_encryption_key = make_str_asc(key->GetValue());
    const wxRect rect = GetRect();
    config.tunevo_x = rect.x;
    config.tunevo_y = rect.y;
    config.tunevo_width = rect.width;
    config.tunevo_height = rect.height;
    if (splitter->GetSashPosition() > 0)
        config.tunevo_splitter_pos = splitter->GetSashPosition();
    config.changed = true;
}

void DlgTunevoSetup::on_connect(wxCommandEvent&)
{
    if (controller->get_state() != TempServerBranch::state_idle)
        return;
    try {
        if (config.launcher_server_port != 0) {
            if (!run_local_facilitator(facilitator, this, text(LiveText::conflict_title),
                                       live_text(LiveText::conflict_purpose).c_str(), make_str_asc(port->get_port()),
                                       config, id_connect))
                return;
        }
        show_status(live_text(LiveText::configuring));
        port->Disable();
        baud->Disable();
        revert->Disable();
        connect_button->Disable();
        save_placement();
        LiveSetupController::Connection connection;
        connection.library_file = engine_library;
        connection.work_dir = config.work_dir;
        connection.port_name = make_str_asc(port->get_port());
        connection.baud_rate = uint4(baud->get_selected_data());
        connection.revert = revert->GetValue();
        connection.has_key_field = key != nullptr;
        connection.key = key != nullptr ? make_str_asc(key->GetValue()) : StrAsc();
        controller->connect(connection);
    } catch (const std::exception& error) {
        Gui::HtmlMessageDialog box(
            this,
            make_wx_string(live_format(LiveText::start_failed, {Html::escape(StrAsc(error.what()), false).c_str()})
                               .c_str()),
            false, wxString(), wxOK | wxICON_ERROR);
        box.Centre();
        {
            Tev::Gui::show_modal(box);
        }
        EndModal(id_cancel);
    }
}

void DlgTunevoSetup::on_cancel(wxCommandEvent&)
{
    save_placement();
    EndModal(id_cancel);
}

void DlgTunevoSetup::on_save(wxCommandEvent&)
{
    const StrAsc default_name = station_name(item) + "_" + device_name(item) + ".xml";
    using namespace PanelSettingsEditor2;
    wxFileDialog dialog(this, make_wx_string(summary_strings().get_string(summary_choose_save_name)),
                        Gui::question_folder(), make_wx_string(default_name), "*.xml", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.Centre();
    int result = 0;
    {
        result = Tev::Gui::show_modal(dialog);
    }
    if (result != wxID_OK)
        return;
    Gui::remember_question_file(dialog.GetPath());
    try {
        summary->save_file_with_stylesheet(make_str_asc(dialog.GetPath()));
    } catch (const std::exception& error) {
        // Nothing half-written is left: the file is replaced in one step.
        Tev::Gui::message_box(make_wx_string(error.what()) + "\n" + dialog.GetPath(), text(LiveText::error_title),
                     wxOK | wxICON_ERROR, this);
    }
}

void DlgTunevoSetup::show_status(const std::string& html)
{
    status = make_wx_string(html.c_str());
    instructions->SetPage(status);
}

void DlgTunevoSetup::show_failure(const std::string& message, const StrUni& device,
                                  Veyra::Harvex::NetworkMapper* mapper)
{
    status = make_wx_string(message.c_str());
    try {
        Gui::Connect::DlgDeviceCommError error(this, text(LiveText::error_title), status, device, mapper, false,
                                               "%H:%M:%S%x", false);
        error.Centre();
        Tev::Gui::show_modal(error);
    } catch (const std::exception&) {
        // Without the server's log the text still shows in the pane.
        instructions->SetPage(status);
    }
}

void DlgTunevoSetup::on_failed()
{
    facilitator.clear();
    port->Enable();
    baud->Enable();
    update_connect();
    // The dialog reaches a device through a serial port only.
    show_page(desc->get_connect_instructions_noip());
    // The error box took the focus with it: the keys (Escape, Enter) reach
    // this dialog again.
    Raise();
    port->SetFocus();
}

bool DlgTunevoSetup::ask_security_code(uint2& code)
{
    return Gui::ask_security_code(this, wxString(), text(LiveText::security_prompt), 0, code);
}

void DlgTunevoSetup::show_applied(const SharedPtr<Tunevo::ConfigSummary>& applied)
{
    PanelSettingsEditor2::DlgConfigSummary dialog(this, text(LiveText::applied_title), applied, nullptr, StrAsc());
    dialog.Centre();
    Tev::Gui::show_modal(dialog);
}

void DlgTunevoSetup::finish(bool applied)
{
    facilitator.clear();
    // Ended from the controller's report: the modal loop ends on return.
    CallAfter([this, applied] {
        if (IsModal())
            EndModal(applied ? id_connect : id_cancel);
    });
}

void register_live_setup_opener(const LiveSetupServices& services)
{
    register_live_setup_texts();
    set_live_setup_opener([services](TunevoTodoItem& item) {
        wxWindow* parent = services.parent();
        try {
            TunevoDevice* device = item.get_tunevo_device();
            SharedPtr<Tunevo::ConfigSummary> summary =
                device != nullptr ? device->make_config_summary() : SharedPtr<Tunevo::ConfigSummary>();
            if (!summary.get_rep() || !summary->get_device_desc().get_rep())
                throw std::invalid_argument("the planner cannot generate settings for this device");
            AppConfig* config = services.config();
            if (config == nullptr)
                throw std::logic_error("the planner has no configuration");
            DlgTunevoSetup dialog(parent, item, summary, *config, services.timer(), services.engine_library());
            Tev::Gui::show_modal(dialog);
        } catch (const std::exception& error) {
            Tev::Gui::message_box(make_wx_string(error.what()), text(LiveText::error_title), wxOK | wxICON_ERROR, parent);
        }
    });
}

} // namespace Tev::Rezevud
