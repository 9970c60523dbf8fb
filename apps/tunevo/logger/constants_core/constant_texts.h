// The program constants page's string section "ProgramConstants".
#pragma once

#include "foundation/local_strings.h"

namespace PanelProgramConstantsHelpers {

enum ProgramConstantsText : uint4 {
    constants_retrieving = 1,
    constants_sending = 2,
    constants_compiling = 3,
    constants_above_max = 4,
    constants_below_min = 5,
    constants_convert_failed = 6,
    constants_running = 7,
    constants_compile_failed = 8,
    constants_confirm_cancel = 9,
    constants_confirm_cancel_caption = 10,
    constants_no_quote = 11,
    constants_no_line_break = 12,
    constants_no_seed = 13,
    constants_send_failed = 14,
    constants_not_writable = 15,
};

// The section, registered by its first call (register_logger_pages makes
// that call at program start).
const Tev::LocalStringLoader& program_constants_strings();

} // namespace PanelProgramConstantsHelpers
