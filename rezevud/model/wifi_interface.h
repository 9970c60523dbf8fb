// The IP interface of a datalogger's built-in Wi-Fi ("Wifi"): the IP
// settings plus the mode (join a network, create an open ad-hoc one, create
// one), the network name, its password and, for enterprise networks, the
// EAP user, password and method. The datalogger models read the fields when
// they build the configuration summary.
//
// Also here, as plain functions the Wi-Fi page calls: its choice lists, its
// checks and the enabling of the EAP rows.
#pragma once

#include "foundation/protected_text.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/property_snapshot.h"

namespace Tev::Rezevud {

class WifiInterface : public IpInterface {
public:
    // The modes and EAP methods as stored; -1 when the page saved with
    // nothing chosen.
    static constexpr int4 join_network = 0;
    static constexpr int4 create_adhoc_network = 1;
    static constexpr int4 create_network = 2;
    static constexpr int4 eap_peap = 0;
    static constexpr int4 eap_ttls = 1;

    // device_type and ssid_setting_id: the description type of the device
    // and its SSID setting, which the page's network browse asks for.
    WifiInterface(TcpIpHost* host, uint2 device_type, uint2 ssid_setting_id, bool supports_eap, bool supports_adhoc);

    int4 get_configuration() const { return configuration; }
    const StrAsc& get_ssid() const { return ssid; }
    // The passwords' values (empty while unreadable, stored_secret.h).
    const StrAsc& get_password() const { return password.value; }
    uint2 get_device_type() const { return device_type; }
    uint2 get_ssid_setting_id() const { return ssid_setting_id; }
    bool get_supports_eap() const { return supports_eap; }
    bool get_supports_adhoc() const { return supports_adhoc; }
    const StrAsc& get_eap_user() const { return eap_user; }
    const StrAsc& get_eap_password() const { return eap_password.value; }
    const StoredSecret& get_stored_password() const { return password; }
    const StoredSecret& get_stored_eap_password() const { return eap_password; }
    int4 get_eap_method() const { return eap_method; }
    void set_configuration(int4 value) { configuration = value; }
    void set_ssid(const StrAsc& value) { ssid = value; }
    void set_password(const StrAsc& value) { password.set(value); }
    void set_eap_user(const StrAsc& value) { eap_user = value; }
    void set_eap_password(const StrAsc& value) { eap_password.set(value); }
    void set_eap_method(int4 value) { eap_method = value; }

    // The interface element gains the child "wifi" ("configuration",
    // "ssid", "password" protected and, with EAP, "eap-user", "eap-password"
    // protected, "eap-method"; the numbers as unsigned 32-bit, so -1 is
    // 4294967295). Reading: without "wifi" the Wi-Fi values stay; without
    // "eap-user" the EAP values stay; "configuration" and, with "eap-user",
    // "eap-method" are required. Every value is read before any is stored.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    // The snapshot: a first "wifi" child with the values in clear, then the
    // base's (which ends with the plan form, a second "wifi"). Readers use
    // the first; reading needs it.
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    bool has_unreadable_secret() const override { return password.is_unreadable() || eap_password.is_unreadable(); }
    // "Wifi Station1:Logger".
    StrAsc get_page_title() const override;
    // Its page while a link uses it.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

private:
    // Writes the Wi-Fi attributes on a "wifi" child, the passwords
    // protected or in clear.
    void write_wifi(Xml::Element& wifi, bool protect) const;
    // Reads them from a "wifi" child (EAP only with "eap-user" when
    // eap_needs_user), passwords as stored secrets or in clear.
    void read_wifi(Xml::Element& wifi, bool stored, bool eap_needs_user);

    int4 configuration = join_network;
    StrAsc ssid;
    StoredSecret password;
    uint2 device_type;
    uint2 ssid_setting_id;
    bool supports_eap;
    bool supports_adhoc;
    StrAsc eap_user;
    StoredSecret eap_password;
    int4 eap_method = eap_peap;
};

// The configuration choice: "Join an Existing Network" (0), with ad-hoc
// support "Create an Open Ad-hoc Network" (1), "Create a Network" (2).
ChoiceItems wifi_configuration_choices(bool supports_adhoc);
// "PEAP" (0), "TTLS" (1).
ChoiceItems wifi_eap_method_choices();
// Whether the EAP rows are enabled for the mode chosen: not while creating
// a network.
bool wifi_eap_enabled(int4 configuration);
// The devices' SSID setting holds at most this many bytes.
inline constexpr std::size_t wifi_ssid_max_bytes = 32;
// The SSID as the devices' setting takes it: a longer name goes as its
// first wifi_ssid_max_bytes bytes, cut before a character that would not
// fit whole (UTF-8), so the plan never stores a name longer than that.
StrAsc wifi_ssid_fitted(const StrAsc& ssid);
// The Wi-Fi page's messages: the IP page's, without the mask message.
PageMessages wifi_page_messages(const WifiInterface& self, const IpEntries& entries);

} // namespace Tev::Rezevud
