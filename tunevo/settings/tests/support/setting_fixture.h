// Settings built from catalogue text for the tests, and their values shown
// as text. Besides the component kinds of the process-wide factory the
// catalogue may use "line", a kind made for these tests that behaves in the
// text forms as a text component does: its plain form is the text and a line
// feed, its readable form the text alone, and it reads one line. Its
// attributes "password", "hidden" and "required" (the empty text is refused)
// are booleans.
#pragma once

#include "foundation/shared_ptr.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <string>

namespace Tev::Tunevo::Testing {

// A description read from a "setting" element.
SharedPtr<SettingDesc> setting_desc_of(const std::string& xml);
SharedPtr<Setting> setting_of(const std::string& xml);

// The setting's text form.
std::string text_of(const Setting& setting, bool readable);
// Every component as "level:plain text", joined by "|" (a line's own line
// feed left out), so that two values compare as text.
std::string values_of(const Setting& setting);
// The setting's binary form as hex.
std::string binary_of(Setting& setting);

} // namespace Tev::Tunevo::Testing
