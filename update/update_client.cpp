/*
 * Asks the update service for version lists, change logs and downloads, one request at a time over
 * a connection kept between requests. Each request is an operation that waits in pending until
 * run_next_request makes it current and starts it. Its report posts a completion event and lets
 * the next operation start; receive() later hands that event to the delegate, with reported
 * holding the request's number meanwhile. Finished operations may still be on the stack, so they
 * stay in retired until the next event. Requests need start() first and return 0 on a stopped
 * client.
 */
#include "update/update_client.h"

#include "foundation/exceptions.h"
#include "foundation/trace.h"
#include "platform/text.h"
#include "transport/json_envelope.h"
#include "transport/uri.h"
#include "update/request_stream.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Tev::SoftwareUpdate {

// ---- Strings ----

namespace UpdateClientStrings {

namespace {

// Each row has the id, the English text and, where the text has placeholders, a note on what they
// stand for. The row with id 0 marks the end, so no text may use that id.
const LocalStringLoader::EnglishRow english[] = {
    {unrecognised_failure, "unrecognised failure condition", nullptr},
    {versions_retrieved, "The list of versions was retrieved from the update service.", nullptr},
    {check_not_reached, "The update service could not be reached, or its answer could not be used.", nullptr},
    {unrecognised_update_failure, "unrecognised update failure condition", nullptr},
    {update_was_downloaded, "update was downloaded", nullptr},
    {no_update_available, "no product update available", nullptr},
    {update_was_aborted, "product update was aborted", nullptr},
    {update_not_reached, "The update service could not be reached, or the download failed.", nullptr},
    {unrecognised_changelog_failure, "unrecognised changelog failure condition", nullptr},
    {changelog_was_retrieved, "change log retrieved", nullptr},
    {invalid_model_or_version, "invalid model or version", nullptr},
    {changelog_not_reached, "The update service could not be reached, or its answer could not be used.", nullptr},
    {version_heading, "Version %1%", "%1% is the version number"},
    {build_heading, "Build %1% (%2%)", "%1% is the build number, %2% its date"},
    {change_entry, "(%1%) %2%", "%1% is the kind of change (major, minor, ...), %2% what changed"},
    {0, nullptr, nullptr},
};

} // namespace

LocalStringLoader& section()
{
    // Made by the first call (the program's registration at start-up) and
    // never destroyed, like every process-wide object.
    static LocalStringLoader* strings =
        new LocalStringLoader("tunevo", "2.25", "Tev::SoftwareUpdate::UpdateClient", english);
    return *strings;
}

} // namespace UpdateClientStrings

void register_string_sections() { UpdateClientStrings::section(); }

namespace {

struct OutcomeText {
    int outcome;
    uint4 text;
};

// Writes the text of the outcome from the table, or the other text.
template <std::size_t N>
void describe(std::ostream& out, int outcome, const OutcomeText (&table)[N], uint4 other)
{
    // Starts with the fallback, so an outcome without a row, such as 0, still gives a text. Each
    // table lists an outcome once, so the loop need not stop at a match.
    uint4 id = other;
    for (const OutcomeText& row : table) {
        if (row.outcome == outcome)
            id = row.text;
    }
    out << UpdateClientStrings::section().get_string(id);
}

} // namespace

void describe_failure(std::ostream& out, int outcome)
{
    using namespace UpdateClientStrings;
    static const OutcomeText texts[] = {{check_retrieved, versions_retrieved}, {check_failed, check_not_reached}};
    describe(out, outcome, texts, unrecognised_failure);
}

void describe_changelog_failure(std::ostream& out, int outcome)
{
    using namespace UpdateClientStrings;
    static const OutcomeText texts[] = {{changelog_retrieved, changelog_was_retrieved},
                                        {changelog_unknown, invalid_model_or_version},
                                        {changelog_failed, changelog_not_reached}};
    describe(out, outcome, texts, unrecognised_changelog_failure);
}

