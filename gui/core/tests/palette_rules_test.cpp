/*
 * Checks the palette's rules as plain functions over values, without a window: ids, sort
 * positions, caption fitting, layout, hit testing, key moves and the saved open state. Text is
 * measured by functions passed in, so the fixed character widths below make the expected pixels
 * exact on any machine. The layout test feeds its own result on to hit_test, which ties the two
 * together by index. The rest are mostly tables whose rows name the rule they check.
 */
#include "gui/core/palette_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Tev::Gui::PaletteRules;
using Tev::StrAsc;
using Tev::StrUni;

namespace {

// Every character 6 pixels wide and the text 10 high; bold ones 7 wide.
TextSize plain_text(const StrUni& text) { return {int(text.length()) * 6, 10}; }
// Bold is wider than plain so that measuring a header with the tools' font, or the other way
// round, changes the numbers.
TextSize bold_text(const StrUni& text) { return {int(text.length()) * 7, 10}; }

// Takes UTF-8 bytes, so escapes such as \xc3\xa9 in the tests arrive as one character.
StrUni wide_text(const char* text) { return StrUni(text, true); }
std::string utf8_text(const StrUni& text) { return text.to_utf8().to_string(); }

} // namespace

TEST(PaletteRules, AutomaticIds)
{
    // The new id is one more than the one given but at least 1: 5 gives 6, while -4 would give -3
    // and becomes 1.
    EXPECT_EQ(automatic_category_id(5), 6);
    EXPECT_EQ(automatic_category_id(std::nullopt), 1) << "an empty palette";
    EXPECT_EQ(automatic_category_id(0), 1);
    EXPECT_EQ(automatic_category_id(-4), 1);
    // The highest id counts, not the last in the list, or {7, 3} would give 4.
    EXPECT_EQ(automatic_tool_id({3, 7}), 8);
    EXPECT_EQ(automatic_tool_id({7, 3}), 8) << "whatever their caption order";
    EXPECT_EQ(automatic_tool_id({}), 1);
}

TEST(PaletteRules, OrderOfCategoriesAndTools)
{
    // The list is already sorted by order key, then by caption. Modems falls between Loggers and
    // Radios, hence position 2.
    std::vector<CategoryKey> categories = {{-1, wide_text("Favorites")}, {0, wide_text("Loggers")}, {0, wide_text("Radios")}};
    EXPECT_EQ(category_position(categories, {0, wide_text("Modems")}), 2u);
    EXPECT_EQ(category_position(categories, {0, wide_text("Loggers")}), 2u) << "alike: after the one added first";
    EXPECT_EQ(category_position(categories, {-1, wide_text("Zebra")}), 1u) << "the order key comes first";
    EXPECT_EQ(category_position(categories, {0, wide_text("loggers")}), 3u) << "lower case sorts after upper case";
    EXPECT_EQ(category_position({}, {0, wide_text("Any")}), 0u);

    std::vector<StrUni> tools = {wide_text("CR300"), wide_text("CR6"), wide_text("RF451")};
    // Captions compare character by character and not as numbers, so CR310 goes before CR6 because
    // '3' sorts before '6'. An equal caption goes after the one already there.
    EXPECT_EQ(tool_position(tools, wide_text("CR310")), 1u);
    EXPECT_EQ(tool_position(tools, wide_text("CR6")), 2u);
    EXPECT_EQ(tool_position(tools, wide_text("A")), 0u);
}

