// The client of the maker's update service. For one product (model, serial
// number, running version) a Tev::SoftwareUpdate::UpdateClient asks which
// versions the service offers (a signed JSON envelope POSTed to
// "/services/check"), fetches the change log of one version (GET
// "/services/changelog?model=..&version=..", plain JSON) and, in the update
// library, downloads a version's install file (a signed envelope POSTed to
// "/services/update", the file as the body of the reply).
//
// Requests queue and run one at a time over one HTTP/1.1 connection that is
// made at the first request and kept. Each result reaches the delegate
// through an event the request posts to the client, so it always arrives
// after the call that asked for it has returned, on the client's (GUI or
// worker) thread, in the order the requests were made. A request never
// throws to the client's user: every failure ends in an outcome code.
//
// Each request has a number (check_version, get_changelog and start_update
// return it); while the delegate hears of a result, or of a download's data,
// get_reported_request() names the request it belongs to, so that several
// users of one client can each take their own results.
//
// The service's addresses are a setting (update/service_address.h); its
// envelope key is the one of Tev::SignedJson (transport/json_envelope.h).
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/life_token.h"
#include "foundation/local_strings.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"
#include "transport/http_client.h"
#include "update/service_address.h"

#include <deque>
#include <memory>
#include <ostream>

namespace Tev::SoftwareUpdate {

class UpdateClient;

// Outcomes of a version check.
enum CheckOutcome : int {
    check_other_status = 0,     // the service answered with a status from 101 to 399 other than 200
    check_retrieved = 1,
    check_failed = 2,           // not reached, failed, or a reply that could not be used
};

// Outcomes of a change-log request.
enum ChangeLogOutcome : int {
    changelog_retrieved = 1,
    changelog_unknown = 2,      // the service answered 404: no such model or version
    changelog_failed = 3,
};

// Outcomes of a download.
enum UpdateOutcome : int {
    update_other_status = 0,
    update_downloaded = 1,
    update_not_available = 2,   // the service refused: no update for the product
    // 3 to 6: the service refused for the reasons its 403 reply numbers 2 to 5
    update_aborted = 7,         // a taker of the data asked to stop
    update_failed = 8,          // not reached, failed, or a refusal that was not understood
};

class UpdateClientDelegate : public InstanceValidator {
public:
    ~UpdateClientDelegate() override = default;
    // versions is empty unless the outcome is check_retrieved.
    virtual void on_check_version_complete(UpdateClient*, int, const SharedPtr<Json::Array>&) {}
    // Body bytes of a download wait in the request's response queue; false
    // aborts the download.
    virtual bool on_update_data(UpdateClient*, HttpClient::Request*) { return true; }
    virtual void on_update_complete(UpdateClient*, int) {}
    // changelog is empty unless the outcome is changelog_retrieved.
    virtual void on_changelog_complete(UpdateClient*, int, const SharedPtr<Json::Object>&) {}
};

// One request of the client. It holds its HTTP request and the connection
// while it runs, and reports once: it posts its completion event to the
// client and then calls the client's finish_request.
class UpdateClientOpBase : public HttpClient::RequestClient {
public:
    UpdateClientOpBase(UpdateClient* client, uint4 id);
    ~UpdateClientOpBase() override;

    // Sends the request on the connection; never throws (a failure is
    // reported as the request's outcome).
    virtual void start(const SharedPtr<HttpClient::Connection>& connection) = 0;

    uint4 get_id() const { return id; }
    // The client dropped the request: it lets go of its HTTP request and
    // connection and never reports.
    void abandon();

protected:
    // Posts the completion event to the client, then leaves the client's
    // queue; only the first report counts. The op stays valid until the
    // client's next event.
    void report(Event* completion);
    // Hands the request to the connection, and the unsigned content text
    // (when there is one) to the client's watcher. Throws what the
    // connection's add_request throws.
    void send(const SharedPtr<HttpClient::Connection>& on, const StrAsc& content_text);
    // The address; throws Tev::MsgExcept with the client's address problem
    // when it is empty.
    const StrAsc& address(const StrAsc& value) const;

