// The plan model: the planner's document. It owns the stations (which own
// their devices and intra-station links), the links between stations and
// the activities, and hands out identifiers, Pelgram addresses (2 to 4093)
// and block-mode addresses (1 to 65535). Every change goes through its
// operations or those of a station or device, which tell the registered
// ModelClients at once, in ascending priority (equal priorities in
// registration order): the agents register with 0 to 2, windows with
// 4294967295. A client unregistered during a notification, by itself or by
// an earlier client, is not called again, in that walk or later.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_link.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/station.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tev::Rezevud {

class Model;
class PelgramRoleAgent;
class PelgramNetwork;
class DiscoveryAgent;
class PacketSizeAgent;

// The observer of a plan. Most specific operations forward to
// on_model_changed by default, so a simple client overrides that alone;
// renames, moves, loads, to-do items and applied properties do not.
class ModelClient {
public:
    virtual ~ModelClient() = default;

    virtual void on_station_added(Model& model, const SharedPtr<Station>& station);
    virtual void on_station_renamed(Model& model, const SharedPtr<Station>& station, const StrAsc& old_name);
    virtual void on_station_moved(Model& model, const SharedPtr<Station>& station);
    virtual void on_station_removed(Model& model, const SharedPtr<Station>& station);
    virtual void on_link_added(Model& model, const SharedPtr<Station>& first, const SharedPtr<Station>& second,
                               const SharedPtr<DeviceLink>& link);
    virtual void on_link_removed(Model& model, const SharedPtr<Station>& first, const SharedPtr<Station>& second,
                                 const SharedPtr<DeviceLink>& link);
    virtual void on_device_added(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceBase>& device);
    virtual void on_device_renamed(Model& model, const SharedPtr<Station>& station,
                                   const SharedPtr<DeviceBase>& device, const StrAsc& old_name);
    virtual void on_device_removed(Model& model, const SharedPtr<Station>& station,
                                   const SharedPtr<DeviceBase>& device);
    virtual void on_station_link_added(Model& model, const SharedPtr<Station>& station,
                                       const SharedPtr<DeviceLink>& link);
    virtual void on_station_link_removed(Model& model, const SharedPtr<Station>& station,
                                         const SharedPtr<DeviceLink>& link);
    virtual void on_model_changed(Model& model);
    virtual void on_load_begin(Model& model);
    virtual void on_load_end(Model& model);
    virtual void on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity);
    virtual void on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity);
    virtual void on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity);
    virtual void on_todo_item_changed(Model& model, const SharedPtr<TodoItemBase>& item);
    virtual void on_todo_item_relevance_changed(Model& model, const SharedPtr<TodoItemBase>& item);
    virtual void on_properties_applied(Model& model);
};

// The candidate links between two sets of stacks: every pair (a of first, b
// of second) that can join, sorted stably by preference (the larger of the
// two stacks'). Proposals only: nothing is joined.
void find_possible_links(std::vector<SharedPtr<DeviceLink>>& out, const std::vector<SharedPtr<ProtocolStack>>& first,
                         const std::vector<SharedPtr<ProtocolStack>>& second);

// Why a second activity of held's kind between its two devices is not
// taken (model text 6, naming held's source and held by its title).
StrAsc held_activity_text(const ActivityBase& held);

// The activities a plan holds more than once between the same two devices
// (a stored file's: the planner adds no second), in plan order of their
// first: that first and how many there are.
struct RepeatedActivity {
    SharedPtr<ActivityBase> first;
    std::size_t count = 0;
};
std::vector<RepeatedActivity> find_repeated_activities(const Model& model);

class Model {
public:
    using stations_type = std::vector<SharedPtr<Station>>;
    using links_type = std::vector<SharedPtr<DeviceLink>>;
    using activities_type = std::vector<SharedPtr<ActivityBase>>;

    // The Pelgram address range, and what the counters start at.
    static constexpr uint2 first_pelgram_address = 2;
    static constexpr uint2 last_pelgram_address = 4093;

    // Makes the model's agents, in their order: roles, network analysis,
    // discovery, packet sizes.
    Model();
    // Empties the registry first (nobody hears of the teardown), then lets
    // the stations go, clearing their model reference.
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // ---- lookups ----

