// Veyra::Harvex::PelgramRoutersEnumerator: lists the server's Pelgram routers
// and keeps the list current for as long as it runs. It logs on itself (or
// shares a ready client's log-on), sends one start command on its own
// session and then reports each router added or deleted until it fails or is
// finished. Messages (numbers big-endian, wstr = uint4 count and UTF-16
// units):
//   177 {tran}   servers up to "1.3.4.7", whose routers are known by their
//                Pelgram address
//     178 {tran, outcome, uint4 count, count × uint2 address}: the list;
//         an outcome other than 1 is failure 0
//     179 {tran, uint4 change, uint2 address}
//   192 {tran}   later servers, whose routers have names
//     193 (not read): the list follows as 194 {tran, uint4 change, wstr name}
//   181, 196 (not read): the server ended the list, failure 1
// An address becomes its decimal text. Change 1 adds a router, any other
// change deletes one. A list or notice cut short (a count or a text's length
// that runs past the message) is failure 0 and reports none of its routers.
//
// Everything reaches the client as posted events on the GUI thread, never
// from inside the router's delivery. A failure finishes the enumerator
// before the client hears of it, so the client may start it again from
// on_failure; a client gone meanwhile hears nothing, and a report for it
// finishes the enumerator.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/strings.h"
#include "veyra/client_base.h"
#include "veyra/transaction.h"

namespace Veyra::Harvex {

class PelgramRoutersEnumerator;

class PelgramRoutersEnumeratorClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session_failed = 1,
        failure_invalid_logon = 2,
        failure_unsupported = 3,
        failure_server_security_blocked = 4,
        // The server takes the password only in clear, which the client was
        // not allowed to send (ClientBase::set_allow_plain_logon).
        failure_plain_logon_refused = 5,
    };
    virtual void on_router_added(PelgramRoutersEnumerator* enumerator, const StrUni& name)
    {
        (void)enumerator, (void)name;
    }
    virtual void on_router_deleted(PelgramRoutersEnumerator* enumerator, const StrUni& name)
    {
        (void)enumerator, (void)name;
    }
    // The first list is complete.
    virtual void on_started(PelgramRoutersEnumerator* enumerator) { (void)enumerator; }
    virtual void on_failure(PelgramRoutersEnumerator* enumerator, uint4 failure) = 0;
};

// The registered names of the enumerator's events.
namespace PelgramRoutersEnumeratorHelpers {
constexpr std::string_view class_name = "Veyra::Harvex::PelgramRoutersEnumerator";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_change = Tev::register_event_type(class_name, "event_change");
} // namespace PelgramRoutersEnumeratorHelpers

class PelgramRoutersEnumerator : public Transaction<ClientBase, PelgramRoutersEnumeratorClient> {
public:
    enum state_type { state_standby = 0, state_starting = 1, state_active = 2 };
    // The newest interface version that knows routers by their address.
    static constexpr const char* address_version = "1.3.4.7";

    ~PelgramRoutersEnumerator() override;

    // Throw exc_invalid_state outside standby and std::invalid_argument
    // "Invalid client pointer" unless the client is live; then log on over
    // the router (log-on name, password and application set beforehand), or
    // share the ready other client's log-on.
    void start(PelgramRoutersEnumeratorClient* client, Tev::SharedPtr<Router> router);
    void start(PelgramRoutersEnumeratorClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;
    void on_clientbase_session_failure() override;

private:
    void post_change(uint4 change, const StrUni& name);
    void post_started();
    void post_failure(uint4 failure);
    // The message's list or notice, read whole before anything is posted.
    void on_address_list(Message& message);
    void on_address_change(Message& message);
    void on_named_change(Message& message);
};

} // namespace Veyra::Harvex
