// A datalogger GOES layer's page (GoesPropertySheet): the platform
// identifier and the self-timed and random transmission rows. The checks
// live in rezevud/models/goes/goes_page_rules.h; the page feeds them the
// entries' values and enables the rows they say.
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/interval_ctrls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/goes/goes_page_rules.h"
#include "rezevud/rezevud_strings.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace Plotwise {

namespace {

using Tev::Rezevud::text;
namespace Ids = PageIds;

constexpr const char* section_goes = "Tev::Rezevud::Goes";

const Tev::StrAsc& goes_text(uint4 id)
{
    return text(section_goes, id);
}

void add_row(wxFlexGridSizer* grid, wxWindow* page, uint4 label, wxWindow* control)
{
    grid->Add(new wxStaticText(page, wxID_ANY, wxString::FromUTF8(goes_text(label).c_str())), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}

void set_spin(Tev::Gui::MySpinCtrl* spin, Tev::Xml::Element& element, const char16_t* name)
{
    // set_value leaves the spin as it was for a value outside its range.
    if (element.has_attr(name))
        spin->set_value(element.get_attr_int8(name));
}

} // namespace

// Appends the system's rows of the baud-rate table.
void fill_baud_choice(Tev::Gui::MyChoice* choice, int4 system)
{
    for (const Tev::Rezevud::GoesBaudRate& row : Tev::Rezevud::goes_baud_rates_of(system))
        choice->add_choice(wxString::FromUTF8(row.label.c_str()), row.code);
}

namespace {

class GoesPropertySheet : public PropertySheetBase {
public:
    explicit GoesPropertySheet(const Tev::Rezevud::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title)
    {
        auto* box = new wxBoxSizer(wxVERTICAL);
        auto* platform_row = new wxBoxSizer(wxHORIZONTAL);
        platform = new Tev::Gui::MyTextCtrl(this, Ids::goes_platform_id);
        platform->set_char_filter("0123456789ABCDEFabcdef", Tev::Gui::MyTextCtrl::FilterMode::include);
        platform_row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(goes_text(3).c_str())), 0,
                          wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        platform_row->Add(platform, 1, wxEXPAND);
        box->Add(platform_row, 0, wxEXPAND | wxALL, 10);

        auto* columns = new wxBoxSizer(wxHORIZONTAL);
        auto* left = new wxFlexGridSizer(2, 10, 5);
        left->AddGrowableCol(1);
        self_timed_channel = new Tev::Gui::MySpinCtrl(this, Ids::goes_self_timed_channel, 0, 566, 0);
        self_timed_rate = new Tev::Gui::MyChoice(this, Ids::goes_self_timed_rate);
        self_timed_interval = new Tev::Gui::GoesInterval(this, Ids::goes_self_timed_interval, true);
        self_timed_offset = new Tev::Gui::GoesInterval(this, Ids::goes_self_timed_offset, false);
        add_row(left, this, 5, self_timed_channel);
        add_row(left, this, 7, self_timed_rate);
        add_row(left, this, 9, self_timed_interval);
        add_row(left, this, 11, self_timed_offset);
        auto* right = new wxFlexGridSizer(2, 10, 5);
        right->AddGrowableCol(1);
        random_channel = new Tev::Gui::MySpinCtrl(this, Ids::goes_random_channel, 0, 566, 0);
        random_rate = new Tev::Gui::MyChoice(this, Ids::goes_random_rate);
        random_tx_rate = new Tev::Gui::GoesInterval(this, Ids::goes_random_tx_rate, false);
        repeat_count = new Tev::Gui::MySpinCtrl(this, Ids::goes_repeat_count, 1, 3, 1);
        add_row(right, this, 13, random_channel);
        add_row(right, this, 15, random_rate);
        add_row(right, this, 17, random_tx_rate);
        add_row(right, this, 19, repeat_count);
        columns->Add(left, 1, wxEXPAND | wxRIGHT, 10);
        columns->Add(right, 1, wxEXPAND);
        box->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        SetSizer(box);

        const auto* layer = dynamic_cast<const Tev::Rezevud::GoesStackMember*>(request.owner);
        const Tev::Rezevud::GoesStackMember* transmitter =
            layer == nullptr ? nullptr : Tev::Rezevud::find_linked_transmitter(*layer);
        const int4 system = transmitter == nullptr ? 0 : transmitter->get_kind();
        fill_baud_choice(self_timed_rate, system);
        fill_baud_choice(random_rate, system);
        // A choice always holds a code: a stored one the transmitter does not
        // offer leaves the first offered code.
        if (self_timed_rate->GetCount() > 0) {
            self_timed_rate->SetSelection(0);
            random_rate->SetSelection(0);
        }

