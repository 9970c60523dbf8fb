/*
 * Runs the program's end of the toolbar session as a small state machine: start opens a session on
 * the router and sends the name, an accepted registration moves the state from registering to
 * registered, and stop or the session's end returns it to idle. The router delivers messages to
 * on_message, which hands them to one handler per type; the handlers ask the client and answer
 * through the router. Client callbacks may destroy the communicator, the client or the router, so
 * the handlers check again for what they still need afterwards.
 */
#include "transport/toolbar_client.h"

#include "transport/socket_connection.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace Tev {

namespace {

namespace Type {
// These numbers travel as message types, so they have to match what the toolbar uses.
constexpr uint4 register_name = 1501;
constexpr uint4 registration = 1502;
constexpr uint4 window_request = 1503;
constexpr uint4 window_reply = 1504;
constexpr uint4 close_request = 1505;
constexpr uint4 close_answer = 1506;
constexpr uint4 forward_request = 1515;
constexpr uint4 forwarded = 1516;
constexpr uint4 forwarded_received = 1518;
constexpr uint4 close_received = 1521;
} // namespace Type

constexpr uint4 action_hide = 0;
constexpr uint4 action_restore = 1;
constexpr uint4 action_show = 2;

} // namespace

ToolbarCommunicator::ToolbarCommunicator()
    : session_no(0),
      client(nullptr),
      state(state_idle),
      server_port(0),
      mode_two_or_three(false),
      mode_one_or_two(false),
      close_pending(false),
      last_request(0)
{
}

ToolbarCommunicator::~ToolbarCommunicator()
{
    // start gave the router a pointer to this object, so the session has to be closed before the
    // object goes.
    stop();
}

void ToolbarCommunicator::set_application_name(const StrAsc& name)
{
    if (state != state_idle)
        throw exc_invalid_state();
    application_name = name;
}

void ToolbarCommunicator::start(ToolbarCommunicatorClient* new_client, SharedPtr<Messaging::Router> new_router)
{
    if (state != state_idle)
        throw exc_invalid_state();
    if (!InstanceValidator::is_valid_instance<ToolbarCommunicatorClient>(new_client))
        throw std::invalid_argument("ToolbarCommunicatorClient::Invalid client pointer");
    client = new_client;
    router = new_router;
    // An empty router throws here while the state is still idle, so start can be called again with
    // another one.
    uint4 session = router->open_session(this);
    if (session == 0) {
        // The router has no connection that could carry the session.
        router = SharedPtr<Messaging::Router>();
        client->on_failure(this, failure_session_closed);
        return;
    }
    session_no = session;
    // Leaving idle before the send means that stop, which does nothing when idle, still closes
    // this session if the send throws.
    state = state_registering;
    Messaging::Message message(session_no, Type::register_name);
    message.add_str(application_name);
    router->send_message(message);
}

void ToolbarCommunicator::stop()
{
    if (state == state_idle)
        return;
    // The number is 0 once the router itself has ended the session, and the router may already be
    // destroyed; neither case leaves a session to close.
    if (session_no != 0 && Messaging::Router::is_live(router.get_rep()))
        router->close_session(session_no);
    session_no = 0;
    state = state_idle;
    close_pending = false;
}

void ToolbarCommunicator::confirm_close()
{
    if (!close_pending)
        return;
    Messaging::Message answer(session_no, Type::close_answer);
    answer.add_uint4(0);
    router->send_message(answer);
    // Cleared after the send, so that confirm_close can be repeated when the send throws.
    close_pending = false;
}

void ToolbarCommunicator::check_registered() const
{
    if (state != state_registered)
        throw exc_invalid_state();
}

