/*
 * Builds the rows that show one setting component in native controls and write the user's changes
 * back to it. In each row create_controls makes the controls and binds their events on the parent
 * window, show_value copies the component into them, and the event handlers carry input the other
 * way. The control pointers double as state: null means the row has no controls, so
 * create_controls returns early when they are set, while show_value, set_focus and enable do
 * nothing without them. The filling flag is raised while a text, number or stamp is put into its
 * controls, so that handlers can tell this from typing.
 */
#include "gui/settings_editor/editors_by_kind.h"

#include "foundation/local_strings.h"
#include "gui/address_ctrls.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/core/address_text.h"
#include "gui/spin_ctrl.h"
#include "gui/time_ctrls.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/settings_editor/core/value_rules.h"
#include "gui/wx_string.h"
#include "platform/socket.h"
#include "transport/socket_address.h"
#include "transport/winsock.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settingcomp/comp_string.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace PanelSettingsEditor2 {

namespace SC = Tev::Tunevo::SettingComp;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Gui::MyChoice;
using Tev::Gui::MyTextCtrl;

namespace {

// Appends the description's items that the device's minor version knows.
template <typename Desc>
void add_enum_items(MyChoice& choice, const SC::CompBase& component)
{
    // The cast picks the description class that matches the component's width. If the description
    // is of another class, the list stays empty and nothing is thrown.
    const auto* desc = dynamic_cast<const Desc*>(component.get_desc().get_rep());
    if (desc == nullptr)
        return;
    // The item's value goes in as the entry's data, not its position, so gaps in the numbering and
    // items left out for an older minor version do not shift the others. With items 1, 2 and 5,
    // selecting the third entry yields 5.
    for (const auto* item : items_for_minor(desc->get_items(), component.get_minor_version()))
        choice.add_choice(make_wx_string(item->name), int(item->value));
}

} // namespace

// ---- rows of one list ---------------------------------------------------------

void ChoiceRowEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    // A second call must not add a second list to the sizer. After forget_controls has cleared the
    // pointer, the next call builds a fresh one.
    if (choice != nullptr)
        return;
    create_label(parent, sizer);
    choice = new MyChoice(parent, wxWindow::NewControlId(), wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                          wxDefaultValidator, wxS("choice"));
    // The virtual call lets the derived row supply its entries. It needs the list to exist
    // already, since the overrides write straight through choice without a check.
    fill_items();
    // Command events travel up from a control to its parent, which is why the bindings sit on the
    // parent and are narrowed by the control's id.
    parent->Bind(wxEVT_CHOICE, &ChoiceRowEditor::on_selected, this, choice->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &ChoiceRowEditor::on_focus, this, choice->GetId());
    sizer->Add(choice, 0, wxLEFT | wxRIGHT, 10);
}

void ChoiceRowEditor::set_focus()
{
    if (choice != nullptr)
        choice->SetFocus();
}

bool ChoiceRowEditor::has_focus() { return focus_within({choice}); }

void ChoiceRowEditor::enable(bool enabled)
{
    if (choice != nullptr)
        choice->Enable(enabled);
}

// This only ever disables. Nothing here turns the list on again when the read-only state is
// lifted; that takes a call to enable(true).
void ChoiceRowEditor::follow_read_only()
{
    // The component may be empty here and is tested first, whereas the setting is required.
    if (setting->get_read_only() || (component != nullptr && component->get_read_only()))
        choice->Disable();
}

// Lets the derived row store the new selection, then sets the status. The last argument of
// set_status is true here, after a change by the user, and false in the show_value methods, which
// merely repeat what the component holds.
void ChoiceRowEditor::on_selected(wxCommandEvent& event)
{
    if (choice == nullptr || event.GetId() != choice->GetId()) {
        // An event of some other control is passed on, or handlers further along would never see
        // it.
        event.Skip();
        return;
    }
    // Storing a value may throw. The exception is turned into the row's error status here, so it
    // does not escape into the event loop, and the success status is skipped.
    try {
        take_selection();
        set_status(StrAsc(), false, true);
    } catch (const std::exception&) {
        report_input_error(std::current_exception());
    }
}