void describe_update_failure(std::ostream& out, int outcome)
{
    using namespace UpdateClientStrings;
    // Outcomes without a row here, such as update_other_status and the refusals that
    // UpdateOp::on_failure numbers 3 to 6, get the unrecognised text.
    static const OutcomeText texts[] = {{update_downloaded, update_was_downloaded},
                                        {update_not_available, no_update_available},
                                        {update_aborted, update_was_aborted},
                                        {update_failed, update_not_reached}};
    describe(out, outcome, texts, unrecognised_update_failure);
}

// ---- Version order ----

namespace {

// Throws for a value that is no object, for a missing "version" and for one that cannot be read as
// a version, such as "1..2". Callers rely on this to refuse bad records.
VersionNumber version_of(const Json::ValueHandle& value)
{
    SharedPtr<Json::Object> record(value);   // std::bad_cast for anything but an object
    return VersionNumber(record->get_property_str("version").c_str());
}

// Sorts the array newest first; throws when an element is not an object
// with a readable "version".
void sort_newest_first(Json::Array& versions)
{
    // The versions are read into this list before the array is touched, so an element that throws
    // leaves the array as it was.
    std::vector<std::pair<VersionNumber, Json::ValueHandle>> keyed;
    for (const Json::ValueHandle& element : versions)
        keyed.emplace_back(version_of(element), element);
    // Stable, so records with equal versions keep the order the service sent.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    versions.clear();
    for (auto& entry : keyed)
        versions.push_back(entry.second);
}

Json::ValueHandle text_value(const StrAsc& text) { return Json::ValueHandle(new Json::String(text)); }

// The indented text of a JSON value.
StrAsc indented(const Json::ValueBase& value)
{
    OStrAscStream out;
    value.format(out, true);
    return out.str();
}

// Signs the content text into a new envelope and writes the envelope,
// indented, as the request's whole body.
void write_signed_body(HttpClient::Request& request, const StrAsc& content)
{
    Json::Object envelope;
    SignedJson::sign(envelope, content.data(), content.length());
    {
        HttpClient::ORequestStream out(request);
        envelope.format(out, true);
        out.flush();
    }
    static const char nothing = 0;
    // Adds no bytes but closes the body with its last argument, so it has to follow the flush of
    // the stream above.
    request.add_body_bytes(&nothing, 0, true);
}

// A member of the record that must be a string.
StrAsc record_text(const Json::Object& record, const char* name)
{
    // Looks the member up by hand so that a missing one, one without a value and one of another
    // type, such as "build": 4, end in the same exception naming the member.
    auto member = record.find(name);
    if (member == record.end() || !member->second || member->second->get_type() != Json::type_string)
        throw std::invalid_argument(std::string("the version record has no text \"") + name + "\"");
    return SharedPtr<Json::String>(member->second)->get_value();
}

} // namespace

bool version_newer(const Json::ValueHandle& a, const Json::ValueHandle& b) { return version_of(a) > version_of(b); }

// ---- Events ----


event_check_version_complete::event_check_version_complete(UpdateClient* client, uint4 request, int outcome,
                                                           const SharedPtr<Json::Array>& versions)
    : Event(event_id, client), request(request), outcome(outcome), versions(versions)
{
}

// The event carries the request's number itself, because the client may already be running the
// next request when the loop delivers it.
event_changelog_complete::event_changelog_complete(UpdateClient* client, uint4 request, int outcome,
                                                   const SharedPtr<Json::Object>& changelog)
    : Event(event_id, client), request(request), outcome(outcome), changelog(changelog)
{
}

event_update_complete::event_update_complete(UpdateClient* client, uint4 request, int outcome)
    : Event(event_id, client), request(request), outcome(outcome)
{
}

// ---- Requests ----

UpdateClientOpBase::UpdateClientOpBase(UpdateClient* client, uint4 id) : client(client), id(id), has_reported(false)
{
}

UpdateClientOpBase::~UpdateClientOpBase() = default;

