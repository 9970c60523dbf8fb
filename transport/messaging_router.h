// The Veyra messaging router: numbered sessions multiplexed over one
// connection.
//
// A Node owns sessions (a server client, the launcher-toolbar client, the
// messaging server). A Router hands out session numbers, passes its nodes'
// messages to its Connection, and routes what arrives back to the node of
// the message's session. The Connection is the transport below: TCP
// (Tev::Win32::SocketConnection) or the in-process engine; it frames and
// carries whole messages and keeps the heart beat. A Stub is the answering
// side: the router of a connection opened towards the program, owned by a
// Server until its first session arrives.
//
// The router's own message types and the reasons it passes on are in
// transport/messaging_types.h.
//
// Connections hand received messages and failures to the router from any
// thread; the router posts them to itself and acts on the thread of the
// event dispatcher (the GUI thread), where every node callback is made after
// the live-instance test. Messages posted and not yet delivered are the
// router's backlog; a connection that can pause its peer (TCP) asks before
// it reads whether the backlog is full, and reads again when the router
// says it has drained.
#pragma once

#include "foundation/critical_section.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/messaging_message.h"
#include "transport/messaging_types.h"

#include <atomic>
#include <map>
#include <set>

namespace Tev::Messaging {

class Router;
class Stub;

// The owner of sessions.
class Node : public InstanceValidator {
public:
    ~Node() override = default;

    // The session has ended; the router has forgotten it already. The reason
    // is a SessionEnd code, or the peer's CloseReason with its text.
    virtual void on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text) = 0;
    // A message on one of the node's sessions, read position after the header.
    virtual void on_message(Router* router, Message& message) = 0;
};

// The transport under a router. Every connection sends a heart beat (session
// 0, type 1) after an interval without outgoing messages (60000 ms unless
// set otherwise); one timer service, made by the first connection and
// deleted with the last, serves them all.
class Connection : public OneShotClient {
public:
    static constexpr uint4 default_heart_beat_interval = 60000;

    Connection();
    ~Connection() override;

    void on_one_shot_fired(uint4 id) override;
    // The router's first session starts the connection; its last one ends it.
    virtual void attach() {}
    virtual void detach() {}
    virtual void send_message(Message& message) = 0;
    virtual StrAsc get_remote_address() { return StrAsc(); }
    // False for a peer at 127.0.0.1 or [::1] (any port); true otherwise,
    // also without an address.
    virtual bool is_remote();

    // The router's backlog has drained after backlog_is_full told this
    // connection to wait; a connection that stopped reading goes on.
    virtual void resume_reading() {}

    // Starts the heart-beat interval again from now; called after sending.
    void reset_heart_beat();
    // Changes the interval and starts it again from now.
    void set_heart_beat_interval(uint4 interval_ms);
    uint4 get_heart_beat_interval() const { return heart_beat_interval; }

    Router* get_router() const { return router; }
    void set_router(Router* owner) { router = owner; }

protected:
    // Whether the router is still there to be told (it may have gone first).
    bool router_is_live() const;
    // Further timers of a connection on the shared service (its
    // on_one_shot_fired gets them too); disarm sets the id to 0.
    uint4 arm_timer(uint4 interval_ms);
    void disarm_timer(uint4& id);

    Router* router;
    uint4 heart_beat_timer;
    uint4 heart_beat_interval;
};

namespace RouterHelpers {

class ev_message_received_type : public Event {
public:
    static constexpr uint4 event_id = Tev::Event::register_type("ev_message_received_type");
    ev_message_received_type(EventReceiver* receiver, Message& received);
    // Shares the received bytes; kept in the event itself, not on the heap.
    Message message;
};

class ev_conn_closed : public Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("RouterHelpers", "ev_conn_closed");
    ev_conn_closed(EventReceiver* receiver, uint4 reason);
    uint4 reason;
};

} // namespace RouterHelpers

class Router : public EventReceiver {
public:
    struct route_type {
        Node* client;
        uint4 session_no;
    };
    using routes_type = std::map<uint4, SharedPtr<route_type>>;

    // A null connection is allowed; such a router opens no sessions.
    explicit Router(Connection* connection = nullptr);
    // Ends every session as a remote disconnect, then deletes the connection.
    ~Router() override;

    // Refused when this router has a live connection already or the given
    // one is not live; otherwise the router owns it from now on.
    bool set_connection(Connection* new_connection);
    Connection* get_connection() const { return connection; }

