/*
 * Fetches the list of names first, then the details of one name at a time, so that one question is
 * open at once. The front of pending is the name being asked about; each answer removes it and
 * ask_next() sends the next or completes. The outcome travels as a posted event, and receive()
 * finishes the lister before it calls the client.
 */
#include "veyra/harvex/modem_types_lister.h"

namespace Veyra::Harvex {

namespace {

namespace Type {
constexpr uint4 list_types = 128;
constexpr uint4 types_listed = 129;
constexpr uint4 get_type = 130;
constexpr uint4 type_details = 131;
} // namespace Type

} // namespace

ModemTypesLister::~ModemTypesLister()
{
    ModemTypesLister::finish();
}

void ModemTypesLister::start(ModemTypesListerClient* new_client, ClientBase* other_client)
{
    // Checked before anything is cleared: a start that is refused leaves the earlier results in
    // place.
    check_start(new_client, "invalid client object");
    results.clear();
    pending.clear();
    begin_transaction(new_client, [&] { ClientBase::start(other_client); });
}

void ModemTypesLister::on_clientbase_ready()
{
    Message command(get_session_no(), Type::list_types);
    command.add_uint4(next_transaction_no());
    send_command(command);
}

void ModemTypesLister::on_clientbase_failure(uint4 code)
{
    // Shifted by one because 1 means success here: code 3, for example, becomes 4,
    // outcome_unsupported.
    static const uint4 outcomes[] = {0, 2, 3, 4, 5};
    complete(by_code(outcomes, code));
}

void ModemTypesLister::on_message(Router* router, Message& message)
{
    uint4 const type = message.get_message_type();
    if (transaction_state == tran_sent && type == Type::types_listed)
        on_names(message);
    else if (transaction_state == tran_sent && type == Type::type_details)
        on_details(message);
    else
        Transaction::on_message(router, message);
}

void ModemTypesLister::on_names(Message& message)
{
    pending.clear();
    results.clear();
    uint4 transaction = 0;
    std::vector<StrUni> names;
    if (!message.read_uint4(transaction) ||
        !message.read_counted(names, [&](StrUni& name) { return message.read_wstr(name); })) {
        complete(ModemTypesListerClient::outcome_failure);
        return;
    }
    pending.assign(names.begin(), names.end());
    ask_next();
}

void ModemTypesLister::on_details(Message& message)
{
    uint4 transaction = 0;
    bool found = false;
    if (!message.read_uint4(transaction) || !message.read_bool(found)) {
        complete(ModemTypesListerClient::outcome_failure);
        return;
    }
    // The answer does not repeat the name, so it is taken to belong to the front of pending. That
    // entry must stay there until its record is stored.
    if (found && !pending.empty()) {
        ModemTypeInfo info;
        info.name = pending.front();
        if (!message.read_str(info.reset) || !message.read_str(info.init) || !message.read_bool(info.custom)) {
            complete(ModemTypesListerClient::outcome_failure);
            return;
        }
        results.push_back(info);
    }
    if (!pending.empty())
        pending.pop_front();
    ask_next();
}

void ModemTypesLister::ask_next()
{
    // Also reached straight from on_names when the server lists no names, which counts as success
    // with empty results.
    if (pending.empty()) {
        complete(ModemTypesListerClient::outcome_success);
        return;
    }
    Message command(get_session_no(), Type::get_type);
    command.add_uint4(next_transaction_no());
    command.add_wstr(pending.front());
    send_command(command);
}

void ModemTypesLister::complete(uint4 outcome)
{
    // Lets only the first outcome through: once the state is tran_completing, a second call
    // returns here. Failures can come while still starting, before a command was sent.
    if (transaction_state != tran_starting && transaction_state != tran_sent)
        return;
    transaction_state = tran_completing;
    post_quietly(new event_complete(this, client, outcome));
}

void ModemTypesLister::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* completed = dynamic_cast<event_complete*>(event.get_rep());
    if (completed == nullptr)
        return;
    // Copied before finish() ends the transaction. The event counts only if it was posted for this
    // same client and that client is still live.
    ModemTypesListerClient* const to = client;
    finish();
    if (to != nullptr && to == completed->client &&
        Tev::InstanceValidator::is_valid_instance<ModemTypesListerClient>(to))
        to->on_complete(this, completed->outcome);
}

} // namespace Veyra::Harvex