TEST(PaletteRules, CaptionsAreShortenedButNeverBelowFourCharacters)
{
    struct FitCase {
        const char* caption;
        int limit;
        const char* shown;
    };
    // From x = 0, 6 pixels a character.
    const FitCase cases[] = {
        {"ABCDEFGH", 48, "ABCDEFGH"},
        {"ABCDEFGH", 47, "ABCD..."},
        {"ABCDEFGH", 30, "AB..."},
        {"ABCDEFGH", 1, "..."},   // "A..." still overflows; "..." has fewer than 4
        {"ABC", 1, "ABC"},        // never shortened: the clipping cuts it
        {"ABCD", 1, "..."},
        {"", 0, ""},
    };
    // The limit is a right edge that the text may touch. Eight characters take 48 pixels and fit
    // 48; at 47, "ABCDE..." is still 48 wide, so "ABCD..." with 42 is shown. A limit of 30 holds
    // exactly the five characters of "AB...".
    for (const auto& c : cases)
        EXPECT_EQ(utf8_text(fit_caption(wide_text(c.caption), 0, c.limit, plain_text)), c.shown) << c.caption << " in " << c.limit;

    // A character outside the basic plane is never cut in two.
    StrUni wide = wide_text("ABCDE\xf0\x9f\x93\xa1XYZ");   // U+1F4E1 takes two units of ten
    // The ten units take 60 pixels and the limit is 59. Dropping XYZ for the dots still leaves ten
    // units; dropping one more would fit at 54 but leave half a surrogate pair, so both halves go.
    EXPECT_EQ(utf8_text(fit_caption(wide, 0, 10 * 6 - 1, plain_text)), "ABCDE...");
}

TEST(PaletteRules, LayoutOfOpenAndClosedCategories)
{
    // Margin 5, client width 200.
    std::vector<CategoryEntry> categories = {
        {wide_text("Loggers"), true, {{wide_text("CR1000X"), 0, 0, false}, {wide_text("CR6"), 16, 16, false}}},
        {wide_text("Radios"), false, {{wide_text("RF401"), 0, 0, false}, {wide_text("RF451"), 0, 0, true}}},
    };
    // Headers are measured with the first function and tools with the second.
    PaletteLayout layout = lay_out(categories, 200, 5, bold_text, plain_text);
    ASSERT_EQ(layout.categories.size(), 2u);

    const CategoryPlace& loggers = layout.categories[0];
    // The header is the client width less a margin on both sides, 200 - 2 * 5 = 190, and the text
    // height plus two margins, 10 + 2 * 5 = 20.
    EXPECT_EQ(loggers.header, (Rect{5, 0, 190, 20}));
    EXPECT_EQ(loggers.icon_x, 10);
    EXPECT_EQ(loggers.icon_y, 6);
    EXPECT_EQ(loggers.caption_x, 24);
    // A tool row starts one margin further in than the header but ends at the same edge: 10 + 185
    // = 5 + 190 = 195.
    EXPECT_EQ(loggers.tools[0].row, (Rect{10, 20, 185, 20}));
    EXPECT_EQ(loggers.tools[0].caption_x, 35);
    // The taller of icon and text sets the row height: 16 + 2 * 5 = 26.
    EXPECT_EQ(loggers.tools[1].row, (Rect{10, 40, 185, 26})) << "the icon is taller than the text";
    // The caption moves right by the icon's width, 35 + 16 = 51.
    EXPECT_EQ(loggers.tools[1].caption_x, 51);
    EXPECT_EQ(loggers.tools[1].icon_x, 20);
    EXPECT_EQ(loggers.tools[1].icon_y, 45);
    // The header and both rows add up: 20 + 20 + 26 = 66. The next category starts there.
    EXPECT_EQ(loggers.height, 66);

    const CategoryPlace& radios = layout.categories[1];
    EXPECT_EQ(radios.header.y, 66);
    // A hidden tool keeps its place in the list with an empty rectangle, so the indexes still
    // match those of the entries passed in.
    EXPECT_EQ(radios.tools[0].row, Rect{}) << "closed: only the selected tool is shown";
    EXPECT_EQ(radios.tools[1].row, (Rect{10, 86, 185, 20}));
    // The closed category adds its header and the one selected row, 20 + 20.
    EXPECT_EQ(layout.height, 66 + 40);

    // hit_test needs just the rectangles. They are copied in layout order, so the indexes in a Hit
    // also lead into the layout.
    std::vector<CategoryRects> rects;
    for (const CategoryPlace& place : layout.categories) {
        CategoryRects r{place.header, {}};
        for (const ToolPlace& tool : place.tools)
            r.tools.push_back(tool.row);
        rects.push_back(r);
    }
    struct HitCase {
        int x, y;
        Hit::Kind kind;
        std::size_t category, tool;
    };
    // The point (50, 90) lies in the row from y = 86 to 106 and must give tool 1, although it is
    // the first one visible in its category. The point (2, 25) is level with a row but left of its
    // start at x = 10.
    const HitCase hits[] = {
        {50, 5, Hit::Kind::header, 0, 0},   {50, 25, Hit::Kind::tool, 0, 0},  {50, 45, Hit::Kind::tool, 0, 1},
        {2, 25, Hit::Kind::none, 0, 0},     {50, 70, Hit::Kind::header, 1, 0}, {50, 90, Hit::Kind::tool, 1, 1},
        {50, 300, Hit::Kind::none, 0, 0},   {0, 0, Hit::Kind::none, 0, 0},
    };
    for (const auto& h : hits) {
        Hit hit = hit_test(rects, h.x, h.y);
        EXPECT_EQ(hit.kind, h.kind) << h.x << "," << h.y;
        // The indexes have no meaning for a miss, so the zeros in those rows are not compared.
        if (hit.kind != Hit::Kind::none) {
            EXPECT_EQ(hit.category, h.category) << h.x << "," << h.y;
            EXPECT_EQ(hit.tool, h.tool) << h.x << "," << h.y;
        }
    }
}

