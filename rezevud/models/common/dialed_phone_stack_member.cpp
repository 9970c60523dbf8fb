/*
 * Keeps one end of a dialled call: its own number and a bare pointer to the layer at the far end.
 * Joining sets that pointer and unjoining clears it, so both ends must be joined before each knows
 * the other. The property element then carries both numbers through one layer, and store() marks
 * the device of each end whose number changed. The plan's XML holds the own number alone, so a
 * loaded link has to come back through on_join().
 */
#include "rezevud/models/common/dialed_phone_stack_member.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

namespace Tev::Rezevud {

namespace {

const LocalStringLoader::EnglishRow dialed_phone_rows[] = {
    {1, "Phone Call %1%:%2%", "%1% is the station, %2% the device of the far end"},
    {2, "Phone Number to Call %1%:%2%", "%1% is the station, %2% the device"},
    {3, "Enter the dialing string that will be used to call %1%:%2%", "%1% is the station, %2% the device"},
    {0, nullptr, nullptr},
};

const SectionRows dialed_phone_sections[] = {{section_dialed_phone, dialed_phone_rows}};

// The set is built on the first call and later calls return the same object, so looking up a text
// before registering the section works too.
const SectionSet& made_sections()
{
    static const SectionSet sections(dialed_phone_sections, 1);
    return sections;
}

// Letter case aside, by ASCII rules.
bool differs(const StrAsc& a, const StrAsc& b)
{
    return a.compare(b, false) != 0;
}

// A new spelling that differs only in letter case is dropped: "atdt5" stays when "ATDT5" comes in,
// and the device is not marked. A layer without a device still takes the number.
void store(DialedPhoneStackMember& layer, const StrAsc& value)
{
    if (!differs(value, layer.get_phone_number()))
        return;
    layer.set_phone_number(value);
    if (DeviceBase* device = layer.get_device())
        device->mark_changed(true, true);
}

} // namespace

void register_dialed_phone_texts()
{
    made_sections();
}

const LocalStringLoader& dialed_phone_texts()
{
    return *made_sections().find(section_dialed_phone);
}

bool DialedPhoneStackMember::is_compatible(const ProtocolStackMember& other) const
{
    return dynamic_cast<const DialedPhoneStackMember*>(&other) != nullptr;
}

void DialedPhoneStackMember::on_join(ProtocolStackMember* other)
{
    // A partner of another kind, or null, fails the cast and leaves the link as it was.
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
    auto child = element.find_child(StrUni(u"phone-modem"));
    if (child != element.end())
        phone_number = attribute_text(**child, u"phone-number");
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

void DialedPhoneStackMember::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent,
                                                  PageDialog* dialog)
{
    if (peer == nullptr)
        return;
    // The peer's page covers this end only while the peer points back here; with a one-sided link
    // this layer still gets its own page.
    for (const PageHost* page : pages)
        if (page->get_owner() == this || (page->get_owner() == peer && peer->peer == this))
            return;
    // A missing station or device leaves its part of the title empty: a device "Logger" without a
    // station gives "Phone Call :Logger".
    const DeviceBase* far = peer->get_device();
    const Station* station = far != nullptr ? far->get_station() : nullptr;
    const StrAsc title = dialed_phone_texts().format(
        1, {station != nullptr ? station->get_name().c_str() : "", far != nullptr ? far->get_name().c_str() : ""});
    make_page(pages, {PageKind::phone_call, this, parent, dialog, title});
}

} // namespace Tev::Rezevud
