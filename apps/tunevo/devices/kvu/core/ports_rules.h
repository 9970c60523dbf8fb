// What the deployment notebook's port page decides without the toolkit: the
// port tables of the current-series models, which ports it offers, the
// neighbour ranges' text form and the range editor's buttons and edits.
#pragma once

#include "apps/tunevo/devices/kvu/core/kvu_models.h"
#include "foundation/range_list.h"

#include <span>
#include <vector>

namespace DevKvu::PortsSubPanelHelpers {

// One row of a model's port table. A setting identifier of 0 means the port
// has no such setting and it is not looked up.
struct port_desc_type {
    const char* name;
    bool is_sdc;            // an SDC address of the QR I/O port: no baud rate of its own
    bool is_control_port;   // a control or universal terminal used as a serial port
    uint4 baud_rate;
    uint4 beacon_interval;
    uint4 verify_interval;
    uint4 neighbours;
    uint4 configuration;
};

// Every port row any model uses, in the order the models' tables name them.
std::span<const port_desc_type> all_port_rows();
// The model's ports in display order.
std::span<const port_desc_type> model_ports(Model model);

// A port is offered when the logger has one of its baud-rate, beacon,
// verify or neighbours settings; a configuration alone is not enough.
bool offers_port(bool has_baud_rate, bool has_beacon, bool has_verify, bool has_neighbours);

// The ranges as the neighbours setting reads them: "(1, 10)(20, 30)".
StrAsc neighbours_text(const Tev::RangeList& ranges);

// The range editor's buttons for the Begin and End values, with the list's
// selected row (-1: none). The button changes that row when Begin..End
// overlaps its range, else it adds Begin..End.
struct RangeButtons {
    bool add_enabled;
    bool add_is_change;   // labelled "Change Range" rather than "Add Range"
    bool remove_enabled;
};
RangeButtons range_buttons(const Tev::RangeList& ranges, int4 selected_row, uint2 begin, uint2 end);

// What Add or Change Range would do. Add merges Begin..End with the ranges it
// overlaps or touches (no address goes). Change takes out the selected row's
// range and adds Begin..End; other rows it would join are listed, and the
// change waits for the user's consent to join them.
struct RangeEdit {
    bool applies = false;           // End is not below Begin
    bool is_change = false;
    Tev::RangeList ranges;          // the list afterwards
    std::vector<Tev::RangeList::Range> joined;   // other rows a change joins
    Tev::RangeList::Range typed{0, 0};           // Begin..End
    Tev::RangeList::Range changed{0, 0};         // the selected row's range before
    Tev::RangeList::Range result{0, 0};          // the row Begin..End becomes
    bool needs_consent() const { return is_change && !joined.empty(); }
};
RangeEdit plan_range_edit(const Tev::RangeList& ranges, int4 selected_row, uint2 begin, uint2 end);
// The question a change that joins other rows asks.
StrAsc join_question(const RangeEdit& edit);
// A range as the list and the question show it: "5-25".
StrAsc range_text(const Tev::RangeList::Range& range);

// Remove cuts the addresses out; it does nothing, and answers false, when
// End is below Begin.
bool remove_addresses(Tev::RangeList& ranges, uint2 begin, uint2 end);

} // namespace DevKvu::PortsSubPanelHelpers
