/*
 * Shows a logger's drives and files and turns the user's commands into operations run on the
 * logger. start_requests asks for a file listing and the program statistics together, and their
 * completion handlers fill the controls and release the clients. The file rows mirror shown_files
 * index for index, while selected_files holds the chosen ones; both must be renewed together with
 * the list control, and update_buttons run afterwards. A command checks its selection, asks the
 * user where needed, builds operations and passes them through run_operations. The commands that
 * can change the logger's files then call refresh.
 */
#include "apps/tunevo/logger/file_control_panel.h"

#include "apps/tunevo/logger/file_control_dialogs.h"
#include "apps/tunevo/server/server.h"
#include "foundation/file_system.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/modal.h"
#include "gui/page_events.h"
#include "gui/wx_string.h"
#include "platform/process.h"
#include "veyra/harvex/network_mapper.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <sstream>

using namespace PanelFileControlHelpers;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

namespace {

wxString file_control_wx(uint4 id) { return make_wx_string(file_control_strings().get_string(id)); }

// The string is allocated once and not deleted, so the reference stays valid even while other
// statics are being destroyed. set_opener writes through it, and services copies its value for
// each run.
std::string& view_opener()
{
    static auto* program = new std::string(Tev::Platform::document_opener);
    return *program;
}

// Holds the replaceable way of reading Send's dialog. The lambda is needed because GetPaths fills
// an array passed to it instead of returning one.
std::function<wxArrayString(wxFileDialog&)>& send_paths_reader()
{
    static auto* reader = new std::function<wxArrayString(wxFileDialog&)>([](wxFileDialog& dialog) {
        wxArrayString paths;
        dialog.GetPaths(paths);
        return paths;
    });
    return *reader;
}

// The counterpart for Retrieve's folder dialog, replaceable through set_destination_reader.
std::function<wxString(wxDirDialog&)>& destination_reader()
{
    static auto* reader = new std::function<wxString(wxDirDialog&)>([](wxDirDialog& dialog) { return dialog.GetPath(); });
    return *reader;
}

// The buttons in the order of the grid, with their ids and texts.
struct ButtonDef {
    int id;
    uint4 text;
};
// The position in this table is also the index into buttons and into the enabled array of
// update_buttons, so a change of order or length must be made in all of them.
constexpr ButtonDef button_defs[7] = {
    {PanelFileControl::id_send, fc_send},           {PanelFileControl::id_format, fc_format},
    {PanelFileControl::id_refresh, fc_refresh},     {PanelFileControl::id_retrieve, fc_retrieve},
    {PanelFileControl::id_run_options, fc_run_options}, {PanelFileControl::id_delete, fc_delete},
    {PanelFileControl::id_stop, fc_stop},
};

} // namespace

// The opener is shared by the whole process, not kept per panel; it applies to operations made
// after the call.
void PanelFileControl::set_opener(const std::string& program) { view_opener() = program; }

void PanelFileControl::set_send_paths_reader(std::function<wxArrayString(wxFileDialog&)> reader)
{
    send_paths_reader() = std::move(reader);
}

void PanelFileControl::set_destination_reader(std::function<wxString(wxDirDialog&)> reader)
{
    destination_reader() = std::move(reader);
}

