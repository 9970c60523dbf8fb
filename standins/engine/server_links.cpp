/*
 * Answers five commands about a device's communication link from state kept per device under the
 * name_key of its name. install routes the commands to the handlers, which all take the
 * transaction through read_transaction and echo it in their replies. set_identity and
 * add_link_message fill the tables that the identification and log replies draw on. Holding
 * resources or starting a connection leaves a Holder record; release and path_state later walk
 * those records to send notices that carry the transaction of the original command.
 */
#include "standins/engine/server_links.h"

#include "foundation/version_number.h"
#include "standins/engine/name_keys.h"

namespace Standin {

namespace {

// Servers from this interface version report the identified address.
const char* const identified_address_version = "1.3.4.31";
// A result with this outcome ends right after the outcome field; only 1 and 2 are followed by
// protocol data.
constexpr uint4 identify_outcome_none = 3;
// Reached only when core.outcome replaces the natural 1, and the one outcome here that is followed
// by a text.
constexpr uint4 connection_refused_with_text = 4;

} // namespace

void ServerLinks::set_identity(const StrUni& device, const Identity& identity)
{
    // A second identity for the same device replaces the first, while link messages accumulate in
    // the order they were added.
    identities[name_key(device)] = identity;
}

void ServerLinks::add_link_message(const StrUni& device, const LinkMessage& message)
{
    link_logs[name_key(device)].push_back(message);
}

void ServerLinks::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::identify_protocol, std::bind(&ServerLinks::identify, this, _1, _2, _3, _4));
    core.add_command(MessageType::hold_resources, std::bind(&ServerLinks::hold_resources, this, _1, _2, _3, _4));
    core.add_command(MessageType::start_connection, std::bind(&ServerLinks::start_connection, this, _1, _2, _3, _4));
    core.add_command(MessageType::close_link, std::bind(&ServerLinks::close_link, this, _1, _2, _3, _4));
    core.add_command(MessageType::get_link_messages,
                     std::bind(&ServerLinks::list_link_messages, this, _1, _2, _3, _4));
}

// Sends the rejection itself, so a caller just returns on false and must not answer again. An
// empty object name means the session was not opened on a device; that is tested first, and the
// message is then left unread.
bool ServerLinks::read_transaction(ServerCore& core, Link& link, ServerCore::Session& session, Message& message,
                                   uint4& transaction)
{
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return false;
    }
    return true;
}

