#include "apps/tunevo/server/session_driver.h"

using Tev::SharedPtr;

SessionDriver::SessionDriver(const SharedPtr<Server>& server, const StrUni& device_name)
    : TermEmuDriver(nullptr, device_name), server(server)
{
}

SessionDriver::~SessionDriver()
{
    // The emulator goes before the server whose mapper carries it.
    emulator.clear();
    server.clear();
}

Veyra::ClientBase* SessionDriver::get_router_client()
{
    return &*server->get_network_mapper();
}

void SessionDriver::on_link_failed()
{
    // Its report is the emulator's last act, so it may go here; the session
    // may start a fresh one from its failure report.
    const bool idle_open = started && session != nullptr && session->keep_alive_armed() &&
                           session->queued_count() == 0;
    Tev::EventReceiver* told = watcher;
    emulator.clear();
    started = false;
    if (session != nullptr)
        session->on_driver_failure();
    if (idle_open && told != nullptr) {
        try {
            (new Tev::Event(event_link_lost, told))->post();
        } catch (const Tev::Event::BadPost&) {
        }
    }
}
