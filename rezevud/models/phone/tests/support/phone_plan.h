// Plans around the phone modems, grown from the server computer's test
// plan: a wired logger of our own (type 1348, a Pelgram device) with an
// RS-232 port and a QR I/O port for each kind a modem's port joins, and
// helpers that link modems to it, to the server and to each other.
#pragma once

#include "rezevud/models/harvex/tests/support/harvex_plan.h"
#include "rezevud/models/phone/phone_modem.h"
#include "rezevud/tests/support/stack_probe.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

inline constexpr uint4 phone_logger_type = 1348;
inline constexpr int4 phone_logger_rs232 = 1;
// The logger's QR I/O port that joins the modem's QR I/O kind k.
inline constexpr int4 phone_logger_qrio_base = 100;

class PhoneLogger : public TestDevice {
public:
    PhoneLogger(uint4 type_code, uint4 id);
    // Adds a QR I/O port of each kind at that highest rate; link_logger
    // takes the ports added last.
    void set_qrio_top_rate(uint4 rate);
};

// Registers the planner's types, the server, the modems and the logger.
void register_phone_test_types();

struct PhonePlan : HarvexPlan {
    PhonePlan();

    DevPhoneModem& add_modem(uint4 type, const char* station, const char* name = "Modem");
    PhoneLogger& add_phone_logger(const char* station, uint2 address, uint4 qrio_top_rate = 115200);
    // The modem's fixed port of the type to the logger's port that joins it.
    SharedPtr<DeviceLink> link_logger(DevPhoneModem& modem, int4 stack_type, PhoneLogger& logger);
    // A call: a Phone Link port of each (the unused one or a new one).
    SharedPtr<DeviceLink> call(DevPhoneModem& from, DevPhoneModem& to);
};

// The HTML of a tag's children, without the layout's line feeds.
std::string phone_html(Html::Tag& tag);

} // namespace Tev::Rezevud::Testing
