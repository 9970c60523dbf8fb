// The data-source manager: it brokers between named sources of data and the
// sinks that ask them for data through requests.
//
// A source (SourceBase) provides tables and values addressed by uris whose
// text before the last ":" names the source ("server:station.table.column(2)");
// the manager finds the source of a uri, has it break the uri into parts (each
// a text with a kind code only the source gives a meaning; the expression
// engine reads kind 6 as a column), and hands it the requests (Request) for
// its uris. Clients (ManagerClient) watch sources come, go, connect and
// report; one supervisor (ManagerSupervisor) sees every request before it is
// queued.
//
// Threads. The lists of clients and requests and every callback belong to the
// thread that runs the event dispatcher (the GUI thread): requests added and
// removed, and whatever sources report from their own threads (connecting,
// connected, disconnected, a message), are posted to the manager as events
// and handled there, and clients are called only after the live-instance
// test. The source list has a lock of its own, because sources look
// themselves up in it from their threads.
#pragma once

#include "datafiles/data_request.h"
#include "datafiles/value.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <atomic>
#include <mutex>
#include <ostream>
#include <vector>

class OneShot;

namespace Veyra::DataSources {

class Manager;

struct UriPart {
    StrUni name;
    uint4 kind = 0;
};

using UriParts = std::vector<UriPart>;

// What the manager needs of a source. What serving a request means, the
// flag, the uri texts and commands and the part kinds other than 6 are the
// source's own; the defaults do nothing, refuse requests and know no uri.
class SourceBase {
public:
    virtual ~SourceBase() = default;

    // After the source joined the manager and the waiting requests of its
    // name were matched to it.
    virtual void on_added() {}
    // When the source leaves the manager, before the clients are told.
    virtual void on_removed() {}
    virtual void start() {}
    virtual void stop() {}
    virtual bool get_flag() const { return false; }
    // Whether a request arriving for the source is handed over at once.
    virtual bool accepts_requests() const { return false; }
    // Set when the source joins a manager, cleared (null) when it leaves.
    virtual void set_manager(Manager* value) { manager.store(value); }
    virtual Manager* get_manager() const { return manager.load(); }
    virtual StrUni get_name() const = 0;
    // The source's current time; base: the program's clock.
    virtual Tev::ZirDate get_source_time() const;
    // The flag is the one given to Manager::add_request.
    virtual void add_request(const RequestHandle& request, bool flag);
    virtual void activate_requests() {}
    virtual void remove_request(const RequestHandle& request);
    virtual void remove_requests() {}
    virtual void format_uri_text(std::ostream& out, const StrUni& uri, uint4 option);
    virtual void format_uri_text(std::ostream& out, const StrUni& uri);
    // The client is the caller's, for the source to answer when the command
    // is done (after the live-instance test).
    virtual bool send_uri_command(Tev::InstanceValidator* client, const StrUni& uri, const StrUni& value);
    // Appends the parts of a whole uri (source name included).
    virtual void breakdown_uri(UriParts& parts, const StrUni& uri) const = 0;
    virtual bool is_valid_uri(const StrUni& uri) const;

private:
    std::atomic<Manager*> manager{nullptr};
};

using SourceHandle = Tev::SharedPtr<SourceBase>;

class SinkBase : public Tev::InstanceValidator {
public:
    // The source of that name, for the sink's own lookups (an expression's
    // source times); base: none.
    virtual Tev::SharedPtr<SourceBase> find_source(const StrUni& source_name);
    // The request's state changed while it has a source; the manager is the
    // one the source names. Base: nothing.
    virtual void on_request_state(Manager* manager, Request* request);
    // Code 1: no source serves the request.
    virtual void on_request_failure(Manager* manager, const RequestHandle& request, uint4 code) = 0;
};

class ManagerClient : public Tev::InstanceValidator {
public:
    // The manager passed is the one the source names (SourceBase::get_manager).
    virtual void on_source_added(Manager* manager, const SourceHandle& source);
    virtual void on_source_removed(Manager* manager, const SourceHandle& source);
    virtual void on_source_connecting(Manager* manager, const SourceHandle& source);
    virtual void on_source_connect(Manager* manager, const SourceHandle& source);
    virtual void on_source_disconnect(Manager* manager, const SourceHandle& source, uint4 reason);
    virtual void on_source_message(Manager* manager, const SourceHandle& source, const StrAsc& text);
};

class ManagerSupervisor {
public:
    virtual ~ManagerSupervisor() = default;
    // On the thread that adds the request, before it is queued.
    virtual void on_add_request(Manager* manager, const RequestHandle& request) = 0;
};

using SupervisorHandle = Tev::SharedPtr<ManagerSupervisor>;

namespace ManagerHelpers {
constexpr std::string_view class_name = "Veyra::DataSources::Manager";
constexpr uint4 event_add_request = Tev::register_event_type(class_name, "event_add_request");
constexpr uint4 event_remove_request = Tev::register_event_type(class_name, "event_remove_request");
constexpr uint4 event_activate_requests = Tev::register_event_type(class_name, "event_activate_requests");
constexpr uint4 event_source_connecting = Tev::register_event_type(class_name, "event_source_connecting");
constexpr uint4 event_source_connect = Tev::register_event_type(class_name, "event_source_connect");
constexpr uint4 event_source_disconnect = Tev::register_event_type(class_name, "event_source_disconnect");
constexpr uint4 event_source_message = Tev::register_event_type(class_name, "event_source_message");
} // namespace ManagerHelpers

class Manager : public Tev::EventReceiver {
public:
    // Makes the timer service and the value factory for the sources' use.
    Manager();
    // Empties the lists without calling the sources; requests still held
    // elsewhere lose their source.
    ~Manager() override;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // ---- registration ----

