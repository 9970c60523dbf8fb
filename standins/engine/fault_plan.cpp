/*
 * Turns the two words of a fault into a checked Fault, then keeps at most one per message type in
 * a map, where a later one replaces the earlier.
 */
#include "standins/engine/fault_plan.h"

#include <charconv>

namespace Standin {

bool parse_number(const std::string& word, uint4& value)
{
    const char* end = word.data() + word.size();
    auto result = std::from_chars(word.data(), end, value);
    // Reaching the end is what rejects "20x": from_chars reads 20, stops at the x and has already
    // stored 20, so value means nothing after false. Signs, leading blanks and numbers too big for
    // uint4 fail too.
    return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

bool Fault::parse(const std::string& action, const std::string& value, Fault& fault, std::string& why)
{
    struct Name {
        const char* word;
        Action action;
        bool takes_value;
    };
    static const Name names[] = {
        {"none", none, false},     {"outcome", outcome, true},   {"reject", reject, true},
        {"close", close, true},    {"drop", drop, false},        {"delay", delay, true},
        {"truncate", truncate, true}, {"transaction", wrong_transaction, false},
    };
    for (const Name& name : names) {
        if (action != name.word)
            continue;
        fault = Fault();
        fault.action = name.action;
        if (!name.takes_value) {
            if (!value.empty()) {
                why = "fault " + action + " takes no value";
                return false;
            }
            return true;
        }
        if (!parse_number(value, fault.value)) {
            why = "fault " + action + " needs a number";
            return false;
        }
        return true;
    }
    why = "unknown fault " + action;
    return false;
}

void FaultPlan::set(uint4 message_type, const Fault& fault)
{
    // Erasing rather than storing `none` lets find answer null for it.
    if (fault.action == Fault::none)
        faults.erase(message_type);
    else
        faults[message_type] = fault;
}

const Fault* FaultPlan::find(uint4 message_type) const
{
    auto found = faults.find(message_type);
    // The pointer leads into the map, so it lasts until this type's entry is erased or the plan
    // cleared.
    return found == faults.end() ? nullptr : &found->second;
}

} // namespace Standin
