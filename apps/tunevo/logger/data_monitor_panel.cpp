/*
 * Keeps a grid in step with the newest record of one table of a logger. The broker browser finds
 * the logger's broker and fills the table list; choosing a table sends collect area settings, and
 * their answer registers a data request and starts a one-second schedule. An expiry starts a poll,
 * but records reach the grid through the advise callbacks, which lay out rows first and fill in
 * values after. The client handles double as busy flags: no poll starts while a poll, write or
 * reset is outstanding or a cell is being edited.
 */
#include "apps/tunevo/logger/data_monitor_panel.h"

#include "apps/tunevo/logger/core/logger_page_rules.h"
#include "apps/tunevo/logger/core/logger_page_texts.h"
#include "apps/tunevo/logger/server_mapper.h"
#include "apps/tunevo/server/server.h"
#include "datafiles/record.h"
#include "datafiles/value_name.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/settings/simple_settings.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <sstream>

using namespace Tev::Tunevo;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

namespace {

wxString monitor_text(uint4 id)
{
    return make_wx_string(data_monitor_strings().get_string(id));
}

// What every monitor page asks of the data manager: the newest records.
const Veyra::Harvex::DataManager::StartInfo& monitor_start_info()
{
    // Built once and shared, so the request is removed with the same start info it was added with.
    static const Veyra::Harvex::DataManager::StartInfo info = [] {
        Veyra::Harvex::DataManager::StartInfo made;
        made.order_option = 4;
        made.start_option = 3;
        return made;
    }();
    return info;
}

// The text comes from the client type's own static format_outcome, so the caller must name the
// type that reported the outcome.
template <typename Client>
std::string outcome_text(uint4 outcome)
{
    std::ostringstream out;
    Client::format_outcome(out, outcome);
    return out.str();
}

} // namespace