    // Appends the client unless it is there already. Clients are never
    // removed: one that dies fails the live-instance test and is skipped.
    void add_client(ManagerClient* client);
    // Tev::MsgExcept "attempt to add a supervisor when requests are
    // pending." while the request list is not empty; an empty pointer
    // removes the supervisor.
    void set_supervisor(const SupervisorHandle& supervisor);
    // Joins the source (Tev::SharedPtrException<SourceBase> for an empty
    // pointer): its manager set, the clients told, the waiting requests of its
    // name matched to it (their states kept), its on_added, then its start
    // when start is set.
    void add_source(const SourceHandle& source, bool start = false);
    // Nothing for a source not in the list. Otherwise it leaves the list, its
    // on_removed runs, the clients are told, requests that have it lose it
    // (states kept) and its manager is cleared.
    void remove_source(const SourceHandle& source);
    void remove_all_sources();
    void start_sources();
    void stop_sources();
    std::vector<SourceHandle> get_sources() const;

    // ---- requests (any thread) ----

    // The supervisor sees the request at once; the request joins the list
    // when the posted event is handled, and only while its sink lives: then
    // it is matched to its source (state 1) and handed over when the source
    // accepts requests, or, without a source, it gets state 3 and its sink
    // on_request_failure with code 1.
    void add_request(const RequestHandle& request, bool flag = false);
    // State 5 at once (source kept); on the event the request leaves the
    // list and its source's remove_request is called.
    // Tev::SharedPtrException<Request> for an empty pointer.
    void remove_request(const RequestHandle& request);
    void remove_requests_for_sink(SinkBase* sink);
    // Each source's activate_requests, when the posted event is handled.
    void activate_requests();
    // Empties the request list at once, then each source's remove_requests.
    void remove_all_requests();
    const std::vector<RequestHandle>& get_requests() const { return requests; }

    // ---- what sources report (any thread; nothing for a source not in the list) ----

    void on_source_connecting(SourceBase* source);
    void on_source_connect(SourceBase* source);
    void on_source_disconnect(SourceBase* source, uint4 reason);
    // Delivered like the connection changes: on the dispatcher's thread, to
    // live clients only.
    void on_source_message(SourceBase* source, const StrAsc& text);

    // ---- uris ----

    // The text before the last colon (the whole text without one), without a
    // leading double quote.
    static StrUni get_source_name(const StrUni& uri);
    // The first source whose name equals the given one without regard to case,
    // the name first cut at its first double quote after a leading one (so a
    // quoted name is taken between its quotes); empty when none matches.
    SourceHandle find_source(const StrUni& source_name) const;
    SourceHandle find_source(const SourceBase* source) const;
    SourceHandle get_source_for_uri(const StrUni& uri) const;
    // The source's text for the uri, decoded from UTF-8; empty without a source.
    StrUni get_uri_text(const StrUni& uri) const;
    StrUni get_uri_text(const StrUni& uri, uint4 option) const;
    bool test_uri(const StrUni& uri) const;
    bool get_source_flag(const StrUni& uri) const;
    bool send_uri_command(Tev::InstanceValidator* client, const StrUni& uri, const StrUni& value) const;
    // Empties parts, then has the source of the uri fill them; with
    // escape_points every "." in a part becomes "\.". Parts stay empty when no
    // source matches.
    void breakdown_uri(UriParts& parts, const StrUni& uri, bool escape_points) const;
    // The uri of the table that holds the uri's column: the parts up to the
    // first of kind 6, dots escaped, ":" after the first part and "." after
    // each later one but that last ("Stn:Tbl\.x"); empty without a part of
    // kind 6 or a source.
    StrUni make_table_uri(const StrUni& uri) const;

    const Tev::SharedPtr<OneShot>& get_timer() const { return timer; }
    const Veyra::Broker::ValueFactoryHandle& get_value_factory() const { return value_factory; }

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

private:
    // The live clients at this moment, in order of registration.
    std::vector<ManagerClient*> live_clients() const;
    void post(Tev::Event* event);
    void post_source_event(uint4 type, SourceBase* source, uint4 reason, const StrAsc& text);
    void on_add_request_event(const RequestHandle& request, bool flag);
    void on_remove_request_event(const RequestHandle& request);

    std::vector<ManagerClient*> clients;
    mutable std::mutex sources_lock;
    std::vector<SourceHandle> sources;   // guarded by sources_lock
    std::vector<RequestHandle> requests;
    Tev::SharedPtr<OneShot> timer;
    Veyra::Broker::ValueFactoryHandle value_factory;
    SupervisorHandle supervisor;
};

} // namespace Veyra::DataSources
