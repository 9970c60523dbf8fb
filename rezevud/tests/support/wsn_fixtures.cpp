/*
 * Builds two fake wireless devices and the creators that make them by type code. Each device's
 * constructor gets its sensor layer first and passes it to make_wsn_port, which joins layer, port
 * and device. The XML overrides let WsnSensorDevice do its part and then handle one attribute of
 * their own, and the sensor's change and notice overrides count the call before handing it to
 * HksBase.
 */
#include "rezevud/tests/support/wsn_fixtures.h"

#include "rezevud/framework/device_creator.h"

#include <memory>

namespace Tev::Rezevud::Testing {

namespace {

// Called from the constructors' initialisers, so the device is registered with its port while its
// derived part is still being built.
SharedPtr<ProtocolStack> make_wsn_port(DeviceBase* device, const SharedPtr<WsnSensorMember>& layer)
{
    auto port = SharedPtr<ProtocolStack>::make(wsn_port, 1, device, StrAsc("Wireless Sensor"), 50, 1, 60000, 60000);
    port->add_member(layer);
    device->add_stack(port);
    return port;
}

} // namespace

// Fields are initialised in the order the class declares them, so layer must stay declared before
// port, which is built from it.
FakeHksSensor::FakeHksSensor(uint4 id)
    : HksBase(wsn_sensor_type, id, 0, 0, {}), layer(get_sensor_member_ptr()), port(make_wsn_port(this, layer))
{
}

void FakeHksSensor::mark_changed(bool changed, bool notify)
{
    // Counts only changes that are also notified: mark_changed(true, false) reaches the base but
    // leaves marks as it was.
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

FakeWsnBase::FakeWsnBase(uint4 id) : WsnSensorDevice(wsn_base_type, id), layer(new WsnSensorMember(this, 0)), port(make_wsn_port(this, layer))
{
}

void FakeWsnBase::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (port->has_room())
        out.push_back(port);
}

void FakeHksSensor::read_xml(Xml::Element& element)
{
    // Goes to WsnSensorDevice directly, past HksBase, just as write_xml does, so the two stay a
    // matching pair. An absent attribute leaves radio_id unchanged.
    WsnSensorDevice::read_xml(element);
    if (element.has_attr(u"radio-id"))
        element.get_attr_str(radio_id, u"radio-id");
}

void FakeHksSensor::write_xml(Xml::Element& element)
{
    WsnSensorDevice::write_xml(element);
    element.set_attr_str(radio_id, u"radio-id");
}

void FakeWsnBase::read_xml(Xml::Element& element)
{
    WsnSensorDevice::read_xml(element);
    if (element.has_attr(u"radio-address")) {
        StrAsc address;
        layer->set_base_address(element.get_attr_str(address, u"radio-address"));
    }
}

void FakeWsnBase::write_xml(Xml::Element& element)
{
    WsnSensorDevice::write_xml(element);
    element.set_attr_str(layer->get_base_address(), u"radio-address");
}

namespace {

class WsnTestCreator : public DeviceCreator {
public:
    WsnTestCreator(uint4 type_code, const char* model_name) : DeviceCreator(type_code, model_name) {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        // Any code other than wsn_base_type gives a sensor, which is enough for the two codes
        // registered below.
        if (get_type_code() == wsn_base_type)
            return SharedPtr<DeviceBase>(new FakeWsnBase(id));
        return SharedPtr<DeviceBase>(new FakeHksSensor(id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 6; }
    StrAsc get_description() const override { return StrAsc("Test wireless ") + get_model_name(); }
};

} // namespace

void register_wsn_test_types()
{
    DeviceCreator::register_creator(std::make_unique<WsnTestCreator>(wsn_base_type, "WB1"));
    DeviceCreator::register_creator(std::make_unique<WsnTestCreator>(wsn_sensor_type, "WS1"));
}

} // namespace Tev::Rezevud::Testing
