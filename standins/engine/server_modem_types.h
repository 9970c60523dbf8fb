// The stand-in server's modem types (names unique without letter case), on
// a logged-on session:
//   128 {tran}             129 {tran, count, count wstr names} in the order
//                          the types were added
//   130 {tran, wstr name}  131 {tran, bool found, when found: str reset, str
//                          init, bool custom}
//   135 {tran, wstr name, str reset, str init}
//                          136 {tran, result}: a custom type added; 1 done,
//                          2 an empty name or one in use, 3 a command with
//                          a byte outside printable ASCII, 4 the map locked
//   132 {tran, wstr name, str reset, str init}
//                          134 {tran, result}: a custom type's commands
//                          replaced; 1 done, 2 no such type, 3 a built-in
//                          type, 4 a byte outside printable ASCII, 5 the
//                          map locked
// A type may be listed yet not found (it went between the two commands). A
// command too short to read is rejected as unsupported, and so is 128 while
// the listing is refused (a server without the listing). An outcome fault
// replaces the result and then changes nothing.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_network_lock.h"

#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 list_modem_types = 128;
constexpr uint4 modem_type_list = 129;
constexpr uint4 get_modem_type = 130;
constexpr uint4 modem_type = 131;
constexpr uint4 change_modem_type = 132;
constexpr uint4 modem_type_changed = 134;
constexpr uint4 add_modem_type = 135;
constexpr uint4 modem_type_added = 136;
} // namespace MessageType

class ServerModemTypes {
public:
    struct ModemType {
        StrUni name;
        std::string reset;
        std::string init;
        bool custom = true;
        // Listed by 129, yet 130 does not find it.
        bool vanished = false;
    };

    // A type of a name already held takes its place.
    void add(const ModemType& type);
    void install(ServerCore& core);
    // The script's "modem add NAME RESET INIT [builtin|vanished]" ("-" for
    // an empty command, "%20" for a space in any of the three) and "modem reject-list"; the reply.
    std::string script(const std::vector<std::string>& words);
    // The lock whose holders alone may add or change types (none: anyone may).
    void set_lock(const ServerNetworkLock* new_lock) { lock = new_lock; }
    // "name/reset/init/custom ..." in the listing's order.
    std::string describe() const;

private:
    void list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void get(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // 135 (adding) or 132.
    void write(ServerCore& core, Link& link, ServerCore::Session& session, Message& message, bool adding);
    ModemType* find(const StrUni& name);

    std::vector<ModemType> types;
    bool listing_refused = false;
    const ServerNetworkLock* lock = nullptr;
};

} // namespace Standin