void ToolbarCommunicator::forward_message(const StrAsc& target,
                                          const ForwardedToolbarMessage::ForwardedMessage& forwarded)
{
    check_registered();
    // Dereferencing first makes an empty router throw before a request number is used up.
    Messaging::Router& to = *router;
    Messaging::Message message(session_no, Type::forward_request);
    message.add_str(target);
    // The counter starts at 0 and stop does not reset it, so numbers go on rising over later
    // sessions of the same communicator.
    message.add_uint4(last_request + 1);
    message.add_uint4(forwarded.get_kind());
    if (auto* connect = dynamic_cast<const ForwardedToolbarMessage::TivaqConnectMessage*>(&forwarded)) {
        // The same fields as a connect request that reaches a program.
        message.add_uint4(connect->get_value());
        message.add_str(connect->get_text());
    } else if (auto* open = dynamic_cast<const ForwardedToolbarMessage::VantrelFileOpenMessage*>(&forwarded)) {
        message.add_str(open->get_text());
    }
    ++last_request;
    to.send_message(message);
}

bool ToolbarCommunicator::client_is_live() const
{
    // The client is not owned here, so the pointer can outlive it; on_message asks this before it
    // runs a handler.
    return InstanceValidator::is_valid_instance<ToolbarCommunicatorClient>(client);
}

void ToolbarCommunicator::on_session_closed(Messaging::Router*, uint4, uint4, const StrAsc&)
{
    // The router has forgotten the session already: stop only settles the state.
    session_no = 0;
    // The token tells whether on_failure deleted this object. The state leaves registering or
    // registered in the stop below, so calling start directly from on_failure throws.
    auto alive = life.watch();
    if (client_is_live())
        client->on_failure(this, failure_session_closed);
    if (alive)
        stop();
}

void ToolbarCommunicator::on_message(Messaging::Router* from, Messaging::Message& message)
{
    if (!client_is_live()) {
        stop();
        return;
    }
    switch (message.get_message_type()) {
    case Type::registration:
        on_registration(message);
        break;
    case Type::window_request:
        on_window_request(from, message);
        break;
    case Type::close_request:
        on_close_request(from, message);
        break;
    case Type::forwarded:
        on_forwarded(from, message);
        break;
    default:
        break;
    }
}

void ToolbarCommunicator::on_registration(Messaging::Message& message)
{
    // Preset to a refusal, so that the answer has to state its acceptance.
    bool accepted = false;
    message.read_bool(accepted);
    auto alive = life.watch();
    if (!accepted) {
        // A refusal leaves the session open and the state at registering, so the client has to
        // call stop before another start.
        client->on_failure(this, failure_refused);
        return;
    }
    StrAsc text;
    message.read_str(text);
    client->on_accepted(this, text);
    if (!alive)
        return;
    // These values stand when the answer carries no server block: the default port and both modes.
    server_port = default_server_port;
    mode_two_or_three = true;
    mode_one_or_two = true;
    if (message.whats_left() > 0) {
        StrAsc unused;
        StrUni unused_wide;
        uint4 port = 0;
        uint4 mode = 0;
        // Reads advance through the block in order, so the unused strings must be read too. A
        // block that ends after the port keeps both mode flags true.
        if (message.read_str(unused) && message.read_uint4(port)) {
            // For example 72325 is 65536 + 6789 and gives port 6789.
            server_port = uint2(port & 0xFFFF);
            if (message.read_wstr(unused_wide) && message.read_wstr(unused_wide) && message.read_uint4(mode)) {
                // Mode 1 sets the second flag, mode 3 the first, mode 2 both, and another value
                // neither.
                mode_two_or_three = mode == 2 || mode == 3;
                mode_one_or_two = mode == 1 || mode == 2;
            }
        }
    }
    state = state_registered;
    if (client_is_live())
        client->on_started(this);
}

void ToolbarCommunicator::on_window_request(Messaging::Router* from, Messaging::Message& message)
{
    // Preset to a number that is no action, because 0 would mean hide. An unknown action is
    // answered with "not done".
    uint4 action = 0xFFFFFFFF;
    message.read_uint4(action);
    // Taken before the callback: after it the handler uses locals and the static reply, so the
    // answer goes out even if the client deleted the communicator.
    uint4 session = message.get_session_no();
    bool done = false;
    if (action == action_hide)
        done = client->on_hide(this);
    else if (action == action_restore)
        done = client->on_restore(this);
    else if (action == action_show)
        done = client->on_show(this);
    Messaging::Message answer(session, Type::window_reply);
    answer.add_byte(done ? 255 : 0);
    reply(from, answer);
}

