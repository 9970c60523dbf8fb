// The control message (type 19, response 147) and ControlTran, one control
// transaction for any user of a session.
//
// Request body (big-endian): security code (uint2), action (byte).
// Response body: the outcome byte first; nothing after it is read.
//
// ControlTran sends its action once over a session (one resend after
// 10000 ms) and turns the answer into one signed outcome for on_outcome:
//   1..10  the device's outcome byte
//   0      an outcome outside 1..10, or a response without a body
//   -1     the link failed
//   -2     no response after the resend
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"

namespace Tev::Tunevo {

enum ControlAction : uint1 {
    control_commit = 1,            // store the settings written in this exchange
    control_cancel = 2,            // drop the changes of this exchange
    control_revert = 3,            // restore the defaults
    control_keep_open = 4,         // keep the exchange open; also the session start
    control_alternate_cancel = 5,
    control_wifi_scan = 6,
};

enum ControlOutcome : uint1 {
    control_invalid_security_code = 2,
    control_open = 5,              // 5 and 6: the exchange stays open
    control_open_cancel_pending = 6,
    control_locked = 7,            // another settings client holds the device
    control_system_error = 8,      // the device failed to commit
    control_wifi_scan_done = 10,
};

// A control request {security code, action} with transaction number 0.
SharedPtr<Message> make_control_message(uint2 security_code, uint1 action);

// Reads a control response's outcome byte from the start of its body,
// setting the read position there first; false when the body is empty.
bool read_control_outcome(Message& response, uint1& outcome);

class ControlTran : public TransactionClient {
public:
    static constexpr uint4 retries = 1;
    static constexpr uint4 timeout_ms = 10000;

    explicit ControlTran(uint1 action) : action(action) {}

    // Sends the control with the security code over the session, unless a
    // transaction of this object is in flight (then nothing happens). A null
    // session throws SharedPtrException<SessionBase>.
    virtual void start(const SharedPtr<SessionBase>& session, uint2 security_code);
    // The result, once per start; the session is released before, so the
    // derived class may start again from here.
    virtual void on_outcome(int4 outcome) = 0;

    void on_complete(SharedPtr<Message>& request, SharedPtr<Message>& response) override;
    void on_failure(SharedPtr<Message>& request, int4 failure) override;

    bool in_flight() const { return !session.is_null(); }
    uint1 get_action() const { return action; }

private:
    void finish(int4 outcome);

    SharedPtr<SessionBase> session;
    uint1 action;
    uint2 security_code = 0;
};

} // namespace Tev::Tunevo
