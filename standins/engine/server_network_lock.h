// The stand-in server's lock of its network map. On a logged-on session:
//   901 {tran}    902 {tran}: the map is locked for this session and every
//                 session opened from it (127, object sessions), until the
//                 session closes or its link drops; or 904 {tran, reason 4,
//                 wstr user, wstr application} naming the holder while
//                 another session holds it
// There is no unlock command. While a holder is alive, the map's, the
// settings' and the modem types' commands of every other session are
// refused with their own "locked" results; the script's "map lock on" locks
// the map against everyone.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"

#include <cstdint>

namespace Standin {

namespace MessageType {
constexpr uint4 lock_network = 901;
constexpr uint4 network_locked = 902;
constexpr uint4 network_lock_refused = 904;
} // namespace MessageType

class ServerNetworkLock {
public:
    static constexpr uint4 reason_held = 4;

    void install(ServerCore& core);
    // Locks the map against every session, the holder's included.
    void set_forced(bool forced) { is_forced = forced; }
    // Whether the session may not change the map now.
    bool refuses(const ServerCore& core, const ServerCore::Session& session) const;
    // Whether a session holds the lock now (a closed holder holds nothing).
    bool held(const ServerCore& core) const { return holder != 0 && core.session_alive(holder); }

private:
    void lock(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);

    std::uint64_t holder = 0;
    StrUni holder_user;
    StrUni holder_application;
    bool is_forced = false;
};

} // namespace Standin
