#include "apps/tunevo/logger/recovery_collection_page.h"

#include "apps/tunevo/logger/core/recovery_rules.h"
#include "apps/tunevo/logger/core/recovery_strings.h"
#include "apps/tunevo/logger/data_collect_panel.h"
#include "apps/tunevo/logger/data_recovery_wizard.h"
#include "apps/tunevo/logger/recovery_texts.h"
#include "apps/tunevo/logger/wizard_parts.h"
#include "foundation/file_system.h"
#include "foundation/exceptions.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <sstream>

using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using namespace DataRecoveryHelpers;

namespace {

bool is_left_out(const StrUni& table)
{
    return table.compare(StrUni(u"public"), false) == 0 || table.compare(StrUni(u"status"), false) == 0;
}

StrUni wide(const wxString& text) { return StrUni(text.utf8_string().c_str(), true); }

} // namespace

namespace DataRecoveryWizardHelpers {

data_collection_page::data_collection_page(DataRecoveryWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    grid = new Tev::Gui::MyGrid(this, id_grid, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxWANTS_CHARS,
                                "panel");
    grid->CreateGrid(0, 3);
    grid->SetRowLabelSize(0);
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    grid->EnableEditing(false);
    grid->SetColLabelValue(column_table, recovery_text(RecoveryText::table_column));
    grid->SetColLabelValue(column_progress, recovery_text(RecoveryText::progress_column));
    grid->SetColLabelValue(column_file, recovery_text(RecoveryText::file_column));
    grid->SetMinSize(wxSize(500, 300));
    view = new wxButton(this, id_view, recovery_text(RecoveryText::view));
    folder = new wxButton(this, id_folder, recovery_text(RecoveryText::show_in_folder));
    status = new wxStaticText(this, wxID_ANY, wxString());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(view);
    buttons->AddSpacer(10);
    buttons->Add(folder);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 10);
    column->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &data_collection_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &data_collection_page::on_page_changing, this);
    grid->Bind(wxEVT_GRID_SELECT_CELL, &data_collection_page::on_cell_selected, this);
    Bind(wxEVT_BUTTON, &data_collection_page::on_view, this, id_view);
    Bind(wxEVT_BUTTON, &data_collection_page::on_folder, this, id_folder);
}

data_collection_page::~data_collection_page()
{
    stop_all();
    enumerator.clear();
}

void data_collection_page::arm_stall()
{
    disarm_stall();
    timer = wizard->get_host().get_timer();
    if (timer)
        stall_timer = timer->arm(this, collection_stall_timeout);
}

void data_collection_page::disarm_stall()
{
    if (timer && stall_timer != 0)
        timer->disarm(stall_timer);
    stall_timer = 0;
}

void data_collection_page::end_incomplete(std::size_t row, const StrAsc& reason)
{
    if (row >= queries.size())
        return;
    const uint4 written = queries[row] ? queries[row]->get_records_written() : 0;
    const StrAsc part = row < parts.size() ? parts[row] : StrAsc();
    StrAsc said = reason;
    if (!part.empty()) {
        const StrAsc kept = incomplete_file_name(make_str_asc(grid->GetCellValue(int(row), column_file)));
        if (written > 0 && Tev::move_file(part.c_str(), kept.c_str())) {
            said = recovery_strings().format(RecoveryText::incomplete_kept,
                                             {reason.c_str(), std::to_string(written).c_str()});
            // View and Show in Folder open what holds the table's records.
            grid->SetCellValue(int(row), column_file, make_wx_string(kept));
            grid->AutoSizeColumn(column_file);
        } else {
            Tev::remove_file(part);
        }
        parts[row] = StrAsc();
    }
    grid->SetCellValue(int(row), column_progress, recovery_format(RecoveryText::failed, {said.c_str()}));
}

wxWizardPage* data_collection_page::GetPrev() const { return wizard->get_page(3); }
wxWizardPage* data_collection_page::GetNext() const { return wizard->get_page(5); }

bool data_collection_page::is_working() const { return listing || !definitions.empty() || collecting; }

