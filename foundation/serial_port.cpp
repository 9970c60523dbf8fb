#include "foundation/serial_port.h"

#include "foundation/exceptions.h"
#include "foundation/local_strings.h"
#include "foundation/text_helpers.h"
#include "foundation/trace.h"
#include "foundation/veyratools_strings.h"
#include "platform/clock.h"
#include "platform/last_error.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

namespace Tev::Win32 {

namespace {

enum StringId : uint4 {
    get_comm_state_failed = 1,
    set_comm_state_failed,
    overlapped_write_failed,
    write_failed,
    serial_open_failed,
    write_timed_out,
    read_failed,
    wait_comm_event_failed,
    overlapped_read_failed,
    wait_failed,
    get_timeouts_failed,
    set_timeouts_failed,
    get_modem_status_failed,
    set_comm_mask_failed,
    clear_comm_errors_failed,
};

const LocalStringLoader::EnglishRow english[] = {
    {get_comm_state_failed, "failed to get the comm state", nullptr},
    {set_comm_state_failed, "failed to set the comm state", nullptr},
    {overlapped_write_failed, "overlapped write failed", nullptr},
    {write_failed, "write failed", nullptr},
    {serial_open_failed, "serial open failed", nullptr},
    {write_timed_out, "write timed out", nullptr},
    {read_failed, "read failed", nullptr},
    {wait_comm_event_failed, "wait comm event failed", nullptr},
    {overlapped_read_failed, "overlapped read failed", nullptr},
    {wait_failed, "wait failed", nullptr},
    {get_timeouts_failed, "get comm timeouts failed", nullptr},
    {set_timeouts_failed, "set comm timeouts failed", nullptr},
    {get_modem_status_failed, "get modem status failed", nullptr},
    {set_comm_mask_failed, "set comm mask failed", nullptr},
    {clear_comm_errors_failed, "clear comm errors failed", nullptr},
    {0, nullptr, nullptr},
};

const char* const section_name = "Tev::Win32::SerialPortBase";

const char* string_of(uint4 id)
{
    SerialPortBase::supply_texts();
    return Veyratools::section(section_name).get_string(id).c_str();
}

constexpr uint4 io_block = 4096;

// How often the event-driven body looks at the carrier line and the error
// counters of a device that has them, and at a write that waits for room.
constexpr uint4 watch_interval_ms = 100;

// The open failure, with what the user can do about it.
class OpenFailed : public OsException {
public:
    explicit OpenFailed(uint4 code) : OsException(code, string_of(serial_open_failed))
    {
        std::string advice = Platform::serial_open_advice(code);
        if (!advice.empty()) {
            this->text.append(" ");
            this->text.append(advice.c_str());
        }
    }
};

using SerialPortBaseHelpers::CustomCommand;

class command_set_baud_rate : public CustomCommand {
public:
    explicit command_set_baud_rate(uint4 rate) : rate(rate) {}
    void execute(SerialPortBase*, Platform::SerialPort& device, bool) override
    {
        if (!device.set_rate(rate))
            throw OsException(string_of(set_comm_state_failed));
    }

private:
    uint4 rate;
};

class command_set_control_line : public CustomCommand {
public:
    command_set_control_line(uint4 line, bool state) : line(line), state(state) {}
    void execute(SerialPortBase*, Platform::SerialPort& device, bool) override
    {
        Platform::SerialResult result = Platform::SerialResult::done;
        if (line == 0)
            result = device.set_rts(state);
        else if (line == 1)
            result = device.set_dtr(state);
        // A device without modem lines (a pty) just has none to set.
        if (result == Platform::SerialResult::failed)
            throw OsException(string_of(set_comm_state_failed));
    }

private:
    uint4 line;
    bool state;
};

class command_set_flow_control : public CustomCommand {
public:
    explicit command_set_flow_control(bool on) : on(on) {}
    void execute(SerialPortBase*, Platform::SerialPort& device, bool) override
    {
        if (!device.set_flow_control(on))
            throw OsException(string_of(set_comm_state_failed));
    }

private:
    bool on;
};

class command_test_port : public CustomCommand {
public:
    void execute(SerialPortBase*, Platform::SerialPort& device, bool) override
    {
        if (!device.check_settings())
            throw OsException(string_of(get_modem_status_failed));
    }
};

class command_write_reps : public CustomCommand {
public:
    command_write_reps(const void* bytes, uint4 count, uint4 repetitions, uint4 interval)
        : bytes(bytes, count), repetitions(repetitions), interval(interval)
    {
    }
    void execute(SerialPortBase* port, Platform::SerialPort& device, bool) override
    {
        for (uint4 i = 0; i < repetitions && !port->is_close_requested(); ++i) {
            uint4 sent = port->write_now(device, bytes.data(), bytes.length());
            if (port->is_close_requested())
                return;
            if (sent < bytes.length())
                throw MsgExcept(string_of(write_failed));
            Platform::set_last_error(0);
            port->pause(interval);
        }
    }

private:
    StrBin bytes;
    uint4 repetitions;
    uint4 interval;
};

} // namespace

void SerialPortBase::supply_texts() { Veyratools::supply_texts(section_name, english); }

SerialPortBase::SerialPortBase()
    : device_open(false), baud_rate(0), write_queue(2048, true), read_queue(2048, true), close_requested(false),
      overlapped_mode(true), adopted_handle(Platform::invalid_serial_handle), chunk_start(0), chunk_length(0),
      chunk_sent(0), room_expected(false)
{
}

SerialPortBase::~SerialPortBase() { SerialPortBase::close(); }

void SerialPortBase::open(Platform::SerialHandle handle, bool overlapped)
{
    close();
    overlapped_mode = overlapped;
    adopted_handle = handle;
    device.adopt(handle);
    device_open = device.is_open();
    close_requested = false;
    start();
}

void SerialPortBase::open(const StrAsc& name, uint4 rate, bool overlapped)
{
    close();
    port_name = name;
    baud_rate = rate;
    overlapped_mode = overlapped;
    adopted_handle = Platform::invalid_serial_handle;
    close_requested = false;
    start();
}

void SerialPortBase::close()
{
    close_requested = true;
    wake.set();
    wait_for_end();
    // An adopted descriptor whose thread never ran is closed here.
    device.close();
    device_open = false;
}

void SerialPortBase::write(const void* bytes, uint4 count)
{
    write_queue.push(bytes, count);
    wake.set();
}

uint4 SerialPortBase::read_buffered(void* buffer, uint4 max_count) { return read_queue.pop(buffer, max_count); }

void SerialPortBase::set_flow_control(bool on) { add_command(command_handle(new command_set_flow_control(on))); }

void SerialPortBase::set_rts(bool on) { add_command(command_handle(new command_set_control_line(0, on))); }

void SerialPortBase::set_dtr(bool on) { add_command(command_handle(new command_set_control_line(1, on))); }

void SerialPortBase::set_baud_rate(uint4 rate)
{
    if (rate == baud_rate.load())
        return;
    baud_rate = rate;
    add_command(command_handle(new command_set_baud_rate(rate)));
}

void SerialPortBase::write_reps(const void* bytes, uint4 count, uint4 repetitions, uint4 interval_ms)
{
    if (repetitions < 2) {
        write(bytes, count);
        return;
    }
    add_command(command_handle(new command_write_reps(bytes, count, repetitions, interval_ms)));
}

void SerialPortBase::add_command(command_handle command)
{
    {
        LockGuard guard(command_lock);
        commands.push_back(command);
    }
    wake.set();
}

void SerialPortBase::test_port() { add_command(command_handle(new command_test_port)); }

void SerialPortBase::on_low_level_read(const void* bytes, uint4 count)
{
    read_queue.push(bytes, count);
    try {
        (new event_read(this))->post(true);
    } catch (Event::BadPost&) {
    }
}

void SerialPortBase::receive(SharedPtr<Event>& event)
{
    Event& delivered = *event;   // an empty pointer throws SharedPtrException
    if (auto* error = dynamic_cast<event_error*>(&delivered))
        on_error(error->text.c_str());
    else if (dynamic_cast<event_read*>(&delivered))
        on_read();
}

uint4 SerialPortBase::write_now(Platform::SerialPort& port, const void* bytes, uint4 count)
{
    const char* next = static_cast<const char*>(bytes);
    uint4 start = Platform::tick_count();
    uint4 sent = 0;
    bool room_seen = false;
    while (sent < count) {
        long put = port.write(next + sent, count - sent);
        if (put < 0)
            throw OsException(string_of(write_failed));
        if (put > 0) {
            TEV_TRACE_BYTES(serial, "written", next + sent, std::size_t(put));
            on_low_level_write(next + sent, static_cast<uint4>(put));
            sent += static_cast<uint4>(put);
            room_seen = false;
            continue;
        }
        if (close_requested.load())
            break;
        uint4 elapsed = counter_elapsed(start);
        if (elapsed >= write_stall_ms)
            break;
        // A device may report room it then does not take; do not spin on it.
        if (room_seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        unsigned flags = port.wait(nullptr, true, std::min<uint4>(50, write_stall_ms - elapsed));
        room_seen = (flags & Platform::SerialPort::wait_writable) != 0;
    }
    return sent;
}

void SerialPortBase::pause(uint4 interval_ms)
{
    uint4 start = Platform::tick_count();
    for (;;) {
        uint4 elapsed = counter_elapsed(start);
        if (elapsed >= interval_ms || close_requested.load())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint4>(20, interval_ms - elapsed)));
    }
}

