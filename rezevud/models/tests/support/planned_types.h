// The planner's device types as the program makes them, for tests that go
// over every type: the types whose creators make a device, and stations of
// a type as the planner adds them (a peripheral on the first station type
// that takes it, linked as the station menu links it).
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"

#include <functional>
#include <vector>

namespace Tev::Rezevud::Testing {

// Registers the model families (as the program does) and gives the codes
// of the types that make a device, in the registry's order.
std::vector<uint4> made_types();
// A station named "Hill" holding one device of the type, added to the plan.
SharedPtr<Station> add_station_of(Model& model, uint4 type);
// The same under another name.
SharedPtr<Station> add_named_station(Model& model, uint4 type, const char* name);
// The first link the free stacks offer that add takes (add throws to
// refuse it); false when none is offered or every one is refused.
bool link_first_offered(const std::vector<SharedPtr<ProtocolStack>>& mine,
                        const std::vector<SharedPtr<ProtocolStack>>& theirs,
                        const std::function<void(const DeviceLink&)>& add);
// A station for a device of the type as the planner makes one: its own, or
// for a peripheral the first station type that takes it, the peripheral
// added and linked as the station menu adds it. Null when none takes it.
SharedPtr<Station> add_planned_station(Model& model, const std::vector<uint4>& types, uint4 type, const char* name);
// The first link the two stations' free stacks offer, added to the plan.
bool link_stations(Model& model, Station& a, Station& b);

} // namespace Tev::Rezevud::Testing
