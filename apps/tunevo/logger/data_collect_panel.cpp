/*
 * Builds the collection page and runs its collections. The enumerator announces the server's
 * areas, and each one of type 2 becomes a Row that ties a grid row to a TableStatus collector.
 * Start saves the settings and gives the same CollectStart to each collector; these write their
 * texts into the grid through their Row and report back to on_collection_ended, which frees the
 * controls once no collector is running. A Row's index must equal both its place in tables and its
 * grid row, because clicks, View and end reports look tables up by grid row.
 */
#include "apps/tunevo/logger/data_collect_panel.h"

#include "apps/tunevo/server/server.h"
#include "foundation/file_system.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/interval_ctrls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/time_ctrls.h"
#include "gui/wx_string.h"
#include "platform/process.h"
#include "veyra/harvex/network_mapper.h"

#include <wx/brush.h>
#include <wx/button.h>
#include <wx/dc.h>
#include <wx/dirdlg.h>
#include <wx/grid.h>
#include <wx/pen.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <sstream>
#include <string>

using namespace PanelDataCollectHelpers;
using Tev::Gui::make_wx_string;
using Tev::Gui::make_str_asc;

namespace {

// The order is that of the grid's columns, and the count must match the four that CreateGrid is
// given.
enum Column { column_table = 0, column_selected, column_file, column_status };

// One program for the whole process, handed out by reference so that set_opener can replace it.
// The string is never deleted, so it stays usable while other static objects are destroyed at
// exit.
std::string& opener_program()
{
    static auto* program = new std::string(Tev::Platform::document_opener);
    return *program;
}

wxString collect_text(uint4 id)
{
    return make_wx_string(data_collect_strings().get_string(id));
}

// Draws the "Selected" cell: a box, ticked for "1".
class MySelectedRenderer : public wxGridCellRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
        // The base class paints the background and the selection colour, so it must come before
        // the box.
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        dc.SetPen(wxPen(*wxLIGHT_GREY, 1, wxPENSTYLE_SOLID));
        // With no fill, the rectangle drawn last does not cover the tick.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // A square box in the middle of the cell, however wide the column.
        const int side = std::max(6, std::min(rect.height - 4, 14));
        const wxRect box(rect.x + (rect.width - side) / 2, rect.y + (rect.height - side) / 2, side, side);
        if (grid.GetCellValue(row, col) == "1") {
            // With a side of 14 the tick runs from (2, 7) down to (6, 11) and up to (12, 2) inside
            // the box. The grey pen is then put back for the outline.
            dc.SetPen(wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
            dc.DrawLine(box.x + 2, box.y + side / 2, box.x + side / 2 - 1, box.y + side - 3);
            dc.DrawLine(box.x + side / 2 - 1, box.y + side - 3, box.x + side - 2, box.y + 2);
            dc.SetPen(wxPen(*wxLIGHT_GREY, 1, wxPENSTYLE_SOLID));
        }
        dc.DrawRectangle(box);
    }
    wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return wxSize(16, 16); }
    wxGridCellRenderer* Clone() const override { return new MySelectedRenderer; }
};

} // namespace

// One table's grid row: its collector writes the row's texts.
class PanelDataCollect::Row : public CollectRowSink {
public:
    // The new grid row goes to the bottom, so its index is the place the Row takes when it is
    // appended to tables. The collector is built before row is set and gets this object as its
    // sink.
    Row(PanelDataCollect& panel, const StrUni& name) : panel(panel), collector(name, *this)
    {
        wxGrid* grid = panel.grid;
        row = grid->GetNumberRows();
        grid->AppendRows(1);
        grid->SetCellValue(row, column_table, make_wx_string(name));
        grid->SetCellValue(row, column_selected, collector.get_selected() ? "1" : "0");
        // The grid takes ownership of the renderer, so it is not deleted here.
        grid->SetCellRenderer(row, column_selected, new MySelectedRenderer);
        grid->SetCellAlignment(row, column_selected, wxALIGN_CENTRE, wxALIGN_CENTRE);
    }
    // Deleting a grid row moves the ones below it up by one, so whoever removes a single Row must
    // lower the later indexes, as on_area_deleted does.
    ~Row() override
    {
        if (row < panel.grid->GetNumberRows())
            panel.grid->DeleteRows(row, 1);
    }

    void set_status(const StrAsc& text) override { panel.grid->SetCellValue(row, column_status, make_wx_string(text)); }
    void set_file_name(const StrAsc& path) override
    {
        panel.grid->SetCellValue(row, column_file, make_wx_string(path));
    }
    // Passes the current index, which may have changed since the collection started if a table
    // above was removed.
    void on_collection_ended() override { panel.on_collection_ended(std::size_t(row)); }

