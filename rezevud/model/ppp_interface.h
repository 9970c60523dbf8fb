// The IP interface a host runs over a serial or modem line with PPP: the IP
// settings plus the PPP user name and password, the dial string that starts
// a session (empty: the host accepts incoming calls; "PPP": PPP without
// dialling) and the response expected after dialling. Named "PPP".
#pragma once

#include "foundation/protected_text.h"
#include "rezevud/framework/ip_interface.h"

namespace Tev::Rezevud {

class PPPInterface : public IpInterface {
public:
    explicit PPPInterface(TcpIpHost* host);

    const StrAsc& get_user_name() const { return user_name; }
    // The password's value (empty while it is unreadable, stored_secret.h).
    const StrAsc& get_password() const { return password.value; }
    const StoredSecret& get_stored_password() const { return password; }
    const StrAsc& get_dial() const { return dial; }
    const StrAsc& get_response() const { return response; }
    void set_user_name(const StrAsc& value) { user_name = value; }
    void set_password(const StrAsc& value);
    void set_dial(const StrAsc& value) { dial = value; }
    void set_response(const StrAsc& value) { response = value; }
    // The four values at once (older plans kept them on the host).
    void set_ppp_values(const StrAsc& user, const StoredSecret& secret, const StrAsc& dial_text,
                        const StrAsc& response_text);
    void set_ppp_values(const StrAsc& user, const StrAsc& secret, const StrAsc& dial_text, const StrAsc& response_text);

    // Whether the stored password could not be read back with this
    // installation's key: it is kept as it was read and written back so.
    bool is_password_unreadable() const { return password.is_unreadable(); }
    bool has_unreadable_secret() const override { return is_password_unreadable(); }

    // The interface element gains the child "PPP" ("username", "password"
    // protected, "dial", "response"), written before the base's attributes.
    // Reading takes each value present (absent: empty); without the child
    // the values stay. A password that cannot be read back is kept as read
    // (is_password_unreadable), and dial and response are still read: an
    // empty dial would mean "accept calls".
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    // The snapshot: a "PPP" child with the four values in clear first, then
    // the base's. Reading needs the child.
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // "PPP Station1:Logger".
    StrAsc get_page_title() const override;
    // Its page while a link uses it.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

private:
    StrAsc user_name;
    StoredSecret password;
    StrAsc dial;
    StrAsc response = "CONNECT";
};

// The PPP page's messages: the IP page's required-address check and the
// clashes with the plan, host names compared byte for byte.
PageMessages ppp_page_messages(const PPPInterface& self, const IpEntries& entries);

} // namespace Tev::Rezevud
