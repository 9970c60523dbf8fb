// The sensor page (address, measurement choices of a configurable sensor,
// the field rows of the chosen configuration in a scrolled window) and the
// base station's page (its address). Both take only hexadecimal digits, at
// most 12, and store the address upper-cased; what they refuse comes from
// wsn_page_rules.h.
#include "apps/plotwise/pages/wsn/wsn_pages.h"

#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/framework/wsn_sensor_device.h"
#include "rezevud/models/wsn/dev_hkb300.h"
#include "rezevud/models/wsn/wsn_page_rules.h"

#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <vector>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
namespace Ids = WsnPageIds;

// Builds the property sheets of two kinds of wireless device and offers them through maker
// functions that turn down an owner of another type. In both sheets load_properties fills the
// controls from an XML element, edits end in on_changed(), validate passes on the rules' messages,
// and save_properties writes the controls back. The sensor sheet also has a table of field names,
// which rebuild_field_rows destroys and creates anew when a configuration is loaded or chosen, so
// a pointer to a row's control is good only until the next rebuild. The same method refreshes the
// help text that the focus and choice handlers show.
const wxString hex_digits = wxS("0123456789abcdefABCDEF");

Tev::Gui::MyTextCtrl* address_control(wxWindow* parent, int id)
{
    auto* text = new Tev::Gui::MyTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                          wxDefaultValidator, wxS("text"));
    // Lower-case digits are let in as well, because the upper-casing waits until save_properties.
    text->set_char_filter(hex_digits, Tev::Gui::MyTextCtrl::FilterMode::include);
    text->SetMaxLength(Tev::Rezevud::radio_address_length);
    text->SetMinSize(wxSize(150, -1));
    return text;
}

// The rules' messages are HTML already, the names in them escaped.
bool add_html_messages(std::vector<StrAsc>& errors, const Tev::Rezevud::PageMessages& messages)
{
    for (const auto& message : messages)
        errors.push_back(message.text);
    // Judged by the messages passed in and not by errors, which may already hold entries: with one
    // earlier entry and no new message the result is still true.
    return messages.empty();
}

// Gives an empty string for an absent attribute, so an address that was not stored opens as a
// blank field.
StrAsc attribute(Tev::Xml::Element& element, const char16_t* name)
{
    StrAsc value;
    if (element.has_attr(name))
        element.get_attr_str(value, name);
    return value;
}

