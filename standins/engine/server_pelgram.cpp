/*
 * Plays a set of routers with their nodes, links and settings, and answers the client commands
 * that read or change them. A client first binds a session to a router, which makes an entry in
 * bound; the node and link commands then find their router through that entry. The state lives in
 * routers, keyed by address, and is changed both by client commands and by script, which turns the
 * words of a line into calls of the setters. Link changes are pushed to sessions that have
 * enumerated links, and the loss of a node is told to the sessions in holders. Both lists hold
 * bare link pointers, so core.forget_closed is run on them before they are walked or extended.
 */
#include "standins/engine/server_pelgram.h"

#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "standins/engine/name_keys.h"
#include "standins/engine/script_words.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace Standin {

namespace {

// Also the natural outcome for a node whose link is lost and, for a pelctrl request, one that is
// rebooting: the client cannot tell these from an address the router does not have.
constexpr uint4 pelgram_unknown_node = 3;
// The node did not answer within the server's tries.
constexpr uint4 pelgram_no_answer = 4;
// A refused commit's outcome unless the script names one: the logger cannot
// commit for an internal error.
constexpr uint4 tunevo_refused_commit = 8;

// Used for the enumeration answer as well as for the notices, so a client meets one record layout
// in both.
void add_link_record(Message& message, const ServerPelgram::RouterLink& link)
{
    for (const ServerPelgram::LinkEnd* end : {&link.one, &link.two}) {
        message.add_uint2(end->address);
        message.add_uint4(end->device);
        message.add_byte(end->router ? 255 : 0);
    }
    message.add_uint4(link.value);
}

// Direction does not count: a link stored as 5 to 9 is also found as 9 to 5. This is what keeps
// set_link from storing a second link for the same pair.
bool joins(const ServerPelgram::RouterLink& link, uint2 one, uint2 two)
{
    return (link.one.address == one && link.two.address == two) ||
           (link.one.address == two && link.two.address == one);
}

} // namespace

void ServerPelgram::add_router(uint2 address)
{
    // The index operator creates an empty state for a new address and leaves a known router with
    // its nodes and links untouched.
    routers[address];
}

// Calls on_router_change only for a router that was not there before, and after it has been
// entered, so the callee can already look it up.
void ServerPelgram::add_router(ServerCore& core, uint2 address)
{
    if (routers.count(address) > 0)
        return;
    add_router(address);
    if (on_router_change)
        on_router_change(core, address, true);
}

// The router is erased first, so no command can reach it through a bound session any more. Then
// its sessions are closed, and last the change is reported.
bool ServerPelgram::drop_router(ServerCore& core, uint2 address)
{
    if (routers.erase(address) == 0)
        return false;
    core.forget_closed(bound);
    // The entries are moved out of bound before any session is closed. Closing inside the erase
    // would let whatever close_session sets off meet the vector halfway through its rearrangement.
    std::vector<Bound> gone;
    std::erase_if(bound, [&](const Bound& entry) {
        if (entry.router != address)
            return false;
        gone.push_back(entry);
        return true;
    });
    for (const Bound& entry : gone)
        core.close_session(*entry.link, entry.session, CloseReason::server_object_gone);
    if (on_router_change)
        on_router_change(core, address, false);
    return true;
}

std::vector<uint2> ServerPelgram::router_addresses() const
{
    std::vector<uint2> addresses;
    for (const auto& router : routers)
        addresses.push_back(router.first);
    return addresses;
}

// Uses find and not the index operator, which would create the router being asked about.
bool ServerPelgram::has_node(uint2 router, uint2 address) const
{
    auto found = routers.find(router);
    return found != routers.end() && found->second.nodes.count(address) > 0;
}

// The level is sent when a session binds, so sessions already bound do not hear of a change made
// here. The separate flag lets a level of 0 be sent too, as distinct from no level at all.
bool ServerPelgram::set_router_level(uint2 router, uint4 level)
{
    auto found = routers.find(router);
    if (found == routers.end())
        return false;
    found->second.has_level = true;
    found->second.level = level;
    return true;
}

// On false the message has already been rejected, so the caller must return without another
// answer; router is then left as it was.
bool ServerPelgram::router_of_session(ServerCore& core, Link& link, ServerCore::Session& session, Message& message,
                                      uint2& router)
{
    Bound* entry = bound_of(core, link, session, message);
    if (entry == nullptr)
        return false;
    router = entry->router;
    return true;
}

bool ServerPelgram::set_node(uint2 router, const Node& node)
{
    auto found = routers.find(router);
    if (found == routers.end())
        return false;
    // Only the description is replaced. The settings, the fixed reply, the faults and the model
    // device of a node already there survive, while a new address starts with a default state.
    found->second.nodes[node.address].node = node;
    return true;
}

// Drops the whole state of the node with its settings and device. A pointer obtained from
// find_node earlier must not be used afterwards.
bool ServerPelgram::drop_node(uint2 router, uint2 address)
{
    auto found = routers.find(router);
    return found != routers.end() && found->second.nodes.erase(address) > 0;
}

ServerPelgram::NodeState* ServerPelgram::find_node(uint2 router, uint2 address)
{
    auto found = routers.find(router);
    if (found == routers.end())
        return nullptr;
    auto node = found->second.nodes.find(address);
    return node == found->second.nodes.end() ? nullptr : &node->second;
}