// The browser starts as the last step because its callbacks use the list and the hint window made
// before it.
PanelDataMonitor::PanelDataMonitor(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                                   const StrUni& device_name, bool show_reset)
    : wxPanel(parent), context(context), device_name(device_name)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    tables = new Tev::Gui::MyListBox(this, id_tables, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    grid = new Tev::Gui::MyGrid(this, id_grid, wxDefaultPosition, wxDefaultSize,
                                wxVSCROLL | wxSUNKEN_BORDER | wxWANTS_CHARS);
    // Column 0 holds names and column 1 values. There are no rows until on_advise_ready knows how
    // many values a record has.
    grid->CreateGrid(0, 2);
    grid->HideRowLabels();
    grid->HideColLabels();
    grid->EnableDragGridSize(false);
    row->AddSpacer(10);
    row->Add(tables, 0, wxEXPAND | wxTOP | wxBOTTOM, 10);
    row->AddSpacer(10);
    row->Add(grid, 1, wxEXPAND | wxTOP | wxBOTTOM, 10);
    row->AddSpacer(10);
    top->Add(row, 3, wxEXPAND);
    hint = new Tev::Gui::MyLinkedHtmlWindow(this, id_hint, wxDefaultPosition, wxDefaultSize,
                                            wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    top->Add(hint, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Without show_reset the button stays null, which is why later uses test it first. It starts
    // disabled because no table is chosen yet.
    if (show_reset) {
        reset = new wxButton(this, id_reset, monitor_text(monitor_reset_table));
        reset->Disable();
        buttons->Add(reset, 0);
    }
    top->Add(buttons, 0, wxALL, 10);
    SetSizer(top);

    tables->Bind(wxEVT_LISTBOX, &PanelDataMonitor::on_table_selected, this);
    tables->Bind(wxEVT_SET_FOCUS, &PanelDataMonitor::on_tables_focus, this);
    grid->Bind(wxEVT_GRID_SELECT_CELL, &PanelDataMonitor::on_select_cell, this);
    grid->Bind(wxEVT_GRID_CELL_CHANGED, &PanelDataMonitor::on_cell_changed, this);
    grid->Bind(wxEVT_GRID_EDITOR_SHOWN, &PanelDataMonitor::on_editor_shown, this);
    grid->Bind(wxEVT_GRID_EDITOR_HIDDEN, &PanelDataMonitor::on_editor_hidden, this);
    if (reset != nullptr)
        reset->Bind(wxEVT_BUTTON, &PanelDataMonitor::on_reset, this);

    // Until the list comes, the page says what it waits for.
    show_hint(data_monitor_strings().get_string(monitor_wait_for_tables));
    browser.bind(new Veyra::Harvex::BrokerBrowser2);
    browser->start(this, mapper());
}

PanelDataMonitor::~PanelDataMonitor()
{
    // The clients go before the controls their answers would reach.
    if (data_manager && active_table.length() != 0)
        data_manager->remove_data_request(device_name, active_table, monitor_start_info(), this);
    scheduler.clear();
    poller.clear();
    variable_setter.clear();
    resetter.clear();
    refresher.clear();
    area_setter.clear();
    data_manager.clear();
    watched_broker.clear();
    browser.clear();
    // An editor still open has not sent its hidden event, so the connect button it disabled is
    // given back here.
    if (editing)
        context.host.enable_connect_button(true);
}

Veyra::ClientBase* PanelDataMonitor::mapper() const
{
    return server_mapper(context);
}

void PanelDataMonitor::show_hint(const StrAsc& html)
{
    hint->SetPage(make_wx_string(html));
}

void PanelDataMonitor::on_started(Veyra::Harvex::BrokerBrowser2* started)
{
    (void)started;
    on_brokers_changed();
}

// Runs at the browser's start and at later changes of the broker list. A broker already watched is
// left alone, so it is not started twice; a different handle found under the same name replaces
// the old one and is started.
void PanelDataMonitor::on_brokers_changed()
{
    Veyra::Harvex::BrokerInfoHandle broker = browser->find_broker(device_name);
    if (!broker || broker == watched_broker)
        return;
    watched_broker = broker;
    broker->start(this, mapper());
}

void PanelDataMonitor::on_broker_changed(const StrUni& broker_name)
{
    if (broker_name.compare(device_name, false) != 0)
        return;
    Veyra::Harvex::BrokerInfoHandle broker = browser->find_broker(device_name);
    if (!broker)
        return;
    // The choice is remembered by its text, since an index could point at another table after the
    // rebuild. Setting the selection from code raises no list event, so choose_table does not run
    // again for it.
    const wxString chosen = tables->GetStringSelection();
    tables->Clear();
    for (const auto& [name, table] : broker->get_tables())
        tables->Append(make_wx_string(name));
    // A list made again keeps the table being monitored chosen.
    if (!chosen.empty())
        tables->SetStringSelection(chosen);
    GetSizer()->Layout();
    // Definitions are asked for when the list is empty, and only once: refresher blocks a second
    // request while one runs, and tables_refreshed blocks it after. The other branch leaves the
    // hint alone while a refresh is pending or a table is being monitored.
    if (broker->get_tables().empty() && !refresher && !tables_refreshed) {
        refresher.bind(new Veyra::Device::TableDefsRefresher);
        refresher->set_device_name(device_name);
        refresher->start(this, mapper());
        show_hint(data_monitor_strings().get_string(monitor_wait_for_tables));
    } else if (!refresher && active_table.length() == 0) {
        show_hint(data_monitor_strings().get_string(tables->IsEmpty() ? monitor_no_tables : monitor_select_table));
    }
}

// Success and failure end alike, because the hint depends only on whether on_broker_changed has
// filled the list. Should tables come later still, that method corrects the hint itself.
void PanelDataMonitor::on_complete(Veyra::Device::TableDefsRefresher* done, uint4 outcome)
{
    (void)done, (void)outcome;
    refresher.clear();
    tables_refreshed = true;
    // A logger whose definitions came back without a table has nothing to show.
    show_hint(data_monitor_strings().get_string(tables->IsEmpty() ? monitor_no_tables : monitor_select_table));
}

void PanelDataMonitor::on_table_selected(wxCommandEvent& event)
{
    (void)event;
    if (tables->GetSelection() == wxNOT_FOUND)
        return;
    choose_table(Tev::Gui::make_str_uni(tables->GetStringSelection()));
}

// Monitoring does not begin here but in the setter's on_complete. The old request is withdrawn
// first, while active_table still names it; emptying active_table then keeps the destructor or the
// next choice from removing it a second time.
void PanelDataMonitor::choose_table(const StrUni& table)
{
    if (data_manager && active_table.length() != 0) {
        data_manager->remove_data_request(device_name, active_table, monitor_start_info(), this);
        active_table = StrUni();
    }
    if (reset != nullptr)
        reset->Enable(table_can_be_reset(table));
    area_setter.bind(new Veyra::Device::CollectArea::SettingsSetter);
    area_setter->set_device_name(device_name);
    area_setter->set_collect_area_name(table);
    area_setter->add_setting(Veyra::SettingHandle(new Veyra::SettingUInt4(16, 1)));
    area_setter->add_setting(Veyra::SettingHandle(new Veyra::SettingUInt4(24, 2)));
    area_setter->add_setting(Veyra::SettingHandle(new Veyra::SettingUInt4(27, 1)));
    area_setter->start(this, mapper());
}

// Starts monitoring once the settings are answered. Some settings being refused is good enough;
// with any other failure no request is made and active_table stays empty. The data manager is made
// for the first table and reused for later ones.
void PanelDataMonitor::on_complete(Veyra::Device::CollectArea::SettingsSetter* setter, uint4 outcome)
{
    using Veyra::Device::CollectArea::SettingsSetterClient;
    if (outcome != SettingsSetterClient::outcome_success && outcome != SettingsSetterClient::outcome_some_errors)
        return;
    if (!data_manager) {
        data_manager.bind(new Veyra::Harvex::DataManager(context.host.get_timer()));
        data_manager->start(context.server->new_router());
    }
    // Taken from the setter before area_setter is cleared below, as the setter may not outlive
    // that call. From here active_table is non-empty, which marks a request that must be removed.
    active_table = setter->get_collect_area_name();
    data_manager->add_data_request(device_name, active_table, monitor_start_info(), this);
    // Two names are kept: the data request and the reset use active_table, while polls and cell
    // writes use poll_area. They can differ only for "inlocs", where the data manager is asked for
    // the name.
    poll_area = active_table;
    if (active_table.compare(StrUni(u"inlocs"), false) == 0)
        data_manager->get_inlocs_table_name(device_name, poll_area);
    area_setter.clear();
    if (!scheduler)
        scheduler.bind(new Scheduler(context.host.get_timer()));
    // A new schedule: the expiries of an earlier one are ignored from now.
    if (schedule_id != 0)
        scheduler->cancel(schedule_id);
    schedule_id = scheduler->start(this, Tev::ZirDate(), 1000);
}

// An expiry that finds work in progress is dropped, not queued. If a poll starts at second 1 and
// takes 2.5 seconds, the expiries at 2 and 3 do nothing and the next poll starts at 4. A page that
// is not visible on screen does not poll either.
void PanelDataMonitor::on_schedule_expired(uint4 id)
{
    if (id != schedule_id || poller || resetter || variable_setter || editing || !IsShownOnScreen())
        return;
    poller.bind(new Veyra::Device::CollectAreaPoller);
    poller->set_device_name(device_name);
    poller->set_collect_area_name(poll_area);
    poller->start(this, mapper());
    ++poll_count;
}

void PanelDataMonitor::on_complete(Veyra::Device::CollectAreaPoller* done, uint4 outcome)
{
    (void)done;
    // Cleared before the outcome is judged, as a handle left behind would block all later
    // expiries.
    poller.clear();
    if (poll_outcome_keeps_link(outcome))
        return;
    const StrAsc text = monitor_poll_failed_text(outcome_text<Veyra::Device::CollectAreaPoller>(outcome).c_str());
    // The schedule is stopped and its id zeroed before the host hears of the error, so no further
    // poll starts meanwhile and is_monitoring() already answers false.
    if (scheduler && schedule_id != 0)
        scheduler->cancel(schedule_id);
    schedule_id = 0;
    context.host.show_comm_error(text, {}, false);
}

// Lays out the grid for a table: row 0 is the record number, row 1 the time stamp, and value i
// goes to row i + 2, so a record of 3 values makes 5 rows. Column 1 stays blank until
// on_advise_record fills it by the same numbering; the two must change together.
void PanelDataMonitor::on_advise_ready(Veyra::Harvex::TableDataAdvisor* advisor, const StrUni& broker,
                                       const StrUni& table, const Veyra::Harvex::RecordHandle& record)
{
    (void)advisor, (void)broker, (void)table;
    if (!record)
        return;
    const auto& values = record->get_values();
    grid->BeginBatch();
    if (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, grid->GetNumberRows());
    grid->AppendRows(int(values.size()) + 2);
    grid->SetCellValue(0, 0, monitor_text(monitor_record_no));
    grid->SetCellValue(1, 0, monitor_text(monitor_time_stamp));
    for (int row : {0, 1}) {
        grid->SetReadOnly(row, 0);
        grid->SetReadOnly(row, 1);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int row = int(i) + 2;
        grid->SetCellValue(row, 0, make_wx_string(monitor_row_name(*values[i])));
        grid->SetReadOnly(row, 0);
        const auto& desc = values[i]->get_desc();
        // A value can be edited only if it has a description with a nonzero modifying_cmd; one
        // without a description is read-only.
        grid->SetReadOnly(row, 1, !desc || desc->modifying_cmd == 0);
    }
    grid->AutoSizeColumn(0);
    grid->EndBatch();
}

void PanelDataMonitor::on_advise_record(Veyra::Harvex::TableDataAdvisor* advisor, const StrUni& broker,
                                        const StrUni& table, const Veyra::Harvex::records_type& records)
{
    (void)advisor, (void)broker, (void)table;
    // Records that arrive during an edit are dropped, since writing them would overwrite what the
    // user is typing.
    if (editing || records.empty() || !records.back())
        return;
    // Polls bring several records at once; only the newest is of interest.
    const Veyra::Broker::Record& record = *records.back();
    const auto& values = record.get_values();
    // Guards against a record that does not fit the rows laid out: 4 values need 6 rows, so with 5
    // rows the record is ignored and no cell outside the grid is touched.
    if (grid->GetNumberRows() < int(values.size()) + 2)
        return;
    grid->BeginBatch();
    // Setting cells from code raises no cell-changed event, so showing a record never sends its
    // values back to the logger.
    grid->SetCellValue(0, 1, wxString::Format("%u", unsigned(record.get_record_no())));
    std::ostringstream stamp;
    record.get_stamp().format(stamp, "%c");
    grid->SetCellValue(1, 1, wxString::FromUTF8(stamp.str()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::ostringstream text;
        // A value that cannot be formatted shows as blank, with any half-written text thrown away,
        // and the remaining rows are still filled.
        try {
            values[i]->format(text, false, "%c");
        } catch (const std::exception&) {
            text.str(std::string());
        }
        grid->SetCellValue(int(i) + 2, 1, wxString::FromUTF8(text.str()));
        grid->AutoSizeRow(int(i) + 2);
    }
    grid->AutoSizeColumn(1);
    grid->EndBatch();
}

void PanelDataMonitor::on_tables_focus(wxFocusEvent& event)
{
    event.Skip();
    show_hint(data_monitor_strings().get_string(monitor_select_table_hint));
}

void PanelDataMonitor::on_select_cell(wxGridEvent& event)
{
    // While the table list has the focus, a cell selected by the grid itself must not replace the
    // list's hint.
    if (wxWindow::FindFocus() == tables && event.GetCol() != 0) {
        event.Skip();
        return;
    }
    if (event.GetCol() == 0) {
        // Names are not for choosing: the value beside it is.
        event.Veto();
        // Moving the cursor raises this event again with column 1, and that second pass shows the
        // hint for the value.
        grid->SetGridCursor(event.GetRow(), 1);
        return;
    }
    event.Skip();
    show_hint(data_monitor_strings().get_string(grid->IsReadOnly(event.GetRow(), 1) ? monitor_read_only
                                                                                        : monitor_writable));
}

// Until the editor hides, the editing flag holds back polls and incoming records, and the user
// cannot use the connect button.
void PanelDataMonitor::on_editor_shown(wxGridEvent& event)
{
    event.Skip();
    editing = true;
    context.host.enable_connect_button(false);
}

void PanelDataMonitor::on_editor_hidden(wxGridEvent& event)
{
    event.Skip();
    editing = false;
    context.host.enable_connect_button(true);
}

// Sends the edited value. The name shown in column 0 is parsed back into column name and
// subscripts, so the text on_advise_ready puts there must stay readable as a ValueName.
void PanelDataMonitor::on_cell_changed(wxGridEvent& event)
{
    event.Skip();
    const int row = event.GetRow();
    try {
        const Veyra::Broker::ValueName name(make_str_asc(grid->GetCellValue(row, 0)).c_str());
        // Held in a local handle until start has succeeded. Were variable_setter set earlier and
        // an exception thrown, no answer would come to clear it and polling would stay blocked.
        Tev::SharedPtr<Veyra::Device::VariableSetter> setter(new Veyra::Device::VariableSetter);
        setter->set_device_name(device_name);
        setter->set_table_name(poll_area);
        setter->set_column_name(name.get_column_name());
        setter->set_subscripts(name.get_subscripts());
        setter->set_value(Tev::Gui::make_str_uni(grid->GetCellValue(row, 1)));
        setter->start(this, mapper());
        variable_setter = setter;
        // Disabled until the answer comes, so two writes cannot overlap.
        grid->Disable();
    } catch (const std::exception&) {
        // A row name that does not read as a value name sends nothing.
    }
}

// Any outcome frees the grid and lets polls resume; the next record shown overwrites the cell with
// the value it carries.
void PanelDataMonitor::on_complete(Veyra::Device::VariableSetter* setter, uint4 outcome)
{
    (void)setter, (void)outcome;
    variable_setter.clear();
    grid->Enable();
}

void PanelDataMonitor::on_reset(wxCommandEvent& event)
{
    (void)event;
    if (active_table.length() == 0)
        return;
    int answer;
    {
        Tev::Gui::HtmlMessageDialog question(
            this, make_wx_string(monitor_reset_text(monitor_reset_question, active_table)), false, wxString(),
            wxYES_NO | wxNO_DEFAULT);
        question.SetTitle(wxString());
        question.CentreOnParent();
        answer = Tev::Gui::show_modal(question);
    }
    if (answer != wxID_YES)
        return;
    // While resetter is set, expiries start no polls. The button is disabled below so a second
    // reset cannot be asked for before the answer.
    resetter.bind(new Veyra::Device::TableResetter);
    resetter->set_device_name(device_name);
    resetter->set_table_name(active_table);
    resetter->start(this, mapper());
    reset->Disable();
    show_hint(monitor_reset_text(monitor_resetting, active_table));
}

void PanelDataMonitor::on_complete(Veyra::Device::TableResetter* done, uint4 outcome)
{
    // Copied first, because done belongs to resetter, which is cleared below. The messages name
    // this table, while the button follows active_table: the user may have chosen another table
    // meanwhile.
    const StrUni table = done->get_table_name();
    if (outcome == Veyra::Device::TableResetterClient::outcome_success)
        show_hint(monitor_reset_text(monitor_reset_done, table));
    else
        show_hint(monitor_reset_text(monitor_reset_failed, table,
                                     outcome_text<Veyra::Device::TableResetter>(outcome).c_str()));
    resetter.clear();
    if (reset != nullptr)
        reset->Enable(table_can_be_reset(active_table));
}
