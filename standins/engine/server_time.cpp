/*
 * Answers a time request from the machine's clock or from a fixed count, which the script command
 * sets and the handler reads through two shared fields. A fixed time does not advance: replies
 * repeat it until the script gives another or lets the clock run.
 */
#include "standins/engine/server_time.h"

#include "foundation/zir_date.h"
#include "standins/engine/script_words.h"

#include <stdexcept>

namespace Standin {

void ServerTime::install(ServerCore& core)
{
    core.add_command(MessageType::server_time, [this](ServerCore& at, Link& link, ServerCore::Session& session,
                                                      Message& message) { answer(at, link, session, message); });
}

void ServerTime::answer(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Message reply(session.number, MessageType::server_time_ack);
    reply.add_uint4(transaction);
    reply.add_int8(fixed ? fixed_time : Tev::ZirDate::now().get_count());
    core.send(link, reply);
}

std::string ServerTime::script(const std::vector<std::string>& words)
{
    if (words.size() != 2)
        throw std::invalid_argument("usage: server-time NS|now");
    const std::string& value = words[1];
    if (value == "now") {
        fixed = false;
        return "ok";
    }
    // Converted before fixed is set, so if the conversion throws, a running clock goes on running.
    fixed_time = word_nanoseconds(value, "the time");
    fixed = true;
    return "ok";
}

} // namespace Standin
