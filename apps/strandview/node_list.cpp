/*
 * Presents the graph's nodes as a virtual list and keeps its selection in step with the canvas.
 * rebuild turns the model into rows (shown) and an index from address to item (items); the
 * toolkit's text and image callbacks, the typed search and the stepping all read these. User
 * selections go to the canvas through on_selected and on_focus, while highlight marks a node the
 * other way. The rebuilding flag is raised while code changes the list, so such changes are not
 * reported as the user's. Menus are built by the canvas, and their commands are forwarded to it.
 */
#include "apps/strandview/node_list.h"

#include "apps/strandview/canvas.h"
#include "apps/strandview/core/node_list_rules.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include "apps/strandview/main_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace Strandview {

namespace {

// Our own 16 x 16 pictures, drawn once: a rounded tile in a colour of the
// device family with a letter, the server's node a green tile with "S", the
// generic picture a grey disc.
struct Picture {
    // An empty letter, as the generic disc has, means that no text is drawn.
    wxColour colour;
    const char* letter;
};

Picture picture_for(int4 code)
{
    switch (code) {
    case -1: return {wxColour(0, 170, 0), "S"};
    case 0: return {wxColour(150, 150, 150), ""};
    case 44: case 40: case 43: case 42: return {wxColour(40, 90, 200), "L"};     // dataloggers
    case 52: case 41: return {wxColour(120, 60, 180), "R"};                       // radios
    case 63: case 54: return {wxColour(200, 110, 20), "N"};                       // network links
    case 60: case 64: return {wxColour(20, 140, 150), "M"};                       // modems
    case 45: case 67: case 66: return {wxColour(180, 40, 60), "W"};               // wireless sensors
    default: return {wxColour(90, 90, 90), "P"};                                  // peripherals
    }
}

wxBitmap draw_picture(int4 code)
{
    Picture look = picture_for(code);
    wxBitmap bitmap(16, 16, 24);
    {
        // The device context lives in its own block so that it lets go of the bitmap before the
        // mask is made from it.
        wxMemoryDC dc(bitmap);
        // Magenta marks what is to be transparent: pixels still in this colour after the drawing
        // are cut out by the mask below. A tile colour must therefore differ from it.
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        dc.SetPen(wxPen(look.colour.ChangeLightness(70)));
        dc.SetBrush(wxBrush(look.colour));
        if (code == 0)
            dc.DrawCircle(8, 8, 6);
        else
            dc.DrawRoundedRectangle(1, 1, 14, 14, 3);
        if (*look.letter) {
            dc.SetFont(wxFontInfo(7).Bold());
            dc.SetTextForeground(*wxWHITE);
            wxSize text = dc.GetTextExtent(look.letter);
            // Centres the letter in the tile: one of 6 x 11 pixels is drawn at (5, 2).
            dc.DrawText(look.letter, (16 - text.x) / 2, (16 - text.y) / 2);
        }
    }
    // The bitmap takes ownership of the mask.
    bitmap.SetMask(new wxMask(bitmap, wxColour(255, 0, 255)));
    return bitmap;
}

} // namespace

ComponentList::ComponentList(MyCanvas* canvas, wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_ALIGN_LEFT | wxLC_SINGLE_SEL, wxDefaultValidator,
                 wxListCtrlNameStr),
      pictures(16, 16, true), canvas(canvas)
{
    // The pictures are drawn with the first items (make_pictures), not
    // before the window first shows.
    // One column of items, as wide as the pane or the widest item.
    InsertColumn(0, wxString());
    // The column is at least as wide as the pane, so a new pane width needs a new fit.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        fit_column();
        event.Skip();
    });
    Bind(wxEVT_LIST_ITEM_SELECTED, &ComponentList::on_selected, this);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &ComponentList::on_right_click, this);
    Bind(wxEVT_CONTEXT_MENU, &ComponentList::on_context_menu_key, this);
    Bind(wxEVT_SET_FOCUS, &ComponentList::on_focus, this);
    // In the list's place: its own finds only what an item's text begins
    // with, which is the address's bracket unless sorted by name.
    Bind(wxEVT_CHAR, &ComponentList::on_char, this);
    // The node menu's commands (and any other from 6000 up) are the canvas's.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // A forwarded event is not skipped, so it is handled once, by the canvas; lower ids take
        // the usual route. The member is written with this-> because the constructor's parameter
        // has the same name.
        if (event.GetId() >= first_forwarded_id)
            this->canvas->GetEventHandler()->ProcessEvent(event);
        else
            event.Skip();
    });
}

// Draws each picture once and records its place in the image list by code; a filled picture_index
// means that it is done.
void ComponentList::make_pictures()
{
    if (!picture_index.empty())
        return;
    for (int4 code : node_picture_codes())
        picture_index[code] = pictures.Add(draw_picture(code));
    // The list takes its lines' height and indent from the pictures it holds.
    SetImageList(&pictures, wxIMAGE_LIST_SMALL);
}

int ComponentList::picture_of(int4 code)
{
    make_pictures();
    auto found = picture_index.find(code);
    // An unknown code gets the generic picture. Its code 0 must be among node_picture_codes, or
    // at() throws.
    return found != picture_index.end() ? found->second : picture_index.at(0);
}

