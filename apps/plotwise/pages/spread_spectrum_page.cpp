// An attached spread-spectrum radio's page (SpreadSpectrumPropertySheet):
// whether the radio is a Pelgram node of its own and its Pelgram address,
// editable only while it is to be one. The radio's family gives the
// window ids and the rows of its section; one page serves all three.
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/ssradio/spread_spectrum_radio.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <optional>
#include <vector>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_wx_string;

constexpr int4 highest_address = Tev::Rezevud::SpreadSpectrumRadio::highest_page_address;

class SpreadSpectrumPropertySheet : public PropertySheetBase {
public:
    SpreadSpectrumPropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::SpreadSpectrumRadio* radio)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title), radio(radio),
          rows(radio->get_family().page), texts(*Tev::Rezevud::find_device_text_section(radio->get_family().section))
    {
        auto* box_sizer = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        node_box = new Tev::Gui::MyCheckBox(this, rows.box_id, make_wx_string(texts.get_string(rows.box_label)));
        grid->Add(node_box, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(10);
        auto* label = new wxStaticText(this, wxID_ANY, make_wx_string(texts.get_string(rows.address_label)));
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | (rows.label_right_aligned ? wxALIGN_RIGHT : 0));
        address = new Tev::Gui::MySpinCtrl(this, rows.address_id, 0, highest_address, 0);
        grid->Add(address);
        box_sizer->Add(grid, 0, wxALL, 10);
        SetSizer(box_sizer);
        Bind(wxEVT_COMMAND_SET_FOCUS, &SpreadSpectrumPropertySheet::on_control_focus, this, rows.first_focus_id,
             rows.last_focus_id);
        Bind(wxEVT_TEXT, &SpreadSpectrumPropertySheet::on_control_changed, this, rows.address_id);
        Bind(wxEVT_CHECKBOX, &SpreadSpectrumPropertySheet::on_control_changed, this, rows.box_id);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        node_box->SetValue(element.get_attr_bool(u"is-managed"));
        const uint2 stored = element.get_attr_uint2(u"pelgram-address");
        // The control keeps its value for an address it cannot show; the
        // page refuses until another is chosen, never taking one silently.
        stored_out_of_range.reset();
        if (stored > highest_address)
            stored_out_of_range = stored;
        else
            address->set_value(stored);
        address->Enable(node_box->GetValue());
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_bool(node_box->GetValue(), u"is-managed");
        element.set_attr_uint2(uint2(address->get_value()), u"pelgram-address");
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        const StrAsc problem = stored_out_of_range ? radio->unshowable_address_text(*stored_out_of_range)
                                                   : radio->address_refusal(uint2(address->get_value()));
        if (problem.empty())
            return true;
        errors.push_back(problem);
        return false;
    }

private:
    void on_control_changed(wxCommandEvent& event)
    {
        if (is_loading())
            return;
        if (event.GetId() == rows.address_id)
            stored_out_of_range.reset();
        address->Enable(node_box->GetValue());
        on_changed();
    }

    void on_control_focus(wxCommandEvent& event)
    {
        if (event.GetId() == rows.box_id)
            show_help(texts.get_string(rows.box_help));
        else if (event.GetId() == rows.address_id)
            show_help(texts.get_string(rows.address_help));
    }

    Tev::Rezevud::SpreadSpectrumRadio* radio;
    const Tev::Rezevud::SsPageRows& rows;
    const Tev::LocalStringLoader& texts;
    Tev::Gui::MyCheckBox* node_box = nullptr;
    Tev::Gui::MySpinCtrl* address = nullptr;
    std::optional<uint2> stored_out_of_range;
};

// The families' page classes by name: the one page serves each, its ids and
// rows taken from the radio's family.
using jx263a_property_sheet = SpreadSpectrumPropertySheet;
using jx271_property_sheet = SpreadSpectrumPropertySheet;

} // namespace

Tev::Rezevud::PageHost* make_spread_spectrum_page(const Tev::Rezevud::PageRequest& request)
{
    auto* radio = dynamic_cast<Tev::Rezevud::SpreadSpectrumRadio*>(request.owner);
    if (radio == nullptr)
        return nullptr;
    return new SpreadSpectrumPropertySheet(request, radio);
}

} // namespace Plotwise
