// The outcome texts that the device transactions share (string section
// "Veyra::Device::CommonStrings"), and the transactions' shared plumbing.
#pragma once

#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <ostream>

namespace Veyra::Device {

class CommonStrings {
public:
    enum id_type {
        success = 1,
        comm_failed = 2,
        comm_disabled = 3,
        logger_security_blocked = 4,
        invalid_table_definitions = 5,
        aborted_by_user = 6,
        logger_locked = 7,
        no_tables = 8,
        file_io_failed = 9,
        invalid_collect_area = 10,
        device_shut_down = 11,
        invalid_file_name = 12,
        network_locked = 13,
    };
    static const StrAsc& get(uint4 id);
    static void format(std::ostream& out, uint4 id) { out << get(id).c_str(); }
};

// Posts an event; a dispatcher that cannot take it drops it (the
// transaction has finished already, so nothing waits for it).
void post_quietly(Tev::Event* event);

} // namespace Veyra::Device
