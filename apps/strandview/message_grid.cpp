/*
 * Shows time-labelled messages in a one-column grid and sizes the grid to their text.
 * append_message drops old rows, adds the new one and measures again when the text calls for it,
 * using widest (in characters) and text_width (in pixels) as its memory of earlier measuring.
 * fill_width combines text_width with the room in the window, both on a resize and after such a
 * measuring. clear_messages resets that memory together with the rows it describes.
 */
#include "apps/strandview/message_grid.h"

#include "apps/strandview/core/node_dialog_rules.h"
#include "gui/wx_string.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace Strandview {

MessageGrid::MessageGrid(wxWindow* parent, const wxString& caption, long style, const wxString& name)
    : MyGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, name)
{
    CreateGrid(1, 1, wxGridSelectCells);
    EnableEditing(false);
    EnableDragRowSize(false);
    EnableDragColSize(false);
    SetColLabelValue(0, caption);
    // Room for a whole time ("23:59:59.999") in the row labels.
    wxClientDC dc(this);
    dc.SetFont(GetLabelFont());
    SetRowLabelSize(dc.GetTextExtent("00:00:00.000").x + 12);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        fill_width();
    });
}

void MessageGrid::append_message(const StrAsc& time_text, const wxString& message)
{
    BeginBatch();
    // Old rows go from the top before the new one is added, so the new row's index has to be
    // worked out after both steps.
    if (int dropped = grid_rows_to_drop(GetNumberRows()))
        DeleteRows(0, dropped);
    AppendRows(1);
    int row = GetNumberRows() - 1;
    SetRowLabelValue(row, Tev::Gui::make_wx_string(time_text));
    SetCellValue(row, 0, message);
    bool fit = message.Find('\n') != wxNOT_FOUND;
    // Length in characters stands in for width, which spares measuring: with widest at 40, a
    // message of 41 characters refits the grid and one of 40 does not.
    if (message.length() > widest) {
        widest = message.length();
        fit = true;
    }
    if (fit) {
        AutoSizeColumns(true);
        // Read between the two sizings: AutoSizeColumns has just set the column to its text, and
        // fill_width below may stretch it to the window.
        text_width = GetColSize(0);
        AutoSizeRows(true);
        fill_width();
    }
    EndBatch();
    // Once the batch has given the rows their heights: made visible inside
    // it, a grown row (the statistics' four lines) stood half below the edge.
    MakeCellVisible(row, 0);
    // Making the cell visible can also scroll sideways in a wide column; this returns to the left
    // edge and keeps the vertical place.
    Scroll(0, GetViewStart().y);
}

void MessageGrid::fit_messages(const std::vector<wxString>& samples, int rows, wxSize at_least)
{
    wxClientDC dc(this);
    dc.SetFont(GetDefaultCellFont());
    wxCoord widest_line = 0;
    wxCoord tallest = 0;
    for (const wxString& sample : samples) {
        wxCoord width = 0;
        wxCoord height = 0;
        dc.GetMultiLineTextExtent(sample, &width, &height);
        widest_line = std::max(widest_line, width);
        tallest = std::max(tallest, height);
    }
    // GetMetric gives -1 where the platform has no such measure, so 16 pixels is the least allowed
    // for.
    const int scrollbar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 16);
    // The cell's own margins and the grid's border beside the text.
    const int margins = 16;
    const int width = GetRowLabelSize() + widest_line + margins + scrollbar;
    const int height = GetColLabelSize() + tallest + margins + rows * GetDefaultRowSize() + scrollbar;
    SetMinSize(wxSize(std::max(width, at_least.x), std::max(height, at_least.y)));
}

void MessageGrid::fill_width()
{
    const int room = GetClientSize().x - GetRowLabelSize() - 2;
    // With 208 pixels of room, a text_width of 150 gives a column of 208, and one of 400 gives
    // 400, which scrolls. The 50 keeps the column usable when the room is tiny or negative.
    SetColSize(0, std::max({room, text_width, 50}));
}

void MessageGrid::clear_messages()
{
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    // Back at zero, the next message that is not empty counts as the widest and sizes the grid
    // afresh.
    widest = 0;
    text_width = 0;
}

std::vector<std::string> MessageGrid::messages() const
{
    std::vector<std::string> out;
    for (int row = 0; row < GetNumberRows(); ++row)
        out.push_back(GetCellValue(row, 0).ToStdString(wxConvUTF8));
    return out;
}

} // namespace Strandview
