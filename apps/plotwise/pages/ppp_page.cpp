// The PPP interface's page: host name, address, and the PPP user name,
// password (masked, with the box to show it), dial string and response. A
// password the plan holds under another installation's key shows empty with
// the reason below the fields; left empty, it is kept as it was read.
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/pages/ip_page_parts.h"
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/address_ctrls.h"
#include "gui/wx_string.h"
#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/tcpip_host.h"

#include <wx/stattext.h>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Rezevud::IpEntries;
using Tev::Rezevud::PPPInterface;

const StrAsc& ppp_text(uint4 id) { return Tev::Rezevud::text(Tev::Rezevud::section_ppp_interface, id); }

namespace PppPage {

class MyProperties : public PropertySheetBase {
public:
    MyProperties(const Tev::Rezevud::PageRequest& request, PPPInterface* ppp)
        : PropertySheetBase(request.parent, request.dialog, ppp, request.title), ppp(ppp)
    {
        LabelGrid grid(this, 10, 5, true);
        host_name = new Tev::Gui::MyTextCtrl(this, PageIds::ppp_host_name);
        grid.add(ppp_text(2), host_name, true);
        address = new Tev::Gui::MyIpAddressCtrl(this, PageIds::ppp_address);
        grid.add(ppp_text(3), address);
        user = new Tev::Gui::MyTextCtrl(this, PageIds::ppp_user);
        grid.add(ppp_text(4), user, true);
        password = new Tev::Gui::MyPasswordCtrl(this, PageIds::ppp_password);
        grid.add(ppp_text(6), password, true);
        dial = new Tev::Gui::MyTextCtrl(this, PageIds::ppp_dial);
        grid.add(ppp_text(8), dial, true);
        response = new Tev::Gui::MyTextCtrl(this, PageIds::ppp_response);
        grid.add(ppp_text(10), response, true);
        if (ppp->is_password_unreadable()) {
            const Tev::Rezevud::TcpIpHost* host = ppp->get_host();
            const StrAsc named = Tev::Rezevud::device_station_name(host) + ":" + host->get_name();
            unreadable = new wxStaticText(this, wxID_ANY, make_wx_string(unreadable_secrets_text({named})));
            unreadable->Wrap(400);
            grid.get_box()->Add(unreadable, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
        }
        const int first = PageIds::ppp_host_name - 1;
        const int last = PageIds::ppp_response + 1;
        Bind(wxEVT_TEXT, &MyProperties::on_text, this, first, last);
        Bind(wxEVT_COMMAND_SET_FOCUS, &MyProperties::on_focus, this, first, last);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        auto found = element.find_elem(Tev::StrUni(u"PPP"));
        const IpEntries entries = Tev::Rezevud::ip_entries_from(element);
        Loading loading(*this);
        if (entries.address == 0)
            address->ChangeValue(wxString());
        else
            address->set_address(entries.address);
        host_name->ChangeValue(make_wx_string(entries.host_name));
        user->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(*found, u"username")));
        password->get_text_part()->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(*found, u"password")));
        dial->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(*found, u"dial")));
        response->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(*found, u"response")));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        std::vector<StrAsc> ignored;
        Tev::Rezevud::write_ip_entries(element, read_entries(ignored), false);
        auto child = element.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"PPP")));
        child->set_attr_str(make_str_asc(user->GetValue()), u"username");
        child->set_attr_str(make_str_asc(password->get_text_part()->GetValue()), u"password");
        child->set_attr_str(make_str_asc(dial->GetValue()), u"dial");
        child->set_attr_str(make_str_asc(response->GetValue()), u"response");
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        const std::size_t before = errors.size();
        const IpEntries entries = read_entries(errors);
        add_page_messages(errors, Tev::Rezevud::ppp_page_messages(*ppp, entries));
        return errors.size() == before;
    }

private:
    IpEntries read_entries(std::vector<StrAsc>& errors) const
    {
        IpEntries entries;
        entries.address = read_address_fields({{address, ppp_text(3)}}, errors)[0];
        entries.host_name = make_str_asc(host_name->GetValue());
        return entries;
    }

    void on_text(wxCommandEvent&) { on_changed(); }

    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::ppp_host_name:
            show_help(ppp->get_host_name_help());
            break;
        case PageIds::ppp_address:
            show_help(ppp->get_address_help());
            break;
        case PageIds::ppp_user:
            show_help(ppp_text(5));
            break;
        case PageIds::ppp_password:
            show_help(ppp_text(7));
            break;
        case PageIds::ppp_dial:
            show_help(ppp_text(9));
            break;
        case PageIds::ppp_response:
            show_help(ppp_text(11));
            break;
        default:
            break;
        }
    }

    PPPInterface* ppp;
    Tev::Gui::MyTextCtrl* host_name = nullptr;
    Tev::Gui::MyIpAddressCtrl* address = nullptr;
    Tev::Gui::MyTextCtrl* user = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    Tev::Gui::MyTextCtrl* dial = nullptr;
    Tev::Gui::MyTextCtrl* response = nullptr;
    wxStaticText* unreadable = nullptr;
};

} // namespace PppPage

} // namespace

Tev::Rezevud::PageHost* make_ppp_page(const Tev::Rezevud::PageRequest& request)
{
    auto* ppp = dynamic_cast<PPPInterface*>(request.owner);
    if (ppp == nullptr || ppp->get_host() == nullptr)
        return nullptr;
    return new PppPage::MyProperties(request, ppp);
}

} // namespace Plotwise
