/*
 * Takes messages from a link, finds or opens the session they name, and passes them through a
 * fixed series of gates: planned faults, the session and logon messages handled here, the
 * logged-on check, the access level, and finally the table of registered commands. State is kept
 * per link and dropped when the link closes. Logon comes by password or by a challenge answered
 * with a digest, and both ways end by telling the logon watchers. Other server parts plug in
 * through add_command and answer through send and reject.
 */
#include "standins/engine/server_core.h"

#include "foundation/message_digest.h"
#include "platform/random.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Standin {

// MD5 over the client nonce, the server nonce and the password, in that order; swapping the nonces
// gives another digest.
void logon_digest(const unsigned char client_nonce[4], const unsigned char server_nonce[4], const StrUni& password,
                  unsigned char digest[16])
{
    Tev::Md5Digest md5;
    md5.reset();
    md5.update(client_nonce, 4);
    md5.update(server_nonce, 4);
    for (char16_t unit : password) {
        // High byte first, whatever the machine's byte order: "A" is hashed as 00 41.
        unsigned char pair[2] = {static_cast<unsigned char>(unit >> 8), static_cast<unsigned char>(unit & 0xFF)};
        md5.update(pair, 2);
    }
    std::memcpy(digest, md5.final(), Tev::Md5Digest::digest_size);
}

ServerCore::ServerCore(ServerOptions options) : options(std::move(options)) {}

void ServerCore::add_command(uint4 message_type, Command command)
{
    // One handler per type: a later registration replaces the earlier one.
    commands[message_type] = std::move(command);
}

ServerCore::Command ServerCore::command_of(uint4 message_type) const
{
    auto found = commands.find(message_type);
    // Gives a copy of the handler, or an empty one for an unregistered type, which must be tested
    // before it is called.
    return found == commands.end() ? Command() : found->second;
}

void ServerCore::reject(Link& link, Message& message, uint4 reason)
{
    Message answer(message.get_session_no(), MessageType::rejected);
    // Long messages are cut at max_rejection_echo, and the number sent is the cut length, so it
    // matches the bytes that follow.
    const uint4 echoed = std::min(message.length(), max_rejection_echo);
    answer.add_uint4(reason);
    answer.add_uint4(echoed);
    answer.add_bytes(message.get_storage(), echoed);
    send(link, answer);
}

void ServerCore::answer_stub_query(Link& link, uint4 session_no)
{
    Message answer(session_no, MessageType::stub_answer);
    answer.add_wstr(options.server_name);
    answer.add_wstr(options.interface_version);
    send(link, answer);
}

void ServerCore::on_link_message(Link& link, Message& message)
{
    if (message.length() < Message::header_size)
        return;
    uint4 session_no = message.get_session_no();
    uint4 type = message.get_message_type();
    // Puts the read position behind the header, so handlers start reading at the message body.
    message.set_read_index(Message::header_size);
    log_message("in", message);
    if (type == MessageType::heart_beat)
        return;

    LinkState& state = links[&link];
    // Serial 0 marks state just made by the lookup above, so the first link gets 1.
    if (state.serial == 0)
        state.serial = ++last_link_serial;
    // The first message with a session number other than 0 opens that session without an attach.
    // This happens once per link; a later unknown number is rejected below.
    if (!state.opened && session_no != 0) {
        state.opened = true;
        new_session(state, session_no);
    }
    // Answered before the session lookup, so the query works without an open session.
    if (type == MessageType::stub_query) {
        answering = fault_plan.find(type);
        answer_stub_query(link, session_no);
        answering = nullptr;
        return;
    }
    auto found = state.sessions.find(session_no);
    if (found == state.sessions.end()) {
        // A rejection is not answered with another one, which could bounce between the two sides
        // without end.
        if (type != MessageType::session_closed && type != MessageType::rejected)
            reject(link, message, RejectReason::unknown_session);
        return;
    }
    // False means the message goes no further.
    if (!fault_instead(link, state, found->second, message))
        return;
    // Points at the fault planned for this type while its handler runs. It is cleared on a throw
    // as well, or the fault would still be set after the command.
    answering = fault_plan.find(type);
    try {
        handle_session_message(link, state, found->second, message);
    } catch (...) {
        answering = nullptr;
        throw;
    }
    answering = nullptr;
}