// The look-up for client commands, to which a lost node does not exist. The setters use find_node
// instead, so a lost node can still be changed and its link restored.
ServerPelgram::NodeState* ServerPelgram::reachable_node(uint2 router, uint2 address)
{
    NodeState* node = find_node(router, address);
    return node != nullptr && !node->lost ? node : nullptr;
}

// The result tells whether the router exists, not whether anyone was listening. Each notice
// carries the transaction of that session's own enumeration, by which the client can match it.
bool ServerPelgram::push_link_notice(ServerCore& core, uint2 router, uint2 kind, const RouterLink& link)
{
    if (routers.find(router) == routers.end())
        return false;
    core.forget_closed(bound);
    for (const Bound& entry : bound) {
        if (entry.router != router || !entry.watching)
            continue;
        Message notice(entry.session, MessageType::router_link_notice);
        notice.add_uint4(entry.transaction);
        notice.add_uint2(kind);
        add_link_record(notice, link);
        core.send(*entry.link, notice);
    }
    return true;
}

// One call gives one kind of notice: changed for a pair already linked, added otherwise. If 5 to 9
// is stored and 9 to 5 is given, the new record replaces the old one, and the notice shows the new
// order of the ends.
bool ServerPelgram::set_link(ServerCore& core, uint2 router, const RouterLink& link)
{
    auto found = routers.find(router);
    if (found == routers.end())
        return false;
    for (RouterLink& known : found->second.links)
        if (joins(known, link.one.address, link.two.address)) {
            known = link;
            return push_link_notice(core, router, notice_changed, link);
        }
    found->second.links.push_back(link);
    return push_link_notice(core, router, notice_added, link);
}

bool ServerPelgram::drop_link(ServerCore& core, uint2 router, uint2 one, uint2 two)
{
    auto found = routers.find(router);
    if (found == routers.end())
        return false;
    std::vector<RouterLink>& links = found->second.links;
    for (auto it = links.begin(); it != links.end(); ++it)
        if (joins(*it, one, two)) {
            // Copied before the erase, because the notice has to carry the full record and the
            // iterator is invalid afterwards. The method also returns at once, so the loop never
            // advances that iterator.
            RouterLink gone = *it;
            links.erase(it);
            return push_link_notice(core, router, notice_deleted, gone);
        }
    return false;
}

// Names match exactly, letter case included. A known setting keeps its place and a new one goes to
// the end, so clients read the settings in the order in which they were first set.
bool ServerPelgram::set_node_setting(uint2 router, uint2 node, const std::string& name, const std::string& value)
{
    NodeState* state = find_node(router, node);
    if (state == nullptr)
        return false;
    for (auto& setting : state->settings)
        if (setting.first == name) {
            setting.second = value;
            return true;
        }
    state->settings.emplace_back(name, value);
    return true;
}

// Leaves value untouched when it returns false, and reads a node whose link is lost as well.
bool ServerPelgram::get_node_setting(uint2 router, uint2 node, const std::string& name, std::string& value) const
{
    auto found = routers.find(router);
    if (found == routers.end())
        return false;
    auto state = found->second.nodes.find(node);
    if (state == found->second.nodes.end())
        return false;
    for (const auto& setting : state->second.settings)
        if (setting.first == name) {
            value = setting.second;
            return true;
        }
    return false;
}

bool ServerPelgram::set_resource_failure(uint2 router, uint2 node, uint4 reason)
{
    NodeState* state = find_node(router, node);
    if (state == nullptr)
        return false;
    // A reason of 0 lifts the failure, since hold_resources takes 0 to mean that the resources are
    // held.
    state->resource_failure = reason;
    return true;
}

// The reply is not used up: it answers every later pelctrl request that gets outcome 1, ahead of
// the model device, until another reply replaces it or the node is dropped.
bool ServerPelgram::set_pelctrl_reply(uint2 router, uint2 node, const PelctrlReply& reply)
{
    NodeState* state = find_node(router, node);
    if (state == nullptr)
        return false;
    state->has_reply = true;
    state->reply = reply;
    return true;
}

// Only arranges the reboot; it starts when the model device commits during a pelctrl request. With
// 0 milliseconds no reboot follows a commit.
bool ServerPelgram::set_reboot(uint2 router, uint2 node, uint4 milliseconds, const StrUni& device)
{
    NodeState* found = find_node(router, node);
    if (found == nullptr)
        return false;
    found->reboot_ms = milliseconds;
    found->reboot_device = device;
    return true;
}

void ServerPelgram::start_reboot(NodeState& node)
{
    // The end is computed once and passed on, so the node and the named device come back at the
    // same moment.
    node.down_until = Clock::now() + std::chrono::milliseconds(node.reboot_ms);
    if (on_reboot && node.reboot_device.length() != 0)
        on_reboot(node.reboot_device, node.down_until);
}

bool ServerPelgram::set_tunevo_device(uint2 router, uint2 node, const TunevoNodeDevice& device)
{
    NodeState* state = find_node(router, node);
    if (state == nullptr)
        return false;
    // The node gets a copy of its own, so one model handed to two nodes does not make them share
    // later changes.
    state->device = std::make_shared<TunevoNodeDevice>(device);
    return true;
}

