// The stand-in server's Pelgram routers, each named by its address in
// decimal, with the nodes it knows, its links, the nodes' textual settings
// and a PelCtrl responder; and the neighbour search on a device session.
//
// On a logged-on session (numbers big-endian, wstr and str as usual):
//   182 {tran, uint2 router address, uint4 session}
//   197 {tran, wstr router name, uint4 session}
//       183 / 198 {tran, outcome}: 1 the session bound to the router (its
//       commands below are taken there), 2 no such router; then, when the
//       router has an access level scripted, 520 {uint4 level} on the
//       router session
// On a router session:
//   501 {tran}        502 {tran, count, per node {uint2 address, uint2 via,
//                     uint4 value, wstr name}}
//   507 {tran}        508 {tran, count, links}; then 509 {tran, uint2 kind,
//                     link} for every link added (1), deleted (2) or changed
//                     (3), until the session closes. A link is {uint2 a, uint4
//                     device a, bool router a, uint2 b, uint4 device b, bool
//                     router b, uint4 value}.
//   503 {tran, uint2 node, uint4 option, str name ...}
//                     504 {tran, outcome, count, pairs {str name, str
//                     value}}: the named settings (all without names); an
//                     unknown node: outcome 3 and no pairs
//   505 {tran, uint2 node, uint4 option, pairs {str name, str value}}
//                     506 {tran, outcome, uint4 detail 0}: the values kept;
//                     an unknown node: outcome 3
//   516 {tran, uint2 node, uint4 option}
//                     517 {tran} held; 519 {tran, reason} when the node's
//                     resources are scripted to fail, reason 3 for an
//                     unknown node
//   522 {tran, byte type, byte class, byte flag, uint2 node, uint4, uint4,
//        uint4 length, payload}
//                     523 {tran, 1, byte type, byte transaction, uint4
//                     length, payload, uint4 detail}: the node's scripted
//                     reply; else, for a node that is a Tunevo device
//                     (server_tunevo_node.h) and a type it knows, its answer
//                     to the payload as a request body; else the answer of
//                     a part that answers that type (set_pelctrl_answerer);
//                     else the request's type and payload echoed with
//                     detail 0; an unknown node: {tran, 3}, and so is a
//                     node rebooting after a commit of its Tunevo device
//                     (scripted with "pelgram reboot") or whose link is lost.
//                     A request its Tunevo device withholds is answered
//                     {tran, 4} once the server's tries are spent: the
//                     command's two options taken as the milliseconds of a
//                     try and the number of tries.
// A node's link is lost after a scripted number of answers of its Tunevo
// device ("pelgram tunevo-drop"), as when the logger goes away: the request
// after them is answered {tran, 3}, every session holding the node's
// resources hears 519 {tran of its 516, 3}, and until the link is back the
// node is unknown to 503, 505, 516 and 522.
// On a device session:
//   1012 {tran}       1013 {tran} the search runs; or, when scripted for the
//                     device, 1015 {tran, outcome}. A search that runs on a
//                     Pelgram port with a link scripted for it ("pelgram
//                     neighbour-link PORT ADDR own-first|own-last") has the
//                     port's router learn a link between its own address and
//                     the one given, in that order (its watchers hear 509
//                     kind 1); a port without one finds nothing.
// A Pelgram port of the network map (a device of type 36 that was given the
// server's own Pelgram address, setting 79) has a router of that address:
// binding to the address, or by name to the port, makes it when it is not
// there yet, with the router's own node.
// Outcome faults replace the outcomes above. A command too short to read is
// rejected as unsupported. A router dropped closes the sessions bound to it
// (reason 3, the object gone); the parts that list the routers hear of
// every router added and dropped (set_on_router_change).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_tunevo_node.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 bind_router = 182;
constexpr uint4 bind_router_ack = 183;
constexpr uint4 bind_router_by_name = 197;
constexpr uint4 bind_router_by_name_ack = 198;
constexpr uint4 list_router_nodes = 501;
constexpr uint4 router_nodes = 502;
constexpr uint4 get_node_settings = 503;
constexpr uint4 node_settings = 504;
constexpr uint4 set_node_settings = 505;
constexpr uint4 set_node_settings_ack = 506;
constexpr uint4 enumerate_router_links = 507;
constexpr uint4 router_links = 508;
constexpr uint4 router_link_notice = 509;
constexpr uint4 hold_node_resources = 516;
constexpr uint4 node_resources_held = 517;
constexpr uint4 node_resources_failed = 519;
constexpr uint4 router_access_level = 520;
constexpr uint4 send_pelctrl = 522;
constexpr uint4 pelctrl_reply = 523;
constexpr uint4 find_neighbours = 1012;
constexpr uint4 neighbour_search_started = 1013;
constexpr uint4 neighbour_search_failed = 1015;
} // namespace MessageType

