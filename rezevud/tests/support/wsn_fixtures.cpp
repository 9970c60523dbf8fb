#include "rezevud/tests/support/wsn_fixtures.h"

namespace Tev::Rezevud::Testing {

namespace {

SharedPtr<ProtocolStack> wsn_port(DeviceBase* device, const SharedPtr<WsnSensorMember>& layer)
{
    auto port = SharedPtr<ProtocolStack>::make(30, 1, device, StrAsc("Wireless Sensor"), 50, 1, 60000, 60000);
    port->add_member(layer);
    device->add_stack(port);
    return port;
}

} // namespace

FakeHksSensor::FakeHksSensor(uint4 id)
    : HksBase(2001, id), layer(new WsnSensorMember(this, 1)), port(wsn_port(this, layer))
{
}

void FakeHksSensor::mark_changed(bool changed, bool notify)
{
    if (changed && notify)
        ++marks;
    HksBase::mark_changed(changed, notify);
}

void FakeHksSensor::on_wsn_changed()
{
    ++notices;
    HksBase::on_wsn_changed();
}

void FakeHksSensor::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (port->has_room())
        out.push_back(port);
}

FakeWsnBase::FakeWsnBase(uint4 id) : WsnSensorDevice(2002, id), layer(new WsnSensorMember(this, 0)), port(wsn_port(this, layer))
{
}

void FakeWsnBase::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (port->has_room())
        out.push_back(port);
}

} // namespace Tev::Rezevud::Testing
