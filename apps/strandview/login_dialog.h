// DlgLogin: the modal dialog in which the user picks or types a server
// address, a user name and a password, and tests them with a real log-on
// (a server time estimator on a router over TCP). A log-on that worked is
// stored in the login store (the password in protected form, only when
// "remember" is checked) and ends the dialog with 5100; its caller then
// takes the running estimator. A refused one says so and the dialog stays.
// The status bar's connection pane follows each step.
#pragma once

#include "apps/strandview/core/login_form.h"
#include "foundation/login_manager.h"
#include "foundation/shared_ptr.h"
#include "transport/messaging_router.h"
#include "veyra/harvex/server_time_estimator.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class wxActivateEvent;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace Tev::Gui {
class MyComboBox;
}

namespace Strandview {

class MyStatusBar;
struct Limits;

class DlgLogin : public wxDialog, public Veyra::Harvex::ServerTimeEstimatorClient {
public:
    enum Ids {
        id_server = 13499,
        id_user = 13500,
        id_password = 13501,
        id_remember = 13502,
        id_automatic = 13503,
        id_ok = 5100,
        id_cancel = 5101,
        id_help = 13505,
    };

    // The dialog stands over its parent (the main frame), so it comes to the
    // front with it and never behind it.
    // The limits (the program's) outlive the dialog.
    DlgLogin(wxWindow* parent, MyStatusBar* status_bar, Tev::SharedPtr<Tev::LoginManager> logins,
             const Limits& limits, const wxString& app_name);
    ~DlgLogin() override;

    // After 5100: the started estimator, the caller's from now on.
    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> take_estimator();

    void on_started(Veyra::Harvex::ServerTimeEstimator* estimator) override;
    void on_failure(Veyra::Harvex::ServerTimeEstimator* estimator, uint4 failure) override;

    // The fields as they stand (tests read them too).
    LoginForm read_form() const;
    bool is_testing() const { return estimator.get_rep() != nullptr && testing; }

private:
    void show_form(const LoginForm& form);
    void set_inputs_enabled(bool enabled);
    void on_ok(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    void on_help(wxCommandEvent& event);
    void on_selection(wxCommandEvent& event);
    void on_text(wxCommandEvent& event);
    void on_automatic(wxCommandEvent& event);
    void end_testing();
    // A test log-on that failed or timed out: the fields open again and the
    // status shows the stored login.
    void test_failed();
    void on_logon_timer(wxTimerEvent& event);
    void on_parent_activated(wxActivateEvent& event);
    // An error box over the dialog; the keyboard is back in the field to
    // mend once it closes.
    void show_failure(const wxString& text, const wxString& caption, wxWindow* field);

    Tev::SharedPtr<Tev::LoginManager> logins;
    const Limits& limits;
    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> estimator;
    // The test's connection, which can tell a refused connection from a lost one.
    Tev::SharedPtr<Tev::Messaging::Router> tried_router;
    MyStatusBar* status_bar;
    Tev::Gui::MyComboBox* server = nullptr;
    wxTextCtrl* user = nullptr;
    wxTextCtrl* password = nullptr;
    wxCheckBox* remember = nullptr;
    wxCheckBox* automatic = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
    wxButton* help = nullptr;
    wxString app_name;
    RememberedLogins remembered;
    LoginForm under_test;
    int4 previous_state = 2;
    bool busy = true;
    bool testing = false;
    // A server that takes the connection and never answers does not leave
    // the dialog testing for good.
    wxTimer logon_timer;
    // The frame the dialog stands over, whose activation it follows.
    wxWindow* above = nullptr;
};

} // namespace Strandview
