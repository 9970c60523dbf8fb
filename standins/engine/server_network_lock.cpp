/*
 * Grants the map's lock to a session and tells other commands whether a session may change the
 * map. The holder is remembered by its serial and never cleared: held asks the core whether that
 * session is still alive, so the lock ends with it.
 */
#include "standins/engine/server_network_lock.h"

namespace Standin {

void ServerNetworkLock::install(ServerCore& core)
{
    core.add_command(MessageType::lock_network,
                     [this](ServerCore& at, Link& link, ServerCore::Session& session, Message& message) {
                         lock(at, link, session, message);
                     });
}

bool ServerNetworkLock::refuses(const ServerCore& core, const ServerCore::Session& session) const
{
    return is_forced || (held(core) && !session.descends_from(holder));
}

void ServerNetworkLock::lock(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    bool const taken = held(core) && !session.descends_from(holder);
    // An outcome fault stands for the other reasons a server may refuse for.
    uint4 const reason = core.outcome(taken ? reason_held : 0);
    // Testing taken as well keeps a fault that turns the reason into 0 from handing over a lock
    // someone holds.
    if (reason != 0 || taken) {
        Message refusal(session.number, MessageType::network_lock_refused);
        refusal.add_uint4(transaction);
        refusal.add_uint4(reason);
        if (reason == reason_held) {
            // A fault can report reason 4 on a free lock; the asking session is then named.
            refusal.add_wstr(taken ? holder_user : session.user);
            refusal.add_wstr(taken ? holder_application : session.application);
        }
        core.send(link, refusal);
        return;
    }
    // A repeated request from a descendant leaves the first session as holder.
    if (!held(core)) {
        holder = session.serial;
        holder_user = session.user;
        holder_application = session.application;
    }
    Message granted(session.number, MessageType::network_locked);
    granted.add_uint4(transaction);
    core.send(link, granted);
}

} // namespace Standin
