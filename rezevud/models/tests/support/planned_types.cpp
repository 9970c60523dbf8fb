/*
 * Builds small plans for tests out of registered device types: it lists the types that can be
 * made, puts a device in a station, and joins two sets of free stacks by trying candidate links in
 * turn. The station helpers build on one another, and both the peripheral and the
 * station-to-station links go through link_first_offered.
 */
#include "rezevud/models/tests/support/planned_types.h"

#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_link.h"
#include "rezevud/models/model_families.h"

#include <exception>

namespace Tev::Rezevud::Testing {

std::vector<uint4> made_types()
{
    register_model_families();
    std::vector<uint4> types;
    // The device made with id 1 only shows that the creator works and is dropped at once; a type
    // whose creator gives null is left out.
    for (const auto& [code, creator] : DeviceCreator::registry())
        if (SharedPtr<DeviceBase> device = creator->create_device(1))
            types.push_back(code);
    return types;
}

SharedPtr<Station> add_station_of(Model& model, uint4 type)
{
    auto station = SharedPtr<Station>::make(model.new_id());
    station->set_name("Hill");
    model.add_station(station);
    station->add_device(DeviceCreator::make_device(type, model.new_id()));
    return station;
}

SharedPtr<Station> add_named_station(Model& model, uint4 type, const char* name)
{
    SharedPtr<Station> station = add_station_of(model, type);
    station->set_name(name);
    return station;
}

bool link_first_offered(const std::vector<SharedPtr<ProtocolStack>>& mine,
                        const std::vector<SharedPtr<ProtocolStack>>& theirs,
                        const std::function<void(const DeviceLink&)>& add)
{
    std::vector<SharedPtr<DeviceLink>> candidates;
    find_possible_links(candidates, mine, theirs);
    for (const auto& candidate : candidates) {
        // A refusal arrives as a std::exception and moves on to the next candidate; anything else
        // thrown passes through to the caller.
        try {
            add(*candidate);
            return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

SharedPtr<Station> add_planned_station(Model& model, const std::vector<uint4>& types, uint4 type, const char* name)
{
    if (DeviceCreator::find(type).can_be_station())
        return add_named_station(model, type, name);
    for (uint4 main : types) {
        if (!DeviceCreator::find(main).can_be_station())
            continue;
        SharedPtr<Station> station = add_named_station(model, main, name);
        // The station is already in the plan when it is asked, so a refusing one is removed before
        // the next type is tried, or it would stay behind.
        if (!station->can_add_peripheral(type)) {
            model.remove_station(*station);
            continue;
        }
        std::vector<SharedPtr<ProtocolStack>> mine;
        // Listed before the peripheral joins the station, so that mine cannot hold the
        // peripheral's own stacks.
        station->get_free_stacks(mine);
        SharedPtr<DeviceBase> peripheral = DeviceCreator::make_device(type, model.new_id());
        std::vector<SharedPtr<ProtocolStack>> theirs;
        peripheral->list_free_stacks(theirs);
        station->add_device(peripheral);
        link_first_offered(mine, theirs,
                           [&](const DeviceLink& link) { station->add_link(link.get_first(), link.get_second()); });
        return station;
    }
    return {};
}

bool link_stations(Model& model, Station& a, Station& b)
{
    std::vector<SharedPtr<ProtocolStack>> mine;
    std::vector<SharedPtr<ProtocolStack>> theirs;
    a.get_free_stacks(mine);
    b.get_free_stacks(theirs);
    return link_first_offered(mine, theirs,
                              [&](const DeviceLink& link) { model.add_link(link.get_first(), link.get_second()); });
}

} // namespace Tev::Rezevud::Testing
