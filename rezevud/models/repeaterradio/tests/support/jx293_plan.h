// Plans around the JX293 made with the planner's test support: a wired
// logger of our own (type 1293, a Pelgram device) with an RS-232 port, a QR
// I/O port for each of the radio's QR I/O kinds and a USB computer end, and
// helpers that link radios to it and to each other.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/models/repeaterradio/dev_jx293.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "rezevud/tests/support/test_devices.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

inline constexpr uint4 wired_logger_type = 1293;
inline constexpr int4 wired_logger_rs232 = 1;
inline constexpr int4 wired_logger_usb = 9;
// The logger's QR I/O port that joins the radio's QR I/O kind k.
inline constexpr int4 wired_logger_qrio_base = 100;

class WiredLogger : public TestDevice {
public:
    WiredLogger(uint4 type_code, uint4 id);
};

// Registers the planner's types, the JX293 family, the test types and the
// wired logger (idempotent).
void register_jx293_test_types();

struct Jx293Plan {
    Jx293Plan();

    DevJx293& add_radio(const char* station, const char* name, uint4 type = jx293_type_code);
    WiredLogger& add_logger(const char* station, uint2 address);
    // A second device at the station of the first.
    DevJx293& add_radio_beside(DeviceBase& first, const char* name, uint4 type = jx293_type_code);
    // The radio's wired port of the type to the logger's port that joins it.
    SharedPtr<DeviceLink> link_logger(DevJx293& radio, int4 stack_type, WiredLogger& logger);
    SharedPtr<DeviceLink> link(DevJx293& a, int4 a_type, DevJx293& b, int4 b_type);

    Model model;
};


} // namespace Tev::Rezevud::Testing
