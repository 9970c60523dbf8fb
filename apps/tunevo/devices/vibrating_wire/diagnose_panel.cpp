/*
 * Runs a vibrating-wire measurement from a page of plots and values, or, without a settings
 * manager, analyses a saved series file. A poll turns the chosen channel into a plan; the
 * sequencer then names one step at a time, act() starts the client for it, and that client's
 * completion callback feeds the outcome back to get the next step. Received files fill the shared
 * spectrum and series, from which plots, export and printout are drawn. Offline, a chosen file
 * gives the series and an external program computes the spectrum into a temporary file.
 */
#include "apps/tunevo/devices/vibrating_wire/diagnose_panel.h"

#include "apps/tunevo/config/app_config.h"
#include "apps/tunevo/devices/plot_control.h"
#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"
#include "apps/tunevo/devices/vibrating_wire/core/diagnose_rules.h"
#include "apps/tunevo/devices/vibrating_wire/plot_series_view.h"
#include "apps/tunevo/logger/server_mapper.h"
#include "apps/tunevo/server/server.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/zir_date.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/modal.h"
#include "gui/page_events.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_base.h"
#include "veyra/harvex/network_mapper.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Gui::make_wx_string;
namespace Rules = Tev::VibratingWire;
namespace fs = std::filesystem;

