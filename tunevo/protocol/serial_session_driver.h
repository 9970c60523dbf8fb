// Tev::Tunevo::SerialSessionDriver: the link under a Session when the
// program talks to a device on a serial port it opens itself. It moves bytes
// only; framing, numbers, resends and the keep-alive are the session's.
//
// The port is the foundation's serial port (raw 8N1, no flow control, DTR and
// RTS raised, reads handed over as they arrive), served by its own thread.
// Every report to the session is made on the owner's (GUI) thread: the
// port thread's "opened" only posts an event to the driver.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/serial_port.h"
#include "foundation/strings.h"
#include "tunevo/protocol/session.h"

#include <atomic>

namespace Tev::Tunevo {

class SerialSessionDriver : public SessionDriverBase, public Win32::SerialPortBase {
public:
    class event_port_opened : public Event {
    public:
        static constexpr uint4 event_id =
            Tev::register_event_type("Tev::Tunevo::SerialSessionDriver", "event_port_opened");
        event_port_opened(SerialSessionDriver* driver, uint4 opening)
            : Event(event_id, static_cast<EventReceiver*>(driver)), opening(opening)
        {
        }
        uint4 opening;   // the start it answers
    };

    // Opens nothing yet.
    SerialSessionDriver(const StrAsc& port_name, int4 baud_rate);
    ~SerialSessionDriver() override;

    // Opens the port (closing it first when open); a failure to start
    // reaches the session as on_driver_failure, never as an exception.
    void start(Session* session) override;
    bool is_connected(Session* session) override;
    // Closes the port.
    void suspend(Session* session) override;
    void send(Session* session, const void* bytes, uint4 length) override;

    void on_error(const char* text) override;
    void on_read() override;
    void on_open() override;
    void receive(SharedPtr<Event>& event) override;

    const StrAsc& get_session_port_name() const { return session_port_name; }
    int4 get_session_baud_rate() const { return session_baud_rate; }

private:
    StrAsc session_port_name;
    int4 session_baud_rate;
    StrBin receive_buffer;
    // Counts the starts, so that the report of a port opened by an earlier
    // start (closed again since) does not pass for the current one.
    std::atomic<uint4> openings{0};
};

} // namespace Tev::Tunevo
