#include "rezevud/models/common/datalogger_device.h"

#include "platform/text.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Tev::Rezevud {

namespace {

using Row = LocalStringLoader::EnglishRow;

// The texts by their place in DataloggerTextIds.
const Row datalogger_rows[] = {
    {3,
     "<h3>Files Manager Name</h3>\n<p>Enter the file device and name under which the datalogger stores the "
     "files it receives, in the form USR:file-name.ext.</p>\n<p>The CPU device is not recommended: it holds "
     "few files, and frequent writes wear out its flash memory.</p>",
     nullptr},
    {4,
     "<h3>Files Manager Count</h3>\n<p>Enter the number of versions of received files that the datalogger "
     "keeps before it deletes the oldest.</p>\n<p>With a value above zero the datalogger adds a serial "
     "number before the file extension; with zero it keeps only one copy.</p>",
     nullptr},
    {5, "An invalid file device name was specified.", nullptr},
    {7, "No file name is specified", nullptr},
    {8, "A reserved file name was specified", nullptr},
    {0, nullptr, nullptr},
};

bool holds_kind(std::span<const uint4> kinds, uint4 kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

const LocalStringLoader& section_of(const DataloggerRow& row)
{
    const LocalStringLoader* section = find_device_text_section(row.section);
    if (section == nullptr)
        throw std::invalid_argument(std::string("No device text section \"") + row.section + "\"");
    return *section;
}

// Numbers of the map and the notes, whatever the locale.
std::string decimal(uint4 value)
{
    return std::to_string(value);
}

} // namespace

void add_datalogger_texts(const char* section, const DataloggerTextIds& ids)
{
    const uint4 numbers[] = {ids.name_help, ids.count_help, ids.bad_device, ids.no_name, ids.reserved};
    Row rows[std::size(numbers) + 1] = {};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        rows[i] = {numbers[i], datalogger_rows[i].english, datalogger_rows[i].context};
    add_device_texts(section, rows);
}

StrAsc datalogger_text(const DataloggerRow& row, uint4 id)
{
    add_datalogger_texts(row.section, row.text_ids);
    // The common numbering, 3 to 8, read through the row's.
    const DataloggerTextIds& ids = row.text_ids;
    const uint4 own = id == 3 ? ids.name_help
                      : id == 4 ? ids.count_help
                      : id == 5 ? ids.bad_device
                      : id == 7 ? ids.no_name
                      : id == 8 ? ids.reserved
                                : id;
    return section_of(row).get_string(own);
}

bool BranchPorts::contains(int4 type) const
{
    return every || std::find(types.begin(), types.end(), type) != types.end();
}

bool validate_datalogger_file_name(const DataloggerRow& row, const StrAsc& file_name, StrAsc& message)
{
    message.clear();
    // Letter case is compared by ASCII rules, whatever the locale.
    const uint4 colon = file_name.find(":");
    bool refused = false;
    if (colon >= file_name.length()) {
        message = datalogger_text(row, 5);
        refused = true;
    } else {
        StrAsc drive;
        file_name.sub(drive, 0, colon);
        const bool known = std::any_of(row.file_devices.begin(), row.file_devices.end(),
                                       [&](const char* device) { return drive.compare(device, false) == 0; });
        if (!known) {
            message = datalogger_text(row, 5);
            refused = true;
        } else if (colon + 1 == file_name.length()) {
            message = datalogger_text(row, 7);
            refused = true;
        }
    }
    if (file_name.find(".tdf", 0, false) < file_name.length()) {
        message = datalogger_text(row, 8);
        refused = true;
    }
    return !refused;
}

StrAsc network_map_name(const DeviceBase& device)
{
    const Station* station = device.get_station();
    if (station == nullptr)
        throw std::invalid_argument(std::string("The device \"") + device.get_name().c_str() +
                                    "\" belongs to no station");
    // Made once for each device an export writes: no texts between.
    StrAsc name;
    if (const Model* model = station->get_model(); model != nullptr && !model->get_model_prefix().empty()) {
        name.append(model->get_model_prefix().c_str());
        name.append('_');
    }
    name.append(station->get_name().c_str());
    const auto& devices = station->get_devices();
    if (devices.empty() || devices.front().get_rep() != &device) {
        name.append('-');
        name.append(device.get_name().c_str());
    }
    return name;
}

StrAsc station_map_name(const DeviceBase& device)
{
    std::string name;
    if (const Model* model = device.get_model(); model != nullptr && !model->get_model_prefix().empty())
        name = std::string(model->get_model_prefix().c_str()) + "_";
    if (const Station* station = device.get_station())
        name += station->get_name().c_str();
    return StrAsc(name.c_str());
}

void hold_activity(std::vector<SharedPtr<ActivityBase>>& held, const DeviceBase& device, ActivityBase& activity)
{
    auto same = [&](const SharedPtr<ActivityBase>& one) { return one.get_rep() == &activity; };
    if (std::any_of(held.begin(), held.end(), same))
        return;
    // The plan holds every activity it hands over.
    if (const Model* model = device.get_model()) {
        auto found = std::find_if(model->get_activities().begin(), model->get_activities().end(), same);
        if (found != model->get_activities().end())
            held.push_back(*found);
    }
}

void release_activity(std::vector<SharedPtr<ActivityBase>>& held, const ActivityBase& activity)
{
    auto found = std::find_if(held.begin(), held.end(),
                              [&](const SharedPtr<ActivityBase>& one) { return one.get_rep() == &activity; });
    if (found != held.end())
        held.erase(found);
}

namespace {

const StrUni device_tag(u"device");
const StrUni name_attribute(u"name");
const StrUni type_attribute(u"type");

// The name and type of a "device" element, or false for another element.
bool device_name_and_type(Xml::Element& element, const StrUni*& name, const StrUni*& type)
{
    if (element.get_name() != device_tag)
        return false;
    auto named = element.find_attr(name_attribute);
    if (named == element.attr_end())
        return false;
    auto typed = element.find_attr(type_attribute);
    if (typed == element.attr_end())
        return false;
    name = &named->second;
    type = &typed->second;
    return true;
}

// The search below, with the wanted texts made once: each element, then
// its subtree, in document order.
SharedPtr<Xml::Element> find_map_device_below(Xml::Element& root, const StrUni& name, const StrUni& type)
{
    for (auto& child : root) {
        const StrUni* child_name = nullptr;
        const StrUni* child_type = nullptr;
        if (device_name_and_type(*child, child_name, child_type) && *child_name == name && *child_type == type)
            return child;
        if (child->child_count() != 0)
            if (SharedPtr<Xml::Element> found = find_map_device_below(*child, name, type))
                return found;
    }
    return {};
}

// Name and type as one key into scratch, folded as the texts' equality
// folds them: an XML text never holds a NUL.
void index_key(const StrUni& name, const StrUni& type, std::vector<char16_t>& scratch)
{
    scratch.clear();
    for (char16_t c : type.view())
        scratch.push_back(char16_t(Platform::to_upper_wide(c)));
    scratch.push_back(u'\0');
    for (char16_t c : name.view())
        scratch.push_back(char16_t(Platform::to_upper_wide(c)));
}

std::size_t key_hash(const std::vector<char16_t>& key)
{
    return std::hash<std::u16string_view>()(std::u16string_view(key.data(), key.size()));
}

thread_local NetworkMapIndex* innermost_index = nullptr;

} // namespace

NetworkMapIndex::NetworkMapIndex(Xml::Element& root) : root(root), outer(innermost_index)
{
    // The order of the search: an element before its subtree, so the
    // first of a name and type is the one kept.
    std::vector<std::pair<Xml::Element*, Xml::Element::iterator>> stack{{&root, root.begin()}};
    while (!stack.empty()) {
        auto& [element, next] = stack.back();
        if (next == element->end()) {
            stack.pop_back();
            continue;
        }
        const SharedPtr<Xml::Element>& child = *next++;
        added(child);
        if (child->child_count() != 0)
            stack.emplace_back(child.get(), child->begin());
    }
    innermost_index = this;
}

NetworkMapIndex::~NetworkMapIndex()
{
    innermost_index = outer;
}

NetworkMapIndex* NetworkMapIndex::open_for(const Xml::Element& root)
{
    for (NetworkMapIndex* index = innermost_index; index != nullptr; index = index->outer)
        if (&index->root == &root)
            return index;
    return nullptr;
}

const NetworkMapIndex::Entry* NetworkMapIndex::find_key(std::size_t hash) const
{
    if (slots.empty())
        return nullptr;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask; slots[at] != 0; at = (at + 1) & mask) {
        const Entry& entry = entries[slots[at] - 1];
        if (entry.hash == hash && entry.element && entry.length == scratch.size() &&
            std::equal(scratch.begin(), scratch.end(), keys.begin() + entry.start))
            return &entry;
    }
    return nullptr;
}

