/*
 * Follows the nodes and links around one router and tells a client of changes through posted
 * events. After a start the device mapper loads, its completion has the node list read, and the
 * first list starts the links enumerator; when that reports its start, the state moves from
 * building to tracking and the picture gathered in silence is posted. From then on the node list
 * is read again on a timer and on hints such as a lost link or a changed setting. Events carry a
 * run number, so those of an earlier run are dropped. A watcher's failure costs only its node the
 * watching, while failures of the other parts are posted as terminal.
 */
#include "veyra/pgrouter/network_tracker.h"

#include "veyra/settings/simple_settings.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <set>
#include <unordered_map>

namespace Veyra::PgRouter {

namespace {

namespace H = NetworkTrackerHelpers;
using MapDevice = Harvex::DeviceMapper::device_handle;

// The watchers' factory: setting 55 only, so nothing else is reported.
class WatchedSettingFactory : public SettingFactory {
public:
    SettingHandle make_setting(uint4 identifier) override
    {
        // An empty handle is the answer for every other identifier.
        if (identifier != NetworkTracker::watched_setting)
            return SettingHandle();
        return SettingHandle(new SettingUInt2(identifier, 0));
    }
};

// Network-map device types of Pelgram routers' own stations.
bool is_router_station_type(uint4 device_type)
{
    // Both ends of the range count: 40 and 45 are stations, 39 and 46 are not.
    return device_type >= 40 && device_type <= 45;
}

} // namespace

NetworkTracker::NetworkTracker() = default;

NetworkTracker::~NetworkTracker()
{
    // Named with its class because a destructor does not reach an override in a derived class; the
    // call says which finish runs.
    NetworkTracker::finish();
}

void NetworkTracker::set_timer_clock(const Tev::SharedPtr<Tev::TimerClock>& clock)
{
    check_setter();
    // Takes effect when the base becomes ready, where the timer is built with it.
    timer_clock = clock;
}

void NetworkTracker::set_watcher_limit(uint4 limit)
{
    check_setter();
    watcher_limit = limit;
}

void NetworkTracker::start(NetworkTrackerClient* new_client, ClientBase* other_client)
{
    check_start(new_client);
    // Events still queued from the previous run carry the old number, and receive drops them even
    // if the client is the same.
    ++run;
    begin_transaction(new_client, [&] { PgRouterBase::start(other_client); });
}

// Also runs from the destructor and on a tracker with nothing started, so each step must do no
// harm on empty members. The run number is left alone: until the next start raises it, the standby
// state is what makes queued events stale.
void NetworkTracker::finish()
{
    links.clear();
    nodes.clear();
    links_enumerator = Tev::SharedPtr<LinksEnumerator>();
    nodes_lister = Tev::SharedPtr<NodesLister>();
    device_mapper = Tev::SharedPtr<Harvex::DeviceMapper>();
    watchers.clear();
    started_watchers.clear();
    unwatched.clear();
    unwatched_pending.clear();
    sessions_refused = false;
    lister_session_failures = 0;
    // A timer_id of 0 means nothing is armed.
    if (timer.get_rep() != nullptr && timer_id != 0)
        timer->disarm(timer_id);
    timer_id = 0;
    timer = Tev::SharedPtr<OneShot>();
    Transaction::finish();
}

// Returns device identifiers, not node addresses, and includes watchers that have not yet reported
// their start.
std::vector<uint4> NetworkTracker::get_watched_devices() const
{
    std::vector<uint4> watched;
    for (const auto& entry : watchers)
        watched.push_back(entry.first);
    return watched;
}

// ---- events

void NetworkTracker::post(uint4 event_id, Callback callback, bool failure)
{
    // Stamps the event with the client and run of this moment, which receive compares with the
    // current ones on delivery.
    post_quietly(new H::event_base(event_id, this, client, run, failure, std::move(callback)));
}

void NetworkTracker::post_failure(uint4 failure)
{
    // Marked terminal: on delivery receive finishes the tracker before the client is told.
    post(H::event_failure, [this, failure](NetworkTrackerClient* to) { to->on_failure(this, failure); }, true);
}

void NetworkTracker::post_link(uint4 event_id, const TrackedLink& link)
{
    // Both nodes are copied now because they may be gone when the event is delivered. Indexing
    // would insert an empty node for an unknown address, so callers must make sure that both ends
    // are in nodes.
    TrackedNode one = nodes[link.end1];
    TrackedNode two = nodes[link.end2];
    uint4 value = link.value;
    bool derived = link.derived;
    if (event_id == H::event_link_deleted)
        post(event_id, [this, one, two](NetworkTrackerClient* to) { to->on_link_deleted(this, one, two); });
    else if (event_id == H::event_link_changed)
        post(event_id, [this, one, two, value, derived](NetworkTrackerClient* to) {
            to->on_link_changed(this, one, two, value, derived);
        });
    else
        post(event_id, [this, one, two, value, derived](NetworkTrackerClient* to) {
            to->on_link_added(this, one, two, value, derived);
        });
}

void NetworkTracker::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* result = dynamic_cast<H::event_base*>(event.get_rep());
    // Events of an earlier run, or posted before a failure was delivered, are stale.
    if (result == nullptr || result->run != run || result->client != client ||
        transaction_state == tracker_standby)
        return;
    // Kept in a local because finish runs before the callback and the client is needed after it.
    NetworkTrackerClient* to = result->client;
    // Nobody left to tell: the tracker stops rather than keep sessions and a timer for no one.
    if (result->terminal || !Tev::InstanceValidator::is_valid_instance<NetworkTrackerClient>(to))
        finish();
    // Checked again after finish, so a client that no longer exists is not called.
    if (Tev::InstanceValidator::is_valid_instance<NetworkTrackerClient>(to))
        result->callback(to);
}

