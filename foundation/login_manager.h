// The login store: the server logins a program remembers. It keeps the
// addresses of the data-collection servers the user logged on to, most recent
// first, and for each one, when the user asked for it, the user name and the
// password, in "login.xml" in the folder "sys\inifiles\" of a server
// product's working directory:
//
//   <login automatic="false" locked="false" max-logins="30">
//     <server name="host:6789">
//       <username>operator</username>
//       <password>9f6fc49064b32f54635d3cdafe12d2ab</password>
//     </server>
//     <server name="other-host"/>
//   </login>
//
// Passwords are written as protected text (foundation/protected_text.h),
// never in clear, and never reach a log or the trace. The file is replaced
// atomically with mode 0600 in a folder of mode 0700. Without a key for
// stored passwords the store still works and simply writes no user name or
// password (remembers_secrets says why). A locked store is the file as an
// administrator wrote it: the program neither trims nor writes it.
//
// Reading is forgiving: a missing, unreadable or malformed file, a bad
// "locked" or "max-logins" value, or a "server" with a user name but no
// "password" ends the reading quietly with the logins read so far (the
// default login when there are none). Since the next save would then drop
// what could not be read, the file is first copied to "login.xml.bad" beside
// it. Not thread-safe: one thread (the GUI's) uses a store.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <istream>
#include <list>

namespace Tev {

class LoginManager {
public:
    // One remembered login.
    struct login_type {
        // Host, optionally ":" and a port; "[v6 address]:port" for IPv6.
        StrAsc address = "localhost";
        StrUni user_name;
        // In clear, in memory only.
        StrUni password;
        // The user name and password are written to the file.
        bool remember = false;
    };

    // The store of the product's working directory (Win32::get_work_dir):
    // its folder and file name and the default login; touches no file.
    // Throws what get_work_dir throws for a version of fewer than two parts.
    LoginManager(const StrAsc& product_name, const StrAsc& product_version);
    // Wipes the passwords held in memory.
    virtual ~LoginManager();
    LoginManager(const LoginManager&) = delete;
    LoginManager& operator=(const LoginManager&) = delete;

    // Replaces the logins and the three settings by what the file holds.
    // Never throws; see the top of this file.
    void load();
    // As load, from a stream; false when the reading ended before the end.
    bool read(std::istream& in);
    // Writes the file, unless the store is locked. Throws
    // Tev::Win32::OsException "Failed to create the Login File" when it cannot
    // be written, and what Tev::create_dir_path throws for its folder.
    void save();
    // Records a successful log-on as the most recent login: sets automatic,
    // replaces the login of the same address (compared without regard to
    // ASCII case) and, unless the store is locked, trims the list to
    // max_logins and saves. A failed save leaves the list changed in memory.
    void add_login(const StrAsc& address, const StrUni& user_name, const StrUni& password, bool remember,
                   bool automatic);

    // The current login (the first one) and its parts. Each throws
    // std::logic_error "No logins available" when the list is empty.
    const StrAsc& get_server_address() const;
    // The host without brackets and port (Tev::parse_host_and_port).
    StrAsc get_server_name() const;
    // server_port of the address.
    uint2 get_server_port() const;
    const StrUni& get_user_name() const;
    const StrUni& get_password() const;

    // The folder of the current server's own files: folder, and, unless the
    // current login's host is "localhost", "::1" or "127.0.0.1" (any letter
    // case) or there is no login, the host and a separator (the one the
    // folder uses, as add_path_separator adds it). The host becomes
    // one folder name: ":", "/" and "\" become "_", and so does each dot of
    // "..", so a typed host never leads outside the store's folder.
    StrAsc get_server_folder() const;

    // Whether save writes the user names and passwords of remembered logins;
    // false without a key for stored passwords, with the reason (which names
    // the key file, for the program to say once) in reason.
    bool remembers_secrets(StrAsc* reason = nullptr) const;

    // The store's state, read directly by callers; only load, read and
    // add_login change it.
    StrAsc file_name;               // folder + "login.xml"
    std::list<login_type> logins;   // most recent first; never empty after construction or load
    bool automatic = false;         // the user's choice of automatic log-on
    StrAsc folder;                  // working directory + "sys\inifiles\"
    int4 max_logins = 30;           // below 1 counts as 1
    bool locked = false;            // read-only for the program

private:
    // The logins of the file could not all be read: it is copied aside
    // before the next save replaces it.
    bool keep_aside = false;
};

// The TCP port of a server address: the port that Tev::parse_host_and_port
// finds, or 6789 when it finds none or 0.
uint2 server_port(const StrAsc& address);

} // namespace Tev