class ServerPelgram {
public:
    struct Node {
        uint2 address = 0;
        uint2 via = 0;
        uint4 value = 0;
        StrUni name;
    };
    struct LinkEnd {
        uint2 address = 0;
        uint4 device = 0;
        bool router = false;
    };
    struct RouterLink {
        LinkEnd one;
        LinkEnd two;
        uint4 value = 0;
    };
    struct PelctrlReply {
        uint1 type = 0;
        uint4 detail = 0;
        std::string payload;
    };

    enum link_notice_kind { notice_added = 1, notice_deleted = 2, notice_changed = 3 };

    // A router added (true) or dropped (false); told on the core's thread.
    using RouterChange = std::function<void(ServerCore& core, uint2 router, bool added)>;
    void set_on_router_change(RouterChange change) { on_router_change = std::move(change); }
    // The Pelgram ports of the map and the address each was given.
    struct Port {
        StrUni name;
        uint2 address = 0;
    };
    using PortLister = std::function<std::vector<Port>()>;
    // A node rebooting after a commit, and the device of the network map
    // that is the same logger: unreachable until the time given.
    using Clock = std::chrono::steady_clock;
    using RebootWatch = std::function<void(const StrUni& device, Clock::time_point until)>;
    void set_on_reboot(RebootWatch watch) { on_reboot = std::move(watch); }
    // After each commit of the node's Tunevo device the node (and the
    // device named, when one is) answers nothing for that long.
    bool set_reboot(uint2 router, uint2 node, uint4 milliseconds, const StrUni& device);
    void set_port_lister(PortLister lister) { port_lister = std::move(lister); }
    // An answer to a PelCtrl request of one type that a node without a
    // scripted reply or a Tunevo device gives: false leaves it to the echo.
    using PelctrlAnswerer = std::function<bool(uint2 router, uint2 node, const std::string& payload,
                                               PelctrlReply& reply)>;
    void set_pelctrl_answerer(uint1 type, PelctrlAnswerer answerer) { answerers[type] = std::move(answerer); }

    // The changes below answer false for an unknown router (or node).
    void add_router(uint2 address);
    // Added and told; nothing when the router is there already.
    void add_router(ServerCore& core, uint2 address);
    // Dropped with its nodes and links; the sessions bound to it close.
    bool drop_router(ServerCore& core, uint2 address);
    // The routers' addresses, lowest first.
    std::vector<uint2> router_addresses() const;
    bool has_node(uint2 router, uint2 address) const;
    // 520 {level} follows every binding to the router.
    bool set_router_level(uint2 router, uint4 level);
    // The router of a router session; false (the message rejected as
    // unsupported) off one.
    bool router_of_session(ServerCore& core, Link& link, ServerCore::Session& session, Message& message,
                           uint2& router);
    bool set_node(uint2 router, const Node& node);
    bool drop_node(uint2 router, uint2 address);
    // Added, or changed when a link joins the same two addresses (either
    // order); the watching sessions hear of it.
    bool set_link(ServerCore& core, uint2 router, const RouterLink& link);
    bool drop_link(ServerCore& core, uint2 router, uint2 one, uint2 two);
    // Sends a notice of any kind (unknown ones included) to the watchers.
    bool push_link_notice(ServerCore& core, uint2 router, uint2 kind, const RouterLink& link);
    bool set_node_setting(uint2 router, uint2 node, const std::string& name, const std::string& value);
    // The value of a node setting; false when it has none.
    bool get_node_setting(uint2 router, uint2 node, const std::string& name, std::string& value) const;
    // 0: the resources are held; else 519 with that reason.
    bool set_resource_failure(uint2 router, uint2 node, uint4 reason);
    bool set_pelctrl_reply(uint2 router, uint2 node, const PelctrlReply& reply);
    // The node answers Tunevo requests as that device.
    bool set_tunevo_device(uint2 router, uint2 node, const TunevoNodeDevice& device);
    // The node's Tunevo device; null for none.
    const TunevoNodeDevice* get_tunevo_device(uint2 router, uint2 node);
    // The node's link is lost after that many more answers of its Tunevo
    // device; none: the link is (back) up and stays.
    bool set_link_loss(uint2 router, uint2 node, std::optional<uint4> answers);
    // 0: the search starts (1013); else 1015 with that outcome.
    void set_neighbour_outcome(const StrUni& device, uint4 outcome);
    // What the port's next searches find: a link between the router and the
    // address, the router's end first or last.
    void set_neighbour_link(const StrUni& port, uint2 address, bool own_first);

