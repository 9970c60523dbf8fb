#include "tunevo/sessions/term_emu_driver.h"

namespace Tev::Tunevo {

using Veyra::Device::TerminalEmulator;

TermEmuDriver::TermEmuDriver(Veyra::ClientBase* router_client, const StrUni& device_name)
    : router_client(router_client), device_name(device_name)
{
}

TermEmuDriver::~TermEmuDriver()
{
    emulator.clear();
    started = false;
}

void TermEmuDriver::start(Session*)
{
    if (emulator.get_rep())
        return;
    Veyra::ClientBase* client = get_router_client();
    SharedPtr<TerminalEmulator> fresh(new TerminalEmulator);
    fresh->set_device_name(device_name);
    fresh->start(this, client);
    emulator = fresh;
}

bool TermEmuDriver::is_connected(Session*)
{
    return started && emulator.get_rep() != nullptr;
}

void TermEmuDriver::suspend(Session*)
{
    emulator.clear();
    started = false;
}

void TermEmuDriver::send(Session*, const void* bytes, uint4 length)
{
    if (!started || !emulator.get_rep())
        return;
    emulator->send_bytes(StrBin(bytes, length));
}

void TermEmuDriver::on_started(TerminalEmulator* from)
{
    if (from != emulator.get_rep())
        return;
    started = true;
    if (session != nullptr)
        session->on_driver_connected();
}

void TermEmuDriver::on_received(TerminalEmulator* from, bool flag, const StrBin& bytes)
{
    if (from != emulator.get_rep())
        return;
    if (!flag) {
        on_link_failed();
        return;
    }
    if (session != nullptr)
        session->on_driver_data(bytes.data(), uint4(bytes.length()));
}

void TermEmuDriver::on_failure(TerminalEmulator* from, uint4)
{
    if (from != emulator.get_rep())
        return;
    on_link_failed();
}

void TermEmuDriver::on_link_failed()
{
    if (session != nullptr)
        session->on_driver_failure();
}

} // namespace Tev::Tunevo
