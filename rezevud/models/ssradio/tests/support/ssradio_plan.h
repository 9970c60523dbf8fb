// Plans around the stand-alone spread-spectrum radios, made with the
// planner's test support: a wired logger of our own (type 1263, a Pelgram
// device) with an RS-232 port, a QR I/O port for each QR I/O kind the
// radios have and a USB computer end, and helpers that link radios to it
// and to each other; the summaries' library while a test lives.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/models/ssradio/spread_spectrum_radio.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "rezevud/tests/support/test_devices.h"
#include "tunevo/library/library_manager.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

inline constexpr uint4 ss_logger_type = 1263;
inline constexpr int4 ss_logger_rs232 = 1;
inline constexpr int4 ss_logger_usb = 9;
// The logger's QR I/O port that joins the radio's QR I/O kind k.
inline constexpr int4 ss_logger_qrio_base = 100;

class SsLogger : public TestDevice {
public:
    SsLogger(uint4 type_code, uint4 id);
};

// Registers the planner's types, the radios, the test types and the wired
// logger (idempotent).
void register_ssradio_test_types();

struct SsPlan {
    SsPlan();

    SpreadSpectrumRadio& add_radio(uint4 type, const char* station = "Hill", const char* name = "Radio");
    SsLogger& add_logger(const char* station, uint2 address, const char* name = "Logger");
    // The radio's wired port of the type to the logger's port that joins it.
    SharedPtr<DeviceLink> link_logger(SpreadSpectrumRadio& radio, int4 stack_type, SsLogger& logger);
    // The radio ports of two radios.
    SharedPtr<DeviceLink> link_radios(SpreadSpectrumRadio& a, SpreadSpectrumRadio& b);

    Model model;
};

// The library of the folder (the shipped one, or a test's own), set as the
// summaries' library while it lives.
class SsLibrary {
public:
    explicit SsLibrary(const char* dir);
    ~SsLibrary();
    SsLibrary(const SsLibrary&) = delete;
    SsLibrary& operator=(const SsLibrary&) = delete;
    SharedPtr<Tunevo::LibraryManager> library;
};

// The stack of the type's name on the radio (null when it has none).
SharedPtr<ProtocolStack> ss_named_stack(const DeviceBase& device, const char* name);
// The HTML notes of the device's link check.
std::string ss_link_notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner);
// The summary as "id=value" lines in creation order (the plain text form,
// line feeds inside a value as "|").
std::vector<std::string> ss_summary_lines(const Tunevo::ConfigSummary& summary);

} // namespace Tev::Rezevud::Testing
