/*
 * Lends a logger's terminal to one session at a time: a command opens it, later blocks go to an
 * echo or to a serial port, and what comes back is sent under the opening command's transaction.
 * The script's choice of terminal is kept by device key, apart from the list of open terminals,
 * whose entries name their link and session. A port's callback holds a weak reference and hands
 * its work to the core through later. A closed session is not announced here: its terminal is
 * swept out at the next open, or when its port next delivers bytes.
 */
#include "standins/engine/server_terminal.h"

#include "standins/engine/handed_serial_port.h"
#include "standins/engine/name_keys.h"

#include <algorithm>

namespace Standin {

namespace {

constexpr uint4 terminal_default_baud_rate = 9600;
constexpr uint4 terminal_outcome_open = 1;
constexpr uint4 terminal_outcome_in_use = 2;
constexpr uint4 terminal_outcome_none = 3;
constexpr uint4 terminal_notice_link_failed = 2;

} // namespace

struct ServerTerminal::Open {
    // The key that name_key gives, not the name as it came, so it compares directly with the keys
    // of kinds.
    std::string device;
    Link* link = nullptr;
    uint4 session = 0;
    // From the opening command; blocks and notices carry it, whatever transaction a later 270 came
    // with.
    uint4 transaction = 0;
    std::unique_ptr<HandedSerialPort> port;   // none for an echo
};

ServerTerminal::ServerTerminal() = default;

ServerTerminal::~ServerTerminal()
{
    for (auto& terminal : open_terminals)
        close(terminal);
}

void ServerTerminal::set_terminal(const StrUni& device, bool echo, const std::string& path)
{
    // Just the opening command looks at kinds, so a terminal that is open already keeps the echo
    // or port it started with.
    if (!echo && path.empty())
        kinds.erase(name_key(device));
    else
        kinds[name_key(device)] = Kind{echo, path};
}

bool ServerTerminal::has_terminal(const StrUni& device) const
{
    return kinds.count(name_key(device)) != 0;
}

void ServerTerminal::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::open_terminal, std::bind(&ServerTerminal::open, this, _1, _2, _3, _4));
    core.add_command(MessageType::terminal_to_logger, std::bind(&ServerTerminal::to_logger, this, _1, _2, _3, _4));
}

// Leaves the entry in the list; forget_closed and port_ended erase it themselves. An echo has
// nothing to close.
void ServerTerminal::close(const std::shared_ptr<Open>& terminal)
{
    if (terminal->port)
        terminal->port->close();
}

void ServerTerminal::forget_closed(ServerCore& core)
{
    auto closed = std::partition(open_terminals.begin(), open_terminals.end(), [&](const auto& terminal) {
        return core.session_open(terminal->link, terminal->session);
    });
    for (auto it = closed; it != open_terminals.end(); ++it)
        close(*it);
    open_terminals.erase(closed, open_terminals.end());
}

void ServerTerminal::open(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 baud_rate = terminal_default_baud_rate;
    uint4 given = 0;
    // A missing rate and a rate of 0 both leave the default in place.
    if (message.read_uint4(given) && given != 0)
        baud_rate = given;
    // Has to come before the in-use test: a terminal whose session has closed is still listed and
    // would make its device answer 2.
    forget_closed(core);
    std::string device = name_key(session.object_name);
    auto kind = kinds.find(device);
    uint4 outcome = terminal_outcome_none;
    if (kind != kinds.end()) {
        bool in_use = std::any_of(open_terminals.begin(), open_terminals.end(),
                                  [&](const auto& terminal) { return terminal->device == device; });
        // Asked just when the device is free. An outcome other than 1 goes out in the answer and
        // leaves nothing opened or listed.
        outcome = in_use ? terminal_outcome_in_use : core.outcome(terminal_outcome_open);
    }
    if (outcome == terminal_outcome_open) {
        auto terminal = std::make_shared<Open>();
        terminal->device = device;
        terminal->link = &link;
        terminal->session = session.number;
        terminal->transaction = transaction;
        if (!kind->second.echo) {
            // The terminal owns the port and the port holds this callback, so a shared pointer
            // here would form a cycle and keep both alive after the terminal leaves the list.
            std::weak_ptr<Open> watch = terminal;
            ServerCore* on = &core;
            terminal->port = std::make_unique<HandedSerialPort>([this, on, watch](std::string bytes, bool ended) {
                // Called on the port's thread, so it does no more than queue; the list and the
                // links are used when the core runs the queued work.
                on->later(0, [this, on, watch, bytes = std::move(bytes), ended] {
                    if (ended)
                        port_ended(*on, watch);
                    else
                        from_port(*on, watch, bytes);
                });
            });
            terminal->port->open(StrAsc(kind->second.path.c_str()), baud_rate);
        }
        open_terminals.push_back(terminal);
    }
    Message answer(session.number, MessageType::open_terminal_answer);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    core.send(link, answer);
}

void ServerTerminal::to_logger(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrBin bytes;
    if (!message.read_uint4(transaction) || !message.read_bstr(bytes)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // Link and session together pick the terminal; the command's own transaction is read but plays
    // no part.
    auto found = std::find_if(open_terminals.begin(), open_terminals.end(), [&](const auto& terminal) {
        return terminal->link == &link && terminal->session == session.number;
    });
    if (found == open_terminals.end())
        return;   // no terminal open on the session: the bytes go nowhere
    Open& terminal = **found;
    if (terminal.port) {
        terminal.port->write(bytes.data(), uint4(bytes.length()));
        return;
    }
    Message echo(session.number, MessageType::terminal_from_logger);
    echo.add_uint4(terminal.transaction);
    echo.add_byte(255);
    echo.add_bstr(bytes);
    core.send(link, echo);
}

void ServerTerminal::from_port(ServerCore& core, const std::weak_ptr<Open>& watch, const std::string& bytes)
{
    // Null when the terminal was erased between queueing and running. Otherwise this pointer keeps
    // it alive while forget_closed erases its entry below.
    std::shared_ptr<Open> terminal = watch.lock();
    if (!terminal)
        return;
    if (!core.session_open(terminal->link, terminal->session)) {
        forget_closed(core);
        return;
    }
    Message block(terminal->session, MessageType::terminal_from_logger);
    block.add_uint4(terminal->transaction);
    block.add_byte(255);
    block.add_uint4(uint4(bytes.size()));
    block.add_bytes(bytes.data(), uint4(bytes.size()));
    core.send(*terminal->link, block);
}

void ServerTerminal::port_ended(ServerCore& core, const std::weak_ptr<Open>& watch)
{
    std::shared_ptr<Open> terminal = watch.lock();
    if (!terminal)
        return;
    if (core.session_open(terminal->link, terminal->session)) {
        Message notice(terminal->session, MessageType::terminal_notice);
        notice.add_uint4(terminal->transaction);
        notice.add_uint4(terminal_notice_link_failed);
        core.send(*terminal->link, notice);
    }
    // Done with or without a session to notify, so that the device is free for the next open.
    close(terminal);
    std::erase(open_terminals, terminal);
}

} // namespace Standin