void ComponentList::rebuild() { rebuild(canvas->get_model()); }

// Builds the new rows beside the old ones, compares the two from both ends and redraws what lies
// between. The caller has to select a node again afterwards if one should be selected.
void ComponentList::rebuild(const GraphModel& model)
{
    std::vector<Row> rows;
    for (std::size_t index : node_list_order(model, sort_by_name)) {
        const NodeRecord& record = model.nodes()[index].record;
        rows.push_back({node_list_text(record, sort_by_name), node_picture_code(record), record.address});
    }
    // Raised before the selection is cleared, so neither that nor the new item count reaches the
    // canvas as a choice.
    rebuilding = true;
    if (!rows.empty())
        make_pictures();
    // What a rebuild always did: no item stays selected.
    for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        SetItemState(item, 0, wxLIST_STATE_SELECTED);
    // Only the items between those that stay as they were are drawn again.
    std::size_t head = 0;
    // Example: shown holds A B C D and the new rows are A X C D. From the front, head stops at 1;
    // from the back, tail stops at 2.
    while (head < rows.size() && head < shown.size() && rows[head] == shown[head])
        ++head;
    std::size_t tail = 0;
    // Both limits leave out the head, so no row is counted at both ends, even when the rows
    // repeat.
    while (tail < rows.size() - head && tail < shown.size() - head &&
           rows[rows.size() - 1 - tail] == shown[shown.size() - 1 - tail])
        ++tail;
    // Nothing changed when the head covers all the new rows and the old list had no more than
    // those.
    const bool changed = head != rows.size() || rows.size() != shown.size();
    shown = std::move(rows);
    if (changed) {
        // The index is rebuilt in full, since one inserted row shifts the items behind it. If an
        // address occurred twice, emplace would keep its first item.
        items.clear();
        for (std::size_t i = 0; i < shown.size(); ++i)
            items.emplace(shown[i].address, long(i));
        SetItemCount(long(shown.size()));
        // In the example above this redraws from 1 to 4 - 1 - 2 = 1, the changed row alone. The
        // min keeps the last item from falling before head when rows were removed.
        if (!shown.empty() && head < shown.size())
            RefreshItems(long(head), long(shown.size() - 1 - std::min(tail, shown.size() - 1 - head)));
        fit_column();
    }
    rebuilding = false;
}

// shown is replaced before the control learns the new count, so an index past its end is answered
// with an empty text.
wxString ComponentList::OnGetItemText(long item, long) const
{
    return item >= 0 && std::size_t(item) < shown.size() ? wxString::FromUTF8(shown[std::size_t(item)].text.c_str())
                                                         : wxString();
}

// Being const, this cannot draw pictures; it looks up what make_pictures has stored. An unknown
// code falls back to the generic picture, and before any picture exists the answer is -1, no
// image.
int ComponentList::OnGetItemImage(long item) const
{
    if (item < 0 || std::size_t(item) >= shown.size())
        return -1;
    auto found = picture_index.find(shown[std::size_t(item)].picture);
    if (found != picture_index.end())
        return found->second;
    auto generic = picture_index.find(0);
    return generic != picture_index.end() ? generic->second : -1;
}

long ComponentList::item_of(uint2 address) const
{
    auto found = items.find(address);
    return found == items.end() ? -1 : found->second;
}

// Gives 0 for an item outside the list; on_selected and open_node_menu ask the canvas about the
// address before they use it.
uint2 ComponentList::address_of(long item) const
{
    return item >= 0 && std::size_t(item) < shown.size() ? shown[std::size_t(item)].address : 0;
}

// Adds the character to the text typed so far and looks for a node that matches it, with from as
// the current place. The frame is told the text and the outcome even when nothing matches.
std::optional<uint2> ComponentList::typed_node(char32_t character, std::optional<uint2> from)
{
    // The steady clock does not jump when the system time is set, so the gaps between key presses
    // stay true.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    const std::string& typed = typing.add(character, now);
    const GraphModel& model = canvas->get_model();
    std::vector<const NodeRecord*> in_order;
    in_order.reserve(shown.size());
    // One entry per row, null where the model no longer has the node, so a position found in this
    // vector is also a position in shown.
    for (const Row& row : shown) {
        const GraphNode* node = model.find_node(row.address);
        in_order.push_back(node ? &node->record : nullptr);
    }
    std::optional<std::size_t> at;
    // A starting node that is not in the list leaves at empty, as if none had been given.
    if (from) {
        const long item = item_of(*from);
        if (item >= 0)
            at = std::size_t(item);
    }
    const std::optional<std::size_t> found = type_ahead_match(in_order, at, typed);
    canvas->get_frame()->show_typed(typed, found.has_value());
    if (!found)
        return std::nullopt;
    return shown[*found].address;
}