const TunevoNodeDevice* ServerPelgram::get_tunevo_device(uint2 router, uint2 node)
{
    return tunevo_device_of(router, node);
}

// Null stands for both an unknown node and a node without a model device. The pointer is borrowed
// from the node's state and ends with it or with its replacement.
TunevoNodeDevice* ServerPelgram::tunevo_device_of(uint2 router, uint2 node)
{
    NodeState* state = find_node(router, node);
    return state == nullptr ? nullptr : state->device.get();
}

// The count is of answers still to come from the model device: with 2, two requests are answered
// and the third finds the link gone; with 0 the very next one does. No value means no limit. Each
// call also clears an earlier loss, so this is the way to bring a lost link back.
bool ServerPelgram::set_link_loss(uint2 router, uint2 node, std::optional<uint4> answers)
{
    NodeState* state = find_node(router, node);
    if (state == nullptr)
        return false;
    state->answers_before_loss = answers;
    state->lost = false;
    return true;
}

// Clearing the count keeps the used-up 0 from staying behind on the lost node.
void ServerPelgram::lose_link(ServerCore& core, uint2 router, uint2 address, NodeState& node)
{
    node.lost = true;
    node.answers_before_loss.reset();
    core.forget_closed(holders);
    // The holders are taken off the list before they are told, so each hold gets one failure,
    // under the transaction that asked for it, and the list is whole again when the sends begin.
    std::vector<Holder> told;
    std::erase_if(holders, [&](const Holder& holder) {
        if (holder.router != router || holder.node != address)
            return false;
        told.push_back(holder);
        return true;
    });
    for (const Holder& holder : told) {
        Message failed(holder.session, MessageType::node_resources_failed);
        failed.add_uint4(holder.transaction);
        failed.add_uint4(pelgram_unknown_node);
        core.send(*holder.link, failed);
    }
}

// Stands for a node that stays silent: the client hears of the failure only after the waiting
// time. Everything the delayed call needs is copied, since the session reference may no longer be
// valid by then.
void ServerPelgram::answer_unanswered(ServerCore& core, Link& link, const ServerCore::Session& session,
                                      uint4 transaction, uint4 wait_ms)
{
    Message answer(session.number, MessageType::pelctrl_reply);
    answer.add_uint4(transaction);
    answer.add_uint4(pelgram_no_answer);
    std::weak_ptr<bool> living = alive;
    ServerCore* on = &core;
    Link* to = &link;
    const uint4 number = session.number;
    const std::uint64_t serial = session.serial;
    auto send = [on, to, number, serial, living, answer]() mutable {
        // The order matters. The weak pointer comes first, because once it has expired the core
        // pointer is not to be used either. The serial tells the session that asked from a later
        // one that has been given the same number on the same link.
        if (living.expired() || !on->session_alive(serial) || !on->session_open(to, number))
            return;
        on->send(*to, answer);
    };
    // When the core does not take the delayed call, the answer goes out at once, so the client is
    // not left without one.
    if (!core.later(wait_ms, send))
        send();
}

void ServerPelgram::set_neighbour_outcome(const StrUni& device, uint4 outcome)
{
    // Outcome 0 removes the entry, after which searches from that device start normally again.
    // Keys come from name_key here as in the look-up in neighbours, so both sides must keep using
    // it.
    if (outcome == 0)
        neighbour_outcomes.erase(name_key(device));
    else
        neighbour_outcomes[name_key(device)] = outcome;
}

void ServerPelgram::set_neighbour_link(const StrUni& port, uint2 address, bool own_first)
{
    // Neither the port nor its router has to exist yet; the name is resolved when a search starts.
    neighbour_links[name_key(port)] = {address, own_first};
}

void ServerPelgram::install(ServerCore& core)
{
    using namespace std::placeholders;
    // Both types share one handler, which tells them apart by the message type and answers each
    // with its own acknowledgement.
    for (uint4 type : {MessageType::bind_router, MessageType::bind_router_by_name})
        core.add_command(type, std::bind(&ServerPelgram::bind, this, _1, _2, _3, _4));
    core.add_command(MessageType::list_router_nodes, std::bind(&ServerPelgram::list_nodes, this, _1, _2, _3, _4));
    core.add_command(MessageType::enumerate_router_links,
                     std::bind(&ServerPelgram::enumerate_links, this, _1, _2, _3, _4));
    core.add_command(MessageType::get_node_settings, std::bind(&ServerPelgram::get_settings, this, _1, _2, _3, _4));
    core.add_command(MessageType::set_node_settings, std::bind(&ServerPelgram::set_settings, this, _1, _2, _3, _4));
    core.add_command(MessageType::hold_node_resources,
                     std::bind(&ServerPelgram::hold_resources, this, _1, _2, _3, _4));
    core.add_command(MessageType::send_pelctrl, std::bind(&ServerPelgram::pelctrl, this, _1, _2, _3, _4));
    core.add_command(MessageType::find_neighbours, std::bind(&ServerPelgram::neighbours, this, _1, _2, _3, _4));
}