// ---- start-up and re-listing

void NetworkTracker::on_pgrouterbase_ready()
{
    // While building, changes to nodes and links are recorded but not posted; on_started reports
    // them together.
    transaction_state = tracker_building;
    if (timer.get_rep() == nullptr)
        timer = Tev::SharedPtr<OneShot>(new OneShot(timer_clock));
    device_mapper = Tev::SharedPtr<Harvex::DeviceMapper>(new Harvex::DeviceMapper);
    try {
        // An exception here becomes a posted failure, so the client hears of it as of any other.
        device_mapper->start(this, this);
    } catch (const std::exception&) {
        post_failure(NetworkTrackerClient::failure_unknown);
    }
}

void NetworkTracker::on_pgrouterbase_failure(uint4 code)
{
    static const uint4 failures[] = {0, 2, 5, 4, 6, 3};
    // Tested before the table, which has no entry that tells a refused session from other session
    // failures.
    if (code == PgRouterBase::failure_session && was_session_refused()) {
        post_failure(NetworkTrackerClient::failure_session_refused);
        return;
    }
    // The position in the table is the code received and the entry the code passed on: 2 is passed
    // on as 5.
    post_failure(by_code(failures, code));
}

// The single way to a new node list, shared by the timer and the change handlers. A reading still
// under way is given up for the new one, so a burst of changes leaves one lister at work.
void NetworkTracker::relist()
{
    // The previous lister, if any, goes (and closes its sessions).
    nodes_lister = Tev::SharedPtr<NodesLister>(new NodesLister);
    try {
        nodes_lister->set_router_name(get_router_name());
        nodes_lister->start(this, this);
    } catch (const std::exception&) {
        nodes_lister = Tev::SharedPtr<NodesLister>();
        post_failure(NetworkTrackerClient::failure_unknown);
    }
}

void NetworkTracker::on_one_shot_fired(uint4 id)
{
    // A call for a timer that has since been replaced or disarmed has another id and is ignored.
    if (id == 0 || id != timer_id || transaction_state != tracker_tracking)
        return;
    // Each arming fires once, so the next is set here, before the reading, and does not depend on
    // how the reading ends.
    timer_id = timer->arm(this, relist_interval);
    relist();
}

// ---- nodes

TrackedNode* NetworkTracker::node_of(const MapDevice& device)
{
    // Compares the device objects themselves, not names or identifiers. Nodes without a device are
    // passed over, or an empty handle would match them.
    for (auto& entry : nodes)
        if (entry.second.device.get_rep() != nullptr && entry.second.device.get_rep() == device.get_rep())
            return &entry.second;
    return nullptr;
}

