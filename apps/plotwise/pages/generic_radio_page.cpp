// The third-party radio's page (GenericRadioPropertySheet): the baud rate of
// its RS-232 port and the largest packet its network carries.
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/rezevud_strings.h"

#include <string>

namespace Plotwise {

namespace {

using Tev::Rezevud::text;

constexpr const char* section_generic_radio = "GenericRadio";
constexpr const char16_t* child_name = u"generic-radio";
constexpr int rates[] = {1200, 9600, 19200, 38400, 57600, 115200};

class GenericRadioPropertySheet : public PropertySheetBase {
public:
    explicit GenericRadioPropertySheet(const Tev::Rezevud::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title)
    {
        LabelGrid grid(this, 10, 5);
        baud_rate = new Tev::Gui::MyChoice(this, PageIds::generic_radio_baud_rate);
        for (int rate : rates)
            baud_rate->add_choice(wxString::FromUTF8((std::to_string(rate) + " baud").c_str()), rate);
        grid.add(text(section_generic_radio, 6), baud_rate);
        packet_size = new Tev::Gui::MySpinCtrl(this, PageIds::generic_radio_packet_size, 10, 1000, 250);
        grid.add(text(section_generic_radio, 8), packet_size);
        Bind(wxEVT_CHOICE, &GenericRadioPropertySheet::on_control_changed, this, PageIds::generic_radio_baud_rate);
        Bind(wxEVT_TEXT, &GenericRadioPropertySheet::on_control_changed, this, PageIds::generic_radio_packet_size);
        Bind(
            wxEVT_COMMAND_SET_FOCUS, [this](wxCommandEvent&) { show_help(text(section_generic_radio, 7)); },
            PageIds::generic_radio_baud_rate);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        Tev::Xml::Element& child = *element.find_elem(Tev::StrUni(child_name));
        baud_rate->select_by_data(int(child.get_attr_int8(u"baud-rate")));
        packet_size->set_value(child.get_attr_int8(u"max-packet-size"));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        auto child = Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(child_name));
        child->set_attr_int4(baud_rate->get_selected_data(), u"baud-rate");
        child->set_attr_int8(packet_size->get_value(), u"max-packet-size");
        element.add_child(child);
    }

private:
    void on_control_changed(wxCommandEvent&) { on_changed(); }

    Tev::Gui::MyChoice* baud_rate = nullptr;
    Tev::Gui::MySpinCtrl* packet_size = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_generic_radio_page(const Tev::Rezevud::PageRequest& request)
{
    return new GenericRadioPropertySheet(request);
}

} // namespace Plotwise