    PanelDataCollect& panel;
    TableStatus collector;
    // Index of the grid row, and of this Row in tables.
    int row = 0;
};

// Static, so it changes the opener for each page of the process, including those already open.
void PanelDataCollect::set_opener(const std::string& program)
{
    opener_program() = program;
}

const std::string& PanelDataCollect::get_opener() { return opener_program(); }

PanelDataCollect::PanelDataCollect(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                                   const StrUni& device_name)
    : wxPanel(parent), context(context), device_name(device_name)
{
    using namespace Tev::Gui;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 10, 5);
    fields->AddGrowableCol(1);
    // Returns the label so that mode_rows can hide it together with its field.
    auto label = [&](uint4 id) {
        auto* text = new wxStaticText(this, wxID_ANY, collect_text(id));
        fields->Add(text, 0, wxALIGN_CENTRE_VERTICAL);
        return text;
    };

    label(collect_destination);
    auto* destination_row = new wxBoxSizer(wxHORIZONTAL);
    destination = new wxTextCtrl(this, id_destination);
    browse = new wxButton(this, id_browse, "...", wxDefaultPosition, wxSize(40, -1));
    destination_row->Add(destination, 1, wxALIGN_CENTRE_VERTICAL);
    destination_row->Add(browse, 0, wxLEFT, 5);
    fields->Add(destination_row, 1, wxEXPAND);

    label(collect_file_format);
    format = new MyChoice(this, id_format);
    format->add_choice(collect_text(collect_format_toa5), format_toa5);
    format->add_choice(collect_text(collect_format_tob1), format_tob1);
    format->add_choice(collect_text(collect_format_xml), format_xml);
    fields->Add(format, 0);

    label(collect_mode_label);
    mode = new MyChoice(this, id_mode);
    mode->add_choice(collect_text(collect_all_data), mode_all_data);
    mode->add_choice(collect_text(collect_date_range_text), mode_date_range);
    mode->add_choice(collect_text(collect_recent_interval), mode_recent_interval);
    mode->add_choice(collect_text(collect_recent_records), mode_recent_records);
    fields->Add(mode, 0);

    const Tev::ZirDate now = Tev::ZirDate::now();
    // The four pairs are begin, end, interval and count, in the order of the shown array in
    // show_mode_rows. A change to one order needs the same change in the other.
    mode_rows[0][0] = label(collect_begin_date);
    // Begins a week before now: 7 * 86400 is 604800 seconds, scaled to the nanoseconds a ZirDate
    // counts.
    begin = new DateTimeInputControl(this, id_begin, Tev::ZirDate(now.get_count() - 7 * 86400 * Tev::ZirDate::nsec_per_sec));
    fields->Add(begin, 0);
    mode_rows[0][1] = begin;
    mode_rows[1][0] = label(collect_end_date);
    end = new DateTimeInputControl(this, id_end, now);
    fields->Add(end, 0);
    mode_rows[1][1] = end;
    mode_rows[2][0] = label(collect_interval);
    // The interval is in milliseconds, as read_parameters passes it on: 604800000 is 7 * 86400 *
    // 1000, one week.
    interval = new MyIntervalCtrl(this, id_interval, 604800000, 1, 604800000, false, false);
    fields->Add(interval, 0);
    mode_rows[2][1] = interval;
    mode_rows[3][0] = label(collect_records_count);
    // 2147483647 is the largest int4, the type in which save_settings stores the count.
    count = new MySpinCtrl(this, id_count, 1, 2147483647, 1);
    fields->Add(count, 0);
    mode_rows[3][1] = count;
    top->Add(fields, 0, wxEXPAND | wxALL, 10);

    grid = new wxGrid(this, id_grid);
    // Starts with no rows; each Row adds its own. The grid must be created before labels and sizes
    // are set.
    grid->CreateGrid(0, 4);
    grid->HideRowLabels();
    // The user cannot type into cells; the tick is changed by on_cell_click.
    grid->EnableEditing(false);
    grid->SetColLabelValue(column_table, collect_text(collect_table_name));
    grid->SetColLabelValue(column_selected, collect_text(collect_selected));
    grid->SetColLabelValue(column_file, collect_text(collect_file_name));
    grid->SetColLabelValue(column_status, collect_text(collect_status));
    grid->SetColSize(column_file, 320);
    grid->SetColSize(column_status, 200);
    top->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    start_button = new wxButton(this, id_start, collect_text(collect_start));
    view_button = new wxButton(this, id_view, collect_text(collect_view));
    view_destination = new wxButton(this, id_view_destination, collect_text(collect_view_destination));
    // Stays disabled until a click or an ended collection finds a file to view in the current row.
    view_button->Disable();
    buttons->Add(start_button, 0);
    buttons->Add(view_button, 0, wxLEFT, 10);
    buttons->Add(view_destination, 0, wxLEFT, 10);
    top->Add(buttons, 0, wxALL, 10);
    SetSizer(top);

    // The last settings, else the defaults.
    Tev::SharedPtr<AppConfig> config = context.host.get_config();
    // A reference into the shared configuration, so save_settings writes to the same element that
    // is read here.
    Tev::Xml::Element& settings = *config->data_collect_last_settings;
    StrAsc folder = config->work_dir;
    if (settings.has_attr(u"dest-dir"))
        settings.get_attr_str(folder, u"dest-dir");
    destination->ChangeValue(make_wx_string(folder));
    // A saved number that matches no choice leaves nothing selected, and the first choice is then
    // taken. The mode below is treated the same way.
    format->select_by_data(settings.has_attr(u"format") ? settings.get_attr_int4(u"format") : format_toa5);
    if (format->GetSelection() == wxNOT_FOUND)
        format->SetSelection(0);
    mode->select_by_data(settings.has_attr(u"collect-mode") ? settings.get_attr_int4(u"collect-mode") : mode_all_data);
    if (mode->GetSelection() == wxNOT_FOUND)
        mode->SetSelection(0);
    // The dates, the interval and the count are each saved only by the mode that uses them, so
    // each may be absent and then keeps the value its control was built with.
    if (settings.has_attr(u"begin-date"))
        begin->set_date(settings.get_attr_date(u"begin-date"));
    if (settings.has_attr(u"end-date"))
        end->set_date(settings.get_attr_date(u"end-date"));
    if (settings.has_attr(u"backfill-interval"))
        interval->set_interval(settings.get_attr_int8(u"backfill-interval"));
    if (settings.has_attr(u"records-count"))
        count->set_value(int8(settings.get_attr_int4(u"records-count")));
    // Needs the mode chosen above, as that decides which fields are visible.
    show_mode_rows();
    update_start();

    // The destination, the interval's number and the count all tell their
    // changes as text events.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { event.Skip(), update_start(); });
    Bind(EVT_MY_SPIN_CTRL_CHANGED, [this](MySpinCtrlChangedEvent&) { update_start(); }, id_count);
    Bind(EVT_DATE_TIME_CHANGED, [this](DateTimeEvent&) { update_start(); }, id_begin);
    Bind(EVT_DATE_TIME_CHANGED, [this](DateTimeEvent&) { update_start(); }, id_end);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { show_mode_rows(), update_start(); }, id_mode);
    Bind(wxEVT_BUTTON, &PanelDataCollect::on_browse, this, id_browse);
    Bind(wxEVT_BUTTON, &PanelDataCollect::on_start, this, id_start);
    Bind(wxEVT_BUTTON, &PanelDataCollect::on_view, this, id_view);
    Bind(wxEVT_BUTTON, &PanelDataCollect::on_view_destination, this, id_view_destination);
    // The handler does not skip the event, so the grid's own click handling does not run and the
    // handler moves the cursor itself.
    grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &PanelDataCollect::on_cell_click, this);

    // Started last, because its calls add grid rows and read the controls, which must exist by
    // then. The device name has to be set before the start.
    enumerator.bind(new Veyra::Device::CollectAreasEnumerator);
    enumerator->set_device_name(device_name);
    enumerator->start(this, context.server->get_network_mapper().get());
}

