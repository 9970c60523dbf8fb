#include "veyra/device/comm_resources.h"

#include "foundation/event_names.h"
#include "veyra/device/common_strings.h"

namespace Veyra::Device {

namespace {

namespace LinkResourceType {
constexpr uint4 identify = 1003;
constexpr uint4 identify_stage = 1004;
constexpr uint4 identify_result = 1006;
constexpr uint4 hold_resources = 356;
constexpr uint4 resources_held = 357;
constexpr uint4 resources_released = 359;
constexpr uint4 close_link = 1059;
constexpr uint4 close_link_answer = 1060;
} // namespace LinkResourceType

// Servers from here take the identifier's trailing byte and report the address.
const char* const identify_address_version = "1.3.4.31";
// Servers before this hold resources only through a connection manager.
const char* const hold_resources_version = "1.3.1";

} // namespace

using IdentClient = ProtocolIdentifierClient;
using ResourcesClient = CommResourceManagerClient;
using CloserClient = LinkCloserClient;

namespace {

constexpr std::string_view protocol_identifier_name = "Veyra::Device::ProtocolIdentifier";
constexpr uint4 identifier_complete_id = Tev::register_event_type(protocol_identifier_name, "complete");
constexpr uint4 identifier_status_id = Tev::register_event_type(protocol_identifier_name, "status_notification");
constexpr uint4 closer_complete_id = Tev::register_event_type("Veyra::Device::LinkCloser", "complete_event");

} // namespace

namespace CommResourceManagerHelpers {

constexpr std::string_view class_name = "Veyra::Device::CommResourceManager";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");

} // namespace CommResourceManagerHelpers

// ProtocolIdentifier

ProtocolIdentifier::~ProtocolIdentifier()
{
    ProtocolIdentifier::finish();
}

void ProtocolIdentifier::set_baud_rate(uint4 rate)
{
    check_setter();
    baud_rate = rate;
}

void ProtocolIdentifier::start(ProtocolIdentifierClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void ProtocolIdentifier::on_devicebase_ready()
{
    Message command(get_device_session_no(), LinkResourceType::identify);
    command.add_uint4(next_transaction_no());
    command.add_uint4(baud_rate);
    if (server_from(identify_address_version))
        command.add_byte(255);
    send_message(command);
    transaction_state = tran_sent;
}

void ProtocolIdentifier::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[] = {IdentClient::outcome_unknown,        IdentClient::outcome_invalid_logon,
                                     IdentClient::outcome_session_failed, IdentClient::outcome_invalid_device_name,
                                     IdentClient::outcome_unsupported,    IdentClient::outcome_server_security};
    post_complete(by_code(outcomes, code));
}

void ProtocolIdentifier::post_complete(uint4 outcome, uint4 protocol, uint4 model, uint2 address)
{
    post_final(identifier_complete_id, [this, outcome, protocol, model, address](IdentClient* to) {
        to->on_complete(this, outcome, protocol, model, address);
    });
}

void ProtocolIdentifier::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if (transaction_state != tran_sent ||
        (type != LinkResourceType::identify_stage && type != LinkResourceType::identify_result)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    if (type == LinkResourceType::identify_stage) {
        uint4 status = 0;
        if (message.read_uint4(transaction) && message.read_uint4(status))
            post_report(identifier_status_id, [this, status](IdentClient* to) { to->on_status(this, status); });
        return;
    }
    uint4 server_outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(server_outcome)) {
        post_complete(IdentClient::outcome_unknown);
        return;
    }
    static const uint4 outcomes[] = {IdentClient::outcome_unknown,          IdentClient::outcome_protocol_identified,
                                     IdentClient::outcome_model_identified, IdentClient::outcome_server_outcome_3,
                                     IdentClient::outcome_server_outcome_4, IdentClient::outcome_unknown,
                                     IdentClient::outcome_unknown,          IdentClient::outcome_link_failed};
    uint4 outcome = by_code(outcomes, server_outcome);
    if (outcome != IdentClient::outcome_protocol_identified && outcome != IdentClient::outcome_model_identified) {
        post_complete(outcome);
        return;
    }
    // What the outcome says the answer carries must be there: a protocol cut
    // short is no identification.
    uint4 protocol = 0;
    uint2 address = 0;
    uint4 model = 0;
    bool whole = message.read_uint4(protocol);
    if (whole && server_from(identify_address_version))
        whole = message.read_uint2(address);
    if (whole && outcome == IdentClient::outcome_model_identified)
        whole = message.read_uint4(model);
    if (!whole)
        post_complete(IdentClient::outcome_unknown);
    else
        post_complete(outcome, protocol, model, address);
}

// CommResourceManager

CommResourceManager::~CommResourceManager()
{
    CommResourceManager::finish();
}

void CommResourceManager::set_resource_value(uint4 value)
{
    check_setter();
    resource_value = value;
}