    UpdateClient* client;
    SharedPtr<HttpClient::Request> request;
    SharedPtr<HttpClient::Connection> connection;
    const uint4 id;
    bool has_reported;
};

// The version check.
class CheckVersionOp : public UpdateClientOpBase {
public:
    using UpdateClientOpBase::UpdateClientOpBase;
    void start(const SharedPtr<HttpClient::Connection>& connection) override;
    void on_failure(HttpClient::Request* request) override;
    void on_complete(HttpClient::Request* request) override;

private:
    void report_outcome(int outcome, const SharedPtr<Json::Array>& versions = SharedPtr<Json::Array>());
};

// The change log of one version.
class ChangeLogOp : public UpdateClientOpBase {
public:
    ChangeLogOp(UpdateClient* client, uint4 id, const VersionNumber& version);
    void start(const SharedPtr<HttpClient::Connection>& connection) override;
    void on_failure(HttpClient::Request* request) override;
    void on_complete(HttpClient::Request* request) override;

    const VersionNumber& get_version() const { return version; }

private:
    void report_outcome(int outcome, const SharedPtr<Json::Object>& changelog = SharedPtr<Json::Object>());

    VersionNumber version;
};

// The download of one version's install file (the update library's request).
class UpdateOp : public UpdateClientOpBase {
public:
    UpdateOp(UpdateClient* client, uint4 id, const SharedPtr<Json::Object>& record);
    void start(const SharedPtr<HttpClient::Connection>& connection) override;
    void on_failure(HttpClient::Request* request) override;
    void on_response_data(HttpClient::Request* request) override;
    void on_complete(HttpClient::Request* request) override;

private:
    void report_outcome(int outcome);

    SharedPtr<Json::Object> record;
};

// Completion events, posted by a request to its client.
class event_check_version_complete : public Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Tev::SoftwareUpdate", "event_check_version_complete");
    event_check_version_complete(UpdateClient* client, uint4 request, int outcome,
                                 const SharedPtr<Json::Array>& versions);
    uint4 request;
    int outcome;
    SharedPtr<Json::Array> versions;
};

class event_changelog_complete : public Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Tev::SoftwareUpdate", "event_changelog_complete");
    event_changelog_complete(UpdateClient* client, uint4 request, int outcome,
                             const SharedPtr<Json::Object>& changelog);
    uint4 request;
    int outcome;
    SharedPtr<Json::Object> changelog;
};

class event_update_complete : public Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Tev::SoftwareUpdate", "event_update_complete");
    event_update_complete(UpdateClient* client, uint4 request, int outcome);
    uint4 request;
    int outcome;
};

class UpdateClient : public OneShotClient, public EventReceiver {
public:
    enum State : int { state_stopped = 0, state_started = 4 };

    // The model is kept in upper case; an empty serial number becomes "0";
    // an empty machine identifier becomes the model, "-" and the serial
    // number. Without a timer service the client makes its own. The three
    // addresses are the selector's base address (a setting, read here)
    // followed by the three paths; when the setting is missing they stay
    // empty and every request fails (the reason is kept in
    // get_address_problem()).
    UpdateClient(const StrAsc& model, const StrAsc& serial_number, const VersionNumber& version,
                 const StrAsc& machine_id = StrAsc(), const SharedPtr<OneShot>& timer = SharedPtr<OneShot>(),
                 int server = server_production);
    // As stop(), then releases the timer service.
    ~UpdateClient() override;

    // Throws std::invalid_argument when started already or when the delegate
    // is not live.
    virtual void start(UpdateClientDelegate* delegate);
    // Forgets the delegate and drops the connection and every request;
    // nothing is reported for them.
    virtual void stop();

    // Queue a request and return its number; 0 (nothing queued) when stopped.
    uint4 check_version();
    uint4 get_changelog(const VersionNumber& version);
    // The record is one element of the versions list; the op shares it.
    uint4 start_update(const SharedPtr<Json::Object>& record);

