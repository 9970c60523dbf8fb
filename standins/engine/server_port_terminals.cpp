/*
 * Carries terminal sessions through a serial or TCP port found by walking up the network map, and
 * hands the rest to the commands registered before it. An open request finds the port, answers,
 * records the terminal and starts the port. Client bytes go straight to the port; port bytes
 * return through a call deferred on the core and leave as blocks. The list of open terminals is
 * the shared state: news from a port counts only while its terminal is still listed, and end takes
 * a terminal off it.
 */
#include "standins/engine/server_port_terminals.h"

#include "foundation/text_helpers.h"
#include "standins/engine/handed_serial_port.h"
#include "standins/engine/server_links.h"
#include "standins/engine/name_keys.h"
#include "transport/tcp_socket.h"

#include <algorithm>

namespace Standin {

namespace {

constexpr uint4 port_terminal_default_rate = 9600;
constexpr uint4 port_terminal_open = 1;
constexpr uint4 port_terminal_in_use = 2;
constexpr uint1 port_block_data = 255;
constexpr uint1 port_block_end = 0;
constexpr uint4 port_sweep_ms = 200;

// The value is a big-endian 4-byte length followed by the text: 00 00 00 04 and "COM3" gives
// "COM3". Bytes past that length are ignored, and text is left untouched on failure.
bool read_text_value(const std::string& bytes, std::string& text)
{
    if (bytes.size() < 4)
        return false;
    auto const* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t length = (std::size_t(b[0]) << 24) | (std::size_t(b[1]) << 16) | (std::size_t(b[2]) << 8) | b[3];
    // The size check above keeps this subtraction from wrapping; adding 4 to length instead could
    // overflow where size_t has 32 bits.
    if (length > bytes.size() - 4)
        return false;
    text.assign(bytes.data() + 4, length);
    return true;
}

// Takes exactly four big-endian bytes: 00 00 25 80 gives 9600. Any other size leaves value as it
// was.
bool read_uint4_value(const std::string& bytes, uint4& value)
{
    if (bytes.size() != 4)
        return false;
    auto const* b = reinterpret_cast<const unsigned char*>(bytes.data());
    value = (uint4(b[0]) << 24) | (uint4(b[1]) << 16) | (uint4(b[2]) << 8) | b[3];
    return true;
}

} // namespace

// The IP side of a terminal, on the core's thread: what it reads and its end
// go to the handler (which defers them, so the socket is never deleted from
// inside its own notice).
class ServerPortTerminals::TcpPort : public Tev::Win32::SocketTcpSock {
public:
    using Handler = std::function<void(std::string bytes, bool ended)>;
    explicit TcpPort(Handler handler) : handler(std::move(handler)) {}

