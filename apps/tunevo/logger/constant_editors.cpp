#include "apps/tunevo/logger/constant_editors.h"

#include "foundation/local_strings.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/settings_editor/core/value_rules.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace PanelProgramConstantsHelpers {

using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

namespace {

const std::locale& editor_user_locale()
{
    static const std::locale locale = Tev::get_language_locale(-1);
    return locale;
}

// What every kind does with its control: the row built once (label row,
// control, change events), focus, enabling.
template <typename Control>
class EditorOf : public EditorBase {
public:
    using EditorBase::EditorBase;

    void create_controls(wxWindow* page, wxSizer* sizer) override
    {
        if (control != nullptr)
            return;
        create_label_row(page, sizer);
        control = make_control(page);
        sizer->Add(control, expands() ? 1 : 0, wxLEFT | wxRIGHT | (expands() ? wxEXPAND : 0), 10);
        Bind(change_event(), [this](wxCommandEvent& event) {
            if (is_mine(event))
                take(changed());
        });
    }
    void set_focus() override
    {
        if (control)
            control->SetFocus();
    }
    void enable_control(bool enable) override
    {
        if (control)
            control->Enable(enable);
    }
    void forget_control() override { control = nullptr; }
    wxWindow* get_control() const override { return control; }

protected:
    virtual Control* make_control(wxWindow* page) = 0;
    // The control's change event, and what the change makes of the value.
    virtual wxEventTypeTag<wxCommandEvent> change_event() const { return wxEVT_TEXT; }
    virtual Entry changed() = 0;
    virtual bool expands() const { return false; }

    Control* control = nullptr;
};

class LongEditor : public EditorOf<Tev::Gui::MySpinCtrl> {
public:
    using EditorOf::EditorOf;

protected:
    Tev::Gui::MySpinCtrl* make_control(wxWindow* page) override
    {
        const int8 shown = std::clamp(long_shown(constant->value), description.long_min, description.long_max);
        return new Tev::Gui::MySpinCtrl(page, wxWindow::NewControlId(), description.long_min, description.long_max,
                                        shown, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS);
    }
    Entry changed() override { return long_entry(control->get_value()); }

public:
    void create_controls(wxWindow* page, wxSizer* sizer) override
    {
        EditorOf::create_controls(page, sizer);
        if (listening)
            return;
        listening = true;
        // A text that is no number in the range is refused; the constant
        // keeps its value.
        Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, [this](Tev::Gui::MySpinCtrlChangedEvent& event) {
            event.Skip();
            if (is_mine(event) && !event.get_valid())
                take(long_text_refused());
        });
    }

private:
    bool listening = false;
};

// The bool and choice editors: a list of items.
class ChoiceEditorBase : public EditorOf<Tev::Gui::MyChoice> {
public:
    using EditorOf::EditorOf;

protected:
    Tev::Gui::MyChoice* make_control(wxWindow* page) override
    {
        auto* choice = new Tev::Gui::MyChoice(page, wxWindow::NewControlId());
        fill(choice);
        return choice;
    }
    wxEventTypeTag<wxCommandEvent> change_event() const override { return wxEVT_CHOICE; }
    // A change that leaves nothing chosen is ignored.
    Entry changed() override
    {
        const int item = control->GetSelection();
        return item == wxNOT_FOUND ? Entry() : chosen(item);
    }
    virtual void fill(Tev::Gui::MyChoice* choice) = 0;
    virtual Entry chosen(int item) = 0;
};

class BoolEditor : public ChoiceEditorBase {
public:
    using ChoiceEditorBase::ChoiceEditorBase;

protected:
    void fill(Tev::Gui::MyChoice* choice) override
    {
        const auto& common = Tev::Gui::common_strings();
        choice->add_choice(make_wx_string(common.get_string(Tev::Gui::common_false)), 0);
        choice->add_choice(make_wx_string(common.get_string(Tev::Gui::common_true)), -1);
        choice->SetSelection(bool_shown(constant->value) ? 1 : 0);
    }
    Entry chosen(int item) override { return bool_entry(control->get_data(unsigned(item)) != 0); }
};

class ChoiceEditor : public ChoiceEditorBase {
public:
    using ChoiceEditorBase::ChoiceEditorBase;

protected:
    void fill(Tev::Gui::MyChoice* choice) override
    {
        for (std::size_t i = 0; i < description.items.size(); ++i)
            choice->add_choice(make_wx_string(description.items[i].name), int(i));
        const int4 shown = choice_shown(constant->value, description.items, description.as_string);
        choice->SetSelection(shown >= 0 ? shown : wxNOT_FOUND);
    }
    Entry chosen(int item) override
    {
        return choice_entry(description.items[std::size_t(control->get_data(unsigned(item)))], description.as_string);
    }
};

// The float, address and string editors: a text field.
class TextEditorBase : public EditorOf<Tev::Gui::MyTextCtrl> {
public:
    using EditorOf::EditorOf;

protected:
    Entry changed() override { return entered(make_str_asc(control->GetValue())); }
    virtual Entry entered(const StrAsc& text) = 0;
};

