#include "apps/tunevo/devices/pelgram_browse_dialog.h"

#include "apps/tunevo/devices/core/pelgram_logger_rules.h"
#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/server/server.h"
#include "gui/common_strings.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <sstream>
#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::pelgram_logger_strings;

namespace {

wxString browse_text(uint4 id) { return make_wx_string(pelgram_logger_strings().get_string(id)); }

// The formatted value of the named setting; empty when the device has none.
StrAsc browse_setting_text(Tev::Tunevo::SettingsManager& manager, const char* name)
{
    auto found = manager.find_setting_by_name(StrAsc(name));
    if (found == manager.end() || !*found)
        return StrAsc();
    std::ostringstream out;
    (*found)->format(out, true);
    const std::string text = out.str();
    return StrAsc(text.c_str(), text.size());
}

} // namespace

DlgPelgramBrowse::DlgPelgramBrowse(wxWindow* parent, DevPelgramLogger* logger_, DeviceHost& host_,
                                   const SharedPtr<Server>& server_)
    : wxDialog(parent, wxID_ANY, browse_text(Tev::Tunevo::pelgram_search_network), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER),
      logger(logger_), host(host_), server(server_), timer(host_.get_timer())
{
    grid = new wxGrid(this, id_grid);
    grid->CreateGrid(0, Tev::Tunevo::BrowseNodes::column_count, wxGrid::wxGridSelectRows);
    grid->HideRowLabels();
    grid->EnableEditing(false);
    grid->DisableDragRowSize();
    grid->SetMinSize(wxSize(500, 400));
    write_labels();

    select_button = new wxButton(this, id_select, browse_text(Tev::Tunevo::pelgram_select));
    cancel_button = new wxButton(this, id_cancel,
                                 make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel)));
    select_button->SetDefault();
    select_button->Disable();
    SetEscapeId(id_cancel);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(select_button, 0, wxRIGHT, 10);
    buttons->Add(cancel_button, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 10);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);

    grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &DlgPelgramBrowse::on_label_click, this);
    grid->Bind(wxEVT_GRID_SELECT_CELL, &DlgPelgramBrowse::on_select_cell, this);
    Bind(wxEVT_BUTTON, &DlgPelgramBrowse::on_select, this, id_select);

    logger->start_link_search(host, server.get_rep(), neighbour_finder, this, tracker, this);
}

DlgPelgramBrowse::~DlgPelgramBrowse()
{
    if (timer)
        timer->disarm(timer_id);
    if (manager)
        manager->remove_client(this);
    if (tracker)
        tracker->finish();
    if (neighbour_finder)
        neighbour_finder->finish();
}

void DlgPelgramBrowse::on_started(Veyra::Device::PelgramNeighbourFinder*)
{
    // The search runs on in the server; the dialog waits a while before it
    // would look again (nothing is done then so far).
    neighbour_finder->finish();
    if (timer && timer_id == 0)
        timer_id = timer->arm(this, finder_pause);
}

void DlgPelgramBrowse::on_failure(Veyra::Device::PelgramNeighbourFinder* finder, uint4)
{
    on_started(finder);
}

void DlgPelgramBrowse::on_failure(Veyra::PgRouter::NetworkTracker*, uint4)
{
    // Nodes already listed stay; the dialog reports nothing.
}

void DlgPelgramBrowse::on_one_shot_fired(uint4 id)
{
    if (id == timer_id)
        timer_id = 0;
}

void DlgPelgramBrowse::on_node_added(Veyra::PgRouter::NetworkTracker*, const Veyra::PgRouter::TrackedNode& node)
{
    if (node.is_server_router)
        return;
    const bool was_reading = nodes.being_read() && nodes.being_read()->address == node.address;
    nodes.add(node.address);
    if (was_reading)
        end_reading();
    else
        read_next();
    refresh_grid();
}

void DlgPelgramBrowse::on_node_deleted(Veyra::PgRouter::NetworkTracker*, const Veyra::PgRouter::TrackedNode& node)
{
    if (nodes.remove(node.address))
        end_reading();
    else
        read_next();
    refresh_grid();
}

void DlgPelgramBrowse::end_reading()
{
    nodes.forget_reading();
    if (manager) {
        manager->remove_client(this);
        retired = manager;
        manager.clear();
    }
    (new Tev::Event(event_read_next, this))->post();
}

void DlgPelgramBrowse::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != event_read_next)
        return;
    retired.clear();
    read_next();
}