void NetworkTracker::watch(const MapDevice& device)
{
    // The first picture's watchers start with its report, after every part
    // of the tracker has its sessions.
    if (transaction_state != tracker_tracking)
        return;
    uint4 id = device->get_identifier();
    // A device noted as unwatched is not tried again in this run unless it is renamed, which takes
    // it out of the set.
    if (watchers.count(id) > 0 || unwatched.count(id) > 0)
        return;
    // Stays set until finish, so after one refusal the rest of the run opens no further watchers.
    if (sessions_refused) {
        note_unwatched(id, NetworkTrackerClient::unwatched_session);
        return;
    }
    if (watchers.size() >= watcher_limit) {
        note_unwatched(id, NetworkTrackerClient::unwatched_limit);
        return;
    }
    Tev::SharedPtr<Device::SettingsEnumerator> watcher(new Device::SettingsEnumerator);
    watcher->set_setting_factory(SettingFactoryHandle(new WatchedSettingFactory));
    watcher->set_device_name(device->get_name());
    // Its device session only, over the tracker's: one server session a node.
    watcher->set_attach_over_other(true);
    try {
        watcher->start(this, this);
    } catch (const std::exception&) {
        note_unwatched(id, NetworkTrackerClient::unwatched_no_device);   // a device without a name
        return;
    }
    // Stored only after start has returned, so a watcher that threw never enters the map.
    watchers[id] = watcher;
}

// Gives back up to refusal_reserve sessions, once a run: the flag set here turns later calls into
// nothing.
void NetworkTracker::make_room()
{
    if (sessions_refused)
        return;
    sessions_refused = true;
    // Only watchers that have started surely hold a session: the others may
    // be refused in turn.
    uint4 released = 0;
    // Walks backwards from the end. With entries 3, 5 and 9 in that order, 9 not yet started and a
    // reserve of 2, it passes over 9 and releases 5, then 3.
    for (auto it = watchers.end(); it != watchers.begin() && released < refusal_reserve;) {
        --it;
        if (started_watchers.count(it->first) == 0)
            continue;
        // Copied before the erase destroys the entry; it is still needed for the note.
        const uint4 id = it->first;
        started_watchers.erase(id);
        // Erase returns the entry after the removed one, so the decrement at the top of the loop
        // lands on the one before it.
        it = watchers.erase(it);
        note_unwatched(id, NetworkTrackerClient::unwatched_session);
        ++released;
    }
}

// Has an effect only once the state is tracking, since watch returns at once before that;
// on_started therefore changes the state first.
void NetworkTracker::watch_snapshot()
{
    for (const auto& entry : nodes)
        if (entry.second.device.get_rep() != nullptr)
            watch(entry.second.device);
}

void NetworkTracker::note_unwatched(uint4 device_id, uint4 reason)
{
    // This set keeps the device from being tried again, while unwatched_pending only holds what
    // the client has yet to hear.
    unwatched.insert(device_id);
    // One event carries every node noted before it is delivered.
    if (unwatched_pending.empty())
        post(H::event_nodes_unwatched, [this](NetworkTrackerClient* to) { report_unwatched(to); });
    // Must follow the emptiness test above: the first note posts the event and later ones join it.
    // Filled earlier, the map would never be empty there and no event would be posted.
    unwatched_pending[reason].push_back(device_id);
}

void NetworkTracker::report_unwatched(NetworkTrackerClient* to)
{
    std::map<uint4, std::vector<uint4>> devices;
    // Emptied before any callback, so a device noted while the client is being told posts an event
    // of its own.
    devices.swap(unwatched_pending);
    std::unordered_map<uint4, uint4> reason_of;
    for (const auto& [reason, ids] : devices)
        for (uint4 id : ids)
            reason_of.emplace(id, reason);
    // The nodes of those devices now, by reason; a reason without one is
    // not told.
    std::map<uint4, std::vector<uint2>> batch;
    // Addresses are looked up at delivery, so a node deleted since the note is left out, and a
    // device with several nodes names them all.
    for (const auto& entry : nodes) {
        if (entry.second.device.get_rep() == nullptr)
            continue;
        auto found = reason_of.find(entry.second.device->get_identifier());
        if (found != reason_of.end())
            batch[found->second].push_back(entry.first);
    }
    // Lets the loop find out that the tracker was deleted inside a callback; alive is tested first
    // because run and the state are members that would then be gone.
    Tev::LifeToken::Watch alive = life.watch();
    const uint4 this_run = run;
    for (auto& entry : batch) {
        std::sort(entry.second.begin(), entry.second.end());
        to->on_nodes_unwatched(this, entry.second, entry.first);
        // The client may have ended or restarted the tracker, or deleted it.
        if (!alive || run != this_run || transaction_state == tracker_standby)
            return;
    }
}

