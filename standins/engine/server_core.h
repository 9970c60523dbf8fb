// The server side of our stand-in for the data-collection server: what a
// Veyra client finds at the other end of its router, whether it reaches the
// server in process (the engine library) or over TCP. The core knows nothing
// of either: each connection is a Link that carries whole messages, and
// everything here runs on the engine's one thread.
//
// What it answers so far:
// - the session layer: the first message on a link opens its session; a
//   message on an unknown session is rejected (type 4, reason 3, with the
//   message), except closings and rejections, which are ignored; type 2
//   closes a session, type 4 with reason 3 too; heart beats (type 1) are
//   dropped; a stub query (type 5) on any session gets type 6 with the
//   server name and the interface version.
// - log-on: 124 {transaction, name, password, application} is answered by
//   125 {transaction, accepted}; the challenge 927 {transaction, name,
//   application} by 928 {session, 4-byte server nonce, byte string}, whose
//   response 929 {session, name, 4-byte client nonce, uint4 16, MD5 of the
//   client nonce, the server nonce and the password's UTF-16 units high
//   byte first} is answered by 930 {transaction of the 927, accepted}.
//   Without accounts every name is accepted.
// - 127 {new session} on a logged-on session opens that session for the
//   same user.
// - any other command: a registered handler on a logged-on session; without
//   log-on a rejection with reason 4 (no access), without a handler one with
//   reason 1 (unsupported).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "transport/messaging_message.h"

#include <functional>
#include <map>
#include <vector>

namespace Standin {

using Tev::Messaging::Message;

namespace MessageType {
constexpr uint4 heart_beat = 1;
constexpr uint4 session_closed = 2;
constexpr uint4 session_closed_reason = 3;
constexpr uint4 rejected = 4;
constexpr uint4 stub_query = 5;
constexpr uint4 stub_answer = 6;
constexpr uint4 logon = 124;
constexpr uint4 logon_ack = 125;
constexpr uint4 attach_session = 127;
constexpr uint4 challenge_request = 927;
constexpr uint4 challenge = 928;
constexpr uint4 challenge_response = 929;
constexpr uint4 challenge_ack = 930;
} // namespace MessageType

namespace RejectReason {
constexpr uint4 unsupported = 1;
constexpr uint4 unknown_session = 3;
constexpr uint4 no_access = 4;
} // namespace RejectReason

// One connection into the core, whatever carries it.
class Link {
public:
    virtual ~Link() = default;
    // Sends one whole message to the client.
    virtual void send(Message& message) = 0;
};

struct Account {
    StrUni name;
    StrUni password;
};

struct ServerOptions {
    StrUni server_name{u"harvex-standin"};
    // At least "1.3.13.1", so clients log on by challenge.
    StrUni interface_version{u"1.3.14.2"};
    // Empty: every log-on is accepted.
    std::vector<Account> accounts;
};

class ServerCore {
public:
    struct Session {
        uint4 number = 0;
        bool logged_on = false;
        StrUni user;
        // Between 927 and 929.
        bool challenged = false;
        uint4 challenge_transaction = 0;
        unsigned char server_nonce[4]{};
    };

    // A command of a logged-on session; the read position stands after the
    // header.
    using Command = std::function<void(ServerCore& core, Link& link, Session& session, Message& message)>;

    explicit ServerCore(ServerOptions options = {});

    void set_options(const ServerOptions& new_options) { options = new_options; }
    const ServerOptions& get_options() const { return options; }

    // Later parts of the stand-in add their commands here.
    void add_command(uint4 message_type, Command command);

    void on_link_message(Link& link, Message& message);
    // The link has ended; its sessions go.
    void on_link_closed(Link& link);

    // Type 4: the reason, the message's length and its bytes.
    static void reject(Link& link, Message& message, uint4 reason);

    // The sessions open on a link (tests and diagnostics).
    std::vector<uint4> sessions_of(Link& link) const;
    bool is_logged_on(Link& link, uint4 session_no) const;
    std::size_t link_count() const { return links.size(); }

private:
    struct LinkState {
        bool opened = false;   // its first session has been opened
        std::map<uint4, Session> sessions;
    };

    void answer_stub_query(Link& link, uint4 session_no);
    void handle_session_message(Link& link, LinkState& state, Session& session, Message& message);
    void handle_logon(Link& link, Session& session, Message& message);
    void handle_challenge_request(Link& link, Session& session, Message& message);
    void handle_challenge_response(Link& link, LinkState& state, Session& session, Message& message);
    void handle_attach(LinkState& state, Session& session, Message& message);
    // The account of the name (letter case ignored), or null.
    const Account* find_account(const StrUni& name) const;
    bool check_password(const StrUni& name, const StrUni& password) const;
    bool check_digest(const StrUni& name, const unsigned char client_nonce[4], const unsigned char server_nonce[4],
                      const unsigned char digest[16]) const;

    ServerOptions options;
    std::map<uint4, Command> commands;
    std::map<Link*, LinkState> links;
};

// The 16-byte log-on digest: MD5 of the client nonce, the server nonce and
// each UTF-16 unit of the password, high byte first.
void logon_digest(const unsigned char client_nonce[4], const unsigned char server_nonce[4], const StrUni& password,
                  unsigned char digest[16]);

} // namespace Standin
