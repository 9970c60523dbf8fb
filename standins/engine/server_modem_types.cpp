/*
 * Keeps an ordered list of modem types and serves the commands that list, fetch, add and change
 * them. install sends both adding and changing to write, which settles the result in one place and
 * asks the network lock when one is set. Names are compared through name_key everywhere. The
 * script and add go around the lock and the checks in write, so they can set up types that the
 * commands would refuse.
 */
#include "standins/engine/server_modem_types.h"

#include "standins/engine/name_keys.h"
#include "standins/engine/script_words.h"

#include <stdexcept>

namespace Standin {

namespace {

// Space (0x20) and tilde (0x7E) are the outermost bytes accepted. An empty command passes, so a
// type may have no reset or init command.
bool printable(const std::string& command)
{
    for (unsigned char c : command)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

// The pointer leads into the vector and is good only until the next push_back. Vanished types are
// found too, so their names still count as in use when a client adds a type.
ServerModemTypes::ModemType* ServerModemTypes::find(const StrUni& name)
{
    for (ModemType& held : types)
        if (name_key(held.name) == name_key(name))
            return &held;
    return nullptr;
}

void ServerModemTypes::add(const ModemType& type)
{
    // The whole entry is overwritten, its custom and vanished marks included, but it keeps its
    // place in the listing.
    if (ModemType* held = find(type.name))
        *held = type;
    else
        types.push_back(type);
}

std::string ServerModemTypes::describe() const
{
    std::string text;
    // A custom type X with reset ATZ and an empty init reads "X/ATZ//custom". The vanished mark
    // does not show.
    for (const ModemType& type : types)
        text += (text.empty() ? "" : " ") + utf8_text(type.name) + "/" + type.reset + "/" + type.init + "/" +
            (type.custom ? "custom" : "builtin");
    return text;
}

void ServerModemTypes::write(ServerCore& core, Link& link, ServerCore::Session& session, Message& message,
                             bool adding)
{
    uint4 transaction = 0;
    StrUni name;
    StrAsc reset;
    StrAsc init;
    if (!message.read_uint4(transaction) || !message.read_wstr(name) || !message.read_str(reset) ||
        !message.read_str(init)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    ModemType type;
    type.name = name;
    // Copied by length rather than up to the first zero byte, so printable checks every byte the
    // string holds.
    type.reset.assign(reset.c_str(), reset.length());
    type.init.assign(init.c_str(), init.length());
    // Stays valid down to the assignments at the end, because nothing is added to the list in
    // between on the changing path.
    ModemType* held = find(name);
    bool const locked = lock != nullptr && lock->refuses(core, session);
    bool const commands_fit = printable(type.reset) && printable(type.init);
    uint4 natural = 1;
    // The first test that fails decides the result, and the two commands number their failures
    // differently: an unprintable command is 3 when adding but 4 when changing.
    if (adding) {
        if (locked)
            natural = 4;
        else if (name.length() == 0 || held != nullptr)
            natural = 2;
        else if (!commands_fit)
            natural = 3;
    } else {
        // The built-in test comes before the one on the commands, so a built-in type sent an
        // unprintable command answers 3, not 4.
        if (locked)
            natural = 5;
        else if (held == nullptr)
            natural = 2;
        else if (!held->custom)
            natural = 3;
        else if (!commands_fit)
            natural = 4;
    }
    uint4 const result = core.outcome(natural);
    Message answer(session.number, adding ? MessageType::modem_type_added : MessageType::modem_type_changed);
    answer.add_uint4(transaction);
    answer.add_uint4(result);
    core.send(link, answer);
    // Both must be 1. A fault may turn a natural 2 into a reported 1, and on the changing path
    // held would then be null.
    if (natural != 1 || result != 1)
        return;
    if (adding) {
        types.push_back(type);
    } else {
        // Only the commands change; the name keeps its stored spelling even if the client wrote it
        // in another letter case.
        held->reset = type.reset;
        held->init = type.init;
    }
}

void ServerModemTypes::install(ServerCore& core)
{
    core.add_command(MessageType::list_modem_types,
                     [this](ServerCore& at, Link& link, ServerCore::Session& session, Message& message) {
                         list(at, link, session, message);
                     });
    core.add_command(MessageType::get_modem_type,
                     [this](ServerCore& at, Link& link, ServerCore::Session& session, Message& message) {
                         get(at, link, session, message);
                     });
    core.add_command(MessageType::add_modem_type,
                     [this](ServerCore& at, Link& link, ServerCore::Session& session, Message& message) {
                         write(at, link, session, message, true);
                     });
    core.add_command(MessageType::change_modem_type,
                     [this](ServerCore& at, Link& link, ServerCore::Session& session, Message& message) {
                         write(at, link, session, message, false);
                     });
}

void ServerModemTypes::list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (listing_refused || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Message reply(session.number, MessageType::modem_type_list);
    reply.add_uint4(transaction);
    reply.add_uint4(uint4(types.size()));
    for (const ModemType& type : types)
        reply.add_wstr(type.name);
    core.send(link, reply);
}

void ServerModemTypes::get(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni name;
    if (!message.read_uint4(transaction) || !message.read_wstr(name)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // find would also return vanished types, so the search is done here with those left out.
    const ModemType* found = nullptr;
    for (const ModemType& type : types)
        if (!type.vanished && name_key(type.name) == name_key(name))
            found = &type;
    Message reply(session.number, MessageType::modem_type);
    reply.add_uint4(transaction);
    reply.add_bool(found != nullptr);
    if (found != nullptr) {
        reply.add_str(StrAsc(found->reset.c_str(), uint4(found->reset.size())));
        reply.add_str(StrAsc(found->init.c_str(), uint4(found->init.size())));
        reply.add_bool(found->custom);
    }
    core.send(link, reply);
}

std::string ServerModemTypes::script(const std::vector<std::string>& words)
{
    if (words.size() == 2 && words[1] == "show")
        return "ok " + describe();
    if (words.size() == 2 && words[1] == "reject-list") {
        // Nothing resets this, so the listing stays refused for the life of the object.
        listing_refused = true;
        return "ok";
    }
    if (words.size() < 5 || words.size() > 6 || words[1] != "add")
        throw std::invalid_argument("usage: modem add NAME RESET INIT [builtin|vanished], modem reject-list, modem show");
    // Applies to the two commands only; a "-" given as the name is taken as the name itself.
    auto command = [](const std::string& word) { return word == "-" ? std::string() : percent_decoded(word); };
    ModemType type;
    type.name = wide_text(percent_decoded(words[2]));
    type.reset = command(words[3]);
    type.init = command(words[4]);
    if (words.size() == 6) {
        if (words[5] == "builtin")
            type.custom = false;
        else if (words[5] == "vanished")
            type.vanished = true;
        else
            throw std::invalid_argument("the last word must be builtin or vanished: " + words[5]);
    }
    // Reached only after the optional last word has been accepted, so a bad script line throws and
    // leaves the list as it was.
    add(type);
    return "ok";
}

} // namespace Standin
