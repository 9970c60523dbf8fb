#include "veyra/pgrouter/pelctrl_clients.h"

#include <stdexcept>

namespace Veyra::PgRouter {

namespace {

namespace PelctrlType {
constexpr uint4 hold_resources = 516;
constexpr uint4 resources_held = 517;
constexpr uint4 resources_failed = 519;
constexpr uint4 get_settings = 503;
constexpr uint4 get_settings_ack = 504;
constexpr uint4 set_settings = 505;
constexpr uint4 set_settings_ack = 506;
constexpr uint4 send_pelctrl = 522;
constexpr uint4 send_pelctrl_ack = 523;
} // namespace PelctrlType

} // namespace

// ---- CommResourceManager

CommResourceManager::~CommResourceManager()
{
    CommResourceManager::finish();
}

void CommResourceManager::set_pelgram_address(uint2 address)
{
    check_setter();
    pelgram_address = address;
}

void CommResourceManager::set_request_value(uint4 value)
{
    check_setter();
    resource_option = value;
}

void CommResourceManager::start(CommResourceManagerClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void CommResourceManager::start(CommResourceManagerClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    begin_transaction(new_client, [&] { PgRouterBase::start(router); });
}

void CommResourceManager::on_pgrouterbase_ready()
{
    if (!Tev::InstanceValidator::is_valid_instance<CommResourceManagerClient>(client)) {
        finish();
        return;
    }
    Message hold = router_command(PelctrlType::hold_resources);
    hold.add_uint2(pelgram_address);
    hold.add_uint4(resource_option);
    send_command(hold);
}

void CommResourceManager::on_pgrouterbase_failure(uint4 code)
{
    static const uint4 failures[] = {0, 2, 1, 4, 5, 3};
    post_failure(by_code(failures, code));
}

bool CommResourceManager::on_router_message(Router*, Message& message)
{
    if (transaction_state != tran_sent)
        return false;
    switch (message.get_message_type()) {
    case PelctrlType::resources_held:
        post_report(CommResourceManagerHelpers::event_started,
                    [this](CommResourceManagerClient* to) { to->on_started(this); });
        return true;
    case PelctrlType::resources_failed: {
        uint4 transaction = 0;
        uint4 reason = 0;
        message.read_uint4(transaction);
        message.read_uint4(reason);
        using C = CommResourceManagerClient;
        post_failure(reason == 3 ? C::failure_server_reason_3 : reason == 4 ? C::failure_server_reason_4 : C::failure_unknown);
        return true;
    }
    default:
        return false;
    }
}

void CommResourceManager::post_failure(uint4 failure)
{
    post_outcome(CommResourceManagerHelpers::event_failed,
                 [this, failure](CommResourceManagerClient* to) { to->on_failure(this, failure); });
}

// ---- SettingsGetter

SettingsGetter::~SettingsGetter()
{
    SettingsGetter::finish();
}

void SettingsGetter::set_pelgram_address(uint2 address)
{
    check_setter();
    pelgram_address = address;
}

void SettingsGetter::add_setting_name(const StrAsc& name)
{
    check_setter();
    names.push_back(name);
}

void SettingsGetter::clear_setting_names()
{
    check_setter();
    names.clear();
}

void SettingsGetter::start(SettingsGetterClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void SettingsGetter::on_pgrouterbase_ready()
{
    Message command = router_command(PelctrlType::get_settings);
    command.add_uint2(pelgram_address);
    command.add_uint4(getter_option);
    for (const StrAsc& name : names)
        command.add_str(name);
    send_command(command);
}

void SettingsGetter::on_pgrouterbase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 2, 5, 3, 9, 4};
    post_complete(by_code(outcomes, code));
}

bool SettingsGetter::on_router_message(Router*, Message& message)
{
    if (transaction_state != tran_sent || message.get_message_type() != PelctrlType::get_settings_ack)
        return false;
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    message.read_uint4(transaction);
    if (!message.read_uint4(server_outcome)) {
        post_complete(SettingsGetterClient::outcome_unknown);
        return true;
    }
    static const uint4 outcomes[] = {0, 1, 0, 6, 7, 8};
    uint4 outcome = by_code(outcomes, server_outcome);
    NodeSettings settings;
    if (outcome == SettingsGetterClient::outcome_success) {
        bool whole = message.read_counted(settings, [&](NodeSetting& setting) {
            return message.read_str(setting.name) && message.read_str(setting.value);
        });
        if (!whole) {
            // A list cut short is no list: the client would take it for all.
            post_complete(SettingsGetterClient::outcome_unknown);
            return true;
        }
    }
    post_complete(outcome, settings);
    return true;
}

void SettingsGetter::post_complete(uint4 outcome, const NodeSettings& settings)
{
    post_outcome(SettingsGetterHelpers::event_complete, [this, outcome, settings](SettingsGetterClient* to) {
        to->on_complete(this, outcome, settings);
    });
}

// ---- SettingsSetter

SettingsSetter::~SettingsSetter()
{
    SettingsSetter::finish();
}

void SettingsSetter::set_pelgram_address(uint2 address)
{
    check_setter();
    pelgram_address = address;
}

void SettingsSetter::add_setting(const StrAsc& name, const StrAsc& value)
{
    check_setter();
    NodeSetting setting{name, value};
    uint4 n = setting.value.length();
    if (n > 0 && setting.value[n - 1] == '\n')
        setting.value.cut(n - 1);
    settings.push_back(std::move(setting));
}

void SettingsSetter::clear_settings()
{
    check_setter();
    settings.clear();
}

void SettingsSetter::start(SettingsSetterClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void SettingsSetter::start(SettingsSetterClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    begin_transaction(new_client, [&] { PgRouterBase::start(router); });
}

void SettingsSetter::on_pgrouterbase_ready()
{
    Message command = router_command(PelctrlType::set_settings);
    command.add_uint2(pelgram_address);
    command.add_uint4(setter_option);
    for (const NodeSetting& setting : settings) {
        command.add_str(setting.name);
        command.add_str(setting.value);
    }
    send_command(command);
}

void SettingsSetter::on_pgrouterbase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 2, 5, 3, 8, 4};
    post_complete(by_code(outcomes, code), 0);
}

