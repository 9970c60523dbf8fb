// Veyra::PgRouter::NetworkTracker: follows the Pelgram network one router of
// the server sees and reports it as nodes and links kept up to date. It runs,
// on its own log-on, a device mapper (to tie nodes to the devices of the
// server's network map), a links enumerator, a nodes lister started afresh
// whenever the node list must be read again (every 3000 ms, and after link
// deletions and map changes), and one settings enumerator per map device
// that is a node, watching that device's setting 55.
//
// Servers limit their sessions, so a watcher opens only its device session,
// over the tracker's own client session, and the tracker runs at most
// watcher_limit of them (they only hasten a re-reading that comes every
// 3000 ms anyway); once the server refuses one, no more are asked for and
// refusal_reserve of them give their sessions back. A node whose watcher cannot be had (over the limit, or
// refused or lost by the server) stays in the graph; the client hears of it
// once, in a batch per reason (on_nodes_unwatched), and the tracker goes on.
//
// Start-up builds the first picture silently; once the links enumerator has
// reported its first list, the client hears every node (in address order),
// every link, then on_started; then each change as it happens. The tracked
// router's own node is never deleted. A link the router does not report is
// derived from the node list (a node reached through another).
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/life_token.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/timer_clock.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/pgrouter/pgrouter_base.h"
#include "veyra/pgrouter/router_listers.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace Veyra::PgRouter {

class NetworkTracker;

// A node as the client hears of it.
struct TrackedNode {
    uint2 address = 0;
    bool router_flag = false;      // a router, not a leaf node
    bool is_server_router = false; // the tracked router itself
    Tev::SharedPtr<Harvex::DeviceMapperHelpers::Device> device;   // empty when none is known
};

// A link between two nodes; derived when inferred from the node list.
struct TrackedLink {
    uint2 end1 = 0;
    uint2 end2 = 0;
    uint4 value = 0;   // response time, ms
    bool derived = false;
};

class NetworkTrackerClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_links_session = 1,
        failure_logon = 2,
        failure_security = 3,
        failure_no_router = 4,
        failure_session = 5,
        failure_unsupported = 6,
        // The server refused a session the tracker asked for: every one it
        // has is in use (a session lost is failure_session).
        failure_session_refused = 7,
    };
    virtual void on_started(NetworkTracker* tracker) { (void)tracker; }
    virtual void on_failure(NetworkTracker* tracker, uint4 failure) = 0;
    virtual void on_node_added(NetworkTracker* tracker, const TrackedNode& node) { (void)tracker, (void)node; }
    virtual void on_node_deleted(NetworkTracker* tracker, const TrackedNode& node) { (void)tracker, (void)node; }
    virtual void on_node_changed(NetworkTracker* tracker, const TrackedNode& node) { (void)tracker, (void)node; }
    virtual void on_link_added(NetworkTracker* tracker, const TrackedNode& end1, const TrackedNode& end2, uint4 value,
                               bool derived)
    {
        (void)tracker, (void)end1, (void)end2, (void)value, (void)derived;
    }
    virtual void on_link_deleted(NetworkTracker* tracker, const TrackedNode& end1, const TrackedNode& end2)
    {
        (void)tracker, (void)end1, (void)end2;
    }
    virtual void on_link_changed(NetworkTracker* tracker, const TrackedNode& end1, const TrackedNode& end2,
                                 uint4 value, bool derived)
    {
        (void)tracker, (void)end1, (void)end2, (void)value, (void)derived;
    }

    // Why a node's device is not watched (its changes then show at the next
    // re-reading of the node list).
    enum unwatched_type {
        unwatched_limit = 0,     // the tracker already runs watcher_limit watchers
        unwatched_session = 1,   // the server refused or closed the watcher's session
        unwatched_logon = 2,
        unwatched_security = 3,
        unwatched_no_device = 4, // the server does not know the device's name
        unwatched_unknown = 5,
    };
    // Nodes (addresses, ascending) whose watcher could not be had, for one
    // reason; each node is told once a run.
    virtual void on_nodes_unwatched(NetworkTracker* tracker, const std::vector<uint2>& addresses, uint4 reason)
    {
        (void)tracker, (void)addresses, (void)reason;
    }
};