// Takes over the completion event and lets only the first one through. A second can come when an
// aborted download still runs to its end, or when a late answer reaches an operation that stop()
// has abandoned.
void UpdateClientOpBase::report(Event* completion)
{
    if (has_reported) {
        delete completion;
        return;
    }
    has_reported = true;
    try {
        completion->post();
    } catch (const std::exception&) {
        // The client is gone or cannot be posted to: nobody waits for the result.
    }
    connection.clear();
    // Comes last, because it may start the next request before it returns. The client moves this
    // operation to retired, so the object outlives the call.
    client->finish_request(this);
}

// Silences the operation without telling the client: stop(), which calls this, moves it to retired
// itself. With has_reported set, a late callback can no longer post an event or start another
// request.
void UpdateClientOpBase::abandon()
{
    has_reported = true;
    request.clear();
    connection.clear();
}

void UpdateClientOpBase::send(const SharedPtr<HttpClient::Connection>& on, const StrAsc& content_text)
{
    connection = on;
    // The connection sees only the envelope, so the watcher is given the readable content here,
    // ahead of the request's head. Requests without content pass an empty text and skip this.
    if (content_text.length() != 0) {
        if (const SharedPtr<HttpClient::ConnectionWatcher>& watcher = client->get_watcher())
            watcher->on_header(on.get(), content_text);
    }
    SharedPtr<HttpClient::Request> sent = request;
    on->add_request(sent);
}

const StrAsc& UpdateClientOpBase::address(const StrAsc& value) const
{
    // An empty address means that the constructor could not find the service. The exception
    // carries the reason kept then, and start() turns it into a failed report.
    if (value.empty())
        throw MsgExcept(client->get_address_problem());
    return value;
}

// The version check.

void CheckVersionOp::start(const SharedPtr<HttpClient::Connection>& on)
{
    // Whatever goes wrong while the request is built ends as a posted check_failed. The caller of
    // check_version() still gets a number and hears of the failure through the delegate.
    try {
        Json::Object content;
        content.set_property("model", text_value(client->get_model()));
        StrAsc content_text = indented(content);
        request.bind(new HttpClient::Request(this, Uri(address(client->get_check_address())),
                                             HttpClient::Request::method_post, false));
        request->set_content_type("application/json");
        write_signed_body(*request, content_text);
        send(on, content_text);
    } catch (const std::exception& e) {
        TEV_TRACE(update, "Tev::SoftwareUpdate::CheckVersionOp -- %s", e.what());
        report_outcome(check_failed);
    }
}

// Statuses such as 404 and 503 come here as well as lost connections.
void CheckVersionOp::on_failure(HttpClient::Request*) { report_outcome(check_failed); }

void CheckVersionOp::on_complete(HttpClient::Request* reply)
{
    if (reply->get_status() != 200) {
        report_outcome(check_other_status);
        return;
    }
    SharedPtr<Json::Array> versions;
    try {
        Json::Object envelope;
        {
            HttpClient::IRequestStream in(*reply);
            envelope.parse(in);
        }
        // The content is read from the payload of the checked envelope, never from the envelope's
        // own members. A signature that does not match throws and ends as check_failed in the
        // handler below.
        SignedJson checker;
        checker.verify(envelope);
        const StrBin& payload = checker.get_payload();
        IBuffStream content_in(payload.data(), payload.length());
        Json::Object content;
        content.parse(content_in);
        auto member = content.find("versions");
        if (member == content.end())
            throw std::invalid_argument("the reply has no versions");
        versions = SharedPtr<Json::Array>(member->second);   // std::bad_cast when it is no array
        if (!versions)
            throw std::invalid_argument("the reply has no versions");
        // One record without a usable version makes the whole reply check_failed; the delegate
        // gets no shortened list. An empty list passes and is reported as retrieved.
        sort_newest_first(*versions);
    } catch (const std::exception& e) {
        TEV_TRACE(update, "Tev::SoftwareUpdate::CheckVersionOp -- %s", e.what());
        report_outcome(check_failed);
        return;
    }
    report_outcome(check_retrieved, versions);
}

