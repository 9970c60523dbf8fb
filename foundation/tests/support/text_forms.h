// Plain forms of texts for the tests' comparisons: a path as the StrAsc the
// file functions take, and the exact UTF-8 of a StrUni (whose == ignores
// letter case, so it cannot be compared as it stands).
#pragma once

#include "foundation/strings.h"

#include <filesystem>
#include <string>

namespace Tev::Testing {

inline StrAsc path_text(const std::filesystem::path& path) { return StrAsc(path.string().c_str()); }

inline std::string utf8(const StrUni& text) { return text.to_utf8().to_string(); }

} // namespace Tev::Testing
