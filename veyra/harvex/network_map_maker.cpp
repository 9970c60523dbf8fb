#include "veyra/harvex/network_map_maker.h"

#include "veyra/harvex/map_changes.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace Veyra::Harvex {

using Maker = XmlNetworkMapMakerClient;

namespace XmlNetworkMapMakerHelpers {

event_complete::event_complete(XmlNetworkMapMaker* maker, XmlNetworkMapMakerClient* client, uint4 outcome,
                               const MapXml::ElementHandle& document)
    : Event(event_id, maker), maker(maker), client(client), outcome(outcome), document(document)
{
}

} // namespace XmlNetworkMapMakerHelpers

XmlNetworkMapMaker::XmlNetworkMapMaker() = default;

XmlNetworkMapMaker::~XmlNetworkMapMaker()
{
    XmlNetworkMapMaker::finish();
}

void XmlNetworkMapMaker::set_read_collect_areas(bool read)
{
    check_setter();
    read_collect_areas = read;
}

void XmlNetworkMapMaker::start(XmlNetworkMapMakerClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client, "invalid client pointer");
    root = MapXml::ElementHandle();
    begin_transaction(new_client, [&] { ClientBase::start(router); });
}

void XmlNetworkMapMaker::start(XmlNetworkMapMakerClient* new_client, ClientBase* other_client)
{
    check_start(new_client, "invalid client pointer");
    root = MapXml::ElementHandle();
    begin_transaction(new_client, [&] { ClientBase::start(other_client); });
}

void XmlNetworkMapMaker::release_steps()
{
    // Each step's own session ends with it.
    auto end = [](auto& step) {
        if (step != nullptr)
            step->finish();
        step = {};
    };
    end(lister);
    end(server_settings_enumerator);
    end(area_enumerator);
    end(areas_enumerator);
    end(device_enumerator);
    end(mapper);
    for (auto& step : retired)
        step->finish();
    retired.clear();
}

void XmlNetworkMapMaker::finish()
{
    release_steps();
    pending_devices.clear();
    pending_areas.clear();
    open_branch.clear();
    Transaction::finish();
}

void XmlNetworkMapMaker::format_outcome(std::ostream& out, uint4 outcome)
{
    if (outcome >= Maker::outcome_invalid_logon && outcome <= Maker::outcome_server_security_blocked)
        ClientBase::format_failure(out, outcome - 1);
    else
        ClientBase::format_failure(out, ClientBase::failure_unknown);
}

void XmlNetworkMapMaker::complete(uint4 outcome)
{
    if (transaction_state == state_standby || transaction_state == state_complete)
        return;
    transaction_state = state_complete;
    MapXml::ElementHandle const document = outcome == Maker::outcome_success ? root : MapXml::ElementHandle();
    post_quietly(new XmlNetworkMapMakerHelpers::event_complete(this, client, outcome, document));
}

void XmlNetworkMapMaker::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* completed = dynamic_cast<XmlNetworkMapMakerHelpers::event_complete*>(event.get_rep());
    if (completed == nullptr || transaction_state == state_standby)
        return;
    finish();
    if (Tev::InstanceValidator::is_valid_instance<XmlNetworkMapMakerClient>(completed->client))
        completed->client->on_complete(this, completed->outcome, completed->document);
}

template <typename Step>
void XmlNetworkMapMaker::retire(Tev::SharedPtr<Step>& step)
{
    if (step == nullptr)
        return;
    // Kept until the next step has started (start_step lets the older ones
    // go): the newest may be the step whose callback runs now.
    step->finish();
    retired.push_back(step);
    step = {};
}

template <typename Step, typename Client>
void XmlNetworkMapMaker::start_step(Tev::SharedPtr<Step>& step, Client* as_client, ClientBase* over)
{
    try {
        // A device's step needs no log-on of its own: its device session is
        // attached over the mapper's, two messages fewer each device.
        if constexpr (std::is_base_of_v<Device::DeviceBase, Step>)
            step->set_attach_over_other(true);
        step->start(as_client, over);
    } catch (const std::exception&) {
        complete(Maker::outcome_failure);
    }
    // Retired steps older than the newest two are done with; let go once the
    // step's first messages have left, not before.
    if (retired.size() > 2)
        retired.erase(retired.begin(), retired.end() - 2);
}

// ---------------------------------------------------------------- log-on, modem types, server settings

void XmlNetworkMapMaker::on_clientbase_ready()
{
    if (transaction_state != state_logging_on)
        return;
    transaction_state = state_modem_types;
    lister = Tev::SharedPtr<ModemTypesLister>(new ModemTypesLister);
    start_step(lister, static_cast<ModemTypesListerClient*>(this), this);
}