void data_collection_page::show_status(const wxString& text)
{
    status->SetLabel(text);
    status->Wrap(std::max(GetClientSize().x - 20, 200));
    Layout();
}

void data_collection_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() != this)
        return;
    enumerator.bind(new Veyra::Device::CollectAreasEnumerator);
    if (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, grid->GetNumberRows());
    table_sizes.clear();
    selected_row = 0;
    show_status(wxString());
    enable_wizard_next(wizard, false);
    grid->SetFocus();
    listing = true;
    try {
        enumerator->set_device_name(wizard->get_logger().get_server_device_name());
        enumerator->start(this, server_router(wizard->get_host()));
    } catch (const std::exception& error) {
        listing = false;
        enumerator.clear();
        show_status(recovery_format(RecoveryText::tables_failed, {error.what()}));
    }
}

void data_collection_page::on_area_added(Veyra::Device::CollectAreasEnumerator* from, const StrUni& name, uint4,
                                         uint4)
{
    // Areas added after the first list (the logger compiled again) are not
    // collected by this visit.
    if (from != enumerator.get_rep() || !listing || is_left_out(name))
        return;
    const int row = grid->GetNumberRows();
    grid->AppendRows(1);
    grid->SetCellValue(row, column_table, make_wx_string(name.to_utf8()));
    try {
        AppConfig& config = *wizard->get_host().get_config();
        const StrAsc file = recovery_file_name(config.get_last_collect_dir(), config.work_dir,
                                               StrUni(wizard->get_station_name().c_str(), true), name);
        grid->SetCellValue(row, column_file, make_wx_string(file));
    } catch (const std::exception& error) {
        // No file for this table: it is shown and left out of the collection.
        grid->SetCellValue(row, column_progress, recovery_format(RecoveryText::failed, {error.what()}));
        return;
    }
    Tev::SharedPtr<Veyra::Broker::TableDefsGetter> getter(new Veyra::Broker::TableDefsGetter);
    try {
        getter->set_broker_name(from->get_device_name());
        getter->set_table_name(name);
        definitions.push_back({getter, name});
        getter->start(this, server_router(wizard->get_host()));
    } catch (const std::exception& error) {
        definitions.pop_back();
        grid->SetCellValue(row, column_progress,
                           recovery_format(RecoveryText::definition_failed, {error.what()}));
    }
}

void data_collection_page::on_started(Veyra::Device::CollectAreasEnumerator* from)
{
    if (from != enumerator.get_rep() || !listing)
        return;
    listing = false;
    grid->AutoSizeColumns(true);
    enumerator.clear();
    if (grid->GetNumberRows() == 0)
        show_status(recovery_text(RecoveryText::nothing_to_collect));
    else if (definitions.empty())
        start_collection();
}

void data_collection_page::on_failure(Veyra::Device::CollectAreasEnumerator* from, uint4 outcome)
{
    if (from != enumerator.get_rep())
        return;
    listing = false;
    enumerator.clear();
    show_status(recovery_format(RecoveryText::tables_failed, {tables_failure(outcome).c_str()}));
}

void data_collection_page::on_complete(Veyra::Broker::TableDefsGetter* from, uint4 outcome,
                                       Veyra::Broker::TableDescHandle table)
{
    auto found = std::find_if(definitions.begin(), definitions.end(),
                              [from](const Definition& definition) { return definition.getter.get_rep() == from; });
    if (found == definitions.end())
        return;
    const StrUni name = found->table;
    if (outcome == Veyra::Broker::TableDefsGetterClient::outcome_success && table) {
        table_sizes[name] = double(table->number_c);
    } else {
        // Collected all the same, its progress shown as a record count.
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            if (wide(grid->GetCellValue(row, column_table)).compare(name, false) == 0)
                grid->SetCellValue(row, column_progress,
                                   recovery_format(RecoveryText::definition_failed,
                                                   {definition_failure(outcome).c_str()}));
        }
    }
    definitions.erase(found);
    if (definitions.empty() && !listing)
        start_collection();
}

double data_collection_page::size_of(const StrUni& table) const
{
    auto found = table_sizes.find(table);
    return found == table_sizes.end() ? 0.0 : found->second;
}

