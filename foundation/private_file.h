// Files only their owner may read: stores of remembered passwords and the
// per-server settings that name the user's servers.
#pragma once

#include "foundation/strings.h"

#include <string_view>

namespace Tev {

// Replaces the file with the bytes (Platform::replace_file), mode 0600
// whatever the umask: replace_file keeps the mode of the file it replaces,
// so a wider one is narrowed first. False when it could not be written.
bool replace_private_file(const StrAsc& path, std::string_view bytes);

} // namespace Tev
