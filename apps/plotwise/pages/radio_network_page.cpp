// A radio network's page: the four settings every radio of the network
// shares (the kind without hop control has three).
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/rezevud_strings.h"

namespace Plotwise {

namespace {

using Tev::Rezevud::section_radio_network;
using Tev::Rezevud::text;

// Selects the item of the value, or none.
void select_value(Tev::Gui::MyChoice* choice, int8 value)
{
    // Clearing first leaves the choice empty when the value is refused below, so an earlier
    // selection cannot pass for the loaded one.
    choice->SetSelection(wxNOT_FOUND);
    // The range test must come before the cast to int, which would cut a larger number down:
    // 4294967297 would become 1 and could select the item whose data is 1.
    if (value >= -0x7fffffffLL && value <= 0x7fffffffLL)
        choice->select_by_data(int(value));
}

// The radio's kind, read once in the constructor, fixes which rows and power modes exist for the
// life of the page. Both choices carry the stored numbers as item data, so loading and saving work
// with those numbers and not with item positions or texts.
class RadioNetworkPropertySheet : public PropertySheetBase {
public:
    RadioNetworkPropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::RadioNetworkMember* layer)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title)
    {
        const int4 kind = layer->get_radio_kind();
        LabelGrid grid(this, 10, 5);
        // For a kind without hop control the pointer stays null, which is what loading and saving
        // test before they touch the hop sequence.
        if (Tev::Rezevud::radio_has_hop_control(kind)) {
            hop = new Tev::Gui::MySpinCtrl(this, PageIds::radio_hop, 0, 6, 0);
            grid.add(text(section_radio_network, 2), hop);
        }
        net = new Tev::Gui::MySpinCtrl(this, PageIds::radio_net, 0, 3, 0);
        grid.add(text(section_radio_network, 3), net);
        power = new Tev::Gui::MyChoice(this, PageIds::radio_power);
        for (const auto& mode : Tev::Rezevud::radio_power_modes(kind))
            power->add_choice(Tev::Gui::make_wx_string(text(section_radio_network, mode.text_id)), mode.code);
        grid.add(text(section_radio_network, 4), power);
        retry = new Tev::Gui::MyChoice(this, PageIds::radio_retry);
        // Levels 0 to 3 take texts 14 to 17, so level 2 shows text 16; the level itself is the
        // number stored.
        for (int level = 0; level < 4; ++level)
            retry->add_choice(Tev::Gui::make_wx_string(text(section_radio_network, uint4(14 + level))), level);
        grid.add(text(section_radio_network, 5), retry);

        // Bind includes both ends of an id range, so these three calls rely on the ids running in
        // the order hop, net, power, retry.
        Bind(wxEVT_TEXT, &RadioNetworkPropertySheet::on_control_changed, this, PageIds::radio_hop,
             PageIds::radio_net);
        Bind(wxEVT_CHOICE, &RadioNetworkPropertySheet::on_control_changed, this, PageIds::radio_power,
             PageIds::radio_retry);
        Bind(wxEVT_COMMAND_SET_FOCUS, &RadioNetworkPropertySheet::on_focus, this, PageIds::radio_hop,
             PageIds::radio_retry);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        if (hop != nullptr)
            hop->set_value(element.get_attr_int8(u"hop-sequence"));
        net->set_value(element.get_attr_int8(u"net-address"));
        select_value(power, element.get_attr_int8(u"power-mode"));
        select_value(retry, element.get_attr_int8(u"retry-level"));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        if (hop != nullptr)
            element.set_attr_int8(hop->get_value(), u"hop-sequence");
        element.set_attr_int8(net->get_value(), u"net-address");
        element.set_attr_int8(power->get_selected_data(), u"power-mode");
        element.set_attr_int8(retry->get_selected_data(), u"retry-level");
    }

private:
    void on_control_changed(wxCommandEvent&) { on_changed(); }

    // The offset counts from the hop control's id even when that control was not made: with
    // consecutive ids, net gives 6 + 1 = 7 and retry 6 + 3 = 9.
    void on_focus(wxCommandEvent& event)
    {
        // Help texts 6 to 9, by control.
        show_help(text(section_radio_network, uint4(6 + event.GetId() - PageIds::radio_hop)));
    }

    Tev::Gui::MySpinCtrl* hop = nullptr;
    Tev::Gui::MySpinCtrl* net = nullptr;
    Tev::Gui::MyChoice* power = nullptr;
    Tev::Gui::MyChoice* retry = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_radio_network_page(const Tev::Rezevud::PageRequest& request)
{
    // A null owner also gives null here, so both cases end without a page.
    auto* layer = dynamic_cast<Tev::Rezevud::RadioNetworkMember*>(request.owner);
    if (layer == nullptr)
        return nullptr;
    return new RadioNetworkPropertySheet(request, layer);
}

} // namespace Plotwise
