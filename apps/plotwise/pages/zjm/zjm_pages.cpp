// The ZJM's measurement page: the configure box, the interval choice and a
// notebook of one tab per channel with its enabled box, name, excitation,
// frequency window, thermistor, engineering output and baselines. The
// choices and the help come from the ZJM catalogue (the page opens with
// empty choices and no help without it, and says so in the log); what the
// page enables and refuses comes from zjm_page_rules.h. Decimals are shown
// and read in the C locale's form, and one that does not read blocks OK
// instead of becoming 0.
#include "apps/plotwise/pages/zjm/zjm_pages.h"

#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/models/zjm/dev_zjm.h"
#include "rezevud/models/zjm/zjm_page_rules.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>
#include <string>
#include <vector>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
namespace Ids = ZjmPageIds;
using Channel = Tev::Rezevud::DevZjm::Channel;

// Every numeric text id on this page is looked up in this one section; the catalogue's
// enumerations and component helps use other numbers, a setting and a component.
const Tev::LocalStringLoader& texts()
{
    return Tev::Rezevud::zjm_page_texts_section();
}

wxString label(uint4 id)
{
    return make_wx_string(texts().get_string(id));
}

// The choice filled from the catalogue's enumeration of the setting's
// component, in the catalogue's order.
void fill_enum_choice(Tev::Gui::MyChoice& choice, uint2 setting, uint4 component)
{
    // Each item carries its catalogue value as data, so loading and saving go by value and not by
    // position in the list. With no entries the choice stays empty and its selection is
    // wxNOT_FOUND, a case that save_properties and gathered handle.
    for (const auto& item : Tev::Rezevud::zjm_setting_choices(setting, component))
        choice.add_choice(make_wx_string(item.text), item.value);
}

// The same for an enumeration of 32-bit integers: one lookup serves both.
void fill_enum_i4_choice(Tev::Gui::MyChoice& choice, uint2 setting, uint4 component)
{
    fill_enum_choice(choice, setting, component);
}

// A decimal field of a channel: its id base, label, member, help.
struct DecimalField {
    // The id for channel 1's field; the others follow it. For coef_b, channel 3 has 11453 + 2 =
    // 11455, just below coef_c's 11456, so a base needs three free ids.
    int base;
    // Serves twice: as the text beside the field and as the field's name in the message validate
    // gives for a decimal that does not read.
    uint4 label;
    // A pointer to member lets one loop read and write a different double of the channel for each
    // row, as channel.*member.
    double Channel::*member;
    // The setting and component serve only the help lookup in on_focus; loading and saving go
    // through the member.
    uint2 setting;
    uint4 component;
};

// This table drives the creation, loading, gathering, checking, enabling and help of the decimals.
// Its order is their order on the tab and their index in ChannelControls::decimals. A new row also
// needs a look at apply_enabling, where a base that is not named there follows the engineering
// flag.
const DecimalField decimal_fields[] = {
    {Ids::coef_a, 17, &Channel::therm_coef_a, 22, 6},
    {Ids::coef_b, 18, &Channel::therm_coef_b, 22, 7},
    {Ids::coef_c, 19, &Channel::therm_coef_c, 22, 8},
    {Ids::baseline_freq, 26, &Channel::baseline_freq, 69, 0},
    {Ids::baseline_temp, 27, &Channel::baseline_temp, 69, 1},
    {Ids::freq_squared, 28, &Channel::freq_squared, 65, 0},
    {Ids::freq_linear, 29, &Channel::freq_linear, 65, 1},
    {Ids::freq_const, 30, &Channel::freq_const, 65, 2},
    {Ids::temp_squared, 31, &Channel::temp_squared, 65, 3},
    {Ids::temp_linear, 32, &Channel::temp_linear, 65, 4},
    {Ids::temp_hybrid, 33, &Channel::temp_hybrid, 65, 5},
};
// Also the size of ChannelControls::decimals, so index f means the same field in the table and in
// the controls.
constexpr std::size_t decimal_count = sizeof(decimal_fields) / sizeof(decimal_fields[0]);

// The help of the other channel controls: setting 22's components.
const std::pair<int, uint4> channel_helps[] = {
    {Ids::enabled, 1},    {Ids::name, 0},        {Ids::excitation, 2}, {Ids::low_freq, 3},
    {Ids::high_freq, 4},  {Ids::thermistor, 5},  {Ids::calc_eng, 9},   {Ids::use_digits, 10},
    {Ids::use_baseline, 11}, {Ids::ambient, 12}, {Ids::units, 13},
};

