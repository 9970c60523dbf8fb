#include "rezevud/model/ppp_interface.h"

#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/model/tcpip_host.h"


namespace Tev::Rezevud {

namespace {


SharedPtr<Xml::Element> new_ppp_child(Xml::Element& element)
{
    return element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"PPP")));
}

} // namespace

PPPInterface::PPPInterface(TcpIpHost* host) : IpInterface(host, "PPP") {}

void PPPInterface::set_password(const StrAsc& value)
{
    password.set(value);
}

void PPPInterface::set_ppp_values(const StrAsc& user, const StoredSecret& secret, const StrAsc& dial_text,
                                  const StrAsc& response_text)
{
    user_name = user;
    password = secret;
    dial = dial_text;
    response = response_text;
}

void PPPInterface::set_ppp_values(const StrAsc& user, const StrAsc& secret, const StrAsc& dial_text,
                                  const StrAsc& response_text)
{
    StoredSecret typed;
    typed.set(secret);
    set_ppp_values(user, typed, dial_text, response_text);
}

void PPPInterface::read_xml(Xml::Element& element)
{
    auto child = element.find_child(StrUni(u"PPP"));
    if (child != element.end()) {
        Xml::Element& ppp = **child;
        user_name = attribute_text(ppp, u"username");
        password = read_secret(ppp, u"password");
        dial = attribute_text(ppp, u"dial");
        response = attribute_text(ppp, u"response");
    }
    IpInterface::read_xml(element);
}

void PPPInterface::write_xml(Xml::Element& element)
{
    auto ppp = new_ppp_child(element);
    ppp->set_attr_str(user_name, u"username");
    write_secret(*ppp, u"password", password);
    ppp->set_attr_str(dial, u"dial");
    ppp->set_attr_str(response, u"response");
    IpInterface::write_xml(element);
}

void PPPInterface::write_properties(Xml::Element& element)
{
    auto ppp = new_ppp_child(element);
    ppp->set_attr_str(user_name, u"username");
    ppp->set_attr_str(password.value, u"password");
    ppp->set_attr_str(dial, u"dial");
    ppp->set_attr_str(response, u"response");
    IpInterface::write_properties(element);
}

void PPPInterface::read_properties(Xml::Element& element)
{
    Xml::Element& ppp = required_child(element, u"PPP");
    set_ppp_values(attribute_text(ppp, u"username"), page_secret(password, attribute_text(ppp, u"password")),
                   attribute_text(ppp, u"dial"), attribute_text(ppp, u"response"));
    IpInterface::read_properties(element);
}

void PPPInterface::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (has_properties())
        make_page_of(PageKind::ppp, pages, parent, dialog);
}

StrAsc PPPInterface::get_page_title() const
{
    const DeviceBase* owner = get_host();
    return section(section_ppp_interface)
        .format(PppText::page_title,
                {device_station_name(owner).c_str(), owner != nullptr ? owner->get_name().c_str() : ""});
}

PageMessages ppp_page_messages(const PPPInterface& self, const IpEntries& entries)
{
    return ip_page_messages(self, entries, IpPageKind::ppp);
}

} // namespace Tev::Rezevud
