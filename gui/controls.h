// Thin wrappers around the toolkit's controls, from which the programs build
// their panels. Every wrapper tells its parent when it gains or loses the
// keyboard focus: the parent's handler gets a wxEVT_COMMAND_SET_FOCUS or
// wxEVT_COMMAND_KILL_FOCUS command event with the control's id (and the
// parent as event object) at once, and the focus event then goes on to the
// toolkit. Panels use it to show help for the focused setting and to check a
// value when the user leaves it.
//
// Some wrappers add more: MyTextCtrl filters typed and pasted characters and
// does its own cut, copy and paste; MyChoice keeps an integer for each item;
// MyGrid moves the focus on with Tab.
//
// A control made of several parts (gui/spin_ctrl.h and the others) reports
// its focus as one control through FocusWithin: its parent hears once when
// the focus enters any of the parts and once when it has left them all.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "foundation/int_types.h"

#include <climits>
#include <functional>
#include <vector>

namespace Tev::Tunevo {
class Setting;
}

namespace Tev::Gui {

// The system's default beep, which refused or corrected input sounds. Tests
// read how many have sounded.
void beep();
long beeps_so_far();

// Sends source's focus changes to control's parent as command events with
// control's id. Composite controls pass their parts as source.
void report_focus(wxWindow* control, wxWindow* source = nullptr);

// Reports the focus of a composite control to its parent: a set-focus
// command event with the composite's id when the focus enters the composite
// (or one of the extra windows, such as a pop-up it owns), a kill-focus one
// when it has left them all. The focus events that the parts report to the
// composite stop there. Whether the focus is still inside is checked when
// the toolkit is idle, since some toolkits tell a window it lost the focus
// before they say which window has it now. Lives as long as the composite.
class FocusWithin {
public:
    // on_change, when given, hears each change first (true: the focus came in).
    explicit FocusWithin(wxWindow* composite, std::function<void(bool inside)> on_change = {});
    FocusWithin(const FocusWithin&) = delete;
    FocusWithin& operator=(const FocusWithin&) = delete;

    // A window outside the composite's children that counts as inside.
    void add_window(wxWindow* extra);
    // Whether the focus is in the composite or one of the extra windows now.
    bool holds_focus() const;

private:
    void update();

    wxWindow* composite;
    std::function<void(bool inside)> on_change;
    std::vector<wxWindow*> extras;
    bool inside = false;
};

class MyTextCtrl : public wxTextCtrl {
public:
    enum class FilterMode { exclude, include };

    MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

    // The characters typed or pasted characters are checked against: in
    // include mode only they pass, in exclude mode all but they. An empty
    // list lets everything pass.
    void set_char_filter(const wxString& characters, FilterMode mode);
    // Whether the filter lets the character in.
    bool accepts(wxUniChar c) const;
    // The text without the characters the filter refuses.
    wxString filtered(const wxString& text) const;
    // Remembered so a paste can insert what fits: the toolkit refuses a
    // too-long insertion whole.
    void SetMaxLength(unsigned long length) override;

private:
    void on_char(wxKeyEvent& event);
    void on_key_down(wxKeyEvent& event);
    void copy_selection();
    // Replaces the selection by what the filter lets in of the clipboard's
    // text; a text cut to the length limit sends wxEVT_TEXT_MAXLEN, as the
    // toolkit does for a refused typed character.
    void paste_filtered();