// ---- Boolean ---------------------------------------------------------------------

void BoolEditor::fill_items()
{
    const auto& common = Tev::Gui::common_strings();
    // The data 0 and 1 are what show_value selects by and what take_selection stores, so the three
    // have to agree.
    choice->add_choice(make_wx_string(common.get_string(Tev::Gui::common_false)), 0);
    choice->add_choice(make_wx_string(common.get_string(Tev::Gui::common_true)), 1);
}

void BoolEditor::show_value()
{
    if (choice == nullptr)
        return;
    // Anything other than zero counts as true: a component holding 5 selects the entry with data
    // 1. The component itself keeps its 5 until the user makes a selection.
    choice->select_by_data(component->get_int4() != 0 ? 1 : 0);
    set_status(StrAsc(), false, false);
}

void BoolEditor::take_selection() { component->set_int4(choice->get_selected_data()); }

// ---- enumerations ----------------------------------------------------------------

void EnumEditor::fill_items()
{
    // The three description classes belong to three storage widths. The same switch, with the same
    // default, appears in show_value and take_selection; a type added to one has to be added to
    // the others, or it is treated as a four-byte enumeration.
    switch (component->get_component_type()) {
    case SC::type_enum: add_enum_items<SC::CompEnumDesc>(*choice, *component); break;
    case SC::type_enumi2: add_enum_items<SC::CompEnumI2Desc>(*choice, *component); break;
    default: add_enum_items<SC::CompEnumI4Desc>(*choice, *component); break;
    }
}

void EnumEditor::show_value()
{
    if (choice == nullptr)
        return;
    // The value is read with the accessor of its own width and widened to int, the form in which
    // add_enum_items stored the entries' data.
    switch (component->get_component_type()) {
    case SC::type_enum: choice->select_by_data(component->get_uint1()); break;
    case SC::type_enumi2: choice->select_by_data(component->get_int2()); break;
    default: choice->select_by_data(component->get_int4()); break;
    }
    follow_read_only();
    set_status(StrAsc(), false, false);
}

void EnumEditor::take_selection()
{
    // The selected data came from an item of this component's own description, so narrowing it
    // back to the component's width returns the number the item was listed with.
    const int value = choice->get_selected_data();
    switch (component->get_component_type()) {
    case SC::type_enum: component->set_uint1(uint1(value)); break;
    case SC::type_enumi2: component->set_int2(int2(value)); break;
    default: component->set_int4(value); break;
    }
}

// ---- choices -----------------------------------------------------------------------

void ChoiceEditor::fill_items()
{
    const auto* desc = dynamic_cast<const SC::ChoiceCompDesc*>(component->get_desc().get_rep());
    if (desc == nullptr)
        return;
    // An item newer than the component's minor version is left out: with min_minor 3 and a
    // component at minor version 2 it is not offered. No data is attached to the entries, since
    // this row works by their names.
    for (const auto& item : desc->get_items())
        if (item.min_minor <= component->get_minor_version())
            choice->add_choice(make_wx_string(item.name));
}

// Finds the list entry whose name stands for the component's formatted value. The names are read
// back from the control instead of the description, so that the index from place_choice_value is
// an index in the list as it is now, with version-filtered items absent and earlier appended
// values present.
void ChoiceEditor::show_value()
{
    if (choice == nullptr)
        return;
    std::ostringstream out;
    component->format(out, true);
    std::vector<StrAsc> names;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        names.push_back(make_str_asc(choice->GetString(i)));
    const auto* desc = dynamic_cast<const SC::ChoiceCompDesc*>(component->get_desc().get_rep());
    const StrAsc value(out.str().c_str());
    // A value that is not among the names may be added as an extra entry, but only when the
    // description accepts the current value. Without a description of the expected class this is
    // off.
    const ChoicePlacement place = place_choice_value(names, value, desc != nullptr && desc->get_accept_current_value());
    if (place.append) {
        choice->add_choice(make_wx_string(value));
        // The new entry is the last one: a list of three grows to four and index 3 is selected. It
        // stays in the list, so the next show_value can find it by name.
        choice->SetSelection(int(choice->GetCount()) - 1);
    } else if (place.index >= 0) {
        choice->SetSelection(place.index);
    }
    follow_read_only();
    set_status(StrAsc(), false, false);
}