void SerialPortBase::execute()
{
    StrAsc failure;
    bool failed = false;
    try {
        open_device();
        if (overlapped_mode)
            run_overlapped();
        else
            run_polling();
    } catch (std::exception& e) {
        failure = e.what();
        failed = true;
    }
    // Closed before the owner hears of a failure, so that on_error finds the
    // port closed and may open it again.
    device.close();
    device_open = false;
    write_queue.pop_discard(write_queue.size());
    chunk_length = 0;
    if (failed)
        post_error(failure.c_str());
}

void SerialPortBase::open_device()
{
    if (!device.is_open()) {
        if (!device.open(std::string(port_name.c_str(), port_name.length())))
            throw OpenFailed(Platform::get_last_error());
        if (!device.configure(baud_rate.load()))
            throw OsException(string_of(set_comm_state_failed));
    }
    device_open = true;
    on_open();
}

void SerialPortBase::run_commands(bool overlapped)
{
    for (;;) {
        command_handle command;
        {
            LockGuard guard(command_lock);
            if (commands.empty())
                return;
            command = commands.front();
            commands.pop_front();
        }
        command->execute(this, device, overlapped);
    }
}

bool SerialPortBase::write_available()
{
    unsigned char buffer[io_block];
    while (!write_queue.is_empty() && !close_requested.load()) {
        if (chunk_length == 0) {
            chunk_length = std::min(write_queue.size(), io_block);
            chunk_sent = 0;
            chunk_start = Platform::tick_count();
        }
        uint4 count = write_queue.copy(buffer, chunk_length - chunk_sent);
        long put = device.write(buffer, count);
        if (put < 0)
            throw OsException(string_of(write_failed));
        if (put > 0) {
            write_queue.pop_discard(static_cast<uint4>(put));
            chunk_sent += static_cast<uint4>(put);
            if (chunk_sent >= chunk_length)
                chunk_length = 0;
            Platform::set_last_error(0);
            TEV_TRACE_BYTES(serial, "written", buffer, std::size_t(put));
            on_low_level_write(buffer, static_cast<uint4>(put));
            continue;
        }
        uint4 elapsed = counter_elapsed(chunk_start);
        if (chunk_sent > 0 && elapsed >= write_deadline_ms + chunk_length * write_ms_per_byte)
            throw MsgExcept(string_of(write_timed_out));
        if (chunk_sent == 0 && elapsed >= write_stall_ms)
            throw MsgExcept(string_of(write_failed));
        return true;
    }
    return false;
}

