// What the deployment notebook's Datalogger page decides without the
// toolkit: its texts and the check of the key and password confirmations.
#pragma once

#include "apps/tunevo/devices/kvu/core/kvu_models.h"

#include <vector>

namespace DevKvu {

// The section keeps the spelling the program registers it under.
enum DataloggerText : uint4 {
    datalogger_title = 1,
    datalogger_serial_number = 2,
    datalogger_os_version = 3,
    datalogger_station_name = 4,
    datalogger_pelgram_address = 5,
    datalogger_security_code_1 = 6,
    datalogger_security_code_2 = 7,
    datalogger_security_code_3 = 8,
    datalogger_key = 9,
    datalogger_key_confirm = 10,
    datalogger_security_box = 11,
    datalogger_key_mismatch = 12,
    datalogger_password = 13,
    datalogger_password_confirm = 14,
    datalogger_password_mismatch = 15,
    datalogger_value_refused = 16,
};
const Tev::LocalStringLoader& datalogger_strings();

// What the user is told when the logger's description refuses a value the
// page's own limits let through: text 16 naming the setting's component.
StrAsc refused_value_message(const StrAsc& component);

// The fields the check compares, as typed, and whether the logger has the
// key and password settings (a field of a missing setting is disabled).
struct DataloggerConfirmations {
    StrAsc key;
    StrAsc key_confirm;
    bool has_key = true;
    StrAsc password;
    StrAsc password_confirm;
    bool has_password = true;
};

// The texts to list while the page's values stand: 12 when the key and its
// confirmation differ, then 15 for the password (case-sensitive). Asked on
// every check, not only when this page changed last, so that a mistyped key
// keeps Apply disabled until it matches.
std::vector<uint4> confirmation_mismatches(const DataloggerConfirmations& fields);

} // namespace DevKvu