    // The explicit count keeps zero bytes, and the copy lets the handler defer its work beyond the
    // life of the socket's buffer.
    void on_bytes_received(const void* bytes, uint4 count) override
    {
        handler(std::string(static_cast<const char*>(bytes), count), false);
    }
    void on_socket_error(uint4) override
    {
        // Repeated errors are reported as one end.
        if (ended)
            return;
        ended = true;
        handler(std::string(), true);
    }

private:
    Handler handler;
    bool ended = false;
};

// One open terminal. Both names are name keys. At most one of serial and tcp is set, by the port's
// type, and neither when the port has no name. link is not owned and is dereferenced only after
// session_open has confirmed the session.
struct ServerPortTerminals::Open {
    std::string device;
    std::string port_device;
    Link* link = nullptr;
    uint4 session = 0;
    // From the open request; repeated in each block sent back.
    uint4 transaction = 0;
    std::unique_ptr<HandedSerialPort> serial;
    std::unique_ptr<TcpPort> tcp;
};

ServerPortTerminals::ServerPortTerminals(ServerNetworkMap& map, ServerSettings& settings,
                                         const ServerTerminal& scripted)
    : map(map), settings(settings), scripted(scripted), alive(std::make_shared<bool>(true))
{
}

// The flag is cleared before the ports close, so a notice or sweep still queued on the core does
// not call into this object. No closing blocks are sent here.
ServerPortTerminals::~ServerPortTerminals()
{
    *alive = false;
    for (auto& terminal : terminals) {
        if (terminal->serial)
            terminal->serial->close();
        if (terminal->tcp)
            terminal->tcp->close();
    }
}

void ServerPortTerminals::install(ServerCore& core)
{
    using namespace std::placeholders;
    // The earlier commands are fetched before the new ones are added; otherwise a fallback could
    // be this object's own handler and call itself.
    scripted_open = core.command_of(MessageType::open_terminal);
    scripted_send = core.command_of(MessageType::terminal_to_logger);
    link_closer = core.command_of(MessageType::close_link);
    core.add_command(MessageType::open_terminal, std::bind(&ServerPortTerminals::open, this, _1, _2, _3, _4));
    core.add_command(MessageType::terminal_to_logger,
                     std::bind(&ServerPortTerminals::to_port, this, _1, _2, _3, _4));
    core.add_command(MessageType::close_link, std::bind(&ServerPortTerminals::close_link, this, _1, _2, _3, _4));
}

bool ServerPortTerminals::find_place(const StrUni& device, Place& place) const
{
    const std::vector<ServerNetworkMap::Device>& devices = map.get_devices();
    std::string const key = name_key(device);
    auto at = std::find_if(devices.begin(), devices.end(),
                           [&](const ServerNetworkMap::Device& d) { return name_key(d.name) == key; });
    if (at == devices.end())
        return false;
    // The device itself, then each ancestor: the nearest device before it
    // with a lower level.
    std::size_t index = std::size_t(at - devices.begin());
    // One above the device's own level, so that the device itself passes the first test. With
    // levels 0, 1, 2, 2 and the last device asked for, the walk takes the device, skips its
    // sibling at level 2, then takes levels 1 and 0.
    uint4 level = devices[index].level + 1;
    // The test comes before the decrement, so index 0 is visited and the unsigned counter does not
    // wrap within the body.
    for (std::size_t i = index + 1; i-- > 0;) {
        if (devices[i].level >= level)
            continue;
        level = devices[i].level;
        uint4 type = devices[i].type;
        // The nearest port wins. A missing or malformed setting still counts as a place found: the
        // name stays empty or the rate 0, and open and start_port deal with that.
        if (type == serial_port_type || type == ip_port_type) {
            place.port_device = name_key(devices[i].name);
            place.type = type;
            std::string bytes;
            if (settings.device_setting(devices[i].name, port_name_setting, bytes))
                read_text_value(bytes, place.port_name);
            if (settings.device_setting(devices[i].name, baud_rate_setting, bytes))
                read_uint4_value(bytes, place.baud_rate);
            return true;
        }
        if (level == 0)
            break;
    }
    return false;
}

void ServerPortTerminals::open(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    Place place;
    // Nothing has been read from the message yet, so the earlier command receives it whole.
    if (session.object_name.length() == 0 || scripted.has_terminal(session.object_name) ||
        !find_place(session.object_name, place)) {
        if (scripted_open)
            scripted_open(core, link, session, message);
        else
            core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 transaction = 0;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 asked_rate = 0;
    // The rate is optional, so a failed read is no reason to reject.
    message.read_uint4(asked_rate);
    // Clears out terminals of closed sessions first, so that they do not make the device look in
    // use.
    sweep(core);
    std::string const device = name_key(session.object_name);
    // The test is by device: a second open from the same session is refused too, while two devices
    // behind one port both pass.
    bool in_use = std::any_of(terminals.begin(), terminals.end(),
                              [&](const auto& terminal) { return terminal->device == device; });
    uint4 outcome = in_use ? port_terminal_in_use : core.outcome(port_terminal_open);
    Message answer(session.number, MessageType::open_terminal_answer);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    // Sent before the port starts, so the client has its answer before any block of this terminal.
    core.send(link, answer);
    if (outcome != port_terminal_open)
        return;
    auto terminal = std::make_shared<Open>();
    terminal->device = device;
    terminal->port_device = place.port_device;
    terminal->link = &link;
    terminal->session = session.number;
    terminal->transaction = transaction;
    terminals.push_back(terminal);
    // The map's setting beats the requested rate: setting 0 with 115200 asked gives 115200, and
    // both 0 gives 9600.
    uint4 rate = place.baud_rate != 0 ? place.baud_rate : asked_rate != 0 ? asked_rate : port_terminal_default_rate;
    start_port(core, terminal, place, rate);
    // The list now has an entry, so this call starts the timer if the sweep above found nothing to
    // watch.
    sweep(core);
}

void ServerPortTerminals::start_port(ServerCore& core, const std::shared_ptr<Open>& terminal, const Place& place,
                                     uint4 baud_rate)
{
    // The port owned by the terminal keeps the handler, so a shared pointer here would form a
    // cycle and the terminal would never be freed.
    std::weak_ptr<Open> watch = terminal;
    std::weak_ptr<bool> living = alive;
    ServerCore* on = &core;
    auto handler = [this, on, watch, living](std::string bytes, bool ended) {
        on->later(0, [this, on, watch, living, bytes = std::move(bytes), ended] {
            auto still = living.lock();
            if (still && *still)
                from_port(*on, watch, bytes, ended);
        });
    };
    if (place.port_name.empty()) {
        // A port without a name ends through the same deferred path as a failed one, after the
        // open answer.
        handler(std::string(), true);
        return;
    }
    if (place.type == serial_port_type) {
        terminal->serial = std::make_unique<HandedSerialPort>(handler);
        terminal->serial->open(StrAsc(place.port_name.c_str()), baud_rate);
        return;
    }
    StrAsc host;
    uint2 port = 0;
    Tev::parse_host_and_port(host, port, StrAsc(place.port_name.c_str()));
    terminal->tcp = std::make_unique<TcpPort>(handler);
    // A failure to open becomes an ordinary end. Should the socket report an error as well, the
    // second notice finds the terminal gone from the list and does nothing.
    try {
        terminal->tcp->open(host, port != 0 ? port : default_ip_port);
    } catch (const std::exception&) {
        handler(std::string(), true);
    }
}

void ServerPortTerminals::to_port(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    // A session is matched together with its link. Without a match the earlier command takes the
    // message; if there is none, the message is dropped without a reject.
    auto found = std::find_if(terminals.begin(), terminals.end(), [&](const auto& terminal) {
        return terminal->link == &link && terminal->session == session.number;
    });
    if (found == terminals.end()) {
        if (scripted_send)
            scripted_send(core, link, session, message);
        return;
    }
    uint4 transaction = 0;
    StrBin bytes;
    if (!message.read_uint4(transaction) || !message.read_bstr(bytes)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Open& terminal = **found;
    if (terminal.serial)
        terminal.serial->write(bytes.data(), uint4(bytes.length()));
    else if (terminal.tcp)
        terminal.tcp->write(bytes.data(), uint4(bytes.length()));
}

void ServerPortTerminals::close_link(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    std::string const device = name_key(session.object_name);
    std::vector<std::shared_ptr<Open>> closing;
    // Matches are collected first because end erases from terminals. Closing a port device ends
    // each terminal that runs through it, and a session without an object name matches none.
    for (const auto& terminal : terminals)
        if (!device.empty() && (terminal->device == device || terminal->port_device == device))
            closing.push_back(terminal);
    for (const auto& terminal : closing)
        end(core, terminal);
    if (link_closer)
        link_closer(core, link, session, message);
    else
        core.reject(link, message, RejectReason::unsupported);
}

void ServerPortTerminals::from_port(ServerCore& core, const std::weak_ptr<Open>& watch, const std::string& bytes,
                                    bool ended)
{
    // A notice queued before the terminal ended can arrive afterwards; dropping it keeps data from
    // following the closing block.
    std::shared_ptr<Open> terminal = watch.lock();
    if (!terminal || std::find(terminals.begin(), terminals.end(), terminal) == terminals.end())
        return;
    if (ended) {
        end(core, terminal);
        return;
    }
    // The client's session has gone, so the bytes are discarded and the sweep closes this port
    // without a block.
    if (!core.session_open(terminal->link, terminal->session)) {
        sweep(core);
        return;
    }
    Message block(terminal->session, MessageType::terminal_from_logger);
    block.add_uint4(terminal->transaction);
    block.add_byte(port_block_data);
    block.add_uint4(uint4(bytes.size()));
    block.add_bytes(bytes.data(), uint4(bytes.size()));
    core.send(*terminal->link, block);
}

void ServerPortTerminals::end(ServerCore& core, const std::shared_ptr<Open>& terminal)
{
    // Callers pass their own copy of the pointer. A reference to an element of terminals would not
    // survive this erase.
    std::erase(terminals, terminal);
    if (terminal->serial)
        terminal->serial->close();
    if (terminal->tcp)
        terminal->tcp->close();
    // The port is closed either way; only the block depends on the session, since link may be used
    // only while it is open.
    if (!core.session_open(terminal->link, terminal->session))
        return;
    Message block(terminal->session, MessageType::terminal_from_logger);
    block.add_uint4(terminal->transaction);
    block.add_byte(port_block_end);
    block.add_uint4(0);
    core.send(*terminal->link, block);
}

void ServerPortTerminals::sweep(ServerCore& core)
{
    std::vector<std::shared_ptr<Open>> closed;
    for (const auto& terminal : terminals)
        if (!core.session_open(terminal->link, terminal->session))
            closed.push_back(terminal);
    for (const auto& terminal : closed)
        end(core, terminal);
    // One timer at a time, and none once the list is empty; the next open starts it again.
    if (terminals.empty() || sweeping)
        return;
    std::weak_ptr<bool> living = alive;
    ServerCore* on = &core;
    // The flag takes the result of later, so a call that was not queued can be tried again by the
    // next sweep. The callback clears it before sweeping, or the timer would not renew itself.
    sweeping = core.later(port_sweep_ms, [this, on, living] {
        auto still = living.lock();
        if (!still || !*still)
            return;
        sweeping = false;
        sweep(*on);
    });
}

} // namespace Standin
