// The forms of a setting as the setting tests compare them: the value bytes
// it writes, a message holding given bytes, its text, and JSON values and
// their compact text.
#pragma once

#include "veyra/settings/setting.h"

#include <string>
#include <vector>

namespace Veyra::Testing {

// The bytes the setting writes (without the message header).
std::vector<uint1> written(const Setting& setting);
// The same as a string, for comparing and appending.
std::string written_string(const Setting& setting);
// A message whose body is the bytes, read position at its start.
Tev::Messaging::Message message_of(const std::vector<uint1>& bytes);
std::string text_of(const Setting& setting);
// One JSON value read from its text.
Tev::Json::ValueHandle json_of(const std::string& text);
std::string json_text(const Tev::Json::ValueHandle& value);
std::string json_text(const Setting& setting);

} // namespace Veyra::Testing
