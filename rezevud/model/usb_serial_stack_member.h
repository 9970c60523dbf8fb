// The USB-serial layer: a USB port through which a device is reached as a
// serial port. A USB link joins a device's end to the computer's end; both
// then work at the slower of their preferred rates.
#pragma once

#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud {

class UsbSerialStackMember : public ProtocolStackMember {
public:
    // is_device_end: 1 for a device's USB port, 0 for the computer's. The
    // minimum rate is carried for the models and not used here.
    UsbSerialStackMember(DeviceBase* device, int4 is_device_end, int4 min_baud_rate, int4 optimal_baud_rate,
                         int4 baud_rate, bool writes_optimal_baud_rate, uint2 device_type);

    bool is_device_end() const { return device_end != 0; }
    UsbSerialStackMember* get_partner() const { return partner; }
    bool is_joined() const { return joined; }
    int4 get_optimal_baud_rate() const { return optimal_baud_rate; }
    uint2 get_device_type() const { return device_type; }

    // The member element: the base's attributes, then the child
    // "serial-usb" with "baud-rate" and, when the member writes it,
    // "optimal-baud-rate". Reading needs the child and the attributes it
    // reads and marks nothing.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    // A USB-serial layer of the other end.
    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return joined ? 1 : 0; }
    // With a partner both take the slower preferred rate (each device whose
    // rate changed is marked); alone the rate stays. Joined either way.
    void on_join(ProtocolStackMember* partner) override;
    // The rate stays.
    void on_unjoin(ProtocolStackMember* partner) override;
    // 400 ms at 38400 baud and above, else 2400 ms.
    uint4 get_response_time() const override;

    int4 get_baud_rate() const { return baud_rate; }
    // A different rate is stored and marks the device; an equal one does nothing.
    void set_baud_rate(int4 rate);

private:
    UsbSerialStackMember* partner = nullptr;
    int4 device_end;
    bool joined = false;
    int4 baud_rate;
    int4 optimal_baud_rate;
    bool writes_optimal_baud_rate;
    uint2 device_type;
};

} // namespace Tev::Rezevud
