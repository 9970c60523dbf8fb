/*
 * Turns a logger's diagnostic files into plots and result fields. A tick starts a file listing;
 * its report is merged into the listing object, which decides whether a fetch follows. The fetched
 * bytes pass from the sink to load_records, which parses them, and on to show_rep, which draws one
 * repetition; a file read from disk joins the same path at load_records. Requests report back
 * later, so the pointer that holds a request also marks it as running, and a report from any other
 * object is dropped. The set-up dialog works the same way and hands the page the value it has set.
 */
#include "apps/tunevo/devices/vibrating_wire/vw_diagnostics.h"

#include "apps/tunevo/config/app_config.h"
#include "apps/tunevo/devices/plot_control.h"
#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"
#include "apps/tunevo/devices/vibrating_wire/core/diagnose_rules.h"
#include "apps/tunevo/devices/vibrating_wire/core/kv9_vw_texts.h"
#include "apps/tunevo/devices/vibrating_wire/diagnose_panel.h"
#include "apps/tunevo/devices/vibrating_wire/plot_series_view.h"
#include "apps/tunevo/logger/server_mapper.h"
#include "apps/tunevo/server/server.h"
#include "foundation/exceptions.h"
#include "foundation/zir_date.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/page_events.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "veyra/harvex/network_mapper.h"

#include <wx/filedlg.h>
#include <wx/html/htmprint.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <boost/format.hpp>

#include <fstream>
#include <iterator>
#include <sstream>

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Gui::make_wx_string;
namespace Rules = Tev::VibratingWire;

