// The communication links of the stand-in's loggers, on device sessions:
//   1003 {tran, uint4 baud[, byte]}  a 1004 {tran, status} for each probing
//                                    stage (1, 2, 3), then 1006 {tran,
//                                    outcome, ...}: for a device given an
//                                    identification outcome 1 {protocol[,
//                                    uint2 address]} or, with a model, 2
//                                    {protocol[, address], uint4 model}, the
//                                    address from interface "1.3.4.31"; for
//                                    any other device outcome 3
//   356 {tran, uint4 value}          357 {tran}: the resources are held until
//                                    released (359 {tran, reason})
//   273 {tran, uint4 value, byte, byte}
//                                    278 {tran, outcome 1} (an outcome fault of
//                                    4 adds a wstr text); the path is held and
//                                    its changes told by 274 {tran, bool
//                                    ended, bool connected}
//   1059 {tran, byte flag}           1060 {tran, outcome 1}
//   1027 {tran}                      1028 {tran, count, then per message
//                                    {wstr text, int8 time, uint4 severity,
//                                    bstr detail}} of the device's link log
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 start_connection = 273;
constexpr uint4 connection_state = 274;
constexpr uint4 start_connection_ack = 278;
constexpr uint4 hold_resources = 356;
constexpr uint4 resources_held = 357;
constexpr uint4 resources_released = 359;
constexpr uint4 identify_protocol = 1003;
constexpr uint4 identify_stage = 1004;
constexpr uint4 identify_result = 1006;
constexpr uint4 get_link_messages = 1027;
constexpr uint4 link_messages = 1028;
constexpr uint4 close_link = 1059;
constexpr uint4 close_link_ack = 1060;
} // namespace MessageType

class ServerLinks {
public:
    struct Identity {
        uint4 protocol = 0;
        uint2 address = 0;
        uint4 model = 0;   // 0: the protocol alone is identified
        uint4 baud = 0;    // the only rate it answers at; 0: every rate
    };
    struct LinkMessage {
        std::string text;   // UTF-8
        int8 time = 0;
        uint4 severity = 0;
        std::string detail;
    };

    void set_identity(const StrUni& device, const Identity& identity);
    void add_link_message(const StrUni& device, const LinkMessage& message);
    // 359 with the reason to every session holding the device's resources;
    // how many.
    std::size_t release(ServerCore& core, const StrUni& device, uint4 reason);
    // 274 to every session holding a path to the device; how many.
    std::size_t path_state(ServerCore& core, const StrUni& device, bool connected, bool ended);

    void install(ServerCore& core);

private:
    struct Holder {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string device;
    };

    void identify(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void hold_resources(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void start_connection(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void close_link(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void list_link_messages(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // Sends each holder of the device's resources or paths a notice (its
    // transaction, then the body); let_go: they hold nothing afterwards.
    std::size_t tell_holders(ServerCore& core, std::vector<Holder>& holders, const StrUni& device, bool let_go,
                             const std::function<void(Message&)>& body, uint4 type);
    // The transaction of a command on a device session; false (rejected)
    // when there is none.
    static bool read_transaction(ServerCore& core, Link& link, ServerCore::Session& session, Message& message,
                                 uint4& transaction);

    std::map<std::string, Identity> identities;
    std::map<std::string, std::vector<LinkMessage>> link_logs;
    std::vector<Holder> resource_holders;
    std::vector<Holder> path_holders;
};

} // namespace Standin