void ChoiceEditor::take_selection()
{
    // The entry's text is read with the same flag that show_value formats with, so a name shown by
    // the one is in the form the other expects.
    std::istringstream in(make_str_asc(choice->GetStringSelection()).c_str());
    component->read_formatted(in, true);
}

// ---- floating point ------------------------------------------------------------------

void FloatEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    if (text != nullptr)
        return;
    create_label(parent, sizer);
    // The read-only state is settled once, when the field is made, because it decides the window
    // style. A later change takes effect when the controls are forgotten and created again.
    const bool read_only = setting->get_read_only() || component->get_read_only();
    text = new MyTextCtrl(parent, wxWindow::NewControlId(), wxString(), wxDefaultPosition, wxDefaultSize,
                          read_only ? wxTE_READONLY : 0, wxDefaultValidator, wxS("text"));
    if (read_only)
        look_read_only(*text);
    else
        text->set_char_filter(wxS("0123456789eE-+.,"), MyTextCtrl::FilterMode::include);
    parent->Bind(wxEVT_TEXT, &FloatEditor::on_text, this, text->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &FloatEditor::on_focus, this, text->GetId());
    sizer->Add(text, 0, wxLEFT | wxRIGHT, 10);
}

void FloatEditor::show_value()
{
    if (text == nullptr)
        return;
    filling = true;
    // ChangeValue, unlike SetValue, sends no text event, so showing a value does not come back as
    // input. The number of digits comes from the component and the separators from the user's
    // locale, the same locale on_text reads with.
    text->ChangeValue(make_wx_string(
        float_text(component->get_double(), component->get_digits(), Tev::get_language_locale(-1))));
    filling = false;
    set_status(StrAsc(), false, false);
}

void FloatEditor::set_focus()
{
    if (text != nullptr)
        text->SetFocus();
}

bool FloatEditor::has_focus() { return focus_within({text}); }

void FloatEditor::enable(bool enabled)
{
    if (text != nullptr)
        text->Enable(enabled);
}

// Hands take_user_input the step that parses and stores the field. The step throws before
// set_double if the text is not a number, for instance while only "-" has been typed.
void FloatEditor::on_text(wxCommandEvent& event)
{
    take_user_input(event, comes_from(event, {text}), [this] {
        const auto value = read_float_text(make_str_asc(text->GetValue()), Tev::get_language_locale(-1));
        if (!value)
            throw std::invalid_argument(get_name().c_str());   // the setting keeps its value
        component->set_double(*value);
        return StrAsc();
    });
}

// ---- whole numbers ---------------------------------------------------------------

namespace {

// Unsigned 32-bit components are read and written as such: through the
// signed accessors a value above 2147483647 would turn negative.
bool unsigned_32(const SC::CompBase& component)
{
    const auto type = component.get_component_type();
    return type == SC::type_uint4 || type == SC::type_bitfield;
}

} // namespace

// Widens to 64 bits through the accessor that fits the type. An unsigned component holding
// 4294967295 gives that number here, where the signed accessor would give -1.
int8 IntegerEditor::component_value() const
{
    return unsigned_32(*component) ? int8(component->get_uint4()) : int8(component->get_int4());
}

// The counterpart of component_value. The casts cut the value to 32 bits, so it has to be in the
// component's range already; the spin control's limits see to that for typed input.
void IntegerEditor::store(int8 value)
{
    if (unsigned_32(*component))
        component->set_uint4(uint4(value));
    else
        component->set_int4(int4(value));
}