void ServerCore::handle_session_message(Link& link, LinkState& state, Session& session, Message& message)
{
    uint4 type = message.get_message_type();
    switch (type) {
    case MessageType::session_closed:
    case MessageType::session_closed_reason:
        // The session reference dangles after the erase, so nothing may use it before the return.
        // The same holds for the erase under rejected.
        state.sessions.erase(session.number);
        return;
    case MessageType::rejected: {
        uint4 reason = 0;
        // The client no longer knows the session, so it is dropped here too; other rejection
        // reasons leave it open.
        if (message.read_uint4(reason) && reason == RejectReason::unknown_session)
            state.sessions.erase(session.number);
        return;
    }
    case MessageType::stub_answer:
        return;
    case MessageType::logon:
        handle_logon(link, session, message);
        return;
    case MessageType::challenge_request:
        handle_challenge_request(link, session, message);
        return;
    case MessageType::challenge_response:
        handle_challenge_response(link, state, session, message);
        return;
    default:
        break;
    }
    // The logon messages are handled above this gate because they are what sets logged_on.
    // Everything from here on needs a logged-on session.
    if (!session.logged_on) {
        reject(link, message, RejectReason::no_access);
        return;
    }
    if (type == MessageType::attach_session) {
        handle_attach(link, session, message);
        return;
    }
    auto needed = required_access.find(type);
    // A type without an entry in required_access is open to any logged-on session.
    if (needed != required_access.end() && session.access < needed->second) {
        reject(link, message, RejectReason::no_access);
        return;
    }
    auto command = commands.find(type);
    if (command == commands.end()) {
        reject(link, message, RejectReason::unsupported);
        return;
    }
    command->second(*this, link, session, message);
}

void ServerCore::handle_logon(Link& link, Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni name;
    StrUni password;
    StrUni application;
    bool complete = message.read_uint4(transaction) && message.read_wstr(name) && message.read_wstr(password) &&
        message.read_wstr(application);
    // A message too short to read counts as a failed logon and is answered with a refusal, not a
    // rejection.
    bool accepted = outcome(complete && check_password(name, password)) != 0;
    // Discards a pending challenge, so its response can no longer log the session on. A failed
    // logon also logs off a session that was logged on before.
    session.challenged = false;
    session.logged_on = accepted;
    session.user = accepted ? name : StrUni();
    session.application = accepted ? application : StrUni();
    session.access = access_of(name);
    Message answer(session.number, MessageType::logon_ack);
    answer.add_uint4(transaction);
    answer.add_bool(accepted);
    send(link, answer);
    // After the acknowledgement, so the client reads that before anything a watcher sends.
    if (accepted)
        tell_logon(link, session);
}

ServerCore::Session& ServerCore::new_session(LinkState& state, uint4 number)
{
    Session& added = state.sessions[number];
    added.number = number;
    // A client may reuse a number after closing its session; the serial tells the two apart.
    added.serial = ++last_session_serial;
    return added;
}

void ServerCore::tell_logon(Link& link, Session& session)
{
    for (const LogonWatcher& watcher : logon_watchers)
        watcher(*this, link, session);
}

void ServerCore::handle_challenge_request(Link& link, Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni name;
    StrUni application;
    if (!message.read_uint4(transaction) || !message.read_wstr(name) || !message.read_wstr(application)) {
        reject(link, message, RejectReason::unsupported);
        return;
    }
    // Asking for a challenge logs the session off until it is answered. The name is not checked
    // yet, so an unknown user gets a challenge too.
    session.logged_on = false;
    session.user = name;
    session.application = application;
    session.challenged = true;
    // Kept for the final acknowledgement, because the response carries no transaction of its own.
    session.challenge_transaction = transaction;
    // Fresh for each request, so a second request makes a digest computed for the first one
    // useless.
    Tev::Platform::random_bytes(session.server_nonce, sizeof session.server_nonce);
    Message answer(session.number, MessageType::challenge);
    answer.add_uint4(session.number);
    answer.add_bytes(session.server_nonce, sizeof session.server_nonce);
    answer.add_bstr(StrBin());
    send(link, answer);
}

