#include "gui/dialogs/timed_message_dialog.h"

#include "foundation/local_strings.h"
#include "gui/core/dialog_rules.h"
#include "gui/core/modal_dialog_counter.h"
#include "gui/dialogs/dialog_strings.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>

#include <algorithm>

namespace Tev::Gui {

DlgHtmlMessage::DlgHtmlMessage(wxWindow* parent, const wxString& title, const wxString& text, bool timed,
                               long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU, wxS("dialog"))
{
    build(title, timed, style);
    html->SetPage(text);
    fit_to_text();
}

DlgHtmlMessage::DlgHtmlMessage(wxWindow* parent, const wxString& title, Tev::Html::Document& document,
                               bool timed, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU, wxS("dialog"))
{
    build(title, timed, style);
    show_html_document(html, document);
    fit_to_text();
}

void DlgHtmlMessage::fit_to_text()
{
    // Sized to the text, as the HTML message box is.
    const wxSize room = page_room(GetParent(), 80, wxSize(60, 160));
    fit_to_page(html, wxSize(300, 40), wxSize(std::min(room.x, 560), room.y));
    GetSizer()->SetSizeHints(this);
}

void DlgHtmlMessage::build(const wxString&, bool timed, long style)
{
    html = new MyHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(400, 300),
                            wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(10, 10);
    column->Add(html, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(10, 10);
    if (timed) {
        const auto& texts = html_message_strings();
        elapsed_label = new wxStaticText(this, wxID_ANY, make_wx_string(texts.get_string(html_message_elapsed)),
                                         wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
        elapsed = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(elapsed_label, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(5, 10);
        row->Add(elapsed, 1);
        column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        column->Add(10, 10);
    }
    buttons = make_message_buttons(this, style, true);
    column->Add(buttons.make_row(wxRIGHT, 10), 0, wxLEFT | wxRIGHT, 10);
    column->Add(10, 10);
    SetSizerAndFit(column);
    if (wxButton* answer = close_answer())
        SetEscapeId(answer->GetId());
    Bind(wxEVT_CLOSE_WINDOW, &DlgHtmlMessage::on_close, this);
}

DlgHtmlMessage::~DlgHtmlMessage()
{
    if (timer_id != 0 && timer)
        timer->disarm(timer_id);
    timer.clear();
}

int DlgHtmlMessage::ShowModal()
{
    start_time = ZirDate::now();
    if (elapsed != nullptr) {
        if (!timer)
            timer.bind(new OneShot());
        if (timer_id != 0)
            timer->disarm(timer_id);
        timer_id = timer->arm(this, 1000);
    }
    return wxDialog::ShowModal();
}

void DlgHtmlMessage::on_one_shot_fired(uint4 id)
{
    if (id != timer_id || elapsed == nullptr)
        return;
    const auto& texts = html_message_strings();
    int8 nanoseconds = (ZirDate::now() - start_time).get_count();
    elapsed->ChangeValue(wxString::FromUTF8(elapsed_text(nanoseconds, texts.get_string(html_message_minutes).c_str(),
                                                         texts.get_string(html_message_seconds).c_str(),
                                                         get_language_locale(-1))));
    timer_id = timer->arm(this, 1000);
}

wxButton* DlgHtmlMessage::close_answer() const
{
    // GTK offers a close request even without a close box: it answers as
    // Cancel, else as the default button, so the caller gets an id it asked for.
    wxButton* answer = buttons.cancel != nullptr ? buttons.cancel : buttons.default_button;
    for (wxButton* button : {buttons.ok, buttons.yes, buttons.no})
        if (answer == nullptr)
            answer = button;
    return answer;
}

void DlgHtmlMessage::on_close(wxCloseEvent& event)
{
    wxButton* answer = close_answer();
    if (!IsModal()) {
        event.Skip();
        return;
    }
    EndModal(answer != nullptr ? answer->GetId() : wxID_CANCEL);
}

} // namespace Tev::Gui
