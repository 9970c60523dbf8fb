// One session request of Setwell: the server (address and port), the log-on
// (user name and password) and the station to edit, read from a command
// line in the form "--server-address=...", "--server-port=...",
// "--user-name=...", "--password=...", "--station=..." and
// "--write-strings=FOLDER", and written back as one line of the hand-off
// file in that same form, for the running instance to read.
//
// The hand-off line stands every value between braces without escaping, so
// an address, station or user name holding a brace, a double quote or a line
// end is refused when the request is read; the password goes into the line
// protected (hexadecimal digits only).
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace Setwell {

class DlgSession;

// Keys compare by their bytes upper-cased (ASCII letters only), the shorter
// first on a common prefix: "localhost_Ridge" and "LOCALHOST_ridge" are one.
struct KeyLess {
    bool operator()(const StrAsc& a, const StrAsc& b) const;
};

class Session {
public:
    static constexpr uint2 default_port = 6789;

    // Parses a command-line text (UTF-8, the program's name first or not).
    // Throws what Tev::CommandLine::parse throws (an undeclared option,
    // unmatched braces or quotation marks), and std::invalid_argument
    // "invalid server port" for a port that is not a number from 1 to 65535,
    // or naming the value that a hand-off line cannot carry.
    explicit Session(const StrAsc& command_line);
    virtual ~Session() = default;

    // The hand-off line, ended by a line feed, the password protected (throws
    // Tev::MsgExcept when the stored-secret key is not set up).
    void write(std::ostream& out) const;
    // The password was read from a hand-off line: turn it back to clear text.
    void unprotect_password();

    StrAsc key;
    StrAsc server_address{"localhost"};
    uint2 server_port = default_port;
    StrUni station;
    StrUni user_name;
    StrUni password;
    bool write_strings = false;
    StrAsc strings_folder;
    DlgSession* dialog = nullptr;   // not owned
};

using SessionHandle = Tev::SharedPtr<Session>;

// The program's own arguments as the command line meant them: a shell
// splits "--station={North Ridge}" at the blank, so an option whose value
// opens a brace takes the arguments after it, joined by one blank, up to
// the one that closes it; a value standing wholly between braces loses
// them ("{Summit}" is "Summit"), as braces group in a command line. An
// unclosed brace is left as it came (the parse refuses it).
std::vector<StrAsc> join_braced_arguments(const std::vector<StrAsc>& arguments);
// The process's command line (Tev::CommandLine::command_line_text of the
// joined arguments).
StrAsc own_command_line();

// The requests of hand-off lines, their passwords turned back to clear text;
// a line that does not read, or names no station, is dropped and the next
// one read.
std::vector<SessionHandle> read_requests(const std::vector<std::string>& lines);

// The open sessions of the running instance, one per server and station.
class SessionTable {
public:
    // The session already open under the request's key (the request is
    // dropped), or the request itself, entered now.
    SessionHandle take(const SessionHandle& request);
    // Removes the session's entry; false when the table is empty afterwards
    // (the program ends), true otherwise and when it was not there.
    bool remove(const Session& session);
    SessionHandle find(const StrAsc& key) const;
    std::size_t size() const { return sessions.size(); }
    bool empty() const { return sessions.empty(); }
    const std::map<StrAsc, SessionHandle, KeyLess>& get_sessions() const { return sessions; }

private:
    std::map<StrAsc, SessionHandle, KeyLess> sessions;
};

} // namespace Setwell
