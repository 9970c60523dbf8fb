// The stand-in server's own clock, on a logged-on session:
//   144 {tran}   145 {tran, int8 the server's time, ns since 1990}
// The clock is the machine's wall clock unless the script's "server-time
// NS" fixes it ("server-time now" lets it run again). The server's clock
// setting (9) is the settings part's, held from the start (1, local time
// not corrected): "server-setting 9 HEX" tells the sessions that watch the
// server's settings of a change. An outcome fault
// makes no difference here; a command too short to read is rejected as
// unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"

#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 server_time = 144;
constexpr uint4 server_time_ack = 145;
} // namespace MessageType

class ServerTime {
public:
    // The server setting that says how the server's clock runs.
    static constexpr uint4 clock_setting = 9;

    void install(ServerCore& core);
    // The script's "server-time"; the reply.
    std::string script(const std::vector<std::string>& words);

private:
    void answer(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);

    bool fixed = false;
    int8 fixed_time = 0;
};

} // namespace Standin
