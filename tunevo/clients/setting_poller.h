// Tev::Tunevo::SettingPoller: reads the current values of chosen settings
// from a device over a configuration session into the Setting objects the
// caller hands in, and reports one outcome once all have been read. It holds
// no timer: a derived panel or dialog polls again whenever it wants fresh
// values.
//
// Requests (numbers big-endian; 1 retry of 3000 ms each):
//   15 get settings   security code, first identifier A, end E (uint2 each):
//                     one run of consecutive identifiers A .. E-1 from the
//                     settings still pending, sorted by identifier
//   17 get fragment   security code, identifier (uint2), offset (uint4): the
//                     value bytes received so far
// A get-settings record is identifier (uint2), length word (uint2: bits 0-13
// the length, bit 15 the value continues in fragments) and the bytes; a
// fragment answer is outcome (byte), length word (uint2: bits 0-14 the
// length, bit 15 more follow) and the bytes.
//
// The poll always ends: a run the device answers with none of the pending
// settings is dropped (its settings keep their old values) and the poll goes
// on, as with a fragment the device refuses or one that brings no byte yet
// says more follow; an answer of a type the poller does not ask for ends the
// poll as a protocol error. Unfinished fragment values are forgotten when a
// poll ends.
//
// GUI thread only. The poller is idle again before on_poll_complete, so a
// derived class may add its settings and start again from it.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settings/setting.h"

#include <list>

namespace Tev::Tunevo {

class SettingPoller : public TransactionClient {
public:
    enum Outcome : int4 {
        outcome_unrecognised = 0,
        outcome_success = 1,
        outcome_link_failed = 2,
        outcome_timed_out = 3,        // for derived classes
        outcome_protocol_error = 4,
    };
    static constexpr uint4 request_retries = 1;
    static constexpr uint4 request_timeout = 3000;
    static constexpr uint2 record_length_mask = 0x3FFF;
    static constexpr uint2 record_continues = 0x8000;
    static constexpr uint2 fragment_length_mask = 0x7FFF;
    static constexpr uint2 fragment_more = 0x8000;

    // A setting whose value comes in fragments, and the bytes so far (after
    // the message header).
    struct PartialValue {
        SharedPtr<Setting> setting;
        SharedPtr<Message> buffer;
    };

    SettingPoller() = default;
    ~SettingPoller() override = default;
    SettingPoller(const SettingPoller&) = delete;
    SettingPoller& operator=(const SettingPoller&) = delete;

    void on_complete(SharedPtr<Message>& request, SharedPtr<Message>& response) override;
    void on_failure(SharedPtr<Message>& request, int4 failure) override;

    // Begins a poll of the settings added since the last one; nothing while a
    // poll runs. An empty list reports outcome 1 at once. A null session
    // throws std::invalid_argument "Invalid session".
    virtual void start(const SharedPtr<SessionBase>& session, uint2 security_code);
    // Adds a setting to the next poll; nothing while a poll runs.
    void add_setting(const SharedPtr<Setting>& setting);

    bool is_polling() const { return !session.is_null(); }
    std::size_t pending_count() const { return pending.size(); }

    static void describe_failure(StrAsc& out, int4 outcome);

protected:
    virtual void on_poll_complete(int4 outcome) = 0;

private:
    void send_next();
    void on_settings(Message& answer);
    void on_fragment(Message& answer);
    // Takes the pending setting of the identifier out of the list; null when
    // none is pending.
    SharedPtr<Setting> take_pending(uint2 identifier);
    void finish(int4 outcome);

    SharedPtr<SessionBase> session;
    std::list<SharedPtr<Setting>> pending;
    std::list<PartialValue> partials;
    uint2 security_code = 0;
    // The run of identifiers the get-settings request in flight asks for.
    uint4 run_first = 0;
    uint4 run_end = 0;
};

} // namespace Tev::Tunevo
