/*
 * Tests the typed log-on against the real server and closes the dialog only on success or cancel.
 * Field events read the widgets into a LoginForm, let the form rules change it and write it back,
 * with busy keeping such a write from counting as a new edit. OK copies the form to under_test,
 * which supplies the address and credentials until on_started, on_failure, on_logon_timer or
 * on_cancel ends the test; each of them uses end_testing. After success the estimator is still
 * running, and the caller must fetch it with take_estimator before the dialog is destroyed.
 */
#include "apps/strandview/login_dialog.h"

#include "apps/strandview/canvas.h"
#include "apps/strandview/core/server_names.h"
#include "apps/strandview/core/strandview_strings.h"
#include "apps/strandview/help_note.h"
#include "apps/strandview/status_bar.h"
#include "gui/combo_box.h"
#include "gui/common_strings.h"
#include "gui/login_strings.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "transport/messaging_router.h"
#include "foundation/text_helpers.h"
#include "transport/socket_address.h"
#include "transport/socket_connection.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace Strandview {

namespace {

using Tev::Gui::make_str_asc;
using Tev::Gui::make_str_uni;
using Tev::Gui::make_wx_string;

wxString login_text(uint4 id) { return make_wx_string(Tev::Gui::login_strings().get_string(id)); }

// The port is parsed but dropped; on_ok gets it separately from server_port.
StrAsc host_of(const StrAsc& address)
{
    StrAsc host;
    uint2 port = 0;
    Tev::parse_host_and_port(host, port, address);
    return host;
}

} // namespace

DlgLogin::DlgLogin(wxWindow* parent, MyStatusBar* bar, Tev::SharedPtr<Tev::LoginManager> store, const Limits& limits,
                   const wxString& name)
    : wxDialog(parent, wxID_ANY, name + " - " + login_text(Tev::Gui::login_title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      logins(store), limits(limits), status_bar(bar), app_name(name)
{
    // Taken before a test changes the pane, so that on_cancel can put it back.
    if (status_bar)
        previous_state = status_bar->get_state();

    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    // The grid fills its two columns in the order of the Add calls, so each label must be followed
    // directly by its field.
    auto label = [&](uint4 id) {
        grid->Add(new wxStaticText(this, wxID_ANY, login_text(id)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    label(Tev::Gui::login_server_address);
    server = new Tev::Gui::MyComboBox(this, id_server, wxString(), wxDefaultPosition, wxDefaultSize, wxArrayString(),
                                      wxCB_DROPDOWN);
    grid->Add(server, 1, wxEXPAND);
    label(Tev::Gui::login_user_name);
    user = new wxTextCtrl(this, id_user);
    grid->Add(user, 1, wxEXPAND);
    label(Tev::Gui::login_password);
    password = new wxTextCtrl(this, id_password, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    grid->Add(password, 1, wxEXPAND);
    remember = new wxCheckBox(this, id_remember, login_text(Tev::Gui::login_remember));
    automatic = new wxCheckBox(this, id_automatic, login_text(Tev::Gui::login_automatic));
    auto* note = new wxStaticText(this, wxID_ANY, login_text(Tev::Gui::login_security_note));
    // The empty spacer takes the label column, which puts the check boxes and the note under the
    // fields.
    for (wxWindow* w : {static_cast<wxWindow*>(remember), static_cast<wxWindow*>(automatic), static_cast<wxWindow*>(note)}) {
        grid->AddSpacer(0);
        grid->Add(w, 0);
    }
    grid->SetMinSize(350, -1);

    ok = new wxButton(this, id_ok, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_ok)));
    cancel = new wxButton(this, id_cancel,
                          make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel)));
    help = new wxButton(this, id_help, login_text(Tev::Gui::login_help));
    ok->SetDefault();
    SetEscapeId(id_cancel);

    // Reload the store and fill in its logins, the current one in the fields.
    logins->load();
    // The list and remembered grow in step: on_selection uses an index in the list as an index
    // into remembered.
    for (const Tev::LoginManager::login_type& login : logins->logins) {
        server->Append(make_wx_string(login.address));
        remembered.push_back(login);
    }
    show_form(initial_login_form(*logins));
    // busy has been true since construction, and show_form restores the value it found, so the
    // handlers start to act only from here.
    busy = false;

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (wxButton* b : {ok, cancel, help})
        buttons->Add(b, 0, wxLEFT, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 10);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);

    wxAcceleratorEntry keys[] = {wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, id_help)};
    SetAcceleratorTable(wxAcceleratorTable(1, keys));

    Bind(wxEVT_BUTTON, &DlgLogin::on_ok, this, id_ok);
    // The owner comes first because SetOwner gives the timer the id that the next line binds to.
    logon_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &DlgLogin::on_logon_timer, this, logon_timer.GetId());
    Bind(wxEVT_BUTTON, &DlgLogin::on_cancel, this, id_cancel);
    Bind(wxEVT_BUTTON, &DlgLogin::on_help, this, id_help);
    // The F1 accelerator arrives as a menu event and the button as a button event, so the same id
    // is bound for both.
    Bind(wxEVT_MENU, &DlgLogin::on_help, this, id_help);
    Bind(wxEVT_COMBOBOX, &DlgLogin::on_selection, this, id_server);
    Bind(wxEVT_TEXT, &DlgLogin::on_text, this, id_server);
    Bind(wxEVT_TEXT, &DlgLogin::on_text, this, id_user);
    Bind(wxEVT_TEXT, &DlgLogin::on_text, this, id_password);
    Bind(wxEVT_CHECKBOX, &DlgLogin::on_automatic, this, id_automatic);
    // Closing from the title bar counts as Cancel. The event is not skipped and nothing is
    // destroyed here, since the dialog belongs to its caller.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        wxCommandEvent event(wxEVT_BUTTON, id_cancel);
        on_cancel(event);
    });
    server->SetFocus();
    // A window manager may map the frame after the question shown over it
    // at start, and put the frame on top with the keyboard: the question
    // comes up again above it.
    if (wxWindow* top = wxGetTopLevelParent(parent)) {
        above = top;
        top->Bind(wxEVT_ACTIVATE, &DlgLogin::on_parent_activated, this);
    }
}

