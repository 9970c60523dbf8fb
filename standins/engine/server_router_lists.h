// The lists of the stand-in server's Pelgram routers, on a logged-on
// session (numbers big-endian, wstr = uint4 count and UTF-16 units):
//   177 {tran}   178 {tran, outcome, uint4 count, count × uint2 address};
//                then 179 {tran, uint4 change, uint2 address} for every
//                router added (change 1) or dropped (2)
//   192 {tran}   193 {tran}, then 194 {tran, uint4 change, wstr name} for
//                each router (change 1) and for every later change; a
//                router's name is its address in decimal
// The script's "routers-end" ends every list with 181 {tran} or 196 {tran};
// "routers-repeat ROUTER COUNT" tells every list COUNT times that the router
// was added, as a server that floods its clients would.
// An outcome fault on 177 answers 178 with that outcome and no routers, and
// the session hears of no change; a command too short to read is rejected
// as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_pelgram.h"

#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 list_routers_by_address = 177;
constexpr uint4 routers_by_address = 178;
constexpr uint4 router_address_change = 179;
constexpr uint4 routers_by_address_ended = 181;
constexpr uint4 list_routers = 192;
constexpr uint4 routers_listed = 193;
constexpr uint4 router_change = 194;
constexpr uint4 routers_ended = 196;
} // namespace MessageType

class ServerRouterLists {
public:
    explicit ServerRouterLists(ServerPelgram& pelgram) : pelgram(pelgram) {}

    void install(ServerCore& core);
    // Ends every list (181 or 196); how many.
    std::size_t end_lists(ServerCore& core);
    // Tells every list count times that the router was added; how many lists.
    std::size_t repeat_added(ServerCore& core, uint2 router, uint4 count);
    // The script's "routers-end" and "routers-repeat"; the reply.
    std::string script(ServerCore& core, const std::vector<std::string>& words);

private:
    // A session that lists the routers: its link, number, form and the
    // transaction of its command.
    struct Lister {
        Link* link = nullptr;
        uint4 session = 0;
        bool by_address = false;
        uint4 transaction = 0;
    };

    void list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void tell(ServerCore& core, uint2 router, bool added);
    void send_change(ServerCore& core, const Lister& lister, uint2 router, uint4 change);

    ServerPelgram& pelgram;
    std::vector<Lister> listers;
};

} // namespace Standin