// The enumerator goes first, so that areas are not announced while the rows are being destroyed;
// plain member destruction would take tables first. The grid still exists here, as child windows
// are deleted later by the base class, and the Row destructors need it.
PanelDataCollect::~PanelDataCollect()
{
    enumerator.clear();
    tables.clear();
}

// Areas of another type are ignored and get no row, so a later deletion of one finds no match.
void PanelDataCollect::on_area_added(Veyra::Device::CollectAreasEnumerator*, const StrUni& name, uint4 type, uint4)
{
    if (type != 2)
        return;
    tables.push_back(std::make_unique<Row>(*this, name));
    grid->AutoSizeColumn(column_table);
    update_start();
}

void PanelDataCollect::on_area_deleted(Veyra::Device::CollectAreasEnumerator*, const StrUni& name)
{
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if ((*it)->collector.get_table_name().compare(name, false) != 0)
            continue;
        // Done before the erase, while the iterators are still valid. Of rows 0, 1 and 2, removing
        // 1 lowers the last index to 1, and the erase then moves its grid row up to match.
        for (auto after = it + 1; after != tables.end(); ++after)
            --(*after)->row;
        // The table's query goes with it, so the page may be idle now.
        tables.erase(it);
        // The largest size_t stands for "no row": it fails the range test there, so only the
        // shared state of the page is refreshed.
        on_collection_ended(std::size_t(-1));
        update_start();
        // The erase made the loop's iterator invalid, so the search must end here.
        return;
    }
}

