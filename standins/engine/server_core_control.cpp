// What the server core does for its controls: the log, faults in answers,
// sessions that commands attach to objects of the server, pushes, and
// access levels.
#include "standins/engine/server_core.h"

#include "foundation/hex_text.h"

#include <algorithm>
#include <memory>

namespace Standin {

namespace {

// The message with its body cut to `keep` bytes.
Message truncated(Message& message, uint4 keep)
{
    // The copy keeps the session and type, and the header is not counted in `keep`: a body of 10
    // bytes with keep 4 leaves 4, while one of 3 goes out whole.
    Message cut(message.get_session_no(), message.get_message_type());
    uint4 body = message.length() - Message::header_size;
    cut.add_bytes(message.get_storage() + Message::header_size, std::min(body, keep));
    return cut;
}

// The message with its first body field, the transaction number, one more.
Message with_wrong_transaction(Message& message)
{
    // Changes the number so that the client cannot match the answer to its request. The four bytes
    // are read high byte first: 00 00 01 FF is 511 and goes out as 512, and 0xFFFFFFFF wraps to 0.
    // A body too short to hold a number is copied as it is.
    Message changed(message.get_session_no(), message.get_message_type());
    uint4 body = message.length() - Message::header_size;
    const unsigned char* bytes = message.get_storage() + Message::header_size;
    if (body < 4) {
        changed.add_bytes(bytes, body);
        return changed;
    }
    uint4 transaction = uint4(bytes[0]) << 24 | uint4(bytes[1]) << 16 | uint4(bytes[2]) << 8 | bytes[3];
    changed.add_uint4(transaction + 1);
    changed.add_bytes(bytes + 4, body - 4);
    return changed;
}

} // namespace

void ServerCore::log_message(const char* direction, Message& message)
{
    // Only the body is written in hex, since session and type already stand before it in decimal.
    if (!log_sink)
        return;
    log_sink(std::string(direction) + " " + std::to_string(message.get_session_no()) + " " +
             std::to_string(message.get_message_type()) + " " +
             Tev::hex_text(message.get_storage() + Message::header_size, message.length() - Message::header_size));
}

void ServerCore::send(Link& link, Message& message)
{
    // This comes before the log, so a message held back by muting leaves no "out" line.
    if (muted)
        return;
    // With no fault in force the caller's message goes out itself, without a copy.
    if (answering == nullptr) {
        log_message("out", message);
        link.send(message);
        return;
    }
    // Other faults, delay and outcome among them, leave the content as it is. The fault applies to
    // everything sent while `answering` is set, whichever link it goes to.
    Message changed = answering->action == Fault::truncate ? truncated(message, answering->value)
        : answering->action == Fault::wrong_transaction    ? with_wrong_transaction(message)
                                                           : Message(message, true);
    if (answering->action != Fault::delay || !run_later) {
        log_message("out", changed);
        link.send(changed);
        return;
    }
    // The work runs after this call has returned, so it shares ownership of the message and takes
    // the link's serial along instead of relying on the address alone.
    auto held = std::make_shared<Message>(changed, true);
    std::uint64_t serial = links[&link].serial;
    Link* target = &link;
    run_later(answering->value, [this, target, serial, held] {
        // The pointer serves only as a key until the entry and its serial match; only then is the
        // link used. Muting is asked again because it may have been set during the wait.
        auto found = links.find(target);
        if (found == links.end() || found->second.serial != serial)
            return;   // the link has gone meanwhile
        if (muted)
            return;
        log_message("out", *held);
        target->send(*held);
    });
}

uint4 ServerCore::outcome(uint4 normal) const
{
    return answering != nullptr && answering->action == Fault::outcome ? answering->value : normal;
}

bool ServerCore::fault_instead(Link& link, LinkState& state, Session& session, Message& message)
{
    const Fault* fault = fault_plan.find(message.get_message_type());
    if (fault == nullptr)
        return true;
    // True lets the normal handling go on. The default covers faults that act later, in send() or
    // outcome().
    switch (fault->action) {
    case Fault::drop:
        return false;
    case Fault::reject:
        reject(link, message, fault->value);
        return false;
    case Fault::close: {
        // The notice takes the number before the erase, because `session` refers to the entry that
        // the erase destroys.
        Message closed(session.number, MessageType::session_closed_reason);
        closed.add_uint4(fault->value);
        state.sessions.erase(session.number);
        send(link, closed);
        return false;
    }
    default:
        return true;
    }
}

ServerCore::Session* ServerCore::attach_session(Link& link, uint4 number, const Session& owner)
{
    // The owner may be in this same map, as inserting into a std::map leaves references valid. The
    // returned pointer holds until the session is erased.
    LinkState& state = links[&link];
    if (number == 0 || state.sessions.count(number) != 0 || state.sessions.size() >= max_sessions_per_link)
        return nullptr;
    Session& added = new_session(state, number);
    added.logged_on = true;
    added.user = owner.user;
    added.application = owner.application;
    added.access = owner.access;
    // The owner's line comes first and the owner last: an owner with serial 7 opened from 3 gives
    // {3, 7}, which descends_from() searches.
    added.opened_from = owner.opened_from;
    added.opened_from.push_back(owner.serial);
    return &added;
}

void ServerCore::close_session(Link& link, uint4 number, uint4 reason)
{
    auto found = links.find(&link);
    // The session is gone before the client is told, and an unknown link or number sends nothing.
    if (found == links.end() || found->second.sessions.erase(number) == 0)
        return;
    Message closed(number, MessageType::session_closed_reason);
    closed.add_uint4(reason);
    send(link, closed);
}

std::vector<Link*> ServerCore::links_with_session(uint4 number) const
{
    std::vector<Link*> found;
    for (const auto& [link, state] : links)
        if (state.sessions.count(number) != 0)
            found.push_back(link);
    return found;
}

bool ServerCore::session_open(const Link* link, uint4 number) const
{
    auto found = links.find(const_cast<Link*>(link));
    return found != links.end() && found->second.sessions.count(number) != 0;
}

bool ServerCore::session_alive(std::uint64_t serial) const
{
    for (const auto& [link, state] : links)
        for (const auto& [number, session] : state.sessions)
            if (session.serial == serial)
                return true;
    return false;
}

std::size_t ServerCore::send_to_session(Message& message)
{
    // The targets are gathered first, so sending does not run inside a walk over `links`. The
    // result counts them even when muting or a fault keeps the message back.
    std::vector<Link*> targets = links_with_session(message.get_session_no());
    for (Link* link : targets)
        send(*link, message);
    return targets.size();
}

void ServerCore::set_required_access(uint4 message_type, uint4 level)
{
    required_access[message_type] = level;
}

uint4 ServerCore::access_of(const StrUni& name) const
{
    const Account* account = find_account(name);
    // A name without an account is not restricted.
    return account != nullptr ? account->access : full_access;
}

} // namespace Standin