void NetworkTracker::release_watcher(uint4 device_id)
{
    // Keeps started_watchers within watchers. An identifier in neither is simply ignored.
    started_watchers.erase(device_id);
    watchers.erase(device_id);
}

void NetworkTracker::add_node(uint2 address, bool router_flag, uint4 device_id, const StrUni& name)
{
    // An address already known is left as it is; changing it is the work of update_node.
    if (nodes.count(address) > 0)
        return;
    TrackedNode& node = nodes[address];
    node.address = address;
    node.router_flag = router_flag;
    node.is_server_router = address == get_router_address();
    if (device_mapper.get_rep() != nullptr) {
        // The identifier wins and the name is tried only when it is 0. With neither, the node
        // stays without a device and is not watched.
        if (device_id != 0)
            device_mapper->find_device(node.device, device_id);
        else if (name.length() != 0)
            device_mapper->find_device_by_name(node.device, name);
    }
    if (node.device.get_rep() != nullptr)
        watch(node.device);
    // on_started posts the nodes added while building, so an event here as well would report them
    // twice.
    if (transaction_state != tracker_building) {
        TrackedNode added = node;
        post(H::event_node_added, [this, added](NetworkTrackerClient* to) { to->on_node_added(this, added); });
    }
}

void NetworkTracker::update_node(uint2 address, bool router_flag, uint4 device_id)
{
    auto found = nodes.find(address);
    if (found == nodes.end()) {
        add_node(address, router_flag, device_id, StrUni());
        return;
    }
    TrackedNode& node = found->second;
    // Spares the mapper a lookup in the common case where neither flag nor device has changed.
    if (router_flag == node.router_flag && node.device.get_rep() != nullptr &&
        node.device->get_identifier() == device_id)
        return;
    MapDevice device;
    if (device_id != 0 && device_mapper.get_rep() != nullptr)
        device_mapper->find_device(device, device_id);
    // Catches what the first test cannot, such as a node without a device that again gets none, so
    // no empty change is reported.
    if (device.get_rep() == node.device.get_rep() && router_flag == node.router_flag)
        return;
    node.router_flag = router_flag;
    node.device = device;
    // A device that has become a node is watched as one added with it would be.
    if (device.get_rep() != nullptr)
        watch(device);
    if (transaction_state != tracker_building) {
        TrackedNode changed = node;
        post(H::event_node_changed, [this, changed](NetworkTrackerClient* to) { to->on_node_changed(this, changed); });
    }
}

void NetworkTracker::delete_node(uint2 address)
{
    auto found = nodes.find(address);
    // The router's own node is never deleted, whatever the list or the network map says.
    if (found == nodes.end() || address == get_router_address())
        return;
    // A copy, as the entry is erased below while the events still need its contents.
    TrackedNode node = found->second;
    // Links go first, so the client hears that they are deleted before it hears the same of the
    // node.
    for (auto it = links.begin(); it != links.end();) {
        if (it->end1 != address && it->end2 != address) {
            ++it;
            continue;
        }
        uint2 other = it->end1 == address ? it->end2 : it->end1;
        it = links.erase(it);
        auto other_node = nodes.find(other);
        if (other_node != nodes.end()) {
            TrackedNode far = other_node->second;
            post(H::event_link_deleted, [this, node, far](NetworkTrackerClient* to) { to->on_link_deleted(this, node, far); });
        }
    }
    nodes.erase(found);
    // Looked up after the erase, as node_of would otherwise find this very node. The watcher stays
    // while another node shares the device.
    if (node.device.get_rep() != nullptr && node_of(node.device) == nullptr)
        release_watcher(node.device->get_identifier());
    post(H::event_node_deleted, [this, node](NetworkTrackerClient* to) { to->on_node_deleted(this, node); });
}

