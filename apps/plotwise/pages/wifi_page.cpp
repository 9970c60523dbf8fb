// The Wi-Fi interface's page: the IP settings and the Wi-Fi ones together,
// with "..." to browse for the networks a real device sees (browse_ssid.h).
// A browse that fails in any way shows its text and the page goes on. A
// stored mode or EAP method that the choice lacks (configuration 1 on a
// device without ad-hoc networks) shows no selection and is saved back as
// it was, so that an untouched Apply changes nothing. The passwords are
// masked, with the shared password field's box to show them; they stand in
// the snapshot as plain text in memory only.
#include "apps/plotwise/pages/browse_ssid.h"
#include "apps/plotwise/pages/ip_page_parts.h"
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/model/wifi_interface.h"

#include <wx/msgdlg.h>

#include <exception>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Rezevud::IpEntries;
using Tev::Rezevud::WifiInterface;

const StrAsc& wifi_text(uint4 id) { return Tev::Rezevud::text(Tev::Rezevud::section_wifi_interface, id); }

void fill_choice(Tev::Gui::MyChoice* choice, const Tev::Rezevud::ChoiceItems& items)
{
    for (const auto& item : items)
        choice->add_choice(make_wx_string(item.text), item.value);
}

// Selects the value, or nothing when no item carries it.
void show_choice(Tev::Gui::MyChoice* choice, int4 value)
{
    choice->SetSelection(wxNOT_FOUND);
    choice->select_by_data(value);
}

// The selected value, or the one loaded when nothing is selected.
int4 chosen_or(const Tev::Gui::MyChoice* choice, int4 loaded)
{
    const int selected = choice->get_selected_data();
    return selected == -1 ? loaded : selected;
}