TEST(PaletteRules, LongCaptionsInTheLayout)
{
    std::vector<CategoryEntry> categories = {
        {wide_text("A category with a long caption"), true, {{wide_text("A tool with a long caption"), 0, 0, false}}},
    };
    PaletteLayout layout = lay_out(categories, 120, 5, bold_text, plain_text);
    // Header: from 24, ending by 110; tools: from 35, ending by 105.
    EXPECT_LE(24 + bold_text(layout.categories[0].caption).width, 110);
    // From 35 to 105 there are 70 pixels, room for 11 plain characters, and the caption has 26, so
    // it has to be shortened.
    EXPECT_LE(35 + plain_text(layout.categories[0].tools[0].caption).width, 105);
    EXPECT_EQ(utf8_text(layout.categories[0].tools[0].caption).substr(utf8_text(layout.categories[0].tools[0].caption).size() - 3),
              "...");
}

TEST(PaletteRules, KeyMoves)
{
    using P = Position;
    struct KeyCase {
        const char* name;
        // The number of tools in each category; a Position is a category index followed by a tool
        // index.
        std::vector<std::size_t> counts;
        std::optional<P> selected;
        Key key;
        // Tells whether the palette keeps the key, which is separate from whether the selection
        // moves: down at the very end is consumed and selects nothing.
        bool consumed;
        std::optional<P> select;
    };
    const KeyCase cases[] = {
        {"down within a category", {3, 2}, P{0, 0}, Key::down, true, P{0, 1}},
        {"down into the next category", {3, 2}, P{0, 2}, Key::down, true, P{1, 0}},
        {"down to an empty category", {3, 0, 2}, P{0, 2}, Key::down, true, std::nullopt},
        {"down at the very end", {3, 2}, P{1, 1}, Key::down, true, std::nullopt},
        {"up within a category", {3, 2}, P{1, 1}, Key::up, true, P{1, 0}},
        {"up into the previous category", {3, 2}, P{1, 0}, Key::up, true, P{0, 2}},
        {"up at the very start", {3, 2}, P{0, 0}, Key::up, true, std::nullopt},
        {"up over an empty category", {3, 0, 2}, P{2, 0}, Key::up, true, std::nullopt},
        {"page up from the second category", {3, 2}, P{1, 1}, Key::page_up, true, P{0, 2}},
        {"page up in the first category", {3, 2}, P{0, 1}, Key::page_up, true, std::nullopt},
        {"page down", {3, 2}, P{0, 1}, Key::page_down, true, P{1, 0}},
        {"page down to an empty category", {3, 0}, P{0, 1}, Key::page_down, true, std::nullopt},
        {"page down in the last category", {3, 2}, P{1, 0}, Key::page_down, true, std::nullopt},
        {"space with a selection goes on", {3, 2}, P{0, 0}, Key::space, false, std::nullopt},
        {"another key goes on", {3, 2}, P{0, 0}, Key::other, false, std::nullopt},
        {"space with nothing selected", {3, 2}, std::nullopt, Key::space, true, P{0, 0}},
        {"down with nothing selected", {3, 2}, std::nullopt, Key::down, true, P{0, 0}},
        {"space with an empty first category", {0, 2}, std::nullopt, Key::space, true, std::nullopt},
        {"another key with nothing selected", {3}, std::nullopt, Key::other, false, std::nullopt},
        {"no categories", {}, std::nullopt, Key::down, false, std::nullopt},
    };
    // Page up goes to the last tool of the previous category, so with counts {3, 2} it leads from
    // {1, 1} to {0, 2}. Page down goes to the first tool of the next one. An empty neighbour is
    // not skipped: with {3, 0, 2}, down from {0, 2} stays put even though the third category has
    // tools.
    for (const auto& c : cases) {
        KeyMove move = move_for_key(c.counts, c.selected, c.key);
        EXPECT_EQ(move.consumed, c.consumed) << c.name;
        EXPECT_EQ(move.select, c.select) << c.name;
    }
}

