// Veyra::Harvex::ServerTimeEstimator: keeps an estimate of the server's
// clock. It logs on (or shares a ready client's log-on), follows the
// server's settings and reads the server's clock once; from then on the
// server's present time is that reading plus the time passed since, read
// again when the reading is older than the refresh interval and whenever the
// server reports its clock setting. Messages, all on its own session
// (numbers big-endian):
//   101 {}       follow the server's settings
//     102 {uint4 count, count × {uint4 id, uint4 length, bytes}}: each entry
//         with id 9 (the server's clock setting) asks for the clock again
//   144 {tran}   ask for the server's clock
//     145 {tran, int8 time, ns since 1990}
// A 102 or 145 cut short is failure 0. The age of a reading is measured on
// the monotonic tick count (platform/clock.h), so a step of the machine's
// wall clock changes no estimate.
//
// Strandview's log-on dialog uses it as a log-on test: on_started is a
// log-on that worked, on_failure one that did not. Results reach the client
// as posted events on the GUI thread; a failure finishes the estimator before
// the client hears of it.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/zir_date.h"
#include "veyra/client_base.h"
#include "veyra/transaction.h"

namespace Veyra::Harvex {

class ServerTimeEstimator;

class ServerTimeEstimatorClient : public Tev::InstanceValidator {
public:
    // The first reading of the server's clock has arrived.
    virtual void on_started(ServerTimeEstimator* estimator) = 0;
    // The client base's failure codes (ClientBase::failure_type, 5 included:
    // the server takes the password only in clear); 0 for any other.
    virtual void on_failure(ServerTimeEstimator* estimator, uint4 failure) = 0;
};

// The registered names of the estimator's events.
namespace ServerTimeEstimatorHelpers {
constexpr std::string_view class_name = "Veyra::Harvex::ServerTimeEstimator";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
} // namespace ServerTimeEstimatorHelpers

class ServerTimeEstimator : public Transaction<ClientBase, ServerTimeEstimatorClient> {
public:
    enum state_type { state_standby = 0, state_starting = 1, state_waiting = 2, state_ready = 3 };
    // A reading older than this (ms) is refreshed at the next estimate, unless
    // set_refresh_interval says otherwise: one minute.
    static constexpr uint4 default_refresh_interval = 60000;
    static constexpr uint4 clock_setting = 9;

    ~ServerTimeEstimator() override;

    // Only in standby, else exc_invalid_state. 0 asks at every estimate.
    void set_refresh_interval(uint4 interval_ms);
    uint4 get_refresh_interval() const { return refresh_interval; }

    // Throw exc_invalid_state outside standby and std::invalid_argument
    // "Invalid client specified" unless the client is live.
    void start(ServerTimeEstimatorClient* client, Tev::SharedPtr<Router> router);
    void start(ServerTimeEstimatorClient* client, ClientBase* other_client);

    // The server's present time; exc_invalid_state before the first
    // reading. Asks for the clock again (and goes on with the reading it
    // has until the answer comes) once the reading is as old as the refresh
    // interval.
    Tev::ZirDate get_server_time();

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;
    void on_clientbase_session_failure() override;

private:
    void ask_clock();
    void on_settings(Message& message);
    void on_clock(Message& message);
    void post_failure(uint4 failure);

    uint4 refresh_interval = default_refresh_interval;
    int8 server_time = 0;
    uint4 reading_tick = 0;
};

} // namespace Veyra::Harvex
