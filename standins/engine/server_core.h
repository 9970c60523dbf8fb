// The server side of our stand-in for the data-collection server: what a
// Veyra client finds at the other end of its router, whether it reaches the
// server in process (the engine library) or over TCP. The core knows nothing
// of either: each connection is a Link that carries whole messages, and
// everything here runs on the engine's one thread.
//
// What it answers so far:
// - the session layer: the first message on a link opens its session; a
//   message on an unknown session is rejected (type 4, reason 3, with the
//   message's first max_rejection_echo bytes), except closings and
//   rejections, which are ignored; type 2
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
//   same user, up to max_sessions_per_link sessions on a link.
// - any other command: a registered handler on a logged-on session; without
//   log-on, or from an account whose access level is below the level set for
//   the command, a rejection with reason 4 (no access); without a handler one
//   with reason 1 (unsupported).
// - faults per message type received (fault_plan.h), and a log of every
//   message received and sent as lines "in S T HEX" and "out S T HEX".
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/fault_plan.h"
#include "transport/messaging_message.h"
#include "transport/messaging_types.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Standin {

using Tev::Messaging::Message;

// The session layer's types, and the server's own.
namespace MessageType {
using namespace Tev::Messaging::MessageType;
constexpr uint4 logon = 124;
constexpr uint4 logon_ack = 125;
constexpr uint4 attach_session = 127;
constexpr uint4 challenge_request = 927;
constexpr uint4 challenge = 928;
constexpr uint4 challenge_response = 929;
constexpr uint4 challenge_ack = 930;
} // namespace MessageType

namespace RejectReason = Tev::Messaging::RejectReason;
namespace CloseReason = Tev::Messaging::CloseReason;

// One connection into the core, whatever carries it.
class Link {
public:
    virtual ~Link() = default;
    // Sends one whole message to the client.
    virtual void send(Message& message) = 0;
};

// Access levels: an account may use the commands whose level is at most its own.
constexpr uint4 full_access = 0xFFFFFFFF;

struct Account {
    StrUni name;
    StrUni password;
    uint4 access = full_access;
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
        uint4 access = full_access;
        // A session attached to an object of the server (a device or a
        // broker) by a command of another session: its name and identifier.
        StrUni object_name;
        uint4 object_id = 0;
        // The application named at log-on.
        StrUni application;
        // Unique in the server's lifetime, so that a session is told from a
        // later one of the same number on a later link.
        std::uint64_t serial = 0;
        // The serials of the sessions it was opened from (127 or an object
        // session), the nearest last; empty for a session that logged on.
        std::vector<std::uint64_t> opened_from;
        // Whether it is that session or was opened from it, at any remove.
        bool descends_from(std::uint64_t ancestor) const
        {
            return serial == ancestor ||
                std::find(opened_from.begin(), opened_from.end(), ancestor) != opened_from.end();
        }
    };

    // A command of a logged-on session; the read position stands after the
    // header.
    using Command = std::function<void(ServerCore& core, Link& link, Session& session, Message& message)>;

    explicit ServerCore(ServerOptions options = {});

    void set_options(const ServerOptions& new_options) { options = new_options; }
    const ServerOptions& get_options() const { return options; }

    // Later parts of the stand-in add their commands here.
    void add_command(uint4 message_type, Command command);
    // The command registered for the type (empty when none), so that a later
    // part can take a command over and still hand it what it does not serve.
    Command command_of(uint4 message_type) const;
    // Told of every accepted log-on (124 or 929), after its acknowledgement.
    using LogonWatcher = std::function<void(ServerCore& core, Link& link, Session& session)>;
    void add_logon_watcher(LogonWatcher watcher) { logon_watchers.push_back(std::move(watcher)); }

    void on_link_message(Link& link, Message& message);
    // The link has ended; its sessions go.
    void on_link_closed(Link& link);

    // A rejection echoes at most this many bytes of the message (its header
    // first), so a client's large message does not come back whole.
    static constexpr uint4 max_rejection_echo = 1024;
    // Sessions one link may hold; 127 beyond them closes the new session
    // with reason 2 (insufficient resources), and no further object session
    // opens.
    static constexpr std::size_t max_sessions_per_link = 256;

    // Type 4: the reason, the length of what is echoed and the message's
    // bytes up to max_rejection_echo.
    void reject(Link& link, Message& message, uint4 reason);

    // Sends a message to the client, through the log and the fault of the
    // message being answered. Commands answer through here.
    void send(Link& link, Message& message);
    // The result code of the command being handled: the outcome fault's
    // value when one is set, else the normal one.
    uint4 outcome(uint4 normal) const;
    // Opens a further session on the link for the user of `owner` (a device
    // or broker session); null when the number is 0 or already open, or the
    // link holds max_sessions_per_link sessions.
    Session* attach_session(Link& link, uint4 number, const Session& owner);
    // Whether the link holds max_sessions_per_link sessions.
    bool link_full(Link& link) { return links[&link].sessions.size() >= max_sessions_per_link; }
    // Closes a session from the server's side: type 3 with the reason.
    void close_session(Link& link, uint4 number, uint4 reason);
    // The links where the session is open.
    std::vector<Link*> links_with_session(uint4 number) const;
    // Whether the session is open on that very link (which may have gone).
    bool session_open(const Link* link, uint4 number) const;
    // Whether the session of that serial is still open anywhere.
    bool session_alive(std::uint64_t serial) const;
    // Drops the entries (each with `link` and `session`) whose session is no
    // longer open on their link: what a closed session had asked for.
    template <typename Entry>
    void forget_closed(std::vector<Entry>& entries) const
    {
        std::erase_if(entries, [this](const Entry& entry) { return !session_open(entry.link, entry.session); });
    }
    // Forgets the closed entries, then copies out those of the device (each
    // entry has a `device` too): the ones a change of that device is told to,
    // apart from the list, which telling them may change.
    template <typename Entry>
    std::vector<Entry> open_entries_of(std::vector<Entry>& entries, const std::string& device) const
    {
        forget_closed(entries);
        std::vector<Entry> found;
        for (const Entry& entry : entries)
            if (entry.device == device)
                found.push_back(entry);
        return found;
    }
    // Sends the message on every link where its session is open; how many.
    std::size_t send_to_session(Message& message);

    FaultPlan& faults() { return fault_plan; }
    // A full server refuses every session asked for beside another (the
    // answer of one whose sessions are all in use, CloseReason
    // insufficient_resources), while the sessions it has go on.
    void set_refusing_sessions(bool on) { refusing_sessions = on; }
    // A muted server sends nothing at all (answers, notices, heart beats),
    // as one that has hung; it still reads.
    void set_muted(bool on) { muted = on; }
    bool is_muted() const { return muted; }
    // The access level a command needs (0 unless set).
    void set_required_access(uint4 message_type, uint4 level);

    using LogSink = std::function<void(const std::string& line)>;
    // Receives a line for every message received and sent; null: no log.
    void set_log_sink(LogSink sink) { log_sink = std::move(sink); }
    // Runs work after so many milliseconds, on the core's thread; delayed
    // answers need it (without it they go at once).
    using Delay = std::function<void(uint4 ms, std::function<void()> work)>;
    void set_delay(Delay delay) { run_later = std::move(delay); }
    // Runs work on the core's thread after so many milliseconds; callable
    // from any thread once the delay is set (a serial port's reader hands
    // its bytes over this way). False when there is no delay to run it.
    bool later(uint4 ms, std::function<void()> work) const
    {
        if (!run_later)
            return false;
        run_later(ms, std::move(work));
        return true;
    }

    // The sessions open on a link (tests and diagnostics).
    std::vector<uint4> sessions_of(Link& link) const;
    bool is_logged_on(Link& link, uint4 session_no) const;
    std::size_t link_count() const { return links.size(); }

