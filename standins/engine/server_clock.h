// The clocks of the stand-in's loggers, on a device session:
//   255 {tran} check           256 {tran, outcome 1, int8 logger time, int8
//                              difference: server minus logger, ns}
//   206 {tran} set             208 {tran, outcome 2, int8 logger time after
//                              the set, int8 the difference it had}; the
//                              logger's clock then follows the server's
//   360 / 361 {tran}           a held check / set of the session answered
//                              with outcome 7 and no times
// A logger's clock runs at an offset from the server's (0 unless scripted);
// a held logger keeps its commands unanswered until they are cancelled. An
// outcome fault answers with that outcome and, unless 1 or 2, no times.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"

#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 set_clock = 206;
constexpr uint4 set_clock_answer = 208;
constexpr uint4 check_clock = 255;
constexpr uint4 check_clock_answer = 256;
constexpr uint4 cancel_check_clock = 360;
constexpr uint4 cancel_set_clock = 361;
} // namespace MessageType

class ServerClock {
public:
    // The logger's clock runs offset_ms ahead of the server's (behind when
    // negative); a held logger answers no clock command until it is cancelled.
    void set_clock(const StrUni& device, int8 offset_ms, bool hold);

    void install(ServerCore& core);

private:
    struct Clock {
        int8 offset_ns = 0;
        bool hold = false;
    };
    struct Held {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        uint4 answer_type = 0;
    };

    void command(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void cancel(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);

    std::map<std::string, Clock> clocks;
    std::vector<Held> held;
};

} // namespace Standin
