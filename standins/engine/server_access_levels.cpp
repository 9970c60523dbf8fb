#include "standins/engine/server_access_levels.h"

#include "standins/engine/name_keys.h"
#include "standins/engine/script_words.h"

#include <stdexcept>

namespace Standin {

void ServerAccessLevels::install(ServerCore& core)
{
    core.add_logon_watcher([this](ServerCore& at, Link& link, ServerCore::Session& session) {
        auto found = levels.find(name_key(session.user));
        if (found == levels.end())
            return;
        Message level(session.number, MessageType::account_access_level);
        level.add_uint4(found->second);
        at.send(link, level);
    });
}

std::string ServerAccessLevels::script(const std::vector<std::string>& words)
{
    if (words.size() != 3)
        throw std::invalid_argument("usage: account-level NAME LEVEL");
    levels[name_key(wide_text(words[1]))] = word_number(words[2], "the level");
    return "ok";
}

} // namespace Standin
