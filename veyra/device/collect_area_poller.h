// A manual poll of one collect area of a logger: the server collects the
// area now, telling its progress, and the poll completes with an outcome.
//   332 {tran, wstr area, uint4 option 3, byte 255}
//   1008 {tran, uint4 first, uint4 second}   progress, any number of times
//   333 {tran of the 332}                    cancels; the 334 still comes
//   334 {tran, outcome, [uint4, uint4]}      the end
// Results reach the client as events on the GUI thread; the completion
// finishes the poller first, so the client may poll again from it.
#pragma once

#include "foundation/event_names.h"
#include "veyra/device/device_transaction.h"

#include <ostream>

namespace Veyra::Device {

class CollectAreaPoller;

class CollectAreaPollerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_invalid_device_name = 4,
        outcome_unsupported = 5,
        outcome_security_blocked = 6,
        outcome_logger_security_blocked = 7,
        outcome_comm_failed = 8,
        outcome_comm_disabled = 9,
        outcome_invalid_table_definitions = 10,
        outcome_invalid_collect_area = 11,
        outcome_file_io_failed = 12,
        outcome_logger_locked = 13,
        outcome_aborted = 14,
    };
    virtual void on_status_notification(CollectAreaPoller*, uint4 first, uint4 second) { (void)first, (void)second; }
    virtual void on_complete(CollectAreaPoller*, uint4 outcome) { (void)outcome; }
};

namespace CollectAreaPollerHelpers {
constexpr std::string_view class_name = "Veyra::Device::CollectAreaPoller";
constexpr uint4 event_status_not = Tev::register_event_type(class_name, "event_status_not");
constexpr uint4 event_complete = Tev::register_event_type(class_name, "event_complete");
} // namespace CollectAreaPollerHelpers

class CollectAreaPoller : public DeviceTransaction<CollectAreaPollerClient> {
public:
    // The outcome is known and on its way: the poll takes no more answers.
    enum { tran_completing = 3 };

    ~CollectAreaPoller() override;
    // Only in standby.
    void set_collect_area_name(const StrUni& name);
    const StrUni& get_collect_area_name() const { return area_name; }
    uint4 get_poll_option() const { return poll_option; }
    // std::invalid_argument "Invalid client pointer specified" for a client
    // that is not live.
    void start(CollectAreaPollerClient* client, ClientBase* other_client);
    // While polling: asks the server to stop (333); true when it was asked.
    bool cancel() override;
    // The transaction number of the poll command.
    uint4 get_poll_transaction() const { return poll_transaction; }
    // The two values the last answer carried (0 when it had none).
    uint4 get_answer_first() const { return answer_first; }
    uint4 get_answer_second() const { return answer_second; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome);

    StrUni area_name;
    uint4 poll_option = 3;
    uint4 poll_transaction = 0;
    uint4 answer_first = 0;
    uint4 answer_second = 0;
};

} // namespace Veyra::Device