namespace DevKvu {

// Gathers one file in memory while the receiver delivers it in pieces. start_receive makes a new
// one for each fetch, so the data of two fetches never mixes.
class VwDiagnostics::Sink : public Veyra::Device::FileReceiverHelpers::receive_sink_type {
public:
    void receive_fragment(const void* fragment, uint4 count) override
    {
        const auto* first = static_cast<const uint1*>(fragment);
        // Pieces are appended in the order they arrive, and a piece with a count of zero adds
        // nothing.
        data.insert(data.end(), first, first + count);
    }
    std::vector<uint1> data;
};

// Builds one of two layouts, chosen by whether a manager was given. file_path exists only off
// line; file_choice and the save button exist only on line, so code that touches them must be
// reached in that mode alone.
VwDiagnostics::VwDiagnostics(wxWindow* parent, DeviceHost& host, const SharedPtr<Server>& server,
                             const SharedPtr<Tev::Tunevo::SettingsManager>& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      host(host), server(server), manager(manager), offline(!manager), timer(this, Rules::kv9_id_timer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    spectrum_plot = new PlotControl(this, Rules::kv9_id_spectrum_plot, wxDefaultPosition, wxSize(400, 180), text(4),
                                    text(5), text(6));
    sizer->Add(spectrum_plot, 1, wxEXPAND | wxALL, 10);
    auto* grids = new wxBoxSizer(wxHORIZONTAL);
    const uint4 labels[6] = {7, 8, 9, 10, 11, 20};
    for (int g = 0; g < 3; ++g) {
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        grid->AddGrowableCol(1);
        for (int k = 0; k < 2; ++k) {
            // Numbers the fields across the three grids, two to a grid: g = 1 and k = 1 give i =
            // 3, so that field takes label 10 and the id kv9_id_peak_frequency + 3. show_rep fills
            // values by this same index, so the order of labels has to match the order of
            // result_texts.
            const int i = 2 * g + k;
            grid->Add(new wxStaticText(this, wxID_ANY, text(labels[i])), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            values[std::size_t(i)] = new Tev::Gui::MyTextCtrl(this, Rules::kv9_id_peak_frequency + i, wxString(),
                                                              wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
            grid->Add(values[std::size_t(i)], 1, wxEXPAND);
        }
        if (g > 0)
            grids->Add(10, 10);
        grids->Add(grid, 1, wxEXPAND);
    }
    sizer->Add(grids, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    time_series_plot = new PlotControl(this, Rules::kv9_id_series_plot, wxDefaultPosition, wxSize(400, 180),
                                       text(12), text(13), text(15));
    sizer->Add(time_series_plot, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    rep = new Tev::Gui::MySpinCtrl(this, Rules::kv9_id_rep, 1, 1, 1);
    rep->Disable();
    if (offline) {
        row->Add(new Tev::Gui::MyButton(this, Rules::kv9_id_read_file, text(21)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        file_path = new Tev::Gui::MyTextCtrl(this, Rules::kv9_id_file_path, wxString(), wxDefaultPosition,
                                             wxDefaultSize, wxTE_READONLY);
        row->Add(file_path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        row->Add(new wxStaticText(this, wxID_ANY, text(16)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        row->Add(rep, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        row->Add(new Tev::Gui::MyButton(this, Rules::kv9_id_export, text(19)), 0, wxALIGN_CENTER_VERTICAL);
    } else {
        row->Add(new wxStaticText(this, wxID_ANY, text(22)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        file_choice = new Tev::Gui::MyChoice(this, Rules::kv9_id_file_choice);
        file_choice->Disable();
        row->Add(file_choice, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        row->Add(new wxStaticText(this, wxID_ANY, text(16)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        row->Add(rep, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        row->Add(new Tev::Gui::MyButton(this, Rules::kv9_id_setup, text(17)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        auto* save = new Tev::Gui::MyButton(this, Rules::kv9_id_save, text(18));
        save->Disable();
        row->Add(save, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        row->Add(new Tev::Gui::MyButton(this, Rules::kv9_id_export, text(19)), 0, wxALIGN_CENTER_VERTICAL);
    }
    // Both layouts create this button, so the lookup succeeds in either. It stays disabled until
    // load_records finds at least one repetition.
    FindWindow(Rules::kv9_id_export)->Disable();
    sizer->Add(row, 0, wxEXPAND | wxALL, 10);
    status = new wxStaticText(this, Rules::kv9_id_status, wxString());
    sizer->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    // All handlers are bound in both modes. Those whose control was not created simply get no
    // events.
    Bind(wxEVT_TIMER, &VwDiagnostics::on_timer, this, Rules::kv9_id_timer);
    Bind(wxEVT_CHOICE, &VwDiagnostics::on_file_chosen, this, Rules::kv9_id_file_choice);
    Bind(wxEVT_TEXT, &VwDiagnostics::on_rep_changed, this, Rules::kv9_id_rep);
    Bind(wxEVT_BUTTON, &VwDiagnostics::on_save_results, this, Rules::kv9_id_save);
    Bind(wxEVT_BUTTON, &VwDiagnostics::on_setup, this, Rules::kv9_id_setup);
    Bind(wxEVT_BUTTON, &VwDiagnostics::on_export, this, Rules::kv9_id_export);
    Bind(wxEVT_BUTTON, &VwDiagnostics::on_read_file, this, Rules::kv9_id_read_file);
    Bind(EVT_TEV_PRINT, &VwDiagnostics::on_print, this);
    Bind(EVT_TEV_TAB_CHANGED, &VwDiagnostics::on_tab_change, this);
    // Off line there is nothing to poll, so the timer is never started.
    if (!offline)
        timer.Start(Rules::kv9_list_interval_ms);
}

VwDiagnostics::~VwDiagnostics()
{
    // The timer stops first so that no new listing can begin while the requests, which were
    // started with this page as their client, are being dropped.
    timer.Stop();
    receiver.clear();
    lister.clear();
    sink.clear();
}

wxString VwDiagnostics::text(uint4 id) const { return make_wx_string(Rules::kv9_vw_strings().get_string(id)); }

std::string VwDiagnostics::work_folder() const
{
    // The host may have no configuration; the folder is then returned empty and the dialogs open
    // without a suggested one.
    const auto config = host.get_config();
    return config ? config->dialog_folder(StrAsc()).c_str() : std::string();
}

Veyra::ClientBase* VwDiagnostics::mapper() const
{
    return server_mapper(server);
}

void VwDiagnostics::on_timer(wxTimerEvent&) { tick(); }

bool VwDiagnostics::tick()
{
    // A held lister or receiver means a request is still under way, so listings never overlap each
    // other or a fetch. This is why each completion has to clear its pointer: one left set would
    // stop the polling for good.
    if (offline || lister || receiver || !IsShownOnScreen() || modal_dialog_holds_polls())
        return false;
    try {
        lister.bind(new Veyra::Device::FileLister);
        lister->set_pattern(StrAsc("/*.vw"));
        lister->set_device_name(StrUni(u"logger"));
        lister->start(this, mapper());
        return true;
    } catch (const std::exception&) {
        // Without this a failed start would leave the page looking busy, and later ticks would all
        // return early. Once it is cleared, the next tick tries again.
        lister.clear();
        return false;
    }
}

void VwDiagnostics::on_complete(Veyra::Device::FileLister* done, uint4 outcome,
                                const Veyra::Device::FileListerHelpers::files_type& files)
{
    on_list_complete(done, outcome, files);
}

void VwDiagnostics::on_list_complete(Veyra::Device::FileLister* done, uint4 outcome,
                                     const Veyra::Device::FileListerHelpers::files_type& files)
{
    // Accepts only the listing now held. A report from one that has been dropped or replaced must
    // not change the choice or clear its successor.
    if (done != lister.get_rep())
        return;
    // Any other outcome leaves the choice and the listing as they are; only the lister is
    // released, so the next tick can ask again.
    if (outcome == 1) {
        std::vector<Rules::ListedFile> listed;
        // A file without a modification time is passed on as nullopt rather than as an empty
        // string, so merge can tell a missing stamp from a real one.
        for (const auto& file : files)
            listed.push_back({file.name.c_str(), file.last_modified_present
                                                     ? std::optional<std::string>(file.last_modified.c_str())
                                                     : std::nullopt});
        // merge compares the new list with what it already knows and returns only the differences.
        // The control is edited in place instead of being refilled, so entries that did not change
        // stay where they are.
        const Rules::ListingChange change = listing.merge(listed);
        for (const std::string& gone : change.removed) {
            const int item = file_choice->FindString(wxString::FromUTF8(gone));
            // FindString gives wxNOT_FOUND for a name the control does not hold, and Delete needs
            // a valid index.
            if (item != wxNOT_FOUND)
                file_choice->Delete(unsigned(item));
        }
        for (const std::string& added : change.appended)
            file_choice->Append(wxString::FromUTF8(added));
        // Selecting from code sends no choice event in wxWidgets, so on_file_chosen does not run
        // here. The fetch for a new selection comes from change.fetch below.
        if (change.select)
            file_choice->SetStringSelection(wxString::FromUTF8(*change.select));
        file_choice->Enable(change.enable);
        if (!change.enable)
            file_choice->Clear();
        if (change.fetch)
            start_receive();
    }
    // Done last and for every outcome. If a fetch was started above, the receiver already keeps
    // the page busy when the lister is let go.
    lister.clear();
}

void VwDiagnostics::on_setup(wxCommandEvent&)
{
    vw_setup_dialog dialog(this, server);
    dialog.CentreOnParent();
    // The dialog ends with id_ok only after the logger has accepted the value, so expect gets a
    // file name that was really set. It is read here, while the dialog object still exists.
    if (Tev::Gui::show_modal(dialog) == vw_setup_dialog::id_ok)
        listing.expect(dialog.get_value_text());
}

void VwDiagnostics::on_file_chosen(wxCommandEvent&)
{
    const int item = file_choice->GetSelection();
    if (item == wxNOT_FOUND)
        return;
    // choose records the pick and tells whether it calls for a fetch. This path does not wait for
    // a running fetch: start_receive puts a new receiver in its place, and the pointer test in
    // on_receive_complete drops a late report from the old one.
    if (listing.choose(file_choice->GetString(unsigned(item)).utf8_string()))
        start_receive();
}

void VwDiagnostics::on_tab_change(TevTabChangeEvent& event)
{
    // Skip lets other handlers of the tab event run as well.
    event.Skip();
    // Coming back to the tab fetches the current file again without waiting for a changed stamp,
    // but only if one is selected and no request is running.
    if (!offline && !is_busy() && !listing.current().empty())
        start_receive();
}

// Fetches the listing's current file, so that name must be set before the call. The receiver and
// the sink are replaced together, which pairs each receiver with its own buffer.
void VwDiagnostics::start_receive()
{
    try {
        receiver.bind(new Veyra::Device::FileReceiver);
        receiver->set_device_name(StrUni(u"logger"));
        receiver->set_file_name(StrAsc(listing.current().c_str()));
        sink.bind(new Sink);
        receiver->start(this, sink, mapper());
    } catch (const std::exception&) {
        // Dropping the receiver makes is_busy false again, so the timer can go on listing. The
        // bytes and repetitions of the last good file are not touched.
        receiver.clear();
    }
}

void VwDiagnostics::on_complete(Veyra::Device::FileReceiver* done, uint4 outcome)
{
    on_receive_complete(done, outcome);
}

void VwDiagnostics::on_receive_complete(Veyra::Device::FileReceiver* done, uint4 outcome)
{
    // A receiver that has been replaced must not load its data or clear the pointers of the one
    // now running.
    if (done != receiver.get_rep())
        return;
    if (outcome == FileReceiverClient::outcome_success && sink) {
        // The buffer is moved, not copied, out of the sink, which is dropped below. The page's
        // bytes change only here and in on_read_file, so a partly received file never replaces a
        // whole one.
        bytes = std::move(sink->data);
        have_bytes = true;
        status->SetLabel(wxString());
        load_records();
    } else {
        // The last good file stays, to be shown, saved and exported.
        status->SetLabel(text(Rules::kv9_vw_fetch_failed));
    }
    receiver.clear();
    sink.clear();
    // have_bytes is never reset, so after one good fetch a later failure still leaves Save
    // enabled. Export also needs the bytes to have parsed into at least one repetition.
    if (have_bytes) {
        FindWindow(Rules::kv9_id_save)->Enable();
        FindWindow(Rules::kv9_id_export)->Enable(!repetitions.empty());
    }
}

void VwDiagnostics::load_records()
{
    // Replaced before the spin control is touched, because show_rep, which a change of the spin
    // text can trigger, reads this vector.
    repetitions = Rules::read_repetitions(bytes);
    const int n = int(repetitions.size());
    // The new state is worked out from the old value, the old maximum and the new count, so both
    // must be read before the control is changed.
    const Rules::RepetitionSpin spin = Rules::repetition_spin(int(rep->get_value()), int(rep->get_max()), n);
    rep->Enable(spin.enabled);
    if (spin.value != rep->get_value())
        rep->set_value(spin.value);
    rep->set_range(1, spin.max);
    FindWindow(Rules::kv9_id_export)->Enable(n > 0);
    // Called directly because a new file may leave the spin value as it was, and then no change
    // event would redraw the page.
    show_rep();
}

void VwDiagnostics::on_rep_changed(wxCommandEvent&) { show_rep(); }

void VwDiagnostics::show_rep()
{
    // The control counts from 1 and the vector from 0, so repetition 3 reads index 2. A value of 0
    // becomes -1, which wraps to the largest size_t and is caught by the range test, as is any
    // value when there are no repetitions.
    const std::size_t r = std::size_t(rep->get_value() - 1);
    if (r >= repetitions.size())
        return;
    const Rules::spectrum_type& spectrum = *repetitions[r].spectrum;
    const Rules::time_series_type& series = *repetitions[r].series;
    const auto texts = Rules::result_texts(spectrum);
    // ChangeValue sets the text without sending a text event. values holds six fields, so
    // result_texts must not return more than six entries.
    for (std::size_t i = 0; i < texts.size(); ++i)
        values[i]->ChangeValue(wxString::FromUTF8(texts[i]));
    Rules::show_plot_series(*spectrum_plot, Rules::spectrum_series(spectrum));
    // The logger's samples are plotted as they come, without a shift; the
    // caption tells when they were measured.
    time_series_plot->set_x_caption(wxString::FromUTF8(
        Rules::kv9_vw_strings().format(14, {Rules::measurement_time_text(series.measured).c_str()}).c_str()));
    Rules::show_plot_series(*time_series_plot, Rules::time_series_series(series, false));
}

void VwDiagnostics::on_save_results(wxCommandEvent&)
{
    if (!have_bytes)
        return;
    wxFileDialog dialog(this, text(35), wxString(), wxString::FromUTF8(Rules::save_name(listing.current())),
                        text(38), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        wxS("filedlg"));
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return;
    // Binary mode keeps the saved file byte for byte as it was received; text mode would translate
    // line ends on Windows. The dialog has already asked before an existing file is overwritten.
    std::ofstream out(dialog.GetPath().utf8_string(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void VwDiagnostics::on_read_file(wxCommandEvent&)
{
    wxFileDialog dialog(this, text(37), wxString::FromUTF8(work_folder()), wxString(), text(38),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    {
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
    }
    // Kept because export takes its suggested name from this path off line, and the printout is
    // given it too.
    current_path = dialog.GetPath().utf8_string();
    file_path->ChangeValue(dialog.GetPath());
    std::ifstream in(current_path, std::ios::binary);
    if (!in)
        return;
    // istreambuf_iterator reads raw characters, so whitespace bytes are kept, which formatted
    // input would skip. assign replaces the earlier contents.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    have_bytes = true;
    load_records();
}

void VwDiagnostics::on_export(wxCommandEvent&)
{
    if (repetitions.empty())
        return;
    const std::string name =
        offline ? Rules::export_name(current_path, true) : Rules::export_name(listing.current(), false);
    wxFileDialog dialog(this, text(36), wxString::FromUTF8(work_folder()), wxString::FromUTF8(name),
                        wxS("Text Files (*.txt)|*.txt"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return;
    std::ofstream out(dialog.GetPath().utf8_string(), std::ios::binary | std::ios::trunc);
    if (!out)
        return;
    // Writes all repetitions one after another in file order, whichever one is on screen.
    for (const Rules::Repetition& repetition : repetitions)
        Rules::write_vw_export(out, *repetition.series, *repetition.spectrum);
}

void VwDiagnostics::on_print(TevPrintEvent& event)
{
    wxHtmlEasyPrinting* printing = event.get_printer();
    if (printing == nullptr || repetitions.empty())
        return;
    // Same step from a count starting at 1 to an index as in show_rep, so the page printed is the
    // repetition shown.
    const std::size_t r = std::size_t(rep->get_value() - 1);
    if (r >= repetitions.size())
        return;
    // This is a copy of the frame's print data, so choices made in this print dialog do not change
    // the frame's settings.
    wxPrintDialogData data(*printing->GetPrintData());
    wxPrinter printer(&data);
    // The printout gets the live plot controls and a plain pointer to the spectrum. Print returns
    // before either can go away, since the printout is local to this call.
    Bz4xx::diagnose_printout printout(
        {text(1), &Rules::kv9_vw_strings, 2, 3, repetitions[r].spectrum.get(), spectrum_plot, time_series_plot},
        offline ? current_path : listing.current(), printing->GetPageSetupData());
    // Print opens its own dialog instead of going through show_modal, so the call is wrapped here
    // to be counted like the others.
    Tev::Gui::counted_modal([&] { return printer.Print(this, &printout, true); });
}

// ---- vw_setup_dialog ----------------------------------------------------------

namespace kv9_vw {

std::string vw_text(uint4 id) { return Rules::kv9_vw_strings().get_string(id).c_str(); }

std::string vw_format(uint4 id, const std::string& argument)
{
    return Rules::kv9_vw_strings().format(id, {argument.c_str()}).c_str();
}

// The status page: errors, warnings, status and the instructions (text 26).
const char* const setup_page =
    "<!-- place holder for errors -->\n%1%\n<!-- place holder for warnings -->\n%2%\n<!-- place holder for "
    "status -->\n%3%\n<p>The datalogger can optionally generate diagnostic information in a file when it\n"
    "executes the <tt>VibratingWire</tt> Tavscript instruction.  This file will only be created\nwhen the "
    "datalogger program executes this instruction and the associated diagnostics file name\nvariable references "
    "a valid file name.  This dialogue will set the value of this variable after\nthe <tt>OK</tt> button is "
    "clicked.</p>\n<p>In order to set up the datalogger to generate this file, do the following:</p>\n<ol>\n  "
    "<li>Select the control variable for the associated <tt>VibratingWire()</tt> instruction from\n  the "
    "<tt>VW Diagnostic Variable</tt> field.</li>\n  <li>Select the drive to which the file will be written in the "
    "<tt>VW Drive</tt> field.</li>\n  <li>Click on the <tt>Ok</tt> button.</li></ol>\n<p>Once you have clicked "
    "the <tt>OK</tt> button, you will need to wait until the next datalogger\nscan for the file to be created.  It "
    "may take up to ten seconds more for the Tunevo to recognise that the file has changed and for it to load that "
    "file.   The datalogger will\nnot create another file unless the program is specifically written to control "
    "the value of the\ndiagnostics file name variable or unless you set the variable using this dialogue "
    "again.</p>\n<p>If the datalogger already has diagnostics files stored from previous measurements, these "
    "files\nwill appear in the <tt>File Name</tt> field of the diagnostics screen and can be displayed.</p>";

} // namespace kv9_vw

using namespace kv9_vw;

// Builds the controls first and then starts two independent requests, one for the public table's
// values and one for the drives. Both choices and OK stay disabled until the reports fill them,
// and the reports may come in either order.
vw_setup_dialog::vw_setup_dialog(wxWindow* parent, const SharedPtr<Server>& server)
    : wxDialog(parent, wxID_ANY, make_wx_string(Rules::kv9_vw_strings().get_string(25)), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      server(server)
{
    auto label = [&](uint4 id) { return make_wx_string(Rules::kv9_vw_strings().get_string(id)); };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    variable_choice = new Tev::Gui::MyChoice(this, id_variable);
    drive_choice = new Tev::Gui::MyChoice(this, id_drive);
    variable_choice->Disable();
    drive_choice->Disable();
    grid->Add(new wxStaticText(this, wxID_ANY, label(23)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(variable_choice, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, label(24)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(drive_choice, 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    status = new Tev::Gui::MyHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(500, 200), wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    status->SetMinSize(wxSize(500, 200));
    sizer->Add(status, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const auto& common = Tev::Gui::common_strings();
    ok = new Tev::Gui::MyButton(this, id_ok, make_wx_string(common.get_string(Tev::Gui::common_ok)));
    ok->Disable();
    buttons->Add(ok, 0, wxRIGHT, 10);
    buttons->Add(new Tev::Gui::MyButton(this, id_cancel, make_wx_string(common.get_string(Tev::Gui::common_cancel))));
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, &vw_setup_dialog::on_ok, this, id_ok);
    Bind(wxEVT_BUTTON, &vw_setup_dialog::on_cancel, this, id_cancel);
    // The close box ends the modal loop with the same result as Cancel. The dialog lives on the
    // caller's stack, so it must not be destroyed here.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(id_cancel); });
    Bind(wxEVT_CHOICE, &vw_setup_dialog::on_choice, this, id_variable);
    Bind(wxEVT_CHOICE, &vw_setup_dialog::on_choice, this, id_drive);

    try {
        advisor.bind(new Veyra::Broker::DataAdvisor);
        advisor->set_broker_name(StrUni(u"logger"));
        advisor->set_table_name(StrUni(u"public"));
        advisor->start(this, mapper());
        lister.bind(new Veyra::Device::FileLister);
        lister->set_device_name(StrUni(u"logger"));
        lister->set_pattern(StrAsc("/DRVS"));
        lister->start(this, mapper());
        // Shown while the requests run; on_drives_listed clears it once the drives have arrived.
        status_html = vw_text(27);
    } catch (const std::exception& error) {
        error_text = vw_format(29, error.what());
    }
    // Runs whether or not the requests started, so the page shows either the waiting text or the
    // error from the start.
    update_status();
}

vw_setup_dialog::~vw_setup_dialog()
{
    lister.clear();
    advisor.clear();
    setter.clear();
    record.clear();
}

Veyra::ClientBase* vw_setup_dialog::mapper() const
{
    return server_mapper(server);
}

void vw_setup_dialog::on_cancel(wxCommandEvent&) { EndModal(id_cancel); }

void vw_setup_dialog::on_choice(wxCommandEvent&) { update_status(); }

std::string vw_setup_dialog::status_text() const { return status->ToText().utf8_string(); }

void vw_setup_dialog::on_advise_ready(Veyra::Broker::DataAdvisor* done)
{
    // Both this report and on_advise_record lead to list_variables; the first to find a usable
    // record fills the choice.
    if (done == advisor.get_rep())
        list_variables();
}

void vw_setup_dialog::on_advise_record(Veyra::Broker::DataAdvisor* done)
{
    if (done == advisor.get_rep())
        list_variables();
}

void vw_setup_dialog::list_variables()
{
    // Records keep arriving for as long as the advisor runs. Listing just once avoids duplicate
    // entries and keeps the user's selection.
    if (variables_listed)
        return;
    try {
        record = advisor->get_record();
    } catch (const std::exception&) {
        // The flag is still false here, as it is when the record is null, so the next report tries
        // again.
        return;
    }
    if (!record)
        return;
    variables_listed = true;
    // Counts every value in the record, not only the matches. If just values 1 and 3 match, the
    // choice has positions 0 and 1 carrying the data 1 and 3, while variables has entries 0 and 1.
    // GetSelection returns the position, so variables must keep the order of the choice.
    int index = 0;
    for (const auto& value : record->get_values()) {
        const std::string process = value->get_process().to_utf8().c_str();
        if (Rules::is_vw_process(process)) {
            // Two forms of the name are needed: one with bracketed subscripts for the user to
            // read, and a plain one that on_ok uses as the column name and in the file name.
            std::ostringstream shown;
            value->format_name(shown, true, "(", ",", "", ")");
            std::ostringstream plain;
            value->format_name(plain, false);
            variables.emplace_back(plain.str(), process);
            variable_choice->add_choice(wxString::FromUTF8(shown.str()), index);
        }
        ++index;
    }
    if (!variables.empty())
        variable_choice->SetSelection(0);
    variable_choice->Enable(!variables.empty());
    // Selecting entry 0 from code sends no choice event, so the warning and the OK button are
    // refreshed here.
    update_status();
}

void vw_setup_dialog::on_advise_failure(Veyra::Broker::DataAdvisor* done, uint4 failure)
{
    if (done != advisor.get_rep())
        return;
    // For this failure only the message is set, and the drive listing goes on. Any other failure
    // drops both requests and the waiting text. Either way the error text keeps OK disabled.
    if (failure == Veyra::Broker::DataAdvisorClient::failure_invalid_table_name) {
        error_text = vw_text(39);
    } else {
        std::ostringstream why;
        Veyra::Broker::DataAdvisor::format_failure(why, failure);
        status_html.clear();
        advisor.clear();
        lister.clear();
        error_text = vw_format(29, why.str());
    }
    update_status();
}

void vw_setup_dialog::on_complete(Veyra::Device::FileLister* done, uint4 outcome,
                                  const Veyra::Device::FileListerHelpers::files_type& files)
{
    on_drives_listed(done, outcome, files);
}

void vw_setup_dialog::on_drives_listed(Veyra::Device::FileLister* done, uint4,
                                       const Veyra::Device::FileListerHelpers::files_type& files)
{
    if (done != lister.get_rep())
        return;
    std::vector<Rules::DriveEntry> listed;
    for (const auto& file : files)
        listed.push_back({file.name.c_str(), file.size});
    // The choice is filled in this order and update_status and on_ok index drives by the selected
    // position, so the two must stay in step. An empty list leaves the choice disabled.
    drives = Rules::order_drives(listed);
    drive_choice->Clear();
    for (std::size_t i = 0; i < drives.size(); ++i)
        drive_choice->add_choice(wxString::FromUTF8(drives[i].name), int(i));
    if (!drives.empty())
        drive_choice->SetSelection(0);
    drive_choice->Enable(!drives.empty());
    status_html.clear();
    lister.clear();
    update_status();
}

// Works out the warning, the OK button and the whole status page afresh from the current fields.
// Code that changes the lists, the errors or the selection has to call it for the change to show.
void vw_setup_dialog::update_status()
{
    std::string warning;
    const int drive = drive_choice->GetSelection();
    const int variable = variable_choice->GetSelection();
    if (!drives.empty() && !variables.empty() && error_text.empty() && drive != wxNOT_FOUND &&
        variable != wxNOT_FOUND) {
        const Rules::DriveEntry& chosen = drives[std::size_t(drive)];
        switch (Rules::setup_warning(chosen, variables[std::size_t(variable)].second)) {
        case Rules::SetupWarning::not_enough_space:
            warning = vw_format(30, chosen.name);
            break;
        case Rules::SetupWarning::program_controlled:
            warning = vw_text(33);
            break;
        case Rules::SetupWarning::none:
            break;
        }
    }
    // A warning does not block OK; it only informs. An error text, an empty list or a setter still
    // held does.
    ok->Enable(!drives.empty() && !variables.empty() && !setter && error_text.empty());
    boost::format page(setup_page);
    // By default boost::format throws when the number of arguments does not fit the text. With the
    // checks off, a mismatch cannot throw out of an event handler.
    page.exceptions(boost::io::no_error_bits);
    page % error_text % warning % status_html;
    status->SetPage(wxString::FromUTF8(page.str()));
}

void vw_setup_dialog::on_ok(wxCommandEvent&)
{
    const int drive = drive_choice->GetSelection();
    const int variable = variable_choice->GetSelection();
    // Without a selection the index is wxNOT_FOUND, which is negative, so it is tested before the
    // casts to size_t.
    if (drive == wxNOT_FOUND || variable == wxNOT_FOUND || std::size_t(drive) >= drives.size() ||
        std::size_t(variable) >= variables.size())
        return;
    const std::string& name = variables[std::size_t(variable)].first;
    // Joins the drive name and the plain variable name with nothing between them: "X:" and "Name"
    // give "X:Name". This text is written to the variable and later returned by get_value_text.
    value_text = drives[std::size_t(drive)].name + name;
    try {
        setter.bind(new Veyra::Device::VariableSetter);
        setter->set_device_name(StrUni(u"logger"));
        setter->set_table_name(StrUni(u"public"));
        setter->set_column_name(StrUni(name.c_str(), true));
        setter->set_value(StrAsc(value_text.c_str()));
        setter->start(this, mapper());
    } catch (const std::exception& error) {
        error_text = vw_format(32, error.what());
        update_status();
    }
}

void vw_setup_dialog::on_complete(Veyra::Device::VariableSetter* done, uint4 outcome)
{
    on_set_complete(done, outcome);
}

void vw_setup_dialog::on_set_complete(Veyra::Device::VariableSetter* done, uint4 outcome)
{
    if (done != setter.get_rep())
        return;
    if (outcome == Veyra::Device::VariableSetterClient::outcome_set) {
        // The only place that ends the dialog with id_ok, so closing with OK means the logger has
        // taken the value. On any other outcome the dialog stays open and shows the reason.
        EndModal(id_ok);
        return;
    }
    std::ostringstream why;
    Veyra::Device::VariableSetter::format_outcome(why, outcome);
    error_text = vw_format(32, why.str());
    status_html.clear();
    update_status();
}

} // namespace DevKvu