void PanelDataCollect::on_failure(Veyra::Device::CollectAreasEnumerator*, uint4)
{
    // With the collectors gone is_collecting() is false, so the call below brings back the Start
    // label and the controls.
    tables.clear();
    on_collection_ended(std::size_t(-1));
}

// Asked of the collectors each time and not kept in a flag, so it cannot fall out of step with
// them.
bool PanelDataCollect::is_collecting() const
{
    for (const auto& table : tables)
        if (table->collector.is_collecting())
            return true;
    return false;
}

// Reads each field whatever the mode, hidden ones included; the mode tells which of them count.
CollectParameters PanelDataCollect::read_parameters() const
{
    CollectParameters p;
    p.mode = mode->get_selected_data();
    p.format = format->get_selected_data();
    p.begin = begin->get_date();
    p.end = end->get_date();
    p.interval_ms = interval->get_interval();
    p.records_count = count->get_value();
    return p;
}

void PanelDataCollect::show_mode_rows()
{
    const int chosen = mode->get_selected_data();
    // A date range shows two pairs, begin and end; the other modes show one or, for all data,
    // none.
    const bool shown[4] = {chosen == mode_date_range, chosen == mode_date_range, chosen == mode_recent_interval,
                           chosen == mode_recent_records};
    for (int i = 0; i < 4; ++i)
        for (wxWindow* window : mode_rows[i])
            window->Show(shown[i]);
    // Hidden windows take no room in a sizer, and the new layout closes or opens their gaps.
    Layout();
}

// Must run after each change to the destination, the ticks or the parameters, since the button's
// state is worked out from all three here.
void PanelDataCollect::update_start()
{
    bool any_selected = false;
    for (const auto& table : tables)
        any_selected = any_selected || table->collector.get_selected();
    start_button->Enable(start_enabled(!destination->GetValue().empty(), any_selected, read_parameters()));
}

void PanelDataCollect::set_controls_enabled(bool enabled)
{
    // The start button is left out because it serves as Cancel during a collection. The grid and
    // the view buttons stay usable too.
    for (wxWindow* window : std::initializer_list<wxWindow*>{destination, browse, format, mode, begin, end, interval, count})
        window->Enable(enabled);
}

void PanelDataCollect::save_settings()
{
    Tev::SharedPtr<AppConfig> config = context.host.get_config();
    Tev::Xml::Element& settings = *config->data_collect_last_settings;
    const CollectParameters p = read_parameters();
    settings.set_attr_str(make_str_asc(destination->GetValue()), u"dest-dir");
    settings.set_attr_int4(p.format, u"format");
    settings.set_attr_int4(p.mode, u"collect-mode");
    // Only the chosen mode's values are written, so the others keep what an earlier start saved: a
    // start by record count leaves the saved dates alone.
    if (p.mode == mode_date_range) {
        settings.set_attr_date(p.begin, u"begin-date");
        settings.set_attr_date(p.end, u"end-date");
    } else if (p.mode == mode_recent_interval) {
        settings.set_attr_int8(p.interval_ms, u"backfill-interval");
    } else if (p.mode == mode_recent_records) {
        settings.set_attr_int4(int4(p.records_count), u"records-count");
    }
    config->changed = true;
}

// Gathers the station-name setting and a model name, and lets station_for_files choose between
// them. Without a manager the setting stays empty, and the model comes from the logger's
// description if there is one.
StrUni PanelDataCollect::station_name() const
{
    StrUni setting_text;
    StrUni model;
    if (context.logger.get_desc())
        model = StrUni(context.logger.get_desc()->get_model_no(), true);
    if (context.manager) {
        auto found = context.manager->find_setting_by_name("station-name");
        if (found != context.manager->end() && *found) {
            std::ostringstream text;
            (*found)->format_component(text, 0, false);
            setting_text = StrUni(text.str().c_str(), true);
        }
        // Replaces the model from the description whenever there is a manager, even if the setting
        // was found.
        model = StrUni(context.manager->get_model_no(false), true);
    }
    return station_for_files(setting_text, model);
}

