/*
 * Queues bytes in outgoing and passes them to an emulator held by one shared pointer, with started
 * telling whether it may take them yet. send_bytes appends, then either starts an emulator or
 * flushes; on_started flushes what gathered in between. The client callbacks are checked against
 * the current emulator, and release_emulator clears the pointer and the flag together but leaves
 * outgoing alone.
 */
#include "apps/tunevo/devices/server_terminal.h"

using Tev::SharedPtr;
using Veyra::Device::TerminalEmulator;

namespace {

constexpr char emulation_failed[] = "\n\nTerminal Emulation Failed\n\n";

} // namespace

TerminalControl::TerminalControl(wxWindow* parent, wxWindowID id, const SharedPtr<Server>& server_,
                                 const StrUni& device_name_, bool keep_running_)
    : FedTerminalControl(parent, id, false), server(server_), device_name(device_name_), keep_running(keep_running_)
{
    Bind(wxEVT_KILL_FOCUS, &TerminalControl::on_kill_focus, this);
    if (keep_running)
        start_emulator();
}

TerminalControl::~TerminalControl() { release_emulator(); }

void TerminalControl::start_emulator()
{
    try {
        // A missing server or mapper is thrown into the handler below, so it ends as text on the
        // screen like any other failed start.
        if (!server)
            throw Tev::SharedPtrException<Server>();
        auto& mapper = server->get_network_mapper();
        if (!mapper)
            throw Tev::SharedPtrException<Veyra::Harvex::NetworkMapper>();
        SharedPtr<TerminalEmulator> fresh(new TerminalEmulator);
        fresh->set_device_name(device_name);
        fresh->start(this, mapper.get_rep());
        // Adopted only after start has returned; if it throws, the member is untouched and the
        // next key can try again.
        emulator = fresh;
        started = false;
    } catch (const std::exception& e) {
        show_text(emulation_failed);
        show_text(e.what());
        show_text("\n\n");
    }
}

void TerminalControl::release_emulator()
{
    // Letting it go ends the emulation on the server.
    emulator.clear();
    started = false;
}

void TerminalControl::send_bytes(const void* bytes, std::size_t count)
{
    if (count == 0)
        return;
    outgoing.append(bytes, uint4(count));
    // The bytes just wait in the queue here, since a new emulator takes none before on_started.
    if (!emulator) {
        start_emulator();
        return;
    }
    flush();
}

void TerminalControl::flush()
{
    if (feed.is_paused() || outgoing.length() == 0 || !emulator || !started)
        return;
    if (echo)
        receive_bytes(outgoing.data(), outgoing.length());
    try {
        emulator->send_bytes(outgoing);
        outgoing.clear();
    } catch (const std::exception& e) {
        // What was typed is kept for the emulator the next key starts.
        release_emulator();
        show_text(emulation_failed);
        show_text(e.what());
        show_text("\n\n");
    }
}

void TerminalControl::on_started(TerminalEmulator* from)
{
    // A late call from an emulator already released or replaced must not mark the current one as
    // started.
    if (from != emulator.get_rep())
        return;
    started = true;
    flush();
}

void TerminalControl::on_received(TerminalEmulator* from, bool, const StrBin& bytes)
{
    if (from != emulator.get_rep())
        return;
    feed.receive(bytes.data(), bytes.length());
}

void TerminalControl::on_failure(TerminalEmulator* from, uint4)
{
    if (from != emulator.get_rep())
        return;
    show_text(emulation_failed);
    release_emulator();
}

void TerminalControl::on_kill_focus(wxFocusEvent& event)
{
    if (!keep_running)
        release_emulator();
    // Skip lets wxWidgets go on with its default focus handling.
    event.Skip();
}

PanelTermEmu::PanelTermEmu(wxWindow* parent, DeviceHost& host, const SharedPtr<Server>& server,
                           const StrUni& device_name, bool keep_running)
    : TerminalPanelBase(parent, host,
                        {id_control, id_all_caps, id_echo, id_pause, id_export, id_count, id_send_file, id_clear})
{
    // A child window, so the panel deletes it and the member is only a pointer to it.
    control = new TerminalControl(this, id_control, server, device_name, keep_running);
    build(control, true, true);
    control->Enable();
}

void PanelTermEmu::on_starting()
{
    // A page that is not visible must not take the keyboard from the one in front.
    if (control->get_keep_running() && control->IsShownOnScreen())
        control->SetFocus();
}
