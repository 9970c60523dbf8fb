#include "veyra/device/link_messages.h"

#include "foundation/event_names.h"

#include <memory>

namespace Veyra::Device {

namespace {

constexpr uint4 link_messages_command = 1027;
constexpr uint4 link_messages_answer = 1028;
constexpr uint4 link_messages_complete_id =
    Tev::register_event_type("Veyra::Device::LinkWfMessagesGetter", "event_complete");

} // namespace

using MessagesClient = LinkWfMessagesGetterClient;

LinkWfMessagesGetter::~LinkWfMessagesGetter()
{
    LinkWfMessagesGetter::finish();
}

void LinkWfMessagesGetter::start(LinkWfMessagesGetterClient* new_client, ClientBase* other_client)
{
    check_setter();
    if (!Tev::InstanceValidator::is_valid_instance<MessagesClient>(new_client))
        return;
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void LinkWfMessagesGetter::start(LinkWfMessagesGetterClient* new_client, Tev::SharedPtr<Router> router)
{
    check_setter();
    if (!Tev::InstanceValidator::is_valid_instance<MessagesClient>(new_client))
        return;
    begin_transaction(new_client, [&] { DeviceBase::start(router); });
}

void LinkWfMessagesGetter::on_devicebase_ready()
{
    Message command(get_device_session_no(), link_messages_command);
    command.add_uint4(next_transaction_no());
    send_message(command);
    transaction_state = tran_sent;
}

void LinkWfMessagesGetter::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[] = {MessagesClient::outcome_unknown,        MessagesClient::outcome_invalid_logon,
                                     MessagesClient::outcome_session_failed, MessagesClient::outcome_invalid_device_name,
                                     MessagesClient::outcome_unsupported,    MessagesClient::outcome_server_security};
    post_complete(by_code(outcomes, code));
}

void LinkWfMessagesGetter::post_complete(uint4 outcome, LinkWfMessages messages)
{
    auto list = std::make_shared<const LinkWfMessages>(std::move(messages));
    post_outcome(link_messages_complete_id, [this, outcome, list](MessagesClient* to) { to->on_complete(this, outcome, *list); });
}

void LinkWfMessagesGetter::on_message(Router* router, Message& message)
{
    if (transaction_state != tran_sent || message.get_message_type() != link_messages_answer) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    LinkWfMessages messages;
    bool whole = message.read_uint4(transaction) && message.read_counted(messages, [&](LinkWfMessage& entry) {
        int8 time = 0;
        if (!message.read_wstr(entry.text) || !message.read_int8(time) || !message.read_uint4(entry.severity) ||
            !message.read_bstr(entry.detail))
            return false;
        entry.time = Tev::ZirDate(time);
        return true;
    });
    if (!whole) {
        post_complete(MessagesClient::outcome_unknown);
        return;
    }
    post_complete(MessagesClient::outcome_success, std::move(messages));
}

} // namespace Veyra::Device
