// Veyra::ClientBase: the base of every operation run against a Veyra server,
// the engine in process or a Harvex server over TCP. A client opens its own
// session on a shared Tev::Messaging::Router, learns the server's name and
// interface version, logs on and then hands over to its subclass; a second
// client can share the log-on of a ready one through message 127.
//
// Messages (header {uint4 session, uint4 type}, numbers big-endian, wstr =
// uint4 count and big-endian UTF-16 units, bool = one byte, non-zero true):
//   5   to server, own session      (empty) interface-version query
//   6   from server                 wstr server name, wstr interface version
//   927 to server, own session      uint4 transaction, wstr name, wstr application
//   928 from server                 uint4 session A, 4 bytes server nonce, byte string
//   929 to server, on session A     uint4 A, wstr name, 4 bytes client nonce,
//                                   uint4 16, MD5(client nonce, server nonce,
//                                   password units high byte first)
//   930 from server                 uint4 transaction, bool accepted
//   124 to server, own session      uint4 transaction, wstr name, wstr password,
//                                   wstr application (password in clear)
//   125 from server                 uint4 transaction, bool accepted
//   127 to server, other's session  uint4 session of the new client
//   4   from server                 uint4 reason (1 unsupported, 4 no access)
//   189 from server                 uint4 server value
//   969 from server                 (nothing read) a snapshot was restored
//
// Servers from interface version "1.3.13.1" log on by challenge; older ones
// only take the password in clear (124), which a client sends only when
// set_allow_plain_logon(true) was called: otherwise the start fails with
// failure_plain_logon_refused. The challenge is answered once, and only
// while logging on by challenge, so a server cannot make the client digest
// its password at other times.
//
// Everything runs on the GUI thread. The router calls on_message and
// on_session_closed only while the client is live; nothing here throws out
// of those calls, whatever the server sends.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"
#include "transport/messaging_router.h"

#include <exception>
#include <ostream>

namespace Veyra {

class ClientBase : public Tev::Messaging::Node {
public:
    using Router = Tev::Messaging::Router;
    using Message = Tev::Messaging::Message;

    enum state_type { state_standby = 0, state_logging_on = 1, state_ready = 2 };

    // Codes of on_clientbase_failure.
    enum failure_type {
        failure_unknown = 0,
        failure_invalid_logon = 1,        // log-on refused, or its answer unreadable
        failure_session_broken = 2,
        failure_unsupported = 3,          // server message 4 with reason 1
        failure_security = 4,             // server message 4 with reason 4
        failure_plain_logon_refused = 5,  // the server only takes the password in clear
    };

    class exc_invalid_state : public std::exception {
    public:
        const char* what() const noexcept override { return "Invalid state for attempted operation"; }
    };

    // Server-side value of messages 189, 392 and 438 until a server says otherwise.
    static constexpr uint4 default_server_value = 5000;

    ClientBase();
    // Finishes the client.
    ~ClientBase() override;
    ClientBase(const ClientBase&) = delete;
    ClientBase& operator=(const ClientBase&) = delete;

    // Each only in standby, else exc_invalid_state.
    void set_logon_name(const StrUni& name);
    void set_logon_password(const StrUni& password);
    void set_application_name(const StrUni& name);
    // Whether the password may be sent in clear to a server older than
    // "1.3.13.1" (default: not). Copied to clients started from this one.
    void set_allow_plain_logon(bool allow);
    // Gives another client this one's log-on data (name, password,
    // application name, the permission above), for an operation that logs
    // on by itself on its behalf; exc_invalid_state unless that one is in
    // standby.
    void copy_logon_to(ClientBase& other) const;

    // Opens a session on a router that has none yet and logs on. Throws
    // exc_invalid_state outside standby, std::invalid_argument "Invalid
    // router" for an empty router, one with sessions or one that cannot open
    // a session, and lets through what attaching the connection throws; the
    // client is then in standby and holds no router.
    virtual void start(Tev::SharedPtr<Router> router);
    // Shares the log-on of a ready client: a session of its own on the same
    // router, message 127 on the other's session, then ready at once. Throws
    // exc_invalid_state outside standby, std::invalid_argument "Invalid
    // other_client parameter" for a client that is null, gone, not ready, or
    // without a session of its own (lost, or started without one).
    virtual void start(ClientBase* other_client);
    // False: the base has nothing to cancel.
    virtual bool cancel();
    // Closes the session and returns to standby; nothing in standby.
    virtual void finish();

