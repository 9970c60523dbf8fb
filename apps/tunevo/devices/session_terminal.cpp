#include "apps/tunevo/devices/session_terminal.h"

using Tev::SharedPtr;

SessionTerminalControl::SessionTerminalControl(wxWindow* parent, wxWindowID id,
                                               const SharedPtr<Tev::Tunevo::Session>& session_)
    : FedTerminalControl(parent, id, true), session(session_)
{
}

void SessionTerminalControl::send_bytes(const void* bytes, std::size_t count)
{
    if (count == 0)
        return;
    if (echo)
        receive_bytes(bytes, count);
    try {
        if (!session)
            throw Tev::SharedPtrException<Tev::Tunevo::Session>();
        session->send_terminal_data(this, bytes, uint4(count));
    } catch (const std::exception& e) {
        show_text("\n\nTerminal emulation failed: ");
        show_text(e.what());
    }
}

void SessionTerminalControl::on_terminal_data(const void* bytes, uint4 length) { feed.receive(bytes, length); }

void SessionTerminalControl::on_session_failure()
{
    show_text("\n\nSession Driver Failed");
    Disable();
}

PanelSessionTermEmu::PanelSessionTermEmu(wxWindow* parent, DeviceHost& host,
                                         const SharedPtr<Tev::Tunevo::Session>& session, bool show_all_caps,
                                         bool show_echo)
    : TerminalPanelBase(parent, host,
                        {id_control, id_all_caps, id_echo, id_pause, id_export, id_count, id_send_file, 0})
{
    control = new SessionTerminalControl(this, id_control, session);
    build(control, show_all_caps, show_echo);
}
