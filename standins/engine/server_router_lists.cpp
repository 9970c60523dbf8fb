/*
 * Answers the two commands that list the Pelgram routers and remembers who asked, so that later
 * router changes can be sent on. One handler serves both commands: it replies and then records an
 * entry with link, session, form and transaction, and a hook on the Pelgram part passes changes to
 * the recorded entries. Closed links are dropped before the entries are used, because an entry
 * holds a bare link pointer.
 */
#include "standins/engine/server_router_lists.h"

#include "standins/engine/fault_plan.h"

#include <stdexcept>

namespace Standin {

namespace {

constexpr uint4 router_added = 1;
constexpr uint4 router_dropped = 2;

} // namespace

void ServerRouterLists::install(ServerCore& core)
{
    auto lister = [this](ServerCore& at, Link& link, ServerCore::Session& session, Message& message) {
        list(at, link, session, message);
    };
    core.add_command(MessageType::list_routers_by_address, lister);
    core.add_command(MessageType::list_routers, lister);
    pelgram.set_on_router_change([this](ServerCore& at, uint2 router, bool added) { tell(at, router, added); });
}

void ServerRouterLists::list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // The form is read off the command itself, which is how one handler serves both; it later
    // picks the message type and whether a router goes out as number or text.
    Lister lister{&link, session.number, message.get_message_type() == MessageType::list_routers_by_address,
                  transaction};
    std::vector<uint2> routers = pelgram.router_addresses();
    if (lister.by_address) {
        uint4 outcome = core.outcome(1);
        Message answer(session.number, MessageType::routers_by_address);
        answer.add_uint4(transaction);
        answer.add_uint4(outcome);
        answer.add_uint4(outcome == 1 ? uint4(routers.size()) : 0);
        if (outcome == 1)
            for (uint2 router : routers)
                answer.add_uint2(router);
        core.send(link, answer);
        if (outcome != 1)
            return;
    } else {
        Message answer(session.number, MessageType::routers_listed);
        answer.add_uint4(transaction);
        core.send(link, answer);
        for (uint2 router : routers)
            send_change(core, lister, router, router_added);
    }
    core.forget_closed(listers);
    // One entry per link and session: a second command of either form replaces the first, so a
    // change is told once, under the newest transaction.
    std::erase_if(listers, [&](const Lister& known) { return known.link == &link && known.session == session.number; });
    listers.push_back(lister);
}

void ServerRouterLists::send_change(ServerCore& core, const Lister& lister, uint2 router, uint4 change)
{
    Message notice(lister.session, lister.by_address ? MessageType::router_address_change : MessageType::router_change);
    notice.add_uint4(lister.transaction);
    notice.add_uint4(change);
    if (lister.by_address)
        notice.add_uint2(router);
    else
        notice.add_wstr(StrUni(std::to_string(router).c_str(), true));
    core.send(*lister.link, notice);
}

void ServerRouterLists::tell(ServerCore& core, uint2 router, bool added)
{
    core.forget_closed(listers);
    // Copied: a send may end a link, and with it the list's entries.
    std::vector<Lister> told = listers;
    for (const Lister& lister : told)
        send_change(core, lister, router, added ? router_added : router_dropped);
}

std::size_t ServerRouterLists::end_lists(ServerCore& core)
{
    core.forget_closed(listers);
    std::vector<Lister> ended;
    // The swap empties the member list before the first send, so nothing that a send sets off can
    // meet an entry already being ended.
    ended.swap(listers);
    for (const Lister& lister : ended) {
        Message end(lister.session,
                    lister.by_address ? MessageType::routers_by_address_ended : MessageType::routers_ended);
        end.add_uint4(lister.transaction);
        core.send(*lister.link, end);
    }
    return ended.size();
}

std::size_t ServerRouterLists::repeat_added(ServerCore& core, uint2 router, uint4 count)
{
    core.forget_closed(listers);
    std::vector<Lister> told = listers;
    for (uint4 i = 0; i < count; ++i)
        for (const Lister& lister : told)
            send_change(core, lister, router, router_added);
    // Counts lists, not notices: two lists with COUNT 3 get six notices, and the result is 2.
    return told.size();
}

std::string ServerRouterLists::script(ServerCore& core, const std::vector<std::string>& words)
{
    if (words[0] == "routers-repeat") {
        uint4 router = 0;
        uint4 count = 0;
        // The range is checked before the cast to uint2; 65535 passes, while 65536 would turn into
        // router 0.
        if (words.size() != 3 || !parse_number(words[1], router) || router > 0xffff || !parse_number(words[2], count))
            throw std::invalid_argument("usage: routers-repeat ROUTER COUNT");
        return "ok " + std::to_string(repeat_added(core, uint2(router), count));
    }
    // Whatever is not routers-repeat lands here, so the caller has to pass only these two verbs.
    if (words.size() != 1)
        throw std::invalid_argument("usage: routers-end");
    return "ok " + std::to_string(end_lists(core));
}

} // namespace Standin