    // std::invalid_argument (model text 0) when absent.
    SharedPtr<Station> find_station(uint4 id) const;
    // Null when absent.
    Station* find_station_or_null(uint4 id) const;
    // std::invalid_argument (model text 1) when absent; case matters.
    SharedPtr<Station> find_station_by_name(const StrAsc& name) const;
    // Whether a station other than besides has the name, letter case aside
    // (framework/names.h): the server's map takes two such names for one.
    bool has_station_named(const StrAsc& name, const Station* besides = nullptr) const;
    // The device of any station with the id; null when none.
    SharedPtr<DeviceBase> find_device(uint4 id) const;
    // The inter-station link between the two stations, either order.
    links_type::const_iterator find_link(const Station& a, const Station& b) const;
    void get_station_links(links_type& out, const Station& station) const;
    bool is_changed() const;
    // The Pelgram network analysis of the plan as it stands.
    const PelgramNetwork& get_pelgram_network() const { return *network; }

    const stations_type& get_stations() const { return stations; }
    const links_type& get_links() const { return links; }
    const activities_type& get_activities() const { return activities; }
    // The plan's activity of the kind from source to target (the first, in
    // a plan that holds more, as a stored file may), or null. Two devices
    // take one activity of a kind: the add-activity dialog offers no second,
    // and the export writes the first one's settings.
    SharedPtr<ActivityBase> find_activity(const DeviceBase& source, const DeviceBase& target, uint4 kind) const;
    const SharedPtr<Xml::Element>& get_app_info() const { return app_info; }
    const StrAsc& get_model_prefix() const { return model_prefix; }
    void set_model_prefix(const StrAsc& value) { model_prefix = value; }
    uint4 get_last_id() const { return last_id; }
    uint2 get_last_pelgram_address() const { return last_pelgram_address_given; }
    uint2 get_last_bmp1_address() const { return last_bmp1_address; }

    // ---- editing ----

    // Stores the flag in the model and every station (clearing clears the
    // devices too); tells nobody.
    void set_changed(bool value);
    // The next identifier not used by a station or device (wrapping to 1).
    uint4 new_id();
    // base_1, base_2, ...: the first no station carries.
    StrAsc make_unique_station_name(const StrAsc& base) const;
    // Ignored when present. Its devices get free addresses where theirs are
    // taken, then each hears on_added_to_plan(true).
    void add_station(SharedPtr<Station> station);
    void remove_station(Station& station);
    // std::invalid_argument model text 2 (a station not in the model), 3
    // (the two stations are linked already) or 5 (a port that has all the
    // links it takes); nothing changes then.
    SharedPtr<DeviceLink> add_link(SharedPtr<ProtocolStack> stack1, SharedPtr<ProtocolStack> stack2);
    void remove_link(const DeviceLink& link);
    void add_activity(SharedPtr<ActivityBase> activity);
    void remove_activity(const ActivityBase& activity);
    // A free address from preferred (or from the last one given, which is
    // then stored); MsgExcept model text 4 when all are taken.
    uint2 get_free_pelgram_address(uint2 preferred);
    bool is_pelgram_address_used(uint2 address, DeviceBase** user = nullptr) const;
    uint2 get_free_bmp1_address();
    bool is_bmp1_address_used(uint2 address) const;
    // The smallest number from 0 that no stack or activity holds.
    int4 new_attachment_id() const;

    // ---- the plan's XML ----

    // Writes the plan into element (its name is the caller's) and clears the
    // changed flags.
    void write_xml(Xml::Element& element);
    // Reads a plan into this (freshly built) model: the clients hear
    // on_load_begin, then on_load_end once the whole plan stands. The plan
    // is built apart and taken over only when all of it was read, so a
    // failure leaves this model as it was (its clients heard on_load_begin
    // alone). Returns how many activities could not be re-created and were
    // left out.
    uint4 read_xml(Xml::Element& element);

    // ---- clients ----

    // Inserts the client after those of equal priority; with replay it alone
    // is then told the current plan (stations with their devices and
    // station links, the inter-station links, the activities).
    void add_client(ModelClient* client, bool replay, uint4 priority);
    // Removes its first entry; nothing when it has none.
    void remove_client(ModelClient* client);
    // The clients in notification order.
    std::vector<ModelClient*> get_clients() const;
    // A station that left this plan and now goes elsewhere (or is
    // destroyed) is no longer this model's to clear when it goes.
    void forget_departed(const Station& station);

