// The YV580's Wi-Fi page: configuration, SSID with "..." to browse, and the
// password, masked from creation (GTK masks only then). A stored code that
// the choice lacks selects nothing and is saved back as it was, so an
// untouched Apply changes nothing; texts longer than the fields take are
// shown whole and refused by validation rather than cut.
#include "apps/plotwise/pages/netlink/netlink_pages.h"

#include "apps/plotwise/pages/netlink/ssid_browse.h"
#include "apps/plotwise/pages/netlink/yv581_page.h"
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/yv580_wifi_rules.h"

#include <algorithm>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
namespace R = Tev::Rezevud;
namespace Ids = Yv580PageIds;

class WifiPropertySheet : public PropertySheetBase {
public:
    explicit WifiPropertySheet(const R::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, R::yv580_text(7))
    {
        LabelGrid grid(this, 10, 5, true);
        configuration = new Tev::Gui::MyChoice(this, Ids::configuration);
        for (const auto& item : R::yv580_config_items())
            configuration->add_choice(make_wx_string(item.text), item.code);
        grid.add(R::yv580_text(8), configuration);

        auto* ssid_row = new wxBoxSizer(wxHORIZONTAL);
        ssid = new Tev::Gui::MyTextCtrl(this, Ids::ssid);
        ssid->SetMaxLength(R::yv580_ssid_max_chars);
        ssid_row->Add(ssid, 1);
        ssid_row->Add(3, 3);
        browse = make_browse_button(this, Ids::browse);
        ssid_row->Add(browse, 0);
        grid.add(R::yv580_text(9), ssid_row, ssid);

        password = new Tev::Gui::MyTextCtrl(this, Ids::password, wxString(), wxDefaultPosition, wxDefaultSize,
                                            wxTE_PASSWORD);
        password->SetMaxLength(R::yv580_password_max_chars);
        grid.add(R::yv580_text(10), password, true);

        Bind(wxEVT_CHOICE, &WifiPropertySheet::on_setting_changed, this, Ids::configuration);
        Bind(wxEVT_TEXT, &WifiPropertySheet::on_setting_changed, this, Ids::ssid);
        Bind(wxEVT_TEXT, &WifiPropertySheet::on_setting_changed, this, Ids::password);
        Bind(wxEVT_BUTTON, &WifiPropertySheet::on_browse_ssid, this, Ids::browse);
        Bind(wxEVT_COMMAND_SET_FOCUS, &WifiPropertySheet::on_control_focus, this, Ids::configuration - 1,
             Ids::password + 1);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Tev::Xml::Element& wifi = R::required_child(element, u"wifi");
        loaded_configuration = R::required_int4(wifi, u"wifi-config");
        const StrAsc ssid_text = R::attribute_text(wifi, u"wifi-ssid");
        const StrAsc password_text = R::attribute_text(wifi, u"wifi-password");
        Loading loading(*this);
        configuration->SetSelection(R::yv580_config_index(loaded_configuration));
        // Room for what the plan holds, so that nothing is cut unseen.
        ssid->SetMaxLength(std::max(R::yv580_ssid_max_chars, R::yv580_char_count(ssid_text)));
        password->SetMaxLength(std::max(R::yv580_password_max_chars, R::yv580_char_count(password_text)));
        ssid->SetValue(make_wx_string(ssid_text));
        password->SetValue(make_wx_string(password_text));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        auto wifi = element.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"wifi")));
        wifi->set_attr_int4(chosen_configuration(), u"wifi-config");
        wifi->set_attr_str(make_str_asc(ssid->GetValue()), u"wifi-ssid");
        wifi->set_attr_str(make_str_asc(password->GetValue()), u"wifi-password");
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        const std::vector<StrAsc> messages = R::yv580_wifi_messages(
            chosen_configuration(), make_str_asc(ssid->GetValue()), make_str_asc(password->GetValue()));
        errors.insert(errors.end(), messages.begin(), messages.end());
        return messages.empty();
    }

private:
    // The chosen item's code, or the one loaded while nothing is chosen.
    int4 chosen_configuration() const
    {
        const int chosen = configuration->get_selected_data();
        return chosen == -1 ? loaded_configuration : chosen;
    }

    void on_setting_changed(wxCommandEvent&) { on_changed(); }

    void on_control_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case Ids::configuration:
            show_help(R::yv580_text(12));
            break;
        case Ids::ssid:
        case Ids::browse:
            show_help(R::yv580_text(13));
            break;
        case Ids::password:
            show_help(R::yv580_text(14));
            break;
        default:
            break;
        }
    }

    void on_browse_ssid(wxCommandEvent&)
    {
        browse_into_ssid(*this, *ssid, uint2(yv580_description_type), uint2(yv580_ssid_setting));
    }

    Tev::Gui::MyChoice* configuration = nullptr;
    Tev::Gui::MyTextCtrl* ssid = nullptr;
    Tev::Gui::MyButton* browse = nullptr;
    Tev::Gui::MyTextCtrl* password = nullptr;
    int4 loaded_configuration = R::Yv580Wifi::join;
};

R::PageHost* make_yv580_wifi_page(const R::PageRequest& request)
{
    if (dynamic_cast<R::DevYv580*>(request.owner) == nullptr)
        return nullptr;
    return new WifiPropertySheet(request);
}

} // namespace

void register_netlink_pages()
{
    R::register_page_maker(R::PageKind::yv580_wifi, make_yv580_wifi_page);
    R::register_page_maker(R::PageKind::yv581_wifi, make_yv581_wifi_page);
}

} // namespace Plotwise