void NetworkTracker::on_complete(NodesLister*, uint4 outcome, const NodeRecords& records)
{
    // A reading the server had no session for, while watchers hold many:
    // they make room and the next period reads again, unless it keeps
    // failing.
    if (outcome == NodesListerClient::outcome_session_failed && transaction_state == tracker_tracking &&
        ++lister_session_failures < max_lister_session_failures) {
        nodes_lister = Tev::SharedPtr<NodesLister>();
        make_room();
        return;
    }
    if (outcome != NodesListerClient::outcome_success) {
        nodes_lister = Tev::SharedPtr<NodesLister>();
        // Only failures reach this table; a session failure arrives here while building or once
        // the limit is reached.
        static const uint4 failures[] = {0, 0, 2, 4, 3, 6};
        post_failure(by_code(failures, outcome));
        return;
    }
    lister_session_failures = 0;
    // Runs before the links enumerator is created, so the first links meet nodes that already have
    // their devices.
    on_node_list(records);
    // Released only now: this callback comes from the lister, which touches
    // nothing of itself once it returns.
    nodes_lister = Tev::SharedPtr<NodesLister>();
    // True for the first list only: later ones find the enumerator in place or the state already
    // tracking.
    if (transaction_state == tracker_building && links_enumerator.get_rep() == nullptr) {
        links_enumerator = Tev::SharedPtr<LinksEnumerator>(new LinksEnumerator);
        try {
            links_enumerator->set_router_name(get_router_name());
            links_enumerator->start(this, this);
        } catch (const std::exception&) {
            links_enumerator = Tev::SharedPtr<LinksEnumerator>();
            post_failure(NetworkTrackerClient::failure_unknown);
        }
    }
}

// Brings nodes into line with a fresh list in three passes: add or update, delete what is missing,
// then derive links for nodes that have none.
void NetworkTracker::on_node_list(const NodeRecords& records)
{
    uint2 own = get_router_address();
    // The router's own node is made here without waiting for a record, since derived links may
    // start from it.
    if (nodes.count(own) == 0)
        add_node(own, true, 0, StrUni());
    std::set<uint2> seen;
    for (const NodeRecord& record : records) {
        if (nodes.count(record.address) == 0) {
            add_node(record.address, false, 0, record.name);
        } else if (device_mapper.get_rep() != nullptr) {
            MapDevice device;
            // Passes the node's own flag back, so only the device can change; a name the mapper
            // does not know leaves the node untouched.
            if (device_mapper->find_device_by_name(device, record.name))
                update_node(record.address, nodes[record.address].router_flag, device->get_identifier());
        }
        seen.insert(record.address);
    }
    // Collected first because delete_node erases from nodes, which would break a loop still
    // running over it.
    std::vector<uint2> gone;
    for (const auto& entry : nodes)
        if (entry.first != own && seen.count(entry.first) == 0)
            gone.push_back(entry.first);
    for (uint2 address : gone)
        delete_node(address);
    for (const NodeRecord& record : records) {
        // One link, reported or derived, is enough to place a node, so nothing is guessed for it.
        if (record.name.length() == 0 || is_link_end(record.address))
            continue;
        // A record that names itself as via hangs on the router directly. With router 1, node 9
        // via 9 gives link 1 to 9, and node 9 via 5 gives link 5 to 9.
        uint2 other = record.via == record.address ? own : record.via;
        TrackedLink link{other, record.address, record.value, true};
        // Nothing is derived while building, because the reported links are not yet known and
        // would be guessed at needlessly.
        if (transaction_state != tracker_building && nodes.count(other) > 0 && nodes.count(record.address) > 0) {
            links.push_back(link);
            post_link(H::event_link_added, link);
        }
    }
}

// ---- links

std::vector<TrackedLink>::iterator NetworkTracker::find_link(uint2 end1, uint2 end2)
{
    // Links have no direction: 3 to 7 is also found as 7 to 3.
    return std::find_if(links.begin(), links.end(), [&](const TrackedLink& link) {
        return (link.end1 == end1 && link.end2 == end2) || (link.end1 == end2 && link.end2 == end1);
    });
}

bool NetworkTracker::is_link_end(uint2 address) const
{
    return std::any_of(links.begin(), links.end(),
                       [&](const TrackedLink& link) { return link.end1 == address || link.end2 == address; });
}

