/*
 * Draws the cellular modem page and acts as the host that the baud-rate finder drives. A button
 * press starts the finder, which calls back here for a path. The server's path event arrives in
 * receive and leads to start_emulation, and the emulation's reports then go through the panel back
 * to the finder. One timer serves both the finder's waits and the pause after an emulation that
 * could not start. Connection controls stay disabled from the start of a search until found or
 * stop enables them again.
 */
#include "apps/tunevo/devices/modems/cell_description_panel.h"

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/modems/core/modem_rules.h"
#include "apps/tunevo/server/server.h"
#include "gui/core/common_texts.h"
#include "gui/html_window.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Veyra::Device::TerminalEmulator;

namespace Modems {

namespace {

wxString cell_text(uint4 id) { return make_wx_string(cell_strings().get_string(id)); }

wxString cell_format(uint4 id, uint4 rate)
{
    // The number goes in for %1%, so a rate of 9600 gives "Trying attention at 9600 baud". The
    // temporary string lives until the full expression ends, which keeps its c_str valid during
    // format.
    return make_wx_string(cell_strings().format(id, {std::to_string(rate).c_str()}));
}

} // namespace

description_panel::description_panel(wxWindow* parent, DeviceHost& host, Server* server, const StrAsc& path)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      instructions_path(path),
      host(host),
      server(server)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    instructions = new Tev::Gui::MyHtmlWindow(this, id_instructions, wxDefaultPosition, wxDefaultSize,
                                              wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    // With an empty path or a missing file the window is still created and stays blank.
    if (!path.empty() && wxFileName::FileExists(make_wx_string(path)))
        instructions->LoadFile(wxFileName(make_wx_string(path)));
    // Proportions 2 and 1 share the height left after the spacer and button: of 300 free pixels
    // the instructions get 200 and the message 100.
    sizer->Add(instructions, 2, wxEXPAND);
    sizer->Add(10, 10);
    message = new Tev::Gui::MyHtmlWindow(this, id_message, wxDefaultPosition, wxDefaultSize,
                                         wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    sizer->Add(message, 1, wxEXPAND);
    show_message(cell_text(cell_finder_note));
    button = new wxButton(this, id_finder, cell_text(cell_find_button));
    sizer->Add(button, 0, wxALL, 10);
    SetSizer(sizer);
    Bind(wxEVT_BUTTON, &description_panel::on_button, this);
}

description_panel::~description_panel()
{
    // Timer and emulation both hold this panel as their client, so both are let go before the
    // members they report to are destroyed.
    disarm_timer();
    emulator.clear();
}

void description_panel::show_message(const wxString& text)
{
    message_text = text;
    message->SetPage(text);
}

void description_panel::set_label(const wxString& label)
{
    // The button takes the size of its new label.
    button->SetLabel(label);
    Layout();
}

void description_panel::on_button(wxCommandEvent& event)
{
    // Button events travel up from child windows, so those of other buttons are passed on.
    if (event.GetEventObject() != button) {
        event.Skip();
        return;
    }
    if (finder.is_searching()) {
        // Cancel stops the attempt as well: no later step may move the
        // choice the user now has back.
        stop();
        return;
    }
    if (host.uses_ip_connection())
        return;
    // A refusal here leaves everything as it was, since settings, controls and label are touched
    // only further down.
    if (!host.show_local_comms_facilitator(cell_text(cell_facilitator_title)))
        return;
    host.save_connection_settings();
    host.disable_connection_controls();
    set_label(make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel)));
    // Without a configuration the search begins at 9600. A configured rate of 0 makes start return
    // false, and the controls and label are then put back.
    const uint4 start = host.get_config() ? host.get_config()->get_baud_rate() : 9600;
    if (!finder.start(host.get_baud_rates(), start)) {
        host.enable_connection_controls();
        set_label(cell_text(cell_find_button));
    }
}

void description_panel::receive(SharedPtr<Tev::Event>& event)
{
    if (event->get_type() == Server::ev_path_created)
        finder.on_path_created();
}

void description_panel::on_started(TerminalEmulator* from)
{
    // A late report from an emulation that has since been replaced or cleared must not advance the
    // current attempt; the other two emulator callbacks check the same way.
    if (from != emulator.get_rep())
        return;
    finder.on_started();
}