void ServerLinks::identify(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 baud_rate = 0;
    if (!read_transaction(core, link, session, message, transaction))
        return;
    if (!message.read_uint4(baud_rate)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // The stage notices go out before the lookup, so a client sees all three even for a device
    // that turns out to be unknown or silent.
    for (uint4 stage : {1u, 2u, 3u}) {
        Message notice(session.number, MessageType::identify_stage);
        notice.add_uint4(transaction);
        notice.add_uint4(stage);
        core.send(link, notice);
    }
    auto found = identities.find(name_key(session.object_name));
    // A device fixed at one rate stays silent at the others.
    if (found != identities.end() && found->second.baud != 0 && found->second.baud != baud_rate)
        found = identities.end();
    // From here on end() stands both for an unknown device and for one silent at this rate. An
    // entry with model 7 gives 2, an entry with model 0 gives 1, and no entry gives 3.
    uint4 normal = found == identities.end() ? identify_outcome_none : found->second.model != 0 ? 2 : 1;
    // The fields below follow the outcome that is sent, not the one looked up, so the message
    // stays well formed when a fault replaces it.
    uint4 outcome = core.outcome(normal);
    bool with_address = Tev::VersionNumber(core.get_options().interface_version.to_utf8().c_str()) >=
                        Tev::VersionNumber(identified_address_version);
    // A fault can force outcome 1 or 2 where nothing was found. The default identity then supplies
    // zeros, and end() is never dereferenced.
    Identity identity = found == identities.end() ? Identity() : found->second;
    Message result(session.number, MessageType::identify_result);
    result.add_uint4(transaction);
    result.add_uint4(outcome);
    if (outcome == 1 || outcome == 2) {
        result.add_uint4(identity.protocol);
        if (with_address)
            result.add_uint2(identity.address);
        if (outcome == 2)
            result.add_uint4(identity.model);
    }
    core.send(link, result);
}

void ServerLinks::hold_resources(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 value = 0;
    if (!read_transaction(core, link, session, message, transaction))
        return;
    // The value does not affect the reply, but a message too short to hold it is rejected before
    // anything is recorded.
    if (!message.read_uint4(value)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    core.forget_closed(resource_holders);
    // The transaction is stored because the later release notice must repeat it. A session that
    // asks twice gets two records, and so two notices.
    resource_holders.push_back({&link, session.number, transaction, name_key(session.object_name)});
    Message held(session.number, MessageType::resources_held);
    held.add_uint4(transaction);
    core.send(link, held);
}

void ServerLinks::start_connection(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 value = 0;
    uint1 first = 0;
    uint1 second = 0;
    if (!read_transaction(core, link, session, message, transaction))
        return;
    if (!message.read_uint4(value) || !message.read_byte(first) || !message.read_byte(second)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 outcome = core.outcome(1);
    Message answer(session.number, MessageType::start_connection_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    if (outcome == connection_refused_with_text)
        answer.add_wstr(u"no route to the device");
    // Only a connection reported as made leaves a record, so a refused client receives no state
    // notices for it.
    if (outcome == 1) {
        core.forget_closed(path_holders);
        path_holders.push_back({&link, session.number, transaction, name_key(session.object_name)});
    }
    core.send(link, answer);
}

void ServerLinks::close_link(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint1 flag = 0;
    if (!read_transaction(core, link, session, message, transaction))
        return;
    if (!message.read_byte(flag)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Message answer(session.number, MessageType::close_link_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(core.outcome(1));
    core.send(link, answer);
}

void ServerLinks::list_link_messages(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (!read_transaction(core, link, session, message, transaction))
        return;
    // For a device without a log, operator[] creates an empty one, and the reply then carries a
    // count of 0.
    const std::vector<LinkMessage>& log = link_logs[name_key(session.object_name)];
    Message answer(session.number, MessageType::link_messages);
    answer.add_uint4(transaction);
    answer.add_uint4(uint4(log.size()));
    for (const LinkMessage& entry : log) {
        // The text is taken up to its first zero byte, whereas the detail goes out with its length
        // and may contain zero bytes.
        answer.add_wstr(StrUni(entry.text.c_str(), true));
        answer.add_int8(entry.time);
        answer.add_uint4(entry.severity);
        answer.add_uint4(uint4(entry.detail.size()));
        answer.add_bytes(entry.detail.data(), uint4(entry.detail.size()));
    }
    core.send(link, answer);
}

std::size_t ServerLinks::tell_holders(ServerCore& core, std::vector<Holder>& holders, const StrUni& device,
                                      bool let_go, const std::function<void(Message&)>& body, uint4 type)
{
    // Records keep a bare pointer to their link, so those of closed sessions must go before the
    // loop below dereferences it.
    core.forget_closed(holders);
    std::string key = name_key(device);
    std::size_t told = 0;
    // The erasing pass also does the sending: the predicate runs exactly once per record, so each
    // matching holder gets one notice, whether or not it is then removed.
    std::erase_if(holders, [&](const Holder& holder) {
        if (holder.device != key)
            return false;
        Message notice(holder.session, type);
        notice.add_uint4(holder.transaction);
        body(notice);
        core.send(*holder.link, notice);
        ++told;
        // True erases the record just told; false keeps it for further notices.
        return let_go;
    });
    return told;
}

std::size_t ServerLinks::release(ServerCore& core, const StrUni& device, uint4 reason)
{
    // Holders always let go here, so a second release returns 0 until a session holds the
    // resources again.
    return tell_holders(core, resource_holders, device, true,
                        [&](Message& notice) { notice.add_uint4(reason); }, MessageType::resources_released);
}

std::size_t ServerLinks::path_state(ServerCore& core, const StrUni& device, bool connected, bool ended)
{
    // Records survive as long as ended is false, so one path can report several changes. A
    // connected path that has not ended sends 0 and then 255.
    return tell_holders(core, path_holders, device, ended, [&](Message& notice) {
        notice.add_byte(ended ? 255 : 0);
        notice.add_byte(connected ? 255 : 0);
    }, MessageType::connection_state);
}

} // namespace Standin
