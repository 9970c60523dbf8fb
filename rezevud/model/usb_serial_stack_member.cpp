/*
 * Settles the line speed of a USB link and carries it to and from the plan. Joining two members
 * derives the speed from both preferred rates and stores it through set_baud_rate, so the device
 * is marked only when the speed moves. Loading a plan assigns the fields directly instead, which
 * is why it leaves the device unmarked.
 */
#include "rezevud/model/usb_serial_stack_member.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/model/rs232_stack_member.h"

namespace Tev::Rezevud {

UsbSerialStackMember::UsbSerialStackMember(DeviceBase* device, int4 is_device_end, int4 min_baud_rate,
                                           int4 optimal_baud_rate, int4 baud_rate, bool writes_optimal_baud_rate,
                                           uint2 device_type)
    : ProtocolStackMember(device), device_end(is_device_end), baud_rate(baud_rate),
      optimal_baud_rate(optimal_baud_rate), writes_optimal_baud_rate(writes_optimal_baud_rate),
      device_type(device_type)
{
    (void)min_baud_rate;
}

void UsbSerialStackMember::read_xml(Xml::Element& element)
{
    ProtocolStackMember::read_xml(element);
    Xml::Element& usb = required_child(element, u"serial-usb");
    // Both rates go into locals first: if the second attribute cannot be read and the call throws,
    // the member keeps its old pair.
    const int4 rate = required_int4(usb, u"baud-rate");
    int4 optimal = optimal_baud_rate;
    if (writes_optimal_baud_rate)
        optimal = required_int4(usb, u"optimal-baud-rate");
    baud_rate = rate;
    optimal_baud_rate = optimal;
}

void UsbSerialStackMember::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    auto usb = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"serial-usb")));
    usb->set_attr_int4(baud_rate, u"baud-rate");
    if (writes_optimal_baud_rate)
        usb->set_attr_int4(optimal_baud_rate, u"optimal-baud-rate");
}

bool UsbSerialStackMember::is_compatible(const ProtocolStackMember& other) const
{
    auto* usb = dynamic_cast<const UsbSerialStackMember*>(&other);
    return usb != nullptr && usb->is_device_end() != is_device_end();
}

void UsbSerialStackMember::on_join(ProtocolStackMember* other)
{
    // Preferences are compared, not current rates, so both ends reach the same result whichever
    // joins first: 115200 against 38400 gives 38400 on each side. A layer of another kind leaves
    // partner null and the rate alone.
    partner = dynamic_cast<UsbSerialStackMember*>(other);
    if (partner != nullptr)
        set_baud_rate(partner->optimal_baud_rate < optimal_baud_rate ? partner->optimal_baud_rate : optimal_baud_rate);
    joined = true;
}

void UsbSerialStackMember::on_unjoin(ProtocolStackMember* other)
{
    (void)other;
    partner = nullptr;
    joined = false;
}

uint4 UsbSerialStackMember::get_response_time() const
{
    // A negative rate (a damaged plan) is a slow line, not a huge one.
    return serial_response_time(baud_rate < 0 ? 0 : uint4(baud_rate));
}

void UsbSerialStackMember::set_baud_rate(int4 rate)
{
    // Without this test a join that confirms the present rate would mark the device.
    if (rate == baud_rate)
        return;
    baud_rate = rate;
    get_device()->mark_changed(true, true);
}

} // namespace Tev::Rezevud
