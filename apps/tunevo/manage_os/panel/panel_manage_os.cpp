#include "apps/tunevo/manage_os/panel/panel_manage_os.h"

#include "apps/tunevo/manage_os/manage_os_strings.h"
#include "apps/tunevo/manage_os/panel/panel_texts.h"
#include "apps/tunevo/manage_os/panel/choose_port_dialog.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "tunevo/summary/config_summary.h"
#include "gui/dialogs/timed_message_dialog.h"
#include "gui/html_window.h"
#include "gui/progress_view.h"
#include "gui/wx_string.h"

#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace DevKvu {

using namespace ManageOsHelpers;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Gui::make_wx_string;
namespace Text = ManageOsText;

PanelManageOs::PanelManageOs(wxWindow* parent, const ManageOsContext& context)
    : wxPanel(parent, wxID_ANY), context(context), manager(context.manager)
{
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    model = std::make_unique<PageModel>(*this, *this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    html = new Tev::Gui::MyHtmlWindow(this, wxID_ANY);
    html->SetMinSize(wxSize(400, 200));
    column->Add(html, 3, wxEXPAND | wxALL, 10);

    progress_row = new wxBoxSizer(wxHORIZONTAL);
    auto* gauges = new wxBoxSizer(wxVERTICAL);
    gauges->Add(new wxStaticText(this, wxID_ANY, wx_text(Text::overall_progress)), 0, wxBOTTOM, 2);
    overall = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(200, -1));
    gauges->Add(overall, 0, wxEXPAND | wxBOTTOM, 8);
    operation_label = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1),
                                       wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    gauges->Add(operation_label, 0, wxEXPAND | wxBOTTOM, 2);
    operation = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(200, -1));
    gauges->Add(operation, 0, wxEXPAND);
    overall_progress.set_done(0, 100);
    operation_progress.set_done(0, 100);
    overall_progress.set_listener(
        [this](const Tev::Gui::ProgressModel& shown) { Tev::Gui::draw_progress_gauge(overall, shown); });
    operation_progress.set_listener(
        [this](const Tev::Gui::ProgressModel& shown) { Tev::Gui::draw_progress_gauge(operation, shown); });
    progress_row->Add(gauges, 0, wxRIGHT, 10);
    log = new Tev::Gui::MyTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, 120),
                                   wxTE_MULTILINE | wxTE_READONLY);
    progress_row->Add(log, 1, wxEXPAND);
    column->Add(progress_row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* controls = new wxBoxSizer(wxHORIZONTAL);
    update = new Tev::Gui::MyButton(this, wxID_ANY, wx_text(Text::update_button));
    check = new Tev::Gui::MyButton(this, wxID_ANY, wx_text(Text::check_button));
    auto_check = new Tev::Gui::MyCheckBox(this, wxID_ANY, wx_text(Text::check_automatically));
    show_all = new Tev::Gui::MyCheckBox(this, wxID_ANY, wx_text(Text::show_all_changes));
    controls->Add(update, 0, wxRIGHT, 5);
    controls->Add(check, 0, wxRIGHT, 10);
    controls->Add(auto_check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    controls->Add(show_all, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(controls, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);
    column->Show(progress_row, false);

    SharedPtr<AppConfig> config = context.host.get_config();
    auto_check->SetValue(config && config->auto_os_updates);
    show_page(manage_os_strings().get_string(Text::first_page));

    check->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { start_check(); });
    update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { start_update(); });
    auto_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (SharedPtr<AppConfig> options = this->context.host.get_config()) {
            options->auto_os_updates = auto_check->GetValue();
            options->changed = true;
        }
    });
    show_all->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { model->set_show_all(show_all->GetValue()); });

    manager->add_client(this);
}

PanelManageOs::~PanelManageOs()
{
    // The steps go before the windows they report to.
    model.reset();
    if (manager)
        manager->remove_client(this);
    manager.clear();
}

void PanelManageOs::start_check()
{
    std::vector<OsRecord> records;
    context.device.get_os_records(records);
    model->start_check(records);
}

void PanelManageOs::start_update()
{
    ManageOsDevice& device = context.device;
    model->start_update([&device](const Tev::VersionNumber& running) { return device.must_stop_program_for_os(running); });
}

void PanelManageOs::on_started(Tev::Tunevo::SettingsManager*)
{
    SharedPtr<AppConfig> config = context.host.get_config();
    if (config && config->auto_os_updates)
        start_check();
}

void PanelManageOs::show_page(const StrAsc& source)
{
    page_source = source;
    html->SetPage(make_wx_string(source));
}

