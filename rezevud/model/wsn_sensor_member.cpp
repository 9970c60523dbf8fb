/*
 * Links sensors to their base and answers questions about the whole network from either end.
 * on_join and on_unjoin keep the partner list, which holds plain pointers and owns nothing, so a
 * layer has to be unjoined before it is destroyed. The queries first go to the base through
 * network_base and then walk its partners in link order. Sensor identifiers are read from the
 * devices at each call, while the base address is kept in the layers.
 */
#include "rezevud/model/wsn_sensor_member.h"

#include "rezevud/framework/wsn_sensor_device.h"
#include "rezevud/model/station.h"

#include <algorithm>
#include <ostream>

namespace Tev::Rezevud {

namespace {

bool same_address(const StrAsc& a, const StrAsc& b)
{
    return a.compare(b, false) == 0;
}

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The sensor model of a layer's device when its radio identifier is
// complete: 12 hexadecimal digits (a plan may hold anything there).
const HksBase* complete_sensor(const WsnSensorMember& layer)
{
    auto* sensor = dynamic_cast<const HksBase*>(layer.get_device());
    // The length test also rejects an empty identifier, which the digit loop below would let
    // through.
    if (sensor == nullptr || sensor->get_radio_id().length() != 12)
        return nullptr;
    const StrAsc& id = sensor->get_radio_id();
    for (uint4 i = 0; i < id.length(); ++i)
        if (!is_hex_digit(id[i]))
            return nullptr;
    return sensor;
}

} // namespace

WsnSensorMember::WsnSensorMember(DeviceBase* device, int4 role) : ProtocolStackMember(device), role(role) {}

const WsnSensorMember* WsnSensorMember::network_base() const
{
    if (is_base())
        return this;
    // get_max_joins allows a sensor one link, so the first partner is its base.
    return partners.empty() ? nullptr : partners.front();
}

void WsnSensorMember::set_base_address(const StrAsc& address)
{
    // An address that differs only in letter case counts as equal, so the spelling already held
    // stays.
    if (same_address(address, base_address))
        return;
    base_address = address;
    if (!is_base())
        return;
    // Sensors that already hold the address are not marked. The base's own device is not marked
    // here either.
    for (WsnSensorMember* sensor : partners)
        if (!same_address(sensor->base_address, address)) {
            sensor->base_address = address;
            sensor->get_device()->mark_changed(true, true);
        }
}

void WsnSensorMember::notify_partners()
{
    // This goes to direct partners only: called on a sensor it reaches the base, not the other
    // sensors. A device that is no WsnSensorDevice is just touched.
    for (WsnSensorMember* partner : partners)
        if (auto* device = dynamic_cast<WsnSensorDevice*>(partner->get_device()))
            device->on_wsn_changed();
        else
            partner->get_device()->touch();
}

DeviceBase* WsnSensorMember::find_address_user(const StrAsc& address, const DeviceBase* leave_out) const
{
    const WsnSensorMember* base = network_base();
    if (base == nullptr)
        return nullptr;
    // leave_out lets a device test an address without finding itself. When the base is left out
    // the search still goes on to the sensors.
    if (same_address(address, base->base_address) && base->get_device() != leave_out)
        return base->get_device();
    for (const WsnSensorMember* sensor : base->partners) {
        auto* device = dynamic_cast<const HksBase*>(sensor->get_device());
        if (device != nullptr && device != leave_out && same_address(device->get_radio_id(), address))
            return sensor->get_device();
    }
    return nullptr;
}

void WsnSensorMember::write_sensor_list(std::ostream& out) const
{
    const WsnSensorMember* base = network_base();
    if (base == nullptr)
        return;
    // The separator depends on records written, not on position, so a skipped sensor leaves no
    // stray comma.
    bool first = true;
    for (const WsnSensorMember* sensor : base->partners)
        if (const HksBase* device = complete_sensor(*sensor)) {
            if (!first)
                out << ", ";
            first = false;
            device->write_config_record(out);
        }
}

void WsnSensorMember::get_value_names(std::vector<StrAsc>& names) const
{
    const WsnSensorMember* base = network_base();
    if (base == nullptr)
        return;
    // The filter and order match write_sensor_list, so the names follow the order of the records.
    // Station "Field" with field "Temp" gives "Field_Temp"; without a station the name begins with
    // "_".
    for (const WsnSensorMember* sensor : base->partners)
        if (const HksBase* device = complete_sensor(*sensor)) {
            std::vector<StrAsc> fields;
            device->get_field_names(fields);
            const StrAsc station = device->get_station() != nullptr ? device->get_station()->get_name() : StrAsc();
            for (const StrAsc& field : fields)
                names.push_back(station + "_" + field);
        }
}

bool WsnSensorMember::is_compatible(const ProtocolStackMember& other) const
{
    auto* layer = dynamic_cast<const WsnSensorMember*>(&other);
    return layer != nullptr && layer->is_base() != is_base();
}

void WsnSensorMember::on_join(ProtocolStackMember* other)
{
    auto* partner = dynamic_cast<WsnSensorMember*>(other);
    if (partner == nullptr)
        return;
    partners.push_back(partner);
    if (!is_base())
        base_address = partner->base_address;
}

void WsnSensorMember::on_unjoin(ProtocolStackMember* other)
{
    // The search compares addresses only, so a null or foreign layer is simply not found.
    auto found = std::find(partners.begin(), partners.end(), other);
    if (found != partners.end())
        partners.erase(found);
}

} // namespace Tev::Rezevud