// Makes one of two controls: a plain read-only field, or a spin control with limits. Just one of
// shown and spin is set afterwards, and the other methods use that to tell the two forms apart.
void IntegerEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    if (spin != nullptr || shown != nullptr)
        return;
    create_label(parent, sizer);
    if (setting->get_read_only() || component->get_read_only()) {
        shown = new MyTextCtrl(parent, wxWindow::NewControlId(), wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY, wxDefaultValidator, wxS("text"));
        look_read_only(*shown);
        parent->Bind(wxEVT_COMMAND_SET_FOCUS, &IntegerEditor::on_focus, this, shown->GetId());
        sizer->Add(shown, 0, wxLEFT | wxRIGHT, 10);
        return;
    }
    std::ostringstream minimum, maximum;
    // The limits are obtained as text, which works the same for signed and unsigned components,
    // and spin_bound turns them into 64-bit numbers.
    component->format_min(minimum);
    component->format_max(maximum);
    const int8 low = spin_bound(StrAsc(minimum.str().c_str()));
    // The upper limit is never below the lower one: a minimum of 10 with a maximum of 5 gives the
    // range 10 to 10 instead of an inverted one.
    const int8 high = std::max(low, spin_bound(StrAsc(maximum.str().c_str())));
    spin = new Tev::Gui::MySpinCtrl(parent, wxWindow::NewControlId(), low, high, low, wxDefaultPosition,
                                    wxDefaultSize, wxSP_ARROW_KEYS);
    parent->Bind(wxEVT_TEXT, &IntegerEditor::on_text, this, spin->GetId());
    parent->Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &IntegerEditor::on_spin_changed, this, spin->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &IntegerEditor::on_focus, this, spin->GetId());
    sizer->Add(spin, 0, wxLEFT | wxRIGHT, 10);
}

// Shows the component's number in whichever control the row has. For a spin control it also works
// out unfit anew each time, so a row that was switched off comes back as soon as a value inside
// the range is shown.
void IntegerEditor::show_value()
{
    if (shown != nullptr) {
        filling = true;
        shown->ChangeValue(wxString::Format(wxS("%lld"), static_cast<long long>(component_value())));
        filling = false;
        set_status(StrAsc(), false, false);
        return;
    }
    if (spin == nullptr)
        return;
    const int8 value = component_value();
    filling = true;
    // With limits 1 to 100 and a value of 250, set_value returns false. The text part is then
    // written directly with 250, the spin control is disabled, and the status says the value is
    // out of range.
    unfit = !spin->set_value(value);
    if (unfit)
        spin->get_text()->ChangeValue(wxString::Format(wxS("%lld"), static_cast<long long>(value)));
    filling = false;
    spin->Enable(!unfit);
    if (unfit)
        set_status(editor_strings().format(text_out_of_range, {get_name().c_str()}), false, false);
    else
        set_status(StrAsc(), false, false);
}

void IntegerEditor::set_focus()
{
    // The focus goes to the text part inside the spin control, where typing takes place.
    if (spin != nullptr)
        spin->get_text()->SetFocus();
    else if (shown != nullptr)
        shown->SetFocus();
}

bool IntegerEditor::has_focus() { return focus_within({spin, shown}); }

void IntegerEditor::enable(bool enabled)
{
    if (spin != nullptr)
        spin->Enable(enabled);
    if (shown != nullptr)
        shown->Enable(enabled);
}

// Stores what the spin control reports as its value. Text that is not a valid number in the range
// is announced separately, through on_spin_changed.
void IntegerEditor::on_text(wxCommandEvent& event)
{
    take_user_input(event, comes_from(event, {spin}), [this] {
        store(spin->get_value());
        return StrAsc();
    });
}

void IntegerEditor::on_spin_changed(wxCommandEvent& event)
{
    // Skipped first, so other handlers get the event whichever way this one leaves.
    event.Skip();
    auto* changed = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    // Valid changes are ignored because on_text stores them. What remains is an invalid entry made
    // by the user in this row's own control.
    if (filling || changed == nullptr || changed->get_valid() || !comes_from(event, {spin}))
        return;
    // The field's own limits: a kind's width bounds a row its description leaves open.
    report_input_error(std::make_exception_ptr(std::out_of_range(get_name().c_str())), false,
                       limits_text(StrAsc(std::to_string(spin->get_min()).c_str()),
                                   StrAsc(std::to_string(spin->get_max()).c_str())));
}

// ---- addresses --------------------------------------------------------------------