void NetworkMapIndex::place(uint4 entry)
{
    const std::size_t mask = slots.size() - 1;
    std::size_t at = entries[entry].hash & mask;
    while (slots[at] != 0)
        at = (at + 1) & mask;
    slots[at] = entry + 1;
}

void NetworkMapIndex::add_key(const SharedPtr<Xml::Element>& element)
{
    const std::size_t hash = key_hash(scratch);
    if (find_key(hash) != nullptr)
        return;
    if (2 * (entries.size() + 1) > slots.size()) {
        // Grown, the removed entries' slots are left out.
        std::size_t count = 64;
        while (count < 4 * (entries.size() + 1))
            count *= 2;
        slots.assign(count, 0);
        for (uint4 i = 0; i < entries.size(); ++i)
            if (entries[i].element)
                place(i);
    }
    entries.push_back({hash, uint4(keys.size()), uint4(scratch.size()), element});
    keys.insert(keys.end(), scratch.begin(), scratch.end());
    place(uint4(entries.size() - 1));
}

SharedPtr<Xml::Element> NetworkMapIndex::find(const StrUni& name, const StrUni& type) const
{
    index_key(name, type, scratch);
    const Entry* found = find_key(key_hash(scratch));
    return found == nullptr ? SharedPtr<Xml::Element>() : found->element;
}