void ServerCore::handle_challenge_response(Link& link, LinkState& state, Session& session, Message& message)
{
    uint4 named_session = 0;
    StrUni name;
    unsigned char client_nonce[4]{};
    uint4 digest_length = 0;
    unsigned char digest[16]{};
    // The length must be 16 before the digest is read into its 16-byte buffer; any other length
    // makes the response incomplete.
    bool complete = message.read_uint4(named_session) && message.read_wstr(name) &&
        message.read_bytes(client_nonce, sizeof client_nonce) && message.read_uint4(digest_length) &&
        digest_length == sizeof digest && message.read_bytes(digest, sizeof digest);
    // The response names the session it logs on; it is the one it came on.
    auto target = state.sessions.find(named_session);
    // A number the link does not hold falls back to the session the message came on. The checks
    // and the answer below use the session chosen here.
    Session& challenged = target == state.sessions.end() ? session : target->second;
    if (!challenged.challenged) {
        reject(link, message, RejectReason::unsupported);
        return;
    }
    // The name has to match the one the challenge was issued for, besides the digest being right.
    bool accepted = outcome(complete && challenged.user.compare(name, false) == 0 &&
                            check_digest(name, client_nonce, challenged.server_nonce, digest)) != 0;
    // Cleared on success and failure alike: one challenge allows one attempt, and another needs a
    // new request.
    challenged.challenged = false;
    challenged.logged_on = accepted;
    challenged.access = access_of(name);
    if (!accepted)
        challenged.user = StrUni();
    Message answer(challenged.number, MessageType::challenge_ack);
    answer.add_uint4(challenged.challenge_transaction);
    answer.add_bool(accepted);
    send(link, answer);
    if (accepted)
        tell_logon(link, challenged);
}

void ServerCore::handle_attach(Link& link, Session& session, Message& message)
{
    uint4 new_session = 0;
    if (!message.read_uint4(new_session))
        return;
    // The refusal goes out on the number the client asked for, not on the session that carried the
    // request.
    if (refusing_sessions && new_session != 0) {
        Message refusal(new_session, MessageType::session_closed_reason);
        refusal.add_uint4(CloseReason::insufficient_resources);
        send(link, refusal);
        return;
    }
    if (attach_session(link, new_session, session) != nullptr)
        return;
    // Refused for want of room: the client hears so on the new session.
    const auto& sessions = links[&link].sessions;
    // Reached when attach_session gave null. A number of 0 or one already in use gets no answer; a
    // refusal is sent when the link holds max_sessions_per_link sessions or more.
    if (new_session != 0 && sessions.count(new_session) == 0 && sessions.size() >= max_sessions_per_link) {
        Message refusal(new_session, MessageType::session_closed_reason);
        refusal.add_uint4(CloseReason::insufficient_resources);
        send(link, refusal);
    }
}

const Account* ServerCore::find_account(const StrUni& name) const
{
    // The first match wins. The pointer refers into options.accounts and holds as long as that
    // list is not changed.
    for (const Account& account : options.accounts)
        if (account.name.compare(name, false) == 0)
            return &account;
    return nullptr;
}

bool ServerCore::check_password(const StrUni& name, const StrUni& password) const
{
    // Without configured accounts any name and password is accepted. check_digest follows the same
    // rule, so both logon ways agree.
    if (options.accounts.empty())
        return true;
    const Account* account = find_account(name);
    return account != nullptr && account->password.compare(password, true) == 0;
}

bool ServerCore::check_digest(const StrUni& name, const unsigned char client_nonce[4],
                              const unsigned char server_nonce[4], const unsigned char digest[16]) const
{
    if (options.accounts.empty())
        return true;
    const Account* account = find_account(name);
    if (account == nullptr)
        return false;
    unsigned char expected[16];
    logon_digest(client_nonce, server_nonce, account->password, expected);
    // Collects the differing bits of all 16 bytes instead of stopping at the first: 41 against 40
    // leaves 01, which later equal bytes cannot clear.
    unsigned char difference = 0;
    for (int i = 0; i < 16; ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ digest[i]);
    return difference == 0;
}

void ServerCore::on_link_closed(Link& link)
{
    // Drops the link's sessions with it. The map is keyed by address, so a stale entry would pass
    // to a new link placed at the same address.
    links.erase(&link);
}

std::vector<uint4> ServerCore::sessions_of(Link& link) const
{
    std::vector<uint4> numbers;
    auto found = links.find(&link);
    // An unknown link gives an empty list. The numbers are copies, so they stay usable while
    // sessions are closed.
    if (found != links.end())
        for (const auto& [number, session] : found->second.sessions)
            numbers.push_back(number);
    return numbers;
}

bool ServerCore::is_logged_on(Link& link, uint4 session_no) const
{
    auto found = links.find(&link);
    if (found == links.end())
        return false;
    auto session = found->second.sessions.find(session_no);
    // An unknown link or session counts as not logged on, and asking creates no state for it.
    return session != found->second.sessions.end() && session->second.logged_on;
}

} // namespace Standin
