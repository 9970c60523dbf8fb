// EmulatedSession: the offline session that lets the settings manager and
// everything built on it work without a device, from a saved configuration
// summary. It has no link and no timer: every request is answered by the
// session itself, later (from a posted event), in the order added.
//
// Answers, with the layouts a device uses:
//   15 get settings {code, [uint2 first (bit 15: after it)], [uint2 last]}
//      143 {1, uint2 device type, major, minor, more, records {uint2 id,
//      uint2 length | 0x4000 read-only, value}} within a body of 998 bytes;
//      a value that does not fit the room left gets the length word 0x8000
//      (0xC000 read-only) and no bytes, and comes by get fragment; a setting
//      with no room at all for its record ends the answer with more = 1
//   17 get fragment {code, uint2 id, uint4 offset}
//      145 {1, uint2 length | 0x8000 more follows, bytes} in pieces of at
//      most 995 bytes; {1, 0} at or past the end; {2} for an unknown id
//   16 set settings, 18 set fragment: {1}; the summary does not change
//   19 control {code, action}: commit 1, cancel 3, revert 5, keep-alive or
//      session start 6, alternate cancel 4; any other action an empty body
// The range of a get-settings request runs from the first identifier (just
// after its run of settings with bit 15) to the end of the run of the last
// identifier; a first identifier the summary lacks gives the whole list, a
// last one it lacks the rest of it.
//
// Every request is answered: one of another type, or one that cannot be
// read, hears on_failure(request, failure_link), so a manager never waits.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settings/setting.h"
#include "tunevo/summary/config_summary.h"

#include <vector>

namespace Tev::Tunevo {

class EmulatedSession : public SessionBase, public EventReceiver {
public:
    class event_transaction_added : public Event {
    public:
        static constexpr uint4 event_id =
            Tev::register_event_type("Tev::Tunevo::EmulatedSession", "event_transaction_added");
        event_transaction_added(EmulatedSession* session, TransactionClient* client, const SharedPtr<Message>& request)
            : Event(event_id, static_cast<EventReceiver*>(session)), client(client), request(request)
        {
        }
        TransactionClient* client;   // not owned
        SharedPtr<Message> request;
    };

    // The body of a get-settings answer and the value bytes of a fragment.
    static constexpr uint4 settings_body_limit = 998;
    static constexpr uint4 fragment_body_limit = 996;
    static constexpr uint2 record_read_only = 0x4000;
    static constexpr uint2 record_by_fragments = 0x8000;
    static constexpr uint2 fragment_more = 0x8000;
    static constexpr uint2 first_is_after = 0x8000;

    // An empty summary throws SharedPtrException<ConfigSummary>. The session
    // shares the summary's settings (sorted by identifier in its own list)
    // and only reads them.
    explicit EmulatedSession(const SharedPtr<ConfigSummary>& summary);
    ~EmulatedSession() override;
    EmulatedSession(const EmulatedSession&) = delete;
    EmulatedSession& operator=(const EmulatedSession&) = delete;

    // Numbers the request when tran_no is 0 (1 to 255, then 1 again), writes
    // the number into it and posts it to itself; retries and time-out are
    // not used. An empty request is dropped.
    void add_transaction(TransactionClient* client, const SharedPtr<Message>& request, uint4 max_retries,
                         uint4 timeout_ms, uint1 tran_no = 0) override;
    // The summary's description allows defaults offline.
    bool supports_defaults() override;
    bool is_emulated() override { return true; }

    void receive(SharedPtr<Event>& event) override;

    const std::vector<SharedPtr<Setting>>& get_settings() const { return settings; }
    uint1 get_last_tran_no() const { return last_tran_no; }

private:
    SharedPtr<Message> answer(Message& request, uint1 type);
    SharedPtr<Message> get_settings(Message& request, const SharedPtr<Message>& response);
    SharedPtr<Message> get_fragment(Message& request, const SharedPtr<Message>& response);
    SharedPtr<Message> control(Message& request, const SharedPtr<Message>& response);

    SharedPtr<ConfigSummary> summary;
    uint1 last_tran_no = 0;
    std::vector<SharedPtr<Setting>> settings;
};

} // namespace Tev::Tunevo