std::optional<uint2> ComponentList::node_stepped(std::optional<uint2> from, long step) const
{
    if (shown.empty())
        return std::nullopt;
    const long last = long(shown.size()) - 1;
    // Without a listed starting node, a step back enters at the last item and any other step at
    // the first. Otherwise the step is bounded before it is added, so a huge one cannot overflow,
    // and the sum is held inside the list: in a list of ten, a step forward from item 9 stays at
    // 9.
    long item = from ? item_of(*from) : -1;
    if (item < 0)
        item = step < 0 ? last : 0;
    else
        item = std::clamp(item + std::clamp(step, -to_end, to_end), 0L, last);
    return shown[std::size_t(item)].address;
}

// A page moves one line less than is visible, keeping a line of context: 12 visible lines give 11.
// It is at least 1, so a very low pane still moves.
long ComponentList::page_step() const { return std::max(1, GetCountPerPage() - 1); }

void ComponentList::on_char(wxKeyEvent& event)
{
    const wxChar character = event.GetUnicodeKey();
    // Control and Alt combinations, keys without a character, the space, control characters and
    // Delete stay with the list. Shift is not counted by HasModifiers, so capitals can be typed.
    if (event.HasModifiers() || character == WXK_NONE || character <= ' ' || character == WXK_DELETE) {
        event.Skip();
        return;
    }
    // The search goes on from the focused item, or from the selected one when none has the focus.
    long current = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (current < 0)
        current = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const std::optional<uint2> from = current >= 0 ? std::optional<uint2>(address_of(current)) : std::nullopt;
    if (std::optional<uint2> found = typed_node(char32_t(character), from))
        canvas->select_found(*found, is_narrowing());
}

void ComponentList::fit_column()
{
    if (GetColumnCount() == 0)
        return;
    // As wide as the pane, or as the widest text with its picture: the
    // longest texts are measured, not every node's.
    std::vector<const std::string*> longest;
    for (const Row& row : shown)
        longest.push_back(&row.text);
    const std::size_t measured = std::min<std::size_t>(longest.size(), 24);
    // Sorting by length in bytes picks the likely widest texts; partial_sort orders just the front
    // part that is measured.
    std::partial_sort(longest.begin(), longest.begin() + long(measured), longest.end(),
                      [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    int widest = 0;
    for (std::size_t i = 0; i < measured; ++i)
        widest = std::max(widest, GetTextExtent(wxString::FromUTF8(longest[i]->c_str())).x);
    const int picture = picture_index.empty() ? 0 : 16 + 8;
    // With the pictures' 24 pixels and a margin of 16, a text of 150 needs 190 and a pane of 200
    // wins; a text of 190 needs 230, and the list scrolls sideways.
    SetColumnWidth(0, std::max(widest + picture + 16, GetClientSize().x));
}

// Selects a node's item without telling the canvas, since on_selected returns while rebuilding is
// set. An address not in the list leaves the selection as it was.
void ComponentList::highlight(uint2 address)
{
    long item = item_of(address);
    if (item == wxNOT_FOUND)
        return;
    rebuilding = true;
    EnsureVisible(item);
    // Focused too: the list's own keys go on from it.
    SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    rebuilding = false;
}

void ComponentList::on_selected(wxListEvent& event)
{
    if (rebuilding)
        return;
    uint2 address = address_of(event.GetIndex());
    // The rows can be older than the canvas's nodes, so the node is looked up before it is
    // selected.
    if (canvas->node_for_menu(address))
        canvas->select_node_from_list(address);
}

void ComponentList::open_node_menu(long item, const wxPoint& at)
{
    uint2 address = address_of(item);
    if (!canvas->node_for_menu(address))
        return;
    // The menu lives on the stack, so the canvas has to finish showing it within the call below.
    wxMenu menu;
    canvas->build_node_menu(menu, address);
    canvas->popup_node_menu(this, menu, at);
}

void ComponentList::on_right_click(wxListEvent& event)
{
    // The list reports a click beside its items too, with no item (-1).
    long item = event.GetIndex();
    if (item < 0 || item >= GetItemCount())
        return;
    // The event's point and the item rectangle used for the keyboard are both in the list's own
    // coordinates, as open_node_menu expects.
    open_node_menu(item, event.GetPoint());
}

void ComponentList::on_context_menu_key(wxContextMenuEvent& event)
{
    // A right click sends this too, with the pointer's place: its menu came
    // with the click's own event (on_right_click).
    if (event.GetPosition() != wxDefaultPosition)
        return;
    long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (item == -1)
        item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    wxRect rect;
    if (item == -1 || !GetItemRect(item, rect)) {
        event.Skip();
        return;
    }
    // The menu opens at the item's lower edge, leaving its text in view, and halfway along it but
    // no more than 40 pixels in: a width of 60 gives 30, one of 300 gives 40.
    open_node_menu(item, wxPoint(rect.x + std::min(rect.width / 2, 40), rect.GetBottom()));
}

void ComponentList::on_focus(wxFocusEvent& event)
{
    // When the list gains the keyboard focus, its selected item becomes the canvas's selection
    // again. Skipping the event lets the control do its own focus handling as well.
    long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item != -1 && !rebuilding)
        canvas->select_node_from_list(address_of(item));
    event.Skip();
}

} // namespace Strandview
