// Locks the server's network map for the locker's session and the sessions
// opened from it, for as long as that session stays open:
//   901 to server   uint4 transaction
//   902 from server the lock is held (body not read)
//   904 from server uint4 transaction, uint4 reason; reason 4: wstr user,
//                   wstr application of the session that holds it
// There is no unlock command: finishing or destroying the locker closes its
// session, and that ends the lock. A client gone by the time the lock is
// granted hears nothing, and the locker finishes: nobody holds the lock. Operations that change the map start
// from the locker (as their other client) so they run inside the lock.
#pragma once

#include "foundation/event_names.h"
#include "foundation/strings.h"
#include "veyra/transaction.h"

#include <ostream>

namespace Veyra::Harvex {

class NetworkLocker;

class NetworkLockerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_invalid_logon = 1,
        outcome_session_failed = 2,
        outcome_unsupported = 3,
        outcome_security_blocked = 4,
        outcome_already_locked = 5,
    };
    // The lock is held.
    virtual void on_started(NetworkLocker*) {}
    // The lock could not be had or was lost; the locker has finished.
    virtual void on_failure(NetworkLocker* locker, uint4 outcome, const StrUni& other_user,
                            const StrUni& other_application) = 0;
};

class NetworkLocker : public Transaction<ClientBase, NetworkLockerClient> {
public:
    static constexpr std::string_view class_name = "Veyra::Harvex::NetworkLocker";
    static constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
    static constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");

    NetworkLocker() = default;
    ~NetworkLocker() override;

    // Both throw exc_invalid_state outside standby and std::invalid_argument
    // "Invalid client pointer" unless the client is live. On a router the
    // locker logs on with the name, password and application set before.
    void start(NetworkLockerClient* client, Tev::SharedPtr<Router> router);
    void start(NetworkLockerClient* client, ClientBase* other_client);

    // Outcome 5 names the holder (only its application when the user name
    // is empty); unknown outcomes read as 0.
    static void format_outcome(std::ostream& out, uint4 outcome, const StrUni& other_user,
                               const StrUni& other_application);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;

private:
    void fail(uint4 outcome, const StrUni& other_user = StrUni(), const StrUni& other_application = StrUni());
};

} // namespace Veyra::Harvex
