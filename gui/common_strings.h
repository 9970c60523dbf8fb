// The string sections of the shared controls (project "redorur", version
// "2.38"): "common", from which the controls and dialogs of every program
// take their button captions and common words, and "TerminalBase"; and the
// one call that registers the GUI module's sections at start-up (AppBase
// makes it before anything else).
#pragma once

#include "foundation/local_strings.h"
#include "gui/core/common_texts.h"

namespace Tev::Gui {

// The texts of the terminal screen's context menu (section "TerminalBase").
enum TerminalText : uint4 {
    terminal_copy = 1,
    terminal_transmit = 2,
    terminal_time_stamps = 3,
};

// Registers the GUI module's sections; later calls do nothing.
void register_string_sections();

// The section (registered by its first call or register_string_sections);
// common_strings() is in gui/core/common_texts.h.
const LocalStringLoader& terminal_strings();

} // namespace Tev::Gui
