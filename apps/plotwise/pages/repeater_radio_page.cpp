// A repeater radio layer's page (RepeaterRadioNetworkPage): the network id
// and master frequency key of the layer's network, shown on the first such
// page of a dialog only, and the layer's own transmit power.
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/spin_ctrl.h"
#include "rezevud/rezevud_strings.h"

namespace Plotwise {

namespace {

using Tev::Rezevud::section_repeater_radio;
using Tev::Rezevud::text;

// Edits up to three numbers of a repeater radio layer through spin controls, copying them from an
// XML element on load and back into one on save. Whether the two network rows exist is settled in
// the constructor from the request, and their null pointers then steer loading and saving. An edit
// in a control goes to on_changed, and a focus change picks the help text from the control's id.
class RepeaterRadioNetworkPage : public PropertySheetBase {
public:
    explicit RepeaterRadioNetworkPage(const Tev::Rezevud::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title)
    {
        LabelGrid grid(this, 10, 5);
        // The two network controls are made together or not at all, so testing network_id alone
        // also answers for master_key.
        if (request.show_network) {
            network_id = new Tev::Gui::MySpinCtrl(this, PageIds::repeater_network_id, 0, 4095, 0);
            grid.add(text(section_repeater_radio, 2), network_id);
            master_key = new Tev::Gui::MySpinCtrl(this, PageIds::repeater_master_key, 0, 14, 0);
            grid.add(text(section_repeater_radio, 4), master_key);
        }
        power = new Tev::Gui::MySpinCtrl(this, PageIds::repeater_power, 0, 10, 10);
        grid.add(text(section_repeater_radio, 6), power);
        // The id range starts at the network id even on a page that has the power control only;
        // ids without a control simply raise no events.
        Bind(wxEVT_TEXT, &RepeaterRadioNetworkPage::on_control_changed, this, PageIds::repeater_network_id,
             PageIds::repeater_power);
        Bind(wxEVT_COMMAND_SET_FOCUS, &RepeaterRadioNetworkPage::on_focus, this, PageIds::repeater_network_id,
             PageIds::repeater_power);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        // This object lives until the function returns, so the controls are filled while the page
        // counts as loading.
        Loading loading(*this);
        // set_value leaves a control unchanged for a value outside its range.
        if (network_id != nullptr) {
            network_id->set_value(element.get_attr_int8(u"network-id"));
            master_key->set_value(element.get_attr_int8(u"frequency-key"));
        }
        power->set_value(element.get_attr_int8(u"transmit-power"));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        // A page without the network rows writes neither attribute, so it cannot overwrite the
        // network's values with numbers it never showed.
        if (network_id != nullptr) {
            element.set_attr_int8(network_id->get_value(), u"network-id");
            element.set_attr_int8(master_key->get_value(), u"frequency-key");
        }
        element.set_attr_int8(power->get_value(), u"transmit-power");
    }

private:
    void on_control_changed(wxCommandEvent&) { on_changed(); }

    // Each control's help text follows its label text, hence the step of two: with consecutive ids
    // the master key gives 3 + 2 * 1 = 5.
    void on_focus(wxCommandEvent& event)
    {
        // Help texts 3, 5 and 7, by control.
        show_help(text(section_repeater_radio, uint4(3 + 2 * (event.GetId() - PageIds::repeater_network_id))));
    }

    Tev::Gui::MySpinCtrl* network_id = nullptr;
    Tev::Gui::MySpinCtrl* master_key = nullptr;
    Tev::Gui::MySpinCtrl* power = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_repeater_radio_page(const Tev::Rezevud::PageRequest& request)
{
    // The owner's type is not tested here, unlike in the other page makers, so the caller must ask
    // for this page only for a fitting layer.
    return new RepeaterRadioNetworkPage(request);
}

} // namespace Plotwise