void DlgPelgramBrowse::read_next()
{
    if (manager)
        return;
    auto node = nodes.start_next();
    if (!node)
        return;
    auto session = DevPelgramLogger::make_node_session(host, *server, DevPelgramLogger::path_router_name(host),
                                                       node->address);
    auto config = host.get_config();
    manager.bind(new Tev::Tunevo::SettingsManager(host.get_library(), config && config->factory));
    manager->add_client(this);
    try {
        manager->start(session, 0);
    } catch (const std::exception&) {
        nodes.read_failed();
        end_reading();
    }
}

void DlgPelgramBrowse::on_started(Tev::Tunevo::SettingsManager* from)
{
    if (from != manager.get_rep() || !nodes.being_read())
        return;
    StrAsc model;
    try {
        model = from->get_model_no(false);
    } catch (const std::exception&) {
    }
    nodes.read_done(from->get_device_type(), model, browse_setting_text(*from, "serial-no"),
                    browse_setting_text(*from, "station-name"), browse_setting_text(*from, "os-version"));
    try {
        manager->start_cancel(false);
    } catch (const std::exception&) {
        end_reading();
    }
    refresh_grid();
}

void DlgPelgramBrowse::on_failure(Tev::Tunevo::SettingsManager* from, int4)
{
    if (from != manager.get_rep())
        return;
    // A node that answered before the failure of its cancel stays read.
    if (nodes.being_read() && nodes.being_read()->state == Tev::Tunevo::DiscoveredNode::reading)
        nodes.read_failed();
    end_reading();
    refresh_grid();
}

void DlgPelgramBrowse::on_complete(Tev::Tunevo::SettingsManager* from, bool)
{
    if (from != manager.get_rep())
        return;
    end_reading();
}

void DlgPelgramBrowse::write_labels()
{
    static const uint4 names[] = {Tev::Tunevo::pelgram_column_address, Tev::Tunevo::pelgram_column_model,
                                  Tev::Tunevo::pelgram_column_serial_no, Tev::Tunevo::pelgram_column_station_name,
                                  Tev::Tunevo::pelgram_column_os_version};
    std::vector<StrUni> texts;
    for (uint4 id : names)
        texts.emplace_back(pelgram_logger_strings().get_string(id), true);
    const auto labels = nodes.column_labels(texts);
    for (std::size_t i = 0; i < labels.size(); ++i)
        grid->SetColLabelValue(int(i), make_wx_string(labels[i]));
}

void DlgPelgramBrowse::refresh_grid()
{
    const auto& desc = logger->get_desc();
    rows = nodes.displayed(desc ? desc->get_device_type() : 0);
    updating = true;
    grid->ClearSelection();
    const int have = grid->GetNumberRows();
    const int want = int(rows.size());
    if (have < want)
        grid->AppendRows(want - have);
    else if (have > want)
        grid->DeleteRows(want, have - want);
    for (int row = 0; row < want; ++row) {
        const auto& node = *rows[std::size_t(row)];
        grid->SetCellValue(row, 0, wxString::Format("%u", unsigned(node.address)));
        grid->SetCellAlignment(row, 0, wxALIGN_RIGHT, wxALIGN_CENTRE);
        grid->SetCellValue(row, 1, make_wx_string(node.model));
        grid->SetCellValue(row, 2, make_wx_string(node.serial_no));
        grid->SetCellValue(row, 3, make_wx_string(node.station_name));
        grid->SetCellValue(row, 4, make_wx_string(node.os_version));
        for (int column = 0; column < Tev::Tunevo::BrowseNodes::column_count; ++column)
            grid->SetReadOnly(row, column);
        if (rows[std::size_t(row)] == nodes.selected()) {
            grid->SelectRow(row);
            grid->SetGridCursor(row, 0);
        }
    }
    grid->AutoSizeColumns(false);
    updating = false;
    enable_select();
}

void DlgPelgramBrowse::enable_select() { select_button->Enable(bool(nodes.selected())); }

void DlgPelgramBrowse::on_label_click(wxGridEvent& event)
{
    if (event.GetCol() < 0)
        return;
    nodes.set_sort_column(event.GetCol());
    write_labels();
    refresh_grid();
}

void DlgPelgramBrowse::on_select_cell(wxGridEvent& event)
{
    event.Skip();
    if (updating)
        return;
    const int row = event.GetRow();
    if (row >= 0 && std::size_t(row) < rows.size()) {
        nodes.select(rows[std::size_t(row)]);
        grid->SelectRow(row);
    }
    enable_select();
}

void DlgPelgramBrowse::on_select(wxCommandEvent&)
{
    if (nodes.selected())
        EndModal(id_select);
}