// Builds the controls first and binds the events last. No request starts here: the lists stay
// empty until a tab change or a refresh calls start_requests.
PanelFileControl::PanelFileControl(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                                   const StrUni& device_name)
    : wxPanel(parent), context(context), device_name(device_name)
{
    // One drive at a time can be selected, as drive_index holds a single row; the file list below
    // leaves out that style to allow several.
    drive_list = new wxListCtrl(this, id_drives, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    drive_list->InsertColumn(0, file_control_wx(fc_drive));
    drive_list->InsertColumn(1, file_control_wx(fc_free));
    drive_list->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
    file_list = new wxListCtrl(this, id_files, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    // The columns go in with blank headings because write_headers can only set the text of columns
    // that exist. The widths are set after it, as they are measured from the headings.
    for (int column = 0; column < 4; ++column)
        file_list->InsertColumn(column, wxString());
    write_headers();
    for (int column = 0; column < 4; ++column)
        file_list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    stats_text = new wxTextCtrl(this, id_stats, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY);

    auto* top = new wxBoxSizer(wxVERTICAL);
    // With four columns the seven buttons make a row of four and a row of three.
    auto* grid = new wxFlexGridSizer(4, 10, 10);
    for (std::size_t i = 0; i < 7; ++i) {
        buttons[i] = new wxButton(this, button_defs[i].id, file_control_wx(button_defs[i].text));
        // The buttons start disabled; update_buttons turns on those that fit the state once
        // requests have started.
        buttons[i]->Disable();
        grid->Add(buttons[i], 0, wxEXPAND);
    }
    top->Add(grid, 0, wxALL, 10);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(drive_list, 1, wxEXPAND);
    lists->Add(10, 10);
    lists->Add(file_list, 3, wxEXPAND);
    top->Add(lists, 3, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(stats_text, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);

    // The menu is shown with PopupMenu and belongs to no menu bar or window, so the panel owns it
    // and the destructor deletes it. Its entries reuse the button ids, which lets one handler
    // serve both.
    menu = new wxMenu;
    menu->Append(id_retrieve, file_control_wx(fc_retrieve));
    menu->Append(id_delete, file_control_wx(fc_delete));
    menu->Append(id_view, file_control_wx(fc_view));
    menu->AppendSeparator();
    menu->Append(id_run_options, file_control_wx(fc_run_options));
    menu->AppendSeparator();
    menu->Append(id_stop, file_control_wx(fc_stop));

    drive_list->Bind(wxEVT_LIST_ITEM_SELECTED, &PanelFileControl::on_drive_selected, this);
    drive_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &PanelFileControl::on_drive_deselected, this);
    file_list->Bind(wxEVT_LIST_ITEM_SELECTED, &PanelFileControl::on_file_selected, this);
    file_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &PanelFileControl::on_file_deselected, this);
    file_list->Bind(wxEVT_LIST_COL_CLICK, &PanelFileControl::on_column_click, this);
    file_list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &PanelFileControl::on_file_right_click, this);
    Bind(EVT_TEV_TAB_CHANGED, &PanelFileControl::on_tab_change, this);
    Bind(wxEVT_BUTTON, &PanelFileControl::on_send, this, id_send);
    Bind(wxEVT_BUTTON, &PanelFileControl::on_format, this, id_format);
    Bind(wxEVT_BUTTON, &PanelFileControl::on_refresh, this, id_refresh);
    // These run from their button and from the pop-up menu.
    for (const auto& type : {wxEVT_BUTTON, wxEVT_MENU}) {
        Bind(type, &PanelFileControl::on_retrieve, this, id_retrieve);
        Bind(type, &PanelFileControl::on_run_options, this, id_run_options);
        Bind(type, &PanelFileControl::on_delete, this, id_delete);
        Bind(type, &PanelFileControl::on_stop, this, id_stop);
    }
    // View has a menu entry but no button, so it is bound for menu events alone.
    Bind(wxEVT_MENU, &PanelFileControl::on_view, this, id_view);
}

// The clients were started with this panel as their receiver, so the panel lets go of them before
// its own members are destroyed.
PanelFileControl::~PanelFileControl()
{
    delete menu;
    lister.clear();
    stats_getter.clear();
}

// Finds the button through the shared index of button_defs. An id without a button, such as
// id_view, gives null.
wxButton* PanelFileControl::get_button(int id) const
{
    for (std::size_t i = 0; i < 7; ++i)
        if (button_defs[i].id == id)
            return buttons[i];
    return nullptr;
}

// The order is read from the configuration at each call and not cached here, so what
// set_sort_order stores is seen by the next write_headers and fill_file_list.
int4 PanelFileControl::sort_order() const
{
    return context.logger.get_files_order(*context.host.get_config());
}

void PanelFileControl::set_sort_order(int4 order)
{
    context.logger.set_files_order(*context.host.get_config(), order);
}

// The heading text depends on the sort order as well as the column, so this must run again after
// each change of order.
void PanelFileControl::write_headers()
{
    const int4 order = sort_order();
    for (int column = 0; column < 4; ++column) {
        wxListItem item;
        // With the text mask alone, SetColumn leaves the column's width and alignment as they are.
        item.SetMask(wxLIST_MASK_TEXT);
        item.SetText(make_wx_string(column_header_text(column, order)));
        file_list->SetColumn(column, item);
    }
}

// Only a pending listing holds a refresh back. If the listing is done but the statistics are still
// on their way, both are requested anew.
void PanelFileControl::refresh()
{
    if (!lister)
        start_requests();
}

void PanelFileControl::on_refresh(wxCommandEvent&) { refresh(); }

// Replaces any pending requests, whose results then never arrive.
void PanelFileControl::on_tab_change(TevTabChangeEvent&) { start_requests(); }

