#include "rezevud/model/plan_xml.h"

#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/rezevud_strings.h"

#include <stdexcept>
#include <unordered_map>

namespace Tev::Rezevud {

void Model::write_xml(Xml::Element& element)
{
    auto stations_element = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"stations")));
    auto links_element = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"links")));
    auto activities_element = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"activities")));
    element.set_attr_uint4(last_id, u"last-id");
    element.set_attr_uint2(last_pelgram_address_given, u"last-pelgram-address");
    element.set_attr_uint2(last_bmp1_address, u"last-bmp1-address");
    adopt_child(element, app_info);
    element.set_attr_str(model_prefix, u"model-prefix");
    for (const auto& station : stations) {
        auto child = stations_element->add_child(SharedPtr<Xml::Element>::make(StrUni(u"station")));
        station->write_xml(*child);
    }
    for (const auto& link : links) {
        auto child = links_element->add_child(SharedPtr<Xml::Element>::make(StrUni(u"link")));
        link->write_xml(*child);
    }
    for (const auto& activity : activities) {
        auto child = activities_element->add_child(SharedPtr<Xml::Element>::make(StrUni(u"activity")));
        child->set_attr_uint4(activity->get_source()->get_id(), u"source-id");
        child->set_attr_uint4(activity->get_target()->get_id(), u"target-id");
        child->set_attr_uint4(activity->get_kind(), u"type");
        activity->write_xml(*child);
    }
    changed = false;
}

uint4 Model::read_xml(Xml::Element& element)
{
    tell_clients([&](ModelClient& client) { client.on_load_begin(*this); });
    // Built apart: when the file fails half-way, none of it reaches this
    // model and its clients.
    Model fresh;
    // Its agents sit the reading out as this model's do.
    fresh.tell_clients([&](ModelClient& client) { client.on_load_begin(fresh); });
    uint4 dropped = fresh.read_content(element);
    for (auto& station : fresh.stations) {
        station->set_model(this);
        stations.push_back(station);
    }
    fresh.stations.clear();
    for (auto& link : fresh.links)
        links.push_back(link);
    fresh.links.clear();
    activities = std::move(fresh.activities);
    fresh.activities.clear();
    app_info = fresh.app_info;
    last_id = fresh.last_id;
    last_pelgram_address_given = fresh.last_pelgram_address_given;
    last_bmp1_address = fresh.last_bmp1_address;
    model_prefix = fresh.model_prefix;
    set_changed(false);
    tell_clients([&](ModelClient& client) { client.on_load_end(*this); });
    return dropped;
}

uint4 Model::read_content(Xml::Element& element)
{
    auto stations_element = element.find_elem(StrUni(u"stations"), 0, true);
    auto links_element = element.find_elem(StrUni(u"links"), 0, true);
    app_info = take_kept_element(element, u"app-info");
    last_id = element.get_attr_uint4(u"last-id");
    last_pelgram_address_given = element.get_attr_uint2(u"last-pelgram-address");
    if (element.has_attr(u"model-prefix"))
        element.get_attr_str(model_prefix, u"model-prefix");
    if (element.has_attr(u"last-bmp1-address"))
        last_bmp1_address = element.get_attr_uint2(u"last-bmp1-address");

    // Lookups by identifier while reading: a plan of thousands of stations
    // would otherwise search the lists once a link and once an activity.
    // The first station or device with an identifier is the one found, as
    // the list searches find it.
    std::unordered_map<uint4, Station*> station_by_id;
    for (auto& child : *stations_element) {
        auto station = SharedPtr<Station>::make(child->get_attr_uint4(u"id"));
        station->set_model(this);
        station->read_xml(*child);
        station_by_id.emplace(station->get_id(), station.get());
        stations.push_back(station);
    }
    for (auto& child : *links_element) {
        auto station_of = [&](const char16_t* attribute) {
            auto found = station_by_id.find(child->get_attr_uint4(attribute));
            if (found == station_by_id.end())
                throw std::invalid_argument(
                    read_error_text(model_text(ModelText::no_station_with_id), *child, attribute).c_str());
            return found->second;
        };
        auto device_of = [&](Station& station, const char16_t* attribute) -> DeviceBase& {
            DeviceBase* device = station.find_device_or_null(child->get_attr_uint4(attribute));
            if (device == nullptr)
                throw std::invalid_argument(read_error_text("invalid device identifier", *child, attribute).c_str());
            return *device;
        };
        Station* station1 = station_of(u"station1-id");
        Station* station2 = station_of(u"station2-id");
        // A link of a device left out goes with it.
        if (station1->left_out(child->get_attr_uint4(u"device1-id")) ||
            station2->left_out(child->get_attr_uint4(u"device2-id")))
            continue;
        DeviceBase& device1 = device_of(*station1, u"device1-id");
        DeviceBase& device2 = device_of(*station2, u"device2-id");
        links.push_back(SharedPtr<DeviceLink>::make(device1, device2, *child));
    }

    std::unordered_map<uint4, DeviceBase*> device_by_id;
    for (const auto& station : stations)
        for (const auto& device : station->get_devices())
            device_by_id.emplace(device->get_id(), device.get());
    auto activities_element = element.find_elem(StrUni(u"activities"), 0, true);
    activities.clear();
    uint4 dropped = 0;
    for (auto& child : *activities_element) {
        uint4 source_id = child->get_attr_uint4(u"source-id");
        uint4 target_id = child->get_attr_uint4(u"target-id");
        uint4 kind = child->get_attr_uint4(u"type");
        auto source = device_by_id.find(source_id);
        auto target = device_by_id.find(target_id);
        SharedPtr<ActivityBase> activity;
        if (source != device_by_id.end() && target != device_by_id.end())
            activity = source->second->create_activity(*target->second, kind);
        if (!activity) {
            ++dropped;
            continue;
        }
        activity->read_xml(*child);
        activities.push_back(activity);
        source->second->on_activity_added(*activity);
        target->second->on_activity_added(*activity);
    }
    return dropped;
}

void write_plan_xml(std::ostream& out, Model& model)
{
    Xml::Element root{StrUni(plan_root_name)};
    model.write_xml(root);
    root.output(out, true, 0, true, false);
}

PlanRead read_plan_xml(std::istream& in)
{
    auto root = SharedPtr<Xml::Element>::make(StrUni(plan_root_name));
    root->input(in);
    PlanRead result;
    result.model = SharedPtr<Model>::make();
    const uint8 kept_before = unreadable_secrets_kept();
    result.dropped_activities = result.model->read_xml(*root);
    for (const auto& station : result.model->get_stations())
        for (const StrAsc& device : station->get_left_out_devices())
            result.left_out_devices.push_back(device);
    // Every secret of the new model was read just now: when the read kept
    // none unreadable, no device has one to report, and a walk of every
    // layer of a large plan is spared.
    if (unreadable_secrets_kept() != kept_before)
        for (const auto& station : result.model->get_stations())
            for (const auto& device : station->get_devices())
                if (device->has_unreadable_secret())
                    result.unreadable_secrets.push_back(station->get_name() + StrAsc(":") + device->get_name());
    return result;
}

} // namespace Tev::Rezevud
