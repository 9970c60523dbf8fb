// What the manage-operating-system page asks of the device type that
// creates it: which systems the connected logger runs, how the logger's
// version text reads, whether its program is stopped before an update, and
// the name the server knows it by. The current-series logger types answer.
#pragma once

#include "apps/tunevo/manage_os/os_state.h"

#include <vector>

namespace DevKvu::ManageOsHelpers {

class ManageOsDevice {
public:
    virtual ~ManageOsDevice() = default;
    // Empties the list, then one record per system the logger reports.
    virtual void get_os_records(std::vector<OsRecord>& records) = 0;
    // The same from a version text the logger sent (its status table).
    virtual void parse_os_records(std::vector<OsRecord>& records, const Tev::StrAsc& version_text) = 0;
    virtual bool must_stop_program_for_os(const Tev::VersionNumber& running) const = 0;
    virtual Tev::StrUni get_server_device_name() const = 0;
};

} // namespace DevKvu::ManageOsHelpers
