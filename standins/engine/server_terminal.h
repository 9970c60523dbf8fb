// The terminals of the stand-in's loggers, on a device session:
//   268 {tran[, uint4 baud]}         269 {tran, outcome}: 1 open; 2 the
//                                    device's terminal is open already; 3
//                                    the device has no terminal
//   270 {tran, uint4 length, bytes}  the bytes go to the terminal
//   271 {tran, byte 255, uint4 length, bytes}
//                                    what the terminal answers, a block as it
//                                    came
//   284 {tran, uint4 2}              the terminal's serial link has failed;
//                                    the terminal is closed
// A device's terminal is an echo, which answers every 270 with its bytes,
// or a serial port (a pty of the device stand-in) opened at the command's
// rate (9600 without one) and read on the port's own thread. A terminal
// stays open until its session closes; the next command for the device
// finds it closed.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 open_terminal = 268;
constexpr uint4 open_terminal_answer = 269;
constexpr uint4 terminal_to_logger = 270;
constexpr uint4 terminal_from_logger = 271;
constexpr uint4 terminal_notice = 284;
} // namespace MessageType

class ServerTerminal {
public:
    ServerTerminal();
    // Closes the serial ports.
    ~ServerTerminal();
    ServerTerminal(const ServerTerminal&) = delete;
    ServerTerminal& operator=(const ServerTerminal&) = delete;

    // The device's terminal: an echo, or the serial port at the path; an
    // empty path with echo false takes the terminal away.
    void set_terminal(const StrUni& device, bool echo, const std::string& path);

    void install(ServerCore& core);
    // Whether the script gave the device a terminal.
    bool has_terminal(const StrUni& device) const;

private:
    struct Kind {
        bool echo = true;
        std::string path;
    };
    struct Open;

    void open(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void to_logger(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // Closes the terminals whose sessions have closed.
    void forget_closed(ServerCore& core);
    // On the core's thread: bytes that a terminal's port read, or its end.
    void from_port(ServerCore& core, const std::weak_ptr<Open>& terminal, const std::string& bytes);
    void port_ended(ServerCore& core, const std::weak_ptr<Open>& terminal);
    void close(const std::shared_ptr<Open>& terminal);

    std::map<std::string, Kind> kinds;
    std::vector<std::shared_ptr<Open>> open_terminals;
};

} // namespace Standin
