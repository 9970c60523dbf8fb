// Message boxes whose text is HTML: HtmlMessageDialog, a resizable box with
// the buttons a message-box style asks for (wxOK, wxYES_NO, wxNO_DEFAULT,
// wxCANCEL), relative links and pictures found under a base folder and the
// page's own title as caption; and the button row that it shares with the
// timed message box (gui/dialogs/timed_message_dialog.h).
#pragma once

#include "gui/html_window.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

namespace Tev::Gui {

// The buttons a message-box style asks for, each null when absent: OK
// (wxOK), Yes and No (either of wxYES and wxNO), Cancel (wxCANCEL), with the
// standard ids and the captions of the "common" section. OK is made the
// default; with Yes and No, No when the style has wxNO_DEFAULT, else Yes
// when yes_default. Other bits (icons) change nothing.
struct MessageButtons {
    wxButton* ok = nullptr;
    wxButton* yes = nullptr;
    wxButton* no = nullptr;
    wxButton* cancel = nullptr;
    wxButton* default_button = nullptr;

    bool any() const { return ok || yes || no || cancel; }
    // The row in the order OK, Yes, No, Cancel, each with the border flags.
    wxBoxSizer* make_row(int flags, int border) const;
};
MessageButtons make_message_buttons(wxWindow* parent, long style, bool yes_default);

class HtmlMessageDialog : public wxDialog {
public:
    enum ControlId { html_id = 1 };

    // message is HTML text, or with is_location a location to load. Relative
    // links and pictures are looked for under base_path (empty: the current
    // folder). The caller centres it and runs ShowModal, which returns the id
    // of the button pressed; the close box and Escape give wxID_CANCEL.
    HtmlMessageDialog(wxWindow* parent, const wxString& message, bool is_location, const wxString& base_path,
                      long style, const wxPoint& position = wxDefaultPosition);

    const wxString& get_base_url() const { return base_url; }
    MyHtmlWindow* get_html() const { return html; }
    const MessageButtons& get_buttons() const { return buttons; }

private:
    void on_opening_url(MyHtmlWindowOpeningUrlEvent& event);

    wxString base_url;
    MyHtmlWindow* html;
    MessageButtons buttons;
};

} // namespace Tev::Gui
