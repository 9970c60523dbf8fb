// DlgHtmlMessage: a modal message box whose message is HTML (text or a
// Tev::Html document) and which, in its timed form, shows below the message
// how long it has been open ("Elapsed Time: 1 minutes 15 seconds"), counted
// by a one-second timer of its own.
#pragma once

#include "foundation/html.h"
#include "foundation/one_shot.h"
#include "foundation/zir_date.h"
#include "gui/dialogs/html_message_dialog.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace Tev::Gui {

class DlgHtmlMessage : public wxDialog, public OneShotClient {
public:
    // style: the message-box flags wxOK, wxYES / wxNO, wxNO_DEFAULT and
    // wxCANCEL (others change nothing); with Yes and No the default is Yes
    // unless wxNO_DEFAULT. Give at least one button: there is no close box,
    // and a close request (the window manager's, Escape) ends the run as
    // Cancel would, or without Cancel as the default button.
    DlgHtmlMessage(wxWindow* parent, const wxString& title, const wxString& html, bool timed, long style);
    DlgHtmlMessage(wxWindow* parent, const wxString& title, Tev::Html::Document& document, bool timed,
                   long style);
    ~DlgHtmlMessage() override;

    // The modal run: counts from now (and in the timed form arms the timer)
    // and returns the id of the button that ended it.
    int ShowModal() override;

    void on_one_shot_fired(uint4 id) override;

    MyHtmlWindow* get_html() const { return html; }
    const MessageButtons& get_buttons() const { return buttons; }
    // Null in the plain form.
    wxTextCtrl* get_elapsed() const { return elapsed; }
    // The timer service, empty until the first timed run (tests).
    const Tev::SharedPtr<OneShot>& get_timer() const { return timer; }
    uint4 get_timer_id() const { return timer_id; }

private:
    void build(const wxString& title, bool timed, long style);
    // The box sized to its text once the page is set.
    void fit_to_text();
    // The button whose id a close request (and Escape) answers with.
    wxButton* close_answer() const;
    void on_close(wxCloseEvent& event);

    MyHtmlWindow* html = nullptr;
    MessageButtons buttons;
    wxStaticText* elapsed_label = nullptr;
    wxTextCtrl* elapsed = nullptr;
    Tev::SharedPtr<OneShot> timer;
    ZirDate start_time;
    uint4 timer_id = 0;
};

} // namespace Tev::Gui