void ToolbarCommunicator::on_close_request(Messaging::Router* from, Messaging::Message& message)
{
    uint4 session = message.get_session_no();
    Messaging::Message received(session, Type::close_received);
    // Receipt is confirmed before the client is asked, so it does not wait for the client's
    // decision.
    reply(from, received);
    auto alive = life.watch();
    bool closing = client->on_close(this);
    if (!alive)
        return;
    if (!client_is_live()) {
        stop();
        return;
    }
    if (!Messaging::Router::is_live(from))
        return;
    // Closing answers 0 and a reported refusal answers 1; an unreported refusal sends nothing yet
    // and leaves the request pending.
    if (!closing && !client->report_close_refusal(this)) {
        // The client decides later, through confirm_close.
        if (alive)
            close_pending = true;
        return;
    }
    // report_close_refusal is a client callback too, so the object and the router are checked once
    // more.
    if (!alive || !Messaging::Router::is_live(from))
        return;
    Messaging::Message answer(session, Type::close_answer);
    answer.add_uint4(closing ? 0 : 1);
    reply(from, answer);
}

void ToolbarCommunicator::on_forwarded(Messaging::Router* from, Messaging::Message& message)
{
    StrAsc unused;
    uint4 request_id = 0;
    uint4 kind = 0;
    message.read_str(unused);
    message.read_uint4(request_id);
    message.read_uint4(kind);
    std::unique_ptr<ForwardedToolbarMessage::ForwardedMessage> request;
    if (kind == ForwardedToolbarMessage::TivaqConnectMessage::kind) {
        uint4 value = 0;
        StrAsc text;
        message.read_uint4(value);
        message.read_str(text);
        request = std::make_unique<ForwardedToolbarMessage::TivaqConnectMessage>(value, text);
    } else if (kind == ForwardedToolbarMessage::VantrelFileOpenMessage::kind) {
        StrAsc text;
        message.read_str(text);
        request = std::make_unique<ForwardedToolbarMessage::VantrelFileOpenMessage>(text);
    } else {
        // A kind with no class here is dropped without a receipt.
        return;
    }
    uint4 session = message.get_session_no();
    auto alive = life.watch();
    // Ownership of the request passes to the client; the number and session for the receipt stay
    // in locals.
    client->on_forwarded_message(this, std::move(request));
    if (!alive)
        return;
    Messaging::Message answer(session, Type::forwarded_received);
    answer.add_uint4(request_id);
    reply(from, answer);
}

// Static and given its router by the caller, so a handler can answer after its communicator is
// gone. An answer for a destroyed router is dropped.
void ToolbarCommunicator::reply(Messaging::Router* router, Messaging::Message& answer)
{
    if (Messaging::Router::is_live(router))
        router->send_message(answer);
}

bool parse_toolbar_port(const char* text, uint2& port)
{
    if (text == nullptr)
        return false;
    // Decimal digits after white space and an optional plus sign; a value
    // outside 1 to 65535 names no port (its low 16 bits would dial another).
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    uint4 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + uint4(*p - '0');
        // Checking after each digit prevents overflow: the largest value multiplied is 65535,
        // giving at most 655359. For "70000" the fifth digit makes 70000 and the parse fails.
        if (value > 0xFFFF)
            return false;
    }
    if (value == 0)
        return false;
    // The caller's port is written on success alone.
    port = uint2(value);
    return true;
}

bool toolbar_port_from_environment(uint2& port)
{
    // getenv gives null for a variable that is not set, which the parser turns into false.
    return parse_toolbar_port(std::getenv("ToolbarPort"), port);
}

SharedPtr<Messaging::Router> join_toolbar(ToolbarCommunicator& communicator, ToolbarCommunicatorClient* client,
                                          const StrAsc& application_name, uint2 port)
{
    SharedPtr<Messaging::Router> router(new Messaging::Router(new Win32::SocketConnection("127.0.0.1", port)));
    // This has to precede start, which sends the name and leaves the idle state that setting it
    // requires.
    communicator.set_application_name(application_name);
    communicator.start(client, router);
    return router;
}

} // namespace Tev
