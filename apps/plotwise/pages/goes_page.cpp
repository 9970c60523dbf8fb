// A datalogger GOES layer's page (GoesPropertySheet): the platform
// identifier and the self-timed and random transmission rows. The checks
// live in rezevud/models/goes/goes_page_rules.h; the page feeds them the
// entries' values and enables the rows they say.
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/core/input_rules.h"
#include "gui/interval_ctrls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/goes/goes_page_rules.h"
#include "rezevud/rezevud_strings.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>
#include <optional>
#include <vector>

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

void add_row(wxFlexGridSizer* grid, wxWindow* page, uint4 label, wxSizer* cell)
{
    grid->Add(new wxStaticText(page, wxID_ANY, wxString::FromUTF8(goes_text(label).c_str())), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(cell, 1, wxEXPAND);
}

void set_spin(Tev::Gui::MySpinCtrl* spin, Tev::Xml::Element& element, const char16_t* name)
{
    // set_value leaves the spin as it was for a value outside its range.
    if (element.has_attr(name))
        spin->set_value(element.get_attr_int8(name));
}

// An interval row: the number fields, and in their place a text field (id:
// the entry's first id and its field count) holding, as written, a stored
// text the fields cannot show, which the checks then refuse until it is an
// interval. A text the fields show is given back as it was written until
// the user changes a field, so a stored text is never rewritten unasked.
class IntervalEntry {
public:
    IntervalEntry(wxWindow* page, int first_id, bool with_days) : with_days(with_days)
    {
        fields = new Tev::Gui::GoesInterval(page, first_id, with_days);
        written = new Tev::Gui::MyTextCtrl(page, first_id + int(fields->get_fields().size()));
        written->Hide();
        cell = new wxBoxSizer(wxHORIZONTAL);
        cell->Add(fields, 1, wxEXPAND);
        cell->Add(written, 1, wxEXPAND);
    }

    wxSizer* get_cell() const { return cell; }
    Tev::Gui::GoesInterval* get_fields() const { return fields; }

    void load(const Tev::StrAsc& text)
    {
        const auto values = Tev::Rezevud::goes_interval_values(text.view(), with_days);
        as_written = !values;
        if (values) {
            for (std::size_t i = 0; i < values->size(); ++i)
                fields->get_fields()[i]->set_value((*values)[i]);
            stored = text;
        } else {
            written->ChangeValue(wxString::FromUTF8(text.c_str()));
            stored.reset();
        }
        fields->Show(!as_written);
        written->Show(as_written);
        cell->Layout();
    }

    Tev::StrAsc get_text() const
    {
        if (as_written)
            return Tev::StrAsc(written->GetValue().utf8_str().data());
        return stored ? *stored : fields->get_text();
    }

    // nullopt while the text shown as written is no interval.
    std::optional<int4> get_seconds() const
    {
        if (!as_written)
            return fields->get_seconds();
        const auto values = Tev::Rezevud::goes_interval_values(get_text().view(), with_days);
        if (!values)
            return std::nullopt;
        return Tev::Gui::goes_seconds(std::vector<int8>(values->begin(), values->end()));
    }

    // A control of the page reported a change (the fields report only what
    // the user changes): one of the fields' drops the stored text.
    void on_changed(int id)
    {
        const int first = fields->GetId();
        if (id >= first && id < first + int(fields->get_fields().size()))
            stored.reset();
    }

    void enable(bool on)
    {
        fields->Enable(on);
        written->Enable(on);
    }

private:
    bool with_days;
    bool as_written = false;
    std::optional<Tev::StrAsc> stored;
    Tev::Gui::GoesInterval* fields = nullptr;
    Tev::Gui::MyTextCtrl* written = nullptr;
    wxBoxSizer* cell = nullptr;
};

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
        self_timed_interval = std::make_unique<IntervalEntry>(this, Ids::goes_self_timed_interval, true);
        self_timed_offset = std::make_unique<IntervalEntry>(this, Ids::goes_self_timed_offset, false);
        add_row(left, this, 5, self_timed_channel);
        add_row(left, this, 7, self_timed_rate);
        add_row(left, this, 9, self_timed_interval->get_cell());
        add_row(left, this, 11, self_timed_offset->get_cell());
        auto* right = new wxFlexGridSizer(2, 10, 5);
        right->AddGrowableCol(1);
        random_channel = new Tev::Gui::MySpinCtrl(this, Ids::goes_random_channel, 0, 566, 0);
        random_rate = new Tev::Gui::MyChoice(this, Ids::goes_random_rate);
        random_tx_rate = std::make_unique<IntervalEntry>(this, Ids::goes_random_tx_rate, false);
        repeat_count = new Tev::Gui::MySpinCtrl(this, Ids::goes_repeat_count, 1, 3, 1);
        add_row(right, this, 13, random_channel);
        add_row(right, this, 15, random_rate);
        add_row(right, this, 17, random_tx_rate->get_cell());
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
        load_interval(*self_timed_interval, element, u"self-timed-interval");
        load_interval(*self_timed_offset, element, u"self-timed-offset");
        set_spin(random_channel, element, u"random-channel");
        if (element.has_attr(u"random-baud-rate"))
            random_rate->select_by_data(int(element.get_attr_int8(u"random-baud-rate")));
        load_interval(*random_tx_rate, element, u"random-tx-rate");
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
        self_timed_rate->Enable(result.self_timed_enabled);
        self_timed_interval->enable(result.self_timed_enabled);
        self_timed_offset->enable(result.self_timed_enabled);
        random_rate->Enable(result.random_enabled);
        random_tx_rate->enable(result.random_enabled);
        repeat_count->Enable(result.random_enabled);
        return result.valid();
    }

private:
    void on_control_changed(wxCommandEvent& event)
    {
        for (IntervalEntry* entry : {self_timed_interval.get(), self_timed_offset.get(), random_tx_rate.get()})
            entry->on_changed(event.GetId());
        on_changed();
    }

    static void load_interval(IntervalEntry& entry, Tev::Xml::Element& element, const char16_t* name)
    {
        if (element.has_attr(name))
            entry.load(Tev::Rezevud::attribute_text(element, name));
    }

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
    std::unique_ptr<IntervalEntry> self_timed_interval;
    std::unique_ptr<IntervalEntry> self_timed_offset;
    Tev::Gui::MySpinCtrl* random_channel = nullptr;
    Tev::Gui::MyChoice* random_rate = nullptr;
    std::unique_ptr<IntervalEntry> random_tx_rate;
    Tev::Gui::MySpinCtrl* repeat_count = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_goes_page(const Tev::Rezevud::PageRequest& request)
{
    return new GoesPropertySheet(request);
}

} // namespace Plotwise
