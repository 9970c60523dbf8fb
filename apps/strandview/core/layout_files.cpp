#include "apps/strandview/core/layout_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace Strandview {

namespace {

// Beyond this a coordinate or size in pixels is not a layout of ours.
constexpr double max_pixels = 1.0e6;

std::string quoted_value(const char* name, const std::string& value)
{
    return std::string(name) + " = \"" + value + "\"\n";
}

std::string number_text(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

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
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// A coordinate or size in pixels, or nothing when it is out of all reason.
std::optional<double> to_pixels(const std::string& inches, double ppi)
{
    double value = 0;
    if (!parse_double(inches, value))
        return std::nullopt;
    value *= ppi;
    if (!std::isfinite(value) || std::fabs(value) > max_pixels)
        return std::nullopt;
    return value;
}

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
        escaped += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return escaped;
}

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
            out += "pos = \"" + number_text(node.x) + "," + number_text(node.y) + "!\"\n";
            out += "pin = \"true\"\n";
        }
        out += "];\n";
    }
    for (const GraphLink& link : model.links()) {
        out += "\"" + std::to_string(link.first) + "\" -- \"" + std::to_string(link.second) + "\" [\n";
        out += "label = \"" + std::to_string(link.response_time) + "\"\n";
        out += "];\n";
    }
    out += "}\n";
    return out;
}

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
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (line == "stop")
            break;
        std::vector<std::string> fields = split_plain_fields(line);
        if (fields.empty())
            continue;
        const std::string& kind = fields[0];
        if (kind == "graph") {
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
            double y = graph_height - *up;
            double place_x = *x < 0 ? random_within(random, graph_width) : *x;
            double place_y = y < 0 ? random_within(random, graph_height) : y;
            layout.places.push_back({uint2(address & 0xFFFF), place_x, place_y});
        } else if (kind == "edge") {
            long long tail = 0;
            long long head = 0;
            long long points = 0;
            bool read = fields.size() > 3 && parse_integer(fields[1], tail) && parse_integer(fields[2], head) &&
                        parse_integer(fields[3], points) && points >= 0 &&
                        std::size_t(points) < fields.size();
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

AppliedLayout apply_layout(GraphModel& model, const PlainLayout& layout)
{
    AppliedLayout applied;
    for (const PlainLayout::Place& place : layout.places) {
        GraphNode* node = model.find_node(place.address);
        if (!node || node->locked)
            continue;
        node->x = place.x;
        node->y = place.y;
        applied.placed.push_back(place.address);
    }
    for (const PlainLayout::Label& label : layout.labels) {
        GraphLink* link = model.find_link(label.tail, label.head);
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
        if (*c < '0' || *c > '9' || value > 3600000)
            return default_layout_limit_ms;
        value = value * 10 + unsigned(*c - '0');
    }
    return value >= default_layout_limit_ms && value <= 3600000 ? unsigned(value) : default_layout_limit_ms;
}

} // namespace Strandview
