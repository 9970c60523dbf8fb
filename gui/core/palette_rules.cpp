#include "gui/core/palette_rules.h"

#include "foundation/json.h"

#include <algorithm>
#include <sstream>

namespace Tev::Gui::PaletteRules {

namespace {

bool caption_less(const StrUni& a, const StrUni& b) { return a.view() < b.view(); }

bool category_less(const CategoryKey& a, const CategoryKey& b)
{
    if (a.order != b.order)
        return a.order < b.order;
    return caption_less(a.caption, b.caption);
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The caption without its last four characters, "..." in their place; a
// surrogate pair is never cut in two.
StrUni shortened(const StrUni& caption)
{
    std::u16string_view units = caption.view();
    std::size_t keep = units.size() - 4;
    if (keep > 0 && is_high_surrogate(units[keep - 1]))
        --keep;
    StrUni result(units.data(), uint4(keep));
    result.append(u"...", 3);
    return result;
}

ToolPlace place_tool(const ToolEntry& tool, int x, int y, int width, int margin, const Measure& measure)
{
    ToolPlace place;
    TextSize text = measure(tool.caption);
    int height = 2 * margin + std::max(tool.icon_height, text.height);
    place.row = {x, y, width, height};
    place.icon_x = x + 2 * margin;
    place.icon_y = y + height / 2 - tool.icon_height / 2;
    place.caption_x = 2 * x + 3 * margin + tool.icon_width;
    place.caption = fit_caption(tool.caption, place.caption_x, width, measure);
    place.caption_y = y + height / 2 - measure(place.caption).height / 2;
    return place;
}

} // namespace

int automatic_category_id(std::optional<int> last_category_id)
{
    if (!last_category_id || *last_category_id < 1)
        return 1;
    return *last_category_id + 1;
}

int automatic_tool_id(const std::vector<int>& tool_ids)
{
    if (tool_ids.empty())
        return 1;
    return *std::max_element(tool_ids.begin(), tool_ids.end()) + 1;
}

std::size_t category_position(const std::vector<CategoryKey>& categories, const CategoryKey& added)
{
    auto after = std::find_if(categories.begin(), categories.end(),
                              [&](const CategoryKey& existing) { return category_less(added, existing); });
    return static_cast<std::size_t>(after - categories.begin());
}

std::size_t tool_position(const std::vector<StrUni>& captions, const StrUni& added)
{
    auto after = std::find_if(captions.begin(), captions.end(),
                              [&](const StrUni& existing) { return caption_less(added, existing); });
    return static_cast<std::size_t>(after - captions.begin());
}

StrUni fit_caption(const StrUni& caption, int x, int limit, const Measure& measure)
{
    StrUni text = caption;
    while (x + measure(text).width > limit && text.length() >= 4)
        text = shortened(text);
    return text;
}

PaletteLayout lay_out(const std::vector<CategoryEntry>& categories, int client_width, int margin,
                      const Measure& header_font, const Measure& tool_font)
{
    PaletteLayout layout;
    const int x = margin;
    const int width = client_width - 2 * margin;
    int y = 0;
    for (const CategoryEntry& category : categories) {
        CategoryPlace place;
        TextSize text = header_font(category.caption);
        int header_height = 2 * margin + std::max(category_icon_size, text.height);
        place.header = {x, y, width, header_height};
        place.icon_x = 2 * margin;
        place.icon_y = y + header_height / 2 - category_icon_size / 2;
        place.caption_x = 3 * margin + category_icon_size;
        place.caption = fit_caption(category.caption, place.caption_x, width, header_font);
        place.caption_y = y + header_height / 2 - header_font(place.caption).height / 2;
        place.height = header_height;
        for (const ToolEntry& tool : category.tools) {
            if (category.open || tool.selected) {
                ToolPlace row = place_tool(tool, x + margin, y + place.height, width - margin, margin, tool_font);
                place.height += row.row.height;
                place.tools.push_back(std::move(row));
            } else {
                place.tools.emplace_back();
            }
        }
        y += place.height;
        layout.categories.push_back(std::move(place));
    }
    layout.height = y;
    return layout;
}

Hit hit_test(const std::vector<CategoryRects>& categories, int x, int y)
{
    for (std::size_t c = 0; c < categories.size(); ++c) {
        if (categories[c].header.contains(x, y))
            return {Hit::Kind::header, c, 0};
        const auto& tools = categories[c].tools;
        for (std::size_t t = 0; t < tools.size(); ++t)
            if (tools[t].width > 0 && tools[t].height > 0 && tools[t].contains(x, y))
                return {Hit::Kind::tool, c, t};
    }
    return {};
}

KeyMove move_for_key(const std::vector<std::size_t>& tool_counts, std::optional<Position> selected, Key key)
{
    if (tool_counts.empty())
        return {};
    if (!selected) {
        if (key == Key::other)
            return {};
        KeyMove move{true, std::nullopt};
        if (tool_counts.front() > 0)
            move.select = Position{0, 0};
        return move;
    }
    std::size_t c = selected->category;
    std::size_t t = selected->tool;
    bool has_previous = c > 0 && tool_counts[c - 1] > 0;
    bool has_next = c + 1 < tool_counts.size() && tool_counts[c + 1] > 0;
    std::optional<Position> to;
    switch (key) {
    case Key::up:
        if (t > 0)
            to = Position{c, t - 1};
        else if (has_previous)
            to = Position{c - 1, tool_counts[c - 1] - 1};
        break;
    case Key::down:
        if (t + 1 < tool_counts[c])
            to = Position{c, t + 1};
        else if (has_next)
            to = Position{c + 1, 0};
        break;
    case Key::page_up:
        if (has_previous)
            to = Position{c - 1, tool_counts[c - 1] - 1};
        break;
    case Key::page_down:
        if (has_next)
            to = Position{c + 1, 0};
        break;
    case Key::space:
    case Key::other:
        return {};
    }
    KeyMove move{true, std::nullopt};
    if (to && !(*to == *selected))
        move.select = to;
    return move;
}

StrAsc format_state(const std::vector<CategoryState>& categories)
{
    Json::Object document;
    SharedPtr<Json::Array> list(new Json::Array);
    for (const CategoryState& category : categories) {
        SharedPtr<Json::Object> entry(new Json::Object);
        entry->set_property("caption", Json::ValueHandle(new Json::String(category.caption.to_utf8())));
        entry->set_property("open", Json::ValueHandle(new Json::Boolean(category.open)));
        list->push_back(entry);
    }
    document.set_property("categories", list);
    std::ostringstream out;
    document.format(out);
    return StrAsc(out.str());
}

std::vector<CategoryState> parse_state(const StrAsc& text)
{
    std::vector<CategoryState> states;
    Json::Object document;
    try {
        std::istringstream in(text.to_string());
        document.parse(in);
    } catch (const std::exception&) {
        return states;
    }
    auto categories = document.find("categories");
    if (categories == document.end() || categories->second.get_rep() == nullptr ||
        categories->second->get_type() != Json::type_array)
        return states;
    const auto& list = static_cast<const Json::Array&>(*categories->second);
    for (const Json::ValueHandle& element : list) {
        if (element.get_rep() == nullptr || element->get_type() != Json::type_object)
            break;
        const auto& entry = static_cast<const Json::Object&>(*element);
        auto caption = entry.find("caption");
        auto open = entry.find("open");
        if (caption == entry.end() || open == entry.end() || caption->second.get_rep() == nullptr ||
            open->second.get_rep() == nullptr || caption->second->get_type() != Json::type_string ||
            open->second->get_type() != Json::type_boolean)
            break;
        // A date reports the string type but is never read from a text.
        const auto* caption_text = dynamic_cast<const Json::String*>(caption->second.get_rep());
        if (caption_text == nullptr)
            break;
        states.push_back({StrUni(caption_text->get_value(), true),
                          static_cast<const Json::Boolean&>(*open->second).get_value()});
    }
    return states;
}

} // namespace Tev::Gui::PaletteRules