void PanelManageOs::append_log(const StrAsc& text, const StrAsc& first_line)
{
    log->AppendText(make_wx_string(text));
    log->ShowPosition(log->GetLastPosition());
    operation_label->SetLabel(make_wx_string(first_line));
}

void PanelManageOs::clear_log() { log->Clear(); }

void PanelManageOs::show_gauges(const Gauges& gauges)
{
    // A gauge's range is at least 1, so an empty run shows an empty bar.
    overall_progress.set_done(uint8(std::max(gauges.overall_value, 0)), uint8(std::max(gauges.overall_range, 0)));
    operation_progress.set_done(uint8(std::max(gauges.operation_value, 0)), uint8(std::max(gauges.operation_range, 0)));
}

void PanelManageOs::enable_buttons(bool check_on, bool update_on)
{
    check->Enable(check_on);
    update->Enable(update_on);
}

bool PanelManageOs::progress_shown() const { return GetSizer()->IsShown(progress_row); }

void PanelManageOs::show_progress_area()
{
    if (progress_shown())
        return;
    GetSizer()->Show(progress_row, true);
    Layout();
}

bool PanelManageOs::mark_tab(bool update_offered)
{
    wxNotebook* notebook = context.notebook;
    if (!notebook)
        return false;
    int page = notebook->FindPage(this);
    if (page == wxNOT_FOUND)
        return false;
    notebook->SetPageText(size_t(page), wx_text(update_offered ? Text::tab_marked : Text::tab_plain));
    if (!update_offered || notebook->GetSelection() == page)
        return false;
    notebook->SetSelection(size_t(page));
    return true;
}

void PanelManageOs::remove_other_pages() { context.host.post_delete_pages(this); }

void PanelManageOs::show_summary(const SharedPtr<Tev::Html::Document>& summary)
{
    // Shown once the step that ended the run has returned: ending the
    // connection takes this page away.
    CallAfter([this, summary] {
        wxWindow* parent = context.host.get_window() ? context.host.get_window() : this;
        {
            Tev::Gui::DlgHtmlMessage dialog(parent, wx_text(Text::update_complete), *summary, false, wxOK);
            dialog.Centre(wxBOTH);
            Tev::Gui::show_modal(dialog);
        }
        context.host.show_comm_error(StrAsc(), {}, false);
    });
}

ServiceAccess PanelManageOs::service_access()
{
    ServiceAccess access;
    access.timer = context.host.get_timer();
    if (!access.timer)
        access.timer.bind(new OneShot);
    if (SharedPtr<AppConfig> config = context.host.get_config())
        access.work_dir = config->work_dir;
    return access;
}

LoggerAccess PanelManageOs::logger_access()
{
    LoggerAccess access;
    if (context.server)
        access.other_client = context.server->get_network_mapper().get();
    access.device_name = context.device.get_server_device_name();
    ServiceAccess service = service_access();
    access.timer = service.timer;
    access.work_dir = service.work_dir;
    access.settings_manager = manager;
    ManageOsDevice& device = context.device;
    access.parse_os_records = [&device](const StrAsc& text) {
        std::vector<OsRecord> records;
        device.parse_os_records(records, text);
        return records;
    };
    access.daughter_timeout_ms = daughter_timeout_ms;
    DeviceHost& host = context.host;
    access.uses_ip_connection = [&host] { return host.uses_ip_connection(); };
    access.choose_serial_port = [this, &host]() -> std::optional<StrAsc> {
        DlgChooseSerialPort dialog(host.get_window() ? host.get_window() : this, host.get_serial_port());
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return std::nullopt;
        return dialog.get_port();
    };
    access.keep_serial_port = [&host](const StrAsc& port) {
        host.set_serial_port(port);
        if (SharedPtr<AppConfig> config = host.get_config()) {
            if (config->get_com_port().view() != port.view()) {
                config->set_com_port(port);
                config->changed = true;
            }
        }
    };
    return access;
}

SharedPtr<OperationBase> PanelManageOs::make_check(OperationHost& host, const OsRecord& record)
{
    return SharedPtr<OperationBase>(new OpCheckUpdates(&host, record, service_access()));
}

SharedPtr<OperationBase> PanelManageOs::make_change_log(OperationHost& host, const SharedPtr<OsState>& state,
                                                        const SharedPtr<Tev::Json::Object>& version)
{
    return SharedPtr<OperationBase>(new OpGetChangelog(&host, state, version, service_access()));
}

SharedPtr<OperationBase> PanelManageOs::make_step(OperationHost& host, const UpdateStep& step)
{
    return make_update_step(host, step, logger_access(), service_access());
}

} // namespace DevKvu