TEST(PaletteRules, StateTextRoundTrip)
{
    // The second caption holds quotes and a character outside ASCII, so writing must escape both
    // and reading must restore them.
    std::vector<CategoryState> states = {{wide_text("Loggers"), true}, {wide_text("Radios \"long\" \xc3\xa9"), false}};
    StrAsc text = format_state(states);
    EXPECT_EQ(text.to_string(),
              "{\"categories\": [{\"caption\": \"Loggers\",\"open\": true},"
              "{\"caption\": \"Radios \\\"long\\\" \\u00e9\",\"open\": false}]}");
    std::vector<CategoryState> back = parse_state(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(utf8_text(back[1].caption), "Radios \"long\" \xc3\xa9");
    EXPECT_FALSE(back[1].open);
    EXPECT_TRUE(back[0].open);
    EXPECT_TRUE(parse_state(format_state({})).empty());
}

TEST(PaletteRules, StateTextsThatCannotBeRead)
{
    struct StateCase {
        const char* name;
        std::string text;
        // How many categories are read; bad text gives fewer entries or none, not an error.
        std::size_t entries;
    };
    std::string good = "{\"categories\":[{\"caption\":\"A\",\"open\":false},{\"caption\":\"B\",\"open\":true}]}";
    const StateCase cases[] = {
        {"not JSON", "radios open", 0},
        {"empty", "", 0},
        {"cut short", good.substr(0, good.size() / 2), 0},
        {"an array", "[1,2]", 0},
        {"no categories", "{\"other\":[]}", 0},
        {"categories not an array", "{\"categories\":{}}", 0},
        {"an element not an object", "{\"categories\":[{\"caption\":\"A\",\"open\":false},3,"
                                     "{\"caption\":\"B\",\"open\":true}]}", 1},
        {"open not boolean", "{\"categories\":[{\"caption\":\"A\",\"open\":\"yes\"}]}", 0},
        {"caption missing", "{\"categories\":[{\"open\":true}]}", 0},
        {"caption a number", "{\"categories\":[{\"caption\":1,\"open\":true}]}", 0},
        {"nested without end", "{\"categories\":" + std::string(100000, '['), 0},
        {"huge", "{\"categories\":[" + std::string(1 << 20, ' ') + "]}", 0},
    };
    // Reading stops at the first bad element and keeps what came before it: with a 3 between A and
    // B, A survives and B is lost. Text that is broken as JSON gives nothing, even if its start
    // was well formed. The 100000 open brackets must be turned down without running out of stack.
    for (const auto& c : cases)
        EXPECT_EQ(parse_state(StrAsc(c.text.c_str())).size(), c.entries) << c.name;
}