void PanelDataCollect::on_start(wxCommandEvent&)
{
    // The same button starts and cancels, so the collectors' state decides which one a press
    // means.
    if (is_collecting()) {
        for (const auto& table : tables)
            table->collector.abort();
        // An abort does not report its end to the row, so the page is told here; otherwise the
        // button would keep its Cancel label.
        on_collection_ended(std::size_t(-1));
        return;
    }
    if (destination->GetValue().empty())
        destination->ChangeValue(make_wx_string(context.host.get_config()->work_dir));
    // Saved before anything starts, so the choices are kept even if each table refuses.
    save_settings();
    const StrAsc folder = make_str_asc(destination->GetValue());
    try {
        Tev::create_dir_path(folder);
    } catch (const std::exception&) {
        // The tables' files then fail to open, each with the reason.
    }
    CollectStart how;
    how.parameters = read_parameters();
    how.device_name = device_name;
    how.station = station_name();
    how.folder = folder;
    // Taken once for the whole press, so the files carry the same time even if the loop runs past
    // a full minute.
    how.now = Tev::ZirDate::now();
    how.other_client = context.server->get_network_mapper().get();
    int started = 0;
    for (const auto& table : tables)
        started += table->collector.start(how) ? 1 : 0;
    // If none started, the button keeps its Start label and the controls stay enabled for a
    // correction.
    if (started > 0) {
        start_button->SetLabel(make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel)));
        set_controls_enabled(false);
        grid->AutoSizeColumn(column_file);
        grid->AutoSizeColumn(column_status);
    }
}

void PanelDataCollect::on_collection_ended(std::size_t row)
{
    // A call does not prove that the page is idle: another table may still be running, or this one
    // may have failed to open its file for one batch and gone on. Cancel stays until the last
    // collector is done.
    if (!is_collecting()) {
        start_button->SetLabel(collect_text(collect_start));
        set_controls_enabled(true);
    }
    // The View button belongs to the row under the cursor, so the end of another row leaves it
    // alone.
    if (row < tables.size() && int(row) == grid->GetGridCursorRow())
        view_button->Enable(!grid->GetCellValue(int(row), column_file).empty());
    grid->AutoSizeColumn(column_status);
    update_start();
}

void PanelDataCollect::on_cell_click(wxGridEvent& event)
{
    const int row = event.GetRow();
    if (row >= 0 && std::size_t(row) < tables.size()) {
        TableStatus& collector = tables[std::size_t(row)]->collector;
        if (event.GetCol() == column_selected) {
            // The collector holds the choice, and the cell is rewritten from it so that the two
            // agree.
            collector.set_selected(!collector.get_selected());
            grid->SetCellValue(row, column_selected, collector.get_selected() ? "1" : "0");
        }
        // Offers View only for a table that is idle, has a file name and has collected at least
        // one record.
        view_button->Enable(!collector.is_collecting() && !grid->GetCellValue(row, column_file).empty() &&
                            collector.get_record_count() > 0);
    } else {
        view_button->Disable();
    }
    // on_view acts on the cursor row, so the cursor must move to the row by which the button was
    // just judged.
    grid->SetGridCursor(event.GetRow(), event.GetCol());
    update_start();
}

void PanelDataCollect::open_with_desktop(const StrAsc& path)
{
    // The path is one argument of its own: nothing in it is read by a shell.
    Tev::Platform::ChildProcess opener;
    // The first item is the program to run, the second its one argument.
    opener.start({opener_program(), path.to_string()});
}

void PanelDataCollect::on_view(wxCommandEvent&)
{
    const int row = grid->GetGridCursorRow();
    // Checked again at the press, because tables may have been removed since the button was
    // enabled, and a grid without a current cell gives -1.
    if (row < 0 || std::size_t(row) >= tables.size())
        return;
    const wxString file = grid->GetCellValue(row, column_file);
    // The record count is tested here as well, since on_collection_ended enables the button by the
    // file name alone.
    if (!file.empty() && tables[std::size_t(row)]->collector.get_record_count() > 0)
        open_with_desktop(make_str_asc(file));
}

void PanelDataCollect::on_view_destination(wxCommandEvent&)
{
    if (!destination->GetValue().empty())
        open_with_desktop(make_str_asc(destination->GetValue()));
}

void PanelDataCollect::on_browse(wxCommandEvent&)
{
    wxDirDialog dialog(this, collect_text(collect_choose_destination), destination->GetValue());
    int answer;
    {
        answer = Tev::Gui::show_modal(dialog);
    }
    if (answer == wxID_OK)
        destination->SetValue(dialog.GetPath());
}