void CheckVersionOp::report_outcome(int outcome, const SharedPtr<Json::Array>& versions)
{
    report(new event_check_version_complete(client, id, outcome, versions));
}

// The change log.

ChangeLogOp::ChangeLogOp(UpdateClient* client, uint4 id, const VersionNumber& version)
    : UpdateClientOpBase(client, id), version(version)
{
}

void ChangeLogOp::start(const SharedPtr<HttpClient::Connection>& on)
{
    try {
        Uri target(address(client->get_changelog_address()));
        target.add_param("model", client->get_model());
        target.add_param("version", version.to_str());
        request.bind(new HttpClient::Request(this, target));
        send(on, StrAsc());
    } catch (const std::exception& e) {
        TEV_TRACE(update, "Tev::SoftwareUpdate::ChangeLogOp -- %s", e.what());
        report_outcome(changelog_failed);
    }
}

void ChangeLogOp::on_failure(HttpClient::Request* reply)
{
    report_outcome(reply->get_status() == 404 ? changelog_unknown : changelog_failed);
}

// The status is not looked at: a reply without a body, as with 204, fails in parse() and is
// reported as changelog_failed.
void ChangeLogOp::on_complete(HttpClient::Request* reply)
{
    SharedPtr<Json::Object> changelog(new Json::Object);
    try {
        HttpClient::IRequestStream in(*reply);
        changelog->parse(in);
    } catch (const std::exception& e) {
        TEV_TRACE(update, "Tev::SoftwareUpdate::ChangeLogOp -- %s", e.what());
        report_outcome(changelog_failed);
        return;
    }
    report_outcome(changelog_retrieved, changelog);
}

void ChangeLogOp::report_outcome(int outcome, const SharedPtr<Json::Object>& changelog)
{
    report(new event_changelog_complete(client, id, outcome, changelog));
}

// The download.

UpdateOp::UpdateOp(UpdateClient* client, uint4 id, const SharedPtr<Json::Object>& record)
    : UpdateClientOpBase(client, id), record(record)
{
}

void UpdateOp::start(const SharedPtr<HttpClient::Connection>& on)
{
    try {
        Json::Object content;
        // These three describe the chosen update and come from the record, the next two from the
        // client. An unusable record throws here, before a request exists, so nothing is sent.
        content.set_property("model", text_value(record_text(*record, "model")));
        content.set_property("version", text_value(record_text(*record, "version")));
        content.set_property("build", text_value(record_text(*record, "build")));
        content.set_property("serial_no", text_value(client->get_serial_number()));
        content.set_property("machine_id", text_value(client->get_machine_id()));
        StrAsc content_text = indented(content);
        request.bind(new HttpClient::Request(this, Uri(address(client->get_update_address())),
                                             HttpClient::Request::method_post, false));
        request->set_content_type("application/json");
        write_signed_body(*request, content_text);
        send(on, content_text);
    } catch (const std::exception& e) {
        TEV_TRACE(update, "Tev::SoftwareUpdate::UpdateOp -- %s", e.what());
        report_outcome(update_failed);
    }
}

void UpdateOp::on_response_data(HttpClient::Request* reply)
{
    // Other statuses keep their body for on_failure to read.
    if (reply->get_status() != 200)
        return;
    // Once an outcome is reported the taker is not asked again, but the rest of the function still
    // empties the queue for bytes that keep arriving. After an abort this operation sits in the
    // client's retired list, so returning from here is still valid.
    if (!has_reported && !client->offer_update_data(this, reply)) {
        report_outcome(update_aborted);
        return;
    }
    // Bytes that no taker wanted (its handle closed, or the download already
    // ended) are dropped, so a large file never piles up in memory.
    ByteQueue& left = reply->get_response_queue();
    left.pop_discard(left.size());
}

void UpdateOp::on_complete(HttpClient::Request* reply)
{
    report_outcome(reply->get_status() == 200 ? update_downloaded : update_other_status);
}

