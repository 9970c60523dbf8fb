/*
 * Joins a text field and a pop-up list through one piece of state, selected_row, which keys,
 * clicks and the owner change and choose reads. The pop-up and its list exist only once made_list
 * has run, so code that may run earlier tests the pointers for null. Typed text is reported again
 * in the control's own name, while a chosen suggestion is put in silently and leaves as a
 * MySearchEvent.
 */
#include "gui/search_ctrl.h"

#include "gui/pictures.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace Tev::Gui {

wxDEFINE_EVENT(EVT_MY_SEARCH, MySearchEvent);

namespace {

constexpr int suggestion_list_height = 150;

} // namespace

MySearchEvent::MySearchEvent(wxEventType type, int id, const wxString& text) : wxCommandEvent(type, id), text(text)
{
    SetString(text);
}

MySearchCtrl::MySearchCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      focus(this, [this](bool inside) {
          if (!inside)
              hide_list();
      })
{
    text = new MyTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                          wxDefaultValidator, "text");
    auto* glass = new wxStaticBitmap(this, wxID_ANY, search_glass(), wxDefaultPosition, wxDefaultSize, 0,
                                     "staticBitmap");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(2, 2);
    row->Add(glass, 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);

    text->Bind(wxEVT_TEXT, &MySearchCtrl::on_text, this);
    text->Bind(wxEVT_KEY_DOWN, &MySearchCtrl::on_key, this);

    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (popup != nullptr) {
            popup->SetSize(GetSize().x, suggestion_list_height);
            popup->Layout();
        }
        event.Skip();
    });
}

MyListBox* MySearchCtrl::get_list() const { return const_cast<MySearchCtrl*>(this)->made_list(); }

MyListBox* MySearchCtrl::made_list()
{
    // A window of its own with a list: made when first needed, not with the
    // window the control stands in.
    if (list == nullptr) {
        popup = new wxPopupWindow(this, wxBORDER_NONE);
        popup->SetSize(GetSize().x, suggestion_list_height);
        list = new MyListBox(popup, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                             wxDefaultValidator, "MyListBox");
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(list, 1, wxEXPAND);
        popup->SetSizer(fill);
        popup->Layout();
        // The pop-up is a window apart from the panel, so the focus tracker is told of it;
        // otherwise a focus moving into the list could count as leaving.
        focus.add_window(popup);
        list->Bind(wxEVT_LEFT_DOWN, &MySearchCtrl::on_list_click, this);
    }
    return list;
}

void MySearchCtrl::add_item(const wxString& item)
{
    made_list()->Append(item);
    // A new row must not disturb the choice: the kept row is applied again, or all rows are
    // deselected when it is wxNOT_FOUND.
    select_row(selected_row);
}

void MySearchCtrl::clear_items()
{
    if (list != nullptr)
        list->Clear();
    selected_row = wxNOT_FOUND;
}

void MySearchCtrl::select_row(int row)
{
    selected_row = row;
    MyListBox* rows = made_list();
    if (row == wxNOT_FOUND) {
        for (unsigned int i = 0; i < rows->GetCount(); ++i)
            rows->Deselect(static_cast<int>(i));
    } else {
        rows->SetSelection(row);
    }
}

bool MySearchCtrl::is_list_shown() const { return popup != nullptr && popup->IsShown(); }

void MySearchCtrl::on_text(wxCommandEvent&)
{
    if (setting_text)
        return;
    show_list();
    // The field's own event is not skipped and so ends here; the owner gets this one instead, with
    // the control's id.
    wxCommandEvent changed(wxEVT_TEXT, GetId());
    changed.SetEventObject(this);
    changed.SetString(text->GetValue());
    GetEventHandler()->ProcessEvent(changed);
}

void MySearchCtrl::on_key(wxKeyEvent& event)
{
    int count = list != nullptr ? static_cast<int>(list->GetCount()) : 0;
    int selected = selected_row;
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        show_list();
        // With three rows, Up goes from row 0 to row 2 and Down from row 2 to row 0; with no
        // selection both go to row 0.
        if (count > 0)
            select_row(selected == wxNOT_FOUND ? 0 : selected == 0 ? count - 1 : selected - 1);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        show_list();
        if (count > 0)
            select_row(selected == wxNOT_FOUND || selected == count - 1 ? 0 : selected + 1);
        return;
    case WXK_F4:
        show_list();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        choose();
        return;
    case WXK_ESCAPE:
        // With the list already hidden, Escape is skipped on, so that a surrounding dialog can
        // still act on it.
        if (is_list_shown()) {
            hide_list();
            return;
        }
        break;
    default:
        break;
    }
    event.Skip();
}

void MySearchCtrl::on_list_click(wxMouseEvent& event)
{
    int item = list->HitTest(event.GetPosition());
    if (item != wxNOT_FOUND) {
        select_row(item);
        choose();
        // The pop-up holds no keyboard focus of its own: the field keeps it.
        text->SetFocus();
    }
    event.Skip();
}

void MySearchCtrl::show_list()
{
    made_list();
    place_list();
    if (popup->IsShown())
        return;
    popup->Show();
    // The toolkit selects a row of its own when the list first shows.
    select_row(selected_row);
}

void MySearchCtrl::hide_list()
{
    if (is_list_shown())
        popup->Hide();
}

void MySearchCtrl::place_list()
{
    // The pop-up takes screen coordinates, which change when the window moves, so they are worked
    // out at each showing. A field 24 pixels high puts the top at 23, one pixel over its lower
    // edge.
    wxPoint below = text->ClientToScreen(wxPoint(0, text->GetSize().y - 1));
    wxPoint left = ClientToScreen(wxPoint(0, 0));
    popup->SetSize(left.x, below.y, GetSize().x, suggestion_list_height);
    popup->Layout();
}

void MySearchCtrl::choose()
{
    int selected = selected_row;
    // The owner can also empty the list through get_list, which leaves selected_row as it was, so
    // the row is checked against the count.
    if (list == nullptr || selected == wxNOT_FOUND || selected >= static_cast<int>(list->GetCount()))
        return;
    wxString chosen = list->GetString(static_cast<unsigned int>(selected));
    hide_list();
    setting_text = true;
    text->ChangeValue(chosen);
    text->SetInsertionPointEnd();
    setting_text = false;
    // Sent last, with the list closed and the text replaced; the event has its own copy of the
    // text, so a handler may clear the list.
    MySearchEvent event(EVT_MY_SEARCH, GetId(), chosen);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

} // namespace Tev::Gui