void description_panel::on_received(TerminalEmulator* from, bool, const StrBin& bytes)
{
    if (from != emulator.get_rep())
        return;
    finder.on_received(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.length()));
}

void description_panel::on_failure(TerminalEmulator* from, uint4)
{
    if (from != emulator.get_rep())
        return;
    finder.on_failure();
}

void description_panel::on_one_shot_fired(uint4 id)
{
    if (id != timer)
        return;
    // The id is spent once it fires. Zeroing it first keeps the finder's next arm_timer from
    // disarming a timer that is already gone.
    timer = 0;
    // After a failed start on_started has not run, so the finder's on_timer would ignore this
    // call; on_failure is what moves it to the next rate.
    if (failed_start) {
        failed_start = false;
        finder.on_failure();
        return;
    }
    finder.on_timer();
}

void description_panel::stop()
{
    // Cancelling calls back into disarm_timer and finish_emulation, so the emulator has to be
    // still held here and is cleared afterwards.
    finder.cancel();
    emulator.clear();
    host.enable_connection_controls();
    set_label(cell_text(cell_find_button));
}

Server* description_panel::path_server() const { return server != nullptr ? server : host.get_server(); }

void description_panel::request_path()
{
    // The finder is still inside start or next_rate when it asks for a path, so CallAfter puts the
    // stop off until that call has returned.
    if (path_server() == nullptr) {
        // Without the server there is no path to search over.
        CallAfter([this] { stop(); });
        return;
    }
    const std::vector<uint4> codes = {Server::serial_port_code};
    path_server()->start_path(codes, host.path_connection(codes), this);
}

void description_panel::start_emulation(uint4 rate)
{
    emulator.clear();
    try {
        Server* through = path_server();
        if (through == nullptr || !through->get_network_mapper())
            throw Tev::SharedPtrException<Veyra::Harvex::NetworkMapper>();
        SharedPtr<TerminalEmulator> fresh(new TerminalEmulator);
        fresh->set_device_name(u"link_end");
        fresh->set_baud_rate(rate);
        // Stored before start, so that a callback made during start already passes the identity
        // check.
        emulator = fresh;
        fresh->start(this, through->get_network_mapper().get_rep());
    } catch (const std::exception&) {
        // Without an emulation this attempt is over: the next rate follows
        // after an attempt's wait, so a server that refuses every start
        // does not keep the page spinning.
        emulator.clear();
        arm_timer(BaudFinder::first_wait);
        // This must follow arm_timer, which goes through disarm_timer and resets the flag.
        failed_start = true;
    }
}

void description_panel::finish_emulation()
{
    // The object is kept after finishing; start_emulation, found, stop or the destructor releases
    // it.
    if (emulator)
        emulator->finish();
}

void description_panel::send_bytes(std::string_view bytes)
{
    if (!emulator)
        return;
    try {
        emulator->send_bytes(bytes.data(), uint4(bytes.size()));
    } catch (const std::exception&) {
        // An emulation that ended under the attempt: its failure report moves on.
    }
}

void description_panel::arm_timer(uint4 milliseconds)
{
    // The old timer is disarmed through the service that armed it, before timer_service is
    // replaced. If the host has no timer service, timer stays 0.
    disarm_timer();
    timer_service = host.get_timer();
    if (timer_service)
        timer = timer_service->arm(this, milliseconds);
}

void description_panel::disarm_timer()
{
    if (timer != 0 && timer_service)
        timer_service->disarm(timer);
    timer = 0;
    failed_start = false;
}

void description_panel::rate_changed(uint4 rate)
{
    // Runs as the search moves on, before the new rate is tried, so when a modem answers the right
    // rate is already selected and found need not set it.
    host.select_baud_rate(rate, false);
    if (auto config = host.get_config())
        config->set_baud_rate(rate);
}

void description_panel::trying(uint4 rate) { show_message(cell_format(cell_trying, rate)); }

void description_panel::found(uint4 rate)
{
    show_message(cell_format(cell_found, rate));
    emulator.clear();
    set_label(cell_text(cell_find_button));
    host.enable_connection_controls();
}

} // namespace Modems