    std::vector<wxUniChar::value_type> characters;   // sorted
    FilterMode mode = FilterMode::exclude;
    unsigned long max_length = 0;   // 0: no limit
    // The text and selection as a key went down: the toolkit deletes the
    // selection before the typed character reaches the filter.
    wxString before_key;
    long before_from = 0;
    long before_to = 0;
    // Set from a refused character until its selection is put back, which
    // waits for the toolkit to finish moving the caret.
    bool restore_pending = false;
    void restore_before_key();
};

class MyButton : public wxButton {
public:
    MyButton(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
             const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
             const wxValidator& validator = wxDefaultValidator, const wxString& name = wxButtonNameStr);
};

// Gives a find button its magnifying glass: the symbol where a desktop font
// draws it, else the theme's find picture (a symbol no font holds shows as a
// box with its code's digits). A picture goes on while the button still has
// its label and comes off before a label returns: a button without a label
// holds its picture in another way, which the toolkit cannot switch.
// Returns whether the button took the picture.
bool show_find_face(wxButton* button);
// Takes a button's picture away, so that its text alone shows (the toolkit
// alone keeps the picture on the desktop beside the text).
void drop_button_picture(wxButton* button);

// Has a list take the height of every row from one row and give its text
// the list's width, a text too long for it ending in an ellipsis. The
// desktop's list otherwise measures every row's text when it is filled and
// laid out: a list of a few thousand rows took longer to show than all the
// rest of its window. For lists of one line a row.
void keep_list_rows_alike(wxListBox* list);

// Has a scrolled window's scroll bars stand beside its content instead of
// over it. Laid over it, the desktop shows them at each scroll and fades
// them out a second later, drawing the content under them again at every
// step of the fade: a log whose rows are costly to draw kept the program
// busy for that second after every line. Nothing for a window that does
// not scroll.
void keep_scroll_bars_beside(wxWindow* window);

// Always transparent and without a border, whatever style the caller gives.
class MyCheckBox : public wxCheckBox {
public:
    MyCheckBox(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxCheckBoxNameStr);
};

class MyListCtrl : public wxListCtrl {
public:
    MyListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxLC_ICON,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxListCtrlNameStr);
};

// A list box whose best width is its widest item's text width and 15
// pixels (50 without items).
class MyListBox : public wxListBox {
public:
    MyListBox(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, int count = 0, const wxString items[] = nullptr, long style = 0,
              const wxValidator& validator = wxDefaultValidator, const wxString& name = wxListBoxNameStr);

protected:
    wxSize DoGetBestSize() const override;
};

// Range 0 to 100 until set.
class MySpinButton : public wxSpinButton {
public:
    MySpinButton(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxSP_VERTICAL,
                 const wxString& name = wxS("wxSpinButton"));
};

// A choice whose items carry an int each (2147483647 for an item added
// without one); the data follow the items through every insertion, deletion
// and clearing, whichever call makes it.
class MyChoice : public wxChoice {
public:
    static constexpr int no_data = INT_MAX;

    MyChoice(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, int count = 0, const wxString items[] = nullptr, long style = 0,
             const wxValidator& validator = wxDefaultValidator, const wxString& name = wxChoiceNameStr);

    // Appends an item and lets the parent lay itself out again.
    void add_choice(const wxString& label, int data = no_data);
    // The selected item's data; -1 when nothing is selected.
    int get_selected_data() const;
    // Selects the first item with that data; leaves the selection when none has it.
    void select_by_data(int value);
    int get_data(unsigned int item) const;
    // Appends the items of the setting's enumeration component that the
    // setting's catalogue minor version knows, each with its value as data,
    // and selects the component's value. std::bad_cast when the component is
    // no enumeration, SharedPtrException when it is empty.
    void set_enumeration(const Tunevo::Setting& setting, uint4 index);
    // When the choice is empty, appends the items of the setting's plain
    // enumeration component, each with its value as data; then selects the
    // component's value. std::bad_cast when the component is no plain
    // enumeration.
    void fill_from_component(const Tunevo::Setting& setting, uint4 index);

protected:
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int position, void** client_data,
                      wxClientDataType type) override;
    void DoClear() override;
    void DoDeleteOneItem(unsigned int item) override;
    // Wide enough for the widest label and 50 pixels more, at least 50.
    wxSize DoGetBestSize() const override;

private:
    void note_focus(bool now_focused);

    std::vector<int> data;
    bool focused = false;
};

// Tab (without Alt or Ctrl) moves the focus to the next sibling that is shown
// and enabled (Shift+Tab: the previous one), wrapping at the ends of the
// parent's children. The current-cell highlight can be hidden.
class MyGrid : public wxGrid {
public:
    MyGrid(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS, const wxString& name = wxGridNameStr);

    void set_hide_highlight(bool hide);
    bool get_hide_highlight() const { return hide_highlight; }

protected:
    void DrawCellHighlight(wxDC& dc, const wxGridCellAttr* attr) override;

private:
    void on_key_down(wxKeyEvent& event);
    void on_key_up(wxKeyEvent& event);
    // Notes a modifier key going down or up; false for other keys.
    bool track_modifier(int key_code, bool down);

    bool shift_down = false;
    bool alt_down = false;
    bool ctrl_down = false;
    bool hide_highlight = false;
};

// A bitmap button that ignores background erasing, so it does not flicker.
class MyBitmapButton : public wxBitmapButton {
public:
    MyBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                   const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxBU_AUTODRAW, const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = wxButtonNameStr);
};

} // namespace Tev::Gui