DlgLogin::~DlgLogin()
{
    // The frame can outlive the dialog, so its binding is taken off; above is null when none was
    // made.
    if (above)
        above->Unbind(wxEVT_ACTIVATE, &DlgLogin::on_parent_activated, this);
}

void DlgLogin::on_parent_activated(wxActivateEvent& event)
{
    // The frame's own handling of the activation must still run.
    event.Skip();
    if (event.GetActive() && IsModal() && IsShown())
        CallAfter([this] {
            // Checked again because the dialog may have ended between the activation and this
            // deferred call.
            if (IsModal() && IsShown()) {
                Raise();
                server->SetFocus();
            }
        });
}

// Hands the estimator over and empties the dialog's own pointer, so a second call returns an empty
// one.
Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> DlgLogin::take_estimator()
{
    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> taken = estimator;
    estimator.clear();
    return taken;
}

LoginForm DlgLogin::read_form() const
{
    LoginForm form;
    form.server = make_str_asc(server->GetValue());
    form.user_name = make_str_uni(user->GetValue());
    form.password = make_str_uni(password->GetValue());
    form.remember = remember->GetValue();
    form.automatic = automatic->GetValue();
    // Taken from the widget, so the form must be read before set_inputs_enabled(false), which
    // would make this false whatever the rules say.
    form.remember_enabled = remember->IsEnabled();
    return form;
}

