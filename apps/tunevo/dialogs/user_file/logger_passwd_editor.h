// DlgLoggerPasswdEditor: the modal editor of a datalogger's web user file
// "CPU:.tevpasswd". It receives the file through the server, shows the realm
// and the accounts, checks them against the logger's limits (the warnings
// disable Apply), and sends the file back, marking it hidden afterwards when
// "Hide After Save" is ticked. It also reads and saves local copies (saved
// files are readable by their owner alone). Passwords are never logged.
//
// The administrator's initial password is the administrator's name from the
// deployment's settings: while an account of level 1 still has it, Apply
// stays disabled, so the default file is never sent as it stands.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/device/file_transfer.h"
#include "veyra/harvex/passwd.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxButton;

namespace Tev::Gui {
class MyButton;
class MyCheckBox;
class MyChoice;
class MyHtmlWindow;
class MyListBox;
class MyTextCtrl;
}

namespace DlgLoggerPasswdEditorHelpers {

class MySink : public Veyra::Device::FileReceiverHelpers::receive_sink_type {
public:
    void receive_fragment(const void* bytes, uint4 count) override
    {
        data.append(static_cast<const char*>(bytes), count);
    }
    std::string data;
};

class MySource : public Veyra::Device::FileSenderHelpers::send_source_type {
public:
    explicit MySource(std::string bytes) : data(std::move(bytes)) {}
    uint4 read_bytes(void* buffer, uint4 count) override;
    bool at_end() override { return position >= data.size(); }

private:
    std::string data;
    std::size_t position = 0;
};

} // namespace DlgLoggerPasswdEditorHelpers

class DlgLoggerPasswdEditor : public wxDialog,
                              public Veyra::Device::FileReceiverClient,
                              public Veyra::Device::FileSenderClient,
                              public Veyra::Device::FileControllerClient {
public:
    enum : int {
        id_first_focus = 10199,
        id_realm = 10200,
        id_users = 10201,
        id_password = 10202,
        id_access = 10203,
        id_hide = 10204,
        id_add = 10205,
        id_delete = 10206,
        id_read = 10207,
        id_save = 10208,
        id_messages = 10209,
        id_last_focus = 10210,
    };

    // Starts receiving the file at once; an exception from starting the
    // receive leaves the constructor.
    DlgLoggerPasswdEditor(wxWindow* parent, const Tev::StrUni& device_name, Veyra::ClientBase* router,
                          const Tev::StrAsc& initial_realm, const Tev::Passwd::Settings& settings);
    ~DlgLoggerPasswdEditor() override;

    bool get_hide_after_save() const;
    void set_hide_after_save(bool hide);

    void on_complete(Veyra::Device::FileReceiver* receiver, uint4 outcome) override;
    void on_complete(Veyra::Device::FileSender* sender, uint4 outcome) override;
    void on_complete(Veyra::Device::FileController* controller, uint4 outcome) override;

    // For tests and the journeys' screenshots.
    const Tev::Passwd& get_user_file() const { return user_file; }
    const std::vector<std::string>& get_warnings() const { return warnings; }
    const std::vector<std::string>& get_info() const { return info; }
    bool is_loaded() const { return loaded; }
    bool is_busy() const { return busy; }
    // The message area's last page (HTML).
    const std::string& get_page() const { return page; }

private:
    void refresh_messages();
    void fill_controls();
    void select_user(const Tev::StrAsc& name, bool in_list);
    void show_page(const std::string& html);
    Tev::Passwd::accounts_type::iterator selected_account();
    void edited();

    void on_focus(wxCommandEvent& event);
    void on_realm(wxCommandEvent& event);
    void on_user(wxCommandEvent& event);
    void on_password(wxCommandEvent& event);
    void on_access(wxCommandEvent& event);
    void on_add(wxCommandEvent& event);
    void on_delete(wxCommandEvent& event);
    void on_apply(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    void on_read(wxCommandEvent& event);
    void on_save(wxCommandEvent& event);
    void show_failure(uint4 title, const std::string& message);
    void tell(const wxString& text);
    void end_with(int code);

    Tev::StrUni device_name;
    Veyra::ClientBase* router;
    Tev::StrAsc initial_password;
    Tev::Passwd user_file;
    Tev::Gui::MyCheckBox* hide_box = nullptr;
    Tev::SharedPtr<DlgLoggerPasswdEditorHelpers::MySink> sink;
    Tev::SharedPtr<Veyra::Device::FileReceiver> receiver;
    Tev::SharedPtr<DlgLoggerPasswdEditorHelpers::MySource> source;
    Tev::SharedPtr<Veyra::Device::FileSender> sender;
    Tev::SharedPtr<Veyra::Device::FileController> controller;
    bool updating = false;
    std::string help;
    std::vector<std::string> info;
    std::vector<std::string> warnings;
    bool modified = false;
    bool loaded = false;
    bool busy = false;   // a send or hide runs
    std::string page;

    Tev::Gui::MyTextCtrl* realm = nullptr;
    Tev::Gui::MyListBox* users = nullptr;
    Tev::Gui::MyTextCtrl* password = nullptr;
    Tev::Gui::MyChoice* access = nullptr;
    Tev::Gui::MyButton* add_button = nullptr;
    Tev::Gui::MyButton* delete_button = nullptr;
    Tev::Gui::MyHtmlWindow* messages = nullptr;
    wxButton* apply_button = nullptr;
};

// The Add User dialog: a name that no account has in any letter case, with
// no ":" (the field refuses one typed; a pasted one keeps OK off).
class DlgAddUser : public wxDialog {
public:
    enum : int { id_name = 10308 };
    DlgAddUser(wxWindow* parent, Tev::Passwd* user_file);
    Tev::StrAsc get_user_name() const;
    wxButton* get_ok() const { return ok; }
    Tev::Gui::MyTextCtrl* get_name_field() const { return name; }

private:
    void on_name(wxCommandEvent& event);

    Tev::Passwd* user_file;
    Tev::Gui::MyTextCtrl* name = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
};
