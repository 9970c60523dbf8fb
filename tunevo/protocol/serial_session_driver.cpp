#include "tunevo/protocol/serial_session_driver.h"

#include <exception>

namespace Tev::Tunevo {

SerialSessionDriver::SerialSessionDriver(const StrAsc& port_name, int4 baud_rate)
    : session_port_name(port_name), session_baud_rate(baud_rate)
{
}

// The port thread must end before the driver's own members go.
SerialSessionDriver::~SerialSessionDriver() { close(); }

void SerialSessionDriver::start(Session* starter)
{
    ++openings;
    try {
        open(session_port_name, uint4(session_baud_rate), true);
    } catch (const std::exception&) {
        if (starter != nullptr)
            starter->on_driver_failure();
    }
}

bool SerialSessionDriver::is_connected(Session*) { return is_open(); }

void SerialSessionDriver::suspend(Session*) { close(); }

void SerialSessionDriver::send(Session*, const void* bytes, uint4 length) { write(bytes, length); }

void SerialSessionDriver::on_error(const char*)
{
    if (session != nullptr)
        session->on_driver_failure();
}

void SerialSessionDriver::on_read()
{
    unsigned char chunk[4096];
    receive_buffer.clear();
    while (uint4 count = read_buffered(chunk, sizeof chunk))
        receive_buffer.append(chunk, count);
    // Several read notices may come for one burst; the first took every byte.
    if (receive_buffer.empty() || session == nullptr)
        return;
    session->on_driver_data(receive_buffer.data(), receive_buffer.length());
}

void SerialSessionDriver::on_open()
{
    try {
        (new event_port_opened(this, openings.load()))->post(true);
    } catch (const std::exception&) {
    }
}

void SerialSessionDriver::receive(SharedPtr<Event>& event)
{
    if (auto* opened = dynamic_cast<event_port_opened*>(event.get())) {
        // A close or a failure may have come between the port thread's
        // report and this delivery.
        if (session != nullptr && is_open() && opened->opening == openings.load())
            session->on_driver_connected();
        return;
    }
    SerialPortBase::receive(event);
}

} // namespace Tev::Tunevo