    void receive(SharedPtr<Event>& event) override;
    // To the connection when it lives; dropped otherwise.
    virtual void send_message(Message& message);
    // Any thread: posts the message (sharing its bytes) for routing.
    virtual void on_connection_message(Message& message);
    // Any thread: posts the loss of the connection (a LinkFailure).
    virtual void on_connection_failure(uint4 reason);
    // The new session's number; 0 when the connection or the client is not
    // live. The first session attaches the connection, which may throw.
    virtual uint4 open_session(Node* client);
    // Sends type 2 and forgets the session; the last one detaches the
    // connection. An unknown number does nothing.
    virtual void close_session(uint4 session_no);

    // The received messages posted and not yet delivered, as bytes: each
    // message counts its length and a fixed cost for its event, so that a
    // flood of small messages counts too. Any thread.
    uint8 get_backlog() const { return backlog.load(); }
    static constexpr uint8 default_backlog_limit = 4u << 20;
    static constexpr uint4 backlog_message_cost = 128;
    void set_backlog_limit(uint8 limit) { backlog_limit = limit; }
    // Asked by a connection before it reads: true while the backlog is above
    // its limit, and the connection should not read. Once deliveries have
    // brought the backlog down to half the limit, the router calls the
    // connection's resume_reading.
    bool backlog_is_full();

    // The connection's remote address and remote test (empty and false when
    // the connection is gone).
    StrAsc get_remote_address();
    bool is_remote();
    bool has_session(uint4 session_no) const { return routes.count(session_no) != 0; }
    uint4 session_count() const { return uint4(routes.size()); }

    // The text of a type 3 reason.
    static const char* close_reason_text(uint4 reason);
    // Whether the router lives: callers that may outlive it ask before each
    // call.
    static bool is_live(const Router* router);

protected:
    void add_route(uint4 session_no, Node* client);
    void handle_message(Message& message);
    void handle_lost_connection(uint4 reason);
    // The peer broke the session protocol: closes the connection (detach)
    // and ends every session with the reason.
    virtual void end_link(uint4 reason);
    bool connection_is_live() const;

    routes_type routes;
    Connection* connection;
    uint4 last_session_no;

private:
    // A delivered (or undeliverable) message leaves the backlog.
    void release_backlog(Message& message);

    std::atomic<uint8> backlog{0};
    std::atomic<uint8> backlog_limit{default_backlog_limit};
    // A connection was told to wait for the backlog to drain.
    std::atomic<bool> reader_waiting{false};
};

// The answering side: the router of a connection opened towards the program.
// It belongs to its server until the first message arrives, whose session it
// routes to the server; it deletes itself when its last session closes or
// its connection fails.
class Server;

class Stub : public Router {
public:
    Stub(Server* owner, Connection* connection);
    ~Stub() override;

    void on_connection_message(Message& message) override;
    void on_connection_failure(uint4 reason) override;
    // Routes the session to the handler and tells it.
    virtual void on_session_open(uint4 session_no, Server* handler);
    using Router::close_session;
    // Sends type 3 with the reason; the last session detaches the connection
    // and deletes the stub.
    virtual void close_session(uint4 session_no, uint4 reason);
    // Sends type 4: the reason, the message's length and the message.
    virtual void reject_message(Message& message, uint4 reason);

    Server* get_owner() const { return owner; }

    // The two texts of every stub's answer to a stub query (UTF-8; empty
    // until set).
    static void set_first_answer_text(const char* text);
    static void set_second_answer_text(const char* text);

protected:
    // Closes the connection and, as a failed connection does, ends the
    // sessions and the stub.
    void end_link(uint4 reason) override;

private:
    Server* owner;
};

// Holds the stubs of its connections until their first sessions arrive, and
// deletes those it still holds when it goes. The sessions handed to it are
// served through the Node operations of a class derived from it.
class Server : public Node {
public:
    Server() = default;
    // Deletes the stubs still held, lowest address first.
    ~Server() override;

    // The stub has routed its first session to this server and no longer
    // refers to it; the base lets the stub go (without deleting it).
    virtual void on_stub_session(Stub* stub, uint4 session_no);
    virtual void hook(uint4 value);

    void add_stub(Stub* stub);
    // Takes the stub out without deleting it.
    void remove_stub(Stub* stub);
    // Takes the stub out and deletes it, when held.
    void delete_stub(Stub* stub);
    const std::set<Stub*>& get_stubs() const { return stubs; }

protected:
    std::set<Stub*> stubs;
};

} // namespace Tev::Messaging
