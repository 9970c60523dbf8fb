// Veyra::PgRouter::RouterResetter: asks the server's Pelgram router to reset
// the routing of one node, or of every node (address 4095), or only to
// verify a node's routing table, and reports the outcome once. On the router
// session (numbers big-endian):
//   512 {tran, uint2 address, uint1 255 to reset, 0 to verify}
//     513 {tran, uint4 response code}: 1 done, 2 invalid address, 3 the
//         node did not answer; a 513 cut short is outcome 0
// The outcome reaches the client as a posted event after the resetter has
// finished, so the client may set it up and start it again from
// on_complete; a client gone meanwhile hears nothing.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "veyra/pgrouter/pgrouter_base.h"
#include "veyra/pgrouter/router_outcomes.h"

namespace Veyra::PgRouter {

class RouterResetter;

class RouterResetterClient : public Tev::InstanceValidator {
public:
    // Outcomes: RouterOutcome's 0 to 8.
    virtual void on_complete(RouterResetter* resetter, uint4 outcome) = 0;
};

namespace RouterResetterHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::PgRouter::RouterResetter", "event_complete");
} // namespace RouterResetterHelpers

class RouterResetter : public RouterTransaction<RouterResetterClient> {
public:
    static constexpr uint2 broadcast_address = 4095;

    ~RouterResetter() override;

    // Only in standby, else exc_invalid_state.
    void set_pelgram_address(uint2 address);
    // True: reset the routing; false: only verify the routing table.
    void set_reset(bool reset);
    uint2 get_pelgram_address() const { return pelgram_address; }
    bool is_reset() const { return reset; }

    // Throw exc_invalid_state outside standby and std::invalid_argument
    // "Invalid client pointer" unless the client is live; then what the
    // router base's start throws, which leaves the resetter in standby.
    void start(RouterResetterClient* client, Tev::SharedPtr<Router> router);
    void start(RouterResetterClient* client, ClientBase* other_client);

    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router* router, Message& message) override;

private:
    void post_complete(uint4 outcome);

    uint2 pelgram_address = broadcast_address;
    bool reset = true;
};

} // namespace Veyra::PgRouter