    void notify_station_added(Station& station);
    void notify_station_renamed(Station& station, const StrAsc& old_name);
    void notify_station_moved(Station& station);
    void notify_station_removed(Station& station);
    void notify_link_added(const SharedPtr<DeviceLink>& link);
    void notify_link_removed(const SharedPtr<DeviceLink>& link);
    void notify_device_added(Station& station, DeviceBase& device);
    void notify_device_renamed(Station& station, DeviceBase& device, const StrAsc& old_name);
    // Removes the device's inter-station links and activities first. The
    // station's removals pass put_back, which undoes their own change when
    // a client refuses it (see tell_removal).
    void notify_device_removed(Station& station, const SharedPtr<DeviceBase>& device,
                               const std::function<void()>& put_back);
    void notify_station_link_added(Station& station, const SharedPtr<DeviceLink>& link);
    void notify_station_link_removed(Station& station, const SharedPtr<DeviceLink>& link,
                                     const std::function<void()>& put_back);
    void notify_changed();
    void notify_todo_item_changed(const SharedPtr<TodoItemBase>& item);
    void notify_todo_item_relevance_changed(const SharedPtr<TodoItemBase>& item);
    void notify_activity_changed(const ActivityBase& activity);
    void notify_properties_applied();

private:
    struct ClientEntry {
        uint4 priority;
        ModelClient* client;
        uint8 serial;
    };

    // Calls call(client) on each client registered when the walk began that
    // is still registered when its turn comes.
    template <typename Call>
    void tell_clients(Call call);
    // Tells the clients of a removal already made. A client that throws
    // refuses it: put_back undoes the removal, the clients told before
    // hear the reverse (untell), in their order, and the refusal passes
    // on; so the plan, and what each client holds of it, are as before.
    template <typename Tell, typename Untell>
    void tell_removal(Tell tell, const std::function<void()>& put_back, Untell untell);
    // Takes the link at pos out (refusably, as tell_removal).
    void take_out_link(links_type::iterator pos);
    // The list entries of the link's two stations; none for one not listed.
    std::pair<SharedPtr<Station>, SharedPtr<Station>> end_stations(const DeviceLink& link) const;
    bool is_registered(uint8 serial) const;
    const SharedPtr<Station>* station_entry(const Station& station) const;
    const SharedPtr<ActivityBase>* activity_entry(const ActivityBase& activity) const;
    // Takes an activity out of the list, telling its devices and the
    // clients; a device or client that refuses it leaves it in its place.
    void drop_activity(activities_type::iterator pos);
    // Reads the plan's content into this model, which has no clients;
    // returns the activities left out.
    uint4 read_content(Xml::Element& element);

    // While add_client replays the plan to a new client (the planner's view
    // asks for an id at each link end it draws, and nothing else changes the
    // plan meanwhile): the ids in use, gathered at the first ask, each id
    // handed out marked, so the next ask needs no walk of every stack.
    mutable bool replaying = false;
    mutable std::vector<bool> ids_held_in_replay;

    SharedPtr<Xml::Element> app_info;
    stations_type stations;
    links_type links;
    uint4 last_id = 0;
    bool changed = false;
    std::vector<ClientEntry> clients;
    uint8 next_serial = 0;
    uint2 last_pelgram_address_given = 1;
    uint2 last_bmp1_address = 0;
    StrAsc model_prefix;
    activities_type activities;
    // The stations removed from the plan that still refer to it.
    std::vector<Station*> departed;
    // Last, so they leave before the registry they are in.
    std::unique_ptr<PelgramRoleAgent> role_agent;
    std::unique_ptr<PelgramNetwork> network;
    std::unique_ptr<DiscoveryAgent> discovery_agent;
    std::unique_ptr<PacketSizeAgent> packet_size_agent;
};

// In the header: the plan reader (another file) tells the clients too.
template <typename Call>
void Model::tell_clients(Call call)
{
    // A copy of the registry is walked, and each entry is checked before
    // its call: a client that an earlier one unregistered (and perhaps
    // destroyed) during this walk is skipped, a client registered during it
    // waits for the next notification.
    if (clients.size() == 1) {
        call(*clients.front().client);
        return;
    }
    std::vector<ClientEntry> snapshot = clients;
    for (const auto& entry : snapshot)
        if (is_registered(entry.serial))
            call(*entry.client);
}

template <typename Tell, typename Untell>
void Model::tell_removal(Tell tell, const std::function<void()>& put_back, Untell untell)
{
    std::vector<ClientEntry> snapshot = clients;
    std::size_t told = 0;
    try {
        for (; told < snapshot.size(); ++told)
            if (is_registered(snapshot[told].serial))
                tell(*snapshot[told].client);
    } catch (...) {
        put_back();
        // The first refusal is the one reported; the reverse is told to
        // everyone who heard the removal whatever one of them answers.
        for (std::size_t i = 0; i < told; ++i)
            if (is_registered(snapshot[i].serial)) {
                try {
                    untell(*snapshot[i].client);
                } catch (...) {
                }
            }
        throw;
    }
}

} // namespace Tev::Rezevud