// One tab's controls, filled by add_channel. The pointers do not own: each control is a child of
// its tab's panel, and wxWidgets destroys it with that panel.
struct ChannelControls {
    Tev::Gui::MyCheckBox* enabled = nullptr;
    Tev::Gui::MyTextCtrl* name = nullptr;
    Tev::Gui::MyChoice* excitation = nullptr;
    Tev::Gui::MySpinCtrl* low = nullptr;
    Tev::Gui::MySpinCtrl* high = nullptr;
    Tev::Gui::MyCheckBox* thermistor = nullptr;
    Tev::Gui::MyCheckBox* calc_eng = nullptr;
    Tev::Gui::MyCheckBox* use_digits = nullptr;
    Tev::Gui::MyCheckBox* use_baseline = nullptr;
    Tev::Gui::MyCheckBox* ambient = nullptr;
    Tev::Gui::MyTextCtrl* units = nullptr;
    std::array<Tev::Gui::MyTextCtrl*, decimal_count> decimals{};
};

// Edits a copy, never the device: load_properties puts XML into the controls, and gathered turns
// the controls back into Channel records for saving, checking and enabling. The code here only
// reads from zjm, which supplies the starting values for whatever the XML or the controls do not
// give.
class MeasurePropertySheet : public PropertySheetBase {
public:
    // Needs a non-null zjm, which make_zjm_page has checked, as its channels decide the number of
    // tabs. The controls are built before the events are bound.
    MeasurePropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::DevZjm* zjm)
        : PropertySheetBase(request.parent, request.dialog, zjm, request.title), zjm(zjm)
    {
        // A catalogue without the choices' or helps' settings still opens
        // the page; the log says what it lacks.
        Tev::Rezevud::zjm_catalogue_gaps();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        configure = new Tev::Gui::MyCheckBox(this, Ids::configure, label(20));
        sizer->Add(configure, 0, wxALL, 5);
        auto* interval_row = new wxBoxSizer(wxHORIZONTAL);
        interval_row->Add(new wxStaticText(this, wxID_ANY, label(6)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        interval = new Tev::Gui::MyChoice(this, Ids::interval);
        fill_enum_i4_choice(*interval, 21, 0);
        interval_row->Add(interval, 0);
        sizer->Add(interval_row, 0, wxALL, 5);
        notebook = new wxNotebook(this, Ids::notebook);
        // Three is the limit because the id bases lie three apart: a fourth tab's enabled box
        // would get 11432 + 3 = 11435, the id of channel 1's name.
        const std::size_t count = std::min<std::size_t>(zjm->get_channels().size(), 3);
        for (std::size_t n = 0; n < count; ++n)
            add_channel(n);
        sizer->Add(notebook, 1, wxEXPAND | wxALL, 5);
        SetSizer(sizer);

        // The range runs from 11429 to 11495 + 2 = 11497 and so takes in every control of the
        // page. Command events climb from a control through its parents, so binding here on the
        // sheet also hears the controls inside the notebook's tabs.
        Bind(wxEVT_CHECKBOX, &MeasurePropertySheet::on_control_changed, this, Ids::notebook, Ids::units + 2);
        Bind(wxEVT_CHOICE, &MeasurePropertySheet::on_control_changed, this, Ids::notebook, Ids::units + 2);
        Bind(wxEVT_TEXT, &MeasurePropertySheet::on_control_changed, this, Ids::notebook, Ids::units + 2);
        Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &MeasurePropertySheet::on_spin_changed, this, Ids::notebook,
             Ids::units + 2);
        // The command form of the focus event is bound because it climbs to the parents; the plain
        // wxEVT_SET_FOCUS would stay with the control that got the focus.
        Bind(wxEVT_COMMAND_SET_FOCUS, &MeasurePropertySheet::on_focus, this, Ids::notebook, Ids::units + 2);
    }

    wxNotebook* get_notebook() const { return notebook; }

    void load_properties(Tev::Xml::Element& element) override
    {
        // Must stand before the first control is set: the change handlers do nothing while
        // is_loading() holds, so filling the page does not count as an edit.
        Loading loading(*this);
        auto found = element.find_child(Tev::StrUni(u"channels"));
        // Without a channels element the controls keep what they show, and the enabling is left as
        // it was.
        if (found == element.end())
            return;
        Tev::Xml::Element& channels_element = **found;
        configure->SetValue(channels_element.get_attr_bool(u"configure"));
        // Cleared first, so that a value the list lacks does not leave the previous load's
        // interval standing as if it had been read.
        interval->SetSelection(wxNOT_FOUND);
        interval->select_by_data(int(channels_element.get_attr_uint4(u"interval")));
        std::size_t n = 0;
        for (const auto& child : channels_element) {
            // Children are matched to tabs by position. Those beyond the last tab are ignored, and
            // with fewer children the remaining tabs keep their contents.
            if (n >= controls.size())
                break;
            // A copy of the device's record, which read_xml then fills from the child; the device
            // itself stays unchanged.
            Channel channel = zjm->get_channels()[n];
            channel.read_xml(*child);
            load_channel(controls[n++], channel);
        }
        // Comes last because the enabling is worked out from the values the controls hold by now.
        apply_enabling();
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        Tev::SharedPtr<Tev::Xml::Element> channels_element =
            element.add_child(Tev::SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"channels")));
        // A choice with nothing selected (no catalogue) keeps the value held.
        const int chosen = interval->GetSelection() == wxNOT_FOUND ? int(zjm->get_measurement_interval())
                                                                   : interval->get_selected_data();
        channels_element->set_attr_uint4(uint4(chosen), u"interval");
        channels_element->set_attr_bool(configure->GetValue(), u"configure");
        // Writes one child for each tab in tab order, the order by which load_properties matches
        // them again. Disabled controls are written too, so switching an option off does not lose
        // the values under it.
        for (std::size_t n = 0; n < controls.size(); ++n) {
            Tev::SharedPtr<Tev::Xml::Element> child(new Tev::Xml::Element(u"channel"));
            gathered(n).write_xml(*child);
            channels_element->add_child(child);
        }
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        // The decimal check below asks IsEnabled, so the enabling has to match the present values
        // first.
        apply_enabling();
        std::vector<Channel> channels;
        for (std::size_t n = 0; n < controls.size(); ++n)
            channels.push_back(gathered(n));
        bool result = true;
        // Messages are gathered, not cut off at the first, so the user sees all the rule breaches
        // and unreadable decimals together.
        for (const auto& message : Tev::Rezevud::zjm_page_messages(configure->GetValue(), channels)) {
            errors.push_back(message.text);
            result = false;
        }
        // Only enabled decimals can refuse the page: bad text in a field that is switched off is
        // passed over, and gathered keeps the held number for it. The message counts channels from
        // 1, hence n + 1.
        for (std::size_t n = 0; n < controls.size(); ++n)
            for (std::size_t f = 0; f < decimal_count; ++f)
                if (controls[n].decimals[f]->IsEnabled() &&
                    !Tev::Rezevud::zjm_read_decimal(make_str_asc(controls[n].decimals[f]->GetValue()))) {
                    errors.push_back(Tev::Rezevud::zjm_decimal_message(n + 1, texts().get_string(decimal_fields[f].label)).text);
                    result = false;
                }
        return result;
    }

