/*
 * Takes a device, a station or a link out of the plan and puts it back with what hung on it. The
 * shared pointers in a step keep the removed objects alive while the step exists, so Undo can hand
 * back the same device, station and activities. Links differ: Undo has add_link join the recorded
 * stacks again, and canvas sides read before the removal are applied to the link that call
 * returns. Putting back runs owner first, then links, then activities.
 */
#include "apps/plotwise/commands/delete_commands.h"

#include <algorithm>
#include <stdexcept>

namespace Command {

namespace {

bool touches(const DeviceLink& link, const DeviceBase* device)
{
    return link.get_first_device() == device || link.get_second_device() == device;
}

bool touches(const ActivityBase& activity, const DeviceBase* device)
{
    return activity.get_source() == device || activity.get_target() == device;
}

// Reads the sides of the link's ends into sides (ids taken every time);
// sides.known stays as it was when the canvas has no shape of the link.
void read_sides(CanvasPort* canvas, const DeviceLink& link, LinkSides& sides)
{
    sides.id1 = link.get_first()->get_attachment_id(true);
    sides.id2 = link.get_second()->get_attachment_id(true);
    // Locals take the answer, so a canvas that returns false cannot overwrite the sides kept from
    // an earlier call.
    int4 side1 = no_side;
    int4 side2 = no_side;
    if (canvas != nullptr && canvas->read_link_sides(link, sides.id1, sides.id2, side1, side2)) {
        sides.side1 = side1;
        sides.side2 = side2;
        sides.known = true;
    }
}

// Whether links holds a link between the same two stacks as link.
bool holds_link(const std::vector<SharedPtr<DeviceLink>>& links, const DeviceLink& link)
{
    // Compares stacks, not pointers, because a link that came back through add_link is a different
    // object from the recorded one.
    return std::any_of(links.begin(), links.end(), [&](const SharedPtr<DeviceLink>& held) {
        return held->joins(link.get_first().get(), link.get_second().get());
    });
}

void apply_sides(CanvasPort* canvas, const DeviceLink& link, const LinkSides& sides)
{
    if (canvas != nullptr && sides.known)
        canvas->apply_link_sides(link, sides.id1, sides.side1, sides.id2, sides.side2);
}

} // namespace

DeleteDevice::DeleteDevice(SharedPtr<Station> station, uint4 device_id) :
    PlanCommand(describe("Command::DeleteDevice",
                         {station->get_name().c_str(), station->find_device(device_id)->get_name().c_str()})),
    station(std::move(station))
{
    // The parameter was moved from in the initialiser list and is empty now, so the body goes
    // through this->station.
    device = this->station->find_device(device_id);
    pelgram_address = device->get_pelgram_address();
    // Zero stands for no recorded address; put_back skips it.
    bmp1_address = device->has_bmp1_address() ? device->get_bmp1_address() : uint2(0);
    const auto& devices = this->station->get_devices();
    // The index in the station's device order: with devices A, B and C, deleting B records 1, and
    // put_back hands 1 to add_device so that B returns between A and C.
    position = std::size_t(std::find(devices.begin(), devices.end(), device) - devices.begin());
    for (const auto& link : this->station->get_links())
        if (touches(*link, device.get()))
            station_links.push_back(link);
    if (Model* model = this->station->get_model()) {
        for (const auto& link : model->get_links())
            if (touches(*link, device.get()))
                plan_links.push_back(link);
        for (const auto& activity : model->get_activities())
            if (touches(*activity, device.get()))
                activities.push_back(activity);
    }
}

bool DeleteDevice::Do()
{
    return attempt_whole([&] { take_out(); }, [&] { put_back(); });
}

bool DeleteDevice::Undo()
{
    return attempt_whole([&] { put_back(); }, [&] { take_out(); });
}

void DeleteDevice::take_out()
{
    // Walks the recorded links, not the station's or the plan's own lists, which change as links
    // are removed.
    for (const auto& link : station_links)
        station->remove_link(*link);
    Model* model = station->get_model();
    for (const auto& link : plan_links)
        if (model != nullptr)
            model->remove_link(*link);
    station->remove_device(*device);
}

// Serves as Undo and as the way back from a half-finished Do, so each part is added only if it is
// missing: when Do has removed two links and is then refused on the device, the device is skipped
// and just the two links return.
void DeleteDevice::put_back()
{
    const auto& devices = station->get_devices();
    if (std::none_of(devices.begin(), devices.end(), [&](const auto& held) { return held.get() == device.get(); })) {
        // The station hands a device it takes fresh addresses; the one
        // coming back keeps those it had while no other device took them
        // (a refused Undo may have handed it others meanwhile).
        station->add_device(device, position);
        // If the station hands out the old address by itself, the used test may skip the call, and
        // the device has the right address anyway.
        Model* model = station->get_model();
        if (model != nullptr && device->is_pelgram_device() && pelgram_address != 0 &&
            !model->is_pelgram_address_used(pelgram_address))
            device->set_pelgram_address(pelgram_address);
        if (model != nullptr && device->has_bmp1_address() && bmp1_address != 0 &&
            !model->is_bmp1_address_used(bmp1_address))
            device->set_bmp1_address(bmp1_address);
    }
    for (const auto& link : station_links)
        if (!holds_link(station->get_links(), *link))
            station->add_link(link->get_first(), link->get_second());
    Model* model = station->get_model();
    if (model == nullptr)
        return;
    for (const auto& link : plan_links)
        if (!holds_link(model->get_links(), *link))
            model->add_link(link->get_first(), link->get_second());
    const auto& held = model->get_activities();
    for (const auto& activity : activities)
        if (std::none_of(held.begin(), held.end(), [&](const auto& one) { return one.get() == activity.get(); }))
            model->add_activity(activity);
}

DeleteStation::DeleteStation(SharedPtr<Model> model, SharedPtr<Station> station, CanvasPort* canvas) :
    PlanCommand(describe("Command::DeleteStation", {station->get_name().c_str()})), model(std::move(model)),
    station(std::move(station)), canvas(canvas)
{
    // An end may have no device, so each is checked before its station is asked. One test covers
    // both ends, so an activity inside the station is recorded once and Undo adds it once.
    for (const auto& activity : this->model->get_activities()) {
        bool source_here = activity->get_source() != nullptr && activity->get_source()->get_station() == this->station.get();
        bool target_here = activity->get_target() != nullptr && activity->get_target()->get_station() == this->station.get();
        if (source_here || target_here)
            activities.push_back(activity);
    }
}

bool DeleteStation::Do()
{
    return attempt([&] {
        // Undo would add a station that was not there before.
        const auto& stations = model->get_stations();
        if (std::none_of(stations.begin(), stations.end(), [&](const auto& s) { return s.get() == station.get(); }))
            throw std::invalid_argument("the station is not in the plan");
        Tev::Rezevud::Model::links_type touching;
        model->get_station_links(touching, *station);
        // Collected anew at each Do: after an Undo the plan holds new link objects, and the canvas
        // looks up shapes by link object.
        links.clear();
        for (const auto& link : touching) {
            LinkRecord record{link, {}};
            read_sides(canvas, *link, record.sides);
            links.push_back(record);
        }
        model->remove_station(*station);
    });
}

bool DeleteStation::Undo()
{
    return attempt([&] {
        // The station has to be back before the links and activities that end on its devices.
        model->add_station(station);
        for (const auto& record : links) {
            SharedPtr<DeviceLink> made = model->add_link(record.link->get_first(), record.link->get_second());
            apply_sides(canvas, *made, record.sides);
        }
        for (const auto& activity : activities)
            model->add_activity(activity);
    });
}

DeleteInterstationLink::DeleteInterstationLink(SharedPtr<Model> model, SharedPtr<DeviceLink> link,
                                               CanvasPort* canvas) :
    PlanCommand(describe_link("Command::DeleteInterstationLink", *link)), model(std::move(model)), link(std::move(link)), canvas(canvas)
{
}

bool DeleteInterstationLink::Do()
{
    return attempt([&] {
        // Has to come before remove_link: once the link is gone, the canvas may have no shape left
        // to read the sides from.
        read_sides(canvas, *link, sides);
        model->remove_link(*link);
    });
}

bool DeleteInterstationLink::Undo()
{
    return attempt([&] {
        SharedPtr<DeviceLink> made = model->add_link(link->get_first(), link->get_second());
        apply_sides(canvas, *made, sides);
    });
}

} // namespace Command