void NetworkTracker::note_link(uint2 end1, uint4 end1_device, bool end1_router, uint2 end2, uint4 end2_device,
                               bool end2_router, uint4 value)
{
    // Both ends are settled before the link, as post_link takes its copies from nodes.
    update_node(end1, end1_router, end1_device);
    update_node(end2, end2_router, end2_device);
    auto found = find_link(end1, end2);
    if (found == links.end()) {
        TrackedLink link{end1, end2, value, false};
        links.push_back(link);
        if (transaction_state != tracker_building)
            post_link(H::event_link_added, link);
        return;
    }
    // A derived link that is now reported counts as changed even at the same value, because the
    // client is told whether a link is derived.
    if (!found->derived && found->value == value)
        return;
    found->derived = false;
    found->value = value;
    if (transaction_state != tracker_building)
        post_link(H::event_link_changed, *found);
}

void NetworkTracker::on_link_changed(LinksEnumerator*, uint2 end1, uint4 end1_device, bool end1_router, uint2 end2,
                                     uint4 end2_device, bool end2_router, uint4 value)
{
    note_link(end1, end1_device, end1_router, end2, end2_device, end2_router, value);
}

void NetworkTracker::on_link_added(LinksEnumerator*, uint2 end1, uint4 end1_device, bool end1_router, uint2 end2,
                                   uint4 end2_device, bool end2_router, uint4 value)
{
    note_link(end1, end1_device, end1_router, end2, end2_device, end2_router, value);
    // A derived link whose far end the router now reaches by a link of its
    // own was only a guess: it goes.
    std::vector<TrackedLink> guessed;
    // Copies are gathered because remove_link erases from links while they are being worked
    // through.
    for (const TrackedLink& link : links)
        if (link.derived && (link.end1 == end1 || link.end1 == end2 || link.end2 == end1 || link.end2 == end2))
            guessed.push_back(link);
    for (const TrackedLink& link : guessed) {
        uint2 far = (link.end1 == end1 || link.end1 == end2) ? link.end2 : link.end1;
        // The guess goes only if its other end has a reported link too. With 1 to 5 reported and 1
        // to 9 derived, a new link 5 to 9 touches 9; the other end, 1, is reported through 5, so 1
        // to 9 is removed.
        bool reported = std::any_of(links.begin(), links.end(), [far](const TrackedLink& other) {
            return !other.derived && (other.end1 == far || other.end2 == far);
        });
        if (reported)
            remove_link(link.end1, link.end2);
    }
}

void NetworkTracker::remove_link(uint2 end1, uint2 end2)
{
    auto found = find_link(end1, end2);
    if (found == links.end())
        return;
    TrackedLink gone = *found;
    links.erase(found);
    if (transaction_state != tracker_building && nodes.count(gone.end1) > 0 && nodes.count(gone.end2) > 0)
        post_link(H::event_link_deleted, gone);
    // The fresh list shows whether the ends are still there and may derive a new link for one left
    // without any.
    relist();
}

void NetworkTracker::on_link_deleted(LinksEnumerator*, uint2 end1, uint4, uint2 end2, uint4)
{
    remove_link(end1, end2);
}

void NetworkTracker::on_started(LinksEnumerator*)
{
    if (transaction_state != tracker_building)
        return;
    // Set before the posts and the watchers, since watch does nothing in any other state.
    transaction_state = tracker_tracking;
    // Nodes are posted before links and the start report comes last, so the client has both ends
    // of a link before the link.
    for (const auto& entry : nodes) {
        TrackedNode added = entry.second;
        post(H::event_node_added, [this, added](NetworkTrackerClient* to) { to->on_node_added(this, added); });
    }
    for (const TrackedLink& link : links)
        if (nodes.count(link.end1) > 0 && nodes.count(link.end2) > 0)
            post_link(H::event_link_added, link);
    post(H::event_started, [this](NetworkTrackerClient* to) { to->on_started(this); });
    timer_id = timer->arm(this, relist_interval);
    watch_snapshot();
}

void NetworkTracker::on_failure(LinksEnumerator*, uint4 failure)
{
    // Different codes may share an entry: 1 and 5 are both passed on as 1.
    static const uint4 failures[] = {0, 1, 2, 3, 4, 1, 6};
    post_failure(by_code(failures, failure));
}

// ---- the network map

void NetworkTracker::on_change_complete(Harvex::DeviceMapper*)
{
    // The node list waits for the map because names are turned into devices through it. Once
    // tracking, a completed change needs no reading of its own.
    if (transaction_state == tracker_building)
        relist();
}

