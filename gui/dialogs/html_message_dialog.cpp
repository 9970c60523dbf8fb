#include "gui/dialogs/html_message_dialog.h"

#include "gui/common_strings.h"
#include "gui/core/dialog_rules.h"
#include "gui/wx_string.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/filesys.h>

namespace Tev::Gui {

namespace {

wxButton* message_button(wxWindow* parent, wxWindowID id, uint4 text)
{
    auto* button = new wxButton(parent, id, make_wx_string(common_strings().get_string(text)));
    button->Bind(wxEVT_BUTTON, [parent, id](wxCommandEvent&) {
        if (auto* dialog = dynamic_cast<wxDialog*>(parent); dialog != nullptr && dialog->IsModal())
            dialog->EndModal(id);
    });
    return button;
}

} // namespace

wxBoxSizer* MessageButtons::make_row(int flags, int border) const
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {ok, yes, no, cancel})
        if (button != nullptr)
            row->Add(button, 0, flags, border);
    return row;
}

MessageButtons make_message_buttons(wxWindow* parent, long style, bool yes_default)
{
    MessageButtons buttons;
    if (style & wxOK)
        buttons.default_button = buttons.ok = message_button(parent, wxID_OK, common_ok);
    if (style & (wxYES | wxNO)) {
        buttons.yes = message_button(parent, wxID_YES, common_yes);
        buttons.no = message_button(parent, wxID_NO, common_no);
        if (style & wxNO_DEFAULT)
            buttons.default_button = buttons.no;
        else if (yes_default)
            buttons.default_button = buttons.yes;
    }
    if (style & wxCANCEL)
        buttons.cancel = message_button(parent, wxID_CANCEL, common_cancel);
    if (buttons.default_button != nullptr) {
        buttons.default_button->SetDefault();
        // Enter answers the default button even where the focus would be.
        buttons.default_button->SetFocus();
    }
    return buttons;
}

HtmlMessageDialog::HtmlMessageDialog(wxWindow* parent, const wxString& message, bool is_location,
                                     const wxString& base_path, long style, const wxPoint& position)
    : wxDialog(parent, wxID_ANY, wxS("Message Box"), position, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("dialog"))
{
    wxFileName base(base_path);
    base.MakeAbsolute();
    base_url = wxFileSystem::FileNameToURL(base);
    // A folder's URL ends in a separator only when the path did; the
    // redirect adds its own.
    if (base_url.EndsWith("/") && base_url.length() > wxString("file:///").length())
        base_url.RemoveLast();

    html = new MyHtmlWindow(this, html_id, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    // Enter answers the default: No with wxNO_DEFAULT, else Yes, as the
    // toolkit's own boxes do.
    buttons = make_message_buttons(this, style, true);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html, 1, wxEXPAND | wxALL, 10);
    if (buttons.any()) {
        column->Add(buttons.make_row(wxLEFT | wxRIGHT, 10), 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
        column->Add(10, 10);
    }
    SetSizer(column);

    Bind(EVT_MY_HTML_OPENING_URL, &HtmlMessageDialog::on_opening_url, this);
    // Taken here so that a click does not travel on to the parent windows;
    // the window then follows the link itself.
    Bind(EVT_MY_HTML_LINK, [](MyHtmlWindowLinkEvent&) {});
    Bind(EVT_MY_HTML_TITLE, [this](wxCommandEvent& event) { SetTitle(event.GetString()); });
    // The close box (and Escape) answers Cancel, with or without a Cancel button.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });

    // A page without a title of its own leaves the box the title of the
    // window it stands over: the program's, not a word about boxes.
    if (wxWindow* top = parent != nullptr ? wxGetTopLevelParent(parent) : nullptr; top != nullptr)
        if (!top->GetLabel().empty())
            SetTitle(top->GetLabel());
    if (is_location)
        html->LoadPage(message);
    else
        html->SetPage(message);
    // Sized to the text: a line's question in a small box, a long report as
    // large as the display allows, and scrolled.
    const wxSize room = page_room(parent, 80, wxSize(60, 120));
    fit_to_page(html, wxSize(300, 40), wxSize(std::min(room.x, 560), room.y));
    column->SetSizeHints(this);
}

void HtmlMessageDialog::on_opening_url(MyHtmlWindowOpeningUrlEvent& event)
{
    const wxString& url = event.get_url();
    if (redirect_under_base(base_url.utf8_string(), url.utf8_string())) {
        event.set_result(wxHTML_REDIRECT);
        event.set_redirect(base_url + "/" + url);
    }
}

} // namespace Tev::Gui
