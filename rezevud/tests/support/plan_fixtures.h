// Plans for the tests: a station of test devices made through the model's
// own operations, and a plan's text written and read back.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/tests/support/test_devices.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// A station with a new identifier and devices of the types (identifiers from
// the model too), added to the model first when add_first is set, else after
// its devices.
SharedPtr<Station> add_test_station(Model& model, const std::vector<uint4>& types, bool add_first = true);

// The device of a station at a position.
TestDevice& device_at(const Station& station, std::size_t index);

// The plan's document text.
std::string plan_text(Model& model);

// A model read from text (the reader's exceptions pass).
PlanRead read_text(const std::string& text);

} // namespace Tev::Rezevud::Testing
