// The logger pages this module builds, given to the Pelgram logger types at
// program start: each becomes its part of DevPelgramLogger's LoggerParts,
// the parts already set (by other modules) kept.
#pragma once

void register_logger_pages();