// The registered names: the tracker's class name and each event's.
namespace NetworkTrackerHelpers {
constexpr std::string_view class_name = "Veyra::PgRouter::NetworkTracker";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_node_added = Tev::register_event_type(class_name, "event_node_added");
constexpr uint4 event_node_deleted = Tev::register_event_type(class_name, "event_node_deleted");
constexpr uint4 event_node_changed = Tev::register_event_type(class_name, "event_node_changed");
constexpr uint4 event_link_added = Tev::register_event_type(class_name, "event_link_added");
constexpr uint4 event_link_changed = Tev::register_event_type(class_name, "event_link_changed");
constexpr uint4 event_link_deleted = Tev::register_event_type(class_name, "event_link_deleted");
constexpr uint4 event_nodes_unwatched = Tev::register_event_type(class_name, "event_nodes_unwatched");

// Every event of the tracker: the client and the run it was posted for, and
// the one callback it makes.
class event_base : public ClientEvent<NetworkTrackerClient> {
public:
    event_base(uint4 id, Tev::EventReceiver* tracker, NetworkTrackerClient* client, uint4 run, bool failure,
               Callback callback)
        : ClientEvent(id, tracker, client, failure, std::move(callback)), run(run)
    {
    }
    const uint4 run;
};
} // namespace NetworkTrackerHelpers

class NetworkTracker : public RouterTransaction<NetworkTrackerClient>,
                       public LinksEnumeratorClient,
                       public NodesListerClient,
                       public Harvex::DeviceMapperClient,
                       public Device::SettingsEnumeratorClient,
                       public OneShotClient {
public:
    enum tracker_state_type {
        tracker_standby = 0,
        tracker_starting = 1,
        tracker_building = 2,   // the first picture: nothing is reported
        tracker_tracking = 3,
    };
    static constexpr uint4 relist_interval = 3000;
    static constexpr uint4 watched_setting = 55;
    // Watchers run at once, each a server session: room is left for the
    // tracker's own parts and for what the user does on nodes.
    static constexpr uint4 default_watcher_limit = 100;
    // Sessions watchers give back once the server refuses one: the node
    // lists and what the user does on nodes need a few.
    static constexpr uint4 refusal_reserve = 8;
    // A node list whose session fails is read again at the next period, up
    // to this many times in a row; then the tracker fails.
    static constexpr uint4 max_lister_session_failures = 3;

    NetworkTracker();
    ~NetworkTracker() override;

    // Only in standby: the clock of the timer service the tracker makes
    // (the system's tick count when none is given).
    void set_timer_clock(const Tev::SharedPtr<Tev::TimerClock>& clock);
    // Only in standby: how many devices are watched at once.
    void set_watcher_limit(uint4 limit);
    uint4 get_watcher_limit() const { return watcher_limit; }

    // Throws exc_invalid_state outside standby, std::invalid_argument
    // "Invalid client pointer" unless the client is live, and what the base
    // start throws.
    void start(NetworkTrackerClient* client, ClientBase* other_client);
    // Forgets the network, ends every part and returns to standby.
    void finish() override;

    const std::map<uint2, TrackedNode>& get_nodes() const { return nodes; }
    const std::vector<TrackedLink>& get_links() const { return links; }
    // The devices watched, by identifier (tests and diagnostics).
    std::vector<uint4> get_watched_devices() const;

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // Links enumerator.
    void on_started(LinksEnumerator* enumerator) override;
    void on_failure(LinksEnumerator* enumerator, uint4 failure) override;
    void on_link_added(LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, bool end1_router, uint2 end2,
                       uint4 end2_device, bool end2_router, uint4 value) override;
    void on_link_deleted(LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, uint2 end2,
                         uint4 end2_device) override;
    void on_link_changed(LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, bool end1_router, uint2 end2,
                         uint4 end2_device, bool end2_router, uint4 value) override;
    // Nodes lister.
    void on_complete(NodesLister* lister, uint4 outcome, const NodeRecords& records) override;
    // Device mapper.
    void on_change_complete(Harvex::DeviceMapper* mapper) override;
    void on_device_added(Harvex::DeviceMapper* mapper, const Harvex::DeviceMapper::device_handle& device) override;
    void on_device_deleted(Harvex::DeviceMapper* mapper, const Harvex::DeviceMapper::device_handle& device) override;
    void on_device_renamed(Harvex::DeviceMapper* mapper, const Harvex::DeviceMapper::device_handle& device,
                           const StrUni& old_name) override;
    void on_device_parent_change(Harvex::DeviceMapper* mapper, const Harvex::DeviceMapper::device_handle& device,
                                 uint4 old_parent_id) override;
    void on_failure(Harvex::DeviceMapper* mapper, uint4 failure) override;
    // Device watchers.
    void on_started(Device::SettingsEnumerator* watcher) override;
    void on_failure(Device::SettingsEnumerator* watcher, uint4 failure) override;
    void on_setting_changed(Device::SettingsEnumerator* watcher, const SettingHandle& setting) override;
    // Timer.
    void on_one_shot_fired(uint4 id) override;

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router*, Message&) override { return false; }