void data_collection_page::start_collection()
{
    const uint4 options = format_options(wizard->get_midnight_is_24());
    queries.clear();
    parts.clear();
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        Tev::SharedPtr<Veyra::Device::LoggerQueryFile> query;
        StrAsc part;
        const StrAsc file = make_str_asc(grid->GetCellValue(row, column_file));
        if (!file.empty()) {
            try {
                query.bind(new Veyra::Device::LoggerQueryFile);
                query->get_query().set_device_name(wizard->get_logger().get_server_device_name());
                query->get_query().set_table_name(wide(grid->GetCellValue(row, column_table)));
                query->get_query().set_query_mode(5);
                query->set_append(false);
                query->get_advisor().set_first_name_option(StrUni(wizard->get_station_name().c_str(), true));
                Tev::create_dir_for_file(file);
                // Written beside the data file, named once whole.
                part = StrAsc(Tev::Platform::create_temporary_of(file.view()).c_str());
                if (part.empty())
                    throw Tev::Win32::OsException("the data file cannot be written");
                query->set_file_name(part);
                query->get_advisor().set_format(2);
                query->get_advisor().set_format_flags(options);
            } catch (const std::exception& error) {
                grid->SetCellValue(row, column_progress, recovery_format(RecoveryText::failed, {error.what()}));
                query.clear();
                if (!part.empty())
                    Tev::remove_file(part);
                part = StrAsc();
            }
        }
        queries.push_back(query);
        parts.push_back(part);
    }
    collecting = true;
    start_query(0);
}

// Starts the first query from the row on that can start; after the last,
// the collection is over.
void data_collection_page::start_query(std::size_t row)
{
    for (; row < queries.size(); ++row) {
        auto& query = queries[row];
        if (!query)
            continue;
        try {
            query->start(this, server_router(wizard->get_host()));
            records_seen = 0;
            arm_stall();
            show_status(recovery_format(RecoveryText::collecting,
                                        {make_str_asc(grid->GetCellValue(int(row), column_table)).c_str()}));
            return;
        } catch (const std::exception& error) {
            end_incomplete(row, StrAsc(error.what()));
            query.clear();
        }
    }
    disarm_stall();
    collecting = false;
    const wxString failed_prefix = recovery_format(RecoveryText::failed, {""});
    int failed = 0;
    for (int index = 0; index < grid->GetNumberRows(); ++index)
        failed += grid->GetCellValue(index, column_progress).StartsWith(failed_prefix) ? 1 : 0;
    if (failed == 0)
        show_status(recovery_text(RecoveryText::collected));
    else
        show_status(recovery_format(RecoveryText::collection_ended, {std::to_string(failed).c_str(),
                                                                     std::to_string(grid->GetNumberRows()).c_str()}));
    enable_wizard_next(wizard, true);
}

int data_collection_page::row_of(const Veyra::Device::LoggerQueryFile* query) const
{
    for (std::size_t row = 0; row < queries.size(); ++row) {
        if (queries[row].get_rep() == query)
            return int(row);
    }
    return -1;
}

void data_collection_page::on_status(Veyra::Device::LoggerQueryFile* query, uint4 status_code, uint4, uint4, uint4)
{
    const int row = row_of(query);
    if (row < 0 || status_code < 2)
        return;
    // Records coming in: the table is not stalled.
    if (query->get_records_written() > records_seen) {
        records_seen = query->get_records_written();
        if (timer && stall_timer != 0)
            timer->reset(stall_timer);
    }
    grid->SetCellValue(row, column_progress,
                       make_wx_string(progress_text(query->get_records_written(),
                                                    size_of(query->get_query().get_table_name()))));
}