void SerialPortBase::read_available(bool overlapped)
{
    unsigned char buffer[io_block];
    for (;;) {
        long got = device.read(buffer, io_block);
        if (got < 0) {
            if (overlapped)
                throw MsgExcept(string_of(read_failed));
            throw OsException(string_of(read_failed));
        }
        if (got == 0)
            return;
        TEV_TRACE_BYTES(serial, "read", buffer, std::size_t(got));
        on_low_level_read(buffer, static_cast<uint4>(got));
        if (!overlapped)
            return;   // one read per cycle
    }
}

void SerialPortBase::run_overlapped()
{
    bool carrier_on = false;
    bool carrier_known = device.carrier(carrier_on) == Platform::SerialResult::done;
    uint4 mask = 0;
    bool errors_known = device.take_errors(mask) == Platform::SerialResult::done;
    room_expected = false;
    while (!close_requested.load()) {
        wake.clear();
        run_commands(true);
        on_before_write(write_queue);
        bool waiting_room = write_available();
        if (close_requested.load())
            break;
        if (errors_known) {
            if (device.take_errors(mask) == Platform::SerialResult::failed)
                throw OsException("ClearCommError failed");
            if (mask != 0)
                on_comm_errors(mask);
        }
        read_available(true);

        uint4 timeout = Platform::infinite_wait;
        if (carrier_known || errors_known || waiting_room)
            timeout = watch_interval_ms;
        bool want_room = waiting_room;
        if (waiting_room && room_expected) {
            // The device said it had room and then took nothing.
            want_room = false;
            timeout = 1;
        }
        unsigned flags = device.wait(&wake, want_room, timeout);
        if (flags & Platform::SerialPort::wait_failed) {
            if (close_requested.load())
                break;
            throw OsException(string_of(wait_failed));
        }
        room_expected = (flags & Platform::SerialPort::wait_writable) != 0;
        if (flags & Platform::SerialPort::wait_readable)
            read_available(true);
        bool now_on = false;
        if (carrier_known && device.carrier(now_on) == Platform::SerialResult::done && now_on != carrier_on) {
            carrier_on = now_on;
            on_carrier_detect(now_on);
        }
    }
}

