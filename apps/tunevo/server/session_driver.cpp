#include "apps/tunevo/server/session_driver.h"

using Tev::SharedPtr;
using Veyra::Device::TerminalEmulator;

SessionDriver::SessionDriver(const SharedPtr<Server>& server, const StrUni& device_name)
    : server(server), device_name(device_name)
{
}

SessionDriver::~SessionDriver()
{
    emulator.clear();
    server.clear();
}

void SessionDriver::start(Tev::Tunevo::Session*)
{
    if (emulator.get_rep())
        return;
    Veyra::ClientBase* mapper = &*server->get_network_mapper();
    SharedPtr<TerminalEmulator> fresh(new TerminalEmulator);
    fresh->set_device_name(device_name);
    fresh->start(this, mapper);
    emulator = fresh;
}

bool SessionDriver::is_connected(Tev::Tunevo::Session*)
{
    return connected && emulator.get_rep() != nullptr;
}

void SessionDriver::suspend(Tev::Tunevo::Session*)
{
    emulator.clear();
    connected = false;
}

void SessionDriver::send(Tev::Tunevo::Session*, const void* bytes, uint4 length)
{
    if (!connected || !emulator.get_rep())
        return;
    emulator->send_bytes(StrBin(bytes, length));
}

void SessionDriver::on_started(TerminalEmulator* from)
{
    if (from != emulator.get_rep())
        return;
    connected = true;
    if (session != nullptr)
        session->on_driver_connected();
}

void SessionDriver::on_received(TerminalEmulator* from, bool flag, const StrBin& bytes)
{
    if (from != emulator.get_rep())
        return;
    if (!flag) {
        fail();
        return;
    }
    if (session != nullptr)
        session->on_driver_data(bytes.data(), uint4(bytes.length()));
}

void SessionDriver::on_failure(TerminalEmulator* from, uint4)
{
    if (from != emulator.get_rep())
        return;
    fail();
}

void SessionDriver::fail()
{
    // Its report is the emulator's last act, so it may go here; the session
    // may start a fresh one from its failure report.
    const bool idle_open = connected && session != nullptr && session->keep_alive_armed() &&
                           session->queued_count() == 0;
    Tev::EventReceiver* told = watcher;
    emulator.clear();
    connected = false;
    if (session != nullptr)
        session->on_driver_failure();
    if (idle_open && told != nullptr) {
        try {
            (new Tev::Event(event_link_lost, told))->post();
        } catch (const Tev::Event::BadPost&) {
        }
    }
}
