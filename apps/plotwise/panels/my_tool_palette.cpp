/*
 * Builds the pane and joins its two controls: the field's text decides what the palette holds, and
 * keys pass the focus down and trigger placing. Typing, cancelling and construction all go through
 * fill, which reads the field afresh, so no copy of the text is kept. The place hook may be unset,
 * and Enter is then left to the palette.
 */
#include "apps/plotwise/panels/my_tool_palette.h"

#include "apps/plotwise/frame/palette_fill.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/srchctrl.h>

MyToolPalette::MyToolPalette(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    search = new wxSearchCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "searchCtrl");
    search->ShowCancelButton(true);
    sizer->Add(search, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->AddSpacer(2);
    palette = new Tev::Gui::ToolPalette::Palette(this, wxID_ANY, 4);
    sizer->Add(palette, 1, wxEXPAND);
    search->Bind(wxEVT_TEXT, &MyToolPalette::on_search_text, this);
    search->Bind(wxEVT_SEARCH_CANCEL, &MyToolPalette::on_search_cancel, this);
    // Down leaves the field for the tools, as Tab does.
    search->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // Not skipped, so the field does not act on the key as well.
        if (event.GetKeyCode() == WXK_DOWN || event.GetKeyCode() == WXK_NUMPAD_DOWN)
            palette->SetFocus();
        else
            event.Skip();
    });
    // Enter places the chosen type: the keyboard's way to what a click on
    // the canvas does (the arrows chose the tool).
    palette->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasModifiers() &&
            palette->get_current_tool() != nullptr && place)
            place();
        else
            event.Skip();
    });
    SetSizer(sizer);
    // Comes after both controls exist, as fill uses them; the empty field gives the first
    // contents.
    fill();
}

void MyToolPalette::fill()
{
    Plotwise::fill_device_palette(*palette, Tev::Gui::make_str_asc(search->GetValue()));
}

void MyToolPalette::on_search_text(wxCommandEvent&)
{
    fill();
    palette->Refresh(true);
}

void MyToolPalette::on_search_cancel(wxCommandEvent&)
{
    // ChangeValue: no second text event and fill.
    search->ChangeValue(wxString());
    fill();
    palette->Refresh(true);
}

// A later fill makes the categories anew, so the restored state lasts only until the next search.
void MyToolPalette::set_config(const StrAsc& text) { palette->restore_state(text); }
