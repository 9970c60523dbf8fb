// The settings of the stand-in's devices and of the stand-in server itself,
// with their change notices. A setting is held as the value bytes of its
// block; a set value is checked against the server's own table of
// identifiers (which it knows, and the size of the fixed-size ones).
//
// On a device session:
//   304 {tran, byte, byte}  305 {tran, settings list} of every setting of the
//                           device; the session then hears changes as 305
//                           {tran, changed settings}, overrides as 306 {tran,
//                           overridden setting} with 1007 {0, 1, id, 0}, and
//                           the end of an override period as 307 {} with 1007
//                           {0, n, id 1 ...}
//   201 {}                  the same with 202 {settings list} (no tran);
//                           overrides are not told to such sessions
//   203 {tran, n, blocks}   231 {tran, n, pairs {id, code}}: code 0 set, 1
//                           not a setting of devices, 2 a value of the wrong
//                           size, 3 read-only, 4 the network is locked
//                           (for any session but the lock's holders)
//   287 {tran, 0}           opens the device's override period: 288 {tran,
//                           1, 0}, or {tran, 2, 0} while another session
//                           holds it
//   287 {tran, 1, block}    on the period's session and transaction: the
//                           value overrides the setting until the period
//                           ends; 288 {tran, 1, 1, id, code}
// On a logged-on session (the server's own settings):
//   101 {}                  102 {settings list} of every server setting,
//                           then 102 {changed settings} on each change
//   103 {tran, n, blocks}   123 {tran, n, pairs {id, code}}, codes as above
// A settings list is {uint4 count, count blocks {uint4 id, uint4 length,
// bytes}}. A command too short to read, or whose blocks run past it, is
// rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_network_lock.h"

#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 server_settings_advise = 101;
constexpr uint4 server_settings = 102;
constexpr uint4 set_server_settings = 103;
constexpr uint4 set_server_settings_ack = 123;
constexpr uint4 device_settings_old = 201;
constexpr uint4 device_settings_list_old = 202;
constexpr uint4 set_device_settings = 203;
constexpr uint4 set_device_settings_ack = 231;
constexpr uint4 override_device_settings = 287;
constexpr uint4 override_ack = 288;
constexpr uint4 device_settings = 304;
constexpr uint4 device_settings_list = 305;
constexpr uint4 device_settings_overridden = 306;
constexpr uint4 device_override_stopped = 307;
constexpr uint4 device_settings_failed = 309;
constexpr uint4 overridden_identifiers = 1007;
} // namespace MessageType

class ServerSettings {
public:
    // Per-setting result codes of 231 and 123.
    enum code_type : uint4 {
        code_set = 0,
        code_unknown = 1,
        code_invalid = 2,
        code_read_only = 3,
        code_network_locked = 4,
    };

    // Sets a setting (script): false when the identifier or the value does
    // not fit. The watchers hear of it.
    bool set_device_setting(ServerCore& core, const StrUni& device, uint4 id, const std::string& bytes,
                            bool read_only);
    bool set_server_setting(ServerCore& core, uint4 id, const std::string& bytes, bool read_only);
    // Holds any bytes under any identifier, unchecked, and tells the
    // watchers: a list a client must read past.
    void set_device_setting_raw(ServerCore& core, const StrUni& device, uint4 id, const std::string& bytes);
    // The value bytes held, or false.
    bool device_setting(const StrUni& device, uint4 id, std::string& bytes) const;
    bool server_setting(uint4 id, std::string& bytes) const;
    // Ends the device's override period: 307 and 1007 to its watchers.
    bool end_override(ServerCore& core, const StrUni& device);
    // The lock whose holders alone may set settings (none: anyone may).
    void set_lock(const ServerNetworkLock* new_lock) { lock = new_lock; }

    void install(ServerCore& core);

private:
    struct Value {
        std::string bytes;
        bool read_only = false;
    };
    using Values = std::map<uint4, Value>;
    struct Watcher {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        bool old_form = false;   // 201: 202 without a transaction
        std::string device;      // empty: the server's own settings
    };
    struct Override {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::vector<uint4> identifiers;
    };
    using Block = std::pair<uint4, std::string>;

    void enumerate(ServerCore& core, Link& link, ServerCore::Session& session, Message& message, bool old_form);
    void set_device(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void override_device(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void advise_server(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void set_server(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);

    // Sets the blocks on the device (empty: the server), answers with the
    // codes and tells the watchers of what changed.
    void set_values(ServerCore& core, Link& link, const ServerCore::Session& session, uint4 ack_type,
                    uint4 transaction, const std::vector<Block>& blocks, const std::string& device);
    // The code a set would get; applies it when it is 0.
    uint4 apply(Values& values, uint4 id, const std::string& bytes, bool device, bool locked);
    // Tells the watchers of the device (empty: of the server's settings)
    // about the changed blocks.
    void notify(ServerCore& core, const std::string& device, const std::vector<Block>& changed);

    std::map<std::string, Values> devices;
    Values server;
    std::vector<Watcher> watchers;
    std::map<std::string, Override> overrides;
    const ServerNetworkLock* lock = nullptr;
};

// Reads n blocks {id, length, bytes}; false when they run past the message.
bool read_blocks(Message& message, uint4 count, std::vector<std::pair<uint4, std::string>>& blocks);
// Appends a settings list of the blocks.
void add_blocks(Message& message, const std::vector<std::pair<uint4, std::string>>& blocks);

} // namespace Standin
