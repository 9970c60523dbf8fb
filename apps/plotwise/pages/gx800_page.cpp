// The cellular module's page: the provider's access point name, the
// module's daily power schedule and the provider's PPP user name and
// password (masked, with the box to show it). A stored time that no item
// carries shows no selection and is saved back as it was.
#include "apps/plotwise/pages/ip_page_parts.h"
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Rezevud::Gx800Interface;

const StrAsc& cell_text(uint4 id) { return Tev::Rezevud::text(Tev::Rezevud::section_gx800, id); }

Tev::Gui::MyChoice* schedule_choice(wxWindow* page, int id, const Tev::Rezevud::ChoiceItems& items)
{
    auto* choice = new Tev::Gui::MyChoice(page, id);
    for (const auto& item : items)
        choice->add_choice(make_wx_string(item.text), item.value);
    return choice;
}

class Gx800PropertySheet : public PropertySheetBase {
public:
    Gx800PropertySheet(const Tev::Rezevud::PageRequest& request, Gx800Interface* cell)
        : PropertySheetBase(request.parent, request.dialog, cell, request.title)
    {
        LabelGrid grid(this, 10, 5, true);
        apn = new Tev::Gui::MyTextCtrl(this, PageIds::cell_apn);
        grid.add(cell_text(2), apn, true);
        start = schedule_choice(this, PageIds::cell_start, Tev::Rezevud::gx800_start_times());
        grid.add(cell_text(4), start);
        duration = schedule_choice(this, PageIds::cell_duration, Tev::Rezevud::gx800_on_durations());
        grid.add(cell_text(7), duration);
        repeat = schedule_choice(this, PageIds::cell_repeat, Tev::Rezevud::gx800_repeat_cycles());
        grid.add(cell_text(9), repeat);
        user = new Tev::Gui::MyTextCtrl(this, PageIds::cell_user);
        grid.add(cell_text(19), user, true);
        password = new Tev::Gui::MyPasswordCtrl(this, PageIds::cell_password);
        grid.add(cell_text(21), password, true);
        const int first = PageIds::cell_apn - 1;
        const int last = PageIds::cell_password + 1;
        Bind(wxEVT_TEXT, &Gx800PropertySheet::on_change, this, first, last);
        Bind(wxEVT_CHOICE, &Gx800PropertySheet::on_change, this, first, last);
        Bind(wxEVT_COMMAND_SET_FOCUS, &Gx800PropertySheet::on_focus, this, first, last);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        loaded_start = element.get_attr_uint2(u"power-on-time");
        loaded_duration = element.get_attr_uint2(u"on-duration");
        loaded_repeat = element.get_attr_uint2(u"repeat-cycle");
        Loading loading(*this);
        apn->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(element, u"apn")));
        show(start, loaded_start);
        show(duration, loaded_duration);
        show(repeat, loaded_repeat);
        user->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(element, u"ppp-user-name")));
        password->get_text_part()->ChangeValue(
            make_wx_string(Tev::Rezevud::attribute_text(element, u"ppp-password")));
        update_enabling();
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_str(make_str_asc(apn->GetValue()), u"apn");
        element.set_attr_uint4(start_value(), u"power-on-time");
        element.set_attr_uint4(Tev::Rezevud::gx800_saved_value(duration->get_selected_data(), loaded_duration),
                               u"on-duration");
        element.set_attr_uint4(Tev::Rezevud::gx800_saved_value(repeat->get_selected_data(), loaded_repeat),
                               u"repeat-cycle");
        element.set_attr_str(make_str_asc(user->GetValue()), u"ppp-user-name");
        element.set_attr_str(make_str_asc(password->get_text_part()->GetValue()), u"ppp-password");
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        return add_page_messages(errors, Tev::Rezevud::gx800_messages(make_str_asc(apn->GetValue())));
    }

private:
    static void show(Tev::Gui::MyChoice* choice, uint2 value)
    {
        choice->SetSelection(wxNOT_FOUND);
        choice->select_by_data(value);
    }

    uint2 start_value() const { return Tev::Rezevud::gx800_saved_value(start->get_selected_data(), loaded_start); }

    void update_enabling()
    {
        const bool enabled = Tev::Rezevud::gx800_enabling(start_value());
        duration->Enable(enabled);
        repeat->Enable(enabled);
    }

    void on_change(wxCommandEvent&)
    {
        on_changed();
        update_enabling();
    }

    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::cell_apn:
            show_help(cell_text(3));
            break;
        case PageIds::cell_start:
            show_help(cell_text(5));
            break;
        case PageIds::cell_duration:
            show_help(cell_text(8));
            break;
        case PageIds::cell_repeat:
            show_help(cell_text(10));
            break;
        case PageIds::cell_user:
            show_help(cell_text(20));
            break;
        case PageIds::cell_password:
            show_help(cell_text(22));
            break;
        default:
            break;
        }
    }

    Tev::Gui::MyTextCtrl* apn = nullptr;
    Tev::Gui::MyChoice* start = nullptr;
    Tev::Gui::MyChoice* duration = nullptr;
    Tev::Gui::MyChoice* repeat = nullptr;
    Tev::Gui::MyTextCtrl* user = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    uint2 loaded_start = Gx800Interface::always_on;
    uint2 loaded_duration = 60;
    uint2 loaded_repeat = Gx800Interface::repeat_disabled;
};

} // namespace

Tev::Rezevud::PageHost* make_gx800_page(const Tev::Rezevud::PageRequest& request)
{
    auto* cell = dynamic_cast<Gx800Interface*>(request.owner);
    if (cell == nullptr)
        return nullptr;
    return new Gx800PropertySheet(request, cell);
}

} // namespace Plotwise