// The controls measure, voltage and delay are created together or not at all, as
// has_measurement_config() decides, so a null test of measure stands for the three of them. A
// sensor without them uses configuration 0 for its field rows.
class SensorPropertySheet : public PropertySheetBase {
public:
    SensorPropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::HksBase* sensor)
        : PropertySheetBase(request.parent, request.dialog, sensor, request.title), sensor(sensor)
    {
        const Tev::LocalStringLoader& texts = Tev::Rezevud::hks_texts();
        LabelGrid grid(this, 10, 5);
        address = address_control(this, Ids::radio_address);
        grid.add(texts.get_string(2), address);
        if (sensor->has_measurement_config()) {
            Tev::Rezevud::HksChoices choices;
            sensor->list_measurement_configs(choices);
            measure = new Tev::Gui::MyChoice(this, Ids::measure_config);
            for (const auto& choice : choices)
                measure->add_choice(make_wx_string(choice.text), choice.value);
            grid.add(texts.get_string(4), measure);
            sensor->list_excitation_voltages(choices);
            voltage = new Tev::Gui::MyChoice(this, Ids::exc_voltage);
            for (const auto& choice : choices)
                voltage->add_choice(make_wx_string(choice.text), choice.value);
            grid.add(texts.get_string(13), voltage);
            delay = new Tev::Gui::MySpinCtrl(this, Ids::exc_delay, 0, 3000, Tev::Rezevud::HksBase::default_exc_delay,
                                             wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS);
            grid.add(texts.get_string(15), delay);
        }
        fields = new wxScrolledWindow(this, Ids::field_window, wxDefaultPosition, wxDefaultSize,
                                      wxHSCROLL | wxVSCROLL);
        fields->SetScrollRate(5, 5);
        // Room for a few rows however many the configuration has.
        fields->SetMinSize(wxSize(320, 170));
        // Two columns, the default name and the custom name. Cells must be added in pairs, since a
        // single extra one would shift the rows after it by a column.
        field_grid = new wxFlexGridSizer(2, 10, 5);
        fields->SetSizer(field_grid);
        // Proportion 1 lets the field window take the spare height of the box.
        grid.get_box()->Add(fields, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

        // The range also takes in ids without help, such as field_window and the one id beyond
        // each end; on_focus leaves the help as it is for those.
        Bind(wxEVT_COMMAND_SET_FOCUS, &SensorPropertySheet::on_focus, this, Ids::radio_address - 1,
             Ids::last_field + 1);
        Bind(wxEVT_TEXT, &SensorPropertySheet::on_edit, this, Ids::radio_address);
        Bind(wxEVT_TEXT, &SensorPropertySheet::on_edit, this, Ids::exc_delay);
        // Command events travel up from the scrolled window to this page, so one binding over the
        // id range serves rows that are created later and need no binding of their own.
        Bind(wxEVT_TEXT, &SensorPropertySheet::on_edit, this, Ids::first_field, Ids::last_field);
        Bind(wxEVT_CHOICE, &SensorPropertySheet::on_edit, this, Ids::exc_voltage);
        Bind(wxEVT_CHOICE, &SensorPropertySheet::on_measure, this, Ids::measure_config);
    }

    bool wants_to_grow() const override { return true; }

    // The order matters: the configuration is read first, because it decides how many rows
    // rebuild_field_rows creates, and the stored names go in last, because a rebuild resets each
    // row to its default.
    void load_properties(Tev::Xml::Element& element) override
    {
        Tev::SharedPtr<Tev::Xml::Element> list = element.find_elem(u"user-fields");
        // Set up before the controls are touched, so that a choice event during filling makes
        // on_measure return and not rebuild the rows halfway through.
        Loading loading(*this);
        // ChangeValue sends no wxEVT_TEXT, where SetValue would, so on_edit does not take the
        // loading for an edit by the user.
        address->ChangeValue(make_wx_string(attribute(element, u"radio-id")));
        int4 config = 0;
        if (measure != nullptr) {
            config = element.get_attr_int4(u"measure-config");
            select(measure, config);
            select(voltage, element.get_attr_int4(u"exc-voltage"));
            delay->show_stored(element.get_attr_int4(u"exc-name"));
            enable_excitation(config);
        }
        stored.clear();
        for (const auto& child : *list)
            stored.push_back(child->get_cdata().to_utf8());
        rebuild_field_rows(config);
        // The two counts may differ. With 2 stored names and 4 rows, the last two rows keep their
        // defaults; with 5 names and 3 rows, the last two names have no control and remain in
        // stored.
        for (std::size_t i = 0; i < rows.size() && i < stored.size(); ++i)
            rows[i].custom->ChangeValue(make_wx_string(stored[i]));
    }

    // Voltage and delay are written even while enable_excitation has them greyed out, so their
    // values outlast a configuration they do not apply to.
    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_str(Tev::Rezevud::Hkb300Rules::upper_ascii(make_str_asc(address->GetValue())), u"radio-id");
        if (measure != nullptr) {
            element.set_attr_int4(selected(measure), u"measure-config");
            element.set_attr_int4(selected(voltage), u"exc-voltage");
            element.set_attr_int4(int4(delay->get_value()), u"exc-name");
        }
        std::vector<StrAsc> texts;
        for (const Row& row : rows)
            texts.push_back(make_str_asc(row.custom->GetValue()));
        auto list = element.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"user-fields")));
        // The loaded names go along with the edited ones, since stored can hold more names than
        // there are rows on the page.
        for (const StrAsc& text : Tev::Rezevud::saved_custom_fields(texts, stored))
            list->add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"user-field"), Tev::StrUni(text, true)));
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        std::vector<Tev::Rezevud::FieldRow> values;
        for (const Row& row : rows)
            values.push_back({row.default_name, make_str_asc(row.custom->GetValue())});
        // The address is checked as typed, before any upper-casing, and the rows go in display
        // order, each with its default beside the custom name.
        return add_html_messages(errors, Tev::Rezevud::sensor_page_messages(*sensor, sensor->get_station_name(),
                                                                            values, make_str_asc(address->GetValue())));
    }

    // The rows of configuration config's default names, each custom name
    // starting as its default.
    void rebuild_field_rows(int4 config)
    {
        std::vector<StrAsc> defaults;
        sensor->get_default_field_names(defaults, config, &help);
        // Clear(true) deletes the windows the sizer manages and DestroyChildren whatever else the
        // scrolled window holds. From here until rows.clear() the pointers in rows dangle, so
        // nothing may read them in between.
        field_grid->Clear(true);
        fields->DestroyChildren();
        rows.clear();
        const Tev::LocalStringLoader& texts = Tev::Rezevud::hks_texts();
        if (!defaults.empty()) {
            field_grid->Add(new wxStaticText(fields, wxID_ANY, make_wx_string(texts.get_string(6))), 0,
                            wxALIGN_CENTER_HORIZONTAL);
            field_grid->Add(new wxStaticText(fields, wxID_ANY, make_wx_string(texts.get_string(7))), 0,
                            wxALIGN_CENTER_HORIZONTAL);
        }
        // Row 2 gets id 23505 + 2 = 23507. The cap on rows has to keep ids up to last_field,
        // 23605, because a control past it would get neither on_edit nor help.
        for (std::size_t i = 0; i < defaults.size() && i < Tev::Rezevud::max_field_rows; ++i) {
            field_grid->Add(new wxStaticText(fields, wxID_ANY, make_wx_string(defaults[i])), 0,
                            wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            auto* custom = new Tev::Gui::MyTextCtrl(fields, Ids::first_field + int(i), make_wx_string(defaults[i]));
            field_grid->Add(custom, 0, wxEXPAND);
            rows.push_back({defaults[i], custom});
        }
        // Recomputes the scrollable area from the new rows; without it the scroll bars would still
        // fit the old ones.
        fields->FitInside();
        fields->Layout();
        Layout();
    }

private:
    // The control belongs to the scrolled window, which destroys it; the row merely points to it.
    struct Row {
        StrAsc default_name;
        Tev::Gui::MyTextCtrl* custom;
    };

    // Clears the selection first, so that a value missing from the list does not leave the earlier
    // choice showing as if it had been loaded.
    static void select(Tev::Gui::MyChoice* choice, int value)
    {
        choice->SetSelection(wxNOT_FOUND);
        choice->select_by_data(value);
    }

    // Gives -1 when nothing is selected, without asking the control for the data of a selection it
    // does not have.
    static int4 selected(Tev::Gui::MyChoice* choice)
    {
        return choice->GetSelection() == wxNOT_FOUND ? -1 : choice->get_selected_data();
    }

    // Needs voltage and delay to exist. Its callers see to that: load_properties tests measure
    // first, and on_measure answers an event of the measure control itself.
    void enable_excitation(int4 config)
    {
        const bool applies = Tev::Rezevud::excitation_applies(config);
        voltage->Enable(applies);
        delay->Enable(applies);
    }

    void on_edit(wxCommandEvent&) { on_changed(); }

    // Custom names typed for the previous configuration are dropped here, as the new rows start
    // from their defaults. The rebuild has to come before show_help, because it puts the new
    // configuration's text into help.
    void on_measure(wxCommandEvent&)
    {
        if (is_loading())
            return;
        const int4 config = selected(measure);
        rebuild_field_rows(config);
        enable_excitation(config);
        show_help(Tev::Rezevud::hks_texts().format(5, {help.c_str()}));
        on_changed();
    }

    void on_focus(wxCommandEvent& event)
    {
        const Tev::LocalStringLoader& texts = Tev::Rezevud::hks_texts();
        const int id = event.GetId();
        StrAsc shown;
        if (id == Ids::radio_address)
            shown = texts.get_string(3);
        else if (id == Ids::measure_config)
            shown = texts.format(5, {help.c_str()});
        else if (id == Ids::exc_voltage)
            shown = texts.get_string(14);
        else if (id == Ids::exc_delay)
            shown = texts.get_string(16);
        else if (id >= Ids::first_field && id <= Ids::last_field)
            shown = texts.format(8, {help.c_str()});
        // An id without a text of its own keeps the help that is already showing.
        if (!shown.empty())
            show_help(shown);
    }

    Tev::Rezevud::HksBase* sensor;
    Tev::Gui::MyTextCtrl* address = nullptr;
    Tev::Gui::MyChoice* measure = nullptr;
    Tev::Gui::MyChoice* voltage = nullptr;
    Tev::Gui::MySpinCtrl* delay = nullptr;
    wxScrolledWindow* fields = nullptr;
    wxFlexGridSizer* field_grid = nullptr;
    std::vector<Row> rows;
    // The custom names as last loaded. A change of configuration leaves them alone, so saving
    // still has them.
    std::vector<StrAsc> stored;
    // Written by rebuild_field_rows for the current configuration and put into texts 5 and 8.
    StrAsc help;
};