void UpdateOp::on_failure(HttpClient::Request* reply)
{
    int outcome = update_failed;
    // A refusal names its reason as a whole number from 1 to 5, which becomes the outcome one
    // higher: 1 gives 2, update_not_available. Reasons such as 0, 6 or 2.5, and a body that cannot
    // be read, leave update_failed.
    if (reply->get_status() == 403) {
        try {
            Json::Object refusal;
            HttpClient::IRequestStream in(*reply);
            refusal.parse(in);
            double reason = refusal.get_property_number("outcome");
            if (reason >= 1 && reason <= 5 && reason == std::floor(reason))
                outcome = int(reason) + 1;
        } catch (const std::exception& e) {
            TEV_TRACE(update, "Tev::SoftwareUpdate::UpdateOp -- unreadable refusal: %s", e.what());
        }
    }
    report_outcome(outcome);
}

void UpdateOp::report_outcome(int outcome) { report(new event_update_complete(client, id, outcome)); }

// ---- The client ----

UpdateClient::UpdateClient(const StrAsc& model, const StrAsc& serial_number, const VersionNumber& version,
                           const StrAsc& machine_id, const SharedPtr<OneShot>& timer, int server)
    : model(Platform::upper_ascii(model.view()).c_str()),
      version(version),
      serial_number(serial_number.empty() ? StrAsc("0") : serial_number),
      delegate(nullptr),
      timer(timer),
      state(state_stopped),
      last_request(0),
      reported(0)
{
    // Built from the members, not the parameters of the same names, so the upper-case model and
    // the default serial number are used: "kv9" without a serial number gives "KV9-0".
    if (machine_id.empty()) {
        this->machine_id = this->model;
        this->machine_id += "-";
        this->machine_id += this->serial_number;
    } else {
        this->machine_id = machine_id;
    }
    if (!this->timer)
        this->timer.bind(new OneShot);
    // A missing address does not stop the client from being made. The three addresses stay empty,
    // and each request then fails with the text kept here.
    try {
        StrAsc base = ServiceAddress::get(server);
        check_address = base;
        check_address += "/services/check";
        update_address = base;
        update_address += "/services/update";
        changelog_address = base;
        changelog_address += "/services/changelog";
    } catch (const std::exception& e) {
        address_problem = e.what();
    }
}

// life ends first, so that a callback in which the delegate destroys the client can tell and
// leaves the members alone. stop() then silences the operations, which hold a plain pointer to
// this client.
UpdateClient::~UpdateClient()
{
    life.end();
    stop();
    retired.clear();
    connection.clear();
    timer.clear();
}

void UpdateClient::start(UpdateClientDelegate* new_delegate)
{
    if (state != state_stopped)
        throw std::invalid_argument("the update client has already been started");
    if (!InstanceValidator::is_valid_instance<UpdateClientDelegate>(new_delegate))
        throw std::invalid_argument("invalid update client delegate");
    delegate = new_delegate;
    state = state_started;
}

void UpdateClient::stop()
{
    // Without a delegate, completion events already posted are dropped when they arrive at the
    // stopped client.
    delegate = nullptr;
    state = state_stopped;
    // The requests may be on the stack (a delegate stopping the client from
    // a callback): they are silenced now and go with the next event.
    if (current) {
        current->abandon();
        retired.push_back(current);
        current.clear();
    }
    for (OpHandle& op : pending) {
        op->abandon();
        retired.push_back(op);
    }
    pending.clear();
    connection.clear();
}

uint4 UpdateClient::queue_request(UpdateClientOpBase* op)
{
    // The handle takes over the operation and keeps it for the last line. run_next_request() can
    // finish it at once, for example when no address is set up, and its number still has to be
    // returned.
    OpHandle handle(op);
    pending.push_back(handle);
    run_next_request();
    return handle->get_id();
}

namespace {

uint4 next_request(uint4& last)
{
    // When the counter wraps round to 0 it goes on to 1, because 0 tells callers that a request
    // was not accepted.
    if (++last == 0)
        ++last;
    return last;
}

} // namespace

