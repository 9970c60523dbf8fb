// An RS-232 port's rate page: the rates both ends of the line support.
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/rezevud_strings.h"

#include <string>

namespace Plotwise {

namespace {

using Tev::Rezevud::section_rs232;
using Tev::Rezevud::text;

// Offers the baud rates of the request's range in one choice and moves the selected rate between
// that choice and the baud-rate attribute. The rate itself is the item data, so the same number is
// shown, matched on load and written on save.
class MyRs232PropSheet : public PropertySheetBase {
public:
    MyRs232PropSheet(const Tev::Rezevud::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title)
    {
        LabelGrid grid(this, 10, 5);
        rate = new Tev::Gui::MyChoice(this, PageIds::rs232_rate);
        // The request carries a single range, so it is passed for both pairs of limits.
        for (uint4 offered :
             Tev::Rezevud::rs232_offered_rates(request.lowest_rate, request.highest_rate, request.lowest_rate,
                                               request.highest_rate))
            rate->add_choice(std::to_string(offered), int(offered));
        grid.add(text(section_rs232, 3), rate);
        Bind(
            wxEVT_CHOICE, [this](wxCommandEvent&) { on_changed(); }, PageIds::rs232_rate);
        Bind(
            wxEVT_COMMAND_SET_FOCUS, [this](wxCommandEvent&) { show_help(text(section_rs232, 4)); },
            PageIds::rs232_rate);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        const int8 wanted = element.get_attr_int8(u"baud-rate");
        Loading loading(*this);
        // A stored rate of 0, or one too large for int, leaves nothing selected instead of keeping
        // the previous rate on show.
        rate->SetSelection(wxNOT_FOUND);
        if (wanted > 0 && wanted <= 0x7fffffff)
            rate->select_by_data(int(wanted));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_int8(rate->get_selected_data(), u"baud-rate");
    }

private:
    Tev::Gui::MyChoice* rate = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_rs232_page(const Tev::Rezevud::PageRequest& request)
{
    // The cast serves as a type test only; the sheet takes everything it needs from the request.
    if (dynamic_cast<Tev::Rezevud::Rs232StackMember*>(request.owner) == nullptr)
        return nullptr;
    return new MyRs232PropSheet(request);
}

} // namespace Plotwise
