#include "veyra/pgrouter/pinger.h"

#include <limits>

namespace Veyra::PgRouter {

namespace {

namespace EchoType {
constexpr uint4 echo = 514;
constexpr uint4 echo_ack = 515;
} // namespace EchoType

// The header byte of the echo request, after its type.
constexpr uint2 echo_send_class = 2;

} // namespace

Pinger::~Pinger()
{
    Pinger::finish();
}

void Pinger::set_target_address(uint2 address)
{
    check_setter();
    target_address = address;
}

void Pinger::set_packet_size(uint2 size)
{
    check_setter();
    packet_size = size;
}

void Pinger::set_originator_address(uint2 address)
{
    check_setter();
    originator_address = address;
}

template <typename StartSender>
void Pinger::start_from_node(PingerClient* new_client, StartSender start_sender)
{
    Tev::SharedPtr<Tev::Pelgram::PelCtrlMessage> request(new Tev::Pelgram::PelCtrlMessage);
    request->set_message_type(echo_message_type);
    request->set_destination_address(originator_address);
    request->set_send_class(echo_send_class);
    request->add_uint2(target_address);
    request->add_uint2(packet_size);
    if (sender)
        sender->finish();
    sender.bind(new PelctrlMessageSender);
    sender->set_command(request);
    sender->set_second_option(0);
    sender->set_router_name(get_router_name());
    // On a router of its own the sender logs on with the pinger's log-on.
    copy_logon_to(*sender);
    start_sender(*sender);
    client = new_client;
    transaction_state = tran_sent;
    awaiting_sender = true;
}

void Pinger::start(PingerClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    if (originator_address != 0)
        start_from_node(new_client, [&](PelctrlMessageSender& to) { to.start(this, router); });
    else
        begin_transaction(new_client, [&] { PgRouterBase::start(router); });
}

void Pinger::start(PingerClient* new_client, ClientBase* other_client)
{
    check_start(new_client);
    if (originator_address != 0)
        start_from_node(new_client, [&](PelctrlMessageSender& to) { to.start(this, other_client); });
    else
        begin_transaction(new_client, [&] { PgRouterBase::start(other_client); });
}

void Pinger::finish()
{
    if (awaiting_sender && sender)
        sender->finish();
    awaiting_sender = false;
    RouterTransaction<PingerClient>::finish();
}

void Pinger::on_pgrouterbase_ready()
{
    Message echo = router_command(EchoType::echo);
    echo.add_uint2(target_address);
    echo.add_uint2(packet_size);
    send_command(echo);
}

void Pinger::on_pgrouterbase_failure(uint4 code)
{
    post_complete(RouterOutcome::of_router_failure(code));
}

bool Pinger::on_router_message(Router*, Message& message)
{
    if (!is_answer(message, EchoType::echo_ack) || awaiting_sender)
        return false;
    on_echo(message);
    return true;
}

void Pinger::on_echo(Message& message)
{
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    uint2 echoed = 0;
    int8 sent = 0;
    int8 returned = 0;
    int8 unused = 0;
    bool whole = message.read_uint4(transaction) && message.read_uint4(server_outcome) &&
                 (!server_from(echoed_bytes_version) || message.read_uint2(echoed)) && message.read_int8(sent) &&
                 message.read_int8(returned) && (server_outcome != 1 || message.read_int8(unused));
    if (!whole) {
        post_complete(RouterOutcome::unknown);
        return;
    }
    // A return before the send (clocks stepped between them) is no time at all,
    // not a count wrapped round to 49 days; one past the count is its largest.
    uint4 round_trip = 0;
    if (returned > sent) {
        // Unsigned: the difference of two extreme times does not overflow.
        uint8 ms = (uint8(returned) - uint8(sent)) / 1'000'000;
        round_trip = ms > std::numeric_limits<uint4>::max() ? std::numeric_limits<uint4>::max() : uint4(ms);
    }
    uint4 outcome = RouterOutcome::unknown;
    switch (server_outcome) {
    case 1: outcome = RouterOutcome::success; break;
    case 3: outcome = RouterOutcome::comm_failed; break;
    case 5: outcome = RouterOutcome::invalid_address; break;
    case 6: outcome = PingerClient::outcome_corrupt_echo; break;
    default: break;
    }
    post_complete(outcome, round_trip, echoed);
}

void Pinger::on_complete(PelctrlMessageSender* from, uint4 sender_outcome, const reply_handle& reply, uint4)
{
    if (!awaiting_sender || from != sender.get_rep() || transaction_state != tran_sent)
        return;
    awaiting_sender = false;
    using Sender = PelctrlMessageSenderClient;
    if (sender_outcome != Sender::outcome_success) {
        uint4 outcome = RouterOutcome::comm_failed;
        switch (sender_outcome) {
        case Sender::outcome_invalid_logon: outcome = RouterOutcome::invalid_logon; break;
        case Sender::outcome_no_router: outcome = RouterOutcome::invalid_router; break;
        case Sender::outcome_security_blocked: outcome = RouterOutcome::security_blocked; break;
        case Sender::outcome_session_failed: outcome = RouterOutcome::session_failed; break;
        case Sender::outcome_server_3: outcome = PingerClient::outcome_unreachable; break;
        case Sender::outcome_server_6:
        case Sender::outcome_unsupported: outcome = RouterOutcome::unsupported; break;
        default: break;
        }
        post_complete(outcome);
        return;
    }
    uint1 code = 0xFF;
    uint4 round_trip = 0;
    // A reply without its code byte, or without the time after code 0, is a
    // failed echo.
    Tev::Pelgram::PelCtrlMessage* answer = reply.get_rep();
    if (answer == nullptr || answer->whats_left() < 1) {
        post_complete(RouterOutcome::comm_failed);
        return;
    }
    code = answer->read_byte();
    if (code == 0 && answer->whats_left() >= 4) {
        round_trip = answer->read_uint4();
        post_complete(RouterOutcome::success, round_trip, packet_size);
    } else {
        post_complete(code == 1 ? uint4(PingerClient::outcome_unreachable) : uint4(RouterOutcome::comm_failed));
    }
}

void Pinger::post_complete(uint4 outcome, uint4 round_trip_ms, uint2 echoed_bytes)
{
    post_outcome(PingerHelpers::event_complete, [this, outcome, round_trip_ms, echoed_bytes](PingerClient* to) {
        to->on_complete(this, outcome, round_trip_ms, echoed_bytes);
    });
}

} // namespace Veyra::PgRouter