uint4 UpdateClient::check_version()
{
    if (state != state_started)
        return 0;
    return queue_request(new CheckVersionOp(this, next_request(last_request)));
}

uint4 UpdateClient::get_changelog(const VersionNumber& for_version)
{
    if (state != state_started)
        return 0;
    return queue_request(new ChangeLogOp(this, next_request(last_request), for_version));
}

uint4 UpdateClient::start_update(const SharedPtr<Json::Object>& record)
{
    // Only a null record is refused here. A record that lacks a member is accepted and numbered,
    // and fails later with update_failed.
    if (state != state_started || !record)
        return 0;
    return queue_request(new UpdateOp(this, next_request(last_request), record));
}

void UpdateClient::set_watcher(const SharedPtr<HttpClient::ConnectionWatcher>& value)
{
    watcher = value;
    if (connection)
        connection->set_watcher(value);
}

UpdateClientDelegate* UpdateClient::live_delegate() const
{
    // The delegate may have been destroyed without stop() being called, so the pointer is checked
    // before each use.
    return InstanceValidator::is_valid_instance<UpdateClientDelegate>(delegate) ? delegate : nullptr;
}

void UpdateClient::run_next_request()
{
    if (current || pending.empty())
        return;
    // Made for the first request and kept until stop() or destruction, so later requests share it.
    if (!connection) {
        connection.bind(new HttpClient::Connection(timer));
        if (watcher)
            connection->set_watcher(watcher);
    }
    // Set before start(), which may fail and report at once: finish_request() compares the
    // operation with current to know that the next may run. The second handle keeps the operation
    // while start() is still on the stack.
    current = pending.front();
    pending.pop_front();
    OpHandle running = current;
    running->start(connection);
}

void UpdateClient::finish_request(UpdateClientOpBase* op)
{
    if (current.get() == op) {
        retired.push_back(current);
        current.clear();
        run_next_request();
        return;
    }
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->get() == op) {
            retired.push_back(*it);
            pending.erase(it);
            return;
        }
    }
}

bool UpdateClient::offer_update_data(UpdateClientOpBase* op, HttpClient::Request* request)
{
    UpdateClientDelegate* target = live_delegate();
    // With nobody to take the data the download is not aborted; the operation drops the bytes. The
    // client stops itself when the completion event arrives.
    if (target == nullptr)
        return true;
    // The delegate may destroy the client inside the callback. The watch tells, and reported is
    // then not written, as it would be a member of a destroyed object.
    auto alive = life.watch();
    reported = op->get_id();
    bool keep = target->on_update_data(this, request);
    if (alive)
        reported = 0;
    return keep;
}

void UpdateClient::receive(SharedPtr<Event>& event)
{
    // Operations that finished before this event was delivered can go now; freeing them inside
    // their own report would pull the object from under the running method.
    retired.clear();
    const uint4 type = event->get_type();
    if (type != event_check_version_complete::event_id && type != event_changelog_complete::event_id &&
        type != event_update_complete::event_id)
        return;
    UpdateClientDelegate* target = live_delegate();
    // The delegate is gone. A client still started stops itself here, which also drops the
    // requests that are waiting.
    if (target == nullptr) {
        if (state != state_stopped)
            stop();
        return;
    }
    auto alive = life.watch();
    if (type == event_check_version_complete::event_id) {
        auto& done = static_cast<event_check_version_complete&>(*event);
        reported = done.request;
        target->on_check_version_complete(this, done.outcome, done.versions);
    } else if (type == event_changelog_complete::event_id) {
        auto& done = static_cast<event_changelog_complete&>(*event);
        reported = done.request;
        target->on_changelog_complete(this, done.outcome, done.changelog);
    } else {
        auto& done = static_cast<event_update_complete&>(*event);
        reported = done.request;
        target->on_update_complete(this, done.outcome);
    }
    if (alive)
        reported = 0;
}

} // namespace Tev::SoftwareUpdate
