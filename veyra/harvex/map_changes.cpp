#include "veyra/harvex/map_changes.h"

#include "veyra/harvex/harvex_strings.h"

#include <stdexcept>

namespace Veyra::Harvex {

namespace {

namespace Type {
constexpr uint4 add_device = 106;
constexpr uint4 add_device_ack = 107;
constexpr uint4 delete_branch = 112;
constexpr uint4 delete_branch_ack = 113;
} // namespace Type

// The first interface version that takes map version 0 and checks nothing.
constexpr const char* unversioned_changes = "1.3.1.31";

// The outcome of an acknowledgement: the server's outcome through the
// table, 0 for one cut before its outcome.
template <std::size_t n>
uint4 acknowledged(ClientBase::Message& message, const uint4 (&table)[n][2])
{
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    // The transaction number is read and not compared, as the server's
    // answers to one command need not repeat it faithfully.
    if (!message.read_uint4(transaction) || !message.read_uint4(server_outcome))
        return 0;
    for (const auto& row : table)
        if (row[0] == server_outcome)
            return row[1];
    return 0;
}

} // namespace

bool is_station_type(uint4 type)
{
    // The server's codes of datalogger models, in runs.
    static constexpr struct {
        uint4 first;
        uint4 last;
    } runs[] = {{1, 8}, {10, 10}, {18, 22}, {40, 44}, {52, 56}, {60, 60}, {63, 67}, {69, 73}};
    for (const auto& run : runs)
        if (type >= run.first && type <= run.last)
            return true;
    return false;
}

uint4 map_change_failure(uint4 code)
{
    switch (code) {
    case ClientBase::failure_invalid_logon: return 2;
    case ClientBase::failure_session_broken: return 3;
    case ClientBase::failure_unsupported: return 4;
    case ClientBase::failure_security: return 5;
    default: return 0;
    }
}

// ---------------------------------------------------------------- device adder

DeviceAdder::~DeviceAdder()
{
    DeviceAdder::finish();
}

void DeviceAdder::set_device_type(uint4 type)
{
    check_setter();
    device_type = type;
}

void DeviceAdder::set_device_name(const StrUni& name)
{
    check_setter();
    device_name = name;
}

void DeviceAdder::set_anchor_name(const StrUni& name)
{
    check_setter();
    anchor_name = name;
}

void DeviceAdder::set_anchor_code(uint4 code)
{
    check_setter();
    anchor_code = code;
}

void DeviceAdder::finish()
{
    // The mapper goes with its last holder, which finishes it.
    mapper = Tev::SharedPtr<NetworkMapper>();
    Transaction::finish();
}

void DeviceAdder::on_clientbase_ready()
{
    transaction_state = tran_sent;
    command_sent = false;
    if (server_from(unversioned_changes)) {
        send_add(0);
        return;
    }
    mapper = Tev::SharedPtr<NetworkMapper>(new NetworkMapper);
    try {
        mapper->start(this, this);
    } catch (const std::exception&) {
        // The router has no session left to give: the connection is gone.
        post_complete(DeviceAdderClient::outcome_session_failed);
    }
}

void DeviceAdder::on_notify(NetworkMapper*, uint4 version, uint4, bool first, uint4)
{
    if (first && transaction_state == tran_sent && !command_sent)
        send_add(version);
}

void DeviceAdder::on_failure(NetworkMapper*, uint4 failure)
{
    if (transaction_state == tran_sent)
        post_complete(map_change_failure(failure));
}

void DeviceAdder::send_add(uint4 map_version)
{
    Message command(get_session_no(), Type::add_device);
    command.add_uint4(next_transaction_no());
    command.add_uint4(map_version);
    command.add_wstr(anchor_name);
    command.add_uint4(anchor_code);
    command.add_uint4(device_type);
    command.add_wstr(device_name);
    command_sent = true;
    send_message(command);
}

void DeviceAdder::on_message(Router* router, Message& message)
{
    if (!is_answer(message, Type::add_device_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    static const uint4 outcomes[][2] = {{0, 1}, {102, 6}, {108, 7}, {109, 8}, {110, 9}};
    post_complete(acknowledged(message, outcomes));
}

void DeviceAdder::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = DeviceAdderClient;
    if (outcome >= C::outcome_invalid_device_name && outcome <= C::outcome_network_locked) {
        out << section(section_device_adder).get_string(outcome - 5).c_str();
    } else if (outcome == C::outcome_success) {
        out << section(section_device_adder).get_string(5).c_str();
    } else if (outcome >= C::outcome_invalid_logon && outcome <= C::outcome_security_blocked) {
        ClientBase::format_failure(out, outcome - 1);
    } else {
        ClientBase::format_failure(out, failure_unknown);
    }
}

// ---------------------------------------------------------------- branch deleter

BranchDeleter::~BranchDeleter()
{
    BranchDeleter::finish();
}

void BranchDeleter::set_device_name(const StrUni& name)
{
    check_setter();
    device_name = name;
}

void BranchDeleter::on_clientbase_ready()
{
    if (server_from(unversioned_changes)) {
        send_delete(0);
        return;
    }
    Message advise(get_session_no(), NetworkMapper::advise_type);
    transaction_state = deleter_awaiting_version;
    send_message(advise);
}

void BranchDeleter::on_clientbase_session_failure()
{
    post_complete(BranchDeleterClient::outcome_session_failed);
}

void BranchDeleter::send_delete(uint4 map_version)
{
    Message command(get_session_no(), Type::delete_branch);
    command.add_uint4(next_transaction_no());
    command.add_uint4(map_version);
    command.add_wstr(device_name);
    transaction_state = deleter_sent;
    send_message(command);
}

void BranchDeleter::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if (type == NetworkMapper::notice_type && transaction_state == deleter_awaiting_version) {
        uint4 version = 0;
        if (message.read_uint4(version))
            send_delete(version);
        else
            post_complete(BranchDeleterClient::outcome_unknown);
    } else if (type == NetworkMapper::notice_type && transaction_state == deleter_sent) {
        // Later notices of the advise the version was read from.
    } else if (type == Type::delete_branch_ack &&
               (transaction_state == deleter_awaiting_version || transaction_state == deleter_sent)) {
        static const uint4 outcomes[][2] = {{0, 1}, {102, 6}, {103, 6}, {104, 7}, {105, 8}};
        post_complete(acknowledged(message, outcomes));
    } else {
        Transaction::on_message(router, message);
    }
}

} // namespace Veyra::Harvex
