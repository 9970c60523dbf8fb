// Plans around the QS746 and QS749 made with the planner's test support: a
// datalogger of our own (type 1746) with one GOES port holding the settings
// and a pass-through interface (type 1747) with two GOES ports on one
// relaying layer, and helpers that link them.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/goes/goes_radio.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "rezevud/tests/support/test_devices.h"

namespace Tev::Rezevud::Testing {

inline constexpr uint4 goes_logger_type = 1746;
inline constexpr uint4 goes_interface_type = 1747;
inline constexpr int4 goes_port = 1;
inline constexpr int4 goes_second_port = 2;

class GoesLogger : public TestDevice {
public:
    GoesLogger(uint4 type_code, uint4 id);
    GoesStackMember& goes_layer() const { return *layer; }

private:
    SharedPtr<GoesStackMember> layer;
};

class GoesInterface : public TestDevice {
public:
    GoesInterface(uint4 type_code, uint4 id);
    GoesStackMember& goes_layer() const { return *layer; }

private:
    SharedPtr<GoesStackMember> layer;
};

// Registers the planner's types, the transmitters, the test types and the
// two above (idempotent).
void register_goes_test_types();

struct GoesPlan {
    GoesPlan();

    GoesRadio& add_transmitter(const char* station, uint4 type);
    GoesLogger& add_logger(const char* station);
    GoesInterface& add_interface(const char* station);
    SharedPtr<DeviceLink> link(DeviceBase& a, int4 a_port, DeviceBase& b, int4 b_port);

    Model model;
};


} // namespace Tev::Rezevud::Testing
