/*
 * Answers a request for the broker list and keeps the asking session as a watcher, then sends it
 * one-entry notices as brokers come, change name or go. The brokers themselves live in the shared
 * ServerObjects: add, rename and remove change that first and then call tell, which works from the
 * watchers kept here. A broker changed directly in ServerObjects is therefore announced to nobody.
 */
#include "standins/engine/server_brokers.h"

namespace Standin {

void ServerBrokers::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::list_brokers, std::bind(&ServerBrokers::list, this, _1, _2, _3, _4));
}

void ServerBrokers::add_entry(Message& message, uint4 change, const ServerObjects::Broker& broker)
{
    message.add_uint4(change);
    message.add_uint4(broker.id);
    message.add_uint4(broker.type);
    message.add_wstr(broker.name);
}

void ServerBrokers::list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 const outcome = core.outcome(1);
    Message answer(session.number, MessageType::broker_list);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    if (outcome != 1) {
        answer.add_uint4(0);
        core.send(link, answer);
        return;
    }
    const std::vector<ServerObjects::Broker>& brokers = objects.get_brokers();
    answer.add_uint4(uint4(brokers.size()));
    for (const ServerObjects::Broker& broker : brokers)
        add_entry(answer, 1, broker);
    core.send(link, answer);
    // Keeps the request's transaction, which later notices repeat. A session that lists twice is
    // held twice and gets two notices per change.
    watchers.push_back({&link, session.number, transaction});
}

void ServerBrokers::tell(ServerCore& core, uint4 change, const ServerObjects::Broker& broker)
{
    // Must come before the loop, which dereferences the link pointers of the watchers.
    core.forget_closed(watchers);
    for (const Watcher& watcher : watchers) {
        Message notice(watcher.session, MessageType::broker_list);
        notice.add_uint4(watcher.transaction);
        notice.add_uint4(1);
        notice.add_uint4(1);
        add_entry(notice, change, broker);
        core.send(*watcher.link, notice);
    }
}

void ServerBrokers::add(ServerCore& core, const ServerObjects::Broker& broker)
{
    // Looked up before add_broker, after which the id would be found either way; replacing a known
    // broker sends no notice.
    bool const known = objects.find_broker(broker.id) != nullptr;
    objects.add_broker(broker);
    if (!known)
        tell(core, 1, broker);
}

bool ServerBrokers::rename(ServerCore& core, const StrUni& name, const StrUni& new_name)
{
    const ServerObjects::Broker* known = objects.find_broker(name);
    if (known == nullptr)
        return false;
    ServerObjects::Broker renamed = *known;
    renamed.name = new_name;
    objects.add_broker(renamed);
    tell(core, 2, renamed);
    return true;
}

bool ServerBrokers::remove(ServerCore& core, const StrUni& name)
{
    const ServerObjects::Broker* known = objects.find_broker(name);
    if (known == nullptr)
        return false;
    // A copy, because the notice after the removal still needs the broker's id, type and name.
    ServerObjects::Broker removed = *known;
    objects.remove_broker(removed.id);
    tell(core, 3, removed);
    return true;
}

} // namespace Standin
