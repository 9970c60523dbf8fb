// The string sections of the shared dialogs (project "redorur", version
// "2.38"): "HTML Message" of the timed message box and "About" of the about
// box; their button captions come from "common" (gui/common_strings.h).
#pragma once

#include "foundation/local_strings.h"

namespace Tev::Gui {

enum HtmlMessageText : uint4 {
    html_message_elapsed = 1,
    html_message_minutes = 2,
    html_message_seconds = 3,
};

enum AboutText : uint4 {
    about_title = 1,
    about_version = 2,
    about_unknown = 3,
    about_web_site = 4,
};

// Registers the dialogs' sections; later calls do nothing.
void register_dialog_string_sections();

const LocalStringLoader& html_message_strings();
const LocalStringLoader& about_strings();

} // namespace Tev::Gui