// The base station's sheet has just the address, so load, save and validate each deal with a
// single value and there are no rows to rebuild.
class Hkb300PropertySheet : public PropertySheetBase {
public:
    Hkb300PropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::DevHkb300* base)
        : PropertySheetBase(request.parent, request.dialog, base, request.title), base(base)
    {
        LabelGrid grid(this, 10, 5);
        address = address_control(this, Ids::base_address);
        grid.add(Tev::Rezevud::hkb300_texts().get_string(27), address);
        Bind(wxEVT_COMMAND_SET_FOCUS, &Hkb300PropertySheet::on_focus, this, Ids::base_address - 1,
             Ids::base_address + 1);
        Bind(wxEVT_TEXT, [this](wxCommandEvent&) { on_changed(); }, Ids::base_address);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        address->ChangeValue(make_wx_string(attribute(element, u"radio-address")));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_str(Tev::Rezevud::Hkb300Rules::upper_ascii(make_str_asc(address->GetValue())),
                             u"radio-address");
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        return add_html_messages(errors, Tev::Rezevud::hkb300_page_messages(*base, make_str_asc(address->GetValue())));
    }

private:
    // Does not look at the id, so the three ids bound, 7574 to 7576, give the same text.
    void on_focus(wxCommandEvent&) { show_help(Tev::Rezevud::hkb300_texts().get_string(29)); }

    Tev::Rezevud::DevHkb300* base;
    Tev::Gui::MyTextCtrl* address = nullptr;
};

// The cast comes out null for a null owner as well as for one of another type, and either way no
// page is made. The request's parent window owns the sheet, as wxWidgets does for child windows.
Tev::Rezevud::PageHost* make_sensor_page(const Tev::Rezevud::PageRequest& request)
{
    auto* sensor = dynamic_cast<Tev::Rezevud::HksBase*>(request.owner);
    return sensor != nullptr ? new SensorPropertySheet(request, sensor) : nullptr;
}

Tev::Rezevud::PageHost* make_hkb300_page(const Tev::Rezevud::PageRequest& request)
{
    auto* base = dynamic_cast<Tev::Rezevud::DevHkb300*>(request.owner);
    return base != nullptr ? new Hkb300PropertySheet(request, base) : nullptr;
}

} // namespace

// Ties each page kind to its maker; a kind registered with the other's maker would get no page, as
// the cast there fails.
void register_wsn_pages()
{
    Tev::Rezevud::register_page_maker(Tev::Rezevud::PageKind::wsn_sensor, make_sensor_page);
    Tev::Rezevud::register_page_maker(Tev::Rezevud::PageKind::hkb300, make_hkb300_page);
}

} // namespace Plotwise
