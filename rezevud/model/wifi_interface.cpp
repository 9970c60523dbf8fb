/*
 * Moves the Wi-Fi values between the interface, the plan and the property snapshot, and supplies
 * the page with its choices and limits. One writer and one reader serve both forms: write_wifi and
 * read_wifi take flags that select protected or clear passwords and how strictly the EAP values
 * are expected. The public methods add or find the "wifi" child around them and leave the IP
 * settings to the base class.
 */
#include "rezevud/model/wifi_interface.h"

#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/model/tcpip_host.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<Xml::Element> new_wifi_child(Xml::Element& element)
{
    return element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"wifi")));
}

// A password of the plan, or the page's text for the current one.
StoredSecret password_of(Xml::Element& wifi, const char16_t* attribute, bool stored, const StoredSecret& current)
{
    return stored ? read_secret(wifi, attribute) : page_secret(current, attribute_text(wifi, attribute));
}

} // namespace

WifiInterface::WifiInterface(TcpIpHost* host, uint2 device_type, uint2 ssid_setting_id, bool supports_eap,
                             bool supports_adhoc)
    : IpInterface(host, "Wifi"), device_type(device_type), ssid_setting_id(ssid_setting_id),
      supports_eap(supports_eap), supports_adhoc(supports_adhoc)
{
}

void WifiInterface::write_wifi(Xml::Element& wifi, bool protect) const
{
    wifi.set_attr_uint4(uint4(configuration), u"configuration");
    wifi.set_attr_str(ssid, u"ssid");
    if (protect)
        write_secret(wifi, u"password", password);
    else
        wifi.set_attr_str(password.value, u"password");
    // A device without EAP support writes none of the three EAP attributes, so read_wifi tests the
    // same flag before it looks for them.
    if (!supports_eap)
        return;
    wifi.set_attr_str(eap_user, u"eap-user");
    if (protect)
        write_secret(wifi, u"eap-password", eap_password);
    else
        wifi.set_attr_str(eap_password.value, u"eap-password");
    wifi.set_attr_uint4(uint4(eap_method), u"eap-method");
}

void WifiInterface::read_wifi(Xml::Element& wifi, bool stored, bool eap_needs_user)
{
    // The cast back to signed turns 4294967295 into -1 again, so "nothing chosen" survives a round
    // trip.
    int4 new_configuration = int4(required_uint4(wifi, u"configuration"));
    StrAsc new_ssid = attribute_text(wifi, u"ssid");
    StoredSecret new_password = password_of(wifi, u"password", stored, password);
    // The plan form passes true for eap_needs_user, and a missing "eap-user" then skips the EAP
    // part. The snapshot passes false, so a device with EAP support must find its "eap-method"
    // there.
    bool eap = supports_eap && (!eap_needs_user || wifi.has_attr(u"eap-user"));
    // The EAP locals start from the current values, so the assignments at the end change nothing
    // when the EAP part is skipped.
    StrAsc new_user = eap_user;
    StoredSecret new_eap_password = eap_password;
    int4 new_method = eap_method;
    if (eap) {
        new_user = attribute_text(wifi, u"eap-user");
        new_eap_password = password_of(wifi, u"eap-password", stored, eap_password);
        new_method = int4(required_uint4(wifi, u"eap-method"));
    }
    configuration = new_configuration;
    ssid = new_ssid;
    password = new_password;
    eap_user = new_user;
    eap_password = new_eap_password;
    eap_method = new_method;
}

void WifiInterface::write_xml(Xml::Element& element)
{
    auto wifi = new_wifi_child(element);
    IpInterface::write_xml(element);
    write_wifi(*wifi, true);
}

void WifiInterface::read_xml(Xml::Element& element)
{
    auto wifi = element.find_child(StrUni(u"wifi"));
    // An interface element without the child still has its IP settings read below.
    if (wifi != element.end())
        read_wifi(**wifi, true, true);
    IpInterface::read_xml(element);
}

void WifiInterface::write_properties(Xml::Element& element)
{
    // The clear child has to be added before the base runs. In the other order the base's
    // protected form would be the first "wifi", and read_properties would take protected text for
    // a clear password.
    auto wifi = new_wifi_child(element);
    IpInterface::write_properties(element);
    write_wifi(*wifi, false);
}

void WifiInterface::read_properties(Xml::Element& element)
{
    read_wifi(required_child(element, u"wifi"), false, false);
    IpInterface::read_properties(element);
}

void WifiInterface::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (has_properties())
        make_page_of(PageKind::wifi, pages, parent, dialog);
}

StrAsc WifiInterface::get_page_title() const
{
    const DeviceBase* owner = get_host();
    return section(section_wifi_interface)
        .format(WifiText::page_title,
                {device_station_name(owner).c_str(), owner != nullptr ? owner->get_name().c_str() : ""});
}

ChoiceItems wifi_configuration_choices(bool supports_adhoc)
{
    const LocalStringLoader& texts = section(section_wifi_interface);
    // The number beside each text is the stored mode, not its place in the list: without ad-hoc
    // support the second entry still carries 2.
    ChoiceItems items{{texts.get_string(WifiText::join_network), WifiInterface::join_network}};
    if (supports_adhoc)
        items.push_back({texts.get_string(WifiText::create_adhoc_network), WifiInterface::create_adhoc_network});
    items.push_back({texts.get_string(WifiText::create_network), WifiInterface::create_network});
    return items;
}

ChoiceItems wifi_eap_method_choices()
{
    const LocalStringLoader& texts = section(section_wifi_interface);
    return {{texts.get_string(WifiText::peap), WifiInterface::eap_peap},
            {texts.get_string(WifiText::ttls), WifiInterface::eap_ttls}};
}

bool wifi_eap_enabled(int4 configuration)
{
    // The unset mode -1 also counts as enabled, since only create_network turns the rows off.
    return configuration != WifiInterface::create_network;
}

StrAsc wifi_ssid_fitted(const StrAsc& ssid)
{
    if (ssid.length() <= wifi_ssid_max_bytes)
        return ssid;
    // The name is longer than the limit here, so the byte at cut exists. With 31 one-byte letters
    // and a two-byte one, 33 bytes in all, byte 32 is a continuation byte, the cut moves to 31 and
    // the last letter is dropped whole. The test for zero ends the walk on text made of
    // continuation bytes alone.
    std::size_t cut = wifi_ssid_max_bytes;
    // Back over the continuation bytes of a character the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(ssid.c_str()[cut]) & 0xC0) == 0x80)
        --cut;
    return StrAsc(ssid.c_str(), uint4(cut));
}

PageMessages wifi_page_messages(const WifiInterface& self, const IpEntries& entries)
{
    return ip_page_messages(self, entries, IpPageKind::wifi);
}

} // namespace Tev::Rezevud