class FloatEditor : public TextEditorBase {
public:
    using TextEditorBase::TextEditorBase;

protected:
    Tev::Gui::MyTextCtrl* make_control(wxWindow* page) override
    {
        const std::locale& locale = editor_user_locale();
        auto* text = new Tev::Gui::MyTextCtrl(page, wxWindow::NewControlId());
        wxString allowed;
        for (char32_t c = 32; c < 127; ++c)
            if (PanelSettingsEditor2::float_char_allowed(c))
                allowed += wxUniChar(c);
        text->set_char_filter(allowed, Tev::Gui::MyTextCtrl::FilterMode::include);
        text->ChangeValue(make_wx_string(float_shown(float_value(constant->value), description.precision, locale)));
        int width = 0;
        for (double bound : {description.float_min, description.float_max}) {
            const wxString shown = make_wx_string(float_shown(bound, description.precision, locale));
            width = std::max(width, text->GetTextExtent(shown + "00").x);
        }
        text->SetMinSize(wxSize(std::max(width, text->GetBestSize().x), -1));
        return text;
    }
    Entry entered(const StrAsc& text) override { return float_entry(text, description, editor_user_locale()); }
};

class IpAddressEditor : public TextEditorBase {
public:
    using TextEditorBase::TextEditorBase;

protected:
    Tev::Gui::MyTextCtrl* make_control(wxWindow* page) override
    {
        auto* text = new Tev::Gui::MyIpAddressCtrl(page, wxWindow::NewControlId());
        text->ChangeValue(make_wx_string(unquoted(constant->value)));
        return text;
    }
    Entry entered(const StrAsc& text) override { return ip_entry(text); }
};

class StringEditor : public TextEditorBase {
public:
    using TextEditorBase::TextEditorBase;

protected:
    Tev::Gui::MyTextCtrl* make_control(wxWindow* page) override
    {
        auto* text = new Tev::Gui::MyTextCtrl(page, wxWindow::NewControlId());
        if (description.length != 0)
            text->SetMaxLength(description.length);
        text->ChangeValue(make_wx_string(unquoted(constant->value)));
        return text;
    }
    Entry entered(const StrAsc& text) override { return string_entry(text); }
    bool expands() const override { return true; }
};

} // namespace

EditorBase::EditorBase(EditorHost& host, const Tev::SharedPtr<Tev::Xml::Element>& element,
                       const Tev::SharedPtr<ProgramFile>& file, const constant_handle& constant)
    : host(host), element(element), file(file), constant(constant), description(read_description(*element))
{
    expressions.read(*element);
    Bind(wxEVT_COMMAND_SET_FOCUS, &EditorBase::on_focus, this);
}

EditorBase::~EditorBase() = default;

bool EditorBase::is_mine(wxEvent& event) const
{
    wxWindow* control = get_control();
    if (control != nullptr && event.GetId() == control->GetId())
        return true;
    event.Skip();
    return false;
}

void EditorBase::on_focus(wxCommandEvent& event)
{
    if (is_mine(event))
        show_description();
}

void EditorBase::create_label_row(wxWindow* page, wxSizer* sizer)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    name_label = new wxStaticText(page, wxID_ANY, make_wx_string(description.label));
    status_label = new wxStaticText(page, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE);
    row->Add(name_label, 0, wxALIGN_CENTRE_VERTICAL);
    row->AddSpacer(10);
    row->Add(status_label, 1, wxALIGN_CENTRE_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(3);
}

void EditorBase::take(const Entry& entry)
{
    switch (entry.outcome) {
    case Entry::accepted:
        constant->value = entry.value;
        constant->mark = true;
        mark(StrAsc(), false);
        break;
    case Entry::refused:
        mark(entry.message, true);
        break;
    case Entry::ignored:
        break;
    }
}

void EditorBase::mark(const StrAsc& message, bool now_invalid)
{
    invalid = now_invalid;
    if (status_label != nullptr) {
        status_label->SetForegroundColour(invalid ? *wxRED : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        status_label->SetLabel(make_wx_string(status_text(message, constant->mark)));
        status_label->Refresh();
    }
    // A refusal is checked too, so that Apply goes off while it stands.
    if (constant->mark || invalid)
        host.check_all();
}

void EditorBase::show_description() { host.set_description(description.description, description.description_is_url); }

void EditorBase::update_enabled() { enable_control(expressions.enabled(host.get_binder())); }

bool EditorBase::validate(std::vector<StrAsc>& messages) { return expressions.validate(host.get_binder(), messages); }

Tev::SharedPtr<EditorBase> make_editor(EditorHost& host, const Tev::SharedPtr<Tev::Xml::Element>& element,
                                       const Tev::SharedPtr<ProgramFile>& file,
                                       const EditorBase::constant_handle& constant)
{
    StrAsc type;
    if (element->has_attr(u"type"))
        element->get_attr_str(type, u"type");
    switch (constant_kind(type)) {
    case ConstantKind::long_value: return Tev::SharedPtr<EditorBase>(new LongEditor(host, element, file, constant));
    case ConstantKind::bool_value: return Tev::SharedPtr<EditorBase>(new BoolEditor(host, element, file, constant));
    case ConstantKind::float_value: return Tev::SharedPtr<EditorBase>(new FloatEditor(host, element, file, constant));
    case ConstantKind::ip_address:
        return Tev::SharedPtr<EditorBase>(new IpAddressEditor(host, element, file, constant));
    case ConstantKind::choice: return Tev::SharedPtr<EditorBase>(new ChoiceEditor(host, element, file, constant));
    case ConstantKind::string: break;
    }
    return Tev::SharedPtr<EditorBase>(new StringEditor(host, element, file, constant));
}

} // namespace PanelProgramConstantsHelpers