void SerialPortBase::run_polling()
{
    bool carrier_on = false;
    Platform::SerialResult carrier_state = device.carrier(carrier_on);
    if (carrier_state == Platform::SerialResult::failed)
        throw OsException(string_of(get_modem_status_failed));
    bool carrier_known = carrier_state == Platform::SerialResult::done;
    uint4 mask = 0;
    Platform::SerialResult error_state = device.take_errors(mask);
    if (error_state == Platform::SerialResult::failed)
        throw OsException(string_of(clear_comm_errors_failed));
    bool errors_known = error_state == Platform::SerialResult::done;
    unsigned char buffer[io_block];
    while (!close_requested.load()) {
        wake.clear();
        if (errors_known) {
            if (device.take_errors(mask) == Platform::SerialResult::failed)
                throw OsException(string_of(clear_comm_errors_failed));
            if (mask != 0)
                on_comm_errors(mask);
        }
        if (carrier_known) {
            bool now_on = false;
            if (device.carrier(now_on) == Platform::SerialResult::failed)
                throw OsException(string_of(get_modem_status_failed));
            if (now_on != carrier_on) {
                carrier_on = now_on;
                on_carrier_detect(now_on);
            }
        }
        run_commands(false);
        on_before_write(write_queue);
        while (!write_queue.is_empty() && !close_requested.load()) {
            uint4 count = write_queue.copy(buffer, io_block);
            Platform::set_last_error(0);
            uint4 sent = write_now(device, buffer, count);
            write_queue.pop_discard(sent);
            if (sent < count && close_requested.load())
                break;
            if (sent == 0)
                throw OsException(string_of(write_failed));
            if (sent < count)
                throw OsException(string_of(write_timed_out));
        }
        if (close_requested.load())
            break;
        unsigned flags = device.wait(&wake, false, 10);
        if (flags & Platform::SerialPort::wait_failed)
            throw OsException(string_of(read_failed));
        if (flags & Platform::SerialPort::wait_readable)
            read_available(false);
    }
}

void SerialPortBase::post_error(const char* message)
{
    TEV_TRACE(serial, "error: %s", message);
    try {
        (new event_error(this, StrAsc(message)))->post(true);
    } catch (Event::BadPost&) {
    }
}

} // namespace Tev::Win32
