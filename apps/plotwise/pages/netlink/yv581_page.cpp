// The YV581's Wi-Fi page. Its choices hold the device's codes as item data;
// a stored code that no item has selects nothing and is saved back as it
// was, so an untouched Apply changes nothing. Nothing typed is checked.
//
// GTK masks an entry only from its creation, so a Show box makes the text
// control anew, masked or not, with the same id, value, caret, selection,
// place in the tab order and enabled state.
#include "apps/plotwise/pages/netlink/yv581_page.h"

#include "apps/plotwise/pages/netlink/ssid_browse.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/models/netlink/dev_yv581.h"
#include "rezevud/models/netlink/yv581_wifi_rules.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <vector>

namespace Plotwise {

// Named so that the unity build keeps it apart from the YV580's page.
namespace yv581 {
namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
namespace R = Tev::Rezevud;
namespace Ids = Yv581PageIds;

const char16_t* const wifi_element = u"wifi";

wxFlexGridSizer* label_grid()
{
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    return grid;
}

// A text control and its button or box on one row.
wxBoxSizer* control_row(wxWindow* text, wxWindow* beside)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(beside, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

class WifiPropertySheet : public PropertySheetBase {
public:
    explicit WifiPropertySheet(const R::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, R::yv581_text(7))
    {
        auto* box = new wxBoxSizer(wxVERTICAL);
        wxFlexGridSizer* grid = label_grid();

        add_label(grid, 8);
        configuration = new Tev::Gui::MyChoice(this, Ids::configuration);
        fill(configuration, R::yv581_config_items());
        grid->Add(configuration, 0, wxALIGN_CENTER_VERTICAL);

        add_label(grid, 12);
        ssid = new Tev::Gui::MyTextCtrl(this, Ids::ssid);
        browse = make_browse_button(this, Ids::browse);
        grid->Add(control_row(ssid, browse), 0, wxEXPAND);

        add_label(grid, 14);
        password = masked_text(Ids::password);
        show_password = new Tev::Gui::MyCheckBox(this, Ids::show_password, make_wx_string(R::yv581_text(16)));
        grid->Add(control_row(password, show_password), 0, wxEXPAND);
        box->Add(grid, 0, wxALL | wxEXPAND, 10);

        auto* enterprise = new wxStaticBoxSizer(wxVERTICAL, this, make_wx_string(R::yv581_text(17)));
        wxFlexGridSizer* eap_grid = label_grid();
        add_label(eap_grid, 18);
        eap_user = new Tev::Gui::MyTextCtrl(this, Ids::eap_user);
        eap_grid->Add(eap_user, 0, wxEXPAND);

        add_label(eap_grid, 20);
        eap_password = masked_text(Ids::eap_password);
        show_eap_password =
            new Tev::Gui::MyCheckBox(this, Ids::show_eap_password, make_wx_string(R::yv581_text(16)));
        eap_grid->Add(control_row(eap_password, show_eap_password), 0, wxEXPAND);

        add_label(eap_grid, 22);
        eap_method = new Tev::Gui::MyChoice(this, Ids::eap_method);
        fill(eap_method, R::yv581_method_items());
        eap_grid->Add(eap_method, 0, wxALIGN_CENTER_VERTICAL);
        enterprise->Add(eap_grid, 1, wxALL | wxEXPAND, 5);
        box->Add(enterprise, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
        SetSizer(box);

        Bind(wxEVT_COMMAND_SET_FOCUS, &WifiPropertySheet::on_control_focus, this, Ids::first, Ids::last);
        for (int id : {Ids::configuration, Ids::eap_method})
            Bind(wxEVT_CHOICE, &WifiPropertySheet::on_setting_changed, this, id);
        for (int id : {Ids::ssid, Ids::password, Ids::eap_user, Ids::eap_password})
            Bind(wxEVT_TEXT, &WifiPropertySheet::on_setting_changed, this, id);
        Bind(wxEVT_BUTTON, &WifiPropertySheet::on_browse_ssid, this, Ids::browse);
        Bind(wxEVT_CHECKBOX, &WifiPropertySheet::on_show_password, this, Ids::show_password);
        Bind(wxEVT_CHECKBOX, &WifiPropertySheet::on_show_eap_password, this, Ids::show_eap_password);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        // Everything is read before any control changes.
        Tev::Xml::Element& wifi = R::required_child(element, wifi_element);
        loaded_configuration = R::required_int4(wifi, u"config");
        loaded_method = R::required_int4(wifi, u"eap-method");
        const StrAsc texts[] = {R::attribute_text(wifi, u"ssid"), R::attribute_text(wifi, u"password"),
                                R::attribute_text(wifi, u"eap-user"), R::attribute_text(wifi, u"eap-password")};
        Loading loading(*this);
        configuration->SetSelection(R::yv581_item_index(R::yv581_config_items(), loaded_configuration));
        ssid->SetValue(make_wx_string(texts[0]));
        password->SetValue(make_wx_string(texts[1]));
        eap_user->SetValue(make_wx_string(texts[2]));
        eap_password->SetValue(make_wx_string(texts[3]));
        eap_method->SetSelection(R::yv581_item_index(R::yv581_method_items(), loaded_method));
        update_enables();
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        auto wifi = element.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(wifi_element)));
        wifi->set_attr_int4(chosen(*configuration, loaded_configuration), u"config");
        wifi->set_attr_str(make_str_asc(ssid->GetValue()), u"ssid");
        wifi->set_attr_str(make_str_asc(password->GetValue()), u"password");
        wifi->set_attr_str(make_str_asc(eap_user->GetValue()), u"eap-user");
        wifi->set_attr_str(make_str_asc(eap_password->GetValue()), u"eap-password");
        wifi->set_attr_int4(chosen(*eap_method, loaded_method), u"eap-method");
    }

private:
    void add_label(wxFlexGridSizer* grid, uint4 row)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, make_wx_string(R::yv581_text(row))), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    }

