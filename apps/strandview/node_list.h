// ComponentList: the list of the graph's nodes beside the canvas, one line
// per node with a small picture of its device. It is rebuilt from the
// canvas's graph at each layout pass and when the graph is cleared (and
// when the sort order is switched), not kept in step with every change.
// Selecting an item selects its node on the canvas; its context menu is
// the canvas's node menu, whose commands go to the canvas. Texts, pictures
// and order follow core/node_list_rules.h; the sorting is ours, not the list
// control's. One column without a header (the toolkit's list view here
// spreads a few items across the narrow pane). The list asks for the items
// it shows (a virtual list): a rebuild of thousands of nodes makes no items,
// and typing a node's first letters finds it as in any list.
#pragma once

#include "apps/strandview/core/graph_model.h"
#include "apps/strandview/core/node_list_rules.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Strandview {

class MyCanvas;

class ComponentList : public wxListCtrl {
public:
    static constexpr int first_forwarded_id = 6000;

    ComponentList(MyCanvas* canvas, wxWindow* parent);

    void set_sort_by_name(bool on) { sort_by_name = on; }
    bool is_sorted_by_name() const { return sort_by_name; }
    void rebuild(const GraphModel& model);
    // Rebuilds from the canvas's graph.
    void rebuild();
    // Selects and shows the node's item.
    void highlight(uint2 address);
    // The item of the node (-1 when none) and the node of an item (0 when none).
    long item_of(uint2 address) const;
    uint2 address_of(long item) const;
    // Typing finds a node, here and on the graph (core/node_list_rules.h,
    // TypeAhead): the node the character, with those typed just before,
    // names from the one given on, in the list's order; none when none does.
    // What was typed shows in the frame's status bar.
    std::optional<uint2> typed_node(char32_t character, std::optional<uint2> from);
    // The last character typed went on from those before it.
    bool is_narrowing() const { return typing.text().size() > 1; }
    // The node `step` items (a page: page_step) before (negative) or after
    // the one given in the list's order, held to the first and the last; the
    // first (or with last, the last) when none is given.
    std::optional<uint2> node_stepped(std::optional<uint2> from, long step) const;
    static constexpr long to_end = 1L << 30;
    long page_step() const;
    // The image of a device type code (the generic one for a code without).
    int picture_of(int4 code);

    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;

private:
    // Draws the pictures and gives them to the list, once.
    void make_pictures();
    void fit_column();
    void on_selected(wxListEvent& event);
    // The menu of the item's node, popped up at the point of the list.
    void open_node_menu(long item, const wxPoint& at);
    void on_right_click(wxListEvent& event);
    // The menu key and Shift+F10: the menu of the focused (else the
    // selected) item's node, beside the item.
    void on_context_menu_key(wxContextMenuEvent& event);
    void on_focus(wxFocusEvent& event);
    void on_char(wxKeyEvent& event);

    wxImageList pictures;
    std::map<int4, int> picture_index;
    // The items as the last rebuild made them, in order.
    struct Row {
        std::string text;
        int4 picture;
        uint2 address;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> shown;
    std::unordered_map<uint2, long> items;
    MyCanvas* canvas;
    bool sort_by_name = false;
    bool rebuilding = false;
    TypeAhead typing;
};

} // namespace Strandview