void DlgLogin::show_form(const LoginForm& form)
{
    // The old value is restored at the end instead of false, so a call made while busy is already
    // set, as in the constructor, does not open the handlers early.
    bool was_busy = busy;
    busy = true;
    // ChangeValue: filling the fields is not the user typing.
    if (server->GetValue() != make_wx_string(form.server))
        server->ChangeValue(make_wx_string(form.server));
    user->ChangeValue(make_wx_string(form.user_name));
    password->ChangeValue(make_wx_string(form.password));
    remember->SetValue(form.remember);
    automatic->SetValue(form.automatic);
    remember->Enable(form.remember_enabled);
    busy = was_busy;
}

// Cancel is left out so that a running test can be stopped; OK is switched by the callers.
void DlgLogin::set_inputs_enabled(bool enabled)
{
    server->Enable(enabled);
    user->Enable(enabled);
    password->Enable(enabled);
    automatic->Enable(enabled);
    // With automatic checked, remember stays disabled even when the other fields open again after
    // a failed test.
    remember->Enable(enabled && !automatic->GetValue());
}

void DlgLogin::on_ok(wxCommandEvent&)
{
    // One test at a time: a second would overwrite under_test and replace the estimator of the
    // first.
    if (testing)
        return;
    under_test = read_form();
    StrAsc host = host_of(under_test.server);
    // The pane's states as used here: 0 while a test runs, 1 after a log-on, 2 after a failure.
    if (status_bar)
        status_bar->set_connection_state(0, status_server_text(under_test.server));
    SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
    try {
        // The canvas goes on over this connection once the log-on worked.
        auto* link = new Tev::Win32::SocketConnection(host, Tev::server_port(under_test.server));
        link->set_silence_limit(limits.silence_limit_ms);
        Tev::SharedPtr<Tev::Messaging::Router> router(new Tev::Messaging::Router(link));
        tried_router = router;
        ok->Disable();
        // This also releases the finished estimator that an earlier failed test left behind. Name,
        // password and application name are set before start.
        estimator.bind(new Veyra::Harvex::ServerTimeEstimator);
        estimator->set_logon_name(under_test.user_name);
        estimator->set_logon_password(under_test.password);
        estimator->set_application_name(make_str_uni(app_name));
        testing = true;
        estimator->start(this, router);
        set_inputs_enabled(false);
        // One shot for the whole log-on; end_testing stops it when the test ends sooner.
        logon_timer.StartOnce(int(limits.logon_timeout_ms));
    } catch (const std::exception& e) {
        // A test that cannot start says why, so the user is not left guessing.
        testing = false;
        // Can be released at once, as this is not inside the estimator's own report. The timer is
        // the last step of the try block, so there is none to stop.
        estimator.clear();
        SetCursor(wxNullCursor);
        ok->Enable();
        // The fields must be open before show_failure, which gives the focus only to an enabled
        // one.
        set_inputs_enabled(true);
        if (status_bar)
            status_bar->set_connection_state(2, status_server_text(under_test.server));
        show_failure(make_wx_string(logon_failure_text(under_test.server, Tev::connection_failure_text(e, host))),
                     app_name, server);
    }
}

// Leaves the fields and OK as they are: test_failed opens them again, while success and cancel
// close the dialog.
void DlgLogin::end_testing()
{
    logon_timer.Stop();
    testing = false;
    SetCursor(wxNullCursor);
}

void DlgLogin::on_started(Veyra::Harvex::ServerTimeEstimator*)
{
    end_testing();
    try {
        logins->add_login(under_test.server, under_test.user_name, under_test.password, under_test.remember,
                          automatic->GetValue());
    } catch (const std::exception& e) {
        // Logged on all the same; the store could not be written.
        Tev::Gui::message_box(make_wx_string(e.what()), app_name, wxOK | wxICON_WARNING, this);
    }
    if (status_bar)
        status_bar->set_connection_state(1, status_server_text(under_test.server));
    // EndModal is valid only inside a modal loop; a dialog shown otherwise just records the
    // result.
    if (IsModal())
        EndModal(id_ok);
    else
        SetReturnCode(id_ok);
}

