// What the deployment notebook's port page decides without the toolkit: the
// port tables of the current-series models, which ports it offers, the
// neighbour ranges' text form and the range editor's buttons and edits.
#pragma once

#include "apps/tunevo/devices/kvu/core/kvu_models.h"
#include "foundation/range_list.h"

#include <span>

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

// The range editor's buttons for the Begin and End values.
struct RangeButtons {
    bool add_enabled;
    bool add_is_change;   // labelled "Change Range" rather than "Add Range"
    bool remove_enabled;
};
RangeButtons range_buttons(const Tev::RangeList& ranges, uint2 begin, uint2 end);

// Add or change: every stored range the new one overlaps goes whole, then the
// new one is added (merged with ranges it touches). Remove cuts the
// addresses out. Both do nothing, and answer false, when End is below Begin.
bool add_or_change_range(Tev::RangeList& ranges, uint2 begin, uint2 end);
bool remove_addresses(Tev::RangeList& ranges, uint2 begin, uint2 end);

} // namespace DevKvu::PortsSubPanelHelpers
