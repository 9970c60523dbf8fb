// A JX700M modem's page: its radio address (locked at 255, the master's),
// and the half the modem's mode gives: the digital radio's handshake and
// baud rate, or the analog radio's type. An address another modem of the
// plan holds is refused; a stored baud rate the list lacks is kept.
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/analogradio/dev_jx700.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_wx_string;

constexpr int address_control = 6100;
constexpr int handshake_control = 6101;
constexpr int baud_control = 6102;
constexpr int analog_control = 6103;

const StrAsc& jx700_text(uint4 id)
{
    Tev::Rezevud::add_jx700_texts();
    return Tev::Rezevud::find_device_text_section(Tev::Rezevud::section_jx700)->get_string(id);
}

class Jx700PropertySheet : public PropertySheetBase {
public:
    Jx700PropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::DevJx700* modem)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title), modem(modem)
    {
        auto* box_sizer = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        grid->Add(new wxStaticText(this, wxID_ANY, make_wx_string(jx700_text(2))), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        address = new Tev::Gui::MySpinCtrl(this, address_control, 1, 255, 1);
        grid->Add(address);
        handshake = new Tev::Gui::MyCheckBox(this, handshake_control, make_wx_string(jx700_text(5)));
        grid->Add(handshake);
        grid->AddSpacer(10);
        grid->Add(new wxStaticText(this, wxID_ANY, make_wx_string(jx700_text(7))), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        baud = new Tev::Gui::MyChoice(this, baud_control);
        for (int rate : {38400, 19200, 9600, 1200, 300})
            baud->add_choice(std::to_string(rate), rate);
        grid->Add(baud);
        grid->Add(new wxStaticText(this, wxID_ANY, make_wx_string(jx700_text(9))), 0, wxALIGN_CENTER_VERTICAL);
        analog = new Tev::Gui::MyChoice(this, analog_control);
        for (int type = 1; type <= 4; ++type)
            analog->add_choice(make_wx_string(jx700_text(uint4(10 + type))), type);
        grid->Add(analog);
        box_sizer->Add(grid, 0, wxALL, 10);
        SetSizer(box_sizer);
        Bind(wxEVT_COMMAND_SET_FOCUS, &Jx700PropertySheet::on_focus, this, address_control, analog_control);
        Bind(wxEVT_TEXT, &Jx700PropertySheet::on_change, this, address_control);
        Bind(wxEVT_CHECKBOX, &Jx700PropertySheet::on_change, this, handshake_control);
        Bind(wxEVT_CHOICE, &Jx700PropertySheet::on_change, this, baud_control, analog_control);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        loaded_id = element.get_attr_uint4(u"switch-id");
        address->show_stored(loaded_id);
        address->Enable(loaded_id != 255);
        const bool digital = element.has_attr(u"rs232-handshake");
        handshake->Enable(digital);
        if (digital)
            handshake->SetValue(element.get_attr_bool(u"rs232-handshake"));
        stored_rate = -1;
        if (element.has_attr(u"rs232-baud-rate")) {
            stored_rate = element.get_attr_int4(u"rs232-baud-rate");
            baud->Enable(true);
            analog->Enable(false);
            baud->SetSelection(wxNOT_FOUND);
            baud->select_by_data(stored_rate);
        } else {
            baud->Enable(false);
            analog->Enable(true);
            analog->select_by_data(element.get_attr_int4(u"analog-radio"));
        }
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_uint4(uint4(address->get_value()), u"switch-id");
        if (handshake->IsEnabled())
            element.set_attr_bool(handshake->GetValue(), u"rs232-handshake");
        if (baud->IsEnabled()) {
            // No choice keeps the stored rate rather than saving none.
            const int chosen = baud->get_selected_data();
            element.set_attr_int4(chosen == -1 ? stored_rate : chosen, u"rs232-baud-rate");
        } else {
            element.set_attr_int4(analog->get_selected_data(), u"analog-radio");
        }
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        if (!address->is_valid()) {
            errors.push_back("The radio address must be a number from 1 to 255.");
            return false;
        }
        if (uint4(address->get_value()) == loaded_id || modem->may_take_switch_id(uint4(address->get_value())))
            return true;
        errors.push_back(jx700_text(4));
        return false;
    }

private:
    void on_focus(wxCommandEvent& event)
    {
        const int id = event.GetId();
        show_help(jx700_text(id == address_control     ? 3
                             : id == handshake_control ? 6
                             : id == baud_control      ? 8
                                                       : 10));
    }

    void on_change(wxCommandEvent&)
    {
        if (!is_loading())
            on_changed();
    }

    Tev::Rezevud::DevJx700* modem;
    Tev::Gui::MySpinCtrl* address = nullptr;
    Tev::Gui::MyCheckBox* handshake = nullptr;
    Tev::Gui::MyChoice* baud = nullptr;
    Tev::Gui::MyChoice* analog = nullptr;
    uint4 loaded_id = 0;
    int4 stored_rate = -1;
};

} // namespace

Tev::Rezevud::PageHost* make_jx700_page(const Tev::Rezevud::PageRequest& request)
{
    auto* modem = dynamic_cast<Tev::Rezevud::DevJx700*>(request.owner);
    if (modem == nullptr)
        return nullptr;
    return new Jx700PropertySheet(request, modem);
}

} // namespace Plotwise
