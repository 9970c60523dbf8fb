// Tev::Win32::SerialPortBase drives one serial port from a worker thread of
// its own. The owner (a GUI-thread object deriving from it) opens the port by
// name and rate, queues bytes and line-setting commands from its own thread,
// and hears through posted events that bytes have arrived (on_read) or that
// the port has failed and closed (on_error). The port thread alone touches
// the device: it opens and configures it, runs the queued commands in order,
// writes the queued bytes, hands over what arrives, and closes the device
// when told to or when anything fails.
//
// Two thread bodies: the event-driven one ("overlapped") sleeps until bytes
// arrive, the device takes output or the owner asks for something; the
// polling one cycles about every 10 ms and watches the carrier line. Both
// allow a write 10 s to start moving; a write that starts and then stalls
// past 8 s plus 1 ms per byte ends the port with "write timed out".
#pragma once

#include "foundation/byte_queue.h"
#include "foundation/critical_section.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/thread.h"
#include "platform/serial.h"

#include <atomic>
#include <list>

namespace Tev::Win32 {

class SerialPortBase;

namespace SerialPortBaseHelpers {

// Work that must run on the port thread, in order with the other commands.
// The device is open while a command runs.
class CustomCommand {
public:
    virtual ~CustomCommand() = default;
    virtual void execute(SerialPortBase* port, Platform::SerialPort& device, bool overlapped) = 0;
};

} // namespace SerialPortBaseHelpers

class SerialPortBase : public Tev::Thread, public Tev::EventReceiver {
public:
    // A failure on the port thread; the port has closed.
    class event_error : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Tev::Win32::SerialPortBase", "event_error");
        event_error(SerialPortBase* port, const StrAsc& text) : Event(event_id, port), text(text) {}
        StrAsc text;
    };
    // Bytes have arrived (or may have: several can come for bytes already taken).
    class event_read : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Tev::Win32::SerialPortBase", "event_read");
        explicit event_read(SerialPortBase* port) : Event(event_id, port) {}
    };

    using command_handle = Tev::SharedPtr<SerialPortBaseHelpers::CustomCommand>;

    // Hands the texts of the section "Tev::Win32::SerialPortBase" to the
    // shared library's sections.
    static void supply_texts();

    SerialPortBase();
    // Closes the port (waiting for its thread). A class that overrides a
    // port-thread hook (on_open, on_before_write, on_low_level_read,
    // on_low_level_write, on_comm_errors, on_carrier_detect) closes the port
    // in its own destructor: by the time this one runs, the port thread
    // would call the hook on an object already half destroyed.
    ~SerialPortBase() override;

    // Opens a descriptor opened elsewhere, keeping its line settings; the
    // port closes it in the end. Closes first when open.
    virtual void open(Platform::SerialHandle handle, bool overlapped = true);
    // Opens the named port (a name without a leading "/" is below /dev) at
    // the rate, raw 8N1, no flow control, DTR and RTS raised. Closes first
    // when open. Failures arrive later through on_error.
    virtual void open(const StrAsc& port_name, uint4 baud_rate, bool overlapped = true);
    virtual bool is_open() const { return device_open.load(); }
    // Ends the port thread and waits for it; bytes still queued for writing
    // are dropped, bytes read and not yet taken stay. Never from the port
    // thread.
    virtual void close();

    // Any thread.
    virtual void write(const void* bytes, uint4 count);
    // Owner: takes up to max_count bytes that have arrived.
    virtual uint4 read_buffered(void* buffer, uint4 max_count);

    virtual void set_flow_control(bool on);
    virtual void set_rts(bool on);
    virtual void set_dtr(bool on);
    // Queues nothing when the rate is the current one.
    virtual void set_baud_rate(uint4 rate);
    virtual uint4 get_baud_rate() const { return baud_rate.load(); }
    // Sends the bytes `repetitions` times, each followed by a pause of
    // interval_ms, ahead of anything queued later. Below 2 repetitions it is
    // a plain write.
    virtual void write_reps(const void* bytes, uint4 count, uint4 repetitions, uint4 interval_ms);
    // Any thread.
    virtual void add_command(command_handle command);

    // Owner thread: what a failure means to the concrete port.
    virtual void on_error(const char* text) = 0;
    // Owner thread: call read_buffered until it returns 0.
    virtual void on_read() {}
    // Port thread: the device is open and configured.
    virtual void on_open() {}
    // Port thread: before every write phase; may add bytes.
    virtual void on_before_write(Tev::ByteQueue& write_queue) { (void)write_queue; }
    // Owner: queues a check that the device still answers.
    virtual void test_port();
    // Port thread: bytes have arrived. Queues them and posts event_read.
    virtual void on_low_level_read(const void* bytes, uint4 count);
    // Port thread: these bytes have gone to the device.
    virtual void on_low_level_write(const void* bytes, uint4 count) { (void)bytes, (void)count; }
    // Port thread: line errors since the last report (Platform comm_error_ bits).
    virtual void on_comm_errors(uint4 mask) { (void)mask; }
    // Port thread: the carrier-detect line changed.
    virtual void on_carrier_detect(bool on) { (void)on; }

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    const StrAsc& get_port_name() const { return port_name; }

    // Port thread, for commands: writes the bytes, reporting each part that
    // goes to on_low_level_write, until all have gone, close is requested or
    // 10 s have passed; returns how many went. A device failure throws
    // Tev::Win32::OsException "write failed".
    uint4 write_now(Platform::SerialPort& device, const void* bytes, uint4 count);
    // Port thread, for commands: waits interval_ms unless close is requested.
    void pause(uint4 interval_ms);
    bool is_close_requested() const { return close_requested.load(); }

protected:
    void execute() override;

    // How long a write may wait for the device before any byte moves, and
    // how long a started write of n bytes may take: the base plus n times
    // the time per byte.
    uint4 write_stall_ms = 10000;
    uint4 write_deadline_ms = 8000;
    uint4 write_ms_per_byte = 1;

private:
    void open_device();
    void run_overlapped();
    void run_polling();
    void run_commands(bool overlapped);
    // The write phase of the event-driven body: moves what the device takes
    // now; true when bytes still wait for room.
    bool write_available();
    void read_available(bool overlapped);
    void post_error(const char* text);

    Platform::SerialPort device;
    std::atomic<bool> device_open;
    StrAsc port_name;
    std::atomic<uint4> baud_rate;
    Platform::SerialWake wake;
    Tev::ByteQueue write_queue;
    Tev::ByteQueue read_queue;
    Win32CriticalSection command_lock;
    std::list<command_handle> commands;
    std::atomic<bool> close_requested;
    bool overlapped_mode;
    Platform::SerialHandle adopted_handle;
    // The event-driven body's write in progress: when its chunk began, how
    // long the chunk is and how much of it has gone.
    uint4 chunk_start;
    uint4 chunk_length;
    uint4 chunk_sent;
    bool room_expected;
};

} // namespace Tev::Win32