    // The script's "pelgram ..." lines (server_script.h); the reply.
    std::string script(ServerCore& core, const std::vector<std::string>& words);

    void install(ServerCore& core);

private:
    struct NodeState {
        Node node;
        std::vector<std::pair<std::string, std::string>> settings;
        uint4 resource_failure = 0;
        bool has_reply = false;
        PelctrlReply reply;
        std::shared_ptr<TunevoNodeDevice> device;
        uint4 reboot_ms = 0;
        StrUni reboot_device;
        Clock::time_point down_until;
        std::optional<uint4> answers_before_loss;
        bool lost = false;
    };
    // A session that holds a node's resources (its 516 answered 517).
    struct Holder {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        uint2 router = 0;
        uint2 node = 0;
    };
    struct RouterState {
        std::map<uint2, NodeState> nodes;   // in the order of their addresses
        std::vector<RouterLink> links;
        uint1 last_transaction = 0;
        bool has_level = false;
        uint4 level = 0;
    };
    // A router session, and whether it enumerates links (with the 507's number).
    struct Bound {
        Link* link = nullptr;
        uint4 session = 0;
        uint2 router = 0;
        bool watching = false;
        uint4 transaction = 0;
    };

    void bind(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // The router the session is bound to, or null (the message is then
    // rejected as unsupported).
    Bound* bound_of(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // The router of a node command {tran, uint2 node, uint4 option} and its
    // fields; null (the message rejected) off a router session or cut short.
    Bound* node_command(ServerCore& core, Link& link, ServerCore::Session& session, Message& message,
                        uint4& transaction, uint2& address);
    void list_nodes(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void enumerate_links(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void get_settings(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void set_settings(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void hold_resources(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void pelctrl(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void neighbours(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // Makes the routers of the map's Pelgram ports that are not there yet;
    // the address of the port named, or 0.
    uint2 tie_ports(ServerCore& core, const StrUni& name);
    NodeState* find_node(uint2 router, uint2 address);
    TunevoNodeDevice* tunevo_device_of(uint2 router, uint2 node);
    // The node as the server reaches it: null when unknown or its link is lost.
    NodeState* reachable_node(uint2 router, uint2 address);
    void start_reboot(NodeState& node);
    // The node's link goes: its holders hear 519.
    void lose_link(ServerCore& core, uint2 router, uint2 address, NodeState& node);
    // The answer to a withheld request, once the server's tries are spent.
    void answer_unanswered(ServerCore& core, Link& link, const ServerCore::Session& session, uint4 transaction,
                           uint4 wait_ms);

    std::map<uint2, RouterState> routers;
    std::vector<Bound> bound;
    std::map<std::string, uint4> neighbour_outcomes;
    struct FoundNeighbour {
        uint2 address = 0;
        bool own_first = true;
    };
    std::map<std::string, FoundNeighbour> neighbour_links;
    RouterChange on_router_change;
    PortLister port_lister;
    RebootWatch on_reboot;
    std::map<uint1, PelctrlAnswerer> answerers;
    std::vector<Holder> holders;
    // Tells delayed answers whether the routers are still there.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Standin
