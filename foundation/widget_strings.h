// The text version of the widget library's string sections (project
// "redorur": "common", the dialogs' and controls' sections): "2.38" in
// Tunevo and Plotwise, "2.39" in Strandview and Setwell. A program sets it
// once at start-up, before any of the sections is made.
#pragma once

namespace Tev::WidgetStrings {

inline constexpr const char* project = "redorur";

void set_version(const char* version);
const char* version();

} // namespace Tev::WidgetStrings