bool NetworkMapIndex::find_ascii(const StrAsc& name, uint4 type, SharedPtr<Xml::Element>& found) const
{
    const auto* text = reinterpret_cast<const unsigned char*>(name.data());
    if (!std::all_of(text, text + name.length(), [](unsigned char c) { return c < 0x80; }))
        return false;
    // The key index_key makes of the texts: plain ASCII decodes to itself.
    char digits[16];
    const char* const digits_end = std::to_chars(digits, digits + sizeof digits, type).ptr;
    scratch.assign(static_cast<const char*>(digits), digits_end);
    scratch.push_back(u'\0');
    for (uint4 i = 0; i < name.length(); ++i)
        scratch.push_back(char16_t(Platform::to_upper_wide(text[i])));
    if (const Entry* held = find_key(key_hash(scratch)))
        found = held->element;
    return true;
}

void NetworkMapIndex::added(const SharedPtr<Xml::Element>& device)
{
    const StrUni* name = nullptr;
    const StrUni* type = nullptr;
    if (device && device_name_and_type(*device, name, type)) {
        index_key(*name, *type, scratch);
        add_key(device);
    }
}

void NetworkMapIndex::removed(const Xml::Element& device)
{
    for (auto held = hops.begin(); held != hops.end();)
        if (held->second.get() == &device || held->first.parent == &device)
            held = hops.erase(held);
        else
            ++held;
    for (Entry& entry : entries)
        if (entry.element.get() == &device) {
            entry.element = SharedPtr<Xml::Element>();
            return;
        }
}

std::size_t NetworkMapIndex::HopHash::operator()(const Hop& hop) const noexcept
{
    std::size_t seed = 0;
    for (const void* part : {hop.device, hop.stack, static_cast<const void*>(hop.parent), hop.server, hop.link})
        seed ^= std::hash<const void*>()(part) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}

const SharedPtr<Xml::Element>* NetworkMapIndex::recall(const Hop& hop) const
{
    auto found = hops.find(hop);
    return found == hops.end() ? nullptr : &found->second;
}

void NetworkMapIndex::remember(const Hop& hop, const SharedPtr<Xml::Element>& element)
{
    hops.insert_or_assign(hop, element);
}

SharedPtr<Xml::Element> find_device_element(Xml::Element& root, const StrAsc& name, uint4 type)
{
    const NetworkMapIndex* index = NetworkMapIndex::open_for(root);
    SharedPtr<Xml::Element> found;
    if (index != nullptr && index->find_ascii(name, type, found))
        return found;
    const StrUni wanted_name(name, true);
    const StrUni wanted_type(decimal(type).c_str(), true);
    if (index != nullptr)
        return index->find(wanted_name, wanted_type);
    return find_map_device_below(root, wanted_name, wanted_type);
}

