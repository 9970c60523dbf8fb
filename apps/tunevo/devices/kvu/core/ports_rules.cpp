/*
 * Supplies each model's port list and works out what the range editor may do and would do. Model
 * lists are assembled once from a shared row table and then only read. For the editor,
 * range_buttons decides between add and change, plan_range_edit uses that same decision to build
 * the outcome on a separate list, and join_question words the consent a plan may need. The list
 * passed in is altered only by remove_addresses.
 */
#include "apps/tunevo/devices/kvu/core/ports_rules.h"

#include "apps/tunevo/devices/common/core/range_rows.h"
#include "apps/tunevo/devices/kvu/core/ports_texts.h"

#include <string>
#include <vector>

namespace DevKvu::PortsSubPanelHelpers {

namespace {

// The trailing numbers are what model_row_numbers refers to, counted from 1, so a row inserted in
// the middle would shift the ports of the models that name later ones; add new rows at the end.
// Names repeat on purpose of the identifiers: rows 13 and 14 differ only in the configuration
// setting, 43 against 0, while COM1 in row 9 uses other settings than in row 27.
const port_desc_type port_rows[] = {
    {"RS-232", false, false, 6, 7, 8, 9, 0},                  // 1
    {"RS-232A", false, false, 11, 12, 13, 14, 0},             // 2
    {"RS-232B", false, false, 15, 16, 17, 18, 0},             // 3
    {"QR I/O ME", false, false, 19, 20, 21, 22, 0},           // 4
    {"QR I/O SDC7", true, false, 0, 24, 25, 26, 0},           // 5
    {"QR I/O SDC8", true, false, 0, 28, 29, 30, 0},           // 6
    {"QR I/O SDC10", true, false, 0, 32, 33, 34, 0},          // 7
    {"QR I/O SDC11", true, false, 0, 36, 37, 38, 0},          // 8
    {"COM1", false, true, 94, 95, 96, 97, 0},                 // 9
    {"COM2", false, true, 98, 99, 100, 101, 0},               // 10
    {"COM3", false, true, 102, 103, 104, 105, 0},             // 11
    {"COM4", false, true, 106, 107, 108, 109, 0},             // 12
    {"Control COMC1", false, true, 39, 40, 41, 42, 43},       // 13
    {"Control COMC1", false, true, 39, 40, 41, 42, 0},        // 14
    {"Control COMC3", false, true, 49, 50, 51, 52, 53},       // 15
    {"Control COMC3", false, true, 49, 50, 51, 52, 0},        // 16
    {"Control COMC5", false, true, 54, 55, 56, 57, 58},       // 17
    {"Control COMC7", false, true, 59, 60, 61, 62, 63},       // 18
    {"Universal COMU1", false, true, 64, 65, 66, 67, 0},      // 19
    {"Universal COMU3", false, true, 68, 69, 70, 71, 0},      // 20
    {"Universal COMU5", false, true, 72, 73, 74, 75, 0},      // 21
    {"Universal COMU7", false, true, 76, 77, 78, 79, 0},      // 22
    {"Universal COMU9", false, true, 80, 81, 82, 83, 0},      // 23
    {"Universal COMU11", false, true, 84, 85, 86, 87, 0},     // 24
    {"RF", false, false, 0, 91, 92, 93, 0},                   // 25
    {"USB", false, false, 0, 88, 89, 90, 0},                  // 26
    {"COM1", false, true, 39, 40, 41, 42, 43},                // 27
    {"COM1", false, true, 39, 40, 41, 42, 0},                 // 28
    {"COM2", false, true, 44, 45, 46, 47, 48},                // 29
    {"COM3", false, true, 49, 50, 51, 52, 53},                // 30
    {"COMRF", false, false, 0, 91, 92, 93, 0},                // 31
};

// Each model's rows, numbered from 1 as in the list above.
std::vector<int> model_row_numbers(Model model)
{
    // The order of the numbers is the display order. A value outside the enumeration falls through
    // to an empty list.
    switch (model) {
    case Model::kv2700:
    case Model::kv4700: return {1, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    case Model::kv380: return {1, 4, 5, 6, 7, 8, 9, 10};
    case Model::kv2700x: return {1, 4, 5, 6, 7, 8, 14, 16, 17, 18, 25, 26};
    case Model::kv9:
    case Model::torvex4: return {1, 4, 5, 6, 7, 8, 13, 15, 19, 20, 21, 22, 23, 24, 25, 26};
    case Model::torvex12:
    case Model::torvex7: return {2, 3, 4, 5, 6, 7, 8, 13, 15, 17, 18, 26};
    case Model::kv690: return {1, 27, 29, 30, 31};
    case Model::kv640: return {1, 28, 31};
    }
    return {};
}

// The tables are indexed by the Model value, and their count rests on kv640 being the last
// enumerator. A model added behind it would index past the array unless the size changes too.
struct ModelPorts {
    ModelPorts()
    {
        for (const ModelFacts& facts : all_models()) {
            auto& table = tables[std::size_t(facts.model)];
            // Row numbers start at 1 and the array at 0, hence the subtraction; a row number of 0
            // would read before the array.
            for (int row : model_row_numbers(facts.model))
                table.push_back(port_rows[row - 1]);
        }
    }
    std::vector<port_desc_type> tables[std::size_t(Model::kv640) + 1];
};

} // namespace

std::span<const port_desc_type> all_port_rows() { return port_rows; }

// The tables are built on the first call, then neither changed nor freed, so a returned span stays
// valid for the rest of the program.
std::span<const port_desc_type> model_ports(Model model)
{
    static const ModelPorts* ports = new ModelPorts;
    return ports->tables[std::size_t(model)];
}

bool offers_port(bool has_baud_rate, bool has_beacon, bool has_verify, bool has_neighbours)
{
    return has_baud_rate || has_beacon || has_verify || has_neighbours;
}

// Pairs follow each other without a separator, unlike the client pairs of clients_text. An empty
// list gives an empty text.
StrAsc neighbours_text(const Tev::RangeList& ranges)
{
    std::string text;
    for (const auto& range : ranges)
        text += "(" + std::to_string(range.first) + ", " + std::to_string(range.last) + ")";
    return StrAsc(text.c_str());
}

// Remove looks at the whole list, while the add-or-change choice looks at the selected row alone.
// With rows 5-25 and 30-40, row 0 selected and 32-35 typed, the button adds and Remove is enabled.
// Equal ends are valid and mean one address.
RangeButtons range_buttons(const Tev::RangeList& ranges, int4 selected_row, uint2 begin, uint2 end)
{
    if (end < begin)
        return {false, false, false};
    const bool overlaps = ranges.overlaps(begin, end);
    bool changes = false;
    // Without this test a selection of -1, or one left over from a longer list, would be used as
    // an index; such a selection counts as an add.
    if (selected_row >= 0 && std::size_t(selected_row) < ranges.size()) {
        const auto row = DeploymentKit::range_row(ranges, std::size_t(selected_row));
        changes = Tev::RangeList::ranges_overlap(row.first, row.last, begin, end);
    }
    return {true, changes, overlaps};
}

// Works on a copy, so the caller can drop the plan if the user declines. With rows 5-25 and 30-40,
// row 0 selected and 20-35 typed, it is a change: 5-25 goes, 20-35 joins 30-40, changed is 5-25,
// joined holds 30-40 and result is 20-40.
RangeEdit plan_range_edit(const Tev::RangeList& ranges, int4 selected_row, uint2 begin, uint2 end)
{
    RangeEdit edit;
    if (end < begin)
        return edit;
    edit.applies = true;
    edit.typed = {begin, end};
    // Asking range_buttons keeps the edit in agreement with the label the button shows.
    edit.is_change = range_buttons(ranges, selected_row, begin, end).add_is_change;
    // An add replaces no row: the new range only joins the ones it meets.
    const std::size_t row = edit.is_change ? std::size_t(selected_row) : ranges.size();
    DeploymentKit::RangeRowChange change = DeploymentKit::change_range_row(ranges, row, begin, end);
    edit.ranges = std::move(change.ranges);
    edit.result = change.result;
    // An add leaves joined empty even when it merged with other rows, and so never needs consent.
    // The old range is read from the untouched input list, as the new one may no longer hold it.
    if (edit.is_change) {
        edit.changed = DeploymentKit::range_row(ranges, row);
        edit.joined = std::move(change.merged);
    }
    return edit;
}

StrAsc range_text(const Tev::RangeList::Range& range)
{
    return StrAsc((std::to_string(range.first) + "-" + std::to_string(range.last)).c_str());
}

StrAsc join_question(const RangeEdit& edit)
{
    std::string others;
    for (const auto& range : edit.joined) {
        if (!others.empty())
            others += ", ";
        others += range_text(range).c_str();
    }
    // The argument order is fixed by the text's placeholders: typed range, joined rows, selected
    // row before, resulting row. The temporary strings behind the pointers live until this
    // statement ends.
    return ports_strings().format(ports_join_question,
                                  {range_text(edit.typed).c_str(), others.c_str(), range_text(edit.changed).c_str(),
                                   range_text(edit.result).c_str()});
}

// True means that the two ends were in order, not that the list held any of the addresses.
bool remove_addresses(Tev::RangeList& ranges, uint2 begin, uint2 end)
{
    if (end < begin)
        return false;
    ranges.remove_range(begin, end);
    return true;
}

} // namespace DevKvu::PortsSubPanelHelpers