    // Sees the content text of every check and download request and the
    // connection's heads and bytes.
    void set_watcher(const SharedPtr<HttpClient::ConnectionWatcher>& value);
    const SharedPtr<HttpClient::ConnectionWatcher>& get_watcher() const { return watcher; }

    // The request whose result or data the delegate is being told of; 0
    // outside those calls.
    uint4 get_reported_request() const { return reported; }

    const StrAsc& get_model() const { return model; }
    const VersionNumber& get_version() const { return version; }
    const StrAsc& get_serial_number() const { return serial_number; }
    const StrAsc& get_machine_id() const { return machine_id; }
    int get_state() const { return state; }
    const StrAsc& get_check_address() const { return check_address; }
    const StrAsc& get_update_address() const { return update_address; }
    const StrAsc& get_changelog_address() const { return changelog_address; }
    const StrAsc& get_address_problem() const { return address_problem; }
    const SharedPtr<OneShot>& get_timer() const { return timer; }
    // The delegate when it is live, else null.
    UpdateClientDelegate* live_delegate() const;

    // Called by a request once it has posted its completion event.
    void finish_request(UpdateClientOpBase* op);
    // The download request's data for the delegate's on_update_data (true
    // when nobody is there to take it). The delegate must not destroy the
    // client from that call.
    bool offer_update_data(UpdateClientOpBase* op, HttpClient::Request* request);

    void on_one_shot_fired(uint4) override {}
    void receive(SharedPtr<Event>& event) override;

private:
    using OpHandle = SharedPtr<UpdateClientOpBase>;

    uint4 queue_request(UpdateClientOpBase* op);
    void run_next_request();

    StrAsc model;
    VersionNumber version;
    StrAsc serial_number;
    StrAsc machine_id;
    UpdateClientDelegate* delegate;
    SharedPtr<HttpClient::Connection> connection;
    SharedPtr<HttpClient::ConnectionWatcher> watcher;
    std::deque<OpHandle> pending;
    OpHandle current;
    // Requests that have reported; kept until the next event, since they may
    // still be on the stack when they leave the queue.
    std::deque<OpHandle> retired;
    SharedPtr<OneShot> timer;
    int state;
    StrAsc check_address;
    StrAsc update_address;
    StrAsc changelog_address;
    StrAsc address_problem;
    uint4 last_request;
    uint4 reported;
    // A delegate may delete the client during a callback; work after one asks.
    LifeToken life;
};

namespace UpdateClientStrings {

enum : uint4 {
    unrecognised_failure = 24,
    versions_retrieved = 25,
    check_not_reached = 26,
    unrecognised_update_failure = 27,
    update_was_downloaded = 28,
    no_update_available = 29,
    update_was_aborted = 34,
    update_not_reached = 35,
    unrecognised_changelog_failure = 36,
    changelog_was_retrieved = 37,
    invalid_model_or_version = 38,
    changelog_not_reached = 39,
    version_heading = 40,     // %1% the version
    build_heading = 41,       // %1% the build number, %2% its date
    change_entry = 42,        // %1% the severity, %2% the message
};

// The client's string section, "Tev::SoftwareUpdate::UpdateClient";
// registered by the first call.
LocalStringLoader& section();

} // namespace UpdateClientStrings

// Registers the string sections of the update client; programs call it at
// start-up so that their string files list them.
void register_string_sections();

// Write the texts of version-check, change-log and download outcomes.
void describe_failure(std::ostream& out, int outcome);
void describe_changelog_failure(std::ostream& out, int outcome);
void describe_update_failure(std::ostream& out, int outcome);

// Whether version object a's "version" is newer than b's (dotted comparison).
// Throws when either has no readable "version".
bool version_newer(const Json::ValueHandle& a, const Json::ValueHandle& b);

} // namespace Tev::SoftwareUpdate
