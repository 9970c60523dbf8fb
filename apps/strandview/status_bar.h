// MyStatusBar: the main frame's status bar, with one coloured pane at its
// right end that shows the connection to the server: cyan while
// connecting, green when connected, red when not, with the server's name.
// A double click on the pane asks the frame to log on again.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <wx/statusbr.h>
#include <wx/window.h>

namespace Strandview {

class MyStatusBarClient {
public:
    virtual ~MyStatusBarClient() = default;
    virtual void on_connection_double_click() = 0;
};

class MyStatusBarConnection : public wxWindow {
public:
    explicit MyStatusBarConnection(wxWindow* parent);

    // Stores both and measures the text: best width = text width + 20,
    // best height = text height with the font's descent.
    void set_text(const wxString& text, int4 state);
    const wxString& get_text() const { return text; }
    int4 get_state() const { return state; }
    // The fill and text colours of a state.
    static wxColour fill_colour(int4 state);
    static wxColour text_colour(int4 state);

protected:
    wxSize DoGetBestSize() const override;

private:
    void on_paint(wxPaintEvent& event);
    void on_double_click(wxMouseEvent& event);

    wxString text;
    int4 state = 0;
    int best_width = 20;
    int best_height = 0;
};

class MyStatusBar : public wxStatusBar {
public:
    MyStatusBar(wxWindow* parent, wxWindowID id, MyStatusBarClient* client);

    // 0 connecting, 1 connected, 2 not connected, 3 connected but silent,
    // any other unknown; the
    // server text follows the state's label.
    void set_connection_state(int4 state, const StrAsc& server_text);
    int4 get_state() const { return state; }
    MyStatusBarConnection* get_pane() const { return pane; }
    MyStatusBarClient* get_client() const { return client; }

private:
    void on_size(wxSizeEvent& event);
    void place_pane(bool resize);

    MyStatusBarClient* client;
    int4 state = 0;
    wxString text;
    MyStatusBarConnection* pane;
};

} // namespace Strandview
