// The message grid of the node dialogs (ping and neighbour search): one row
// per message, newest last, the time as the row's label and the message in
// the one column. It keeps at most about 1000 rows (core/node_dialog_rules.h)
// and sizes its rows and column again only when a message is wider than any
// before or holds a line feed.
#pragma once

#include "foundation/strings.h"
#include "gui/controls.h"

#include <string>
#include <vector>

namespace Strandview {

class MessageGrid : public Tev::Gui::MyGrid {
public:
    MessageGrid(wxWindow* parent, const wxString& caption, long style, const wxString& name);

    void append_message(const StrAsc& time_text, const wxString& message);
    // The least size that shows these messages whole (the widest line beside
    // the time, the tallest message under the caption) with `rows` one-line
    // rows besides, so the usual texts need no scrolling; never below
    // `at_least`.
    void fit_messages(const std::vector<wxString>& samples, int rows, wxSize at_least);
    // The message column fills the grid's width, or is as wide as its widest
    // message when that is wider (the grid scrolls then).
    void fill_width();
    // Every row goes; the widest message is forgotten.
    void clear_messages();
    std::vector<std::string> messages() const;

private:
    std::size_t widest = 0;
    int text_width = 0;   // the widest message's column, as last fitted
};

} // namespace Strandview