void CommResourceManager::start(CommResourceManagerClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void CommResourceManager::start(CommResourceManagerClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    begin_transaction(new_client, [&] { DeviceBase::start(router); });
}

void CommResourceManager::finish()
{
    // Let go before finishing it: its failure report must not come back here.
    Tev::SharedPtr<ConnectionManager> held = connection_manager;
    connection_manager.clear();
    if (held)
        held->finish();
    Transaction::finish();
}

void CommResourceManager::on_devicebase_ready()
{
    transaction_state = tran_sent;
    if (server_from(hold_resources_version)) {
        Message command(get_device_session_no(), LinkResourceType::hold_resources);
        command.add_uint4(next_transaction_no());
        command.add_uint4(resource_value);
        send_message(command);
        return;
    }
    connection_manager.bind(new ConnectionManager);
    connection_manager->set_device_name(get_device_name());
    connection_manager->set_resource_value(resource_value);
    connection_manager->set_first_flag(true);
    connection_manager->set_second_flag(false);
    try {
        connection_manager->start(this, this);
    } catch (const std::exception&) {
        post_failure(ResourcesClient::failure_unknown);
    }
}

void CommResourceManager::on_devicebase_failure(uint4 code)
{
    static const uint4 failures[] = {ResourcesClient::failure_unknown,             ResourcesClient::failure_logon,
                                     ResourcesClient::failure_session,             ResourcesClient::failure_invalid_device_name,
                                     ResourcesClient::failure_unsupported,         ResourcesClient::failure_server_security};
    post_failure(by_code(failures, code));
}

void CommResourceManager::post_started()
{
    post_report(CommResourceManagerHelpers::event_started, [this](ResourcesClient* to) { to->on_started(this); });
}

void CommResourceManager::post_failure(uint4 failure)
{
    post_final(CommResourceManagerHelpers::event_failure,
               [this, failure](ResourcesClient* to) { to->on_failure(this, failure); });
}

void CommResourceManager::on_started(ConnectionManager* manager)
{
    if (manager == connection_manager.get_rep() && transaction_state == tran_sent)
        post_started();
}

void CommResourceManager::on_failure(ConnectionManager* manager, uint4 failure, const StrUni&)
{
    if (manager != connection_manager.get_rep() || transaction_state != tran_sent)
        return;
    static const uint4 failures[] = {ResourcesClient::failure_unknown,
                                     ResourcesClient::failure_unknown,
                                     ResourcesClient::failure_session,
                                     ResourcesClient::failure_logon,
                                     ResourcesClient::failure_server_security,
                                     ResourcesClient::failure_invalid_device_name,
                                     ResourcesClient::failure_server_reason_3,
                                     ResourcesClient::failure_unsupported,
                                     ResourcesClient::failure_unreachable};
    post_failure(by_code(failures, failure));
}

void CommResourceManager::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if (transaction_state != tran_sent || connection_manager ||
        (type != LinkResourceType::resources_held && type != LinkResourceType::resources_released)) {
        Transaction::on_message(router, message);
        return;
    }
    if (type == LinkResourceType::resources_held) {
        post_started();
        return;
    }
    uint4 transaction = 0;
    uint4 reason = 0;
    message.read_uint4(transaction);
    message.read_uint4(reason);
    post_failure(reason == 3 ? ResourcesClient::failure_server_reason_3
                 : reason == 4 ? ResourcesClient::failure_server_reason_4
                               : ResourcesClient::failure_unknown);
}

void CommResourceManager::format_outcome(std::ostream& out, int4 outcome)
{
    // The device base's wording of the failure behind outcomes 1 to 4.
    static const uint4 device_failures[] = {object_failure_unknown, object_failure_session, object_failure_logon,
                                            object_failure_security, object_failure_not_found};
    if (outcome >= ResourcesClient::failure_session && outcome <= ResourcesClient::failure_invalid_device_name) {
        DeviceBase::format_failure(out, device_failures[outcome]);
        return;
    }
    // Outcomes 5 to 9 are the section's entries 1 to 5.
    constexpr int4 first_own = ResourcesClient::failure_server_reason_3;
    if (outcome >= first_own && outcome <= ResourcesClient::failure_online_time_exceeded) {
        out << section(section_comm_resource_manager).get_string(uint4(outcome - first_own + 1)).c_str();
        return;
    }
    DeviceBase::format_failure(out, object_failure_unknown);
}

// LinkCloser

LinkCloser::~LinkCloser()
{
    LinkCloser::finish();
}

void LinkCloser::set_flag(bool value)
{
    check_setter();
    flag = value;
}

void LinkCloser::start(LinkCloserClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void LinkCloser::on_devicebase_ready()
{
    Message command(get_device_session_no(), LinkResourceType::close_link);
    command.add_uint4(next_transaction_no());
    command.add_byte(flag ? 255 : 0);
    send_message(command);
    transaction_state = tran_sent;
}

void LinkCloser::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[] = {CloserClient::outcome_failed,       CloserClient::outcome_invalid_logon,
                                     CloserClient::outcome_session_failed, CloserClient::outcome_invalid_device_name,
                                     CloserClient::outcome_unsupported,  CloserClient::outcome_server_security};
    post_complete(by_code(outcomes, code));
}

void LinkCloser::post_complete(uint4 outcome)
{
    post_outcome(closer_complete_id, [this, outcome](CloserClient* to) { to->on_complete(this, outcome); });
}

void LinkCloser::on_message(Router* router, Message& message)
{
    if (transaction_state != tran_sent || message.get_message_type() != LinkResourceType::close_link_answer) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 server_outcome = 0;
    bool read = message.skip_bytes(4) && message.read_uint4(server_outcome);
    post_complete(read && server_outcome == 1 ? CloserClient::outcome_closed : CloserClient::outcome_failed);
}

} // namespace Veyra::Device