void data_collection_page::on_complete(Veyra::Device::LoggerQueryFile* query, uint4 outcome)
{
    const int row = row_of(query);
    if (row < 0)
        return;
    disarm_stall();
    const StrAsc file = make_str_asc(grid->GetCellValue(row, column_file));
    const StrAsc part = parts[std::size_t(row)];
    if (outcome == Veyra::Device::LoggerQueryFileClient::outcome_success && Tev::move_file(part.c_str(), file.c_str())) {
        parts[std::size_t(row)] = StrAsc();
        const double size = size_of(query->get_query().get_table_name());
        grid->SetCellValue(row, column_progress,
                           size > 0 ? wxString("100%") : make_wx_string(progress_text(query->get_records_written(), 0)));
    } else if (outcome == Veyra::Device::LoggerQueryFileClient::outcome_success) {
        end_incomplete(std::size_t(row),
                       recovery_strings().format(RecoveryText::not_named,
                                                 {file.c_str(), Tev::Platform::system_error_text(Tev::Platform::get_last_error()).c_str()}));
    } else {
        std::ostringstream reason;
        Veyra::Device::LoggerQueryFile::format_outcome(reason, outcome);
        end_incomplete(std::size_t(row), StrAsc(reason.str().c_str()));
    }
    grid->AutoSizeColumn(column_progress);
    // Released once the next one runs: the entry keeps its place.
    Tev::SharedPtr<Veyra::Device::LoggerQueryFile> ended = queries[std::size_t(row)];
    queries[std::size_t(row)].clear();
    start_query(std::size_t(row) + 1);
    ended.clear();
}

void data_collection_page::on_one_shot_fired(uint4 id)
{
    if (id != stall_timer)
        return;
    stall_timer = 0;
    for (std::size_t row = 0; row < queries.size(); ++row) {
        if (!queries[row] || queries[row]->get_state() == Veyra::Device::LoggerQueryFile::state_standby)
            continue;
        // The table that runs: given up, the next one collected.
        Tev::SharedPtr<Veyra::Device::LoggerQueryFile> stalled = queries[row];
        stalled->finish();
        end_incomplete(row, recovery_strings().format(
                                RecoveryText::stalled, {std::to_string(collection_stall_timeout / 1000).c_str()}));
        queries[row].clear();
        grid->AutoSizeColumn(column_progress);
        start_query(row + 1);
        return;
    }
}

void data_collection_page::stop_all()
{
    disarm_stall();
    for (std::size_t row = 0; row < queries.size(); ++row) {
        if (!queries[row])
            continue;
        const bool running = queries[row]->get_state() != Veyra::Device::LoggerQueryFile::state_standby;
        queries[row]->finish();
        if (running)
            end_incomplete(row, recovery_strings().get_string(RecoveryText::stopped));
    }
    // The private files of the tables not yet started.
    for (const StrAsc& part : parts)
        if (!part.empty())
            Tev::remove_file(part);
    parts.clear();
    queries.clear();
    definitions.clear();
    collecting = false;
}

void data_collection_page::stop()
{
    stop_all();
    listing = false;
    enumerator.clear();
}

void data_collection_page::on_page_changing(wxWizardEvent& event)
{
    if (event.GetPage() != this)
        return;
    stop();
    enable_wizard_next(wizard, true);
}

void data_collection_page::on_cell_selected(wxGridEvent& event)
{
    selected_row = event.GetRow();
    event.Skip();
}

void data_collection_page::on_view(wxCommandEvent&)
{
    if (selected_row < 0 || selected_row >= grid->GetNumberRows())
        return;
    const StrAsc file = make_str_asc(grid->GetCellValue(selected_row, column_file));
    if (file.empty())
        return;
    const auto config = wizard->get_host().get_config();
    const std::string fallback = config ? config->view_fallback_program.to_string() : std::string();
    if (!start_first(view_commands(registry_viewer_program(), PanelDataCollect::get_opener(), fallback, file)))
        show_status(recovery_format(RecoveryText::viewer_failed, {file.c_str()}));
}

void data_collection_page::on_folder(wxCommandEvent&)
{
    if (selected_row < 0 || selected_row >= grid->GetNumberRows())
        return;
    const StrAsc file = make_str_asc(grid->GetCellValue(selected_row, column_file));
    if (file.empty())
        return;
    if (!start_first({folder_command(PanelDataCollect::get_opener(), file)}))
        show_status(recovery_format(RecoveryText::viewer_failed, {file.c_str()}));
}

} // namespace DataRecoveryWizardHelpers
