/*
 * Builds small test plans around GOES transmitters, with a logger and an interface device defined
 * for the tests. Constructing a GoesPlan registers the device types, after which the add functions
 * each put a one-device station into the plan's model and hand back the device by its concrete
 * type. The link function then joins two ports by device and port number. Types have to be
 * registered before a station is added, because stations are made from type codes.
 */
#include "rezevud/models/goes/tests/support/goes_plan.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/goes/goes_models.h"

#include <memory>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

namespace {

// One template serves both test devices; Device needs a constructor taking the type code and the
// id, in that order.
template <typename Device> class Creator : public DeviceCreator {
public:
    Creator(uint4 code, const char* name) : DeviceCreator(code, name) {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Device(get_type_code(), id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "GOES test device"; }
};

SharedPtr<ProtocolStackMember> rs232(DeviceBase* device)
{
    return SharedPtr<ProtocolStackMember>(new Rs232StackMember(device, 0, 1200, 9600, 115200, false));
}

} // namespace

GoesLogger::GoesLogger(uint4 type_code, uint4 id) : TestDevice(type_code, id, TestTraits())
{
    layer.bind(new GoesStackMember(this, GoesStackMember::logger_port));
    add_port(goes_port, 1, "GOES", {rs232(this), layer});
}

GoesInterface::GoesInterface(uint4 type_code, uint4 id) : TestDevice(type_code, id, TestTraits())
{
    // Both ports below get this same layer object, so the two ends share its state, while rs232()
    // makes a separate bottom layer for each port.
    layer.bind(new GoesStackMember(this, GoesStackMember::pass_through));
    add_port(goes_port, 1, "GOES In", {rs232(this), layer});
    add_port(goes_second_port, 1, "GOES Out", {rs232(this), layer});
}

void register_goes_test_types()
{
    register_device_types();
    register_goes_models();
    register_test_types();
    DeviceCreator::register_creator(std::make_unique<Creator<GoesLogger>>(goes_logger_type, "GL1"));
    DeviceCreator::register_creator(std::make_unique<Creator<GoesInterface>>(goes_interface_type, "GI1"));
}

GoesPlan::GoesPlan()
{
    register_goes_test_types();
}

namespace {

template <typename Device> Device& add_device(Model& model, const char* station, uint4 type)
{
    // The station is made from a single type, so its front device is the requested one. The
    // reference cast throws std::bad_cast when the type code creates another class than Device.
    SharedPtr<Station> made = add_test_station(model, {type});
    made->set_name(station);
    auto& device = dynamic_cast<Device&>(*made->get_devices().front());
    device.set_name(station);
    return device;
}

} // namespace

GoesRadio& GoesPlan::add_transmitter(const char* station, uint4 type)
{
    return add_device<GoesRadio>(model, station, type);
}

GoesLogger& GoesPlan::add_logger(const char* station)
{
    return add_device<GoesLogger>(model, station, goes_logger_type);
}

GoesInterface& GoesPlan::add_interface(const char* station)
{
    return add_device<GoesInterface>(model, station, goes_interface_type);
}

SharedPtr<DeviceLink> GoesPlan::link(DeviceBase& a, int4 a_port, DeviceBase& b, int4 b_port)
{
    SharedPtr<DeviceLink> made = model.add_link(stack_of(a, a_port), stack_of(b, b_port));
    // A refused link comes back null; throwing here stops a test at its set-up instead of letting
    // it continue with unlinked devices.
    if (!made)
        throw std::logic_error("the link was refused");
    return made;
}

} // namespace Tev::Rezevud::Testing
