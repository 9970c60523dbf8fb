// The texts of the logger restore ("RestoreLoggerWizard") and the one text
// of the network-link deployment page that the IP address check needs
// ("YV5xx Deployment"), until that page's device type brings the rest.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace Tev::Tunevo {

namespace RestoreText {
enum : uint4 {
    title = 1,
    intro = 2,
    input_file_name = 3,
    select_input_file = 4,
    zip_filter = 5,
    no_settings_file = 7,
    changing_settings = 8,
    waiting_for_reboot = 9,
    success = 10,
    sending = 11,
    compiling = 12,
    setting_power_up = 13,
    complete = 14,
    intro_over_ip = 15,
    files_to_restore = 16,
    sent_bytes = 17,
    // Our own, for archives that cannot be used.
    settings_unreadable = 101,
    no_files_element = 102,
    no_connection = 103,
    missing_files_question = 104,
    missing_files_logged = 105,
    program_not_sent = 106,
    // A restore cut short: what it did and what it did not.
    incomplete = 107,
    restored_items = 108,
    not_restored_items = 109,
    nothing_restored = 110,
    settings_item = 111,
    power_up_item = 112,
    running_item = 113,
    wait_failed = 114,
};
} // namespace RestoreText

namespace DeploymentText {
enum : uint4 { invalid_ip_format = 80 };
} // namespace DeploymentText

const LocalStringLoader& restore_strings();
const LocalStringLoader& deployment_strings();

} // namespace Tev::Tunevo
