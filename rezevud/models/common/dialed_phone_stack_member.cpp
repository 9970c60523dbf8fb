#include "rezevud/models/common/dialed_phone_stack_member.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"

namespace Tev::Rezevud {

namespace {

// Letter case aside, by ASCII rules.
bool differs(const StrAsc& a, const StrAsc& b)
{
    return a.compare(b, false) != 0;
}

void store(DialedPhoneStackMember& layer, const StrAsc& value)
{
    if (!differs(value, layer.get_phone_number()))
        return;
    layer.set_phone_number(value);
    if (DeviceBase* device = layer.get_device())
        device->mark_changed(true, true);
}

} // namespace

bool DialedPhoneStackMember::is_compatible(const ProtocolStackMember& other) const
{
    return dynamic_cast<const DialedPhoneStackMember*>(&other) != nullptr;
}

void DialedPhoneStackMember::on_join(ProtocolStackMember* other)
{
    if (auto* phone = dynamic_cast<DialedPhoneStackMember*>(other))
        peer = phone;
}

void DialedPhoneStackMember::on_unjoin(ProtocolStackMember* other)
{
    if (dynamic_cast<DialedPhoneStackMember*>(other) != nullptr)
        peer = nullptr;
}

void DialedPhoneStackMember::read_xml(Xml::Element& element)
{
    ProtocolStackMember::read_xml(element);
    phone_number = attribute_text(required_child(element, u"phone-modem"), u"phone-number");
}

void DialedPhoneStackMember::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    element.add_child(SharedPtr<Xml::Element>(new Xml::Element(u"phone-modem")))
        ->set_attr_str(phone_number, u"phone-number");
}

void DialedPhoneStackMember::write_properties(Xml::Element& element)
{
    element.set_attr_str(phone_number, u"phone-number");
    if (peer != nullptr)
        element.set_attr_str(peer->phone_number, u"peer-phone-number");
}

void DialedPhoneStackMember::read_properties(Xml::Element& element)
{
    store(*this, attribute_text(element, u"phone-number"));
    if (peer != nullptr)
        store(*peer, attribute_text(element, u"peer-phone-number"));
}

} // namespace Tev::Rezevud