void DlgLogin::on_failure(Veyra::Harvex::ServerTimeEstimator*, uint4 failure)
{
    // The estimator has finished; it goes with the next test or the dialog
    // (not from inside its own report).
    test_failed();
    // Code 1 has its own text and sends the user back to the password; the other failures lead to
    // the server field.
    if (failure == 1) {
        show_failure("\n" + login_text(Tev::Gui::login_not_recognised) + "\n\n" + login_text(Tev::Gui::login_retry),
                     wxString(), password);
        return;
    }
    // Every other end says why too: a dialog left open without a word
    // looks as if it were still trying. A connection that was never made
    // is not one that was lost.
    StrAsc reason = Veyra::ClientBase::failure_text(failure);
    auto* link = tried_router.get_rep() ? dynamic_cast<Tev::Win32::SocketConnection*>(tried_router->get_connection())
                                        : nullptr;
    // A connect error replaces the estimator's general reason; with 0 that reason stands.
    if (link && link->get_connect_error() != 0)
        reason = connect_failure_reason(link->get_connect_error(), under_test.server);
    show_failure(make_wx_string(logon_failure_text(under_test.server, reason)), app_name, server);
}

void DlgLogin::show_failure(const wxString& text, const wxString& caption, wxWindow* field)
{
    Tev::Gui::message_box(text, caption, wxOK | wxICON_ERROR, this);
    // The message box runs its own event loop, in which the dialog may have been ended, for
    // example by the frame closing.
    if (IsShown() && field->IsEnabled())
        field->SetFocus();
}

void DlgLogin::test_failed()
{
    end_testing();
    ok->Enable();
    set_inputs_enabled(true);
    // The address tried: the one the user is looking at.
    if (status_bar)
        status_bar->set_connection_state(2, status_server_text(under_test.server));
}

void DlgLogin::on_logon_timer(wxTimerEvent&)
{
    // A timer event already queued when the test ended is ignored.
    if (!testing || estimator.get_rep() == nullptr)
        return;
    // Finished first, so a late answer reaches nobody.
    estimator->finish();
    test_failed();
    // The canvas's text for the same end of its own log-on.
    show_failure(make_wx_string(logon_failure_text(under_test.server,
                                                   canvas_strings().get_string(canvas_log_logon_timed_out))),
                 app_name, server);
}

void DlgLogin::on_cancel(wxCommandEvent&)
{
    if (testing)
        end_testing();
    // Drops a test still running as well as a finished one kept since its failure.
    estimator.clear();
    if (status_bar)
        status_bar->set_connection_state(previous_state, status_server_text(logins->get_server_address()));
    if (IsModal())
        EndModal(id_cancel);
    else
        SetReturnCode(id_cancel);
}

void DlgLogin::on_help(wxCommandEvent&) { show_help_note(this); }

void DlgLogin::on_selection(wxCommandEvent& event)
{
    if (busy)
        return;
    LoginForm form = read_form();
    int index = event.GetSelection();
    if (index < 0)
        return;
    // The index picks the login directly, so two entries with the same address stay distinct.
    login_chosen(form, remembered, std::size_t(index));
    show_form(form);
}

void DlgLogin::on_text(wxCommandEvent& event)
{
    event.Skip();
    if (busy)
        return;
    LoginForm form = read_form();
    // Only a typed server address is matched against the remembered logins; user name and password
    // edits go to field_typed without them.
    if (event.GetId() == id_server)
        server_typed(form, remembered);
    else
        field_typed(form);
    show_form(form);
}

void DlgLogin::on_automatic(wxCommandEvent&)
{
    if (busy)
        return;
    LoginForm form = read_form();
    // The box has already changed when its event arrives, so this passes the new state; show_form
    // then applies what the rule decided for remember.
    automatic_clicked(form, automatic->GetValue());
    show_form(form);
}

} // namespace Strandview
