#include "apps/tunevo/dialogs/user_file/logger_passwd_editor.h"

#include "apps/tunevo/dialogs/user_file/core/user_file_rules.h"
#include "foundation/html.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "platform/files.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using namespace UserFile;

namespace {

wxString editor_text(uint4 id) { return make_wx_string(editor_strings().get_string(id)); }
wxString common_text(uint4 id) { return make_wx_string(Tev::Gui::common_strings().get_string(id)); }

// The help text of a control that took the focus (0: none of its own).
uint4 help_of(int id)
{
    switch (id) {
    case DlgLoggerPasswdEditor::id_realm: return text_realm_help;
    case DlgLoggerPasswdEditor::id_users: return text_user_list_help;
    case DlgLoggerPasswdEditor::id_password: return text_password_help;
    case DlgLoggerPasswdEditor::id_access: return text_access_level_help;
    case DlgLoggerPasswdEditor::id_hide: return text_hide_help;
    case DlgLoggerPasswdEditor::id_add: return text_add_user_help;
    case DlgLoggerPasswdEditor::id_delete: return text_delete_user_help;
    case DlgLoggerPasswdEditor::id_read: return text_read_file_help;
    case DlgLoggerPasswdEditor::id_save: return text_save_file_help;
    case wxID_OK: return text_apply_help;
    case wxID_CANCEL: return text_cancel_help;
    default: return 0;
    }
}

} // namespace

namespace DlgLoggerPasswdEditorHelpers {

uint4 MySource::read_bytes(void* buffer, uint4 count)
{
    const std::size_t taken = std::min<std::size_t>(count, data.size() - position);
    std::memcpy(buffer, data.data() + position, taken);
    position += taken;
    return uint4(taken);
}

} // namespace DlgLoggerPasswdEditorHelpers

