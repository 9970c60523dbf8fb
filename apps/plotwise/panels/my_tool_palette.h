// MyToolPalette: the device palette's pane, a search field above the tool
// palette. Typing narrows the palette to the types whose model name or
// description holds the text (case aside); the field's cancel button empties it. Every fill
// makes the categories anew, so a search opens them all again. Down or Tab
// in the field moves into the tools, and Enter there places the chosen type.
#pragma once

#include "foundation/strings.h"

#include <wx/panel.h>

#include <functional>

class wxSearchCtrl;
class wxCommandEvent;

namespace Tev::Gui::ToolPalette {
class Palette;
}

class MyToolPalette : public wxPanel {
public:
    MyToolPalette(wxWindow* parent, wxWindowID id);

    Tev::Gui::ToolPalette::Palette* get_palette() const { return palette; }
    wxSearchCtrl* get_search() const { return search; }
    // Fills the palette for the search field's text.
    void fill();
    // Restores which categories are open from a saved configuration text.
    void set_config(const StrAsc& text);
    // Called on Enter in the tools while one is chosen: the frame places
    // the chosen type, as a click on the canvas does.
    void set_place_hook(std::function<void()> hook) { place = std::move(hook); }

private:
    void on_search_text(wxCommandEvent& event);
    void on_search_cancel(wxCommandEvent& event);

    wxSearchCtrl* search = nullptr;
    Tev::Gui::ToolPalette::Palette* palette = nullptr;
    std::function<void()> place;
};
