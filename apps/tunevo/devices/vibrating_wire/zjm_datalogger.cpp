/*
 * Describes this logger to the shared diagnose page and adds that page to the notebooks the
 * Pelgram base class fills. One face object carries the text numbers, control ids and functions.
 * The page gets the same face without a connection, with empty server and manager, and in a live
 * session, with both. The face's channel function reads the excitation ranges from the logger's
 * settings, and its plan function takes one such request at a time. Page titles and face texts are
 * numbers in one string section.
 */
#include "apps/tunevo/devices/vibrating_wire/zjm_datalogger.h"

#include "apps/tunevo/devices/vibrating_wire/core/measurement_sequencer.h"
#include "apps/tunevo/devices/vibrating_wire/core/zjm_rules.h"
#include "foundation/exceptions.h"
#include "gui/wx_string.h"
#include "tunevo/protocol/session.h"

#include <wx/notebook.h>

using Tev::SharedPtr;
namespace Rules = Tev::VibratingWire;

namespace Zjm {

namespace zjm_type {

// Supplies the page titles below: text 2 without a connection, 3 and 4 in a live session.
wxString zjm_text(uint4 id) { return Tev::Gui::make_wx_string(Rules::zjm_strings().get_string(id)); }

// Channel i from setting 22 + i; three channels when setting 23 is there,
// else one. A missing setting gives zeros (the options dialog then asks for
// an excitation before OK).
std::vector<Rules::MeasurementRequest> zjm_channels(Tev::Tunevo::SettingsManager& manager)
{
    // Only the entry's presence counts here: one that is there but null still gives three
    // channels, and the loop then leaves its channel at zeros.
    const bool three = manager.find_setting(Rules::zjm_second_channel_setting) != manager.get_settings().end();
    std::vector<Rules::MeasurementRequest> channels(three ? 3 : 1);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        Rules::MeasurementRequest& channel = channels[i];
        // Channel numbers start at 1 while the setting offset starts at 0: i = 2 is channel 3,
        // read from setting 24.
        channel.channel = uint4(i + 1);
        // Zeroed before the lookup, so that the continue below leaves a complete request behind.
        channel.begin = channel.end = channel.excitation = 0;
        const auto found = manager.find_setting(uint2(Rules::zjm_first_channel_setting + i));
        if (found == manager.get_settings().end() || !*found)
            continue;
        try {
            channel.begin = uint2((*found)->get_comp_int4(Rules::zjm_begin_component));
            channel.end = uint2((*found)->get_comp_int4(Rules::zjm_end_component));
            channel.excitation = uint2((*found)->get_comp_int4(Rules::zjm_excitation_component));
        } catch (const std::exception&) {
            // A later component can throw after earlier ones were stored. All three go back to
            // zero so that no half-read range remains; the channel number stays.
            channel.begin = channel.end = channel.excitation = 0;
        }
    }
    return channels;
}

} // namespace zjm_type

using namespace zjm_type;

// Built once, on the first call, and kept until the program ends, so a page may hold the reference
// for as long as it lives.
const Bz4xx::DiagnoseFace& zjm_face()
{
    static const Bz4xx::DiagnoseFace face = [] {
        Bz4xx::DiagnoseFace made{};
        made.texts = &Rules::zjm_strings;
        made.spectrum_title = 8;
        made.hz = 9;
        made.mv_rms = 10;
        made.series_title = 16;
        made.seconds = 17;
        made.mvolts = 18;
        // The run breaks after 15: numbers 16 to 23 belong to other fields of the face, so the
        // sixth label is 24.
        made.value_labels = {11, 12, 13, 14, 15, 24};
        made.channel = 19;
        made.mux = 0;
        made.options = 20;
        made.poll = 21;
        made.save = 22;
        made.export_button = 23;
        made.read_file = 25;
        made.too_busy = 26;
        made.save_title = 27;
        made.read_title = 28;
        made.export_title = 29;
        made.print_title = 5;
        made.print_text = 6;
        made.print_text_named = 7;
        made.options_title = 30;
        made.begin = 31;
        made.end = 32;
        made.excitation = 33;
        // The pairs rise by their second number, 20, 50, 120, which puts the first numbers out of
        // sequence.
        made.excitations = {{44, 20}, {34, 50}, {35, 120}};
        made.time_series_option = 0;
        made.result_failed = 43;
        made.reason_text = &Rules::zjm_reason_text;
        made.cancel = true;
        made.labels = &Rules::default_diagnostic_labels;
        made.id_spectrum_plot = Rules::zjm_id_spectrum_plot;
        made.id_first_value = Rules::zjm_id_peak_frequency;
        made.id_series_plot = Rules::zjm_id_series_plot;
        made.id_channel = Rules::zjm_id_channel;
        made.id_mux = 0;
        made.id_options = Rules::zjm_id_options;
        made.id_poll = Rules::zjm_id_poll;
        made.id_save = Rules::zjm_id_save;
        made.id_export = Rules::zjm_id_export;
        made.id_read_file = Rules::zjm_id_read_file;
        made.id_file_name = Rules::zjm_id_file_name;
        made.id_status = Rules::zjm_id_status;
        made.id_cancel = Rules::zjm_id_cancel;
        made.channels = &zjm_channels;
        // Unpacks a request into the four separate arguments zjm_plan takes, in the order channel,
        // begin, end, excitation.
        made.plan = [](const Rules::MeasurementRequest& request) {
            return Rules::zjm_plan(request.channel, request.begin, request.end, request.excitation);
        };
        return made;
    }();
    return face;
}

DevZjm::DevZjm() : DevPelgramLogger(true, true, true)
{
    // These members are inherited, so they can be set only here, after the base constructor has
    // run, and not in the initialiser list.
    data_monitor_option = false;
    logger_control_options[0] = false;
    logger_control_options[1] = false;
    has_file_control = false;
}

StrUni DevZjm::get_model_name() const { return StrUni(Rules::zjm_model_name, true); }

StrUni DevZjm::get_os_file_filter() const { return StrUni(Rules::zjm_os_file_filter, true); }

void DevZjm::create_offline_panels(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    // The base adds its pages first, which puts the diagnose page after them. The notebook is the
    // page's parent and deletes it.
    DevPelgramLogger::create_offline_panels(notebook, host, server);
    notebook->AddPage(new Bz4xx::diagnose_panel(notebook, host, {}, {}, zjm_face()), zjm_text(2), false);
}

void DevZjm::create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                  const SharedPtr<Server>& server, const manager_handle& manager)
{
    // Checked before the base call, so a null manager throws before a page is added.
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    DevPelgramLogger::create_logger_panels(address, notebook, host, server, manager);
    const auto session = manager->get_session();
    if (!session)
        throw Tev::SharedPtrException<Tev::Tunevo::SessionBase>();
    // An emulated session keeps just the base's pages: neither the operating system page nor the
    // diagnose page is added.
    if (session->is_emulated())
        return;
    // A null result leaves out this page alone; the diagnose page still follows.
    if (wxWindow* page = create_os_panel(notebook, host, server.get_rep()))
        notebook->AddPage(page, zjm_text(3), false);
    notebook->AddPage(new Bz4xx::diagnose_panel(notebook, host, server, manager, zjm_face()), zjm_text(4), false);
}

// Called for its effect alone; the returned section is dropped.
void register_zjm_section() { Rules::zjm_strings(); }

} // namespace Zjm