namespace WifiPage {

class MyProperties : public PropertySheetBase {
public:
    MyProperties(const Tev::Rezevud::PageRequest& request, WifiInterface* wifi)
        : PropertySheetBase(request.parent, request.dialog, wifi, request.title), wifi(wifi)
    {
        LabelGrid grid(this, 10, 5, true);
        host_name = new Tev::Gui::MyTextCtrl(this, PageIds::wifi_host_name);
        grid.add(wifi_text(2), host_name, true);
        address = new Tev::Gui::MyIpAddressCtrl(this, PageIds::wifi_address);
        grid.add(wifi_text(3), address);
        net_mask = new Tev::Gui::MyIpAddressCtrl(this, PageIds::wifi_net_mask);
        grid.add(wifi_text(4), net_mask);
        gateway = new Tev::Gui::MyIpAddressCtrl(this, PageIds::wifi_gateway);
        grid.add(wifi_text(5), gateway);
        fields = {{address, wifi_text(3)}, {net_mask, wifi_text(4)}, {gateway, wifi_text(5)}};
        configuration = new Tev::Gui::MyChoice(this, PageIds::wifi_configuration);
        fill_choice(configuration, Tev::Rezevud::wifi_configuration_choices(wifi->get_supports_adhoc()));
        grid.add(wifi_text(6), configuration);

        auto* ssid_row = new wxBoxSizer(wxHORIZONTAL);
        ssid = new Tev::Gui::MyTextCtrl(this, PageIds::wifi_ssid);
        ssid->SetMaxLength(Tev::Rezevud::wifi_ssid_max_bytes);
        ssid_row->Add(ssid, 1);
        ssid_row->Add(3, 3);
        browse = new Tev::Gui::MyButton(this, PageIds::wifi_browse, wxS("..."), wxDefaultPosition, wxDefaultSize,
                                        wxBU_EXACTFIT);
        // GTK's exact fit leaves the dots no room of their own.
        browse->SetMinSize(wxSize(browse->GetTextExtent(wxS("...")).x + 20, -1));
        ssid_row->Add(browse, 0);
        grid.add(wifi_text(8), ssid_row, ssid);

        password = new Tev::Gui::MyPasswordCtrl(this, PageIds::wifi_password);
        grid.add(wifi_text(10), password, true);
        if (wifi->get_supports_eap()) {
            eap_user = new Tev::Gui::MyTextCtrl(this, PageIds::wifi_eap_user);
            grid.add(wifi_text(15), eap_user, true, wxALIGN_LEFT);
            eap_password = new Tev::Gui::MyPasswordCtrl(this, PageIds::wifi_eap_password);
            grid.add(wifi_text(17), eap_password, true, wxALIGN_LEFT);
            eap_method = new Tev::Gui::MyChoice(this, PageIds::wifi_eap_method);
            fill_choice(eap_method, Tev::Rezevud::wifi_eap_method_choices());
            grid.add(wifi_text(19), eap_method, false, wxALIGN_LEFT);
        }
        const int first = PageIds::wifi_host_name - 1;
        const int last = PageIds::wifi_eap_method + 1;
        Bind(wxEVT_TEXT, &MyProperties::on_text, this, first, last);
        Bind(wxEVT_CHOICE, &MyProperties::on_choice, this, PageIds::wifi_configuration);
        Bind(wxEVT_CHOICE, &MyProperties::on_choice, this, PageIds::wifi_eap_method);
        Bind(wxEVT_COMMAND_SET_FOCUS, &MyProperties::on_focus, this, first, last);
        Bind(wxEVT_BUTTON, &MyProperties::on_browse, this, PageIds::wifi_browse);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        auto found = element.find_elem(Tev::StrUni(u"wifi"));
        Tev::Xml::Element& wifi_element = *found;
        const IpEntries entries = Tev::Rezevud::ip_entries_from(element);
        loaded_configuration = int4(wifi_element.get_attr_uint4(u"configuration"));
        if (eap_method != nullptr)
            loaded_eap_method = int4(wifi_element.get_attr_uint4(u"eap-method"));
        Loading loading(*this);
        host_name->ChangeValue(make_wx_string(entries.host_name));
        show_address(address, entries.address);
        show_address(net_mask, entries.net_mask);
        show_address(gateway, entries.gateway);
        show_choice(configuration, loaded_configuration);
        ssid->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(wifi_element, u"ssid")));
        password->get_text_part()->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(wifi_element, u"password")));
        if (eap_user != nullptr) {
            eap_user->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(wifi_element, u"eap-user")));
            eap_password->get_text_part()->ChangeValue(
                make_wx_string(Tev::Rezevud::attribute_text(wifi_element, u"eap-password")));
            show_choice(eap_method, loaded_eap_method);
        }
        update_enabling();
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        auto wifi_element = element.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"wifi")));
        std::vector<StrAsc> ignored;
        Tev::Rezevud::write_ip_entries(element, read_entries(ignored), true);
        wifi_element->set_attr_uint4(uint4(chosen_or(configuration, loaded_configuration)), u"configuration");
        wifi_element->set_attr_str(Tev::Rezevud::wifi_ssid_fitted(make_str_asc(ssid->GetValue())), u"ssid");
        wifi_element->set_attr_str(make_str_asc(password->get_text_part()->GetValue()), u"password");
        if (eap_user != nullptr) {
            wifi_element->set_attr_str(make_str_asc(eap_user->GetValue()), u"eap-user");
            wifi_element->set_attr_str(make_str_asc(eap_password->get_text_part()->GetValue()), u"eap-password");
            wifi_element->set_attr_uint4(uint4(chosen_or(eap_method, loaded_eap_method)), u"eap-method");
        }
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        const std::size_t before = errors.size();
        const IpEntries entries = read_entries(errors);
        add_page_messages(errors, Tev::Rezevud::wifi_page_messages(*wifi, entries));
        if (eap_user != nullptr) {
            const bool enabled = Tev::Rezevud::wifi_eap_enabled(configuration->get_selected_data());
            eap_user->Enable(enabled);
            eap_password->Enable(enabled);
            eap_method->Enable(enabled);
        }
        return errors.size() == before;
    }