    static void fill(Tev::Gui::MyChoice* choice, const std::vector<R::Yv581Item>& items)
    {
        for (const auto& item : items)
            choice->add_choice(make_wx_string(R::yv581_text(item.text_id)), item.code);
    }

    Tev::Gui::MyTextCtrl* masked_text(int id)
    {
        return new Tev::Gui::MyTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    }

    // The chosen item's code, or the one loaded while nothing is chosen.
    static int4 chosen(const Tev::Gui::MyChoice& choice, int4 loaded)
    {
        const int code = choice.get_selected_data();
        return code == -1 ? loaded : code;
    }

    void update_enables()
    {
        const R::Yv581Enables enables = R::yv581_enables(configuration->get_selected_data());
        eap_user->Enable(enables.eap_user);
        eap_password->Enable(enables.eap_password);
        eap_method->Enable(enables.eap_method);
    }

    void on_setting_changed(wxCommandEvent&)
    {
        on_changed();
        update_enables();
    }

    void on_control_focus(wxCommandEvent& event)
    {
        uint4 row = 0;
        switch (event.GetId()) {
        case Ids::configuration:
            row = 9;
            break;
        case Ids::ssid:
        case Ids::browse:
            row = 13;
            break;
        case Ids::password:
        case Ids::show_password:
            row = 15;
            break;
        case Ids::eap_user:
            row = 19;
            break;
        case Ids::eap_password:
        case Ids::show_eap_password:
            row = 21;
            break;
        case Ids::eap_method:
            row = 23;
            break;
        default:
            return;
        }
        show_help(R::yv581_text(row));
    }

    void on_browse_ssid(wxCommandEvent&)
    {
        browse_into_ssid(*this, *ssid, uint2(yv581_description_type), uint2(yv581_ssid_setting));
    }

    void on_show_password(wxCommandEvent&) { reveal(password, show_password->GetValue()); }
    void on_show_eap_password(wxCommandEvent&) { reveal(eap_password, show_eap_password->GetValue()); }

    // Makes the text control anew, masked unless shown, in the old one's
    // place; the typed value stays as it was and no change is told.
    void reveal(Tev::Gui::MyTextCtrl*& text, bool shown)
    {
        Tev::Gui::MyTextCtrl* old = text;
        if (old->HasFlag(wxTE_PASSWORD) == !shown)
            return;
        long from = 0;
        long to = 0;
        old->GetSelection(&from, &to);
        const long caret = old->GetInsertionPoint();
        const bool focused = FindFocus() == old;
        Tev::Gui::MyTextCtrl* made = nullptr;
        {
            Loading loading(*this);
            made = new Tev::Gui::MyTextCtrl(this, old->GetId(), old->GetValue(), wxDefaultPosition, wxDefaultSize,
                                            shown ? 0 : wxTE_PASSWORD);
        }
        made->Enable(old->IsEnabled());
        made->SetToolTip(old->GetToolTipText());
        made->MoveAfterInTabOrder(old);
        old->GetContainingSizer()->Replace(old, made);
        text = made;
        if (focused)
            made->SetFocus();
        if (from != to)
            made->SetSelection(from, to);
        else
            made->SetInsertionPoint(caret);
        old->Destroy();
        Layout();
        Refresh();
    }

    Tev::Gui::MyChoice* configuration = nullptr;
    Tev::Gui::MyTextCtrl* ssid = nullptr;
    Tev::Gui::MyButton* browse = nullptr;
    Tev::Gui::MyTextCtrl* password = nullptr;
    Tev::Gui::MyCheckBox* show_password = nullptr;
    Tev::Gui::MyTextCtrl* eap_user = nullptr;
    Tev::Gui::MyTextCtrl* eap_password = nullptr;
    Tev::Gui::MyCheckBox* show_eap_password = nullptr;
    Tev::Gui::MyChoice* eap_method = nullptr;
    int4 loaded_configuration = R::Yv581Wifi::create;
    int4 loaded_method = R::Yv581Wifi::peap;
};

} // namespace
} // namespace yv581

Tev::Rezevud::PageHost* make_yv581_wifi_page(const Tev::Rezevud::PageRequest& request)
{
    if (dynamic_cast<Tev::Rezevud::DevYv581*>(request.owner) == nullptr)
        return nullptr;
    return new yv581::WifiPropertySheet(request);
}

} // namespace Plotwise