DlgLoggerPasswdEditor::DlgLoggerPasswdEditor(wxWindow* parent, const Tev::StrUni& device_name,
                                             Veyra::ClientBase* router, const StrAsc& initial_realm,
                                             const Tev::Passwd::Settings& settings)
    : wxDialog(parent, wxID_ANY, editor_text(text_title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      device_name(device_name),
      router(router),
      initial_password(settings.administrator),
      user_file(settings.administrator, settings)
{
    using namespace Tev::Gui;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* realm_row = new wxBoxSizer(wxHORIZONTAL);
    realm_row->Add(new wxStaticText(this, wxID_ANY, editor_text(text_realm)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    realm = new MyTextCtrl(this, id_realm);
    realm->SetMinSize(wxSize(300, -1));
    realm_row->Add(realm, 1, wxEXPAND);
    top->Add(realm_row, 0, wxEXPAND | wxALL, 10);

    auto* accounts = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, editor_text(text_user_names)));
    left->Add(3, 3);
    users = new MyListBox(this, id_users, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    left->Add(users, 1, wxEXPAND);
    accounts->Add(left, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(20, 20);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    password = new MyTextCtrl(this, id_password, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    password->SetMaxLength(max_password_field);
    password->SetMinSize(wxSize(200, -1));
    access = new MyChoice(this, id_access);
    for (const AccessItem& item : access_items())
        access->add_choice(editor_text(item.label), int(item.level));
    grid->Add(new wxStaticText(this, wxID_ANY, editor_text(text_password)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(password, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, editor_text(text_access_level)), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(access, 1, wxEXPAND);
    right->Add(grid, 0, wxEXPAND);
    right->Add(10, 10);
    right->AddStretchSpacer();
    auto* user_buttons = new wxBoxSizer(wxHORIZONTAL);
    add_button = new MyButton(this, id_add, editor_text(text_add_user));
    delete_button = new MyButton(this, id_delete, editor_text(text_delete_user));
    user_buttons->Add(add_button, 0, wxRIGHT, 5);
    user_buttons->Add(delete_button);
    right->Add(user_buttons);
    accounts->Add(right, 2, wxEXPAND);
    top->Add(accounts, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    if (!device_name.empty()) {
        hide_box = new MyCheckBox(this, id_hide, editor_text(text_hide_after_save));
        hide_box->SetValue(true);
        top->Add(hide_box, 0, wxALL, 10);
    }

    messages = new MyHtmlWindow(this, id_messages, wxDefaultPosition, wxDefaultSize,
                                wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    messages->SetMinSize(wxSize(400, 200));
    top->Add(messages, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    apply_button = new MyButton(this, wxID_OK, common_text(Tev::Gui::common_apply));
    apply_button->SetDefault();
    buttons->Add(apply_button, 0, wxRIGHT, 5);
    buttons->Add(new MyButton(this, wxID_CANCEL, common_text(Tev::Gui::common_cancel)), 0, wxRIGHT, 5);
    buttons->Add(new MyButton(this, id_read, editor_text(text_read_file)), 0, wxRIGHT, 5);
    buttons->Add(new MyButton(this, id_save, editor_text(text_save_file)));
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    apply_button->Disable();
    delete_button->Disable();

    Bind(wxEVT_COMMAND_SET_FOCUS, &DlgLoggerPasswdEditor::on_focus, this);
    realm->Bind(wxEVT_TEXT, &DlgLoggerPasswdEditor::on_realm, this);
    users->Bind(wxEVT_LISTBOX, &DlgLoggerPasswdEditor::on_user, this);
    password->Bind(wxEVT_TEXT, &DlgLoggerPasswdEditor::on_password, this);
    access->Bind(wxEVT_CHOICE, &DlgLoggerPasswdEditor::on_access, this);
    Bind(wxEVT_BUTTON, &DlgLoggerPasswdEditor::on_add, this, id_add);
    Bind(wxEVT_BUTTON, &DlgLoggerPasswdEditor::on_delete, this, id_delete);
    Bind(wxEVT_BUTTON, &DlgLoggerPasswdEditor::on_apply, this, wxID_OK);
    Bind(wxEVT_BUTTON, &DlgLoggerPasswdEditor::on_cancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &DlgLoggerPasswdEditor::on_read, this, id_read);
    Bind(wxEVT_BUTTON, &DlgLoggerPasswdEditor::on_save, this, id_save);

    user_file.set_realm(initial_realm);
    receiver.bind(new Veyra::Device::FileReceiver);
    receiver->set_device_name(device_name);
    receiver->set_file_name(user_file_name);
    sink.bind(new DlgLoggerPasswdEditorHelpers::MySink);
    show_page(editor_strings().get_string(text_loading).to_string());
    receiver->start(this, sink, router);
}

DlgLoggerPasswdEditor::~DlgLoggerPasswdEditor()
{
    receiver.clear();
    sender.clear();
    controller.clear();
}

bool DlgLoggerPasswdEditor::get_hide_after_save() const { return hide_box == nullptr || hide_box->GetValue(); }

void DlgLoggerPasswdEditor::set_hide_after_save(bool hide)
{
    if (hide_box != nullptr)
        hide_box->SetValue(hide);
}

void DlgLoggerPasswdEditor::show_page(const std::string& html)
{
    page = html;
    messages->SetPage(wxString::FromUTF8(html));
}

void DlgLoggerPasswdEditor::on_complete(Veyra::Device::FileReceiver*, uint4 outcome)
{
    bool read = false;
    if (outcome == 1 && readable_content(sink->data)) {
        try {
            std::istringstream in(sink->data);
            user_file.read(in);
            read = true;
        } catch (const std::exception&) {
            read = false;
        }
    }
    if (!read) {
        info.push_back(editor_strings().get_string(text_defaults_shown).to_string());
        modified = true;
    } else {
        modified = false;
    }
    loaded = true;
    fill_controls();
    refresh_messages();
}

void DlgLoggerPasswdEditor::refresh_messages()
{
    warnings = user_file_warnings(user_file, std::size_t(realm->GetValue().length()), initial_password);
    Tev::Html::Document document("");
    auto raw = [](const std::string& text) {
        return SharedPtr<Tev::Html::Tag>(new Tev::Html::Text(StrAsc(text.c_str()), StrAsc(), true));
    };
    if (!warnings.empty()) {
        auto font = document.add_tag("font");
        font->set_attr("color", "red");
        for (const std::string& warning : warnings)
            font->add_tag(raw(warning));
    }
    if (!info.empty()) {
        auto font = document.add_tag("font");
        font->set_attr("color", "blue");
        for (const std::string& note : info)
            font->add_tag(raw(note));
    }
    document.add_tag(raw(help));
    std::ostringstream out;
    Tev::Gui::show_html_document(messages, document);
    page.clear();
    for (const std::string& warning : warnings)
        page += warning;
    for (const std::string& note : info)
        page += note;
    page += help;
    if (!warnings.empty()) {
        apply_button->Disable();
        Tev::Gui::beep();
    } else {
        apply_button->Enable(loaded && modified && !busy);
    }
}

void DlgLoggerPasswdEditor::fill_controls()
{
    updating = true;
    realm->ChangeValue(make_wx_string(user_file.get_realm()));
    users->Clear();
    delete_button->Disable();
    bool first = true;
    for (const auto& account : user_file.get_accounts()) {
        users->Append(make_wx_string(account.user_name));
        if (first) {
            first = false;
            select_user(account.user_name, true);
            updating = true;
        }
    }
    if (user_file.get_accounts().empty())
        password->ChangeValue(wxString());
    updating = false;
}

void DlgLoggerPasswdEditor::select_user(const StrAsc& name, bool in_list)
{
    auto account = user_file.find_user(name);
    if (account == user_file.get_accounts().end())
        return;
    updating = true;
    if (in_list)
        users->SetSelection(int(account - user_file.get_accounts().begin()));
    password->ChangeValue(make_wx_string(account->password));
    access->select_by_data(int(account->access_level));
    const bool editable = !is_anonymous(account->user_name);
    delete_button->Enable(editable);
    password->Enable(editable);
    updating = false;
}

Tev::Passwd::accounts_type::iterator DlgLoggerPasswdEditor::selected_account()
{
    const int at = users->GetSelection();
    if (at == wxNOT_FOUND || std::size_t(at) >= user_file.get_accounts().size())
        return user_file.get_accounts().end();
    return user_file.get_accounts().begin() + at;
}

void DlgLoggerPasswdEditor::edited()
{
    modified = true;
    info.clear();
    refresh_messages();
}

void DlgLoggerPasswdEditor::on_focus(wxCommandEvent& event)
{
    event.Skip();
    const int id = event.GetId();
    if (const uint4 text = help_of(id)) {
        help = editor_strings().get_string(text).to_string();
        refresh_messages();
    } else if (id >= id_first_focus && id <= id_last_focus) {
        refresh_messages();
    }
}

void DlgLoggerPasswdEditor::on_realm(wxCommandEvent&)
{
    if (updating)
        return;
    const StrAsc text = make_str_asc(realm->GetValue());
    if (text.to_string() == user_file.get_realm().to_string())
        return;
    user_file.set_realm(text);
    edited();
}

void DlgLoggerPasswdEditor::on_user(wxCommandEvent&)
{
    if (updating)
        return;
    auto account = selected_account();
    if (account != user_file.get_accounts().end())
        select_user(account->user_name, false);
}

void DlgLoggerPasswdEditor::on_password(wxCommandEvent&)
{
    if (updating)
        return;
    auto account = selected_account();
    if (account == user_file.get_accounts().end())
        return;
    const StrAsc text = make_str_asc(password->GetValue());
    if (text.to_string() == account->password.to_string())
        return;
    account->password = text;
    edited();
}

void DlgLoggerPasswdEditor::on_access(wxCommandEvent&)
{
    if (updating)
        return;
    auto account = selected_account();
    const int level = access->get_selected_data();
    if (account == user_file.get_accounts().end() || level < 0 || uint4(level) == account->access_level)
        return;
    account->access_level = uint4(level);
    edited();
}

void DlgLoggerPasswdEditor::on_add(wxCommandEvent&)
{
    DlgAddUser dialog(this, &user_file);
    dialog.CentreOnParent();
    int answer = wxID_CANCEL;
    {
        answer = Tev::Gui::show_modal(dialog);
    }
    if (answer != wxID_OK)
        return;
    Tev::Passwd::User account;
    account.user_name = dialog.get_user_name();
    account.access_level = Tev::Passwd::access_read_only;
    user_file.get_accounts().push_back(account);
    users->Append(make_wx_string(account.user_name));
    select_user(account.user_name, true);
    password->SetFocus();
    edited();
}

void DlgLoggerPasswdEditor::on_delete(wxCommandEvent&)
{
    const int at = users->GetSelection();
    if (at == wxNOT_FOUND)
        return;
    auto account = selected_account();
    if (account == user_file.get_accounts().end() || is_anonymous(account->user_name))
        return;
    user_file.get_accounts().erase(account);
    users->Delete(unsigned(at));
    edited();
    if (auto next = selection_after_delete(std::size_t(at), std::size_t(users->GetCount()))) {
        users->SetSelection(int(*next));
        select_user(user_file.get_accounts()[*next].user_name, false);
    } else {
        updating = true;
        password->ChangeValue(wxString());
        updating = false;
    }
}

void DlgLoggerPasswdEditor::on_apply(wxCommandEvent&)
{
    // One send at a time: a second would release the running one.
    if (busy || !apply_button->IsEnabled())
        return;
    try {
        std::ostringstream out;
        user_file.write(out);
        source.bind(new DlgLoggerPasswdEditorHelpers::MySource(out.str()));
        sender.bind(new Veyra::Device::FileSender);
        sender->set_device_name(device_name);
        sender->set_file_name(user_file_name);
        sender->set_source(source);
        show_page(editor_strings().get_string(text_sending).to_string());
        sender->start(this, router);
        busy = true;
        apply_button->Disable();
    } catch (const std::exception&) {
        // The send did not start; the dialog stays as it is.
    }
}

void DlgLoggerPasswdEditor::show_failure(uint4 title, const std::string& message)
{
    Tev::Gui::Connect::DlgDeviceCommError dialog(this, editor_text(title), wxString::FromUTF8(message), device_name, router, true,
                              "%H:%M:%S%x", true);
    Tev::Gui::show_modal(dialog);
}

void DlgLoggerPasswdEditor::on_complete(Veyra::Device::FileSender*, uint4 outcome)
{
    if (outcome == 1) {
        if (hide_box != nullptr && hide_box->GetValue()) {
            try {
                controller.bind(new Veyra::Device::FileController);
                controller->set_device_name(device_name);
                controller->set_file_name(user_file_name);
                controller->set_command(hide_command);
                controller->start(this, router);
                return;
            } catch (const std::exception& error) {
                busy = false;
                refresh_messages();
                show_failure(text_hide_failure, error.what());
                return;
            }
        }
        busy = false;
        end_with(wxID_OK);
        return;
    }
    busy = false;
    refresh_messages();
    std::ostringstream text;
    Veyra::Device::FileSender::format_outcome(text, outcome);
    show_failure(text_save_failure, text.str());
}

void DlgLoggerPasswdEditor::on_complete(Veyra::Device::FileController*, uint4 outcome)
{
    busy = false;
    if (outcome == 1) {
        end_with(wxID_OK);
        return;
    }
    refresh_messages();
    std::ostringstream text;
    Veyra::Device::FileController::format_outcome(text, outcome);
    show_failure(text_hide_failure, text.str());
}

void DlgLoggerPasswdEditor::on_cancel(wxCommandEvent&) { end_with(wxID_CANCEL); }

void DlgLoggerPasswdEditor::end_with(int code)
{
    if (IsModal()) {
        EndModal(code);
        return;
    }
    // Shown without its own loop (a test's window): the result is kept.
    SetReturnCode(code);
    Hide();
}

void DlgLoggerPasswdEditor::tell(const wxString& text)
{
    wxMessageDialog box(this, text, editor_text(text_title), wxOK | wxICON_ERROR | wxCENTRE);
    Tev::Gui::show_modal(box);
}

void DlgLoggerPasswdEditor::on_read(wxCommandEvent&)
{
    wxString chosen;
    {
        wxFileDialog dialog(this, editor_text(text_read_title), wxString(), ".tevpasswd", "*.*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
        chosen = dialog.GetPath();
    }
    const std::string path = make_str_asc(chosen).to_string();
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    // Read into a copy: a file that fails part way leaves the edits as they were.
    Tev::Passwd fresh(user_file);
    bool read = false;
    if (in) {
        try {
            read = fresh.read(in);
        } catch (const std::exception&) {
            read = false;
        }
    }
    if (!read) {
        tell(make_wx_string(editor_strings().format(text_read_failed, {path.c_str()})));
        return;
    }
    user_file = fresh;
    fill_controls();
    edited();
}

void DlgLoggerPasswdEditor::on_save(wxCommandEvent&)
{
    wxString chosen;
    {
        wxFileDialog dialog(this, editor_text(text_save_title), wxString(), ".tevpasswd", "*.*",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
        chosen = dialog.GetPath();
    }
    const std::string path = make_str_asc(chosen).to_string();
    std::ostringstream out;
    user_file.write(out);
    // The accounts are for the owner's eyes alone: an old file is narrowed
    // first, as its replacement takes its mode; a new one starts so. The old
    // content stays whole until the new one is complete.
    std::error_code ignored;
    const std::filesystem::path native = std::filesystem::u8path(path);
    if (std::filesystem::is_regular_file(native, ignored))
        std::filesystem::permissions(native, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    if (!Tev::Platform::replace_file(path, out.str()))
        tell(make_wx_string(editor_strings().format(text_write_failed, {path.c_str()})));
}

// ---- DlgAddUser ----------------------------------------------------------------

DlgAddUser::DlgAddUser(wxWindow* parent, Tev::Passwd* user_file)
    : wxDialog(parent, wxID_ANY, editor_text(text_add_user_title)), user_file(user_file)
{
    using namespace Tev::Gui;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, editor_text(text_user_name)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    name = new MyTextCtrl(this, id_name);
    name->SetMinSize(wxSize(200, -1));
    name->set_char_filter(":", MyTextCtrl::FilterMode::exclude);
    top->Add(name, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ok = new MyButton(this, wxID_OK, common_text(Tev::Gui::common_ok));
    ok->SetDefault();
    ok->Disable();
    cancel = new MyButton(this, wxID_CANCEL, common_text(Tev::Gui::common_cancel));
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(cancel);
    top->Add(buttons, 0, wxALL, 10);
    SetSizerAndFit(top);
    name->Bind(wxEVT_TEXT, &DlgAddUser::on_name, this);
    name->SetFocus();
}

StrAsc DlgAddUser::get_user_name() const { return make_str_asc(name->GetValue()); }

void DlgAddUser::on_name(wxCommandEvent&)
{
    ok->Disable();
    ok->Enable(can_add_user(*user_file, get_user_name()));
}