void XmlNetworkMapMaker::on_clientbase_failure(uint4 code)
{
    complete(code >= 1 && code <= 4 ? code + 1 : uint4(Maker::outcome_failure));
}

void XmlNetworkMapMaker::on_complete(ModemTypesLister* from, uint4)
{
    // Whatever the listing's outcome, the types it holds are written.
    if (transaction_state != state_modem_types || from != lister.get())
        return;
    root = MapXml::ElementHandle(new Tev::Xml::Element(MapXml::network_map));
    MapXml::ElementHandle types = MapXml::append_element(*root, MapXml::custom_modem_types);
    for (const ModemTypeInfo& info : lister->get_results())
        if (info.custom)
            MapXml::append_custom_modem(*types, info.name, info.reset, info.init);
    retire(lister);
    transaction_state = state_server_settings;
    server_settings_enumerator = Tev::SharedPtr<SettingsEnumerator>(new SettingsEnumerator);
    start_step(server_settings_enumerator, static_cast<Harvex::SettingsEnumeratorClient*>(this), this);
}

void XmlNetworkMapMaker::take_setting(const MapXml::ElementHandle& settings, const SettingHandle& setting)
{
    if (settings != nullptr && setting != nullptr)
        MapXml::append_setting(*settings, *setting, setting_text);
}

void XmlNetworkMapMaker::on_setting_changed(SettingsEnumerator* from, const SettingHandle& setting)
{
    // Changes told after the first list are not taken: the document does
    // not change once it is handed out.
    if (transaction_state != state_server_settings || from != server_settings_enumerator.get())
        return;
    if (server_settings == nullptr || server_settings->get_parent() != root.get())
        server_settings = MapXml::append_element(*root, MapXml::settings);
    take_setting(server_settings, setting);
}

void XmlNetworkMapMaker::on_started(SettingsEnumerator* from)
{
    if (transaction_state != state_server_settings || from != server_settings_enumerator.get())
        return;
    retire(server_settings_enumerator);
    server_settings = {};
    transaction_state = state_network_map;
    mapper = Tev::SharedPtr<NetworkMapper>(new NetworkMapper);
    start_step(mapper, static_cast<NetworkMapperClient*>(this), this);
}

void XmlNetworkMapMaker::on_failure(SettingsEnumerator* from, uint4)
{
    if (from == server_settings_enumerator.get())
        complete(Maker::outcome_failure);
}

// ---------------------------------------------------------------- the map

void XmlNetworkMapMaker::on_notify(NetworkMapper* from, uint4, uint4, bool, uint4 count)
{
    if (transaction_state != state_network_map || from != mapper.get())
        return;
    if (count == 0)
        complete(Maker::outcome_success);
}

void XmlNetworkMapMaker::on_device(NetworkMapper* from, uint4 device_type, uint4 identifier, const StrUni& name,
                                   uint4 depth, bool last)
{
    if (transaction_state != state_network_map || from != mapper.get())
        return;
    // The nearest earlier device shallower than this one: those at its depth
    // or deeper can parent nothing after it.
    while (!open_branch.empty() && open_branch.back().first >= depth)
        open_branch.pop_back();
    Tev::Xml::Element& parent = open_branch.empty() ? *root : *open_branch.back().second;
    MapXml::ElementHandle device = MapXml::append_device(parent, name, device_type, depth, identifier);
    open_branch.emplace_back(depth, device);
    pending_devices.push_back({device, name, device_type});
    if (last) {
        open_branch.clear();
        next_device();
    }
}

void XmlNetworkMapMaker::on_failure(NetworkMapper* from, uint4 failure)
{
    if (from != mapper.get())
        return;
    // Once the map is in, the mapper sends nothing: a refusal on its session
    // answers a device step's attach, a failure of that step.
    if (transaction_state >= state_device_settings && failure != ClientBase::failure_session_broken) {
        complete(Maker::outcome_failure);
        return;
    }
    complete(failure >= 1 && failure <= 4 ? failure + 1 : uint4(Maker::outcome_failure));
}

// ---------------------------------------------------------------- each device

void XmlNetworkMapMaker::next_device()
{
    if (pending_devices.empty()) {
        retire(device_enumerator);
        complete(Maker::outcome_success);
        return;
    }
    // The last device's session closes first, and the server takes that up
    // while this device's step is made ready.
    retire(device_enumerator);
    const PendingDevice& device = pending_devices.front();
    Tev::SharedPtr<Device::SettingsEnumerator> next(new Device::SettingsEnumerator);
    // Its list is read here once the next device has been asked for.
    next->set_first_list_unread(true);
    current_settings = MapXml::append_element(*device.element, MapXml::settings);
    transaction_state = state_device_settings;
    try {
        next->set_device_name(device.name);
    } catch (const std::exception&) {
        complete(Maker::outcome_failure);
        return;
    }
    device_enumerator = next;
    start_step(device_enumerator, static_cast<Device::SettingsEnumeratorClient*>(this), mapper.get());
}