void add_map_setting(Xml::Element& device_element, uint4 id, const StrAsc& value)
{
    // As find_elem(u"settings", 0, true) without a copy of the holder.
    static const StrUni holder_name(u"settings");
    static const StrUni setting_name(u"setting");
    Xml::Element* settings = nullptr;
    for (const SharedPtr<Xml::Element>& child : device_element)
        if (child->get_name() == holder_name) {
            settings = child.get();
            break;
        }
    if (settings == nullptr)
        settings = device_element.add_child(SharedPtr<Xml::Element>::make(holder_name)).get();
    // An export makes these by the thousand: the id's node in the
    // element's own allocation, the id's digits without a stream.
    SharedPtr<Xml::Element> setting = Xml::Element::make_with_attributes(setting_name, 1);
    setting->get_cdata().append_utf8(value.data(), value.length());
    char digits[16];
    const char* const digits_end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    StrUni& id_text = setting->get_attr_str(u"id");
    for (const char* digit = digits; digit != digits_end; ++digit)
        id_text.append(char16_t(*digit));
    settings->add_child(std::move(setting));
}

void add_network_map_entry(Xml::Element& root, Xml::Element& branch, const SharedPtr<Xml::Element>& element,
                           DeviceBase& device, DeviceBase& partner)
{
    branch.add_child(element);
    NetworkMapIndex* index = NetworkMapIndex::open_for(root);
    if (index != nullptr)
        index->added(element);
    try {
        device.make_network_map_settings(*element, partner);
    } catch (...) {
        // All or nothing: the entry goes again with its settings.
        if (index != nullptr)
            index->removed(*element);
        for (auto child = branch.begin(); child != branch.end(); ++child)
            if (child->get_rep() == element.get_rep()) {
                branch.erase_child(child);
                break;
            }
        throw;
    }
}

const PelgramRoute* find_pelgram_route(const DeviceBase& device, const DeviceBase& target)
{
    const Model* model = device.get_model();
    if (model == nullptr)
        return nullptr;
    const PelgramNetwork& network = model->get_pelgram_network();
    auto found = network.find_route(&device, &target);
    if (found == network.get_routes().end())
        return nullptr;
    if (found->second == nullptr)
        throw SharedPtrException<PelgramRoute>();
    return found->second;
}

bool is_polled(const DeviceBase& device, const std::vector<SharedPtr<ActivityBase>>& own_list)
{
    auto aims_here = [&](const SharedPtr<ActivityBase>& activity) {
        return activity->get_kind() == activity_scheduled_poll && activity->get_target() == &device;
    };
    // The plan's list: a model that keeps only what it starts never holds
    // the server's poll of it. While a walk has the plan's activities by
    // device, the device's own.
    if (const Model* model = device.get_model()) {
        if (const PlanStationsScope* scope = PlanStationsScope::open_for(*model)) {
            const auto& own = scope->activities_of(device);
            return std::any_of(own.begin(), own.end(), aims_here);
        }
        return std::any_of(model->get_activities().begin(), model->get_activities().end(), aims_here);
    }
    return std::any_of(own_list.begin(), own_list.end(), aims_here);
}

template <typename Base>
bool DataloggerDevice<Base>::set_router(bool value)
{
    if (value != router) {
        router = value;
        this->mark_changed(true, true);
    }
    return true;
}

template <typename Base>
bool DataloggerDevice<Base>::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    const int4 a = arriving.get_type_id();
    const int4 b = leaving.get_type_id();
    return std::any_of(row.relay_pairs.begin(), row.relay_pairs.end(), [&](const std::pair<int4, int4>& pair) {
        return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
    });
}

template <typename Base>
SharedPtr<ActivityBase> DataloggerDevice<Base>::create_activity(DeviceBase& target, uint4 kind)
{
    if (!holds_kind(row.made_kinds, kind))
        return {};
    return make_data_activity<ActSetVariable, ActGetVariable, ActOneWayData, ActCallback>(*this, target, kind);
}

template <typename Base>
bool DataloggerDevice<Base>::supports_activity(uint4 kind) const
{
    return holds_kind(row.accepted_kinds, kind);
}

template <typename Base>
void DataloggerDevice<Base>::make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target)
{
    for (uint4 kind : row.proposal_order) {
        const bool exists = std::any_of(activities.begin(), activities.end(), [&](const SharedPtr<ActivityBase>& held) {
            return held->get_kind() == kind && held->get_target() == &target;
        });
        if (exists || !target.supports_activity(kind))
            continue;
        if (SharedPtr<ActivityBase> made = create_activity(target, kind))
            out.push_back(made);
    }
}

