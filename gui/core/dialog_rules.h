// The rules of the shared message boxes and the about box (gui/dialogs/),
// kept apart from their windows: the about box's version line and icon size,
// the elapsed-time text of the timed message box, and which URLs the HTML
// message box sends under its base folder.
#pragma once

#include "foundation/int_types.h"
#include "foundation/version_number.h"

#include <locale>
#include <string>
#include <string_view>

namespace Tev::Gui {

// The about box's version line: the word "Version", a blank and the
// components (the first plain, each further one after a full stop and with
// at least two digits), then a blank and the suffix (so an empty suffix
// leaves a trailing blank). Without components: the word, a blank and the
// word for "unknown".
std::string about_version_line(const Tev::VersionNumber& version, std::string_view version_word,
                               std::string_view unknown_word);

// The icon as the about box shows it: each side reduced to at most 64 on
// its own (the aspect ratio is not kept); an invalid icon counts as 0 by 0.
struct IconSize {
    int width;
    int height;
    friend bool operator==(const IconSize&, const IconSize&) = default;
};
IconSize about_icon_size(int width, int height, bool valid);

// "<minutes> <minutes word> <seconds> <seconds word>" for an elapsed time in
// nanoseconds, the numbers written in the locale's way; a negative time (a
// clock set back) counts as 0.
std::string elapsed_text(int8 elapsed_nanoseconds, std::string_view minutes_word,
                         std::string_view seconds_word, const std::locale& locale);

// Whether the HTML message box redirects a URL it is about to open to its
// base URL followed by "/" and the URL: only when there is a base URL, the
// URL does not already start with it and has no ":" (no scheme, no drive).
bool redirect_under_base(std::string_view base_url, std::string_view url);

} // namespace Tev::Gui
