/*
 * Opens a device session, asks the server to open a link to the logger's terminal, and then passes
 * bytes both ways until the emulator is finished. The base classes call on_devicebase_ready once
 * the session is up. From then on, on_message handles the answers and turns each one the client
 * must hear about into a posted event, which receive delivers. link_transaction ties the outgoing
 * data to the command that opened the link, and transaction_state decides when sending is allowed.
 */
#include "veyra/device/terminal_emulator.h"

namespace Veyra::Device {

namespace {

namespace TerminalType {
constexpr uint4 open_link = 268;
constexpr uint4 open_answer = 269;
constexpr uint4 to_logger = 270;
constexpr uint4 from_logger = 271;
constexpr uint4 link_notice = 284;
} // namespace TerminalType

constexpr uint4 link_still_good = 1;

} // namespace

using TermClient = TerminalEmulatorClient;
namespace TermEvents = TerminalEmulatorHelpers;

TerminalEmulator::~TerminalEmulator()
{
    // Once the base destructors run, this override can no longer be reached, so the finish has to
    // happen here. The qualified name fixes the call to this class's version.
    TerminalEmulator::finish();
}

void TerminalEmulator::set_baud_rate(uint4 rate)
{
    check_setter();
    baud_rate = rate;
}

void TerminalEmulator::start(TerminalEmulatorClient* new_client, ClientBase* other_client)
{
    check_setter();
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void TerminalEmulator::send_bytes(const StrBin& bytes)
{
    send_bytes(bytes.data(), uint4(bytes.length()));
}

void TerminalEmulator::send_bytes(const void* bytes, uint4 count)
{
    // Only an open answer with outcome 1 sets tran_sent, so bytes offered between start and that
    // answer throw instead of being queued.
    if (transaction_state != tran_sent)
        throw exc_invalid_state();
    Message command(get_device_session_no(), TerminalType::to_logger);
    command.add_uint4(link_transaction);
    command.add_uint4(count);
    command.add_bytes(bytes, count);
    send_message(command);
}

void TerminalEmulator::finish()
{
    link_transaction = 0;
    Transaction::finish();
}

void TerminalEmulator::on_devicebase_ready()
{
    // Kept in a member because each later send_bytes repeats this number.
    link_transaction = next_transaction_no();
    Message command(get_device_session_no(), TerminalType::open_link);
    command.add_uint4(link_transaction);
    if (baud_rate != 0)
        command.add_uint4(baud_rate);
    send_message(command);
}

void TerminalEmulator::on_devicebase_failure(uint4 code)
{
    // The table is not in the enum's numeric order: failure_logon (2) stands before
    // failure_session (1), so sorting it would change what a code is reported as.
    static const uint4 failures[] = {TermClient::failure_unknown, TermClient::failure_logon, TermClient::failure_session,
                                     TermClient::failure_not_defined};
    post_failure(by_code(failures, code));
}

void TerminalEmulator::post_failure(uint4 failure)
{
    post_final(TermEvents::event_failure_id, [this, failure](TermClient* to) { to->on_failure(this, failure); });
}

void TerminalEmulator::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    bool ours = type == TerminalType::open_answer || type == TerminalType::from_logger ||
                type == TerminalType::link_notice;
    if (transaction_state == tran_standby || !ours) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    if (type == TerminalType::open_answer) {
        uint4 outcome = 0;
        if (!message.read_uint4(transaction) || !message.read_uint4(outcome))
            post_failure(TermClient::failure_unknown);
        else if (outcome == 1) {
            // Set before the report is posted, so a client that calls send_bytes from on_started
            // passes the state check.
            transaction_state = tran_sent;
            post_report(TermEvents::event_start_id, [this](TermClient* to) { to->on_started(this); });
        } else
            post_failure(outcome == 2 ? TermClient::failure_refused : TermClient::failure_disabled);
        return;
    }
    if (type == TerminalType::from_logger) {
        bool flag = false;
        // Held by a shared pointer that the event's lambda copies, so the bytes outlive this call
        // until the client has been given them.
        Tev::SharedPtr<StrBin> bytes(new StrBin);
        if (!message.read_uint4(transaction) || !message.read_bool(flag) || !message.read_bstr(*bytes)) {
            post_failure(TermClient::failure_unknown);
            return;
        }
        post_report(TermEvents::event_received_id, [this, flag, bytes](TermClient* to) { to->on_received(this, flag, *bytes); });
        return;
    }
    uint4 code = 0;
    // A code of 1 matches neither branch: nothing is posted and the link stays open.
    if (!message.read_uint4(transaction) || !message.read_uint4(code))
        post_failure(TermClient::failure_unknown);
    else if (code != link_still_good)
        post_failure(TermClient::failure_link_lost);
}

void TerminalEmulator::receive(Tev::SharedPtr<Tev::Event>& event)
{
    deliver(event);
}

} // namespace Veyra::Device
