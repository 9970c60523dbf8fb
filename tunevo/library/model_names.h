// The model names devices report, as the library names their descriptions:
// a Pelgram node's "Model" value and an identified logger's type both go
// through here before the library or the device types are asked.
#pragma once

#include "foundation/strings.h"

namespace Tev::Tunevo {

// Replaces a reported name by the library's one; others stay as they are.
void map_model_name(StrAsc& model);

} // namespace Tev::Tunevo