private:
    using Callback = std::function<void(NetworkTrackerClient*)>;
    void post(uint4 event_id, Callback callback, bool failure = false);
    void post_failure(uint4 failure);
    void post_link(uint4 event_id, const TrackedLink& link);

    void relist();
    void add_node(uint2 address, bool router_flag, uint4 device_id, const StrUni& name);
    void update_node(uint2 address, bool router_flag, uint4 device_id);
    void delete_node(uint2 address);
    void watch(const Harvex::DeviceMapper::device_handle& device);
    void release_watcher(uint4 device_id);
    // The watchers of the first picture's devices, up to the limit.
    void watch_snapshot();
    // The node of the device is not watched for this reason: told once.
    void note_unwatched(uint4 device_id, uint4 reason);
    void report_unwatched(NetworkTrackerClient* to);
    // After the server refused a session: no more watchers, and a few give
    // theirs back (once a run).
    void make_room();
    void on_node_list(const NodeRecords& records);
    void note_link(uint2 end1, uint4 end1_device, bool end1_router, uint2 end2, uint4 end2_device, bool end2_router,
                   uint4 value);
    void remove_link(uint2 end1, uint2 end2);
    // The link joining the two addresses in either order, or links.end().
    std::vector<TrackedLink>::iterator find_link(uint2 end1, uint2 end2);
    bool is_link_end(uint2 address) const;
    // The first node (by address) whose device is this one, or null.
    TrackedNode* node_of(const Harvex::DeviceMapper::device_handle& device);

    std::map<uint2, TrackedNode> nodes;
    std::vector<TrackedLink> links;
    Tev::SharedPtr<LinksEnumerator> links_enumerator;
    Tev::SharedPtr<NodesLister> nodes_lister;
    Tev::SharedPtr<Harvex::DeviceMapper> device_mapper;
    std::map<uint4, Tev::SharedPtr<Device::SettingsEnumerator>> watchers;
    uint4 watcher_limit = default_watcher_limit;
    // Devices whose watcher has had its first list: it holds its session.
    std::set<uint4> started_watchers;
    // Devices whose node was told unwatched this run (not tried again).
    std::set<uint4> unwatched;
    // Told at the next delivery of event_nodes_unwatched: devices by reason,
    // their nodes found then in one walk (a walk per device was quadratic
    // in a network of thousands beyond the watcher limit).
    std::map<uint4, std::vector<uint4>> unwatched_pending;
    // The server refused a watcher's session: no more are asked for this run.
    bool sessions_refused = false;
    // Node lists in a row whose session the server refused while tracking.
    uint4 lister_session_failures = 0;
    Tev::SharedPtr<Tev::TimerClock> timer_clock;
    Tev::SharedPtr<OneShot> timer;
    uint4 timer_id = 0;
    // Tells this run's events from those of an earlier one.
    uint4 run = 0;
    Tev::LifeToken life;
};

} // namespace Veyra::PgRouter
