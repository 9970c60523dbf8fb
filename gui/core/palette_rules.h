// The rules of the tool palette (gui/tool_palette.h) without the toolkit:
// automatic ids, the order of categories and tools, the layout of headers
// and rows (text measured by a function the caller gives), shortened
// captions, hit-testing, the keyboard's moves of the selection, and the text
// that keeps which categories are open.
//
// Layout, with m the margin and cw the client width: a category's header
// spans (m, y, cw - 2m, H) with H = 2m + max(9, caption height) in the bold
// font; its open or closed icon (9 x 9) stands at x = 2m, its caption at
// x = 3m + 9. Below it, when the category is open, or else only for the
// selected tool, each tool's row spans (2m, y, cw - 3m, h) with h = 2m +
// max(icon height, caption height); its icon stands at x = 4m and its
// caption at x = 7m + icon width. A caption that does not fit is shortened
// four characters at a time with "..." appended, but never below four
// characters (the clipping then cuts it). Tools not shown get an empty row.
#pragma once

#include "foundation/strings.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace Tev::Gui::PaletteRules {

// ---- Ids and order --------------------------------------------------------------

// The id a category asked for with -1 gets: one more than the last
// category's id, or 1 without categories or when that id is below 1.
int automatic_category_id(std::optional<int> last_category_id);
// The id a tool asked for with -1 gets: one more than the largest id of its
// category's tools, or 1 when it has none.
int automatic_tool_id(const std::vector<int>& tool_ids);

// Categories sort by their order key, then by caption; tools by caption.
// Captions compare by their UTF-16 units, letter case counting.
struct CategoryKey {
    int order;
    StrUni caption;
};
// Where a new entry goes: before the first entry that sorts after it, so
// that entries that sort alike keep the order they were added in.
std::size_t category_position(const std::vector<CategoryKey>& categories, const CategoryKey& added);
std::size_t tool_position(const std::vector<StrUni>& captions, const StrUni& added);

// ---- Layout ---------------------------------------------------------------------

struct TextSize {
    int width;
    int height;
};
using Measure = std::function<TextSize(const StrUni& text)>;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// The caption as drawn from x on, when what is drawn must end by limit.
StrUni fit_caption(const StrUni& caption, int x, int limit, const Measure& measure);

struct ToolEntry {
    StrUni caption;
    int icon_width = 0;   // 0 x 0 without an icon
    int icon_height = 0;
    bool selected = false;
};

struct CategoryEntry {
    StrUni caption;
    bool open = true;
    std::vector<ToolEntry> tools;
};

struct ToolPlace {
    Rect row;   // empty when the tool is not shown
    StrUni caption;
    int caption_x = 0;
    int caption_y = 0;
    int icon_x = 0;
    int icon_y = 0;
};

struct CategoryPlace {
    Rect header;
    StrUni caption;
    int caption_x = 0;
    int caption_y = 0;
    int icon_x = 0;
    int icon_y = 0;
    int height = 0;   // the header's and its shown rows'
    std::vector<ToolPlace> tools;
};

struct PaletteLayout {
    std::vector<CategoryPlace> categories;
    int height = 0;   // of all categories: the palette's virtual height
};

constexpr int category_icon_size = 9;

// header_font measures captions of headers (bold), tool_font those of tools.
PaletteLayout lay_out(const std::vector<CategoryEntry>& categories, int client_width, int margin,
                      const Measure& header_font, const Measure& tool_font);

// ---- Hit-testing ------------------------------------------------------------------

struct CategoryRects {
    Rect header;
    std::vector<Rect> tools;
};

struct Hit {
    enum class Kind { none, header, tool };
    Kind kind = Kind::none;
    std::size_t category = 0;
    std::size_t tool = 0;
};

// The first category, in order, whose header holds the point, or one of
// whose shown tools does.
Hit hit_test(const std::vector<CategoryRects>& categories, int x, int y);

// ---- Keyboard -----------------------------------------------------------------------

enum class Key {
    up,
    down,
    page_up,
    page_down,
    space,   // the space bar and key code 10
    other,
};

struct Position {
    std::size_t category;
    std::size_t tool;
    bool operator==(const Position&) const = default;
};

struct KeyMove {
    bool consumed = false;            // the key goes no further
    std::optional<Position> select;   // the tool that becomes selected
};

// tool_counts: the number of tools of each category, in order.
KeyMove move_for_key(const std::vector<std::size_t>& tool_counts, std::optional<Position> selected, Key key);

// ---- State text ---------------------------------------------------------------------

struct CategoryState {
    StrUni caption;
    bool open;
};

// {"categories":[{"caption":"...","open":true},...]} by the foundation's
// JSON writer.
StrAsc format_state(const std::vector<CategoryState>& categories);

// The entries of a state text in order, up to the first that cannot be
// read (not an object, "caption" missing or no string, "open" missing or no
// boolean). None when the text is no JSON object or has no "categories"
// array.
std::vector<CategoryState> parse_state(const StrAsc& text);

} // namespace Tev::Gui::PaletteRules
