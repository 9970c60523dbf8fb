// A wireless sensor and a base station for the tests of the wireless
// network's layer and for plans (types wsn_sensor_type and wsn_base_type):
// the sensor's value names are set by the test and its radio identifier is
// kept in the plan ("radio-id", in place of the sensor models' element);
// its second port (wsn_port) runs over the sensor's own layer; the base keeps its address
// ("radio-address") and counts the network notices it hears.
#pragma once

#include "rezevud/framework/wsn_sensor_device.h"
#include "rezevud/model/wsn_sensor_member.h"
#include "rezevud/tests/support/test_devices.h"

#include <vector>

namespace Tev::Rezevud::Testing {

class FakeHksSensor : public HksBase {
public:
    explicit FakeHksSensor(uint4 id);

    std::vector<StrAsc> field_names;
    SharedPtr<WsnSensorMember> layer;
    SharedPtr<ProtocolStack> port;
    uint4 marks = 0;
    uint4 notices = 0;

    void get_field_names(std::vector<StrAsc>& names) const override { names = field_names; }
    void mark_changed(bool changed, bool notify) override;
    void on_wsn_changed() override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
};

class FakeWsnBase : public WsnSensorDevice {
public:
    explicit FakeWsnBase(uint4 id);

    SharedPtr<WsnSensorMember> layer;
    SharedPtr<ProtocolStack> port;
    uint4 notices = 0;

    void on_wsn_changed() override { ++notices; }
    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // The address goes to the layer, which spreads it to the sensors.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
};

// Registers the two types (the first registration stays).
void register_wsn_test_types();

} // namespace Tev::Rezevud::Testing
