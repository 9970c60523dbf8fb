// The operating-system send page's rules without the toolkit: the text a
// terminal-emulator failure gives the loader, and the gauge a status moves.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

namespace Tev::Tunevo {

// The emulator's failure code as the user reads it; codes outside 0 to 7
// read as 0, "Unknown failure".
StrAsc terminal_failure_text(uint4 code);

// The gauge (0 to 100) for done of total, truncated; a total of 0 leaves
// the gauge where it was, and more than the total shows 100.
int os_send_gauge(uint4 done, uint4 total, int current);

} // namespace Tev::Tunevo
