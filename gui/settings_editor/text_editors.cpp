/*
 * Builds the settings rows made of text fields and buttons, and carries values between those
 * controls and the row's component. Handlers are bound on the parent window by control id, and
 * forget_controls only drops pointers, so the code checks for null controls before it uses them.
 * show_value goes from component to screen; typed text goes the other way through take_user_input.
 * Text from a browsed file or the network picker ends in SetValue on the field, so its change
 * event runs the same path as typing. TLS rows have no field: the file's bytes go straight to the
 * component and the row shows only a status.
 */
#include "gui/settings_editor/text_editors.h"

#include "gui/controls.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/settings_editor/core/text_rules.h"
#include "gui/settings_editor/ssid_picker.h"
#include "gui/text_view_top.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_tls.h"
#include "tunevo/settings/setting_desc.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>

#include <memory>
#include <sstream>
#include <stdexcept>

namespace PanelSettingsEditor2 {

using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Gui::MyButton;
using Tev::Gui::MyTextCtrl;

namespace {

// A browsed text file is read whole up to this size when the component
// names no limit of its own.
constexpr uint4 browse_cap = 16u << 20;

} // namespace

// ---- text ------------------------------------------------------------------------

void StringEditor::forget_controls()
{
    // Destroys nothing. A null `text` lets create_controls build the row again and makes
    // show_value and set_focus do nothing until then.
    text = nullptr;
    confirm = nullptr;
    browse = nullptr;
}

void StringEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    // `text` doubles as the "already built" mark: a second call would otherwise add another set of
    // controls to the sizer.
    if (text != nullptr)
        return;
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    create_label(parent, sizer);
    // The component can be null here, when the row stands for a whole setting. The limits are
    // copied to members because the handlers need them after this call.
    StringFieldRules rules = string_field_rules(*setting, component.get_rep());
    multi_line = rules.multi_line;
    max_length = rules.max_length;
    // Multi-line wins over password: with both rules set the field is multi-line and unmasked, and
    // the confirm field below is left out too, because its test looks for the password bit in this
    // style.
    long style = rules.multi_line ? wxTE_MULTILINE : (rules.password ? wxTE_PASSWORD : 0);
    if (rules.read_only)
        style |= wxTE_READONLY;
    text = new MyTextCtrl(parent, wxWindow::NewControlId(), wxString(), wxDefaultPosition, wxDefaultSize, style,
                          wxDefaultValidator, wxS("text"));
    if (rules.read_only)
        look_read_only(*text);
    // The toolkit limits single lines only; a longer multi-line text is
    // refused by the component.
    if (!rules.multi_line && rules.max_length > 0) {
        text->SetMaxLength(rules.max_length);
        parent->Bind(wxEVT_TEXT_MAXLEN, &StringEditor::on_too_long, this, text->GetId());
    }
    // Command events travel up from the field to its parent, so the parent can handle them; the id
    // keeps events of its other controls out.
    parent->Bind(wxEVT_TEXT, &StringEditor::on_text, this, text->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &StringEditor::on_focus, this, text->GetId());
    line->Add(text, 1, wxEXPAND);
    if (rules.multi_line && rules.height > 0)
        line->GetItem(text)->SetMinSize(wxSize(-1, rules.height));
    // Browsing replaces the value, so a read-only row gets no button and `browse` stays null.
    if (rules.browse && !rules.read_only) {
        browse = new MyButton(parent, wxWindow::NewControlId(), wxS("..."), wxDefaultPosition, wxDefaultSize,
                              wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
        parent->Bind(wxEVT_BUTTON, &StringEditor::on_browse, this, browse->GetId());
        parent->Bind(wxEVT_COMMAND_SET_FOCUS, &StringEditor::on_focus, this, browse->GetId());
        line->AddSpacer(3);
        line->Add(browse, 0);
    }
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    // The second field takes the same style, so it is masked as well and becomes read-only
    // together with the first. Both report to on_text, which compares them after a change in
    // either.
    if ((style & wxTE_PASSWORD) != 0 && rules.confirm) {
        confirm = new MyTextCtrl(parent, wxWindow::NewControlId(), wxString(), wxDefaultPosition, wxDefaultSize,
                                 style, wxDefaultValidator, wxS("text"));
        confirm->SetMaxLength(rules.max_length);
        parent->Bind(wxEVT_TEXT, &StringEditor::on_text, this, confirm->GetId());
        parent->Bind(wxEVT_COMMAND_SET_FOCUS, &StringEditor::on_focus, this, confirm->GetId());
        sizer->AddSpacer(10);
        sizer->Add(confirm, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    }
}

void StringEditor::show_value()
{
    if (text == nullptr)
        return;
    // Raised for the whole update, to mark the change as the program's and not the user's.
    filling = true;
    set_status(StrAsc(), false, false);
    const wxString value = make_wx_string(string_row_text(*setting, component.get_rep()));
    // An equal text is not written again, which leaves the cursor and selection of someone working
    // in the field alone.
    if (text->GetValue() != value) {
        // A refresh keeps the reader where they were in a long text.
        Tev::Gui::change_value_keeping_top(*text, value);
        // Both fields get the same text, so on_text has a matching pair to compare until the user
        // edits one of them.
        if (confirm != nullptr)
            confirm->ChangeValue(value);
    }
    filling = false;
}

void StringEditor::set_focus()
{
    if (text != nullptr)
        text->SetFocus();
}

bool StringEditor::has_focus() { return focus_within({text, confirm, browse}); }

void StringEditor::enable(bool enabled)
{
    // The confirm field and the browse button are optional, hence the null test. The casts give
    // the braced list one element type, which the loop needs.
    for (wxWindow* control : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(confirm),
                              static_cast<wxWindow*>(browse)})
        if (control != nullptr)
            control->Enable(enabled);
}

// Sends the field's text to the component, or to the setting itself when the row has no component.
// Exceptions are not caught here; they leave through on_text's function into take_user_input.
void StringEditor::take_text()
{
    const StrAsc value = make_str_asc(text->GetValue());
    if (component != nullptr) {
        // The explicit length keeps a zero byte within the text from cutting it short.
        std::istringstream in(std::string(value.c_str(), value.length()));
        component->read_formatted(in, true);
    } else {
        setting->read_formatted_str(value, true);
    }
}

// Bound only for single-line fields with a limit above zero, so the note has a real length to
// name. Only the status changes; the component is not touched.
void StringEditor::on_too_long(wxCommandEvent&)
{
    set_status(length_limit_note(max_length), false, false);
}

void StringEditor::on_text(wxCommandEvent& event)
{
    take_user_input(
        event, comes_from(event, {text, confirm}),
        [this] {
            // The value is handed over before the two fields are compared, so a mismatch is
            // reported about text the component has already been given. If take_text throws, the
            // comparison does not run.
            take_text();
            if (confirm != nullptr
                && !password_confirmed(make_str_asc(text->GetValue()), make_str_asc(confirm->GetValue())))
                return editor_strings().get_string(text_password_mismatch);
            return StrAsc();
        },
        true);
}

void StringEditor::on_browse(wxCommandEvent& event)
{
    // The null test comes first because the binding on the parent outlives forget_controls. Skip
    // passes a foreign event on to other handlers.
    if (browse == nullptr || event.GetId() != browse->GetId()) {
        event.Skip();
        return;
    }
    wxFileDialog dialog(browse->GetParent(), make_wx_string(get_name()), make_wx_string(owner->get_file_folder()),
                        wxString(), wxS("*.*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (show_modal(dialog) != wxID_OK)
        return;
    // Kept as soon as the user confirms the dialog, so the next one opens in this folder even if
    // the file is then refused.
    owner->keep_file_folder(make_str_asc(dialog.GetDirectory()));
    StrAsc content, reason;
    // A max_length of 100 caps the read at 100, while 0 means no limit of its own and gives
    // browse_cap, 16 << 20 = 16777216. When the read fails, the component and the field stay as
    // they were.
    if (!read_capped_file(make_str_asc(dialog.GetPath()), max_length > 0 ? max_length : browse_cap, content,
                          reason)) {
        set_status(reason, false, false);
        return;
    }
    try {
        // The component goes first and the field is filled from what it gives back, so the field
        // shows the component's own form of the content. If the component throws, SetValue is not
        // reached and the old text stays.
        component->set_formatted(content);
        // The field's change event reads the text back.
        text->SetValue(make_wx_string(component->get_formatted()));
    } catch (const std::exception&) {
        report_input_error(std::current_exception(), true);
    }
}

// ---- Wi-Fi network name -------------------------------------------------------------

void SsidEditor::forget_controls()
{
    text = nullptr;
    pick = nullptr;
}

void SsidEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    create_label(parent, sizer);
    text = new MyTextCtrl(parent, wxWindow::NewControlId(), wxString(), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, wxS("text"));
    // A Wi-Fi name has at most 32 bytes, so no valid name needs more than 32 characters. A name
    // with multi-byte characters can pass this limit and still be too long, which on_text catches.
    text->SetMaxLength(32);
    parent->Bind(wxEVT_TEXT, &SsidEditor::on_text, this, text->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &SsidEditor::on_focus, this, text->GetId());
    line->Add(text, 1, wxEXPAND);
    // The name is typed or picked from the networks the device sees.
    pick = new MyButton(parent, wxWindow::NewControlId(), wxS("..."), wxDefaultPosition, wxDefaultSize,
                        wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
    parent->Bind(wxEVT_BUTTON, &SsidEditor::on_pick, this, pick->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &SsidEditor::on_focus, this, pick->GetId());
    line->AddSpacer(3);
    line->Add(pick, 0);
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
}

void SsidEditor::show_value()
{
    if (text == nullptr)
        return;
    const wxString value = make_wx_string(component->get_formatted());
    filling = true;
    // ChangeValue sends no text event, unlike SetValue, so a value that has just come from the
    // component is not sent back to it.
    if (text->GetValue() != value)
        text->ChangeValue(value);
    filling = false;
    set_status(StrAsc(), false, false);
}

void SsidEditor::set_focus()
{
    if (text != nullptr)
        text->SetFocus();
}

bool SsidEditor::has_focus() { return focus_within({text, pick}); }

void SsidEditor::enable(bool enabled)
{
    if (text != nullptr)
        text->Enable(enabled);
    if (pick != nullptr)
        pick->Enable(enabled);
}

void SsidEditor::on_pick(wxCommandEvent& event)
{
    if (!comes_from(event, {pick})) {
        event.Skip();
        return;
    }
    pick_network();
}

// Holds all the work of the button without needing its event, so it can also be called directly.
// Cancelling the picker leaves field and component unchanged.
void SsidEditor::pick_network()
{
    std::unique_ptr<DlgTunevoSsid> picker;
    try {
        // Thrown to the handler just below, so that a missing manager and a picker that cannot be
        // built end in the same status message.
        if (owner->get_manager() == nullptr)
            throw std::invalid_argument("no settings manager");
        // Only the construction is guarded; the modal run comes after the try block, and its
        // exceptions are not turned into this status.
        picker = std::make_unique<DlgTunevoSsid>(owner->get_manager(), component, pick->GetParent(), wxID_ANY,
                                                 make_wx_string(get_name()));
    } catch (const std::exception& e) {
        // A description that names no list of networks: say so rather than
        // open an empty picker.
        set_status(editor_strings().format(text_no_pick_setting, {get_name().c_str(), e.what()}), true, false);
        return;
    }
    if (show_modal(*picker) != wxID_OK)
        return;
    // Through the field, as if typed: the component takes it and the row's
    // error clears.
    text->SetValue(make_wx_string(picker->get_chosen()));
}

void SsidEditor::on_text(wxCommandEvent& event)
{
    take_user_input(event, comes_from(event, {text}), [this] {
        // The field counts characters; the device counts bytes.
        const StrAsc value = make_str_asc(text->GetValue());
        // Checked before the component is touched: a name that does not fit leaves the component's
        // value alone, and the exception carries the row's name.
        if (!ssid_fits(value))
            throw std::out_of_range(get_name().c_str());
        component->set_formatted(value);
        return StrAsc();
    });
}

// ---- TLS key and certificate --------------------------------------------------------

TlsEditor::TlsEditor(SettingsEditorBase* owner_, const setting_handle& setting_, const component_handle& component_,
                     int4 position_, bool certificate_)
    : CompEditorBase(owner_, setting_, component_, position_), certificate(certificate_)
{
}

void TlsEditor::forget_controls()
{
    set_button = nullptr;
    clear_button = nullptr;
}

void TlsEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    // As in the text row, one pointer serves as the mark that the controls exist; forget_controls
    // clears it.
    if (set_button != nullptr)
        return;
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    create_label(parent, sizer);
    const auto& strings = editor_strings();
    // The key row and the certificate row differ here only in this caption; loading, clearing and
    // status are shared.
    set_button = new MyButton(parent, wxWindow::NewControlId(),
                              make_wx_string(strings.get_string(certificate ? text_set_tls_certificate : text_set_tls_key)),
                              wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    clear_button = new MyButton(parent, wxWindow::NewControlId(), make_wx_string(strings.get_string(text_clear)));
    parent->Bind(wxEVT_BUTTON, &TlsEditor::on_set, this, set_button->GetId());
    parent->Bind(wxEVT_BUTTON, &TlsEditor::on_clear, this, clear_button->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &TlsEditor::on_focus, this, set_button->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &TlsEditor::on_focus, this, clear_button->GetId());
    line->Add(set_button, 0);
    line->AddSpacer(10);
    line->Add(clear_button, 0);
    sizer->Add(line, 0, wxLEFT | wxRIGHT, 10);
}

// Derived from the value the component holds now, so a refresh after load_file replaces the chosen
// path with the status for the stored value.
void TlsEditor::show_value() { set_status(tls_value_status(component->get_formatted()), false, false); }

void TlsEditor::set_focus()
{
    if (set_button != nullptr)
        set_button->SetFocus();
}

bool TlsEditor::has_focus() { return focus_within({set_button, clear_button}); }

void TlsEditor::enable(bool enabled)
{
    for (wxWindow* control : {static_cast<wxWindow*>(set_button), static_cast<wxWindow*>(clear_button)})
        if (control != nullptr)
            control->Enable(enabled);
}

// Needs no dialog, so it can be called with a path directly. It ends in one of three states: the
// file could not be read within the limit, the component took it, or the component refused it and
// its message is shown.
void TlsEditor::load_file(const StrAsc& path)
{
    StrAsc content, reason;
    // The component's own limit: a bigger file is refused before it is read
    // whole, and the row keeps its value.
    if (!read_capped_file(path, Tev::Tunevo::SettingComp::max_tls_item_length, content, reason)) {
        set_status(reason, false, false);
        return;
    }
    try {
        // Key and certificate files may be binary, so the length is passed along; building the
        // string from the pointer alone would stop at the first zero byte.
        std::istringstream in(std::string(content.c_str(), content.length()));
        component->read_formatted(in, false);
        // Set only after the component has accepted the bytes, so the path never appears for a
        // file it refused.
        set_status(tls_will_send(path), false, true);
    } catch (const std::exception& e) {
        set_status(StrAsc(e.what()), true, true);
    }
}

void TlsEditor::on_set(wxCommandEvent& event)
{
    if (set_button == nullptr || event.GetId() != set_button->GetId()) {
        event.Skip();
        return;
    }
    wxFileDialog dialog(set_button->GetParent(), make_wx_string(get_name()), make_wx_string(owner->get_file_folder()),
                        wxString(), wxS("*.*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (show_modal(dialog) != wxID_OK)
        return;
    // The folder belongs to the owner and is the same one the text rows' browse button uses, so a
    // choice in one row is where the next row's dialog starts.
    owner->keep_file_folder(make_str_asc(dialog.GetDirectory()));
    load_file(make_str_asc(dialog.GetPath()));
}

void TlsEditor::on_clear(wxCommandEvent& event)
{
    if (clear_button == nullptr || event.GetId() != clear_button->GetId()) {
        event.Skip();
        return;
    }
    try {
        // An empty value is what clears the item. The "not set" status follows only if the
        // component accepts it; otherwise the exception's text is shown.
        component->set_formatted(StrAsc());
        set_status(editor_strings().get_string(text_tls_not_set), false, true);
    } catch (const std::exception& e) {
        set_status(StrAsc(e.what()), true, true);
    }
}

} // namespace PanelSettingsEditor2
