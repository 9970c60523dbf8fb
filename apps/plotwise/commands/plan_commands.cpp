/*
 * Adds, removes, moves and renames parts of the plan, one reversible step per class. Each
 * constructor builds the description and stores shared pointers and values; Do and Undo then call
 * the model or the station inside attempt or attempt_whole, so a refusal thrown there becomes
 * false with its text kept. Nothing in the plan changes until Do runs.
 */
#include "apps/plotwise/commands/plan_commands.h"

#include <stdexcept>

namespace Command {

namespace {

const char* name_of(const Station& station) { return station.get_name().c_str(); }

// Empty for a station without a main device, so the description can still be built.
Tev::StrAsc model_name_of(const Station& station)
{
    DeviceBase* first = station.get_main_device();
    return first != nullptr ? first->get_model_name() : Tev::StrAsc();
}

} // namespace

AddActivity::AddActivity(SharedPtr<Model> model, SharedPtr<ActivityBase> activity) :
    PlanCommand(describe("Add Activity Command")), model(std::move(model)), activity(std::move(activity))
{
}

bool AddActivity::Do()
{
    return attempt([&] {
        // Two devices take one activity of a kind (the dialog offers no
        // second): one added behind the dialog is refused with the reason.
        if (activity->get_source() != nullptr && activity->get_target() != nullptr)
            if (Tev::SharedPtr<Tev::Rezevud::ActivityBase> held =
                    model->find_activity(*activity->get_source(), *activity->get_target(), activity->get_kind());
                held && held.get() != activity.get())
                throw std::invalid_argument(Tev::Rezevud::held_activity_text(*held).c_str());
        // Finding this very activity object already held is no clash and still leads here; an
        // activity lacking an end skips the test.
        model->add_activity(activity);
    });
}

bool AddActivity::Undo()
{
    return attempt([&] { model->remove_activity(*activity); });
}

DeleteActivity::DeleteActivity(SharedPtr<Model> model, SharedPtr<ActivityBase> activity) :
    PlanCommand(describe("Delete Activity Command")), model(std::move(model)), activity(std::move(activity))
{
}

bool DeleteActivity::Do()
{
    // The plan puts a refused removal back itself.
    return attempt([&] { model->remove_activity(*activity); });
}

bool DeleteActivity::Undo()
{
    // If add_activity throws partway, the activity is taken out again, and the first error's text
    // is the one kept.
    return attempt_whole([&] { model->add_activity(activity); }, [&] { model->remove_activity(*activity); });
}

// The base class is initialised before the members, so *station is still valid for the
// description; the move comes after.
AddStation::AddStation(SharedPtr<Model> model, SharedPtr<Station> station) :
    PlanCommand(describe("Command::AddStation", {model_name_of(*station).c_str()})), model(std::move(model)),
    station(std::move(station))
{
}

bool AddStation::Do()
{
    return attempt([&] { model->add_station(station); });
}

bool AddStation::Undo()
{
    return attempt([&] { model->remove_station(*station); });
}

AddStationLink::AddStationLink(SharedPtr<Model> model, SharedPtr<DeviceLink> link) :
    PlanCommand(describe_link("Command::AddStationLink", *link)), model(std::move(model)), link(std::move(link))
{
}

bool AddStationLink::Do()
{
    // Hands over the two stacks, not the link object itself; Undo names the link by the object the
    // step was made with.
    return attempt([&] { model->add_link(link->get_first(), link->get_second()); });
}

bool AddStationLink::Undo()
{
    return attempt([&] { model->remove_link(*link); });
}

AddStationPeripheral::AddStationPeripheral(SharedPtr<Station> station, SharedPtr<DeviceBase> device,
                                           SharedPtr<ProtocolStack> stack1, SharedPtr<ProtocolStack> stack2) :
    PlanCommand(describe("Command::AddStationPeripheral", {device->get_model_name().c_str(), name_of(*station)})),
    station(std::move(station)), device(std::move(device)), stack1(std::move(stack1)), stack2(std::move(stack2))
{
}

bool AddStationPeripheral::Do()
{
    return attempt([&] {
        // The device goes in first, so that the station holds it when the two stacks are linked.
        station->add_device(device);
        station->add_link(stack1, stack2);
    });
}

bool AddStationPeripheral::Undo()
{
    // There is no remove_link here: the link made by Do is left to remove_device.
    return attempt([&] { station->remove_device(*device); });
}

// The station is what moves, whatever the name says. The new position comes before the old one,
// and four doubles can be swapped unnoticed: (30, 40, 10, 20) makes Do set (30, 40) and Undo set
// (10, 20).
MoveDevice::MoveDevice(SharedPtr<Station> station, double new_x, double new_y, double old_x, double old_y) :
    PlanCommand(describe("Command::MoveDevice", {name_of(*station)})), station(std::move(station)), new_x(new_x),
    new_y(new_y), old_x(old_x), old_y(old_y)
{
}

bool MoveDevice::Do()
{
    return attempt([&] { station->set_position(new_x, new_y); });
}

bool MoveDevice::Undo()
{
    return attempt([&] { station->set_position(old_x, old_y); });
}

// The old name is read through this->station because the parameter has been moved from by then;
// this needs station to be declared before old_name in the class.
RenameStation::RenameStation(SharedPtr<Station> station, const Tev::StrAsc& new_name) :
    PlanCommand(describe("Command::RenameStation", {name_of(*station), new_name.c_str()})),
    station(std::move(station)), new_name(new_name), old_name(this->station->get_name())
{
}

bool RenameStation::Do()
{
    return attempt([&] { station->set_name(new_name); });
}

bool RenameStation::Undo()
{
    return attempt([&] { station->set_name(old_name); });
}

} // namespace Command
