#include "apps/strandview/core/node_list_rules.h"

#include <algorithm>
#include <numeric>

namespace Strandview {

const std::vector<int4>& node_picture_codes()
{
    static const std::vector<int4> codes = {44, 40, 43, 42, 52, 41, 63, 54, 60, 64, -1, 45, 67, 66, 71, 73, 0};
    return codes;
}

std::string node_list_text(const NodeRecord& record, bool sort_by_name)
{
    std::string address = " [" + std::to_string(record.address) + "] ";
    if (sort_by_name) {
        std::string text;
        if (record.has_device && !record.device_name.empty())
            text = record.device_name + " ";
        return text + address;
    }
    if (record.has_device)
        address += record.device_name + " ";
    return address;
}

int4 node_picture_code(const NodeRecord& record)
{
    if (record.has_device) {
        const auto& codes = node_picture_codes();
        // A record of type -1 is the server's own and shows the server's picture.
        bool listed = std::find(codes.begin(), codes.end(), record.device_type) != codes.end();
        return listed ? record.device_type : 0;
    }
    return record.is_server ? -1 : 0;
}

std::vector<std::size_t> node_list_order(const GraphModel& model, bool sort_by_name)
{
    std::vector<std::size_t> order(model.nodes().size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    if (sort_by_name) {
        std::vector<std::string> texts;
        for (const GraphNode& node : model.nodes())
            texts.push_back(node_list_text(node.record, true));
        std::stable_sort(order.begin(), order.end(),
                         [&texts](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
    }
    return order;
}

const std::string& TypeAhead::add(char32_t character, std::int64_t now_ms)
{
    if (now_ms - last_ms > pause_ms)
        typed.clear();
    last_ms = now_ms;
    // As UTF-8, so a name's letters beyond ASCII are typed as they stand.
    if (character < 0x80) {
        typed += char(character);
    } else if (character < 0x800) {
        typed += char(0xC0 | (character >> 6));
        typed += char(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        typed += char(0xE0 | (character >> 12));
        typed += char(0x80 | ((character >> 6) & 0x3F));
        typed += char(0x80 | (character & 0x3F));
    } else if (character < 0x110000) {
        typed += char(0xF0 | (character >> 18));
        typed += char(0x80 | ((character >> 12) & 0x3F));
        typed += char(0x80 | ((character >> 6) & 0x3F));
        typed += char(0x80 | (character & 0x3F));
    }
    return typed;
}

namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool starts_with_no_case(const std::string& text, const std::string& start)
{
    if (start.size() > text.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (lower_ascii(text[i]) != lower_ascii(start[i]))
            return false;
    return true;
}

} // namespace

bool node_matches_typed(const NodeRecord& record, const std::string& typed)
{
    if (typed.empty())
        return false;
    if (std::to_string(record.address).rfind(typed, 0) == 0)
        return true;
    return record.has_device && starts_with_no_case(record.device_name, typed);
}

std::optional<std::size_t> type_ahead_match(const std::vector<const NodeRecord*>& in_order,
                                            std::optional<std::size_t> from, const std::string& typed)
{
    const std::size_t count = in_order.size();
    if (count == 0 || typed.empty())
        return std::nullopt;
    // The first character of a search moves on; more narrow where it is.
    std::size_t start = 0;
    if (from && *from < count)
        start = typed.size() == 1 ? (*from + 1) % count : *from;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = (start + i) % count;
        if (in_order[at] && node_matches_typed(*in_order[at], typed))
            return at;
    }
    return std::nullopt;
}

} // namespace Strandview
