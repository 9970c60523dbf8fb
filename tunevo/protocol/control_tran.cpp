/*
 * Builds the control request, reads the outcome byte of its answer and runs one such exchange
 * through a session. start puts the request in the session's queue; the session later calls
 * on_complete or on_failure, and both end in finish, which reports a single number.
 */
#include "tunevo/protocol/control_tran.h"

#include "foundation/packet.h"

namespace Tev::Tunevo {

SharedPtr<Message> make_control_message(uint2 security_code, uint1 action)
{
    SharedPtr<Message> message(new Message(Message::type_control, 0));
    message->add_uint2(security_code);
    message->add_byte(action);
    return message;
}

bool read_control_outcome(Message& response, uint1& outcome)
{
    response.set_read_index(Message::header_size);
    if (response.whats_left() == 0)
        return false;
    outcome = response.read_byte();
    return true;
}

void ControlTran::start(const SharedPtr<SessionBase>& new_session, uint2 code)
{
    if (in_flight())
        return;
    SessionBase& target = *new_session;   // a null session throws here
    // Set before the call, so in_flight() already holds while the session works; the catch clears
    // it again, or a start that threw would block later ones.
    session = new_session;
    security_code = code;
    try {
        target.add_transaction(this, make_control_message(security_code, action), retries, timeout_ms, 0);
    } catch (...) {
        session.clear();
        throw;
    }
}

void ControlTran::on_complete(SharedPtr<Message>&, SharedPtr<Message>& response)
{
    uint1 outcome = 0;
    bool read = !response.is_null() && read_control_outcome(*response, outcome);
    // A byte of 5 stays 5, while 0, 11 and an empty body all give 0.
    finish(read && outcome >= 1 && outcome <= 10 ? outcome : 0);
}

void ControlTran::on_failure(SharedPtr<Message>&, int4 failure)
{
    switch (failure) {
    case failure_link:
        finish(-1);
        break;
    case failure_no_response:
        finish(-2);
        break;
    default:
        finish(0);
        break;
    }
}

void ControlTran::finish(int4 outcome)
{
    session.clear();
    on_outcome(outcome);
}

} // namespace Tev::Tunevo