namespace Bz4xx {

namespace bz410_diagnose {

// The file whole, at most `limit` bytes (more is never read).
std::vector<uint1> read_file_bytes(const std::string& path, std::size_t limit)
{
    // Throws when the file cannot be opened, which the callers turn into a message to the user. A
    // file shorter than the limit is not an error.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Tev::MsgExcept("open file failed");
    std::vector<uint1> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(limit));
    // The buffer starts at the full limit and is cut to what was really read: a 500-byte file
    // leaves 500 bytes, an empty one leaves none.
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

::Packet packet_of(const std::vector<uint1>& bytes)
{
    // The callers keep the byte vector alive and unchanged while they parse the packet; any
    // patching of the bytes is done before this call.
    return ::Packet(bytes.data(), uint4(bytes.size()), 0, true);
}

// The series file, and the spectrum program's output, need no more than a
// header and their largest point counts (a series may carry its 2-byte
// prefix).
constexpr std::size_t series_read_limit = Rules::header_size + 2 + 4 * Rules::max_samples;
constexpr std::size_t spectrum_read_limit = Rules::header_size + 4 * Rules::max_lines;

} // namespace bz410_diagnose

using namespace bz410_diagnose;

// ---- DlgDiagnoseOptions ---------------------------------------------------

DlgDiagnoseOptions::DlgDiagnoseOptions(wxWindow* parent, uint2 begin_hz, uint2 end_hz, uint2 excitation_code,
                                       bool with_series, const DiagnoseFace& face)
    : wxDialog(parent, wxID_ANY, make_wx_string(face.texts().get_string(face.options_title)), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      with_series_option(face.time_series_option != 0)
{
    auto text = [&](uint4 id) { return make_wx_string(face.texts().get_string(id)); };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    // Both limits share the range 100 to 6500; that begin lies below end is checked separately in
    // update_ok().
    begin = new Tev::Gui::MySpinCtrl(this, id_begin, 100, 6500, begin_hz);
    end = new Tev::Gui::MySpinCtrl(this, id_end, 100, 6500, end_hz);
    auto* choice = new Tev::Gui::MyChoice(this, id_excitation);
    for (const auto& [label, data] : face.excitations)
        choice->add_choice(text(label), data);
    // Starts with nothing chosen. As long as that stays so, update_ok() keeps OK disabled.
    choice->SetSelection(wxNOT_FOUND);
    // With exactly two excitations the code is read as low or high, so the face must list the
    // lower one first: code 0 picks entry 0, and code 1 or 7 picks entry 1. With any other number
    // of entries the code is looked up among the entries' data.
    if (face.excitations.size() == 2)
        choice->SetSelection(excitation_code != 0 ? 1 : 0); // any non-zero code is the higher
    else
        choice->select_by_data(excitation_code);
    excitation = choice;
    grid->Add(new wxStaticText(this, wxID_ANY, text(face.begin)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(begin);
    grid->Add(new wxStaticText(this, wxID_ANY, text(face.end)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(end);
    grid->Add(new wxStaticText(this, wxID_ANY, text(face.excitation)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(excitation);
    sizer->Add(grid, 0, wxALL, 10);
    if (with_series_option) {
        sizer->AddSpacer(10);
        time_series = new Tev::Gui::MyCheckBox(this, id_time_series, text(face.time_series_option));
        time_series->SetValue(with_series);
        sizer->Add(time_series, 0, wxLEFT | wxRIGHT, 10);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const auto& common = Tev::Gui::common_strings();
    ok = new Tev::Gui::MyButton(this, id_ok, make_wx_string(common.get_string(Tev::Gui::common_ok)));
    auto* cancel = new Tev::Gui::MyButton(this, id_cancel, make_wx_string(common.get_string(Tev::Gui::common_cancel)));
    ok->SetDefault();
    buttons->Add(ok);
    buttons->AddSpacer(10);
    buttons->Add(cancel);
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    // Needs the spin controls, the choice and the OK button to exist, so it comes after all of
    // them. It sets the state of OK for the values passed in, before the user changes anything.
    update_ok();

    // Bound without an id, so one handler serves both the begin and the end control.
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &DlgDiagnoseOptions::on_frequency_changed, this);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { update_ok(); }, id_excitation);
    // The buttons carry ids of this dialog, so the handlers translate them into the wxID_OK or
    // wxID_CANCEL that on_options() tests.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, id_ok);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, id_cancel);
}

void DlgDiagnoseOptions::on_frequency_changed(wxCommandEvent&) { update_ok(); }

void DlgDiagnoseOptions::update_ok()
{
    // A sweep that runs upwards, and an excitation chosen (none would send
    // a value the device does not know).
    ok->Enable(begin->is_valid() && end->is_valid() && begin->get_value() < end->get_value() &&
               excitation->GetSelection() != wxNOT_FOUND);
}

// The getters are meant for use after the dialog ended with OK, when update_ok() has found both
// numbers valid and in rising order.
uint2 DlgDiagnoseOptions::get_begin() const { return uint2(begin->get_value()); }
uint2 DlgDiagnoseOptions::get_end() const { return uint2(end->get_value()); }
uint2 DlgDiagnoseOptions::get_excitation() const
{
    // The cast relies on the constructor having stored a MyChoice here. Negative data, which could
    // not be held in a uint2, is returned as 0.
    const int data = static_cast<Tev::Gui::MyChoice*>(excitation)->get_selected_data();
    return uint2(data < 0 ? 0 : data);
}
// Without the check box, on a face that has no time series option, the answer is true: the series
// is then part of the measurement.
bool DlgDiagnoseOptions::get_time_series() const { return time_series == nullptr || time_series->GetValue(); }

// ---- the received file ----------------------------------------------------

class diagnose_panel::my_sink_type : public Veyra::Device::FileReceiverHelpers::receive_sink_type {
public:
    // Fragments are appended in the order they arrive, so data holds the start of the file at any
    // moment and can be parsed before the transfer is complete.
    void receive_fragment(const void* bytes, uint4 count) override
    {
        const auto* first = static_cast<const uint1*>(bytes);
        data.insert(data.end(), first, first + count);
    }
    // Grows during the transfer and is also changed in place: on_receive_progress() writes the
    // measurement time into it. The series that can be saved later is copied from here, with that
    // time in it.
    std::vector<uint1> data;
};

// ---- diagnose_panel --------------------------------------------------------

  diagnose_panel::diagnose_panel(wxWindow* parent, DeviceHost& host, const SharedPtr<Server>& server,
                             const SharedPtr<Tev::Tunevo::SettingsManager>& manager, const DiagnoseFace& face)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      face(face), host(host), server(server), manager(manager), offline(!manager),
      sequencer(std::chrono::milliseconds(host.get_config() ? host.get_config()->vw_measurement_wait_ms : 120000)),
      read_timer(this), spectrum(std::make_unique<Rules::spectrum_type>()),
      series(std::make_unique<Rules::time_series_type>())
{
    // Offline means that no settings manager was given, so there are no channel settings to read.
    if (!offline)
        channels = face.channels(*manager);
    // At least one request must exist: get_channel() falls back to the first one, and the channel
    // control runs from 1 to the size of this list.
    if (channels.empty())
        channels.resize(1);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    spectrum_plot = new PlotControl(this, face.id_spectrum_plot, wxDefaultPosition, wxSize(400, 200),
                                    text(face.spectrum_title), text(face.hz), text(face.mv_rms));
    top->Add(spectrum_plot, 1, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    // The value boxes take six consecutive ids from id_first_value on, so a face must keep that
    // range free. Box i shows the text at index i of result_texts().
    for (int i = 0; i < 6; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, text(face.value_labels[std::size_t(i)])), 0,
                  wxALIGN_CENTER_VERTICAL);
        values[std::size_t(i)] = new Tev::Gui::MyTextCtrl(this, face.id_first_value + i, wxString(),
                                                          wxDefaultPosition, wxSize(110, -1), wxTE_READONLY);
        grid->Add(values[std::size_t(i)]);
    }
    top->Add(grid, 0, wxALL, 5);
    sizer->Add(top, 1, wxEXPAND);
    time_series_plot = new PlotControl(this, face.id_series_plot, wxDefaultPosition, wxSize(400, 200),
                                       text(face.series_title), text(face.seconds), text(face.mvolts));
    sizer->Add(time_series_plot, 1, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The two forms of the page have different controls. file_name exists just offline and status
    // just online, so code that serves both forms tests these pointers before using them.
    if (offline) {
        row->Add(new Tev::Gui::MyButton(this, face.id_read_file, text(face.read_file)), 0, wxRIGHT, 5);
        file_name = new Tev::Gui::MyTextCtrl(this, face.id_file_name, wxString(), wxDefaultPosition, wxDefaultSize,
                                             wxTE_READONLY);
        row->Add(file_name, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        row->Add(new Tev::Gui::MyButton(this, face.id_export, text(face.export_button)), 0);
    } else {
        row->Add(new wxStaticText(this, wxID_ANY, text(face.channel)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        row->Add(new Tev::Gui::MySpinCtrl(this, face.id_channel, 1, int8(channels.size()), 1), 0, wxRIGHT, 10);
        if (face.mux != 0) {
            row->Add(new wxStaticText(this, wxID_ANY, text(face.mux)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
            row->Add(new Tev::Gui::MySpinCtrl(this, face.id_mux, 1, 255, 1), 0, wxRIGHT, 10);
        }
        for (const auto& [id, label] : {std::pair{face.id_options, face.options}, std::pair{face.id_poll, face.poll},
                                        std::pair{face.id_save, face.save},
                                        std::pair{face.id_export, face.export_button}})
            row->Add(new Tev::Gui::MyButton(this, id, text(label)), 0, wxRIGHT, 5);
        if (face.cancel) {
            const auto& common = Tev::Gui::common_strings();
            auto* cancel = new Tev::Gui::MyButton(this, face.id_cancel,
                                                  make_wx_string(common.get_string(Tev::Gui::common_cancel)));
            // Cancel works in opposition to the other controls: enable_controls() turns it on
            // while a measurement runs and off again afterwards.
            cancel->Disable();
            row->Add(cancel, 0, wxRIGHT, 5);
        }
        // There is nothing to save until act() reaches the finished step with results ready.
        FindWindow(face.id_save)->Disable();
        status = new wxStaticText(this, face.id_status, wxString());
        row->Add(status, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    }
    // Export exists in both forms of the page. It is enabled by a finished measurement online, or
    // by a spectrum read from the program's output offline.
    FindWindow(face.id_export)->Disable();
    sizer->Add(row, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);

    // Handlers are bound by id whichever form was built; one whose button this form lacks simply
    // has no button to call it.
    Bind(wxEVT_BUTTON, &diagnose_panel::on_options, this, face.id_options);
    Bind(wxEVT_BUTTON, &diagnose_panel::on_poll, this, face.id_poll);
    Bind(wxEVT_BUTTON, &diagnose_panel::on_save_last_results, this, face.id_save);
    Bind(wxEVT_BUTTON, &diagnose_panel::on_read_file, this, face.id_read_file);
    Bind(wxEVT_BUTTON, &diagnose_panel::on_export, this, face.id_export);
    if (face.cancel)
        Bind(wxEVT_BUTTON, &diagnose_panel::on_cancel, this, face.id_cancel);
    Bind(EVT_TEV_PRINT, &diagnose_panel::on_print, this);
    Bind(wxEVT_TIMER, &diagnose_panel::on_read_timer, this);
}

wxString diagnose_panel::text(uint4 id) const { return make_wx_string(face.texts().get_string(id)); }

// Fills a text that has one placeholder: text 47 or the like with "%1%" in it gets the argument in
// that place.
std::string diagnose_panel::format(uint4 id, const std::string& argument) const
{
    return face.texts().format(id, {argument.c_str()}).c_str();
}

diagnose_panel::~diagnose_panel()
{
    // The clients go first: a transfer ends and no answer reaches the page.
    read_timer.Stop();
    setter.clear();
    getter.clear();
    receiver.clear();
    sink.clear();
    // The runner goes before the temporary file, because its program has that file as its output.
    runner.reset();
    drop_temp_file();
}

Rules::MeasurementRequest diagnose_panel::get_channel(uint4 channel) const
{
    // Channels count from 1 and the list from 0. With three channels, channel 2 gives entry 1,
    // while 0 or 4 falls back to entry 0 rather than throwing.
    return channels.at(channel >= 1 && channel <= channels.size() ? channel - 1 : 0);
}

std::string diagnose_panel::work_folder() const
{
    const auto config = host.get_config();
    return config ? config->dialog_folder(StrAsc()).c_str() : std::string();
}

Veyra::ClientBase* diagnose_panel::mapper() const
{
    return server_mapper(server);
}

void diagnose_panel::show_message(const std::string& message, long icon)
{
    wxMessageDialog box(this, wxString::FromUTF8(message), text(face.print_title), wxOK | icon);
    Tev::Gui::show_modal(box);
}

void diagnose_panel::on_options(wxCommandEvent&)
{
    auto* spin = static_cast<Tev::Gui::MySpinCtrl*>(FindWindow(face.id_channel));
    // The control counts from 1. A value of 0 would wrap round to a huge index, which the check
    // below also turns away.
    const std::size_t index = std::size_t(spin->get_value() - 1);
    if (index >= channels.size())
        return;
    // A reference, so an accepted dialog changes the page's own entry and the next poll of this
    // channel uses it. Leaving the dialog any other way changes nothing.
    Rules::MeasurementRequest& channel = channels[index];
    DlgDiagnoseOptions dialog(this, channel.begin, channel.end, channel.excitation, time_series_wanted, face);
    dialog.CentreOnParent();
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return;
    channel.begin = dialog.get_begin();
    channel.end = dialog.get_end();
    channel.excitation = dialog.get_excitation();
    // One flag for the whole page, unlike the three values above, which belong to the channel.
    time_series_wanted = dialog.get_time_series();
}

// Called with false when a poll begins and with true when it is over. Save and Export are left
// alone, since they depend on whether there are results and not on whether the page is idle.
void diagnose_panel::enable_controls(bool enable)
{
    for (int id : {face.id_options, face.id_poll})
        FindWindow(id)->Enable(enable);
    // With a single channel there is nothing to choose, so the control stays disabled even on an
    // idle page.
    FindWindow(face.id_channel)->Enable(enable && channels.size() > 1);
    if (face.mux != 0)
        FindWindow(face.id_mux)->Enable(enable);
    if (face.cancel)
        FindWindow(face.id_cancel)->Enable(!enable);
}

void diagnose_panel::on_poll(wxCommandEvent&)
{
    // A single sequencer and one set of clients serve the page, so a second poll must not start
    // while one is running.
    if (!sequencer.idle())
        return;
    const auto* channel_spin = static_cast<Tev::Gui::MySpinCtrl*>(FindWindow(face.id_channel));
    // A copy of the channel's settings. The channel number, mux channel and series flag are filled
    // in for this poll without changing the stored entry.
    Rules::MeasurementRequest request = get_channel(uint4(channel_spin->get_value()));
    request.channel = uint4(channel_spin->get_value());
    if (face.mux != 0)
        request.mux_channel = uint4(static_cast<Tev::Gui::MySpinCtrl*>(FindWindow(face.id_mux))->get_value());
    request.time_series = time_series_wanted;
    enable_controls(false);
    // Both stay disabled if the measurement fails, is cancelled or times out, so the cleared plots
    // cannot be exported as results.
    FindWindow(face.id_save)->Disable();
    FindWindow(face.id_export)->Disable();
    spectrum_plot->clear_plot();
    spectrum_plot->redraw();
    time_series_plot->clear_plot();
    time_series_plot->redraw();
    // From here on the measurement runs by callbacks: start() gives the first step and act()
    // begins it without waiting for its end.
    act(sequencer.start(face.plan(request)));
}

// Carries out one step of the sequencer. Steps that talk to the device just start a client and
// return; its callback asks the sequencer for the next step and calls this again. The steps that
// end a measurement all go through measurement_over().
void diagnose_panel::act(const Rules::SequenceStep& step)
{
    try {
        switch (step.action) {
        case Rules::SequenceAction::write_element:
            write_element(step);
            return;
        case Rules::SequenceAction::read_status:
            // Kept for on_read_timer(), which has no step of its own to take the column from.
            status_column = step.column;
            // An empty getter marks the first status read, as measurement_over() clears it and
            // read_variable() fills it. Leaving an old getter bound would cost the next
            // measurement its prompt first read, its waiting text and its new time.
            if (!getter) {
                // The first read comes at once; the later ones after a pause.
                status->SetLabel(text(Rules::bz410_poll_waiting));
                // Seconds since 1990, taken once at the first status read and later written into
                // both received files, so that spectrum and series carry the same time.
                measured = Rules::seconds_since_1990(Tev::ZirDate::now());
                read_variable(status_column);
            } else {
                // A one-shot timer: each further read is scheduled by the answer to the one
                // before, so status reads do not pile up on a slow connection.
                read_timer.StartOnce(int(sequencer.get_plan().read_pause.count()));
            }
            return;
        case Rules::SequenceAction::read_result:
            read_variable(step.column);
            return;
        case Rules::SequenceAction::receive_spectrum:
            receive_file(Rules::spectrum_file);
            return;
        case Rules::SequenceAction::receive_time_series:
            receive_file(Rules::time_series_file);
            return;
        case Rules::SequenceAction::finished:
            // A sequence can finish without usable results; Save and Export then stay disabled.
            if (sequencer.results_ready()) {
                FindWindow(face.id_save)->Enable();
                FindWindow(face.id_export)->Enable();
            }
            measurement_over();
            return;
        case Rules::SequenceAction::failed:
            measurement_over();
            return;
        case Rules::SequenceAction::too_busy: {
            // Ends the measurement before the box opens. A modal box runs its own event loop, and
            // clients still bound would go on delivering answers during it.
            measurement_over();
            Tev::Gui::HtmlMessageDialog box(this, text(face.too_busy), false, wxString(), wxOK);
            box.CentreOnParent();
            Tev::Gui::show_modal(box);
            return;
        }
        case Rules::SequenceAction::timed_out:
            measurement_over();
            show_message(face.texts().get_string(Rules::bz410_poll_timed_out).c_str(), wxICON_WARNING);
            return;
        case Rules::SequenceAction::result_failed:
            measurement_over();
            // Two texts are nested: the reason for the code fills the placeholder of the failure
            // text. With ZJM texts 43 and 37 the result is "Diagnostic measurement failed: not
            // enough power for a measurement." A face whose result_failed is 0 shows no message.
            if (face.result_failed != 0)
                show_message(format(face.result_failed, face.texts().get_string(face.reason_text(step.code)).c_str()),
                             wxICON_ERROR);
            return;
        case Rules::SequenceAction::cancelled:
            measurement_over();
            return;
        case Rules::SequenceAction::none:
            return;
        }
    } catch (const std::exception&) {
        // A client that could not start ends the measurement as a failed step.
        sequencer.abandon();
        measurement_over();
    }
}

// Returns the page to its idle state after any ending. The sink is left in place, because
// on_receive_progress() may still be working on its bytes further up the call stack when a step
// ends the measurement.
void diagnose_panel::measurement_over()
{
    read_timer.Stop();
    setter.clear();
    getter.clear();
    receiver.clear();
    receiving.clear();
    status_column.clear();
    // The offline page has no status line.
    if (status != nullptr)
        status->SetLabel(wxString());
    enable_controls(true);
}

void diagnose_panel::write_element(const Rules::SequenceStep& step)
{
    // A new setter each step: one in standby takes its names anew.
    setter.bind(new Veyra::Device::VariableSetter);
    setter->set_device_name(StrUni(u"logger"));
    setter->set_table_name(StrUni(sequencer.get_plan().table.c_str(), true));
    setter->set_column_name(StrUni(step.column.c_str(), true));
    setter->set_subscripts(StrAsc(step.element.c_str()));
    setter->set_value(StrAsc(step.value.c_str()));
    setter->start(this, mapper());
}

void diagnose_panel::read_variable(const std::string& column)
{
    // A new getter for each read. An answer from the replaced one no longer matches getter and is
    // dropped in on_get_complete().
    getter.bind(new Veyra::Device::VariableGetter);
    getter->set_device_name(StrUni(u"logger"));
    getter->set_table_name(StrUni(sequencer.get_plan().table.c_str(), true));
    getter->set_column_name(StrUni(column.c_str(), true));
    getter->start(this, mapper());
}

void diagnose_panel::on_cancel(wxCommandEvent&)
{
    // The sequencer decides what cancelling means at this point; the page just carries out the
    // step it returns.
    act(sequencer.cancel());
}

void diagnose_panel::on_read_timer(wxTimerEvent&)
{
    // A tick that comes after the measurement ended finds the sequencer idle or the column empty,
    // and must not start a new read.
    if (sequencer.idle() || status_column.empty())
        return;
    try {
        read_variable(status_column);
    } catch (const std::exception&) {
        sequencer.abandon();
        measurement_over();
    }
}

void diagnose_panel::receive_file(const char* name)
{
    getter.clear();
    setter.clear();
    // Tells on_receive_progress() which parser the incoming bytes belong to, and
    // on_receive_complete() whether to keep them for saving.
    receiving = name;
    // Each file needs a fresh sink, as fragments are appended: the series would otherwise follow
    // the spectrum's bytes in the same buffer.
    sink.bind(new my_sink_type);
    receiver.bind(new Veyra::Device::FileReceiver);
    receiver->set_device_name(StrUni(u"logger"));
    receiver->set_file_name(StrAsc(name));
    receiver->start(this, sink, mapper());
}

void diagnose_panel::on_complete(Veyra::Device::VariableSetter* done, uint4 outcome)
{
    on_set_complete(done, outcome);
}

void diagnose_panel::on_set_complete(Veyra::Device::VariableSetter* done, uint4 outcome)
{
    // Only the setter now bound counts; a late answer from an earlier one would move the sequencer
    // on at the wrong step.
    if (done != setter.get_rep())
        return;
    act(sequencer.on_write_complete(outcome == outcome_set, std::chrono::steady_clock::now()));
}

void diagnose_panel::on_complete(Veyra::Device::VariableGetter* done, uint4 outcome,
                                 const Veyra::Broker::RecordHandle& record)
{
    on_get_complete(done, outcome, record);
}

void diagnose_panel::on_get_complete(Veyra::Device::VariableGetter* done, uint4 outcome,
                                     const Veyra::Broker::RecordHandle& record)
{
    if (done != getter.get_rep())
        return;
    // Stays empty when there is no record, no value or no number in it. The sequencer gets that
    // empty text together with the outcome and decides what follows.
    std::string first;
    double value = 0;
    if (record && !record->get_values().empty() && record->get_values()[0]->to_double(value)) {
        std::ostringstream out;
        // The classic locale keeps the text the same on each machine: 2.5 becomes "2.5" even where
        // the user's decimal sign is a comma, and 3 becomes "3".
        out.imbue(std::locale::classic());
        out << value;
        first = out.str();
    }
    act(sequencer.on_read_complete(outcome == VariableGetterClient::outcome_success, first,
                                   std::chrono::steady_clock::now()));
}

void diagnose_panel::on_progress(Veyra::Device::FileReceiver* done, uint4 bytes_received)
{
    on_receive_progress(done, bytes_received);
}

// Parses everything received so far from the beginning at each report, so the plots fill up during
// the transfer. A parse that throws shows nothing new, and the next report tries again with more
// bytes.
void diagnose_panel::on_receive_progress(Veyra::Device::FileReceiver* done, uint4)
{
    if (done != receiver.get_rep() || !sink)
        return;
    try {
        std::vector<uint1>& data = sink->data;
        if (receiving == Rules::spectrum_file) {
            // Must come before the packet is made, so that the parsed spectrum already has the
            // time of this measurement.
            Rules::patch_spectrum_time(data, measured);
            ::Packet message = packet_of(data);
            Rules::read_vw_spectrum(*spectrum, message);
            show_spectrum();
            // The count and sample rate may settle the matter before the file is complete. Any
            // step other than none is carried out at once, and it can end the measurement inside
            // this call.
            const Rules::SequenceStep step = sequencer.on_spectrum_parsed(spectrum->count, spectrum->sample_rate);
            if (step.action != Rules::SequenceAction::none)
                act(step);
        } else if (receiving == Rules::time_series_file) {
            Rules::patch_time_series_time(data, measured);
            ::Packet message = packet_of(data);
            Rules::read_vw_time_series(*series, message);
            show_time_series();
        }
    } catch (const std::exception&) {
        // Part of a file: the next report parses again.
    }
}

void diagnose_panel::on_complete(Veyra::Device::FileReceiver* done, uint4 outcome)
{
    on_receive_complete(done, outcome);
}

void diagnose_panel::on_receive_complete(Veyra::Device::FileReceiver* done, uint4 outcome)
{
    // Once a step has cleared the receiver, its late completion is ignored here.
    if (done != receiver.get_rep())
        return;
    const bool success = outcome == FileReceiverClient::outcome_success;
    if (success && sink) {
        // The whole file: parse once more (a short file reports no progress).
        on_progress(done, uint4(sink->data.size()));
        // The parse just above can itself end the measurement. Reporting the file to the sequencer
        // after that would continue a sequence that is already over.
        if (sequencer.idle())
            return; // too busy
        // Just the complete series is kept, for Save Last Results; the spectrum file's bytes are
        // not.
        if (receiving == Rules::time_series_file)
            last_series = sink->data;
    }
    // Leads to the next step, whether that is another file, the finish or, when success is false,
    // the failure.
    act(sequencer.on_file_complete(success));
}

void diagnose_panel::show_spectrum()
{
    // There must be no more texts than the six value boxes, since each index is used directly in
    // values.
    const auto texts = Rules::result_texts(*spectrum);
    for (std::size_t i = 0; i < texts.size(); ++i)
        values[i]->ChangeValue(wxString::FromUTF8(texts[i]));
    Rules::show_plot_series(*spectrum_plot, Rules::spectrum_series(*spectrum));
}

void diagnose_panel::show_time_series()
{
    Rules::show_plot_series(*time_series_plot, Rules::time_series_series(*series));
}

void diagnose_panel::on_save_last_results(wxCommandEvent&)
{
    wxFileDialog dialog(this, text(face.save_title), wxString(), wxS("TimeSeries.bin"), wxS("BIN Files (*.bin)|*.bin"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return;
    const std::string path = dialog.GetPath().utf8_string();
    // An open that fails is not tested here: writing to such a stream does nothing, and the check
    // after closing reports it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(last_series.data()), std::streamsize(last_series.size()));
    // Closing flushes the last bytes, so the stream is tested after it; a disk that fills up at
    // the very end is then still noticed.
    out.close();
    if (!out)
        show_message(format(Rules::bz410_save_failed, path), wxICON_ERROR);
}

void diagnose_panel::on_export(wxCommandEvent&)
{
    wxFileDialog dialog(this, text(face.export_title), wxString::FromUTF8(work_folder()), wxString(), wxS("*.txt"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return;
    const std::string path = dialog.GetPath().utf8_string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        Rules::write_vw_export(out, *series, *spectrum, face.labels());
    // Closing a stream that never opened sets its fail state, so the one check below covers a
    // failed open as well as a failed write.
    out.close();
    if (!out)
        show_message(format(Rules::bz410_export_failed, path), wxICON_ERROR);
}

void diagnose_panel::on_read_file(wxCommandEvent&)
{
    // The last file's folder and name (the dialog takes them apart).
    const fs::path last = file_name->GetValue().utf8_string();
    // Before the first file the box is empty and has no parent folder, so the dialog opens in the
    // work folder. Later it opens where the last file was.
    const std::string folder = last.has_parent_path() ? last.parent_path().string() : work_folder();
    wxFileDialog dialog(this, text(face.read_title), wxString::FromUTF8(folder), wxString::FromUTF8(last.filename().string()),
                        wxS("*.bin"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    {
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
    }
    const std::string path = dialog.GetPath().utf8_string();
    std::string failure;
    try {
        const std::vector<uint1> bytes = read_file_bytes(path, series_read_limit);
        ::Packet message = packet_of(bytes);
        // Parsed into a local first: if the file is unreadable, the series on the page and its
        // plot stay as they were.
        Rules::time_series_type read;
        Rules::read_vw_time_series(read, message);
        *series = read;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        show_message(format(Rules::bz410_series_unreadable, failure), wxICON_ERROR);
        return;
    }
    // The series is shown at once, while its spectrum follows when the external program has ended.
    show_time_series();
    file_name->ChangeValue(dialog.GetPath());

    // The last run goes (its thread joined, its file deleted) first.
    runner.reset();
    drop_temp_file();
    const auto config = host.get_config();
    StrAsc made;
    try {
        Tev::make_temp_file_name(StrAsc(work_folder().c_str()), made);
    } catch (const std::exception& error) {
        show_message(error.what(), wxICON_ERROR);
        return;
    }
    // Set after the file was made, so drop_temp_file() has a name to remove exactly when there is
    // a file of this page's own.
    temp_file = made.c_str();
    StrAsc program_dir;
    Tev::get_program_dir(program_dir);
    const std::string program = Rules::spectrum_program_path(
        config ? std::string(config->vw_spectrum_program.c_str()) : std::string(), program_dir.c_str());
    // The program gets two quoted arguments, the chosen series file first and the temporary output
    // file second. Quoting keeps a path with spaces in one piece.
    const std::string parameters = Rules::quote_argument(path) + " " + Rules::quote_argument(temp_file);
    // In milliseconds; without a configuration the limit is 120000, which is two minutes.
    const uint4 limit = config ? config->vw_spectrum_program_limit_ms : 120000;
    // Passing this page makes it the receiver of the end event, which arrives in receive();
    // starting the program does not hold up the page.
    runner = std::make_unique<Tev::Win32::ProgramRunner>(this, StrAsc(program.c_str()), StrAsc(parameters.c_str()),
                                                         limit, 0, true, false, StrAsc("open"));
    runner->start();
}

void diagnose_panel::receive(SharedPtr<Tev::Event>& event)
{
    // The type must be checked before the cast below, as other events can be posted to this page
    // too.
    if (event->get_type() != Tev::Win32::ProgramRunner::event_program_ended::event_id)
        return;
    auto* ended = static_cast<Tev::Win32::ProgramRunner::event_program_ended*>(event.get_rep());
    // Choosing another file replaces the runner. An end event of the earlier one may still be
    // waiting, and it must not be taken for the end of the new run.
    if (!runner || ended->runner != runner.get())
        return;
    program_ended(*ended);
}

void diagnose_panel::program_ended(const Tev::Win32::ProgramRunner::event_program_ended& ended)
{
    using Outcome = Tev::Win32::ProgramRunner::event_program_ended;
    // The run has to be over completely before its output is read and the runner is destroyed.
    runner->wait_for_end();
    // Copied out now, because the runner is gone by the time the message is shown.
    const std::string program = runner->get_program().to_utf8().c_str();
    std::string message;
    // That the program ended does not say that it wrote a spectrum; parsing its output decides
    // that. As with the series, a failed parse leaves the spectrum on the page unchanged.
    if (ended.outcome == Outcome::outcome_ended) {
        try {
            const std::vector<uint1> bytes = read_file_bytes(temp_file, spectrum_read_limit);
            ::Packet packet = packet_of(bytes);
            Rules::spectrum_type read;
            Rules::read_vw_spectrum(read, packet);
            *spectrum = read;
            show_spectrum();
            FindWindow(face.id_export)->Enable();
        } catch (const std::exception&) {
            message = face.texts().get_string(Rules::bz410_spectrum_unreadable).c_str();
        }
    } else if (ended.outcome == Outcome::outcome_start_failed) {
        message = format(Rules::bz410_program_not_started, program);
    } else {
        message = face.texts().get_string(Rules::bz410_program_failed).c_str();
    }
    // Runner and temporary file go before the message, because the modal box processes further
    // events while it is open.
    runner.reset();
    drop_temp_file();
    if (!message.empty())
        show_message(message, wxICON_WARNING);
}

// An empty name means that there is no file, and clearing it afterwards makes a second call
// harmless, such as the one from the destructor.
void diagnose_panel::drop_temp_file()
{
    if (temp_file.empty())
        return;
    std::remove(temp_file.c_str());
    temp_file.clear();
}

void diagnose_panel::on_print(TevPrintEvent& event)
{
    // Answered for this page; it prints only what a measurement gave.
    wxHtmlEasyPrinting* printing = event.get_printer();
    // With no points in the spectrum plot there is no measurement to print, so the request ends
    // without a dialog.
    if (printing == nullptr || spectrum_plot->get_point_count() == 0)
        return;
    wxPrintDialogData data(*printing->GetPrintData());
    wxPrinter printer(&data);
    // The file name is empty on the online page, which later selects the text without a file name.
    // The printout points to this page's spectrum and plots, so it must not outlive the page; here
    // it lives just for this call.
    diagnose_printout printout(*this, file_name != nullptr ? file_name->GetValue().utf8_string() : std::string(),
                               printing->GetPageSetupData());
    Tev::Gui::counted_modal([&] { return printer.Print(this, &printout, true); });
}

// ---- diagnose_printout -----------------------------------------------------

diagnose_printout::diagnose_printout(diagnose_panel& panel, const std::string& file_name,
                                     const wxPageSetupDialogData* setup)
    : diagnose_printout(Source{make_wx_string(panel.get_face().texts().get_string(panel.get_face().print_title)),
                               panel.get_face().texts, panel.get_face().print_text, panel.get_face().print_text_named,
                               &panel.get_spectrum(), panel.get_spectrum_plot(), panel.get_time_series_plot()},
                        file_name, setup)
{
}

// The source holds pointers to the spectrum and the plots, and setup may be null; whatever they
// point to must stay alive until printing ends.
diagnose_printout::diagnose_printout(const Source& source, const std::string& file_name,
                                     const wxPageSetupDialogData* setup)
    : wxPrintout(source.title), source(source), file_name(file_name), setup(setup)
{
}

void diagnose_printout::GetPageInfo(int* min_page, int* max_page, int* from, int* to)
{
    *min_page = *max_page = *from = *to = 1;
}

bool diagnose_printout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (page != 1 || dc == nullptr)
        return false;
    // Without page setup data the whole logical page is used instead of the area inside the
    // margins.
    wxRect area = setup != nullptr ? GetLogicalPageMarginsRect(*setup) : GetLogicalPageRect();
    int dpi_x = 0;
    int dpi_y = 0;
    GetPPIPrinter(&dpi_x, &dpi_y);
    // The resolution sets the gaps between the parts; 72 stands in when the printer reports none.
    draw(*dc, area, dpi_y > 0 ? dpi_y : 72);
    return true;
}

int diagnose_printout::draw(wxDC& dc, const wxRect& area, int dpi_y)
{
    // The height is divided into thirds, with half an inch after each plot. With area.y 0, height
    // 3000 and 300 dots per inch, the second plot starts at 1000 + 150 = 1150 and the text at
    // 2300.
    const int third = area.height / 3;
    int y = area.y;
    double x_scale = 0;
    double y_scale = 0;
    source.spectrum_plot->render_plot(dc, wxRect(area.x, y, area.width, third), x_scale, y_scale);
    y += third + dpi_y / 2;
    // Without a series the text moves up into its place, to 1150 in the same example.
    if (source.series_plot->get_point_count() > 0) {
        source.series_plot->render_plot(dc, wxRect(area.x, y, area.width, third), x_scale, y_scale);
        y += third + dpi_y / 2;
    }
    const Rules::spectrum_type& spectrum = *source.spectrum;
    // The named text has a place for the file name, so the choice between the two depends on
    // whether there is one.
    const std::string text =
        Rules::printout_text(source.texts(), file_name.empty() ? source.text : source.text_named, spectrum,
                             Rules::measurement_time_text(spectrum.measured), file_name);
    const wxString shown = wxString::FromUTF8(text);
    wxFont font(wxFontInfo(Rules::printout_font_start).Family(wxFONTFAMILY_SWISS));
    // The test measures the whole text at a given size and accepts it when it fits both the width
    // of the area and a third of its height.
    const int size = Rules::fit_font(Rules::printout_font_start, [&](int points) {
        font.SetPointSize(points);
        dc.SetFont(font);
        wxCoord width = 0;
        wxCoord height = 0;
        dc.GetMultiLineTextExtent(shown, &width, &height);
        return width <= area.width && height <= third;
    });
    // The test leaves the last size it tried in the device context, which need not be the size
    // returned, so the font is set again before measuring and drawing.
    font.SetPointSize(size);
    dc.SetFont(font);
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord line_height = 0;
    // The width gives the left edge: in an area 2000 wide, a text of 1200 starts 400 in, while one
    // of 2400 would give -200 and is held at 0.
    dc.GetMultiLineTextExtent(shown, &width, &height, &line_height);
    // Centred; text still too wide at the smallest size starts at the left.
    const int left = area.x + std::max(0, (area.width - width) / 2);
    // Drawn line by line from the same left edge, so the block is centred as a whole and not each
    // line by itself.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        dc.DrawText(wxString::FromUTF8(line), left, y);
        y += line_height;
    }
    return size;
}

} // namespace Bz4xx
