// The stand-in server's network map: a tree of devices, each with an
// identifier (given once, from 1 up), a device type and a name unique
// without letter case, and a map version that grows by one with every
// change. On a logged-on session:
//   104 (empty)          the session is advised: 105 at once and after every
//                        change, until it closes
//   105 to the client    uint4 version, uint4 second value (1), uint4 count,
//                        per device in tree order {uint4 type, uint4 id,
//                        wstr name, uint4 level}: the whole map each time
//   106 {tran, version, wstr anchor, uint4 anchor code, uint4 type, wstr
//       name}            107 {tran, outcome}: anchor code 0 with no anchor
//                        adds a root after the others, code 1 the last
//                        child of the anchor
//   112 {tran, version, wstr name}
//                        113 {tran, outcome}: the device and everything
//                        below it deleted
//   119 {tran, version, wstr device, wstr anchor, uint4 anchor code}
//                        120 {tran, outcome}: the device and everything
//                        below it moved
// Anchor codes: 0 before the anchor, 1 its last child, 2 after it (after
// its branch); 0 or 2 with no anchor: the last root.
// Outcomes: 0 done; 106: 102 an empty name or one in use, 108 no such
// anchor or code 1 without one, 109 device type 0, 110 a stale map version
// or the map locked; 112: 102 an empty name, 104 no such device, 105 a stale
// map version or the map locked; 119: 102 no such device, 103 no such
// anchor or code 1 without one, 104 a stale map version, 108 an anchor in
// the moved branch or an unknown code, 109 the map locked. The version sent must be the map's; a
// server from interface version "1.3.1.31" also takes 0, meaning "any".
// An outcome fault replaces the outcome and then changes nothing. A
// command too short to read is rejected as unsupported. The devices of the
// map are devices of the server: 114 opens sessions on them.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_network_lock.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 advise_map = 104;
constexpr uint4 map_notice = 105;
constexpr uint4 add_map_device = 106;
constexpr uint4 add_map_device_ack = 107;
constexpr uint4 delete_map_branch = 112;
constexpr uint4 delete_map_branch_ack = 113;
constexpr uint4 move_map_branch = 119;
constexpr uint4 move_map_branch_ack = 120;
} // namespace MessageType

class ServerNetworkMap {
public:
    struct Device {
        uint4 id = 0;
        uint4 type = 0;
        StrUni name;
        uint4 level = 0;
        // The name as it is matched (name_keys.h), kept by the map.
        std::string key;
    };

    static constexpr uint4 second_value = 1;

    // The changes, each pushing the map to the advised sessions when it is
    // made. add: the new identifier, or 0 when the name is empty or in use
    // or the parent unknown (an empty parent: a new root).
    uint4 add(ServerCore& core, const StrUni& name, uint4 type, const StrUni& parent);
    bool remove_branch(ServerCore& core, const StrUni& name);
    bool rename(ServerCore& core, const StrUni& name, const StrUni& new_name);
    // Moves a branch under another device (an empty parent: to the roots);
    // false for an unknown name or parent, or a parent inside the branch.
    bool move(ServerCore& core, const StrUni& name, const StrUni& parent);
    // Moves a branch to a place named as 119 names it; the 119 outcome.
    uint4 move_to(ServerCore& core, const StrUni& name, const StrUni& anchor, uint4 anchor_code);
    // The lock whose holder alone may change the map (none: anyone may).
    void set_lock(const ServerNetworkLock* new_lock) { lock = new_lock; }

    bool contains(const StrUni& name) const { return find(name) != npos; }
    uint4 get_version() const { return version; }
    // The map in tree order.
    const std::vector<Device>& get_devices() const { return devices; }
    // "VERSION name/type/level ..." in tree order.
    std::string describe() const;

    void install(ServerCore& core);

private:
    struct Adviser {
        Link* link = nullptr;
        uint4 session = 0;
    };

    void advise(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void add_device(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void delete_branch(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void move_branch(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    bool locked_for(const ServerCore& core, const ServerCore::Session& session) const
    {
        return lock != nullptr && lock->refuses(core, session);
    }
    // The 119 outcome a move would get, apart from the lock and the version.
    uint4 check_move(const StrUni& name, const StrUni& anchor, uint4 anchor_code) const;
    // Inserts the device with a new identifier; the identifier.
    uint4 insert(ServerCore& core, Device device, std::size_t at);
    // Where a branch goes relative to an anchor (npos: none, at the roots):
    // its index and the level of its top, or false for an unknown code.
    bool place(std::size_t anchor_at, uint4 anchor_code, std::size_t& at, uint4& level) const;
    // Sends the acknowledgement of a change with the outcome (a fault's when
    // one is set); whether the change is to be made.
    bool answer(ServerCore& core, Link& link, uint4 session, uint4 type, uint4 transaction, uint4 natural);
    // Whether a client's map version may change the map.
    bool version_fits(const ServerCore& core, uint4 client_version) const;

    // The index of the device of that name, or npos.
    std::size_t find(const StrUni& name) const;
    // Devices were added, removed, moved or renamed: positions by name are
    // to be found again.
    void positions_changed();
    // One past the last device of the branch at the index.
    std::size_t branch_end(std::size_t index) const;
    // The map has changed: a new version, sent to every advised session.
    void changed(ServerCore& core);
    void send_map(ServerCore& core, Link& link, uint4 session);

    static constexpr std::size_t npos = std::size_t(-1);

    std::vector<Device> devices;
    // The devices' positions by key, made on the first look-ups after a
    // change: a client reading a large map opens a session by name for each
    // device, while a script building one looks up once or twice between
    // changes, for which a scan of the keys costs less than a new index.
    mutable std::unordered_map<std::string, std::size_t> positions;
    mutable bool positions_current = false;
    mutable unsigned scans_since_change = 0;
    uint4 version = 1;
    uint4 last_id = 0;
    const ServerNetworkLock* lock = nullptr;
    std::vector<Adviser> advisers;
};

} // namespace Standin
