// The devices of a wireless sensor network: WsnSensorDevice is the base of
// the wireless sensors and of their base station, HksBase the common base
// of the sensors. The wireless network's layers (model/wsn_sensor_member.h)
// tell a partner's device of a change through on_wsn_changed, and read a
// sensor's radio identifier and value names through HksBase.
//
// HksBase holds here only what the network layer needs; the sensor models
// add their configuration, pages and summaries.
#pragma once

#include "rezevud/framework/device_base.h"

#include <iosfwd>
#include <vector>

namespace Tev::Rezevud {

class WsnSensorDevice : public DeviceBase {
public:
    using DeviceBase::DeviceBase;

    // Told by the network that a partner changed: the device marks itself
    // changed (the base station marks its configuration task instead).
    virtual void on_wsn_changed() { touch(); }
};

class HksBase : public WsnSensorDevice {
public:
    using WsnSensorDevice::WsnSensorDevice;

    // The sensor's radio identifier ("radio-id"): 12 characters when complete.
    const StrAsc& get_radio_id() const { return radio_id; }
    void set_radio_id(const StrAsc& value) { radio_id = value; }

    // The names the sensor reports its values under, in order.
    virtual void get_field_names(std::vector<StrAsc>& names) const = 0;

    // The sensor's record of the base station's sensor list: the radio
    // identifier, the station's name, the number of values, then each
    // value's name, separated by blanks.
    void write_config_record(std::ostream& out) const;

protected:
    StrAsc radio_id;
};

} // namespace Tev::Rezevud
