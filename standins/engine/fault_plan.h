// Faults the stand-in server puts into its answers, one per message type
// received, so that tests can show how clients take a server that refuses,
// stalls or garbles. A fault stays until it is changed or cleared.
//
//   outcome N      the command's result code becomes N (1 is success; for a
//                  log-on 0 refuses; for 114 anything but 1 is an unknown device)
//   reject R       no handling: type 4 with reason R and the message
//   close R        no handling: the session is closed (type 3, reason R)
//   drop           no handling and no answer
//   delay MS       the answers go out MS milliseconds later
//   truncate N     each answer's body is cut to its first N bytes
//   transaction    each answer's first field (its transaction number) is one more
#pragma once

#include "foundation/int_types.h"

#include <map>
#include <string>

namespace Standin {

// A decimal uint4 that fills the whole word; false for anything else.
bool parse_number(const std::string& word, uint4& value);

struct Fault {
    enum Action { none, outcome, reject, close, drop, delay, truncate, wrong_transaction };
    Action action = none;
    uint4 value = 0;

    // The action and value of words such as "delay 200"; false with a reason
    // when they name none.
    static bool parse(const std::string& action, const std::string& value, Fault& fault, std::string& why);
};

class FaultPlan {
public:
    // Sets the fault of a message type; `none` clears it.
    void set(uint4 message_type, const Fault& fault);
    // The fault of a message type, or null.
    const Fault* find(uint4 message_type) const;
    void clear() { faults.clear(); }

private:
    std::map<uint4, Fault> faults;
};

} // namespace Standin