private:
    IpEntries read_entries(std::vector<StrAsc>& errors) const { return read_ip_entries(*host_name, fields, errors); }

    void update_enabling()
    {
        const auto shown = field_address(*address);
        const bool enabled = !shown || Tev::Rezevud::ip_enabling(*shown, wifi->get_host()->supports_dhcp());
        net_mask->Enable(enabled);
        gateway->Enable(enabled);
    }

    // A pasted name too long for the device is cut as the device's setting
    // cuts it (whole characters), with a beep.
    void fit_ssid()
    {
        const StrAsc typed = make_str_asc(ssid->GetValue());
        const StrAsc fitted = Tev::Rezevud::wifi_ssid_fitted(typed);
        if (fitted.length() == typed.length())
            return;
        const long at = ssid->GetInsertionPoint();
        ssid->ChangeValue(make_wx_string(fitted));
        ssid->SetInsertionPoint(std::min(at, ssid->GetLastPosition()));
        Tev::Gui::beep();
    }

    void on_text(wxCommandEvent& event)
    {
        if (event.GetId() == PageIds::wifi_ssid && !is_loading())
            fit_ssid();
        on_changed();
        update_enabling();
    }

    void on_choice(wxCommandEvent&) { on_changed(); }

    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::wifi_host_name:
            show_help(wifi->get_host_name_help());
            break;
        case PageIds::wifi_address:
            show_help(wifi->get_address_help());
            break;
        case PageIds::wifi_net_mask:
            show_help(wifi->get_net_mask_help());
            break;
        case PageIds::wifi_gateway:
            show_help(wifi->get_gateway_help());
            break;
        case PageIds::wifi_configuration:
            show_help(wifi_text(7));
            break;
        case PageIds::wifi_ssid:
        case PageIds::wifi_browse:
            show_help(wifi_text(9));
            break;
        case PageIds::wifi_password:
            show_help(wifi_text(11));
            break;
        case PageIds::wifi_eap_user:
            show_help(wifi_text(16));
            break;
        case PageIds::wifi_eap_password:
            show_help(wifi_text(18));
            break;
        case PageIds::wifi_eap_method:
            show_help(wifi_text(20));
            break;
        default:
            break;
        }
    }

    void on_browse(wxCommandEvent&)
    {
        BrowseSsidResult result{0, StrAsc()};
        try {
            result = browse_ssid(this, make_str_asc(ssid->GetValue()), wifi->get_device_type(), wifi->get_ssid_setting_id());
        } catch (const std::exception& error) {
            Tev::Gui::message_box(make_wx_string(error.what()), make_wx_string(get_title()), wxOK | wxICON_ERROR, this);
            return;
        }
        if (result.code != browse_ssid_ok)
            return;
        // Raises the text event, and so the change and the cut.
        ssid->SetValue(make_wx_string(result.ssid));
    }

    WifiInterface* wifi;
    Tev::Gui::MyTextCtrl* host_name = nullptr;
    Tev::Gui::MyIpAddressCtrl* address = nullptr;
    Tev::Gui::MyIpAddressCtrl* net_mask = nullptr;
    Tev::Gui::MyIpAddressCtrl* gateway = nullptr;
    Tev::Gui::MyChoice* configuration = nullptr;
    Tev::Gui::MyTextCtrl* ssid = nullptr;
    Tev::Gui::MyButton* browse = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    Tev::Gui::MyTextCtrl* eap_user = nullptr;
    Tev::Gui::MyPasswordCtrl* eap_password = nullptr;
    Tev::Gui::MyChoice* eap_method = nullptr;
    std::vector<AddressField> fields;
    int4 loaded_configuration = WifiInterface::join_network;
    int4 loaded_eap_method = WifiInterface::eap_peap;
};

} // namespace WifiPage

} // namespace

Tev::Rezevud::PageHost* make_wifi_page(const Tev::Rezevud::PageRequest& request)
{
    auto* wifi = dynamic_cast<WifiInterface*>(request.owner);
    if (wifi == nullptr || wifi->get_host() == nullptr)
        return nullptr;
    return new WifiPage::MyProperties(request, wifi);
}

} // namespace Plotwise
