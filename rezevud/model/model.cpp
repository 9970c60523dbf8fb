#include "rezevud/model/model.h"

#include "rezevud/framework/names.h"
#include "rezevud/model/pelgram_agents.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>

namespace Tev::Rezevud {

// ---- ModelClient's defaults ----

void ModelClient::on_station_added(Model& model, const SharedPtr<Station>&) { on_model_changed(model); }
void ModelClient::on_station_renamed(Model&, const SharedPtr<Station>&, const StrAsc&) {}
void ModelClient::on_station_moved(Model&, const SharedPtr<Station>&) {}
void ModelClient::on_station_removed(Model& model, const SharedPtr<Station>&) { on_model_changed(model); }
void ModelClient::on_link_added(Model& model, const SharedPtr<Station>&, const SharedPtr<Station>&,
                                const SharedPtr<DeviceLink>&)
{
    on_model_changed(model);
}
void ModelClient::on_link_removed(Model& model, const SharedPtr<Station>&, const SharedPtr<Station>&,
                                  const SharedPtr<DeviceLink>&)
{
    on_model_changed(model);
}
void ModelClient::on_device_added(Model& model, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&)
{
    on_model_changed(model);
}
void ModelClient::on_device_renamed(Model&, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&, const StrAsc&) {}
void ModelClient::on_device_removed(Model& model, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&)
{
    on_model_changed(model);
}
void ModelClient::on_station_link_added(Model& model, const SharedPtr<Station>&, const SharedPtr<DeviceLink>&)
{
    on_model_changed(model);
}
void ModelClient::on_station_link_removed(Model& model, const SharedPtr<Station>&, const SharedPtr<DeviceLink>&)
{
    on_model_changed(model);
}
void ModelClient::on_model_changed(Model&) {}
void ModelClient::on_load_begin(Model&) {}
void ModelClient::on_load_end(Model&) {}
void ModelClient::on_activity_added(Model& model, const SharedPtr<ActivityBase>&) { on_model_changed(model); }
void ModelClient::on_activity_removed(Model& model, const SharedPtr<ActivityBase>&) { on_model_changed(model); }
void ModelClient::on_activity_changed(Model& model, const SharedPtr<ActivityBase>&) { on_model_changed(model); }
void ModelClient::on_todo_item_changed(Model&, const SharedPtr<TodoItemBase>&) {}
void ModelClient::on_todo_item_relevance_changed(Model&, const SharedPtr<TodoItemBase>&) {}
void ModelClient::on_properties_applied(Model&) {}

// ---- candidate links ----

void find_possible_links(std::vector<SharedPtr<DeviceLink>>& out, const std::vector<SharedPtr<ProtocolStack>>& first,
                         const std::vector<SharedPtr<ProtocolStack>>& second)
{
    out.clear();
    for (const auto& a : first)
        for (const auto& b : second)
            if (a->can_join(*b))
                out.push_back(SharedPtr<DeviceLink>::make(a, b));
    std::stable_sort(out.begin(), out.end(), [](const SharedPtr<DeviceLink>& x, const SharedPtr<DeviceLink>& y) {
        return x->get_preference() < y->get_preference();
    });
}

// ---- the model ----

Model::Model()
    : app_info(SharedPtr<Xml::Element>::make(StrUni(u"app-info"))),
      role_agent(std::make_unique<PelgramRoleAgent>(*this)),
      network(std::make_unique<PelgramNetwork>(*this)),
      discovery_agent(std::make_unique<DiscoveryAgent>(*this)),
      packet_size_agent(std::make_unique<PacketSizeAgent>(*this))
{
}

Model::~Model()
{
    clients.clear();
    links.clear();
    for (auto& station : stations)
        station->set_model(nullptr);
    stations.clear();
    // Stations that left the plan (an undo history may hold them) refer to
    // it too: they are left outside any plan, not with a dangling model.
    const std::vector<Station*> left = std::move(departed);
    departed.clear();
    for (Station* station : left)
        station->set_model(nullptr);
}

void Model::forget_departed(const Station& station)
{
    auto found = std::find(departed.begin(), departed.end(), &station);
    if (found != departed.end())
        departed.erase(found);
}

SharedPtr<Station> Model::find_station(uint4 id) const
{
    for (const auto& station : stations)
        if (station->get_id() == id)
            return station;
    throw std::invalid_argument(model_text(ModelText::no_station_with_id).c_str());
}

Station* Model::find_station_or_null(uint4 id) const
{
    for (const auto& station : stations)
        if (station->get_id() == id)
            return station.get();
    return nullptr;
}

SharedPtr<Station> Model::find_station_by_name(const StrAsc& name) const
{
    for (const auto& station : stations)
        if (station->get_name().compare(name, true) == 0)
            return station;
    throw std::invalid_argument(model_text(ModelText::no_station_with_name).c_str());
}

bool Model::has_station_named(const StrAsc& name, const Station* besides) const
{
    for (const auto& station : stations)
        if (station.get() != besides && same_name(station->get_name(), name))
            return true;
    return false;
}

StrAsc held_activity_text(const ActivityBase& held)
{
    const DeviceBase* source = held.get_source();
    const StrAsc station =
        source != nullptr && source->get_station() != nullptr ? source->get_station()->get_name() : StrAsc();
    std::ostringstream title;
    held.format_description(title);
    return section(section_model)
        .format(model_text_number(ModelText::activity_held_already),
                {station.c_str(), source != nullptr ? source->get_name().c_str() : "", title.str().c_str()});
}

std::vector<RepeatedActivity> find_repeated_activities(const Model& model)
{
    struct PairKind {
        const DeviceBase* source;
        const DeviceBase* target;
        uint4 kind;
        bool operator<(const PairKind& other) const
        {
            return std::tie(source, target, kind) < std::tie(other.source, other.target, other.kind);
        }
    };
    std::map<PairKind, std::size_t> place;
    std::vector<RepeatedActivity> out;
    for (const auto& activity : model.get_activities()) {
        const auto [at, added] =
            place.try_emplace(PairKind{activity->get_source(), activity->get_target(), activity->get_kind()}, out.size());
        if (added)
            out.push_back({activity, 0});
        ++out[at->second].count;
    }
    std::erase_if(out, [](const RepeatedActivity& entry) { return entry.count < 2; });
    return out;
}

SharedPtr<ActivityBase> Model::find_activity(const DeviceBase& source, const DeviceBase& target, uint4 kind) const
{
    for (const auto& activity : activities)
        if (activity->get_source() == &source && activity->get_target() == &target && activity->get_kind() == kind)
            return activity;
    return {};
}

SharedPtr<DeviceBase> Model::find_device(uint4 id) const
{
    for (const auto& station : stations)
        for (const auto& device : station->get_devices())
            if (device->get_id() == id)
                return device;
    return SharedPtr<DeviceBase>();
}

Model::links_type::const_iterator Model::find_link(const Station& a, const Station& b) const
{
    for (auto it = links.begin(); it != links.end(); ++it) {
        const Station* first = (*it)->get_first_station();
        const Station* second = (*it)->get_second_station();
        if ((first == &a && second == &b) || (first == &b && second == &a))
            return it;
    }
    return links.end();
}

void Model::get_station_links(links_type& out, const Station& station) const
{
    out.clear();
    for (const auto& link : links)
        if (link->get_first_station() == &station || link->get_second_station() == &station)
            out.push_back(link);
}

bool Model::is_changed() const
{
    if (changed)
        return true;
    for (const auto& station : stations)
        if (station->is_changed())
            return true;
    return false;
}

void Model::set_changed(bool value)
{
    changed = value;
    for (const auto& station : stations)
        station->set_changed(value);
}

uint4 Model::new_id()
{
    uint4 candidate = last_id == 0xffffffffu ? 1 : last_id + 1;
    auto used = [this](uint4 id) {
        for (const auto& station : stations)
            if (station->uses_id(id))
                return true;
        return false;
    };
    // Each identifier but 0 is tried at most once: a plan cannot use them
    // all, so the walk ends.
    while (used(candidate))
        candidate = candidate == 0xffffffffu ? 1 : candidate + 1;
    last_id = candidate;
    return candidate;
}

StrAsc Model::make_unique_station_name(const StrAsc& base) const
{
    // The least n whose "base_n" no station holds, letter case aside, from
    // one walk of the stations: a name asked for each of thousands of
    // stations made one by one would otherwise walk them once a number.
    const std::string head = std::string(base.c_str(), base.length()) + "_";
    const std::u32string prefix = name_key(head);
    std::set<uint4> taken;
    for (const auto& station : stations) {
        const std::u32string key = name_key(std::string_view(station->get_name().c_str(), station->get_name().length()));
        if (key.size() <= prefix.size() || key.size() > prefix.size() + 10 || key.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Only the digits the candidate itself would be written with.
        uint64_t number = 0;
        bool digits = key[prefix.size()] != U'0';
        for (std::size_t i = prefix.size(); digits && i < key.size(); ++i) {
            digits = key[i] >= U'0' && key[i] <= U'9';
            number = number * 10 + uint64_t(key[i] - U'0');
        }
        if (digits && number <= 0xffffffffu)
            taken.insert(uint4(number));
    }
    uint4 n = 1;
    for (uint4 used : taken) {
        if (used != n)
            break;
        ++n;
    }
    return StrAsc((head + std::to_string(n)).c_str());
}

void Model::add_station(SharedPtr<Station> station)
{
    for (const auto& present : stations)
        if (present.get() == station.get())
            return;
    Station& added = *station;
    const bool was_changed = changed;
    Model* const earlier_model = added.get_model();
    added.set_model(this);
    stations.push_back(station);
    changed = true;
    try {
        for (const auto& device : added.get_devices()) {
            if (device->is_pelgram_device()) {
                uint2 address = device->get_pelgram_address();
                DeviceBase* user = nullptr;
                if (address == 0 || (is_pelgram_address_used(address, &user) && user != device.get()))
                    device->set_pelgram_address(get_free_pelgram_address(0));
            }
            if (device->has_bmp1_address())
                device->set_bmp1_address(get_free_bmp1_address());
        }
    } catch (...) {
        // No free address: the plan is as it was, without the station.
        stations.pop_back();
        added.set_model(earlier_model);
        if (earlier_model == this)
            departed.push_back(&added);
        changed = was_changed;
        throw;
    }
    for (const auto& device : added.get_devices())
        device->on_added_to_plan(true);
    notify_station_added(added);
}

void Model::remove_station(Station& station)
{
    auto pos = stations.begin();
    while (pos != stations.end() && pos->get() != &station)
        ++pos;
    if (pos == stations.end())
        return;
    // Held until the clients have heard of it.
    SharedPtr<Station> removed = *pos;
    for (std::size_t i = 0; i < links.size();) {
        if (links[i]->get_first_station() == &station || links[i]->get_second_station() == &station)
            take_out_link(links.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    for (std::size_t i = 0; i < activities.size();) {
        const ActivityBase& activity = *activities[i];
        bool touches = (activity.get_source() != nullptr && activity.get_source()->get_station() == &station) ||
                       (activity.get_target() != nullptr && activity.get_target()->get_station() == &station);
        if (touches)
            drop_activity(activities.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    for (auto it = stations.begin(); it != stations.end(); ++it)
        if (it->get() == &station) {
            stations.erase(it);
            break;
        }
    if (std::find(departed.begin(), departed.end(), &station) == departed.end())
        departed.push_back(&station);
    tell_clients([&](ModelClient& client) { client.on_station_removed(*this, removed); });
    changed = true;
}

void Model::drop_activity(activities_type::iterator pos)
{
    const std::ptrdiff_t position = pos - activities.begin();
    SharedPtr<ActivityBase> activity = *pos;
    activities.erase(pos);
    DeviceBase* const ends[] = {activity->get_source(), activity->get_target()};
    std::size_t told = 0;
    auto put_back = [&] {
        activities.insert(activities.begin() + std::min(position, std::ptrdiff_t(activities.size())), activity);
        for (std::size_t i = 0; i < told; ++i)
            if (ends[i] != nullptr)
                ends[i]->on_activity_added(*activity);
    };
    try {
        for (; told < 2; ++told)
            if (ends[told] != nullptr)
                ends[told]->on_activity_removed(*activity);
    } catch (...) {
        put_back();
        throw;
    }
    tell_removal([&](ModelClient& client) { client.on_activity_removed(*this, activity); }, put_back,
                 [&](ModelClient& client) { client.on_activity_added(*this, activity); });
}

SharedPtr<DeviceLink> Model::add_link(SharedPtr<ProtocolStack> stack1, SharedPtr<ProtocolStack> stack2)
{
    Station* station1 = stack1->get_device() != nullptr ? stack1->get_device()->get_station() : nullptr;
    Station* station2 = stack2->get_device() != nullptr ? stack2->get_device()->get_station() : nullptr;
    if (station1 == nullptr || station2 == nullptr || station_entry(*station1) == nullptr ||
        station_entry(*station2) == nullptr)
        throw std::invalid_argument(model_text(ModelText::stations_not_in_model).c_str());
    if (find_link(*station1, *station2) != links.end())
        throw std::invalid_argument(model_text(ModelText::stations_already_linked).c_str());
    stack1->require_room();
    stack2->require_room();
    auto link = SharedPtr<DeviceLink>::make(stack1, stack2);
    links.push_back(link);
    // A join a device refuses leaves no half-made link behind.
    try {
        stack1->join(*stack2);
    } catch (...) {
        links.pop_back();
        throw;
    }
    try {
        stack2->join(*stack1);
    } catch (...) {
        stack1->unjoin(*stack2);
        links.pop_back();
        throw;
    }
    changed = true;
    notify_link_added(link);
    return link;
}

void Model::remove_link(const DeviceLink& link)
{
    auto pos = find_joining(links, link);
    if (pos == links.end())
        return;
    take_out_link(pos);
    changed = true;
}

void Model::take_out_link(links_type::iterator pos)
{
    TakenLink taken(links, pos);
    const SharedPtr<DeviceLink>& link = taken.get();
    // A pair, not a structured binding: the lambdas capture it.
    const auto ends = end_stations(*link);
    tell_removal([&](ModelClient& client) { client.on_link_removed(*this, ends.first, ends.second, link); },
                 [&] { taken.put_back(); },
                 [&](ModelClient& client) { client.on_link_added(*this, ends.first, ends.second, link); });
}

void Model::add_activity(SharedPtr<ActivityBase> activity)
{
    ActivityBase& added = *activity;
    activities.push_back(activity);
    if (added.get_source() != nullptr)
        added.get_source()->on_activity_added(added);
    if (added.get_target() != nullptr)
        added.get_target()->on_activity_added(added);
    tell_clients([&](ModelClient& client) { client.on_activity_added(*this, activity); });
    // The plan's own flag: an activity changes no station, and marking each
    // of a large plan's stations cost most of a poll's addition.
    changed = true;
}

void Model::remove_activity(const ActivityBase& activity)
{
    for (auto it = activities.begin(); it != activities.end(); ++it)
        if (it->get() == &activity) {
            drop_activity(it);
            changed = true;
            return;
        }
}

uint2 Model::get_free_pelgram_address(uint2 preferred)
{
    uint2 start = preferred != 0 ? preferred : uint2(last_pelgram_address_given + 1);
    if (start < first_pelgram_address || start > last_pelgram_address)
        start = first_pelgram_address;
    uint2 candidate = start;
    do {
        if (!is_pelgram_address_used(candidate)) {
            if (preferred == 0)
                last_pelgram_address_given = candidate;
            return candidate;
        }
        candidate = candidate == last_pelgram_address ? first_pelgram_address : uint2(candidate + 1);
    } while (candidate != start);
    throw MsgExcept(model_text(ModelText::no_free_pelgram_address));
}

bool Model::is_pelgram_address_used(uint2 address, DeviceBase** user) const
{
    for (const auto& station : stations)
        if (station->uses_pelgram_address(address, user))
            return true;
    if (user != nullptr)
        *user = nullptr;
    return false;
}

uint2 Model::get_free_bmp1_address()
{
    uint2 start = last_bmp1_address == 65535 ? 1 : uint2(last_bmp1_address + 1);
    uint2 candidate = start;
    do {
        if (!is_bmp1_address_used(candidate)) {
            last_bmp1_address = candidate;
            return candidate;
        }
        candidate = candidate == 65535 ? 1 : uint2(candidate + 1);
    } while (candidate != start);
    throw MsgExcept(model_text(ModelText::no_free_pelgram_address));
}

bool Model::is_bmp1_address_used(uint2 address) const
{
    for (const auto& station : stations)
        for (const auto& device : station->get_devices())
            if (device->has_bmp1_address() && device->get_bmp1_address() == address)
                return true;
    return false;
}

int4 Model::new_attachment_id() const
{
    std::vector<bool> gathered;
    std::vector<bool>& used = replaying ? ids_held_in_replay : gathered;
    if (!replaying || used.empty()) {
        // The ids in use, gathered once: asking every stack about each
        // candidate in turn made showing a plan of a thousand links take most
        // of a minute. An id at or above the count of holders cannot be the
        // lowest free one.
        std::vector<int4> held;
        for (const auto& station : stations)
            for (const auto& device : station->get_devices())
                for (const auto& stack : device->get_stacks())
                    held.push_back(stack->peek_attachment_id());
        for (const auto& activity : activities)
            held.push_back(activity->peek_attachment());
        used.assign(held.size() + 1, false);
        for (int4 id : held)
            if (id >= 0 && std::size_t(id) < used.size())
                used[std::size_t(id)] = true;
    }
    const std::size_t found = std::size_t(std::find(used.begin(), used.end(), false) - used.begin());
    if (replaying) {
        // The asker keeps what it is given.
        if (found + 1 >= used.size())
            used.resize(found + 2, false);
        used[found] = true;
    }
    return int4(found);
}

// ---- clients ----

void Model::add_client(ModelClient* client, bool replay, uint4 priority)
{
    auto pos = clients.begin();
    while (pos != clients.end() && pos->priority <= priority)
        ++pos;
    clients.insert(pos, ClientEntry{priority, client, next_serial++});
    if (!replay)
        return;
    // A replay inside another (a client adding one) keeps the outer's ids.
    struct Replay {
        const Model& model;
        const bool outer;
        explicit Replay(const Model& model) : model(model), outer(!model.replaying) { model.replaying = true; }
        ~Replay()
        {
            if (!outer)
                return;
            model.replaying = false;
            model.ids_held_in_replay.clear();
        }
    } replaying_now(*this);
    for (const auto& station : stations) {
        client->on_station_added(*this, station);
        for (const auto& device : station->get_devices())
            client->on_device_added(*this, station, device);
        for (const auto& link : station->get_links())
            client->on_station_link_added(*this, station, link);
    }
    for (const auto& link : links)
        client->on_link_added(*this, *station_entry(*link->get_first_station()),
                              *station_entry(*link->get_second_station()), link);
    for (const auto& activity : activities)
        client->on_activity_added(*this, activity);
}

void Model::remove_client(ModelClient* client)
{
    for (auto it = clients.begin(); it != clients.end(); ++it)
        if (it->client == client) {
            clients.erase(it);
            return;
        }
}

std::vector<ModelClient*> Model::get_clients() const
{
    std::vector<ModelClient*> out;
    for (const auto& entry : clients)
        out.push_back(entry.client);
    return out;
}

bool Model::is_registered(uint8 serial) const
{
    for (const auto& entry : clients)
        if (entry.serial == serial)
            return true;
    return false;
}

const SharedPtr<Station>* Model::station_entry(const Station& station) const
{
    for (const auto& entry : stations)
        if (entry.get() == &station)
            return &entry;
    return nullptr;
}

const SharedPtr<ActivityBase>* Model::activity_entry(const ActivityBase& activity) const
{
    for (const auto& entry : activities)
        if (entry.get() == &activity)
            return &entry;
    return nullptr;
}

void Model::notify_station_added(Station& station)
{
    if (const SharedPtr<Station>* entry = station_entry(station))
        tell_clients([&](ModelClient& client) { client.on_station_added(*this, *entry); });
}

void Model::notify_station_renamed(Station& station, const StrAsc& old_name)
{
    if (const SharedPtr<Station>* entry = station_entry(station))
        tell_clients([&](ModelClient& client) { client.on_station_renamed(*this, *entry, old_name); });
}

void Model::notify_station_moved(Station& station)
{
    if (const SharedPtr<Station>* entry = station_entry(station))
        tell_clients([&](ModelClient& client) { client.on_station_moved(*this, *entry); });
}

void Model::notify_station_removed(Station& station)
{
    if (const SharedPtr<Station>* entry = station_entry(station))
        tell_clients([&](ModelClient& client) { client.on_station_removed(*this, *entry); });
}

void Model::notify_link_added(const SharedPtr<DeviceLink>& link)
{
    SharedPtr<Station> first = *station_entry(*link->get_first_station());
    SharedPtr<Station> second = *station_entry(*link->get_second_station());
    tell_clients([&](ModelClient& client) { client.on_link_added(*this, first, second, link); });
}

std::pair<SharedPtr<Station>, SharedPtr<Station>> Model::end_stations(const DeviceLink& link) const
{
    // A station that left the list (removing it takes its links first)
    // is passed as none: the clients are told which stations the link joined.
    std::pair<SharedPtr<Station>, SharedPtr<Station>> ends;
    if (const SharedPtr<Station>* entry = station_entry(*link.get_first_station()))
        ends.first = *entry;
    if (const SharedPtr<Station>* entry = station_entry(*link.get_second_station()))
        ends.second = *entry;
    return ends;
}

void Model::notify_link_removed(const SharedPtr<DeviceLink>& link)
{
    const auto ends = end_stations(*link);
    tell_clients([&](ModelClient& client) { client.on_link_removed(*this, ends.first, ends.second, link); });
}

void Model::notify_device_added(Station& station, DeviceBase& device)
{
    const SharedPtr<Station>* entry = station_entry(station);
    if (entry == nullptr)
        return;
    for (const auto& held : station.get_devices())
        if (held.get() == &device) {
            tell_clients([&](ModelClient& client) { client.on_device_added(*this, *entry, held); });
            return;
        }
}

void Model::notify_device_renamed(Station& station, DeviceBase& device, const StrAsc& old_name)
{
    const SharedPtr<Station>* entry = station_entry(station);
    if (entry == nullptr)
        return;
    for (const auto& held : station.get_devices())
        if (held.get() == &device) {
            tell_clients([&](ModelClient& client) { client.on_device_renamed(*this, *entry, held, old_name); });
            return;
        }
}

void Model::notify_device_removed(Station& station, const SharedPtr<DeviceBase>& device,
                                  const std::function<void()>& put_back)
{
    const SharedPtr<Station>* entry = station_entry(station);
    if (entry == nullptr)
        return;
    for (std::size_t i = 0; i < links.size();) {
        if (links[i]->get_first_device() == device.get() || links[i]->get_second_device() == device.get()) {
            take_out_link(links.begin() + std::ptrdiff_t(i));
            changed = true;
        } else
            ++i;
    }
    for (std::size_t i = 0; i < activities.size();) {
        if (activities[i]->get_source() == device.get() || activities[i]->get_target() == device.get())
            drop_activity(activities.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    const SharedPtr<Station> held = *entry;
    tell_removal([&](ModelClient& client) { client.on_device_removed(*this, held, device); }, put_back,
                 [&](ModelClient& client) { client.on_device_added(*this, held, device); });
}

void Model::notify_station_link_added(Station& station, const SharedPtr<DeviceLink>& link)
{
    if (const SharedPtr<Station>* entry = station_entry(station))
        tell_clients([&](ModelClient& client) { client.on_station_link_added(*this, *entry, link); });
}

void Model::notify_station_link_removed(Station& station, const SharedPtr<DeviceLink>& link,
                                        const std::function<void()>& put_back)
{
    const SharedPtr<Station>* entry = station_entry(station);
    if (entry == nullptr)
        return;
    const SharedPtr<Station> held = *entry;
    tell_removal([&](ModelClient& client) { client.on_station_link_removed(*this, held, link); }, put_back,
                 [&](ModelClient& client) { client.on_station_link_added(*this, held, link); });
}

void Model::notify_changed()
{
    tell_clients([&](ModelClient& client) { client.on_model_changed(*this); });
}

void Model::notify_todo_item_changed(const SharedPtr<TodoItemBase>& item)
{
    tell_clients([&](ModelClient& client) { client.on_todo_item_changed(*this, item); });
}

void Model::notify_todo_item_relevance_changed(const SharedPtr<TodoItemBase>& item)
{
    tell_clients([&](ModelClient& client) { client.on_todo_item_relevance_changed(*this, item); });
}

void Model::notify_activity_changed(const ActivityBase& activity)
{
    if (const SharedPtr<ActivityBase>* entry = activity_entry(activity))
        tell_clients([&](ModelClient& client) { client.on_activity_changed(*this, *entry); });
}

void Model::notify_properties_applied()
{
    tell_clients([&](ModelClient& client) { client.on_properties_applied(*this); });
}

} // namespace Tev::Rezevud