void NetworkTracker::on_device_added(Harvex::DeviceMapper*, const MapDevice& device)
{
    // A new router station may bring nodes with it; other device types do not cause a reading.
    if (transaction_state == tracker_tracking && is_router_station_type(device->get_device_type()))
        relist();
}

void NetworkTracker::on_device_deleted(Harvex::DeviceMapper*, const MapDevice& device)
{
    if (transaction_state != tracker_tracking)
        return;
    TrackedNode* node = node_of(device);
    if (node == nullptr)
        return;
    // The client hears of the loss without waiting for the list. If the address is still listed,
    // the new reading adds it again.
    delete_node(node->address);
    relist();
}

void NetworkTracker::on_device_renamed(Harvex::DeviceMapper*, const MapDevice& device, const StrUni&)
{
    if (transaction_state != tracker_tracking)
        return;
    // Must come before watch below, which passes over a device that still has a watcher or is
    // still noted as unwatched.
    release_watcher(device->get_identifier());
    // A new name may reach a device the old one did not.
    unwatched.erase(device->get_identifier());
    TrackedNode* node = node_of(device);
    if (node == nullptr)
        return;
    watch(device);
    TrackedNode changed = *node;
    post(H::event_node_changed, [this, changed](NetworkTrackerClient* to) { to->on_node_changed(this, changed); });
}

void NetworkTracker::on_device_parent_change(Harvex::DeviceMapper*, const MapDevice& device, uint4)
{
    if (transaction_state != tracker_tracking)
        return;
    TrackedNode* node = node_of(device);
    if (node == nullptr)
        return;
    uint2 address = node->address;
    auto first = std::find_if(links.begin(), links.end(),
                              [address](const TrackedLink& link) { return link.end1 == address || link.end2 == address; });
    // Only a node whose first link is derived is placed anew, as that link was a guess; reported
    // links are kept up by the enumerator. A node without links is left alone.
    if (first == links.end() || !first->derived)
        return;
    delete_node(address);
    relist();
}

void NetworkTracker::on_failure(Harvex::DeviceMapper*, uint4 failure)
{
    static const uint4 failures[] = {0, 2, 1, 6, 3};
    post_failure(by_code(failures, failure));
}

// ---- device watchers

void NetworkTracker::on_started(Device::SettingsEnumerator* watcher)
{
    // Found by comparing pointers, as the callback gives no identifier. A watcher no longer in the
    // map leaves no mark.
    for (const auto& entry : watchers)
        if (entry.second.get_rep() == watcher) {
            started_watchers.insert(entry.first);
            return;
        }
}

void NetworkTracker::on_setting_changed(Device::SettingsEnumerator*, const SettingHandle& setting)
{
    // The setting only prompts a new reading; its value is not used.
    if (setting.get_rep() != nullptr && setting->get_identifier() == watched_setting)
        relist();
}

void NetworkTracker::on_failure(Device::SettingsEnumerator* watcher, uint4 failure)
{
    // This callback comes from the watcher, which touches nothing of itself
    // once it returns, so it may go now.
    uint4 device_id = 0;
    bool found = false;
    // Taken out of both collections before make_room runs, so the failed watcher is not counted
    // among those released.
    for (auto it = watchers.begin(); it != watchers.end(); ++it)
        if (it->second.get_rep() == watcher) {
            device_id = it->first;
            found = true;
            started_watchers.erase(device_id);
            watchers.erase(it);
            break;
        }
    // A watcher already given up has had its device dealt with, so a late failure adds no second
    // note.
    if (!found)
        return;
    // A watcher only hastens the re-reading of the node list: whatever it
    // meets is its node's alone, and the tracker goes on.
    using W = Device::SettingsEnumeratorClient;
    using C = NetworkTrackerClient;
    // Stands for any failure code not named below.
    uint4 reason = C::unwatched_unknown;
    if (failure == W::failure_session) {
        reason = C::unwatched_session;
        // Mostly a server out of sessions: asking again would only be
        // refused, and the next node list needs sessions of its own, so a
        // few watchers give theirs back.
        make_room();
    } else if (failure == W::failure_invalid_device_name) {
        reason = C::unwatched_no_device;
    } else if (failure == W::failure_logon) {
        reason = C::unwatched_logon;
    } else if (failure == W::failure_security) {
        reason = C::unwatched_security;
    }
    note_unwatched(device_id, reason);
}

} // namespace Veyra::PgRouter
