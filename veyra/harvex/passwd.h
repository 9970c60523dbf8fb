// The user file of a current datalogger ("CPU:.tevpasswd"), which grants
// access to its web interface: a realm (the prompt a browser shows) and
// accounts, each a user name, a password and an access level.
//
// Format (8-bit text; a line ends at CR, LF or both; written with CR LF):
//   first line           the realm, as it stands (may be empty)
//   "#" ... line end     a comment, where a record could start
//   name:password[:level]
//     name      every character up to the first ":"; a line end before it
//               drops what was collected
//     password  up to the next ":" or line end: Base64 (RFC 4648, "="
//               padding) of the scrambled password bytes; without a level
//               field the level is 3, an empty level field is 0
//     level     decimal digits up to white space; any other character drops
//               the record and reading starts a new one after it
// White space separates records. A level above 3 drops the record. A last
// record that the stream ends without a line end is finished as if one
// followed, so writing the file back keeps that account.
//
// Scrambling (foundation/byte_scrambler.h) undoes itself; its 16-bit
// starting value must be the datalogger's. That value and the user name under
// which the datalogger knows its administrator are deployment settings
// (Passwd::Settings::load), never built in; the administrator's initial
// password comes from the caller.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <vector>

namespace Tev {

class Passwd {
public:
    enum AccessLevel : uint4 {
        access_none = 0,         // the account is disabled
        access_all = 1,          // administrative: may change files on the logger
        access_read_write = 2,
        access_read_only = 3,
    };

    struct User {
        StrAsc user_name;
        StrAsc password;
        uint4 access_level = access_read_only;
    };
    using accounts_type = std::vector<User>;

    // What the file format needs from the installation.
    struct Settings {
        // The environment variable that names the settings file, and the
        // file's name in the configuration folders (foundation/setting_file.h).
        // Its lines: "administrator <user name>" and "seed <value>" (decimal,
        // or hexadecimal after "0x"); "#" starts a comment line.
        static constexpr const char* file_variable = "TEV_LOGGER_USER_FILE_SETTINGS";
        static constexpr const char* file_name = "logger-user-file";

        StrAsc administrator;   // the datalogger's own name for its administrator
        uint2 seed = 0;         // starting value of the password scrambling

        // Reads the settings file; throws MsgExcept naming the file when it
        // cannot be read or lacks a value.
        static Settings load();
        static Settings load(const std::filesystem::path& path);
        // Where load() looks (the file need not exist).
        static std::filesystem::path location();

        // Settings from what a user typed, checked as a file's lines are;
        // throws MsgExcept saying which value cannot be used.
        static Settings from_entries(const StrAsc& administrator, const StrAsc& seed);
        // Starts the settings file with these values: its folder made for the
        // user alone when missing, the file readable and writable by the user
        // alone. Throws MsgExcept naming the file when one is there already
        // (it is never replaced) or it cannot be written.
        void create_file(const std::filesystem::path& path) const;
    };

    static constexpr const char* default_realm = "Default Realm";
    static constexpr const char* anonymous_name = "anonymous";
    static constexpr uint4 max_realm_length = 63;
    // A record fits the datalogger's line when the name's length plus four
    // thirds of the password's length (integer part) is at most this.
    static constexpr uint4 max_record_weight = 58;

    // The default file: realm "Default Realm", "anonymous" without a password
    // at level 3, then the administrator with initial_password at level 1.
    // The first form reads the settings file (Settings::load throws when it
    // is missing), the second takes them as given.
    explicit Passwd(const StrAsc& initial_password);
    Passwd(const StrAsc& initial_password, const Settings& settings);
    virtual ~Passwd() = default;

    // Replaces realm and accounts by what the stream holds, then adds the
    // default accounts that are missing ("anonymous" first when no account
    // has that name, whatever its case; the administrator last when no
    // account has level 1) and gives an empty realm the default. False when
    // the stream failed before its end; what was read until then is kept.
    bool read(std::istream& in);
    void write(std::ostream& out) const;

    const StrAsc& get_realm() const { return realm; }
    // Line ends become spaces; cut to 63 characters.
    void set_realm(const StrAsc& text);
    // Whether the last read (or the construction) added a default account.
    bool get_defaults_added() const { return defaults_added; }

    // The editor changes the accounts directly.
    accounts_type& get_accounts() { return accounts; }
    const accounts_type& get_accounts() const { return accounts; }
    // The first account whose name equals the given one without regard to
    // case; the end when none.
    accounts_type::iterator find_user(const StrAsc& name);

    // Whether the datalogger can parse the account's line.
    static bool fits(const User& account);

    const Settings& get_settings() const { return settings; }

private:
    void add_defaults();

    Settings settings;
    StrAsc initial_password;
    StrAsc realm;
    accounts_type accounts;
    bool defaults_added = false;
};

} // namespace Tev