template <typename Base>
void DataloggerDevice<Base>::on_activity_added(ActivityBase& activity)
{
    if (row.source_only_list && activity.get_source() != this)
        return;
    // Held once, though a device may be both source and target; the plan
    // holds every activity it hands over.
    auto same = [&](const SharedPtr<ActivityBase>& held) { return held.get_rep() == &activity; };
    if (std::any_of(activities.begin(), activities.end(), same))
        return;
    // From the end: the plan tells of an activity just after appending it.
    if (Model* model = this->get_model()) {
        auto found = std::find_if(model->get_activities().rbegin(), model->get_activities().rend(), same);
        if (found != model->get_activities().rend())
            activities.push_back(*found);
    }
}

template <typename Base>
void DataloggerDevice<Base>::on_activity_removed(ActivityBase& activity)
{
    auto found = std::find_if(activities.begin(), activities.end(),
                              [&](const SharedPtr<ActivityBase>& held) { return held.get_rep() == &activity; });
    if (found != activities.end())
        activities.erase(found);
}

template <typename Base>
bool DataloggerDevice<Base>::validate_file_name(const StrAsc& file_name, StrAsc& message) const
{
    if (row.file_devices.empty())
        return Base::validate_file_name(file_name, message);
    return validate_datalogger_file_name(row, file_name, message);
}

template <typename Base>
StrAsc DataloggerDevice<Base>::get_file_name_help() const
{
    return row.file_devices.empty() ? Base::get_file_name_help() : datalogger_text(row, 3);
}

template <typename Base>
StrAsc DataloggerDevice<Base>::get_file_count_help() const
{
    return row.file_devices.empty() ? Base::get_file_count_help() : datalogger_text(row, 4);
}

template <typename Base>
SharedPtr<Xml::Element> DataloggerDevice<Base>::make_network_map(const SharedPtr<Xml::Element>& root,
                                                                  ProtocolStack& stack,
                                                                  const SharedPtr<Xml::Element>& parent,
                                                                  DeviceBase& server, const PelgramLink& hop)
{
    // The base checks that both are in the plan and the stack is ours.
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    SharedPtr<Xml::Element> branch = server.make_pelgram_port_element(root, parent, hop);
    if (!branch)
        throw SharedPtrException<Xml::Element>();
    const StrAsc name = network_map_name(*this);
    if (SharedPtr<Xml::Element> found = find_device_element(*root, name, row.map_type)) {
        const int4 type = stack.get_type_id();
        if (row.found_gives_branch.contains(type))
            return branch;
        return found;
    }
    SharedPtr<Xml::Element> element = Xml::Element::make_with_attributes(u"device", 2);
    element->set_attr_uint4(row.map_type, u"type");
    element->set_attr_str(name, u"name");
    add_map_setting(*element, MapSetting::pelgram_node_identifier,
                    StrAsc(decimal(this->get_pelgram_address(&stack)).c_str()));
    add_map_setting(*element, MapSetting::block_mode_callback_enabled, "true");
    add_map_setting(*element, MapSetting::user_description, this->get_station()->get_notes());
    add_map_setting(*element, MapSetting::pelgram_encryption_key, this->get_pelgram_encryption_key());
    add_map_setting(*element, MapSetting::security_code, StrAsc(decimal(this->get_security_code(1)).c_str()));
    const uint4 packet_size = stack.get_max_packet_size();
    if (packet_size != no_value)
        add_map_setting(*element, MapSetting::max_packet_size, StrAsc(decimal(packet_size).c_str()));
    add_network_map_entry(*root, *branch, element, *this, server);
    return element;
}

template <typename Base>
void DataloggerDevice<Base>::make_network_map_settings(Xml::Element& device_element, DeviceBase& partner)
{
    const bool polled = is_polled(*this, activities);
    DeviceBase::make_network_map_settings(device_element, partner);
    if (!polled)
        add_map_setting(device_element, MapSetting::collect_schedule, disabled_collect_schedule);
}

template class DataloggerDevice<DeviceBase>;
template class DataloggerDevice<TcpIpHost>;

StrAsc DataloggerHost::get_tcp_member_name(const TcpStackMember& member) const
{
    const SharedPtr<IpInterface>& iface = member.get_interface();
    if (!iface)
        throw SharedPtrException<IpInterface>();
    return iface->get_name();
}

} // namespace Tev::Rezevud
