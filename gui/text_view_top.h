// A new text for a text control that keeps a reader's place in a long one.
//
// The toolkit lays a long text out lazily with estimated line heights, so a
// pixel offset kept from the old text lands on another line of the new one.
// A line, though, stays at the top once it is there: the view keeps its top
// line in place while it lays out the lines above.
#pragma once

class wxString;
class wxTextCtrl;

namespace Tev::Gui {

// Gives the control the text without a text event (as ChangeValue does).
// A multi-line one the reader had scrolled down keeps the line they saw
// first at its top edge, cut to the lines there are, with the cursor at
// its start; otherwise the new text shows from its start.
void change_value_keeping_top(wxTextCtrl& text, const wxString& value);

} // namespace Tev::Gui
