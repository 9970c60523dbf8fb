// Small display controls: a label with an information marker whose tool tip
// explains it, a label drawn straight onto its parent's background, and a
// hyperlink that opens its address in the default browser.
#pragma once

#include <wx/control.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace Tev::Gui {

// The label (window id 11501, name "staticText") and, when the tip is not
// empty, a marker " U+1F6C8" (U+2139 or "(i)" when the desktop's fonts lack
// it) in twice the font size (id 11502) whose tool tip is the tip; both
// centred vertically in a row.
class MyStaticText : public wxPanel {
public:
    static constexpr wxWindowID label_id = 11501;
    static constexpr wxWindowID marker_id = 11502;

    MyStaticText(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tip = wxString(),
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Replaces the label's text and sizes the panel to it again.
    void SetLabel(const wxString& text) override;
    wxString GetLabel() const override;
    // A label is no stop of the keyboard's, though a panel with no control
    // inside would be one.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
    // Replaces the marker's text the same way; nothing without a marker.
    void set_large_text(const wxString& text);
    // Replaces the marker's tool tip; nothing without a marker.
    void set_tip(const wxString& tip);

    wxStaticText* get_label() const { return label; }
    // Null when there is no tip.
    wxStaticText* get_marker() const { return marker; }

private:
    // Lets the sizer take the texts' new size; the parent lays itself out.
    void fit_texts();

    wxStaticText* label = nullptr;
    wxStaticText* marker = nullptr;
};

// Draws its label at (0, 0) in its text colour over whatever lies behind it.
// Always transparent, without a border and clipping its children, whatever
// style the caller gives; its best size is the label's extent in its font.
class TransparentLabel : public wxControl {
public:
    TransparentLabel(const wxString& label, wxWindow* parent, wxWindowID id,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = 0, const wxString& name = wxS("TransparentLabel"));

    bool SetFont(const wxFont& font) override;
    bool SetForegroundColour(const wxColour& colour) override;
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return label; }
    // A label, as the toolkit's own: Tab passes it by.
    bool AcceptsFocus() const override { return false; }
    const wxColour& get_text_colour() const { return text_colour; }

protected:
    wxSize DoGetBestSize() const override { return best_size; }
    virtual void on_paint(wxPaintEvent& event);
    void set_text_colour(const wxColour& colour) { text_colour = colour; }

private:
    void measure(const wxFont& font);

    wxString label;
    wxColour text_colour;
    wxSize best_size;
};

// Blue, red while the pointer is over it; a click (left button released)
// opens the address in the default browser in a new window.
class Hyperlink : public TransparentLabel {
public:
    Hyperlink(const wxString& address, const wxString& label, wxWindow* parent, wxWindowID id,
              const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
              const wxString& name = wxS("Hyperlink"));

    const wxString& get_address() const { return address; }

protected:
    void on_paint(wxPaintEvent& event) override;

private:
    wxString address;
};

} // namespace Tev::Gui
