// The folders of the user and of the system, by one rule: a variable counts
// only when it names an absolute path. An unset, empty or relative HOME or
// XDG_* variable is passed over, so no answer ever depends on the current
// directory.
//
//   home         $HOME, else the user's entry in the password database,
//                else "/"
//   config       $XDG_CONFIG_HOME, else <home>/.config
//   data         $XDG_DATA_HOME, else <home>/.local/share
//   runtime      $XDG_RUNTIME_DIR when it is a private folder of the user's,
//                else /tmp/tev-<uid> (made private) when it is then one,
//                else <home>/.cache/tev-runtime (made private)
//   system       /etc, the deployment's own settings in /etc/tev
//   CA bundle    the system's trusted authorities,
//                /etc/ssl/certs/ca-certificates.crt
//
// None of them has a trailing "/" (the root apart).
#pragma once

#include <optional>
#include <string>

namespace Tev::Platform {

std::string home_folder();
std::string user_config_folder();
std::string user_data_folder();
// Checked to be a folder (not a link) of the user's own that nobody else
// may enter. Empty (last error set) when there is no folder to trust. When
// the folder in /tmp is passed over (another user made it first, say), what
// was found there and what is used instead go to passed_over; else it is
// left empty.
std::string user_runtime_folder(std::string* passed_over = nullptr);
std::string system_config_folder();
std::string system_ca_bundle();

namespace Testing {
// Puts the runtime folder elsewhere (tests only); nullopt returns to the
// usual one.
void set_runtime_folder(std::optional<std::string> folder);
// Puts the shared folder of temporary files ("/tmp") elsewhere for the
// runtime folder's choice (tests only); nullopt returns to "/tmp".
void set_shared_temp_folder(std::optional<std::string> folder);
} // namespace Testing

} // namespace Tev::Platform
