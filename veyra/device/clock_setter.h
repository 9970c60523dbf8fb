// Veyra::Device::ClockSetter: checks a logger's clock, or sets it to the
// server's, on a device session:
//   255 {tran} check            256 {tran, outcome, outcome 1 or 2: int8
//   206 {tran} set              208   logger time, int8 difference (ns)}
//   360 / 361 {tran of the command}  cancel a check / a set (servers from
//                               "1.3.1"); the command's answer then carries
//                               outcome 7
// Either answer type is taken as the answer to either command.
#pragma once

#include "foundation/event_names.h"
#include "foundation/zir_date.h"
#include "veyra/device/device_transaction.h"

#include <ostream>

namespace Veyra::Device {

class ClockSetter;

class ClockSetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_checked = 1,
        outcome_set = 2,
        outcome_session_failed = 3,
        outcome_invalid_logon = 4,
        outcome_server_security_blocked = 5,
        outcome_comm_failed = 6,
        outcome_comm_disabled = 7,
        outcome_logger_security_blocked = 8,
        outcome_invalid_device_name = 9,
        outcome_unsupported = 10,
        outcome_cancelled = 11,
        outcome_server_outcome_8 = 12,
    };
    // Logger time and difference (nanoseconds) are zero unless the outcome
    // is 1 or 2.
    virtual void on_complete(ClockSetter* setter, uint4 outcome, const Tev::ZirDate& logger_time,
                             int8 difference) = 0;
};

namespace ClockSetterHelpers {

class event_complete : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Device::ClockSetter", "event_complete");
    event_complete(Tev::EventReceiver* setter, ClockSetterClient* client, uint4 outcome,
                   const Tev::ZirDate& logger_time, int8 difference)
        : Event(event_id, setter), client(client), outcome(outcome), logger_time(logger_time), difference(difference)
    {
    }
    ClockSetterClient* client;
    uint4 outcome;
    Tev::ZirDate logger_time;
    int8 difference;
};

} // namespace ClockSetterHelpers

class ClockSetter : public DeviceTransaction<ClockSetterClient> {
public:
    ~ClockSetter() override;

    // Only in standby: false checks the clock, true sets it.
    void set_should_set(bool should);
    bool get_should_set() const { return should_set; }

    void start(ClockSetterClient* client, ClientBase* other_client);
    // Whether a cancellation was made: never against a server before
    // "1.3.1"; a command sent asks the server to cancel it; a start not yet
    // ready completes at once with outcome 11.
    bool cancel();
    void finish() override;

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome, const Tev::ZirDate& logger_time = Tev::ZirDate(), int8 difference = 0);

    bool should_set = false;
    uint4 command_transaction = 0;
};

} // namespace Veyra::Device
