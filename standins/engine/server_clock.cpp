/*
 * Simulates one clock per logger as an offset from the server's own time, so no ticking state is
 * kept. A check or set reads the offset and answers at once, or, when the logger is on hold, is
 * parked in a list until a cancel with the same transaction answers it. Both maps of behaviour,
 * offset and hold, are keyed by the device's name key.
 */
#include "standins/engine/server_clock.h"

#include "foundation/zir_date.h"
#include "standins/engine/name_keys.h"

#include <algorithm>

namespace Standin {

void ServerClock::set_clock(const StrUni& device, int8 offset_ms, bool hold)
{
    Clock& clock = clocks[name_key(device)];
    // Milliseconds to nanoseconds: 1500 becomes 1,500,000,000. Lifting the hold later does not
    // answer commands already parked.
    clock.offset_ns = offset_ms * 1'000'000;
    clock.hold = hold;
}

void ServerClock::install(ServerCore& core)
{
    using namespace std::placeholders;
    for (uint4 type : {MessageType::check_clock, MessageType::set_clock})
        core.add_command(type, std::bind(&ServerClock::command, this, _1, _2, _3, _4));
    for (uint4 type : {MessageType::cancel_check_clock, MessageType::cancel_set_clock})
        core.add_command(type, std::bind(&ServerClock::cancel, this, _1, _2, _3, _4));
}

void ServerClock::command(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    bool setting = message.get_message_type() == MessageType::set_clock;
    uint4 answer_type = setting ? MessageType::set_clock_answer : MessageType::check_clock_answer;
    // A logger that was never scripted gets its entry here, with offset 0 and no hold.
    Clock& clock = clocks[name_key(session.object_name)];
    if (clock.hold) {
        core.forget_closed(held);
        held.push_back({&link, session.number, transaction, answer_type});
        return;
    }
    Message answer(session.number, answer_type);
    answer.add_uint4(transaction);
    uint4 outcome = core.outcome(setting ? 2 : 1);
    answer.add_uint4(outcome);
    if (outcome == 1 || outcome == 2) {
        int8 server_now = Tev::ZirDate::now().get_count();
        // The correction the logger's clock needs: the server's time is the
        // logger's plus the difference.
        int8 difference = -clock.offset_ns;
        // The difference is taken before the offset is cleared. A logger 5 s ahead reports
        // -5,000,000,000 either way, but after a set its time equals server_now. Other outcomes
        // skip this block and leave the offset alone.
        if (setting)
            clock.offset_ns = 0;
        answer.add_int8(server_now + clock.offset_ns);
        answer.add_int8(difference);
    }
    core.send(link, answer);
}

void ServerClock::cancel(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    core.forget_closed(held);
    auto found = std::find_if(held.begin(), held.end(), [&](const Held& entry) {
        return entry.link == &link && entry.session == session.number && entry.transaction == transaction;
    });
    if (found == held.end())
        return;   // nothing held by that number: the command was answered already
    // The answer type comes from the parked command, and is read before erase invalidates the
    // iterator.
    Message answer(session.number, found->answer_type);
    answer.add_uint4(transaction);
    answer.add_uint4(7);
    held.erase(found);
    core.send(link, answer);
}

} // namespace Standin
