// What the vibrating-wire set-up dialog decides without the toolkit: the
// process text of a diagnostic control variable ("VW,flag,n,records"), the
// drives of a "/DRVS" listing in the order offered, and the warning shown
// for a chosen variable and drive.
#pragma once

#include "foundation/int_types.h"

#include <string>
#include <vector>

namespace Tev::VibratingWire {

struct VwProcess {
    bool found = false;        // the text holds "VW," (any case)
    bool program_free = false; // the first number is not 0: the program leaves it alone
    int8 second = 0;
    int8 records = 0;          // diagnostic records the file may take
};
VwProcess parse_vw_process(const std::string& process);
// Whether the process text marks a diagnostic control variable.
bool is_vw_process(const std::string& process);

struct DriveEntry {
    std::string name;
    int8 free_bytes = 0;
};
// The entries that are drives ("CPU:", or a name with nothing after its
// first colon), larger free space first ("CPU:" counted as none), equal
// ones in the listing's order.
std::vector<DriveEntry> order_drives(const std::vector<DriveEntry>& listed);
// order_drives's rule: a before b when a has more room (CPU: counts as none).
bool larger_drive_first(const DriveEntry& a, const DriveEntry& b);

// The warning for the chosen drive and the variable's process text: none
// (empty), too little space (the drive's name), or a variable the program
// may control.
enum class SetupWarning { none, not_enough_space, program_controlled };
SetupWarning setup_warning(const DriveEntry& drive, const std::string& process);

} // namespace Tev::VibratingWire
