// Plans around the serial interfaces, made with the planner's test
// support: a wired logger of our own (type 1346, a Pelgram device) with
// RS-232 ports of each connector kind, PPP and GOES ports on RS-232 and on
// each QR I/O kind the interfaces use, an RS-485 port and a USB computer
// end; helpers that link ports by name and read summaries as lines.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "rezevud/tests/support/test_devices.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/summary/config_summary.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

inline constexpr uint4 interface_logger_type = 1346;

// The logger's ports by type id.
namespace LoggerPort {
// RS-232 (Pelgram on top) of connector kind k is rs232 + k.
inline constexpr int4 rs232 = 1;
inline constexpr int4 rs232_ppp = 5;
inline constexpr int4 rs232_goes = 6;
inline constexpr int4 rs485 = 7;
inline constexpr int4 usb = 8;
// RS-485 whose bus runs at most at 9600.
inline constexpr int4 rs485_9600 = 9;
// QR I/O joining kind 1 (the datalogger's ME end) that starts at 9600.
inline constexpr int4 qrio_me_9600 = 10;
// QR I/O joining the interface's kind k: qrio + k (Pelgram), qrio_ppp + k,
// qrio_goes + k.
inline constexpr int4 qrio = 100;
inline constexpr int4 qrio_ppp = 200;
inline constexpr int4 qrio_goes = 300;
} // namespace LoggerPort

class SerialLogger : public TestDevice {
public:
    SerialLogger(uint4 type_code, uint4 id);
};

// Registers the planner's types, the serial models, the test types and the
// wired logger (idempotent).
void register_serial_test_types();

struct SerialPlan {
    SerialPlan();

    // A device of the type as a station of its own named so.
    DeviceBase& add_device(uint4 type, const char* station = "Hill", const char* name = "Device");
    SerialLogger& add_logger(const char* station = "Logger station", uint2 address = 1, const char* name = "Logger");
    // The device's port of the name to the logger's port that fits it (for
    // an RS-232 port the logger's of connector kind rs232_kind), or to the
    // logger's port of the type logger_port when it is not 0.
    SharedPtr<DeviceLink> link_logger(DeviceBase& device, const char* port, SerialLogger& logger, int4 rs232_kind = 0,
                                      int4 logger_port = 0);
    SharedPtr<DeviceLink> link(DeviceBase& a, const char* a_port, DeviceBase& b, const char* b_port);

    Model model;
};

// The description library of a folder, set as the summaries' library while
// it lives.
class SerialLibrary {
public:
    explicit SerialLibrary(const char* dir);
    ~SerialLibrary();
    SerialLibrary(const SerialLibrary&) = delete;
    SerialLibrary& operator=(const SerialLibrary&) = delete;
    SharedPtr<Tunevo::LibraryManager> library;
};

#ifdef TEV_SOURCE_DIR
inline const char* const shared_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";
#endif

SharedPtr<ProtocolStack> serial_named_stack(const DeviceBase& device, const char* name);
// The HTML of the device's link check of its port with the partner's.
std::string serial_link_notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner);
// The device's warnings in order.
std::vector<std::string> serial_warnings_of(const DeviceBase& device);
// The summary as "id=value" lines in creation order (the plain text form).
std::vector<std::string> serial_summary_lines(const Tunevo::ConfigSummary& summary);

} // namespace Tev::Rezevud::Testing