private:
    // Fills two cells of the four-column grid, so two such rows of label and control stand side by
    // side.
    template <typename Control>
    void add_row(wxPanel* page, wxFlexGridSizer* grid, uint4 text, Control* control)
    {
        grid->Add(new wxStaticText(page, wxID_ANY, label(text)), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        grid->Add(control, 0, wxEXPAND);
    }

    // Must be called for n = 0, 1, 2 in turn, since the controls are appended and their index is
    // taken as the channel's. The order of creation is also the order in which Tab visits the
    // controls.
    void add_channel(std::size_t n)
    {
        auto* page = new wxPanel(notebook, wxID_ANY);
        auto* grid = new wxFlexGridSizer(4, 5, 10);
        const int i = int(n);
        ChannelControls c;
        c.enabled = new Tev::Gui::MyCheckBox(page, Ids::enabled + i, label(9));
        grid->Add(c.enabled);
        // Three empty cells complete the four columns, giving the enabled box a line of its own.
        // The other boxes take one spacer each, which makes them as wide as a label with its
        // control; leaving one out would shift everything after it by a cell.
        grid->AddSpacer(0);
        grid->AddSpacer(0);
        grid->AddSpacer(0);
        c.name = new Tev::Gui::MyTextCtrl(page, Ids::name + i);
        add_row(page, grid, 10, c.name);
        c.excitation = new Tev::Gui::MyChoice(page, Ids::excitation + i);
        // Each channel has its own setting for the excitation choices: 22, 23 and 24 for the three
        // tabs.
        fill_enum_choice(*c.excitation, uint2(22 + n), 2);
        add_row(page, grid, 12, c.excitation);
        c.low = new Tev::Gui::MySpinCtrl(page, Ids::low_freq + i, 0, 6500, 100);
        add_row(page, grid, 13, c.low);
        c.high = new Tev::Gui::MySpinCtrl(page, Ids::high_freq + i, 0, 6500, 6500);
        add_row(page, grid, 14, c.high);
        c.thermistor = new Tev::Gui::MyCheckBox(page, Ids::thermistor + i, label(16));
        grid->Add(c.thermistor);
        grid->AddSpacer(0);
        c.calc_eng = new Tev::Gui::MyCheckBox(page, Ids::calc_eng + i, label(22));
        grid->Add(c.calc_eng);
        grid->AddSpacer(0);
        c.use_digits = new Tev::Gui::MyCheckBox(page, Ids::use_digits + i, label(23));
        grid->Add(c.use_digits);
        grid->AddSpacer(0);
        c.ambient = new Tev::Gui::MyCheckBox(page, Ids::ambient + i, label(25));
        grid->Add(c.ambient);
        grid->AddSpacer(0);
        c.use_baseline = new Tev::Gui::MyCheckBox(page, Ids::use_baseline + i, label(24));
        grid->Add(c.use_baseline);
        grid->AddSpacer(0);
        c.units = new Tev::Gui::MyTextCtrl(page, Ids::units + i);
        add_row(page, grid, 34, c.units);
        for (std::size_t f = 0; f < decimal_count; ++f) {
            c.decimals[f] = new Tev::Gui::MyTextCtrl(page, decimal_fields[f].base + i);
            add_row(page, grid, decimal_fields[f].label, c.decimals[f]);
        }
        page->SetSizer(grid);
        notebook->AddPage(page, label(8) + " " + std::to_string(n + 1));
        controls.push_back(c);
    }

    void load_channel(ChannelControls& c, const Channel& channel)
    {
        c.enabled->SetValue(channel.enabled);
        // ChangeValue sends no text event, unlike SetValue on a text control.
        c.name->ChangeValue(make_wx_string(channel.name));
        c.excitation->SetSelection(wxNOT_FOUND);
        c.excitation->select_by_data(channel.excitation);
        c.low->set_value(channel.low_freq);
        c.high->set_value(channel.high_freq);
        c.thermistor->SetValue(channel.thermistor_enabled);
        c.calc_eng->SetValue(channel.calc_eng);
        c.use_digits->SetValue(channel.use_digits);
        c.use_baseline->SetValue(channel.use_baseline);
        c.ambient->SetValue(channel.use_ambient_pressure);
        c.units->ChangeValue(make_wx_string(channel.units));
        for (std::size_t f = 0; f < decimal_count; ++f)
            c.decimals[f]->ChangeValue(make_wx_string(Tev::Rezevud::zjm_decimal_text(channel.*decimal_fields[f].member)));
    }

    // The channel as the controls hold it, over the owner's record: a
    // decimal that does not read keeps the held value (validate refuses it).
    Channel gathered(std::size_t n) const
    {
        const ChannelControls& c = controls[n];
        // Starting from the device's record keeps whatever the controls cannot supply, such as the
        // excitation when nothing is selected.
        Channel channel = zjm->get_channels()[n];
        channel.enabled = c.enabled->GetValue();
        channel.name = make_str_asc(c.name->GetValue());
        if (c.excitation->GetSelection() != wxNOT_FOUND)
            channel.excitation = uint2(c.excitation->get_selected_data());
        channel.low_freq = uint2(c.low->get_value());
        channel.high_freq = uint2(c.high->get_value());
        channel.thermistor_enabled = c.thermistor->GetValue();
        channel.calc_eng = c.calc_eng->GetValue();
        channel.use_digits = c.use_digits->GetValue();
        channel.use_baseline = c.use_baseline->GetValue();
        channel.use_ambient_pressure = c.ambient->GetValue();
        channel.units = make_str_asc(c.units->GetValue());
        for (std::size_t f = 0; f < decimal_count; ++f)
            if (const auto value = Tev::Rezevud::zjm_read_decimal(make_str_asc(c.decimals[f]->GetValue())))
                channel.*decimal_fields[f].member = *value;
        return channel;
    }

    // Run at the end of loading and at the start of validate. The rules get the gathered values,
    // not the raw controls, so a decimal that does not read counts there with its held number.
    void apply_enabling()
    {
        const bool on = configure->GetValue();
        interval->Enable(on);
        for (std::size_t n = 0; n < controls.size(); ++n) {
            ChannelControls& c = controls[n];
            const auto e = Tev::Rezevud::zjm_channel_enabling(on, gathered(n));
            c.enabled->Enable(e.enabled_box);
            // The list's type is spelled out because the controls have different classes and need
            // the common base wxWindow.
            for (wxWindow* w : std::initializer_list<wxWindow*>{c.name, c.excitation, c.low, c.high, c.thermistor,
                                                                  c.calc_eng})
                w->Enable(e.active);
            for (wxWindow* w : std::initializer_list<wxWindow*>{c.use_digits, c.ambient, c.use_baseline, c.units})
                w->Enable(e.engineering);
            for (std::size_t f = 0; f < decimal_count; ++f) {
                const int base = decimal_fields[f].base;
                // Engineering is the default and covers the three frequency terms; the bases named
                // below replace it. So freq_linear follows e.engineering, while temp_linear
                // follows e.temperature_terms.
                bool enabled = e.engineering;
                if (base == Ids::coef_a || base == Ids::coef_b || base == Ids::coef_c)
                    enabled = e.thermistor;
                else if (base == Ids::baseline_freq || base == Ids::baseline_temp)
                    enabled = e.baseline;
                else if (base == Ids::temp_squared || base == Ids::temp_linear || base == Ids::temp_hybrid)
                    enabled = e.temperature_terms;
                c.decimals[f]->Enable(enabled);
            }
        }
    }

    void on_control_changed(wxCommandEvent& event)
    {
        // Skip lets the event go on to other handlers; without it the processing would end here.
        event.Skip();
        if (!is_loading())
            on_changed();
    }

    void on_spin_changed(Tev::Gui::MySpinCtrlChangedEvent& event)
    {
        event.Skip();
        // A value outside the range is no change: the spin keeps its own.
        if (!is_loading() && event.get_valid())
            on_changed();
    }

    void on_focus(wxCommandEvent& event)
    {
        event.Skip();
        const int id = event.GetId();
        // These two have their help in the page's own texts; the channel controls take theirs from
        // the catalogue.
        if (id == Ids::configure) {
            show_help(texts().get_string(21));
            return;
        }
        if (id == Ids::interval) {
            show_help(texts().get_string(7));
            return;
        }
        auto show = [&](uint2 setting, uint4 component) {
            // Where the catalogue has no help for the component, show_help is not called.
            if (const auto help = Tev::Rezevud::zjm_component_help(setting, component))
                show_help(help->text, help->is_file);
        };
        // Every channel's help is channel 1's description.
        for (const auto& [base, component] : channel_helps)
            if (id >= base && id < base + 3)
                return show(22, component);
        // The three ids from a base belong to one field. Id 11454 lies in 11453 to 11455, so it is
        // coef_b on channel 2 and shows component 7 of setting 22.
        for (const DecimalField& field : decimal_fields)
            if (id >= field.base && id < field.base + 3)
                return show(field.setting, field.component);
    }

    Tev::Rezevud::DevZjm* zjm;
    Tev::Gui::MyCheckBox* configure = nullptr;
    Tev::Gui::MyChoice* interval = nullptr;
    wxNotebook* notebook = nullptr;
    // Index n is tab n and also channel n of the device.
    std::vector<ChannelControls> controls;
};

Tev::Rezevud::PageHost* make_zjm_page(const Tev::Rezevud::PageRequest& request)
{
    auto* zjm = dynamic_cast<Tev::Rezevud::DevZjm*>(request.owner);
    // Reached for an owner of another type and for a null owner alike, as dynamic_cast gives null
    // for both.
    if (zjm == nullptr)
        return nullptr;
    // The sheet is a window made under request.parent, which destroys it; the caller gets a
    // pointer without ownership.
    return new MeasurePropertySheet(request, zjm);
}

} // namespace

// make_zjm_page is local to this file, so this registration is how the rest of the program reaches
// the page.
void register_zjm_pages()
{
    Tev::Rezevud::register_page_maker(Tev::Rezevud::PageKind::zjm_measurement, make_zjm_page);
}

} // namespace Plotwise
