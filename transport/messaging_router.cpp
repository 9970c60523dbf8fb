#include "transport/messaging_router.h"

#include "foundation/trace.h"

#include <exception>
#include <vector>

namespace Tev::Messaging {

namespace {

// The connections' shared timer service and their count.
struct TimerService {
    Win32::Win32CriticalSection lock;
    uint4 connections = 0;
    OneShot* service = nullptr;
};

TimerService& timer_service()
{
    static auto* s = new TimerService;
    return *s;
}

// False when the post failed (the dispatcher has deleted the event; the
// notice is dropped).
bool post_quietly(Event* event)
{
    try {
        event->post();
        return true;
    } catch (const Event::BadPost&) {
        return false;
    }
}

uint8 backlog_cost(Message& message) { return uint8(message.length()) + Router::backlog_message_cost; }

bool node_is_live(const Node* node) { return InstanceValidator::is_valid_instance<Node>(node); }

void trace_message(const char* what, Message& message)
{
    if (!trace_on(TraceCategory::router))
        return;
    if (message.length() < Message::header_size)
        trace(TraceCategory::router, "%s: %u bytes, shorter than a header", what, message.length());
    else
        trace(TraceCategory::router, "%s: session %u type %u, %u bytes", what, message.get_session_no(),
              message.get_message_type(), message.length());
}

} // namespace

// Connection

Connection::Connection() : router(nullptr), heart_beat_timer(0), heart_beat_interval(default_heart_beat_interval)
{
    TimerService& s = timer_service();
    LockGuard guard(s.lock);
    if (s.connections++ == 0 || s.service == nullptr)
        s.service = new OneShot();
    heart_beat_timer = s.service->arm(this, heart_beat_interval);
}

Connection::~Connection()
{
    TimerService& s = timer_service();
    LockGuard guard(s.lock);
    if (s.service)
        s.service->disarm(heart_beat_timer);
    if (--s.connections == 0) {
        delete s.service;
        s.service = nullptr;
    }
}

void Connection::on_one_shot_fired(uint4 id)
{
    TimerService& s = timer_service();
    LockGuard guard(s.lock);
    if (id != heart_beat_timer || s.service == nullptr)
        return;
    heart_beat_timer = 0;
    Message heart_beat(0, MessageType::heart_beat);
    send_message(heart_beat);
    if (s.service && heart_beat_timer == 0)
        heart_beat_timer = s.service->arm(this, heart_beat_interval);
}

void Connection::reset_heart_beat()
{
    TimerService& s = timer_service();
    LockGuard guard(s.lock);
    if (s.service && heart_beat_timer != 0)
        s.service->reset(heart_beat_timer);
}

uint4 Connection::arm_timer(uint4 interval_ms)
{
    TimerService& s = timer_service();
    LockGuard guard(s.lock);
    return s.service ? s.service->arm(this, interval_ms) : 0;
}

void Connection::disarm_timer(uint4& id)
{
    TimerService& s = timer_service();
    LockGuard guard(s.lock);
    if (s.service)
        s.service->disarm(id);
    id = 0;
}

void Connection::set_heart_beat_interval(uint4 interval_ms)
{
    TimerService& s = timer_service();
    LockGuard guard(s.lock);
    heart_beat_interval = interval_ms;
    if (s.service) {
        s.service->disarm(heart_beat_timer);
        heart_beat_timer = s.service->arm(this, heart_beat_interval);
    }
}

bool Connection::is_remote()
{
    StrAsc address = get_remote_address();
    uint4 colon = address.rfind(":");
    if (colon < address.length())
        address.cut(colon);
    return !(address.compare_no_case("127.0.0.1") || address.compare_no_case("[::1]"));
}

// Events

namespace RouterHelpers {


ev_message_received_type::ev_message_received_type(EventReceiver* receiver, Message& received)
    : Event(event_id, receiver), message(received, false)
{
}


ev_conn_closed::ev_conn_closed(EventReceiver* receiver, uint4 reason) : Event(event_id, receiver), reason(reason) {}

} // namespace RouterHelpers

// Router

Router::Router(Connection* new_connection) : connection(nullptr), last_session_no(0)
{
    set_connection(new_connection);
}

Router::~Router()
{
    handle_lost_connection(LinkFailure::remote_disconnect);
    if (connection_is_live()) {
        Connection* doomed = connection;
        connection = nullptr;
        doomed->set_router(nullptr);
        delete doomed;
    }
}

bool Router::connection_is_live() const { return InstanceValidator::is_valid_instance<Connection>(connection); }

bool Router::is_live(const Router* router) { return InstanceValidator::is_valid_instance<Router>(router); }

bool Connection::router_is_live() const { return Router::is_live(router); }

bool Router::set_connection(Connection* new_connection)
{
    if (connection_is_live() || !InstanceValidator::is_valid_instance<Connection>(new_connection))
        return false;
    connection = new_connection;
    connection->set_router(this);
    return true;
}

void Router::send_message(Message& message)
{
    trace_message(connection_is_live() ? "send" : "send (no connection: dropped)", message);
    if (connection_is_live())
        connection->send_message(message);
}

void Router::on_connection_message(Message& message)
{
    const uint8 cost = backlog_cost(message);
    // The event and its count in one allocation, posted without another.
    auto event = SharedPtr<RouterHelpers::ev_message_received_type>::make(this, message);
    backlog += cost;
    try {
        Event::post_held(std::move(event));
    } catch (const Event::BadPost&) {
        backlog -= cost;
    }
}

bool Router::backlog_is_full()
{
    if (backlog.load() <= backlog_limit.load())
        return false;
    reader_waiting = true;
    return true;
}

void Router::release_backlog(Message& message)
{
    backlog -= backlog_cost(message);
    if (reader_waiting.load() && backlog.load() <= backlog_limit.load() / 2) {
        reader_waiting = false;
        if (connection_is_live())
            connection->resume_reading();
    }
}

void Router::on_connection_failure(uint4 reason) { post_quietly(new RouterHelpers::ev_conn_closed(this, reason)); }

uint4 Router::open_session(Node* client)
{
    uint4 candidate = last_session_no == 0xFFFFFFFFu ? 1 : last_session_no + 1;
    while (routes.count(candidate) != 0)
        candidate = candidate == 0xFFFFFFFFu ? 1 : candidate + 1;
    if (!connection_is_live() || !node_is_live(client))
        return 0;
    last_session_no = candidate;
    add_route(candidate, client);
    TEV_TRACE(router, "session %u opened", candidate);
    return candidate;
}

void Router::add_route(uint4 session_no, Node* client)
{
    SharedPtr<route_type> route(new route_type{client, session_no});
    if (routes.empty() && connection_is_live())
        connection->attach();
    routes[session_no] = route;
}

void Router::close_session(uint4 session_no)
{
    auto it = routes.find(session_no);
    if (it == routes.end())
        return;
    TEV_TRACE(router, "session %u closed", session_no);
    Message closed(session_no, MessageType::session_closed);
    send_message(closed);
    routes.erase(session_no);
    if (routes.empty() && connection_is_live())
        connection->detach();
}

void Router::receive(SharedPtr<Event>& event)
{
    uint4 type = event->get_type();
    if (type == RouterHelpers::ev_message_received_type::event_id) {
        auto* received = dynamic_cast<RouterHelpers::ev_message_received_type*>(event.get());
        if (received) {
            // Released first: handling may delete the router.
            release_backlog(received->message);
            handle_message(received->message);
        }
    } else if (type == RouterHelpers::ev_conn_closed::event_id) {
        auto* closed = dynamic_cast<RouterHelpers::ev_conn_closed*>(event.get());
        if (closed)
            handle_lost_connection(closed->reason);
    }
}

const char* Router::close_reason_text(uint4 reason)
{
    switch (reason) {
    case 1: return "Specified object does not exist";
    case 2: return "Insufficient resources";
    case 3: return "The server object was deleted or shut down";
    default: return "";
    }
}

void Router::handle_message(Message& message)
{
    trace_message("received", message);
    try {
        uint4 session_no = message.get_session_no();
        uint4 type = message.get_message_type();
        auto it = routes.find(session_no);
        if (it == routes.end()) {
            if (type == MessageType::session_closed || type == MessageType::rejected)
                return;
            Message reject(session_no, MessageType::rejected);
            reject.add_uint4(RejectReason::unknown_session);
            reject.add_uint4(message.length());
            reject.add_bytes(message.get_storage(), message.length());
            send_message(reject);
            return;
        }
        SharedPtr<route_type> route = it->second;
        Node* client = route->client;
        if ((type == MessageType::session_closed_reason || type == MessageType::rejected) &&
            message.length() < message.get_header_length() + 4) {
            // A close or rejection without its reason: the peer no longer
            // speaks the protocol, so its link ends rather than only the
            // sessions (the socket would stay open with none left).
            TEV_TRACE(router, "message type %u without its reason: the link ends", unsigned(type));
            end_link(LinkFailure::other);
            return;
        }
        if (type == MessageType::session_closed) {
            routes.erase(session_no);
            if (node_is_live(client))
                client->on_session_closed(this, session_no, SessionEnd::closed, StrAsc());
            return;
        }
        if (type == MessageType::session_closed_reason) {
            uint4 reason = message.Packet::read_uint4();
            routes.erase(session_no);
            if (node_is_live(client))
                client->on_session_closed(this, session_no, reason, close_reason_text(reason));
            return;
        }
        if (type == MessageType::rejected) {
            uint4 reason = message.Packet::read_uint4();
            if (reason == RejectReason::unknown_session) {
                routes.erase(session_no);
                if (node_is_live(client))
                    client->on_session_closed(this, session_no, SessionEnd::orphaned, "Orphaned session");
                return;
            }
        }
        message.set_read_index(message.get_header_length());
        if (node_is_live(client))
            client->on_message(this, message);
        else
            routes.erase(session_no);
    } catch (const std::exception& e) {
        TEV_TRACE(router, "Exception thrown while handling a message: %s", e.what());
        handle_lost_connection(LinkFailure::other);
    }
}

void Router::end_link(uint4 reason)
{
    // Closed before the nodes hear of it: one that opens a session from its
    // callback gets a fresh connection, which a later close would cut.
    if (connection_is_live())
        connection->detach();
    handle_lost_connection(reason);
}

void Router::handle_lost_connection(uint4 reason)
{
    TEV_TRACE(router, "connection lost (reason %u): %zu sessions end", reason, routes.size());
    std::vector<SharedPtr<route_type>> lost;
    for (auto& route : routes)
        lost.push_back(route.second);
    routes.clear();
    uint4 code = reason == LinkFailure::heart_beat ? SessionEnd::heart_beat_lost : SessionEnd::link_lost;
    const char* text = reason == LinkFailure::remote_disconnect ? "remote disconnect"
                       : reason == LinkFailure::heart_beat      ? "heart beat triggered"
                                                                : "unrecognised failure";
    for (auto& route : lost)
        if (node_is_live(route->client))
            route->client->on_session_closed(this, route->session_no, code, text);
}

StrAsc Router::get_remote_address() { return connection_is_live() ? connection->get_remote_address() : StrAsc(); }

bool Router::is_remote() { return connection_is_live() && connection->is_remote(); }

// Stub

namespace {

struct AnswerTexts {
    StrUni first;
    StrUni second;
};

AnswerTexts& answer_texts()
{
    static auto* texts = new AnswerTexts;
    return *texts;
}

bool server_is_live(const Server* server) { return InstanceValidator::is_valid_instance<Server>(server); }

} // namespace

Stub::Stub(Server* owner, Connection* connection) : Router(connection), owner(owner)
{
    if (server_is_live(owner))
        owner->add_stub(this);
}

Stub::~Stub() = default;

void Stub::set_first_answer_text(const char* text) { answer_texts().first = StrUni(StrAsc(text ? text : ""), true); }

void Stub::set_second_answer_text(const char* text)
{
    answer_texts().second = StrUni(StrAsc(text ? text : ""), true);
}

void Stub::on_connection_message(Message& message)
{
    uint4 session_no = message.get_session_no();
    if (owner != nullptr) {
        Server* handler = owner;
        owner = nullptr;
        if (server_is_live(handler))
            on_session_open(session_no, handler);
    }
    if (message.get_message_type() == MessageType::stub_query) {
        Message answer(session_no, MessageType::stub_answer);
        answer.add_wstr(answer_texts().first);
        answer.add_wstr(answer_texts().second);
        send_message(answer);
        return;
    }
    Router::on_connection_message(message);
}

void Stub::on_connection_failure(uint4 reason)
{
    handle_lost_connection(reason);
    if (owner != nullptr && server_is_live(owner))
        owner->remove_stub(this);
    owner = nullptr;
    delete this;
}

void Stub::end_link(uint4 reason)
{
    if (connection_is_live())
        connection->detach();
    on_connection_failure(reason);
}

void Stub::on_session_open(uint4 session_no, Server* handler)
{
    add_route(session_no, handler);
    if (server_is_live(handler))
        handler->on_stub_session(this, session_no);
}

void Stub::close_session(uint4 session_no, uint4 reason)
{
    if (routes.count(session_no) == 0)
        return;
    Message closed(session_no, MessageType::session_closed_reason);
    closed.add_uint4(reason);
    send_message(closed);
    routes.erase(session_no);
    if (routes.empty()) {
        if (connection_is_live())
            connection->detach();
        delete this;
    }
}

void Stub::reject_message(Message& message, uint4 reason)
{
    Message reject(message.get_session_no(), MessageType::rejected);
    reject.add_uint4(reason);
    reject.add_uint4(message.length());
    reject.add_bytes(message.get_storage(), message.length());
    send_message(reject);
}

// Server

Server::~Server()
{
    while (!stubs.empty()) {
        Stub* stub = *stubs.begin();
        delete stub;
        stubs.erase(stub);
    }
}

void Server::on_stub_session(Stub* stub, uint4) { remove_stub(stub); }

void Server::hook(uint4) {}

void Server::add_stub(Stub* stub) { stubs.insert(stub); }

void Server::remove_stub(Stub* stub) { stubs.erase(stub); }

void Server::delete_stub(Stub* stub)
{
    if (stubs.erase(stub) != 0)
        delete stub;
}

} // namespace Tev::Messaging
