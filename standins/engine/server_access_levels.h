// The access level the stand-in server reports to an account after its
// log-on: 189 {uint4 level} on the session that logged on, for the accounts
// the script gives one ("account-level NAME LEVEL"; letter case ignored).
// Accounts without one hear nothing, and clients keep their default.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"

#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 account_access_level = 189;
} // namespace MessageType

class ServerAccessLevels {
public:
    void install(ServerCore& core);
    // The script's "account-level"; the reply.
    std::string script(const std::vector<std::string>& words);

private:
    std::map<std::string, uint4> levels;
};

} // namespace Standin
