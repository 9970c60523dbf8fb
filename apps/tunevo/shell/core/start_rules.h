// Start-up rules of the Tunevo program that need no toolkit.
#pragma once

#include <string>
#include <string_view>

namespace Tev::Tunevo {

// The "factory" option's value turns factory mode on when it is "1" or
// "true" in any case; anything else leaves it off.
bool is_factory_value(std::string_view value);

// The MIME type under which a customisation archive's entry is served from
// the in-memory file system, chosen from the entry's name: ".html" anywhere
// first, then ".png", then ".jpg" or ".jpeg", in any case.
const char* customisation_mime_type(std::string_view entry_name);

} // namespace Tev::Tunevo
