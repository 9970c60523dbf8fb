// MySearchCtrl: a text field with a magnifying glass and a drop-down list of
// suggestions that the owner fills. Typing shows the list and reports each
// change of the text by a wxEVT_TEXT with the control's id; Up and Down move
// through the list (wrapping), F4 shows it, Escape hides it, and Enter or a
// click on a suggestion chooses it: the list closes, the suggestion replaces
// the text (without a text event) and a MySearchEvent carries it. Both kinds
// of event travel up from the control. The list closes when the focus
// leaves the field and the list.
#pragma once

#include "gui/controls.h"

#include <wx/panel.h>
#include <wx/popupwin.h>

namespace Tev::Gui {

class MySearchEvent : public wxCommandEvent {
public:
    MySearchEvent(wxEventType type, int id, const wxString& text);
    wxEvent* Clone() const override { return new MySearchEvent(*this); }

    // The chosen suggestion.
    const wxString& get_text() const { return text; }

private:
    wxString text;
};

wxDECLARE_EVENT(EVT_MY_SEARCH, MySearchEvent);

class MySearchCtrl : public wxPanel {
public:
    MySearchCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    void add_item(const wxString& text);
    void clear_items();

    MyTextCtrl* get_text_part() const { return text; }
    // The suggestions' list (made on first use, as its pop-up window is).
    MyListBox* get_list() const;
    // The selected suggestion's row, or wxNOT_FOUND.
    int get_selected_row() const { return selected_row; }
    bool is_list_shown() const;

private:
    void on_text(wxCommandEvent& event);
    void on_key(wxKeyEvent& event);
    void on_list_click(wxMouseEvent& event);
    void show_list();
    void hide_list();
    void place_list();
    void choose();
    // The list, with its pop-up made on the first call.
    MyListBox* made_list();
    // Selects the row (wxNOT_FOUND: none) and keeps it as the selection.
    void select_row(int row);

    FocusWithin focus;
    MyTextCtrl* text = nullptr;
    // A child of the control, destroyed with it; both made by made_list.
    wxPopupWindow* popup = nullptr;
    MyListBox* list = nullptr;
    bool setting_text = false;
    int selected_row = wxNOT_FOUND;   // the list's selection as the control made it
};

} // namespace Tev::Gui
