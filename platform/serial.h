// Serial ports as the port driver's worker thread uses them: a terminal
// device opened exclusively and set raw (8 data bits, no parity, one stop
// bit), its rate, hardware flow control and modem lines, non-blocking reads
// and writes, and a wait on the port together with a wake-up that any thread
// may set.
//
// A port name without a leading "/" is a device below /dev ("ttyUSB0"). Pseudo
// terminals have no modem lines: those calls answer not_supported there, which
// is no failure, so that the driver runs unchanged over a pty pair. Failures
// leave their errno code as the thread's last error (platform/last_error.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tev::Platform {

using SerialHandle = int;
constexpr SerialHandle invalid_serial_handle = -1;

// For calls that a device may not offer (modem lines, error counters).
enum class SerialResult { done, not_supported, failed };

// The line-error bits of a port (ClearCommError's mask).
constexpr std::uint32_t comm_error_rx_overflow = 0x0001;   // input buffer overflow
constexpr std::uint32_t comm_error_overrun = 0x0002;       // character lost in the hardware
constexpr std::uint32_t comm_error_parity = 0x0004;
constexpr std::uint32_t comm_error_frame = 0x0008;
constexpr std::uint32_t comm_error_break = 0x0010;

// The wake-up of a port thread: set on any thread, seen by SerialPort::wait.
class SerialWake {
public:
    SerialWake();
    ~SerialWake();
    SerialWake(const SerialWake&) = delete;
    SerialWake& operator=(const SerialWake&) = delete;

    // False when no wake-up descriptor could be made (last error set).
    bool is_valid() const { return descriptor >= 0; }
    void set();
    // Takes any sets so far.
    void clear();

private:
    friend class SerialPort;
    int descriptor;
};

class SerialPort {
public:
    SerialPort();
    // Closes the port.
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The device path of a port name: "/dev/" before a name without a
    // leading "/".
    static std::string device_path(const std::string& name);

    // Opens the device for reading and writing, exclusively: a port that
    // another program holds fails with EBUSY; something that is not a
    // terminal fails with ENOTTY. The line settings are left as they are.
    bool open(const std::string& name);
    // Takes over a descriptor opened elsewhere; the port closes it.
    void adopt(SerialHandle handle);
    // Hands the descriptor over without closing it (the port is closed
    // afterwards); invalid_serial_handle when none is open.
    SerialHandle release();
    bool is_open() const { return handle >= 0; }
    SerialHandle get_handle() const { return handle; }
    // Closes the device. Output that the device has not taken within about a
    // second is dropped, so that a stalled line cannot hold the close.
    void close();

    // Raw 8 data bits, no parity, one stop bit at the rate; receiver on,
    // carrier ignored, no flow control, DTR and RTS raised.
    bool configure(std::uint32_t rate);
    // Any rate in bits per second, standard or not.
    bool set_rate(std::uint32_t rate);
    // The output rate the device is set to; 0 when it cannot be read.
    std::uint32_t get_rate();
    // On: CTS/RTS hardware handshake. Off: no handshake, RTS raised.
    bool set_flow_control(bool on);
    bool get_flow_control();
    SerialResult set_rts(bool on);
    SerialResult set_dtr(bool on);
    // Reads the line settings and writes them back unchanged.
    bool check_settings();
    // The carrier-detect line.
    SerialResult carrier(bool& on);
    // The line errors since the last call, as comm_error_ bits.
    SerialResult take_errors(std::uint32_t& mask);

    // Without waiting: the count moved, 0 when nothing waits (read) or the
    // device takes nothing now (write), -1 on failure. A read of a device
    // that is gone fails with EIO.
    long read(void* buffer, std::size_t max_count);
    long write(const void* bytes, std::size_t count);

    enum WaitFlags : unsigned {
        wait_readable = 1,   // bytes (or a hang-up, which the next read reports)
        wait_writable = 2,
        wait_woken = 4,
        wait_timed_out = 8,
        wait_failed = 16,    // last error set
    };
    // Waits until bytes arrive, the device takes output (only when asked
    // for), the wake-up (when given) is set, or the time-out (ms;
    // infinite_wait of platform/thread.h for none) passes. The wake-up is not
    // cleared.
    unsigned wait(SerialWake* wake, bool want_write, std::uint32_t timeout_ms);

private:
    SerialHandle handle;
    bool locked;
    // Line-error counters at the last take_errors.
    std::uint32_t seen_overrun, seen_parity, seen_frame, seen_break, seen_buffer_overrun;
    bool counters_read;
};

// A sentence telling the user what to do about a failed open (for EACCES:
// that the user must belong to the "dialout" group); empty when there is
// nothing to add.
std::string serial_open_advice(std::uint32_t code);

// Why the port cannot be opened without trying it (which would take it from
// whoever holds it): ENOENT when the path names nothing, ENOTTY when it is
// no character device, the access error when the user may not read and
// write it; 0 when none of these stands in the way.
std::uint32_t serial_port_access_error(std::string_view path);

} // namespace Tev::Platform
