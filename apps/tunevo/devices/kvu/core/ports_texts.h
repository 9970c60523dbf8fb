// The texts of the deployment notebook's port page. The section keeps the
// spelling the program registers it under.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace DevKvu {

enum PortsText : uint4 {
    ports_title = 1,
    ports_select_port = 2,
    ports_select_port_help = 3,
    ports_baud_rate = 4,
    ports_beacon_interval = 5,
    ports_verify_interval = 6,
    ports_neighbours = 7,
    ports_sdc_baud_rate = 8,
    ports_begin = 9,
    ports_end = 10,
    ports_add_range = 11,
    ports_remove_range = 12,
    ports_change_range = 13,
    ports_configuration = 14,
    ports_neighbours_help = 15,
    ports_not_available = 16,
    // The program's own: Change Range asks before it joins other rows.
    ports_join_question = 101,
    ports_join_caption = 102,
};
const Tev::LocalStringLoader& ports_strings();

} // namespace DevKvu
