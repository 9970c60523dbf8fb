// A wireless sensor and a base station for the tests of the wireless
// network's layer: the sensor's value names are set by the test, the base
// counts the network notices it hears.
#pragma once

#include "rezevud/framework/wsn_sensor_device.h"
#include "rezevud/model/wsn_sensor_member.h"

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
    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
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
};

} // namespace Tev::Rezevud::Testing
