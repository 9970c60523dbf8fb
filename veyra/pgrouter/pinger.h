// Veyra::PgRouter::Pinger: one Pelgram echo to a node of the server's
// network, with its outcome, round trip and echoed byte count. The echo
// starts at the server, through the router the router name gives, or at
// another node (the originator), which a PelCtrl message asks to echo the
// target. Messages on the router session (numbers big-endian):
//   514 {tran, uint2 target, uint2 packet size}
//     515 {tran, uint4 outcome, uint2 echoed bytes (from interface version
//         "1.3.4.3"), int8 sent, int8 returned, and for outcome 1 a further
//         int8 that is read and not used}; times in ns since 1990
// From a node: PelCtrl type 20, header byte 2, to the originator, body
// {uint2 target, uint2 packet size}, through a PelctrlMessageSender whose
// second option is 0; the node's reply body is a code byte (0 echoed, then
// uint4 round-trip ms; 1 unreachable; any other failed).
//
// The round trip is (returned − sent) / 1,000,000 truncated: a return time
// before the send time is 0 ms, and one beyond the 32-bit count its largest
// value. A 515 or a node's reply cut short is outcome 0 (from the server) or
// 6 (from a node). Outcomes reach the client as a posted event after the
// pinger has finished, so the client may set it up and start it again from
// on_complete; a client gone meanwhile hears nothing.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "veyra/pgrouter/pelctrl_clients.h"
#include "veyra/pgrouter/pgrouter_base.h"
#include "veyra/pgrouter/router_outcomes.h"

namespace Veyra::PgRouter {

class Pinger;

class PingerClient : public Tev::InstanceValidator {
public:
    // Outcomes: those of RouterOutcome, and two of the pinger's own.
    enum outcome_type : uint4 {
        outcome_corrupt_echo = 9,
        outcome_unreachable = 10,
    };
    virtual void on_complete(Pinger* pinger, uint4 outcome, uint4 round_trip_ms, uint2 echoed_bytes) = 0;
};

namespace PingerHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::PgRouter::Pinger", "event_complete");
} // namespace PingerHelpers

class Pinger : public RouterTransaction<PingerClient>, public PelctrlMessageSenderClient {
public:
    static constexpr uint2 default_packet_size = 1000;
    static constexpr uint1 echo_message_type = 20;
    static constexpr const char* echoed_bytes_version = "1.3.4.3";

    ~Pinger() override;

    // Only in standby, else exc_invalid_state.
    void set_target_address(uint2 address);
    void set_packet_size(uint2 size);
    // 0: the echo starts at the server.
    void set_originator_address(uint2 address);
    uint2 get_target_address() const { return target_address; }
    uint2 get_packet_size() const { return packet_size; }
    uint2 get_originator_address() const { return originator_address; }

    // Throw exc_invalid_state outside standby and std::invalid_argument
    // "Invalid client pointer" unless the client is live; then what the
    // router base's start (or, with an originator, the sender's) throws,
    // which leaves the pinger in standby.
    void start(PingerClient* client, Tev::SharedPtr<Router> router);
    void start(PingerClient* client, ClientBase* other_client);
    // Also ends an echo from a node that is still on its way.
    void finish() override;

    // The sender of the last echo from a node (empty before one).
    const Tev::SharedPtr<PelctrlMessageSender>& get_sender() const { return sender; }

    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }
    void on_complete(PelctrlMessageSender* sender, uint4 outcome, const reply_handle& reply, uint4 detail) override;

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router* router, Message& message) override;

private:
    // With an originator: a new sender carries the request to it.
    template <typename StartSender>
    void start_from_node(PingerClient* new_client, StartSender start_sender);
    void on_echo(Message& message);
    void post_complete(uint4 outcome, uint4 round_trip_ms = 0, uint2 echoed_bytes = 0);

    uint2 target_address = 0;
    uint2 packet_size = default_packet_size;
    uint2 originator_address = 0;
    Tev::SharedPtr<PelctrlMessageSender> sender;
    // The current run waits for the sender (an earlier run's may still report).
    bool awaiting_sender = false;
};

} // namespace Veyra::PgRouter
