// The echoes and routing resets of the stand-in server's Pelgram routers,
// on a router session (numbers big-endian):
//   514 {tran, uint2 target, uint2 size}
//       515 {tran, uint4 outcome, uint2 echoed bytes (from interface
//       version "1.3.4.3"), int8 sent, int8 returned, and for outcome 1 a
//       third int8}: the target's scripted outcome (1 to 6) and round trip
//       (returned minus sent, in ns, which may be negative); a node without
//       a script echoes with outcome 1 in 2 ms, an unknown one gives 5
//   512 {tran, uint2 address, uint1 flag}
//       513 {tran, uint4 code}: the node's scripted code; else 1 for a known
//       node or the broadcast address 4095, 2 for an unknown one
// And the PelCtrl echo that a node runs for a client (request type 20,
// body {uint2 target, uint2 size}): the reply's body is code 0 and uint4
// round-trip milliseconds when the target's echo succeeds, code 1 for a
// target the router does not know, 2 when its echo fails.
// Times are the server's wall clock in ns since 1990. Outcome faults replace
// the outcomes and codes; a command too short to read is rejected as
// unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_pelgram.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 reset_routing = 512;
constexpr uint4 reset_routing_ack = 513;
constexpr uint4 echo = 514;
constexpr uint4 echo_ack = 515;
} // namespace MessageType

class ServerEchoReset {
public:
    static constexpr uint4 default_round_trip_ns = 2'000'000;
    static constexpr uint2 broadcast_address = 4095;
    static constexpr uint1 pelctrl_echo_type = 20;

    struct Echo {
        uint4 outcome = 1;
        int8 round_trip_ns = default_round_trip_ns;
        bool has_echoed = false;   // else the requested size
        uint2 echoed = 0;
    };

    explicit ServerEchoReset(ServerPelgram& pelgram) : pelgram(pelgram) {}

    void install(ServerCore& core);
    void set_echo(uint2 router, uint2 node, const Echo& echo) { echoes[{router, node}] = echo; }
    void set_reset_code(uint2 router, uint2 node, uint4 code) { reset_codes[{router, node}] = code; }
    // The script's "echo-answer" and "reset-answer" lines; the reply.
    std::string script(const std::vector<std::string>& words);

private:
    using NodeKey = std::pair<uint2, uint2>;

    void echo(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void reset(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // The echo a target gives: scripted, or by whether the router knows it.
    Echo echo_of(uint2 router, uint2 target) const;
    bool knows(uint2 router, uint2 address) const;

    ServerPelgram& pelgram;
    std::map<NodeKey, Echo> echoes;
    std::map<NodeKey, uint4> reset_codes;
};

} // namespace Standin