// Binds a new session, whose number the client chooses, to a router given by address or by name.
// The acknowledgement goes out on the session that asked; the access level, if there is one,
// follows on the new session.
void ServerPelgram::bind(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    bool by_name = message.get_message_type() == MessageType::bind_router_by_name;
    uint4 transaction = 0;
    uint2 address = 0;
    StrUni name;
    uint4 number = 0;
    // The choice reads exactly one of the two fields, the name or the address, so the session
    // number after it is taken from the right place in either form.
    bool read = message.read_uint4(transaction) && (by_name ? message.read_wstr(name) : message.read_uint2(address)) &&
                message.read_uint4(number);
    if (!read) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // Called for a bind by address too, with an empty name: it enters the routers of the ports, so
    // that the count below can find them.
    const uint2 port = tie_ports(core, by_name ? name : StrUni());
    bool known = false;
    if (by_name && port != 0) {
        known = true;
        address = port;
    } else if (by_name) {
        // A name that is no port's may be a router's address in decimal: "258" finds router 258,
        // but "0258" does not, as the texts are compared whole.
        for (const auto& router : routers)
            if (utf8_text(name) == std::to_string(router.first)) {
                known = true;
                address = router.first;
            }
    } else {
        known = routers.count(address) > 0;
    }
    uint4 outcome = core.outcome(known ? 1 : 2);
    if (outcome == 1 && known) {
        // The entry in bound is made only when the session really was attached; otherwise the
        // client hears 2, the same as for an unknown router.
        if (core.attach_session(link, number, session) == nullptr) {
            outcome = 2;
        } else {
            core.forget_closed(bound);
            bound.push_back({&link, number, address, false, 0});
        }
    }
    Message answer(session.number, by_name ? MessageType::bind_router_by_name_ack : MessageType::bind_router_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    core.send(link, answer);
    // Sent after the acknowledgement, so the client learns that its new session is open before
    // something arrives on it.
    auto router = routers.find(address);
    if (outcome == 1 && known && router != routers.end() && router->second.has_level) {
        Message level(number, MessageType::router_access_level);
        level.add_uint4(router->second.level);
        core.send(link, level);
    }
}

// Makes a router for each listed port that has none, and returns the address of the port with the
// given name. Ports with address 0 are skipped, which leaves 0 free to mean that no port matched.
// If several ports share the name, the last one counts.
uint2 ServerPelgram::tie_ports(ServerCore& core, const StrUni& name)
{
    if (!port_lister)
        return 0;
    uint2 named = 0;
    for (const Port& port : port_lister()) {
        if (port.address == 0)
            continue;
        // Only a missing router is set up, so changes made to a port's own node are not
        // overwritten by the next call. A dropped router does return here, though, for as long as
        // its port is listed. The router is announced before its own node has been entered.
        if (routers.count(port.address) == 0) {
            add_router(core, port.address);
            Node own;
            own.address = port.address;
            own.via = port.address;
            own.name = port.name;
            set_node(port.address, own);
        }
        if (name.length() != 0 && name_key(port.name) == name_key(name))
            named = port.address;
    }
    return named;
}

// Finds the router entry of the session that sent the command, and ignores entries whose router is
// gone. On null the message has already been rejected, so callers just return. The pointer leads
// into bound and does not survive a change of that vector.
ServerPelgram::Bound* ServerPelgram::bound_of(ServerCore& core, Link& link, ServerCore::Session& session,
                                              Message& message)
{
    core.forget_closed(bound);
    for (Bound& entry : bound)
        if (entry.link == &link && entry.session == session.number && routers.count(entry.router) > 0)
            return &entry;
    core.reject(link, message, RejectReason::unsupported);
    return nullptr;
}

// Reads the start shared by the commands on one node and leaves the rest of the message for the
// caller. The node itself is not checked here, since an unknown one gets a proper answer and not a
// rejection.
ServerPelgram::Bound* ServerPelgram::node_command(ServerCore& core, Link& link, ServerCore::Session& session,
                                                  Message& message, uint4& transaction, uint2& address)
{
    Bound* entry = bound_of(core, link, session, message);
    uint4 option = 0;
    if (entry == nullptr)
        return nullptr;
    if (!message.read_uint4(transaction) || !message.read_uint2(address) || !message.read_uint4(option)) {
        core.reject(link, message, RejectReason::unsupported);
        return nullptr;
    }
    return entry;
}

void ServerPelgram::list_nodes(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    Bound* entry = bound_of(core, link, session, message);
    uint4 transaction = 0;
    if (entry == nullptr)
        return;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // Creates nothing, because bound_of returns only entries whose router exists.
    const RouterState& router = routers[entry->router];
    Message answer(session.number, MessageType::router_nodes);
    answer.add_uint4(transaction);
    answer.add_uint4(uint4(router.nodes.size()));
    for (const auto& [address, state] : router.nodes) {
        answer.add_uint2(address);
        answer.add_uint2(state.node.via);
        answer.add_uint4(state.node.value);
        answer.add_wstr(state.node.name);
    }
    core.send(link, answer);
}

void ServerPelgram::enumerate_links(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    Bound* entry = bound_of(core, link, session, message);
    uint4 transaction = 0;
    if (entry == nullptr)
        return;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // From here on the session receives link notices. Enumerating again replaces the transaction,
    // so later notices carry the latest one.
    entry->watching = true;
    entry->transaction = transaction;
    const RouterState& router = routers[entry->router];
    Message answer(session.number, MessageType::router_links);
    answer.add_uint4(transaction);
    answer.add_uint4(uint4(router.links.size()));
    for (const RouterLink& known : router.links)
        add_link_record(answer, known);
    core.send(link, answer);
}

void ServerPelgram::get_settings(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint2 address = 0;
    Bound* entry = node_command(core, link, session, message, transaction, address);
    if (entry == nullptr)
        return;
    // An empty list of names asks for all settings. The names have no count in front and simply
    // run to the end of the message.
    std::vector<std::string> names;
    for (StrAsc name; message.whats_left() > 0;) {
        if (!message.read_str(name)) {
            core.reject(link, message, RejectReason::unsupported);
            return;
        }
        names.emplace_back(name.c_str(), name.length());
    }
    NodeState* node = reachable_node(entry->router, address);
    uint4 outcome = core.outcome(node != nullptr ? 1 : pelgram_unknown_node);
    Message answer(session.number, MessageType::node_settings);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    // Collected first because the count precedes the settings in the answer. The order is the
    // node's, not the request's: from settings a, b, c a request for c, a gives a, c. An unknown
    // name is left out silently, and one asked for twice appears once.
    std::vector<std::pair<std::string, std::string>> chosen;
    if (outcome == 1 && node != nullptr)
        for (const auto& setting : node->settings)
            if (names.empty() || std::find(names.begin(), names.end(), setting.first) != names.end())
                chosen.push_back(setting);
    answer.add_uint4(uint4(chosen.size()));
    for (const auto& setting : chosen) {
        // Passed with their length, so a value containing zero bytes is sent whole.
        answer.add_str(StrAsc(setting.first.data(), uint4(setting.first.size())));
        answer.add_str(StrAsc(setting.second.data(), uint4(setting.second.size())));
    }
    core.send(link, answer);
}

void ServerPelgram::set_settings(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint2 address = 0;
    Bound* entry = node_command(core, link, session, message, transaction, address);
    if (entry == nullptr)
        return;
    // All pairs are read before the first is stored, so a message that breaks off in the middle is
    // rejected without having changed anything.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (StrAsc name, value; message.whats_left() > 0;) {
        if (!message.read_str(name) || !message.read_str(value)) {
            core.reject(link, message, RejectReason::unsupported);
            return;
        }
        pairs.emplace_back(std::string(name.c_str(), name.length()), std::string(value.c_str(), value.length()));
    }
    NodeState* node = reachable_node(entry->router, address);
    uint4 outcome = core.outcome(node != nullptr ? 1 : pelgram_unknown_node);
    // A replaced outcome other than 1 leaves the settings as they were, even if the node is there.
    if (outcome == 1 && node != nullptr)
        for (const auto& pair : pairs)
            set_node_setting(entry->router, address, pair.first, pair.second);
    Message answer(session.number, MessageType::set_node_settings_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    answer.add_uint4(0);
    core.send(link, answer);
}

void ServerPelgram::hold_resources(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint2 address = 0;
    Bound* entry = node_command(core, link, session, message, transaction, address);
    if (entry == nullptr)
        return;
    NodeState* node = reachable_node(entry->router, address);
    // The reason comes from the node alone; unlike the other node commands, this one does not pass
    // through core.outcome.
    uint4 reason = node == nullptr ? pelgram_unknown_node : node->resource_failure;
    Message answer(session.number, reason == 0 ? MessageType::node_resources_held : MessageType::node_resources_failed);
    answer.add_uint4(transaction);
    if (reason != 0)
        answer.add_uint4(reason);
    core.send(link, answer);
    // Entered after the answer has been sent, so a later failure notice follows the
    // acknowledgement of the hold. A session may hold the same node several times and is then told
    // once per transaction.
    if (reason == 0) {
        core.forget_closed(holders);
        holders.push_back({&link, session.number, transaction, entry->router, address});
    }
}

// Passes a request on to a node and sends back its reply. The first of these that applies decides
// the reply: the fixed one of the node, its model device, the answerer for the request type, and
// finally an echo of the request.
void ServerPelgram::pelctrl(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    Bound* entry = bound_of(core, link, session, message);
    if (entry == nullptr)
        return;
    uint4 transaction = 0;
    uint1 type = 0;
    uint1 send_class = 0;
    uint1 flag = 0;
    uint2 address = 0;
    uint4 first = 0;
    uint4 second = 0;
    uint4 length = 0;
    // The stated length must equal what is left of the message, neither more nor less. The buffer
    // below is therefore no larger than the data that really arrived.
    if (!message.read_uint4(transaction) || !message.read_byte(type) || !message.read_byte(send_class) ||
        !message.read_byte(flag) || !message.read_uint2(address) || !message.read_uint4(first) ||
        !message.read_uint4(second) || !message.read_uint4(length) || message.whats_left() != length) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    std::string payload(length, '\0');
    message.read_bytes(payload.data(), length);
    NodeState* node = reachable_node(entry->router, address);
    const bool rebooting = node != nullptr && Clock::now() < node->down_until;
    // The device's answers before its link goes are used up: this request
    // finds the link gone.
    if (node != nullptr && node->device != nullptr && node->answers_before_loss == 0u) {
        // A node without a limit does not get here, since an empty optional is not equal to 0.
        // After the pointer is cleared, the rest of the method treats the node as unknown.
        lose_link(core, entry->router, address, *node);
        node = nullptr;
    }
    uint4 outcome = core.outcome(node != nullptr && !rebooting ? 1 : pelgram_unknown_node);
    Message answer(session.number, MessageType::pelctrl_reply);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    if (outcome == 1) {
        // Starts as the echo, with the type and payload of the request and detail 0, which stands
        // if nothing below replaces it.
        PelctrlReply reply{type, 0, payload};
        // Read before the device answers; comparing it afterwards shows whether this very request
        // made the device commit.
        const uint4 commits_before = node != nullptr && node->device != nullptr ? node->device->get_commits() : 0;
        auto answerer = answerers.find(type);
        // The device is not asked when a fixed reply is set, so such requests leave its values and
        // its log alone.
        const auto answered = node != nullptr && !node->has_reply && node->device != nullptr
                                  ? node->device->answer(type, payload, reply.payload)
                                  : TunevoNodeDevice::Answer::unknown_type;
        if (answered == TunevoNodeDevice::Answer::withheld) {
            // The wait is the product of the two numbers in the request: 3000 and 3 give 9000
            // milliseconds. It is formed in 64 bits and capped, since 70000 times 70000, for
            // example, no longer fits in a uint4.
            answer_unanswered(core, link, session, transaction,
                              uint4(std::min<std::uint64_t>(std::uint64_t(first) * second, 0xFFFFFFFFu)));
            return;
        }
        if (node != nullptr && node->has_reply) {
            reply = node->reply;
        } else if (answered == TunevoNodeDevice::Answer::answered) {
            // The device's reply has the request type with the top bit set: 0x05 is answered as
            // 0x85.
            reply.type = uint1(type | 0x80);
            // Only an answer from the model device counts towards the loss; fixed replies,
            // withheld answers and echoes do not.
            if (node->answers_before_loss)
                --*node->answers_before_loss;
            // The request that commits still gets its reply; requests that come after it find the
            // node down until the reboot time has passed.
            if (node->reboot_ms != 0 && node->device->get_commits() != commits_before)
                start_reboot(*node);
        } else if (answerer != answerers.end()) {
            // Receives the echo and may change any part of it.
            answerer->second(entry->router, address, payload, reply);
        }
        answer.add_byte(reply.type);
        // The counter belongs to the router, so it runs on across all its nodes and all sessions
        // bound to it.
        answer.add_byte(++routers[entry->router].last_transaction);
        answer.add_uint4(uint4(reply.payload.size()));
        answer.add_bytes(reply.payload.data(), uint4(reply.payload.size()));
        answer.add_uint4(reply.detail);
    }
    core.send(link, answer);
}

// Works on the device the session was opened on and needs no bound router. A session without an
// object name is rejected.
void ServerPelgram::neighbours(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    auto found = neighbour_outcomes.find(name_key(session.object_name));
    uint4 outcome = core.outcome(found == neighbour_outcomes.end() ? 1 : found->second);
    // A device with an entry in neighbour_outcomes always gets the failed message, even if the
    // outcome in it is 1. Without an entry, an outcome replaced by the core leads there too.
    Message answer(session.number,
                   outcome == 1 && found == neighbour_outcomes.end() ? MessageType::neighbour_search_started
                                                                      : MessageType::neighbour_search_failed);
    answer.add_uint4(transaction);
    if (answer.get_message_type() == MessageType::neighbour_search_failed)
        answer.add_uint4(outcome);
    core.send(link, answer);
    auto scripted = neighbour_links.find(name_key(session.object_name));
    if (answer.get_message_type() != MessageType::neighbour_search_started || scripted == neighbour_links.end())
        return;
    // Also creates the port's router if it is missing, without which set_link would have nowhere
    // to put the link.
    const uint2 own = tie_ports(core, session.object_name);
    if (own == 0)
        return;
    RouterLink learnt;
    learnt.one = {own, 0, true};
    learnt.two = {scripted->second.address, 0, false};
    // The port's own end was filled in as the first one; for own-last the ends change places, and
    // with them the order the client sees.
    if (!scripted->second.own_first)
        std::swap(learnt.one, learnt.two);
    // Comes after the search has been acknowledged. The first search reports the link as added,
    // and a repeated one as changed, because the pair is then already stored.
    set_link(core, own, learnt);
}

// Carries out one script line, with the verb in words[1]. A malformed line throws with an
// explanation, while a well-formed one naming something that does not exist returns a text
// beginning with "error".
std::string ServerPelgram::script(ServerCore& core, const std::vector<std::string>& words)
{
    const char* usage =
        "pelgram router ADDR | node ROUTER ADDR VIA VALUE [NAME] | drop-node ROUTER ADDR | "
        "link ROUTER A DEV_A ROUTER_A B DEV_B ROUTER_B VALUE | drop-link ROUTER A B | "
        "notice ROUTER KIND A DEV_A ROUTER_A B DEV_B ROUTER_B VALUE | setting ROUTER NODE NAME VALUE | "
        "get-setting ROUTER NODE NAME | resources ROUTER NODE REASON | reply ROUTER NODE TYPE DETAIL [HEX] | "
        "neighbours DEVICE OUTCOME | neighbour-link PORT ADDR own-first|own-last | setting-hex ROUTER NODE NAME HEX | tunevo ROUTER NODE MODEL_FILE | "
        "tunevo-value ROUTER NODE ID | tunevo-digest ROUTER NODE ID | tunevo-log ROUTER NODE | "
        "tunevo-reads ROUTER NODE [ID] | "
        "tunevo-set ROUTER NODE ID HEX | tunevo-drop ROUTER NODE ANSWERS|off | tunevo-refuse ROUTER NODE [OUTCOME] | "
        "tunevo-withhold ROUTER NODE [TYPE] | drop-router ADDR | router-level ROUTER LEVEL | "
        "reboot ROUTER NODE MS [DEVICE]";
    auto need_words = [&](std::size_t least, std::size_t most) {
        if (words.size() < least || words.size() > most)
            throw std::invalid_argument(std::string("usage: ") + usage);
    };
    // This first check makes words[1] readable; 11 is the length of the longest verb, notice. Each
    // verb then checks its own count before it touches further words.
    need_words(2, 11);
    // Done before any verb, so that the routers of ports can be addressed even if no client has
    // bound to them yet.
    tie_ports(core, StrUni());
    const std::string& verb = words[1];
    // Reads words[2] only when called, so it must come after the verb's own count check. The
    // neighbour verbs do not call it, as their third word is a name.
    auto router_of = [&] { return word_address(words[2], "the router"); };
    // Takes seven words from the given position: for link they are words 3 to 9, and for notice,
    // which has the kind in front, words 4 to 10.
    auto link_from = [&](std::size_t at) {
        RouterLink link;
        link.one = {word_address(words[at], "an address"), word_number(words[at + 1], "a device"),
                    word_number(words[at + 2], "a router flag") != 0};
        link.two = {word_address(words[at + 3], "an address"), word_number(words[at + 4], "a device"),
                    word_number(words[at + 5], "a router flag") != 0};
        link.value = word_number(words[at + 6], "the value");
        return link;
    };
    const std::string unknown = "error no such router or node";
    if (verb == "router") {
        need_words(3, 3);
        // Repeating the verb for a known router is answered with ok as well and changes nothing.
        add_router(core, router_of());
        return "ok";
    }
    if (verb == "drop-router") {
        need_words(3, 3);
        return drop_router(core, router_of()) ? "ok" : unknown;
    }
    if (verb == "router-level") {
        need_words(4, 4);
        return set_router_level(router_of(), word_number(words[3], "the level")) ? "ok" : unknown;
    }
    if (verb == "node") {
        need_words(6, 7);
        Node node;
        node.address = word_address(words[3], "the address");
        node.via = word_address(words[4], "the via address");
        node.value = word_number(words[5], "the value");
        // Leaving the name out gives the node an empty name, also when it had one before.
        if (words.size() == 7)
            node.name = StrUni(words[6].c_str(), true);
        return set_node(router_of(), node) ? "ok" : unknown;
    }
    if (verb == "drop-node") {
        need_words(4, 4);
        return drop_node(router_of(), word_address(words[3], "the address")) ? "ok" : unknown;
    }
    if (verb == "link") {
        need_words(10, 10);
        return set_link(core, router_of(), link_from(3)) ? "ok" : unknown;
    }
    if (verb == "notice") {
        need_words(11, 11);
        uint4 kind = word_address(words[3], "the kind");
        // Only sends the notice; the stored links stay as they are, so a client can be told of a
        // change that an enumeration will not show.
        return push_link_notice(core, router_of(), uint2(kind), link_from(4)) ? "ok" : unknown;
    }
    // An unknown router and a missing link give the same error, since drop_link returns false for
    // both.
    if (verb == "drop-link") {
        need_words(5, 5);
        return drop_link(core, router_of(), word_address(words[3], "an address"),
                         word_address(words[4], "an address"))
                   ? "ok"
                   : "error no such link";
    }
    if (verb == "setting") {
        need_words(6, 6);
        return set_node_setting(router_of(), word_address(words[3], "the node"), words[4], words[5]) ? "ok"
                                                                                                            : unknown;
    }
    if (verb == "setting-hex") {
        need_words(6, 6);
        // Hex lets a script set values that a plain word cannot hold, such as zero bytes.
        return set_node_setting(router_of(), word_address(words[3], "the node"), words[4],
                                Tev::bytes_from_hex_text(words[5]))
                   ? "ok"
                   : unknown;
    }
    if (verb == "tunevo") {
        need_words(5, 5);
        TunevoNodeDevice device = TunevoNodeDevice::load(words[4]);
        return set_tunevo_device(router_of(), word_address(words[3], "the node"), device) ? "ok" : unknown;
    }
    if (verb == "reboot") {
        need_words(5, 6);
        // Without a device name only the node goes down, and on_reboot is not called.
        StrUni device = words.size() > 5 ? StrUni(words[5].c_str(), true) : StrUni();
        return set_reboot(router_of(), word_address(words[3], "the node"), word_number(words[4], "milliseconds"),
                          device)
                   ? "ok"
                   : unknown;
    }
    // The digest form answers with the size and the SHA-256 of the value, so a long value can be
    // compared without being written out. A node without a model and an unknown identifier give
    // the same error.
    if (verb == "tunevo-value" || verb == "tunevo-digest") {
        need_words(5, 5);
        const TunevoNodeDevice* device = get_tunevo_device(router_of(), word_address(words[3], "the node"));
        std::string bytes;
        if (device == nullptr || !device->value(word_address(words[4], "the identifier"), bytes))
            return "error no such setting";
        if (verb == "tunevo-value")
            return "ok " + Tev::hex_text(bytes.data(), bytes.size());
        Tev::Sha256Digest digest;
        digest.reset();
        digest.update(bytes.data(), uint4(bytes.size()));
        return "ok " + std::to_string(bytes.size()) + " " + Tev::hex_text(digest.final(), Tev::Sha256Digest::digest_size);
    }
    if (verb == "tunevo-log") {
        // What the node was asked to change, in order, separated by ", ".
        need_words(4, 4);
        const TunevoNodeDevice* device = get_tunevo_device(router_of(), word_address(words[3], "the node"));
        if (device == nullptr)
            return unknown;
        // Two entries a and b give "ok a, b"; an empty log gives a bare "ok".
        std::string text = "ok";
        for (std::size_t i = 0; i < device->get_log().size(); ++i)
            text += (i == 0 ? " " : ", ") + device->get_log()[i];
        return text;
    }
    if (verb == "tunevo-reads") {
        // How many get-settings requests the node answered (with an
        // identifier: how many of its answers held that setting).
        need_words(4, 5);
        const TunevoNodeDevice* device = get_tunevo_device(router_of(), word_address(words[3], "the node"));
        if (device == nullptr)
            return unknown;
        if (words.size() == 5)
            return "ok " + std::to_string(device->get_setting_reads(uint2(word_address(words[4], "the identifier"))));
        return "ok " + std::to_string(device->get_settings_reads());
    }
    if (verb == "tunevo-set" || verb == "tunevo-refuse" || verb == "tunevo-withhold") {
        // Changes of the logger itself, and faults of its next answers.
        const bool set = verb == "tunevo-set";
        // tunevo-set needs exactly six words, the other two verbs four or five, so five words
        // below mean that the optional one was given.
        need_words(set ? 6 : 4, set ? 6 : 5);
        TunevoNodeDevice* device = tunevo_device_of(router_of(), word_address(words[3], "the node"));
        if (device == nullptr)
            return unknown;
        if (set)
            return device->set_value(word_address(words[4], "the identifier"), Tev::bytes_from_hex_text(words[5]))
                       ? "ok"
                       : "error no such setting";
        // The fallback values are both below 256, so the exception arises only from a word that
        // was given, and words[4] exists when its text is built.
        auto byte_word = [&](const char* what, uint4 otherwise) {
            uint4 value = words.size() == 5 ? word_number(words[4], what) : otherwise;
            if (value > 255)
                throw std::invalid_argument(std::string(what) + " must be below 256: " + words[4]);
            return uint1(value);
        };
        if (verb == "tunevo-refuse")
            device->refuse_next_commit(byte_word("the outcome", tunevo_refused_commit));
        else
            device->withhold_next(byte_word("the type", 0));
        return "ok";
    }
    if (verb == "tunevo-drop") {
        need_words(5, 5);
        // Stays empty for "off", which removes the limit; a 0 would instead make the next request
        // find the link gone.
        std::optional<uint4> answers;
        if (words[4] != "off")
            answers = word_number(words[4], "the answers");
        const uint2 node = word_address(words[3], "the node");
        // A node without a model device is refused, because pelctrl applies the count only to
        // nodes that have one.
        if (tunevo_device_of(router_of(), node) == nullptr)
            return unknown;
        return set_link_loss(router_of(), node, answers) ? "ok" : unknown;
    }
    if (verb == "get-setting") {
        need_words(5, 5);
        std::string value;
        if (!get_node_setting(router_of(), word_address(words[3], "the node"), words[4], value))
            return "error no such setting";
        return "ok " + value;
    }
    if (verb == "resources") {
        need_words(5, 5);
        return set_resource_failure(router_of(), word_address(words[3], "the node"),
                                    word_number(words[4], "the reason"))
                   ? "ok"
                   : unknown;
    }
    if (verb == "reply") {
        need_words(6, 7);
        // With the payload left out, the reply has an empty payload and is not an echo of the
        // request.
        PelctrlReply reply;
        uint4 type = word_number(words[4], "the type");
        if (type > 255)
            throw std::invalid_argument("the type must be below 256");
        reply.type = uint1(type);
        reply.detail = word_number(words[5], "the detail");
        if (words.size() == 7)
            reply.payload = Tev::bytes_from_hex_text(words[6]);
        return set_pelctrl_reply(router_of(), word_address(words[3], "the node"), reply) ? "ok" : unknown;
    }
    if (verb == "neighbour-link") {
        need_words(5, 5);
        // Checked by hand so that a misspelt order is reported and not silently taken as own-last.
        if (words[4] != "own-first" && words[4] != "own-last")
            throw std::invalid_argument("the order must be own-first or own-last: " + words[4]);
        set_neighbour_link(StrUni(words[2].c_str(), true), word_address(words[3], "the address"),
                           words[4] == "own-first");
        return "ok";
    }
    if (verb == "neighbours") {
        need_words(4, 4);
        set_neighbour_outcome(StrUni(words[2].c_str(), true), word_number(words[3], "the outcome"));
        return "ok";
    }
    // An unknown verb ends here and gets the same usage text as a wrong number of words.
    throw std::invalid_argument(std::string("usage: ") + usage);
}

} // namespace Standin