void XmlNetworkMapMaker::on_setting_changed(Device::SettingsEnumerator* from, const SettingHandle& setting)
{
    if (transaction_state == state_device_settings && from == device_enumerator.get())
        take_setting(current_settings, setting);
}

void XmlNetworkMapMaker::on_started(Device::SettingsEnumerator* from)
{
    if (transaction_state != state_device_settings || from != device_enumerator.get())
        return;
    // The enumerator is finished (its session closed) right before the next
    // step starts. Its list, which it left unread, is read and goes into the
    // document once the next step has been asked for, while the server
    // works on that: the reading waits on the server either way.
    MapXml::ElementHandle const settings = current_settings;
    std::optional<Tev::Messaging::Message> list = from->take_first_list();
    SettingFactoryHandle const factory = from->get_setting_factory();
    after_device_settings();
    // A list cut short gives the settings before the cut, as the enumerator
    // would have reported them.
    if (list && factory != nullptr)
        read_settings_list(*list, *factory, [&](const SettingHandle& setting) { take_setting(settings, setting); });
}

void XmlNetworkMapMaker::after_device_settings()
{
    const PendingDevice& device = pending_devices.front();
    if (!read_collect_areas || !is_station_type(device.type)) {
        pending_devices.pop_front();
        next_device();
        return;
    }
    device_enumerator->finish();
    current_areas = MapXml::append_element(*device.element, MapXml::collect_areas);
    pending_areas.clear();
    retire(areas_enumerator);
    areas_enumerator = Tev::SharedPtr<Device::CollectAreasEnumerator>(new Device::CollectAreasEnumerator);
    transaction_state = state_collect_areas;
    areas_enumerator->set_device_name(device.name);
    start_step(areas_enumerator, static_cast<Device::CollectAreasEnumeratorClient*>(this), mapper.get());
}

void XmlNetworkMapMaker::on_failure(Device::SettingsEnumerator* from, uint4)
{
    if (from == device_enumerator.get())
        complete(Maker::outcome_failure);
}

// ---------------------------------------------------------------- collect areas

void XmlNetworkMapMaker::on_area_added(Device::CollectAreasEnumerator* from, const StrUni& name, uint4 persistence,
                                       uint4)
{
    if (transaction_state != state_collect_areas || from != areas_enumerator.get())
        return;
    if (persistence != 1 && persistence != 2)
        return;
    pending_areas.push_back({MapXml::append_collect_area(*current_areas, name, persistence), name});
}

void XmlNetworkMapMaker::on_started(Device::CollectAreasEnumerator* from)
{
    if (transaction_state != state_collect_areas || from != areas_enumerator.get())
        return;
    // Areas added after the first list are not taken.
    areas_enumerator->finish();
    next_area();
}

void XmlNetworkMapMaker::on_failure(Device::CollectAreasEnumerator* from, uint4)
{
    if (from == areas_enumerator.get())
        complete(Maker::outcome_failure);
}

void XmlNetworkMapMaker::next_area()
{
    if (pending_areas.empty()) {
        pending_devices.pop_front();
        next_device();
        return;
    }
    const PendingArea& area = pending_areas.front();
    retire(area_enumerator);
    area_enumerator =
        Tev::SharedPtr<Device::CollectArea::SettingsEnumerator>(new Device::CollectArea::SettingsEnumerator);
    current_settings = MapXml::append_element(*area.element, MapXml::settings);
    transaction_state = state_area_settings;
    try {
        area_enumerator->set_device_name(pending_devices.front().name);
        area_enumerator->set_area_name(area.name);
    } catch (const std::exception&) {
        complete(Maker::outcome_failure);
        return;
    }
    start_step(area_enumerator, static_cast<Device::CollectArea::SettingsEnumeratorClient*>(this), mapper.get());
}

void XmlNetworkMapMaker::on_setting_changed(Device::CollectArea::SettingsEnumerator* from,
                                            const SettingHandle& setting)
{
    if (transaction_state == state_area_settings && from == area_enumerator.get())
        take_setting(current_settings, setting);
}

void XmlNetworkMapMaker::on_started(Device::CollectArea::SettingsEnumerator* from)
{
    if (transaction_state != state_area_settings || from != area_enumerator.get())
        return;
    area_enumerator->finish();
    pending_areas.pop_front();
    next_area();
}

void XmlNetworkMapMaker::on_failure(Device::CollectArea::SettingsEnumerator* from, uint4)
{
    if (from == area_enumerator.get())
        complete(Maker::outcome_failure);
}

} // namespace Veyra::Harvex
