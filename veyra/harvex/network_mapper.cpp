#include "veyra/harvex/network_mapper.h"

#include "platform/text.h"

#include <set>

namespace Veyra::Harvex {

namespace {

// Whether two names differ in more than letter case.
bool names_differ(const StrUni& a, const StrUni& b)
{
    return a.length() != b.length() || a.compare(b, false) != 0;
}

// The name as names_differ compares it: names that do not differ have one key.
std::u16string name_key(const StrUni& name)
{
    std::u16string key(name.c_str(), name.length());
    for (char16_t& c : key)
        c = char16_t(Tev::Platform::to_upper_wide(c));
    return key;
}

} // namespace

bool MapNotice::read(Tev::Messaging::Message& message)
{
    records.clear();
    if (!message.read_uint4(version) || !message.read_uint4(second_value))
        return false;
    bool whole = message.read_counted(records, [&](MapRecord& record) {
        return message.read_uint4(record.device_type) && message.read_uint4(record.identifier) &&
               message.read_wstr(record.name) && message.read_uint4(record.level);
    });
    if (!whole)
        records.clear();
    return whole;
}

// ---------------------------------------------------------------- network mapper

NetworkMapper::~NetworkMapper()
{
    finish();
}

void NetworkMapper::start(NetworkMapperClient* new_client, Tev::SharedPtr<Router> router)
{
    start_run(new_client, "Invalid client pointer", [&] { ClientBase::start(router); });
}

void NetworkMapper::start(NetworkMapperClient* new_client, ClientBase* other_client)
{
    start_run(new_client, "Invalid client pointer", [&] { ClientBase::start(other_client); });
}

void NetworkMapper::format_failure(std::ostream& out, uint4 failure)
{
    if (failure <= failure_plain_logon_refused)
        ClientBase::format_failure(out, failure);
}

void NetworkMapper::on_snapshot_restored()
{
    if (transaction_state == map_advised || transaction_state == map_notified)
        post_quietly(new NetworkMapperHelpers::event_snapshot_restored(this, client, run));
}

void NetworkMapper::on_message(Router* router, Message& message)
{
    bool advising = transaction_state == map_advised || transaction_state == map_notified;
    if (message.get_message_type() != notice_type || !advising) {
        Transaction::on_message(router, message);
        return;
    }
    MapNotice notice;
    if (!notice.read(message)) {
        post_failure(failure_unknown);
        return;
    }
    auto* notify = new NetworkMapperHelpers::event_notify(this, client, run);
    notify->version = notice.version;
    notify->second_value = notice.second_value;
    notify->first = transaction_state == map_advised;
    notify->count = uint4(notice.records.size());
    transaction_state = map_notified;
    post_quietly(notify);
    for (std::size_t i = 0; i < notice.records.size(); ++i)
        post_quietly(new NetworkMapperHelpers::event_device(this, client, run, notice.records[i],
                                                            i + 1 == notice.records.size()));
}

void NetworkMapper::post_failure(uint4 failure)
{
    // Nothing more is taken once a failure is on its way.
    transaction_state = map_failed;
    post_quietly(new NetworkMapperHelpers::event_failure(this, client, run, failure));
}

void NetworkMapper::receive(Tev::SharedPtr<Tev::Event>& event)
{
    using namespace NetworkMapperHelpers;
    auto* posted = dynamic_cast<base_event*>(event.get_rep());
    if (posted == nullptr || posted->run != run || posted->client != client)
        return;
    NetworkMapperClient* to = posted->client;
    if (posted->get_type() == event_failure::event_id)
        finish();
    if (!Tev::InstanceValidator::is_valid_instance<NetworkMapperClient>(to)) {
        finish();
        return;
    }
    switch (posted->get_type()) {
    case event_failure::event_id:
        to->on_failure(this, static_cast<event_failure*>(posted)->failure);
        break;
    case event_notify::event_id: {
        auto* notify = static_cast<event_notify*>(posted);
        to->on_notify(this, notify->version, notify->second_value, notify->first, notify->count);
        break;
    }
    case event_device::event_id: {
        auto* device = static_cast<event_device*>(posted);
        const MapRecord& record = device->record;
        to->on_device(this, record.device_type, record.identifier, record.name, record.level, device->last);
        break;
    }
    case event_snapshot_restored::event_id:
        to->on_snapshot_restored(this);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- device mapper

DeviceMapper::~DeviceMapper()
{
    finish();
}

void DeviceMapper::start(DeviceMapperClient* new_client, ClientBase* other_client)
{
    start_run(new_client, "Invalid client pointer specified", [&] { ClientBase::start(other_client); });
}

bool DeviceMapper::find_device(device_handle& device, uint4 identifier) const
{
    auto found = devices.find(identifier);
    if (found == devices.end()) {
        device = device_handle();
        return false;
    }
    device = found->second;
    return true;
}

bool DeviceMapper::find_device_by_name(device_handle& device, const StrUni& name) const
{
    auto found = by_name.find(name_key(name));
    if (found == by_name.end()) {
        device = device_handle();
        return false;
    }
    device = found->second;
    return true;
}

DeviceMapper::device_handle DeviceMapper::make_device(uint4 identifier, uint4 device_type)
{
    return device_handle(new DeviceMapperHelpers::Device(identifier, device_type));
}

void DeviceMapper::on_snapshot_restored()
{
    if (transaction_state == map_advised)
        post_quietly(event_for<DeviceMapperHelpers::event_snapshot_restored>());
}

void DeviceMapper::on_message(Router* router, Message& message)
{
    if (message.get_message_type() != notice_type || transaction_state != map_advised) {
        Transaction::on_message(router, message);
        return;
    }
    MapNotice notice;
    if (!notice.read(message)) {
        // Nothing of a cut notice is taken: a device whose record is missing
        // must not be reported deleted.
        post_failure(failure_unknown);
        return;
    }
    on_notice(notice);
}

void DeviceMapper::on_notice(const MapNotice& notice)
{
    using namespace DeviceMapperHelpers;
    post_quietly(event_for<event_change_start>());
    ordered.clear();
    // Deletions follow from what this notice lists, not from version marks,
    // so a server that sends one version twice loses no deletion.
    std::set<uint4> listed;
    for (const MapRecord& record : notice.records) {
        if (!listed.insert(record.identifier).second)
            continue;   // a device listed twice is taken once, at its first place
        device_handle device;
        bool added = !find_device(device, record.identifier);
        if (added) {
            device = make_device(record.identifier, record.device_type);
            devices[record.identifier] = device;
        }
        if (names_differ(device->get_name(), record.name)) {
            if (!added) {
                auto* renamed = new event_device_renamed(this, client, run, device);
                renamed->old_name = device->get_name();
                post_quietly(renamed);
            }
            device->set_name(record.name);
        }
        device->set_version_mark(notice.version);
        device->set_level(record.level);
        if (added)
            post_quietly(new event_device_added(this, client, run, device));
        ordered.push_back(device);
    }
    for (auto it = devices.begin(); it != devices.end();) {
        if (listed.count(it->first) != 0) {
            ++it;
            continue;
        }
        post_quietly(new event_device_deleted(this, client, run, it->second));
        it = devices.erase(it);
    }
    by_name.clear();
    for (const device_handle& device : ordered)
        by_name.emplace(name_key(device->get_name()), device);
    derive_tree();
    post_quietly(event_for<event_change_complete>());
}

void DeviceMapper::derive_tree()
{
    // A device's parent is the nearest device before it (not the first) of
    // a lower level, else the first. The devices still open to be a parent,
    // levels rising: one of a level at least another's, and after it, hides
    // that one from every later device.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const device_handle& device = ordered[i];
        device->clear_children();
        // The first device has no parent: it is not its own.
        uint4 parent_id = 0;
        if (i > 0) {
            while (!open.empty() && ordered[open.back()]->get_level() >= device->get_level())
                open.pop_back();
            const device_handle& parent = open.empty() ? ordered[0] : ordered[open.back()];
            parent->add_child(device->get_identifier());
            parent_id = parent->get_identifier();
            open.push_back(i);
        }
        if (device->get_parent_id() != parent_id) {
            auto* moved = new DeviceMapperHelpers::event_device_parent_change(this, client, run, device);
            moved->old_parent_id = device->get_parent_id();
            post_quietly(moved);
            device->set_parent_id(parent_id);
        }
    }
}

void DeviceMapper::post_failure(uint4 failure)
{
    transaction_state = map_failed;
    post_quietly(new DeviceMapperHelpers::event_failure(this, client, run, failure));
}

void DeviceMapper::receive(Tev::SharedPtr<Tev::Event>& event)
{
    using namespace DeviceMapperHelpers;
    auto* posted = dynamic_cast<base_event*>(event.get_rep());
    if (posted == nullptr || posted->run != run)
        return;   // an earlier run's
    DeviceMapperClient* to = posted->client;
    if (to != client || !Tev::InstanceValidator::is_valid_instance<DeviceMapperClient>(to)) {
        finish();
        return;
    }
    uint4 type = posted->get_type();
    if (type == event_failure::event_id) {
        finish();
        to->on_failure(this, static_cast<event_failure*>(posted)->failure);
        return;
    }
    switch (type) {
    case event_change_start::event_id:
        to->on_change_start(this);
        break;
    case event_change_complete::event_id:
        to->on_change_complete(this);
        break;
    case event_snapshot_restored::event_id:
        to->on_snapshot_restored(this);
        break;
    case event_device_added::event_id:
        to->on_device_added(this, static_cast<event_device_added*>(posted)->device);
        break;
    case event_device_deleted::event_id:
        to->on_device_deleted(this, static_cast<event_device_deleted*>(posted)->device);
        break;
    case event_device_renamed::event_id: {
        auto* renamed = static_cast<event_device_renamed*>(posted);
        to->on_device_renamed(this, renamed->device, renamed->old_name);
        break;
    }
    case event_device_parent_change::event_id: {
        auto* moved = static_cast<event_device_parent_change*>(posted);
        to->on_device_parent_change(this, moved->device, moved->old_parent_id);
        break;
    }
    default:
        break;
    }
}

} // namespace Veyra::Harvex