private:
    struct LinkState {
        bool opened = false;   // its first session has been opened
        std::map<uint4, Session> sessions;
        // Tells a link from a later one at the same address.
        std::uint64_t serial = 0;
    };

    // Applies the fault of a received message that replaces its handling;
    // false when it did.
    bool fault_instead(Link& link, LinkState& state, Session& session, Message& message);
    void log_message(const char* direction, Message& message);
    uint4 access_of(const StrUni& name) const;

    void answer_stub_query(Link& link, uint4 session_no);
    void handle_session_message(Link& link, LinkState& state, Session& session, Message& message);
    void handle_logon(Link& link, Session& session, Message& message);
    void handle_challenge_request(Link& link, Session& session, Message& message);
    void handle_challenge_response(Link& link, LinkState& state, Session& session, Message& message);
    void handle_attach(Link& link, Session& session, Message& message);
    // The account of the name (letter case ignored), or null.
    const Account* find_account(const StrUni& name) const;
    bool check_password(const StrUni& name, const StrUni& password) const;
    bool check_digest(const StrUni& name, const unsigned char client_nonce[4], const unsigned char server_nonce[4],
                      const unsigned char digest[16]) const;
    void tell_logon(Link& link, Session& session);
    // A new session entry of the link, with its serial.
    Session& new_session(LinkState& state, uint4 number);

    ServerOptions options;
    std::map<uint4, Command> commands;
    std::vector<LogonWatcher> logon_watchers;
    std::map<Link*, LinkState> links;
    std::uint64_t last_link_serial = 0;
    std::uint64_t last_session_serial = 0;
    FaultPlan fault_plan;
    std::map<uint4, uint4> required_access;
    // The fault of the message being handled, for its answers.
    const Fault* answering = nullptr;
    LogSink log_sink;
    Delay run_later;
    bool muted = false;
    bool refusing_sessions = false;
};

// The 16-byte log-on digest: MD5 of the client nonce, the server nonce and
// each UTF-16 unit of the password, high byte first.
void logon_digest(const unsigned char client_nonce[4], const unsigned char server_nonce[4], const StrUni& password,
                  unsigned char digest[16]);

} // namespace Standin
