// The files of a layout pass, without the toolkit: the graph written in
// dot's language ("temp.dot") and dot's plain output ("temp.stv") read
// back and applied to the graph model.
//
// Written: the three attribute blocks, one node per model node (locked
// nodes with their position, pinned), one edge per link labelled with its
// response time. Device and font names are escaped (a backslash before a
// quote or a backslash; control characters become spaces), so no name can
// end its string early or add to the graph.
//
// Read: one line at a time, fields split at spaces outside double quotes
// (quotes are never part of a field; an empty quoted field is a field),
// until a line "stop". "graph" gives the size in inches, "node" a centre
// in inches with the vertical axis pointing up and its box's size, "edge"
// its label; other
// lines are ignored, and so is any line whose fields are missing, not
// numbers or absurdly large (dot's output is trusted no further).
#pragma once

#include "apps/strandview/core/graph_model.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Strandview {

struct GraphAttributes {
    std::string graph;   // without its closing bracket
    std::string node;
    std::string edge;
};

GraphAttributes make_graph_attributes(int point_size, const std::string& face_name);

// A name as it may stand between double quotes in a dot file.
std::string dot_escape(const std::string& text);

// A link's label as written, which dot gives back and a pass shows.
std::string link_label(const GraphLink& link);

// The whole input file, line ends LF.
std::string write_dot_text(const GraphModel& model, const GraphAttributes& attributes);

// How long dot may take before a pass is stopped: 30000 ms, or the
// milliseconds the setting TEV_LAYOUT_LIMIT_MS gives (digits alone, at
// least 30000 and at most 3600000; a shorter, longer or unreadable one
// leaves the 30000 ms).
inline constexpr unsigned default_layout_limit_ms = 30000;
unsigned layout_limit_from(const char* setting);

std::vector<std::string> split_plain_fields(const std::string& line);

struct PlainLayout {
    struct Place {
        uint2 address;
        double x;
        double y;
        // The box dot gave it, in pixels (0 when the line has none).
        double width = 0;
        double height = 0;
    };
    struct Label {
        uint2 tail;
        uint2 head;
        std::string text;
    };
    // Pixels, from the last "graph" line.
    std::optional<int4> width;
    std::optional<int4> height;
    std::vector<Place> places;
    std::vector<Label> labels;
    // Lines of a known kind that could not be read.
    uint4 bad_lines = 0;
};

// A pseudo-random number from 0 to 32767 (for coordinates dot gives as
// negative).
using RandomSource = std::function<int()>;

// Reads the plain output at the given pixels per inch. A coordinate that is
// negative becomes a random place within the graph's size, or 0 while no
// "graph" line gave one.
PlainLayout read_plain_layout(const std::string& text, double ppi_x, double ppi_y, const RandomSource& random);

// What a layout changed in the model: the canvas updates those shapes only.
struct AppliedLayout {
    // The unlocked nodes the layout placed (whether or not they moved).
    std::vector<uint2> placed;
    // The links whose text the layout changed.
    std::vector<uint4> relabelled;
};

// Moves the unlocked nodes of the model that the layout names and labels
// the links it names; nodes and links the model does not have are skipped.
//
// dot lays every graph out afresh, and one link more or less shifts the
// whole picture: so a node that stood where an earlier pass put it
// (GraphNode::settled) keeps its place, and the others take dot's places
// less the shift dot gave the settled nodes (the one most of them share,
// to the pixel). Where such a place would overlap a kept node's box (the
// sizes this layout gives, a gap between), the whole layout is taken less
// that shift instead, and a node it puts within a pixel of where it stood
// stays there. Every node placed is settled afterwards.
AppliedLayout apply_layout(GraphModel& model, const PlainLayout& layout);

} // namespace Strandview
