/*
 * Builds the text handed to dot from the graph model, parses the plain text dot returns, and moves
 * the model's nodes accordingly. A pass runs in that order: write_dot_text names each node by its
 * decimal address, read_plain_layout turns dot's inches into pixels with the vertical axis
 * pointing down, and apply_layout finds the nodes again by those addresses. Reading never touches
 * the model, so a bad line costs only its own entry. What carries over from one pass to the next
 * is each node's position and its settled flag, from which apply_layout works out how far dot has
 * shifted the picture.
 */
#include "apps/strandview/core/layout_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <map>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace Strandview {

namespace {

// In pixels; serves both as a position and as the shift between two positions.
struct LayoutPoint {
    double x;
    double y;
};

// Beyond this a coordinate or size in pixels is not a layout of ours.
constexpr double max_pixels = 1.0e6;

// Adds the quotes but escapes nothing, so a value that comes from outside must have gone through
// dot_escape first, as the font name does in make_graph_attributes.
std::string quoted_value(const char* name, const std::string& value)
{
    return std::string(name) + " = \"" + value + "\"\n";
}

// The classic locale keeps the decimal sign a point and adds no digit grouping: under another
// locale 12.5 could come out as 12,5, and the comma is what separates x from y in a "pos" value.
// The stream's default precision gives six significant digits, so 1234.5678 is written as 1234.57.
std::string number_text(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Succeeds only when the number takes up the whole text: "12" is read, while "12x", " 12", "+12"
// and an empty text are refused. For "12x" the value has already been set to 12, so callers must
// look at the result before they use it.
bool parse_integer(const std::string& text, long long& value)
{
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool parse_double(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan", which would pass the later comparisons in
    // unexpected ways; the finite test refuses them here.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// A coordinate or size in pixels, or nothing when it is out of all reason.
std::optional<double> to_pixels(const std::string& inches, double ppi)
{
    double value = 0;
    if (!parse_double(inches, value))
        return std::nullopt;
    value *= ppi;
    // Checked after the multiplication, since the limit is in pixels. It also keeps the later
    // conversions of width and height to int4 within range.
    if (!std::isfinite(value) || std::fabs(value) > max_pixels)
        return std::nullopt;
    return value;
}

// Gives a whole number from 0 to size - 1. Without a positive size there is nothing to divide by,
// so the answer is 0; an empty random source also gives 0.
double random_within(const RandomSource& random, int4 size)
{
    if (size <= 0)
        return 0.0;
    int number = random ? random() : 0;
    if (number < 0)
        number = -number;
    return double(number % size);
}

} // namespace

GraphAttributes make_graph_attributes(int point_size, const std::string& face_name)
{
    std::string size = std::to_string(point_size);
    std::string face = dot_escape(face_name);
    GraphAttributes blocks;
    // The graph block is left open here, unlike the two after it: write_dot_text adds the closing
    // bracket, and whoever uses the block elsewhere must do the same.
    blocks.graph = "graph [\n" + quoted_value("overlap", "false") + quoted_value("orientation", "portrait") +
                   quoted_value("epsilon", ".001") + quoted_value("splines", "false") +
                   quoted_value("pack", "false") + quoted_value("sep", ".25");
    blocks.node = "node [\n" + quoted_value("fontsize", size) + quoted_value("fontname", face) +
                  quoted_value("shape", "rectangle") + "]\n";
    blocks.edge = "edge [\n" + quoted_value("fontsize", size) + quoted_value("fontname", face) +
                  quoted_value("splines", "false") + "]\n";
    return blocks;
}

std::string dot_escape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        // The cast matters where char is signed: the bytes of a UTF-8 letter beyond ASCII are
        // negative there and would all count as below 0x20, turning the letter into spaces.
        escaped += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return escaped;
}

std::string link_label(const GraphLink& link) { return std::to_string(link.response_time); }

// Nodes and edges are named by address rather than by label, so two devices of the same name stay
// two nodes, and read_plain_layout can get the address back as a plain integer.
std::string write_dot_text(const GraphModel& model, const GraphAttributes& attributes)
{
    std::string out = "graph \"g\" {\n" + attributes.graph + "]\n" + attributes.node + attributes.edge;
    for (const GraphNode& node : model.nodes()) {
        std::string address = std::to_string(node.record.address);
        out += "\"" + address + "\" [\n";
        out += "label = ";
        out += "\"  " + address + "  ";
        if (node.record.has_device)
            out += dot_escape(node.record.device_name) + " ";
        out += " \"\n";
        if (node.locked) {
            // The exclamation mark asks dot to keep the node at this position. apply_layout skips
            // locked nodes in any case, so the position matters for how the others are arranged
            // around them.
            out += "pos = \"" + number_text(node.x) + "," + number_text(node.y) + "!\"\n";
            out += "pin = \"true\"\n";
        }
        out += "];\n";
    }
    for (const GraphLink& link : model.links()) {
        out += "\"" + std::to_string(link.first) + "\" -- \"" + std::to_string(link.second) + "\" [\n";
        out += "label = \"" + link_label(link) + "\"\n";
        out += "];\n";
    }
    out += "}\n";
    return out;
}

// Walks the line once, collecting characters until a space outside quotes or a quote ends the
// field. For node "12" 1.5 the space ends "node", the closing quote ends "12", the space after it
// finds nothing collected and adds nothing, and the end of the line adds "1.5". A quote that is
// never closed makes the rest of the line one field.
std::vector<std::string> split_plain_fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    char previous = 0;
    for (char c : line) {
        if (c == '"') {
            // Closing adds the field even when empty; opening keeps what
            // stood right before the quote.
            if (quoted || !field.empty())
                fields.push_back(field);
            quoted = !quoted;
            field.clear();
        } else if (c != ' ' || quoted) {
            field += c;
        } else {
            if (previous != ' ' && !field.empty())
                fields.push_back(field);
            field.clear();
        }
        previous = c;
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}

// Handles lines strictly in order, and a node's vertical place is worked out from the height known
// at that moment, so the "graph" line has to come before the nodes. A rejected "graph" line leaves
// the earlier size in force.
PlainLayout read_plain_layout(const std::string& text, double ppi_x, double ppi_y, const RandomSource& random)
{
    PlainLayout layout;
    int4 graph_width = 0;
    int4 graph_height = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Carriage returns go before the comparison with "stop", or output with CR LF line ends
        // would never match it.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (line == "stop")
            break;
        std::vector<std::string> fields = split_plain_fields(line);
        if (fields.empty())
            continue;
        const std::string& kind = fields[0];
        if (kind == "graph") {
            // Field 1 of a "graph" line is the scale, which is not used; width and height are
            // fields 2 and 3.
            std::optional<double> width = fields.size() > 3 ? to_pixels(fields[2], ppi_x) : std::nullopt;
            std::optional<double> height = fields.size() > 3 ? to_pixels(fields[3], ppi_y) : std::nullopt;
            if (!width || !height || *width < 0 || *height < 0) {
                ++layout.bad_lines;
                continue;
            }
            graph_width = int4(*width);
            graph_height = int4(*height);
            layout.width = graph_width;
            layout.height = graph_height;
        } else if (kind == "node") {
            long long address = 0;
            std::optional<double> x = fields.size() > 3 ? to_pixels(fields[2], ppi_x) : std::nullopt;
            std::optional<double> up = fields.size() > 3 ? to_pixels(fields[3], ppi_y) : std::nullopt;
            if (!x || !up || !parse_integer(fields[1], address)) {
                ++layout.bad_lines;
                continue;
            }
            // Turns the axis round: at 96 pixels per inch, a graph 2 inches high is 192 pixels,
            // and a centre 0.5 inches up (48 pixels) lands at 192 - 48 = 144 from the top. With no
            // height known, a centre above zero comes out negative and random_within makes it 0.
            double y = graph_height - *up;
            double place_x = *x < 0 ? random_within(random, graph_width) : *x;
            double place_y = y < 0 ? random_within(random, graph_height) : y;
            PlainLayout::Place place{uint2(address & 0xFFFF), place_x, place_y};
            // The box's size, which the placing keeps clear of its neighbours.
            std::optional<double> box_width = fields.size() > 5 ? to_pixels(fields[4], ppi_x) : std::nullopt;
            std::optional<double> box_height = fields.size() > 5 ? to_pixels(fields[5], ppi_y) : std::nullopt;
            // A missing or unreadable size does not reject the node: it is still placed, with a
            // box of 0 by 0, and the line is not counted as bad.
            if (box_width && box_height && *box_width >= 0 && *box_height >= 0) {
                place.width = *box_width;
                place.height = *box_height;
            }
            layout.places.push_back(place);
        } else if (kind == "edge") {
            long long tail = 0;
            long long head = 0;
            long long points = 0;
            // The point count is held below the number of fields before it is doubled, so a huge
            // count cannot wrap round to a small index.
            bool read = fields.size() > 3 && parse_integer(fields[1], tail) && parse_integer(fields[2], head) &&
                        parse_integer(fields[3], points) && points >= 0 &&
                        std::size_t(points) < fields.size();
            // An edge line has its name, two ends and the point count in fields 0 to 3, then two
            // coordinates per point, then the label: with 4 points the label is field 4 + 8 = 12.
            std::size_t label_at = read ? 4 + 2 * std::size_t(points) : 0;
            if (!read || label_at >= fields.size()) {
                ++layout.bad_lines;
                continue;
            }
            layout.labels.push_back({uint2(tail & 0xFFFF), uint2(head & 0xFFFF), fields[label_at]});
        }
    }
    return layout;
}

namespace {

// A node the layout places: where it stands and where dot puts it.
struct LaidOutNode {
    GraphNode* node;
    const PlainLayout::Place* place;
};

// The shift most settled nodes share, to the pixel (on a tie the smaller);
// none when no node is settled.
LayoutPoint shared_shift(const std::vector<LaidOutNode>& nodes)
{
    std::map<std::pair<long long, long long>, std::size_t> counts;
    // Rounding to whole pixels lets nodes whose shifts differ by a fraction count as sharing one.
    // A node dot puts at (130, 50) that stands at (100, 50) votes for (30, 0).
    for (const LaidOutNode& item : nodes)
        if (item.node->settled)
            ++counts[{std::llround(item.place->x - item.node->x), std::llround(item.place->y - item.node->y)}];
    std::pair<long long, long long> best{0, 0};
    std::size_t most = 0;
    for (const auto& [shift, count] : counts) {
        auto size = [](const std::pair<long long, long long>& s) { return s.first * s.first + s.second * s.second; };
        if (count > most || (count == most && size(shift) < size(best))) {
            best = shift;
            most = count;
        }
    }
    return {double(best.first), double(best.second)};
}

} // namespace

AppliedLayout apply_layout(GraphModel& model, const PlainLayout& layout)
{
    AppliedLayout applied;
    // Holds pointers into the model's nodes and into layout.places, so neither may gain or lose
    // elements before this function returns.
    std::vector<LaidOutNode> nodes;
    std::unordered_map<uint2, std::size_t> seen;
    for (const PlainLayout::Place& place : layout.places) {
        GraphNode* node = model.find_node(place.address);
        if (!node || node->locked)
            continue;
        // A node named twice takes its last place.
        auto [at, fresh] = seen.emplace(place.address, nodes.size());
        if (fresh)
            nodes.push_back({node, &place});
        else
            nodes[at->second].place = &place;
    }
    // With no settled node the shift is (0, 0) and dot's places are taken as they are. With a
    // shift of (30, 0), a new node dot puts at (200, 80) goes to (170, 80).
    const LayoutPoint shift = shared_shift(nodes);
    auto shifted = [&](const LaidOutNode& item) { return LayoutPoint{item.place->x - shift.x, item.place->y - shift.y}; };
    // Settled nodes where they stand, the others at dot's places less the
    // shift: unless one of those would lie on a kept node.
    constexpr double gap = 4.0;
    // Compares doubled distances between centres with the sum of the full sizes, which avoids
    // halving each box. Two boxes 40 pixels wide are too close sideways when their centres are
    // less than 44 apart, and they overlap only if they are too close both ways.
    auto overlaps = [&](const LayoutPoint& a, const PlainLayout::Place& a_box, const LayoutPoint& b,
                        const PlainLayout::Place& b_box) {
        return std::fabs(a.x - b.x) * 2 < a_box.width + b_box.width + 2 * gap &&
               std::fabs(a.y - b.y) * 2 < a_box.height + b_box.height + 2 * gap;
    };
    // The kept nodes in cells as large as the largest box and the gap, so a
    // moving node is checked against those of its cell and the cells round
    // it only (against every kept node, a network's first layout was
    // quadratic).
    double cell_width = 1.0;
    double cell_height = 1.0;
    for (const LaidOutNode& kept : nodes)
        if (kept.node->settled) {
            cell_width = std::max(cell_width, kept.place->width + 2 * gap);
            cell_height = std::max(cell_height, kept.place->height + 2 * gap);
        }
    auto cell_of = [&](double x, double y) {
        return std::pair<long long, long long>{std::llround(std::floor(x / cell_width)),
                                               std::llround(std::floor(y / cell_height))};
    };
    // Keeps pointers to elements of nodes, which must not grow from here on.
    std::map<std::pair<long long, long long>, std::vector<const LaidOutNode*>> cells;
    for (const LaidOutNode& kept : nodes)
        if (kept.node->settled && std::isfinite(kept.node->x) && std::isfinite(kept.node->y))
            cells[cell_of(kept.node->x, kept.node->y)].push_back(&kept);
    bool keep_settled = true;
    for (const LaidOutNode& moving : nodes) {
        // Moving nodes are checked against kept ones only, not against each other: they all take
        // the same shift, so they keep the distances dot gave them.
        if (moving.node->settled || cells.empty())
            continue;
        const LayoutPoint place = shifted(moving);
        if (!std::isfinite(place.x) || !std::isfinite(place.y))
            continue;
        // Wider than every kept box: its half reaches further than a cell.
        const long long reach_x = 1 + std::llround(std::ceil(moving.place->width / cell_width));
        const long long reach_y = 1 + std::llround(std::ceil(moving.place->height / cell_height));
        const auto [cx, cy] = cell_of(place.x, place.y);
        for (long long x = cx - reach_x; x <= cx + reach_x && keep_settled; ++x)
            for (long long y = cy - reach_y; y <= cy + reach_y && keep_settled; ++y) {
                auto found = cells.find({x, y});
                if (found == cells.end())
                    continue;
                for (const LaidOutNode* kept : found->second)
                    if (overlaps(place, *moving.place, LayoutPoint{kept->node->x, kept->node->y}, *kept->place)) {
                        // One overlap decides for the whole layout; the loop conditions and the
                        // check below then end the search.
                        keep_settled = false;
                        break;
                    }
            }
        if (!keep_settled)
            break;
    }
    for (const LaidOutNode& item : nodes) {
        LayoutPoint place = shifted(item);
        // The shift is rounded to whole pixels, so a node that went along with it can still differ
        // by a fraction of one; the tolerance keeps such a node from being nudged a little in
        // every pass.
        const bool stays = item.node->settled && (keep_settled || (std::fabs(place.x - item.node->x) < 1.0 &&
                                                                   std::fabs(place.y - item.node->y) < 1.0));
        if (!stays) {
            item.node->x = place.x;
            item.node->y = place.y;
        }
        // Set only after the decision above, which still needs to know whether an earlier pass had
        // placed the node.
        item.node->settled = true;
        applied.placed.push_back(item.node->record.address);
    }
    // The first link joining each two nodes, found once for every label (a
    // search of the links for each was quadratic in a big network).
    auto pair_key = [](uint2 a, uint2 b) { return (uint4(std::min(a, b)) << 16) | std::max(a, b); };
    std::unordered_map<uint4, GraphLink*> first_link;
    first_link.reserve(model.links().size());
    // emplace leaves an existing entry alone, so of several links between the same two nodes the
    // one made earliest is found.
    for (GraphLink& link : model.links())
        first_link.emplace(pair_key(link.first, link.second), &link);
    for (const PlainLayout::Label& label : layout.labels) {
        auto found = first_link.find(pair_key(label.tail, label.head));
        GraphLink* link = found == first_link.end() ? nullptr : found->second;
        if (link && link->text != label.text) {
            link->text = label.text;
            applied.relabelled.push_back(link->id);
        }
    }
    return applied;
}

unsigned layout_limit_from(const char* setting)
{
    if (setting == nullptr || *setting == '\0')
        return default_layout_limit_ms;
    unsigned long long value = 0;
    for (const char* c = setting; *c != '\0'; ++c) {
        // Testing the value before each further digit stops it growing past 36000009, so even a
        // very long row of digits cannot overflow. "45000" gives 45000, while "5000" and "45000 "
        // both give the default.
        if (*c < '0' || *c > '9' || value > 3600000)
            return default_layout_limit_ms;
        value = value * 10 + unsigned(*c - '0');
    }
    return value >= default_layout_limit_ms && value <= 3600000 ? unsigned(value) : default_layout_limit_ms;
}

} // namespace Strandview
