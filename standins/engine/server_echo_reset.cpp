/*
 * Answers echo and routing-reset requests from two maps keyed by {router, node}, and falls back on
 * whether ServerPelgram knows the node when the map has no entry. install hooks up two session
 * commands and the PelCtrl echo, which share these maps. script and the setters fill them, a later
 * entry replacing an earlier one for the same key. No echo is really run: the times sent are
 * worked out from the clock and the stored round trip.
 */
#include "standins/engine/server_echo_reset.h"

#include "foundation/version_number.h"
#include "foundation/zir_date.h"
#include "standins/engine/name_keys.h"
#include "standins/engine/script_words.h"

#include <stdexcept>

namespace Standin {

namespace {

constexpr uint4 echo_unknown_node = 5;
constexpr uint4 reset_unknown_node = 2;
constexpr const char* echoed_bytes_version = "1.3.4.3";

} // namespace

void ServerEchoReset::install(ServerCore& core)
{
    core.add_command(MessageType::echo, [this](ServerCore& at, Link& link, ServerCore::Session& session,
                                               Message& message) { echo(at, link, session, message); });
    core.add_command(MessageType::reset_routing, [this](ServerCore& at, Link& link, ServerCore::Session& session,
                                                        Message& message) { reset(at, link, session, message); });
    // Like the two commands above, this handler holds a bare this, so the object must live as long
    // as the handler can be called. It asks knows first, so a script for a node the router does
    // not know has no effect here, while command 514 would use it.
    pelgram.set_pelctrl_answerer(pelctrl_echo_type, [this](uint2 router, uint2, const std::string& payload,
                                                           ServerPelgram::PelctrlReply& reply) {
        if (payload.size() < 2)
            return false;
        // Going through uint1 keeps a byte above 127 from being sign-extended: 0x01 0xF4 gives
        // 500.
        uint2 target = uint2((uint1(payload[0]) << 8) | uint1(payload[1]));
        reply.type = pelctrl_echo_type;
        reply.detail = 0;
        if (!knows(router, target)) {
            reply.payload = std::string(1, '\1');
            return true;
        }
        Echo found = echo_of(router, target);
        if (found.outcome != 1) {
            reply.payload = std::string(1, '\2');
            return true;
        }
        // Whole milliseconds, rounded down, and 0 for a negative round trip. The default 2'000'000
        // ns gives 2, sent as 0 0 0 0 2: the code, then four bytes with the highest first.
        uint4 ms = found.round_trip_ns < 0 ? 0 : uint4(found.round_trip_ns / 1'000'000);
        reply.payload = std::string{'\0', char(ms >> 24), char(ms >> 16), char(ms >> 8), char(ms)};
        return true;
    });
}

bool ServerEchoReset::knows(uint2 router, uint2 address) const
{
    // Address 0 and the router's own stand for the server itself.
    return address == 0 || address == router || pelgram.has_node(router, address);
}

ServerEchoReset::Echo ServerEchoReset::echo_of(uint2 router, uint2 target) const
{
    // A script wins even for a node the router does not know.
    auto scripted = echoes.find({router, target});
    if (scripted != echoes.end())
        return scripted->second;
    Echo echo;
    if (!knows(router, target))
        echo.outcome = echo_unknown_node;
    return echo;
}

void ServerEchoReset::echo(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint2 router = 0;
    if (!pelgram.router_of_session(core, link, session, message, router))
        return;
    uint4 transaction = 0;
    uint2 target = 0;
    uint2 size = 0;
    if (!message.read_uint4(transaction) || !message.read_uint2(target) || !message.read_uint2(size)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Echo found = echo_of(router, target);
    // The fields below go by the outcome actually sent, so a fault also decides the byte count and
    // whether the third time is present.
    uint4 outcome = core.outcome(found.outcome);
    int8 sent = Tev::ZirDate::now().get_count();
    Message answer(session.number, MessageType::echo_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    // A scripted byte count is sent whatever the outcome; without one it is the requested size on
    // outcome 1 and 0 otherwise.
    if (Tev::VersionNumber(utf8_text(core.get_options().interface_version).c_str()) >=
        Tev::VersionNumber(echoed_bytes_version))
        answer.add_uint2(found.has_echoed ? found.echoed : outcome == 1 ? size : 0);
    answer.add_int8(sent);
    // Nothing waits for the round trip. With the default, the return time is sent + 2'000'000 and
    // the third time sent + 1'000'000.
    answer.add_int8(sent + found.round_trip_ns);
    if (outcome == 1)
        answer.add_int8(sent + found.round_trip_ns / 2);
    core.send(link, answer);
}

void ServerEchoReset::reset(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint2 router = 0;
    if (!pelgram.router_of_session(core, link, session, message, router))
        return;
    uint4 transaction = 0;
    uint2 address = 0;
    uint1 flag = 0;
    // The flag must be present but does not affect the answer.
    if (!message.read_uint4(transaction) || !message.read_uint2(address) || !message.read_byte(flag)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    auto scripted = reset_codes.find({router, address});
    uint4 code = scripted != reset_codes.end()                           ? scripted->second
                 : address == broadcast_address || knows(router, address) ? 1
                                                                           : reset_unknown_node;
    Message answer(session.number, MessageType::reset_routing_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(core.outcome(code));
    core.send(link, answer);
}

// Needs at least one word, and takes any first word other than "echo-answer" as a reset-answer
// line. A wrong word count throws std::invalid_argument before a map is touched.
std::string ServerEchoReset::script(const std::vector<std::string>& words)
{
    if (words[0] == "echo-answer") {
        const char* usage = "usage: echo-answer ROUTER NODE OUTCOME ROUND_TRIP_NS [BYTES]";
        if (words.size() < 5 || words.size() > 6)
            throw std::invalid_argument(usage);
        Echo echo;
        echo.outcome = word_number(words[3], "the outcome");
        echo.round_trip_ns = word_nanoseconds(words[4], "the round trip");
        if (words.size() == 6) {
            echo.has_echoed = true;
            echo.echoed = word_address(words[5], "the byte count");
        }
        set_echo(word_address(words[1], "the router"), word_address(words[2], "the node"), echo);
        return "ok";
    }
    if (words.size() != 4)
        throw std::invalid_argument("usage: reset-answer ROUTER NODE CODE");
    set_reset_code(word_address(words[1], "the router"), word_address(words[2], "the node"),
                   word_number(words[3], "the code"));
    return "ok";
}

} // namespace Standin
