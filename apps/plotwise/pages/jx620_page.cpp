// A JX620 radio's page: its switch id (1 to 255), the help row on focus,
// an id another radio of the plan holds refused.
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/analogradio/dev_jx620.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_wx_string;

constexpr int switch_id_control = 6000;

const StrAsc& jx620_text(uint4 id)
{
    Tev::Rezevud::add_jx620_texts();
    return Tev::Rezevud::find_device_text_section(Tev::Rezevud::section_jx620)->get_string(id);
}

class Jx620PropSheet : public PropertySheetBase {
public:
    Jx620PropSheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::DevJx620* radio)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title), radio(radio)
    {
        auto* box_sizer = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        grid->Add(new wxStaticText(this, wxID_ANY, make_wx_string(jx620_text(6))), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        switch_id = new Tev::Gui::MySpinCtrl(this, switch_id_control, 1, 255, 1);
        grid->Add(switch_id);
        box_sizer->Add(grid, 0, wxALL, 10);
        SetSizer(box_sizer);
        Bind(wxEVT_COMMAND_SET_FOCUS, &Jx620PropSheet::on_focus, this, switch_id_control);
        Bind(wxEVT_TEXT, &Jx620PropSheet::on_text, this, switch_id_control);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        switch_id->show_stored(element.get_attr_uint4(u"switch-id"));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_uint4(uint4(switch_id->get_value()), u"switch-id");
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        if (!switch_id->is_valid()) {
            errors.push_back("The switch id must be a number from 1 to 255.");
            return false;
        }
        const StrAsc refusal = radio->switch_id_refusal(uint4(switch_id->get_value()));
        if (refusal.empty())
            return true;
        errors.push_back(refusal);
        return false;
    }

private:
    void on_focus(wxCommandEvent&) { show_help(jx620_text(7)); }

    void on_text(wxCommandEvent&)
    {
        if (!is_loading())
            on_changed();
    }

    Tev::Rezevud::DevJx620* radio;
    Tev::Gui::MySpinCtrl* switch_id = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_jx620_page(const Tev::Rezevud::PageRequest& request)
{
    auto* radio = dynamic_cast<Tev::Rezevud::DevJx620*>(request.owner);
    if (radio == nullptr)
        return nullptr;
    return new Jx620PropSheet(request, radio);
}

} // namespace Plotwise