        Bind(wxEVT_COMMAND_SET_FOCUS, &GoesPropertySheet::on_focus, this, Ids::goes_first, Ids::goes_last);
        Bind(wxEVT_TEXT, &GoesPropertySheet::on_control_changed, this, Ids::goes_first, Ids::goes_last);
        Bind(wxEVT_CHOICE, &GoesPropertySheet::on_control_changed, this, Ids::goes_self_timed_rate);
        Bind(wxEVT_CHOICE, &GoesPropertySheet::on_control_changed, this, Ids::goes_random_rate);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        platform->ChangeValue(wxString::FromUTF8(Tev::Rezevud::attribute_text(element, u"platform-id").c_str()));
        set_spin(self_timed_channel, element, u"self-timed-channel");
        if (element.has_attr(u"self-timed-baud-rate"))
            self_timed_rate->select_by_data(int(element.get_attr_int8(u"self-timed-baud-rate")));
        self_timed_interval->set_text(Tev::Rezevud::attribute_text(element, u"self-timed-interval"));
        self_timed_offset->set_text(Tev::Rezevud::attribute_text(element, u"self-timed-offset"));
        set_spin(random_channel, element, u"random-channel");
        if (element.has_attr(u"random-baud-rate"))
            random_rate->select_by_data(int(element.get_attr_int8(u"random-baud-rate")));
        random_tx_rate->set_text(Tev::Rezevud::attribute_text(element, u"random-tx-rate"));
        set_spin(repeat_count, element, u"random-repeat-count");
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_str(Tev::StrAsc(platform->GetValue().utf8_str().data()), u"platform-id");
        element.set_attr_int8(self_timed_channel->get_value(), u"self-timed-channel");
        element.set_attr_int4(self_timed_rate->get_selected_data(), u"self-timed-baud-rate");
        element.set_attr_str(self_timed_interval->get_text(), u"self-timed-interval");
        element.set_attr_str(self_timed_offset->get_text(), u"self-timed-offset");
        element.set_attr_int8(random_channel->get_value(), u"random-channel");
        element.set_attr_int4(random_rate->get_selected_data(), u"random-baud-rate");
        element.set_attr_str(random_tx_rate->get_text(), u"random-tx-rate");
        element.set_attr_int8(repeat_count->get_value(), u"random-repeat-count");
    }

    bool validate(std::vector<Tev::StrAsc>& errors) override
    {
        Tev::Rezevud::GoesPageValues values;
        values.platform_id = Tev::StrAsc(platform->GetValue().utf8_str().data());
        values.self_timed_channel = uint4(self_timed_channel->get_value());
        values.self_timed_interval = self_timed_interval->get_seconds();
        values.self_timed_offset = self_timed_offset->get_seconds();
        values.random_channel = uint4(random_channel->get_value());
        values.random_tx_rate = random_tx_rate->get_seconds();
        const Tev::Rezevud::GoesValidation result = Tev::Rezevud::goes_validate(values);
        for (uint4 id : result.messages)
            errors.push_back(goes_text(id));
        for (wxWindow* control : {static_cast<wxWindow*>(self_timed_rate), static_cast<wxWindow*>(self_timed_interval),
                                  static_cast<wxWindow*>(self_timed_offset)})
            control->Enable(result.self_timed_enabled);
        for (wxWindow* control : {static_cast<wxWindow*>(random_rate), static_cast<wxWindow*>(random_tx_rate),
                                  static_cast<wxWindow*>(repeat_count)})
            control->Enable(result.random_enabled);
        return result.valid();
    }

private:
    void on_control_changed(wxCommandEvent&) { on_changed(); }

    void on_focus(wxCommandEvent& event)
    {
        const int id = event.GetId();
        uint4 help = 0;
        if (id == Ids::goes_platform_id)
            help = 4;
        else if (id == Ids::goes_self_timed_channel)
            help = 6;
        else if (id == Ids::goes_self_timed_rate)
            help = 8;
        else if (id >= Ids::goes_self_timed_interval && id <= Ids::goes_self_timed_interval + 4)
            help = 10;
        else if (id >= Ids::goes_self_timed_offset && id <= Ids::goes_self_timed_offset + 3)
            help = 12;
        else if (id == Ids::goes_random_channel)
            help = 14;
        else if (id == Ids::goes_random_rate)
            help = 16;
        else if (id >= Ids::goes_random_tx_rate && id <= Ids::goes_random_tx_rate + 3)
            help = 18;
        else if (id == Ids::goes_repeat_count)
            help = 20;
        if (help != 0)
            show_help(goes_text(help));
    }

    Tev::Gui::MyTextCtrl* platform = nullptr;
    Tev::Gui::MySpinCtrl* self_timed_channel = nullptr;
    Tev::Gui::MyChoice* self_timed_rate = nullptr;
    Tev::Gui::GoesInterval* self_timed_interval = nullptr;
    Tev::Gui::GoesInterval* self_timed_offset = nullptr;
    Tev::Gui::MySpinCtrl* random_channel = nullptr;
    Tev::Gui::MyChoice* random_rate = nullptr;
    Tev::Gui::GoesInterval* random_tx_rate = nullptr;
    Tev::Gui::MySpinCtrl* repeat_count = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_goes_page(const Tev::Rezevud::PageRequest& request)
{
    return new GoesPropertySheet(request);
}

} // namespace Plotwise
