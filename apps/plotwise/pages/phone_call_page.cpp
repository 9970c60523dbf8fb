// A dialled call's page (PhoneCallPropSheet): the dial strings of both ends
// at once, the owner layer's first. Both fields admit only the characters a
// dial string may hold; the help of each field names the end it dials.
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Rezevud::DialedPhoneStackMember;

constexpr int own_number_id = 6000;
constexpr int peer_number_id = 6001;
// What the server's dial-string list carries unquoted.
const wxString dial_characters = wxT("0123456789(),- ");

// Text id of the section for the layer's device, its station and name.
StrAsc end_text(uint4 id, const DialedPhoneStackMember* layer)
{
    const Tev::Rezevud::DeviceBase* device = layer != nullptr ? layer->get_device() : nullptr;
    const Tev::Rezevud::Station* station = device != nullptr ? device->get_station() : nullptr;
    const char* station_name = station != nullptr ? station->get_name().c_str() : "";
    const char* device_name = device != nullptr ? device->get_name().c_str() : "";
    return Tev::Rezevud::dialed_phone_texts().format(id, {station_name, device_name});
}

class PhoneCallPropSheet : public PropertySheetBase {
public:
    PhoneCallPropSheet(const Tev::Rezevud::PageRequest& request, DialedPhoneStackMember* own_member)
        : PropertySheetBase(request.parent, request.dialog, own_member, request.title), own_member(own_member),
          peer_member(own_member->get_peer())
    {
        auto* box_sizer = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        own_label = new wxStaticText(this, wxID_ANY, make_wx_string(end_text(2, own_member)));
        own_number = new Tev::Gui::MyTextCtrl(this, own_number_id);
        peer_label = new wxStaticText(this, wxID_ANY, make_wx_string(end_text(2, peer_member)));
        peer_number = new Tev::Gui::MyTextCtrl(this, peer_number_id);
        for (Tev::Gui::MyTextCtrl* field : {own_number, peer_number}) {
            field->set_char_filter(dial_characters, Tev::Gui::MyTextCtrl::FilterMode::include);
            field->SetMinSize(wxSize(200, -1));
        }
        grid->Add(own_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(own_number);
        grid->Add(peer_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(peer_number);
        box_sizer->Add(grid, 0, wxALL, 10);
        SetSizer(box_sizer);
        Bind(wxEVT_COMMAND_SET_FOCUS, &PhoneCallPropSheet::on_control_focus, this, own_number_id, peer_number_id);
        Bind(wxEVT_TEXT, &PhoneCallPropSheet::on_control_changed, this, own_number_id, peer_number_id);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        own_number->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(element, u"phone-number")));
        peer_number->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(element, u"peer-phone-number")));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_str(make_str_asc(own_number->GetValue()), u"phone-number");
        element.set_attr_str(make_str_asc(peer_number->GetValue()), u"peer-phone-number");
    }

private:
    void on_control_changed(wxCommandEvent&)
    {
        if (!is_loading())
            on_changed();
    }

    void on_control_focus(wxCommandEvent& event)
    {
        if (event.GetId() == own_number_id)
            show_help(end_text(3, own_member));
        else if (event.GetId() == peer_number_id)
            show_help(end_text(3, peer_member));
    }

    DialedPhoneStackMember* own_member;
    DialedPhoneStackMember* peer_member;
    wxStaticText* own_label = nullptr;
    Tev::Gui::MyTextCtrl* own_number = nullptr;
    wxStaticText* peer_label = nullptr;
    Tev::Gui::MyTextCtrl* peer_number = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_phone_call_page(const Tev::Rezevud::PageRequest& request)
{
    auto* layer = dynamic_cast<DialedPhoneStackMember*>(request.owner);
    if (layer == nullptr || layer->get_peer() == nullptr)
        return nullptr;
    return new PhoneCallPropSheet(request, layer);
}

} // namespace Plotwise
