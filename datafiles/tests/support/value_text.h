// A value's readings as the tests compare them with what was written.
#pragma once

#include "datafiles/value.h"

#include <string>

namespace Tev::Testing {

// The byte text of the value, default format arguments.
std::string text_of(const Veyra::Broker::Value& value);
// The numeric reading; a failed test when the value has none.
double number_of(const Veyra::Broker::Value& value);

} // namespace Tev::Testing