// Binding a new client drops the panel's hold on the previous one, and the completion handlers
// compare pointers so that only the current client's result counts. Without a server or its
// network mapper nothing changes.
void PanelFileControl::start_requests()
{
    if (!context.server || !context.server->get_network_mapper())
        return;
    Veyra::ClientBase* other = context.server->get_network_mapper().get();
    stats_getter.bind(new Veyra::Device::ProgramStatsGetter);
    stats_getter->set_device_name(device_name);
    stats_getter->start(this, other);
    lister.bind(new Veyra::Device::FileLister);
    lister->set_device_name(device_name);
    lister->start(this, other);
    // Runs after both clients are bound, so that is_busy is already true when the button states
    // are worked out.
    update_buttons();
}

// Replaces everything shown with the new listing, then selects a drive again. The outcome is not
// looked at: the page shows the files it is handed, and none at all leaves both lists empty.
void PanelFileControl::on_files_listed(Veyra::Device::FileLister* done, uint4,
                                       const Veyra::Device::FileListerHelpers::files_type& files)
{
    if (done != lister.get())
        return;
    // The old listing and selection go before the buttons are updated, so no command is offered
    // for files about to disappear.
    listing = Listing();
    shown_files.clear();
    selected_files.clear();
    update_buttons();
    listing = group_listing(files);
    drive_list->DeleteAllItems();
    file_list->DeleteAllItems();
    shown_files.clear();
    selected_files.clear();
    for (const file_type& drive : listing.drives) {
        // Rows are appended in the order of listing.drives, which is what lets on_drive_selected
        // use a row number as an index into it.
        long row = drive_list->InsertItem(drive_list->GetItemCount(), make_wx_string(drive.name));
        drive_list->SetItem(row, 1, make_wx_string(size_text(drive)));
    }
    // The index carries over from the previous listing, so it is checked against the new number of
    // drives, which may be smaller.
    drive_index = checked_drive_index(drive_index, listing.drives.size());
    // The lister may not go while it calls us: it goes at the end of this call.
    Tev::SharedPtr<Veyra::Device::FileLister> finished = lister;
    // Released before the file list is filled, because fill_file_list updates the buttons and
    // would otherwise still see the listing as pending.
    lister.clear();
    if (!listing.drives.empty()) {
        drive_list->SetItemState(drive_index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The files are filled from drive_index directly, so they do not depend on the selection
        // event for the row.
        fill_file_list();
    }
    drive_list->SetColumnWidth(1, wxLIST_AUTOSIZE);
    update_buttons();
}

void PanelFileControl::on_stats_received(Veyra::Device::ProgramStatsGetter* done, uint4 outcome,
                                         const Veyra::Device::program_stats_type& stats)
{
    if (done != stats_getter.get())
        return;
    // The text stays empty unless the request succeeded, so a failed one clears the report of an
    // earlier logger state.
    std::ostringstream text;
    if (outcome == Veyra::Device::ProgramStatsGetterClient::outcome_success)
        Veyra::Device::ProgramStatsGetter::format_report(text, stats);
    stats_text->ChangeValue(make_wx_string(StrAsc(text.str().c_str())));
    // This second reference keeps the getter alive until the handler returns, as it is the getter
    // that is calling.
    Tev::SharedPtr<Veyra::Device::ProgramStatsGetter> finished = stats_getter;
    stats_getter.clear();
    update_buttons();
}

void PanelFileControl::on_drive_selected(wxListEvent& event)
{
    drive_index = int4(event.GetIndex());
    fill_file_list();
}

// Empties the file side but leaves drive_index alone, so the next listing starts from the same
// drive.
void PanelFileControl::on_drive_deselected(wxListEvent&)
{
    file_list->DeleteAllItems();
    selected_files.clear();
    shown_files.clear();
    update_buttons();
}

// Rebuilds the rows for the current drive in the current sort order. It is the common end of a new
// listing, a drive selection and a column click; an index outside the listing leaves the rows
// untouched.
void PanelFileControl::fill_file_list()
{
    if (drive_index < 0 || std::size_t(drive_index) >= listing.drives.size())
        return;
    files_type files = files_of_drive(listing, listing.drives[std::size_t(drive_index)], sort_order());
    shown_files.clear();
    file_list->DeleteAllItems();
    // Row n of the control must show shown_files[n], since the selection handlers pass only row
    // numbers. The old selection is dropped because its rows are gone.
    shown_files = files;
    selected_files.clear();
    std::vector<StrAsc> cells[4];
    for (const file_type& file : shown_files) {
        StrAsc row_cells[4] = {name_on_drive(file.name), run_options_text(file), size_text(file),
                               last_modified_text(file)};
        long row = file_list->InsertItem(file_list->GetItemCount(), make_wx_string(row_cells[0]));
        for (int column = 0; column < 4; ++column) {
            // InsertItem has already written column 0. Its text is still collected below, as each
            // column's width is judged from all its cells.
            if (column > 0)
                file_list->SetItem(row, column, make_wx_string(row_cells[column]));
            cells[column].push_back(row_cells[column]);
        }
    }
    const int4 order = sort_order();
    // A column takes the width of its contents when its heading fits in that, and otherwise the
    // width of the heading, so neither is cut off.
    for (int column = 0; column < 4; ++column)
        file_list->SetColumnWidth(column, fits_contents(column_header_text(column, order), cells[column])
                                              ? wxLIST_AUTOSIZE
                                              : wxLIST_AUTOSIZE_USEHEADER);
    update_buttons();
}

void PanelFileControl::on_file_selected(wxListEvent& event)
{
    // select_row maps the row to its file in shown_files and updates selected_files; the buttons
    // are worked out again only when it returns true.
    if (select_row(shown_files, selected_files, event.GetIndex()))
        update_buttons();
}

void PanelFileControl::on_file_deselected(wxListEvent& event)
{
    if (deselect_row(shown_files, selected_files, event.GetIndex()))
        update_buttons();
}

// The new order is stored first, because write_headers and fill_file_list both read it back from
// the configuration.
void PanelFileControl::on_column_click(wxListEvent& event)
{
    set_sort_order(next_sort_order(sort_order(), event.GetColumn()));
    write_headers();
    selected_files.clear();
    fill_file_list();
}

void PanelFileControl::on_file_right_click(wxListEvent& event)
{
    // A click that hits no row gives a negative index and opens no menu. The chosen entry comes
    // back as a menu event to the handlers bound in the constructor.
    if (event.GetIndex() >= 0 && std::size_t(event.GetIndex()) < shown_files.size())
        PopupMenu(menu);
}

// Gathers the state into ButtonInputs and leaves the decision to button_states. It must follow any
// change to the clients, the drive or the selection.
void PanelFileControl::update_buttons()
{
    ButtonInputs in;
    in.busy = is_busy();
    in.drive_index = drive_index;
    in.drive_count = listing.drives.size();
    in.selected_count = selected_files.size();
    in.selected_is_program =
        selected_files.size() == 1 && context.logger.is_program_file(StrUni(selected_files.front().name, true));
    const ButtonStates states = button_states(in);
    // Listed in the order of button_defs, not that of the fields in ButtonStates.
    const bool enabled[7] = {states.send,        states.format, states.refresh, states.retrieve,
                             states.run_options, states.remove, states.stop};
    for (std::size_t i = 0; i < 7; ++i)
        buttons[i]->Enable(enabled[i]);
}

// Collects what operations need from outside the panel, read afresh for each run so that changed
// settings and a changed opener take effect.
OperationServices PanelFileControl::services() const
{
    OperationServices services;
    if (context.server)
        services.other_client = context.server->get_network_mapper().get();
    Tev::SharedPtr<AppConfig> config = context.host.get_config();
    services.view_dir = config->view_files_dir;
    services.opener = view_opener();
    services.fallback_viewer = config->view_fallback_program.to_string();
    return services;
}

// The commands meet here: their plain descriptions become runnable operations and go to the dialog
// with this panel as parent.
void PanelFileControl::run_operations(const operations_type& operations)
{
    DlgFileControl::run(this, device_name, make_operations(operations, services()));
}

void PanelFileControl::on_send(wxCommandEvent&)
{
    if (drive_index < 0 || std::size_t(drive_index) >= listing.drives.size())
        return;
    Tev::SharedPtr<AppConfig> config = context.host.get_config();
    wxFileDialog dialog(this, file_control_wx(fc_select_send_files),
                        make_wx_string(config->dialog_folder(config->get_last_file_control_path())),
                        make_wx_string(config->get_last_file_control_file()),
                        make_wx_string(context.logger.get_file_send_filter()),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    {
        dialog.CentreOnParent();
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
    }
    std::vector<StrAsc> paths;
    // Each path overwrites the remembered folder and name, so the last one stays. Choosing a.dat
    // and then b.dat leaves b.dat as the suggestion for the next dialog.
    for (const wxString& path : send_paths_reader()(dialog)) {
        StrAsc local = make_str_asc(path);
        StrAsc folder;
        StrAsc name;
        Tev::split_file_path(&folder, &name, local);
        config->set_last_file_control_path(folder);
        config->set_last_file_control_file(name);
        paths.push_back(local);
    }
    operations_type operations =
        send_operations(listing.drives[std::size_t(drive_index)].name, paths,
                        [this](const StrAsc& path) { return context.logger.is_os_file(StrUni(path, true)); });
    // Nothing chosen, or nothing to do, ends here without opening the operations dialog or asking
    // for a new listing.
    if (operations.empty())
        return;
    run_operations(operations);
    refresh();
}

// Copies the selected files to a local folder, asking first about names that already exist there.
// No refresh follows, as the command only reads from the logger.
void PanelFileControl::on_retrieve(wxCommandEvent&)
{
    if (selected_files.empty())
        return;
    Tev::SharedPtr<AppConfig> config = context.host.get_config();
    wxDirDialog dialog(this, file_control_wx(fc_select_destination),
                       make_wx_string(config->dialog_folder(config->get_last_file_control_path())),
                       wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    {
        dialog.CentreOnParent();
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
    }
    StrAsc destination = make_str_asc(destination_reader()(dialog));
    // Without a folder the files would land in the root folder.
    if (destination.empty())
        return;
    config->set_last_file_control_path(destination);
    // The separator is added after the folder is remembered, so the configuration keeps the plain
    // folder while the plan gets a prefix for file names.
    Tev::add_path_separator(destination);
    for (const file_type& file : selected_files)
        config->set_last_file_control_file(name_on_drive(file.name));
    RetrievePlan plan =
        plan_retrieve(selected_files, destination, [](const StrAsc& path) { return Tev::file_exists(path); });
    // With no existing files the question is skipped, and confirm_retrieve gets a true proceed
    // with an empty keep list.
    bool proceed = true;
    std::vector<bool> keep;
    if (!plan.existing.empty()) {
        DlgConfirmOverwrite confirm(this, plan.existing, destination);
        confirm.CentreOnParent();
        proceed = Tev::Gui::show_modal(confirm) == wxID_OK;
        // The flags are read while the dialog still exists; proceed tells confirm_retrieve whether
        // the user accepted them.
        keep = confirm.get_flags();
    }
    operations_type operations = confirm_retrieve(plan, destination, proceed, keep);
    if (!operations.empty())
        run_operations(operations);
}

void PanelFileControl::on_view(wxCommandEvent&)
{
    if (!selected_files.empty())
        run_operations(view_operations(selected_files));
}

void PanelFileControl::on_delete(wxCommandEvent&)
{
    if (selected_files.empty())
        return;
    // The rows may change under the dialog: the files asked about are kept.
    const files_type files = selected_files;
    {
        Tev::Gui::HtmlMessageDialog confirm(this, make_wx_string(delete_confirmation_html(files)), false, wxString(),
                                            wxYES_NO | wxNO_DEFAULT);
        confirm.CentreOnParent();
        if (Tev::Gui::show_modal(confirm) != wxID_YES)
            return;
    }
    run_operations(delete_operations(files));
    refresh();
}

void PanelFileControl::on_format(wxCommandEvent&)
{
    if (drive_index < 0 || std::size_t(drive_index) >= listing.drives.size())
        return;
    // The question and the operations come from one plan made before the dialog opens, so what
    // runs is what the user was asked about, even if the listing changes meanwhile.
    FormatPlan plan = plan_format(shown_files, listing.drives[std::size_t(drive_index)]);
    {
        wxMessageDialog confirm(this, make_wx_string(plan.question), file_control_wx(fc_format_title),
                                wxYES_NO | wxNO_DEFAULT);
        confirm.CentreOnParent();
        if (Tev::Gui::show_modal(confirm) != wxID_YES)
            return;
    }
    run_operations(plan.operations);
    refresh();
}

// The dialog edits the options of a single file, so no selection or several files end the command
// at once.
void PanelFileControl::on_run_options(wxCommandEvent&)
{
    if (selected_files.size() != 1)
        return;
    operations_type operations;
    {
        DlgRunOptions options(this, selected_files.front());
        options.CentreOnParent();
        if (Tev::Gui::show_modal(options) != wxID_OK)
            return;
        // The operations are taken out before the block closes, as the dialog is destroyed there.
        options.make_operations(operations);
    }
    if (operations.empty())
        return;
    run_operations(operations);
    refresh();
}

// Needs no drive or selection: the operations come entirely from the choices in the dialog.
void PanelFileControl::on_stop(wxCommandEvent&)
{
    operations_type operations;
    {
        DlgStopProgramOptions options(this);
        options.CentreOnParent();
        if (Tev::Gui::show_modal(options) != wxID_OK)
            return;
        operations = options.make_operations();
    }
    run_operations(operations);
    refresh();
}