template <typename Control>
void AddressRowEditor<Control>::create_controls(wxWindow* parent, wxSizer* sizer)
{
    if (text != nullptr)
        return;
    create_label(parent, sizer);
    text = new Control(parent, wxWindow::NewControlId(), wxString(), wxDefaultPosition, wxDefaultSize, 0,
                       wxDefaultValidator, wxS("text"));
    // All three address controls report typing as a text event, so this one binding serves every
    // instantiation.
    parent->Bind(wxEVT_TEXT, &AddressRowEditor::on_text, this, text->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &AddressRowEditor::on_focus, this, text->GetId());
    sizer->Add(text, 0, wxLEFT | wxRIGHT, 10);
}

template <typename Control>
void AddressRowEditor<Control>::show_value()
{
    if (text == nullptr)
        return;
    // The plain form of an IPv4 or IPv6 address is its number: the field
    // shows the readable form, which for the any-address is its plain text.
    std::ostringstream shown;
    component->format(shown, true);
    filling = true;
    text->ChangeValue(make_wx_string(StrAsc(shown.str().c_str())));
    filling = false;
    set_status(StrAsc(), false, false);
}

template <typename Control>
void AddressRowEditor<Control>::set_focus()
{
    if (text != nullptr)
        text->SetFocus();
}

template <typename Control>
bool AddressRowEditor<Control>::has_focus()
{
    return focus_within({text});
}

template <typename Control>
void AddressRowEditor<Control>::enable(bool enabled)
{
    if (text != nullptr)
        text->Enable(enabled);
}

// Passes the text on to the derived row's take_text. Returning normally means the text was stored;
// an exception means it was refused.
template <typename Control>
void AddressRowEditor<Control>::on_text(wxCommandEvent& event)
{
    take_user_input(event, comes_from(event, {text}), [this] {
        take_text();
        return StrAsc();
    });
}

// The member definitions are in this source file, so other files can link only against the
// instantiations named here. A row for a further control type needs its own line.
template class AddressRowEditor<Tev::Gui::MyIpAddressCtrl>;
template class AddressRowEditor<Tev::Gui::MyIp6AddressCtrl>;
template class AddressRowEditor<Tev::Gui::MyIpAnyAddressCtrl>;

void IpAddrEditor::take_text()
{
    // A partial address goes in as the field completes it when the focus
    // leaves ("10.1" is 10.1.0.0): read as it stands, "10." would be
    // 255.255.255.255 and "10.1" 10.0.0.1 until then.
    const auto complete = text->is_valid() ? Tev::Gui::complete_ipv4_text(make_str_asc(text->GetValue()).c_str())
                                           : std::nullopt;
    // An address that is not valid, or cannot be completed, throws before the component is
    // touched.
    if (!complete)
        throw std::invalid_argument(get_name().c_str());
    component->set_uint4(Tev::Win32::inet_address_value(complete->c_str()));
}

// Checks the text twice, by the field's own test and by parsing it into a socket address that must
// be IPv6, and only then lets the component read it.
void IpAddr6Editor::take_text()
{
    if (!text->is_valid())
        throw std::invalid_argument(get_name().c_str());
    Tev::SocketAddress address;
    text->get_address(address);
    if (address.get_length() == 0 || address.get_family() != Tev::Platform::family_ipv6)
        throw std::invalid_argument("invalid socket address");
    // The component reads the whole text, so a network size after "/" is kept.
    std::istringstream in(make_str_asc(text->GetValue()).c_str());
    component->read_formatted(in, true);
}

void IpAddrAnyEditor::take_text()
{
    const StrAsc typed = make_str_asc(text->GetValue());
    const int kind = Tev::classify_ip_text(typed.c_str());
    // These three classifications are accepted and the text goes to the component as typed. For
    // any other, the explanation of the classification becomes the exception's message, and the
    // component keeps its value.
    if (kind == 0 || kind == 1 || kind == 3) {
        component->set_formatted(typed);
        return;
    }
    std::ostringstream why;
    Tev::SocketAddress::format_classification(why, kind);
    throw std::invalid_argument(why.str());
}

// ---- time stamps ----------------------------------------------------------------------

void TimeStampEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    if (date != nullptr || time != nullptr)
        return;
    create_label(parent, sizer);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    date = new wxDatePickerCtrl(parent, wxWindow::NewControlId(), wxDefaultDateTime, wxDefaultPosition,
                                wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY, wxDefaultValidator,
                                wxS("datectrl"));
    time = new Tev::Gui::TimeInputControl(parent, wxWindow::NewControlId(), Tev::ZirDate(), true, 2);
    row->Add(date, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(10, 10);
    row->Add(time, 0, wxALIGN_CENTER_VERTICAL);
    // A read-only stamp keeps these controls (it has no plain text worth
    // editing) but takes no input.
    if (setting->get_read_only() || component->get_read_only())
        enable(false);
    // A plain focus event, unlike a command event, does not travel up to the parent, so it is
    // bound on the picker itself.
    date->Bind(wxEVT_SET_FOCUS, &TimeStampEditor::on_picker_focus, this);
    parent->Bind(wxEVT_DATE_CHANGED, &TimeStampEditor::on_date, this, date->GetId());
    parent->Bind(wxEVT_TEXT, &TimeStampEditor::on_time, this, time->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &TimeStampEditor::on_time_focus, this, time->GetId());
    sizer->Add(row, 0, wxLEFT | wxRIGHT, 10);
}

void TimeStampEditor::show_value()
{
    if (date == nullptr || time == nullptr)
        return;
    const Tev::ZirDate stamp(component->get_int8());
    filling = true;
    // The day is given by its fields: the picker then shows the stamp's own
    // day whatever the local zone, and before 1970 too.
    date->SetValue(wxDateTime(wxDateTime::wxDateTime_t(stamp.day()), wxDateTime::Month(stamp.month() - 1),
                              stamp.year()));
    time->set_time(stamp);
    filling = false;
    set_status(StrAsc(), false, false);
}

void TimeStampEditor::set_focus()
{
    if (date != nullptr)
        date->SetFocus();
}

// The time field is asked through its own has_focus instead of being handed to focus_within with
// the picker.
bool TimeStampEditor::has_focus() { return focus_within({date}) || (time != nullptr && time->has_focus()); }

void TimeStampEditor::enable(bool enabled)
{
    if (date != nullptr)
        date->Enable(enabled);
    if (time != nullptr)
        time->Enable(enabled);
}

// The common end of on_date and on_time: stores the complete stamp and sets the status, or reports
// the exception if the component refuses it.
void TimeStampEditor::store(int8 stamp)
{
    try {
        component->set_int8(stamp);
        set_status(StrAsc(), false, true);
    } catch (const std::exception&) {
        report_input_error(std::current_exception());
    }
}

void TimeStampEditor::on_date(wxDateEvent& event)
{
    if (date == nullptr || event.GetId() != date->GetId()) {
        event.Skip();
        return;
    }
    const wxDateTime& picked = event.GetDate();
    if (filling || !picked.IsValid())
        return;
    // Starts from the time field and replaces the date. With 14:30 in the field, picking 9 March
    // gives 9 March 14:30.
    Tev::ZirDate stamp = time->get_time();
    stamp.set_date(picked.GetYear(), uint4(picked.GetMonth()) + 1, picked.GetDay());
    store(stamp.get_count());
}

// Takes the day from the component and the time of day from the field. A stamp of 5 March 14:30
// with 08:15 typed becomes 5 March 00:00 plus 08:15.
void TimeStampEditor::on_time(wxCommandEvent& event)
{
    if (time == nullptr || event.GetId() != time->GetId()) {
        event.Skip();
        return;
    }
    if (filling)
        return;
    Tev::ZirDate midnight(component->get_int8());
    // Without clearing the old time first, the addition below would add the new time on top of it:
    // 14:30 and 08:15 would give 22:45.
    midnight.set_time(0, 0, 0, 0);
    store((midnight + time->get_time()).get_count());
}

void TimeStampEditor::on_time_focus(wxCommandEvent& event)
{
    event.Skip();
    show_own_description();
}

void TimeStampEditor::on_picker_focus(wxFocusEvent& event)
{
    // The picker needs its own focus events for normal focus handling, so this one is passed on
    // and merely used to show the description.
    event.Skip();
    show_own_description();
}

} // namespace PanelSettingsEditor2
