// The stand-in server's modem types (names unique without letter case), on
// a logged-on session:
//   128 {tran}             129 {tran, count, count wstr names} in the order
//                          the types were added
//   130 {tran, wstr name}  131 {tran, bool found, when found: str reset, str
//                          init, bool custom}
// A type may be listed yet not found (it went between the two commands). A
// command too short to read is rejected as unsupported, and so is 128 while
// the listing is refused (a server without the listing).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"

#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 list_modem_types = 128;
constexpr uint4 modem_type_list = 129;
constexpr uint4 get_modem_type = 130;
constexpr uint4 modem_type = 131;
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

private:
    void list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void get(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);

    std::vector<ModemType> types;
    bool listing_refused = false;
};

} // namespace Standin
