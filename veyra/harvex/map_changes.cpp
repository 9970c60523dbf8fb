/*
 * Adds, deletes and moves devices in the server's network map, each by one command and its
 * acknowledgement. Once logged on, a newer server gets the command at once with map version 0; for
 * an older one it waits for the first map notice, which DeviceAdder receives through its own
 * NetworkMapper and the branch operations through VersionedMapChange. A table per operation turns
 * the server's code into a client outcome, and post_complete finishes the operation before the
 * client is told.
 */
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
constexpr uint4 move_branch = 119;
constexpr uint4 move_branch_ack = 120;
} // namespace Type

// The first interface version that takes map version 0 and checks nothing.
constexpr const char* unversioned_changes = "1.3.1.31";

// Takes the row count from the array's type, so a row added to a table is searched with no count
// to keep in step.
template <std::size_t n>
uint4 acknowledged(ClientBase::Message& message, const uint4 (&table)[n][2])
{
    return acknowledged_outcome(message, table, n);
}

} // namespace

bool is_station_type(uint4 type)
{
    // The server's codes of datalogger models, in runs.
    static constexpr struct {
        // Both ends are inclusive: 10 matches the run {10, 10}, while 9 falls between two runs and
        // gives false.
        uint4 first;
        uint4 last;
    } runs[] = {{1, 8}, {10, 10}, {18, 22}, {40, 44}, {52, 56}, {60, 60}, {63, 67}, {69, 73}};
    for (const auto& run : runs)
        if (type >= run.first && type <= run.last)
            return true;
    return false;
}

uint4 acknowledged_outcome(ClientBase::Message& message, const uint4 (*table)[2], std::size_t rows)
{
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    // The transaction number is read and not compared, as the server's
    // answers to one command need not repeat it faithfully.
    if (!message.read_uint4(transaction) || !message.read_uint4(server_outcome))
        return 0;
    // The table comes from the caller because a code's meaning depends on the command: 108 becomes
    // 7 for the adder but 8 for the mover.
    for (std::size_t row = 0; row < rows; ++row)
        if (table[row][0] == server_outcome)
            return table[row][1];
    return 0;
}

// The format_outcome functions undo this by subtracting 1, so each result must stay one above the
// base's failure code.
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
    // Checked before the assignment, so a refused call keeps the old value and the fields cannot
    // change while send_add is still waiting for a map version. finish leaves them set, so a
    // restart repeats the same add unless they are changed.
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
    // Both are set before the mapper starts, because on_notify and on_failure ignore calls outside
    // tran_sent and a leftover command_sent from an earlier run would hold back the add.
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
    // The state is still tran_sent after the add has gone out, so a mapper failure then also ends
    // the operation, without waiting for the acknowledgement.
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
    // Set before sending, so a further notice cannot send the add twice.
    command_sent = true;
    send_message(command);
}

void DeviceAdder::on_message(Router* router, Message& message)
{
    if (!is_answer(message, Type::add_device_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    // Server code 109, for example, becomes outcome 8, for which format_outcome fetches text 8 - 5
    // = 3, the unsupported device type.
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

void BranchDeleter::send_change(uint4 map_version)
{
    // VersionedMapChange calls this with its state already at change_sent, so later map notices
    // are ignored and the delete goes out once.
    Message command(get_session_no(), Type::delete_branch);
    command.add_uint4(next_transaction_no());
    command.add_uint4(map_version);
    command.add_wstr(device_name);
    send_message(command);
}

uint4 BranchDeleter::acknowledgement_type() const
{
    return Type::delete_branch_ack;
}

uint4 BranchDeleter::outcome_of(Message& acknowledgement)
{
    static const uint4 outcomes[][2] = {{0, 1}, {102, 6}, {103, 6}, {104, 7}, {105, 8}};
    return acknowledged(acknowledgement, outcomes);
}

// ---------------------------------------------------------------- branch mover

BranchMover::~BranchMover()
{
    BranchMover::finish();
}

void BranchMover::set_device_name(const StrUni& name)
{
    check_setter();
    device_name = name;
}

void BranchMover::set_anchor_name(const StrUni& name)
{
    check_setter();
    anchor_name = name;
}

void BranchMover::set_anchor_type(uint4 type)
{
    check_setter();
    // Goes to the server as given; without this call the device is placed after the anchor.
    anchor_type = type;
}

void BranchMover::send_change(uint4 map_version)
{
    // The moved device comes before its anchor here, the reverse of the add command; the server
    // reads the fields by position.
    Message command(get_session_no(), Type::move_branch);
    command.add_uint4(next_transaction_no());
    command.add_uint4(map_version);
    command.add_wstr(device_name);
    command.add_wstr(anchor_name);
    command.add_uint4(anchor_type);
    send_message(command);
}

uint4 BranchMover::acknowledgement_type() const
{
    return Type::move_branch_ack;
}

uint4 BranchMover::outcome_of(Message& acknowledgement)
{
    // The outcomes do not rise with the server's codes: 104 becomes 9, then text 9 - 5 = 4, the
    // busy network, while 108 becomes 8. Code 103 means the anchor here, but shares outcome 6 with
    // 102 in the deleter.
    static const uint4 outcomes[][2] = {{0, 1}, {102, 6}, {103, 7}, {104, 9}, {108, 8}, {109, 10}};
    return acknowledged(acknowledgement, outcomes);
}

void BranchMover::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = BranchMoverClient;
    if (outcome >= C::outcome_invalid_device && outcome <= C::outcome_network_locked)
        out << section(section_branch_mover).get_string(outcome - 5).c_str();
    else if (outcome == C::outcome_success)
        out << section(section_branch_mover).get_string(6).c_str();
    else if (outcome >= C::outcome_invalid_logon && outcome <= C::outcome_security_blocked)
        ClientBase::format_failure(out, outcome - 1);
    else
        ClientBase::format_failure(out, failure_unknown);
}

} // namespace Veyra::Harvex