bool SettingsSetter::on_router_message(Router*, Message& message)
{
    if (transaction_state != tran_sent || message.get_message_type() != PelctrlType::set_settings_ack)
        return false;
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    uint4 detail = 0;
    message.read_uint4(transaction);
    if (!message.read_uint4(server_outcome) || !message.read_uint4(detail)) {
        post_complete(SettingsSetterClient::outcome_unknown, 0);
        return true;
    }
    // Outcomes the table does not know reach the client as the server sent them.
    static const uint4 outcomes[] = {0, 1, 7, 6, 9, 10, 11, 12, 13};
    post_complete(server_outcome == 0 ? 0 : by_code(outcomes, server_outcome, server_outcome), detail);
    return true;
}

void SettingsSetter::post_complete(uint4 outcome, uint4 detail)
{
    post_outcome(SettingsSetterHelpers::event_complete,
                 [this, outcome, detail](SettingsSetterClient* to) { to->on_complete(this, outcome, detail); });
}

// ---- PelctrlMessageSender

PelctrlMessageSender::~PelctrlMessageSender()
{
    PelctrlMessageSender::finish();
}

void PelctrlMessageSender::set_command(const command_handle& new_command)
{
    check_setter();
    command = new_command;
}

void PelctrlMessageSender::set_first_option(uint4 value)
{
    check_setter();
    first_option = value;
}

void PelctrlMessageSender::set_second_option(uint4 value)
{
    check_setter();
    second_option = value;
}

void PelctrlMessageSender::start(PelctrlMessageSenderClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [this] {
        if (command.get_rep() == nullptr)
            throw std::invalid_argument("Invalid command pointer");
    });
}

void PelctrlMessageSender::start(PelctrlMessageSenderClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    if (command.get_rep() == nullptr)
        throw std::invalid_argument("invalid command pointer");
    begin_transaction(new_client, [&] { PgRouterBase::start(router); });
}

void PelctrlMessageSender::on_pgrouterbase_ready()
{
    transaction_state = tran_sent;
    Tev::Pelgram::PelCtrlMessage& pelctrl = *command;
    Message out = router_command(PelctrlType::send_pelctrl);
    out.add_byte(pelctrl.get_message_type());
    out.add_byte(uint1(pelctrl.get_send_class() & 0xFF));
    out.add_byte(sender_flag ? 255 : 0);
    out.add_uint2(pelctrl.get_destination_address());
    out.add_uint4(first_option);
    out.add_uint4(second_option);
    // The payload is all after the type and transaction bytes.
    uint4 header = pelctrl.get_header_length();
    uint4 payload = pelctrl.length() > header ? pelctrl.length() - header : 0;
    pelctrl.set_read_index(header);
    out.add_uint4(payload);
    out.add_bytes(pelctrl.get_storage() + header, payload);
    send_message(out);
}

void PelctrlMessageSender::on_pgrouterbase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 3, 6, 4, 11, 5};
    post_complete(by_code(outcomes, code), {}, 0);
}

bool PelctrlMessageSender::on_router_message(Router*, Message& message)
{
    if (transaction_state != tran_sent || message.get_message_type() != PelctrlType::send_pelctrl_ack)
        return false;
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    message.read_uint4(transaction);
    if (!message.read_uint4(server_outcome)) {
        post_complete(PelctrlMessageSenderClient::outcome_unknown, {}, 0);
        return true;
    }
    if (server_outcome != 1) {
        static const uint4 outcomes[] = {0, 0, 2, 7, 8, 9, 10};
        post_complete(by_code(outcomes, server_outcome), {}, 0);
        return true;
    }
    uint1 type = 0;
    uint1 reply_transaction = 0;
    uint4 length = 0;
    uint4 detail = 0;
    PelctrlMessageSenderClient::reply_handle reply(new Tev::Pelgram::PelCtrlMessage);
    // The payload moves only when all of it is there; a length beyond the
    // message is no reply.
    if (!message.read_byte(type) || !message.read_byte(reply_transaction) || !message.read_uint4(length) ||
        !message.read_packet(*reply, length) || !message.read_uint4(detail)) {
        post_complete(PelctrlMessageSenderClient::outcome_unknown, {}, 0);
        return true;
    }
    reply->set_message_type(type);
    reply->set_transaction_no(reply_transaction);
    reply->set_source_address(command->get_destination_address());
    reply->set_destination_address(get_router_address());
    reply->set_send_class(command->get_send_class());
    post_complete(PelctrlMessageSenderClient::outcome_success, reply, detail);
    return true;
}

void PelctrlMessageSender::post_complete(uint4 outcome, const PelctrlMessageSenderClient::reply_handle& reply,
                                         uint4 detail)
{
    post_outcome(PelctrlMessageSenderHelpers::event_complete,
                 [this, outcome, reply, detail](PelctrlMessageSenderClient* to) {
                     to->on_complete(this, outcome, reply, detail);
                 });
}

} // namespace Veyra::PgRouter