    void on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text) override;
    void on_message(Router* router, Message& message) override;

    // The text of a failure code (the code 0 text for unknown codes), in the
    // user's language once its string files are loaded.
    static StrAsc failure_text(uint4 code);
    static void format_failure(std::ostream& out, uint4 code);

    // Failure codes of the device and broker bases, the same numbers for both.
    enum object_failure_type {
        object_failure_unknown = 0,
        object_failure_logon = 1,
        object_failure_session = 2,
        object_failure_not_found = 3,       // no such device or broker
        object_failure_unsupported = 4,
        object_failure_security = 5,
        object_failure_plain_logon_refused = 6,
    };
    // The object failure a client-base failure becomes.
    static uint4 object_failure(uint4 client_code);
    // The text of an object failure, with the base's own text for "not
    // found"; empty for codes above 6.
    static StrAsc object_failure_text(uint4 code, const StrAsc& not_found_text);

    state_type get_state() const { return state; }
    const Tev::SharedPtr<Router>& get_router() const { return router; }
    uint4 get_session_no() const { return session_no; }
    uint4 get_transaction_no() const { return transaction_no; }
    const Tev::VersionNumber& get_server_interface_version() const { return server_interface_version; }
    const StrUni& get_server_name() const { return server_name; }
    uint4 get_server_value() const { return server_value; }
    const StrUni& get_logon_name() const { return logon_name; }
    const StrUni& get_application_name() const { return application_name; }
    bool get_allow_plain_logon() const { return allow_plain_logon; }
    // Whether the server closed the client's last session lost as one it
    // refused for want of room (CloseReason insufficient_resources: every
    // session it has is in use), not one that broke; cleared by a start.
    bool was_session_refused() const { return session_refused; }

protected:
    virtual void on_clientbase_ready() = 0;
    virtual void on_clientbase_failure(uint4 code) = 0;
    // The own session was lost after log-on; failure 2 by default.
    virtual void on_clientbase_session_failure();
    // Message 969.
    virtual void on_snapshot_restored();

    // The number for the next command message.
    uint4 next_transaction_no() { return ++transaction_no; }
    // As start(other_client), but opens no session and sends nothing: the
    // client is ready on the other's router with session number 0, for a
    // subclass whose sessions are all opened through the other's session
    // (a device session attached by it). The same checks and throws.
    void start_without_session(ClientBase* other_client);
    // Throws Tev::SharedPtrException of the router when none is held.
    void send_message(Message& message);
    // A new session of this client on its router; 0 when the router has none to give.
    uint4 open_session();
    // Closes a session of this client on its router, when one is held.
    void close_session(uint4 number);
    // A session of this client the server closed with that reason.
    void note_session_closed(uint4 reason);

private:
    // The start checks and the log-on data of a ready client with a session
    // (one started without a session has none to share); a session of this
    // client's own opened when asked for. Returns its number, or 0.
    uint4 take_logon_of(ClientBase* other, bool own_session);
    void on_server_identified(Message& message);
    void on_challenge(Message& message);
    void on_logon_answer(Message& message);
    // Ends a log-on: standby, session closed, failure reported.
    void fail_logon(uint4 code);

    bool session_refused = false;
    StrUni logon_name;
    StrUni logon_password;
    StrUni application_name;
    uint4 server_value;
    Tev::SharedPtr<Router> router;
    uint4 session_no;
    uint4 transaction_no;
    state_type state;
    Tev::VersionNumber server_interface_version;
    StrUni server_name;
    bool allow_plain_logon;
    // Set when 927 has gone out and no challenge has been answered since.
    bool awaiting_challenge;
};

} // namespace Veyra
