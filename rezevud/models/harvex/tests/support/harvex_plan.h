// Plans around a server computer, made with the planner's test support: the
// computer "Office:Server", loggers that take the server's polls (an RS-232
// port preferring 9600 baud and a USB device end naming driver 44), the
// test hosts as TCP clients, and the test dialled modem for dialled paths.
#pragma once

#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

inline constexpr uint4 polled_logger_type = 1281;
inline constexpr int4 polled_rs232_port = 1;
inline constexpr int4 polled_usb_port = 2;
inline constexpr uint2 polled_usb_driver = 44;

// A Pelgram logger that takes scheduled polls.
class PolledLogger : public TestDevice {
public:
    PolledLogger(uint4 type_code, uint4 id);
    bool supports_activity(uint4 kind) const override { return kind == 1; }
};

// Registers the planner's types, the server computer and the test types.
void register_harvex_test_types();

struct HarvexPlan {
    HarvexPlan();

    // A station of one device of the type, named "station:device".
    DeviceBase& add_device(uint4 type, const char* station, const char* device);
    PolledLogger& add_logger(const char* station, const char* device, uint2 address);
    // The server's port of the type (the one with room, or a new one)
    // linked to the device's stack of the type.
    SharedPtr<DeviceLink> link_server(int4 server_port, DeviceBase& device, int4 device_port);
    // A test host logger of the address as TCP client of the call-back port.
    TestHost& add_tcp_logger(const char* station, uint2 address, bool keep_link);

    Tev::Testing::TestSecretKey key;
    Model model;
    DevHarvex* server = nullptr;
};

// A Pelgram link through the stacks, in order.
PelgramLink link_through(std::vector<ProtocolStack*> stacks);
// An element read from its text.
SharedPtr<Xml::Element> parse_element(const std::string& text);
// The HTML notes of the server's link check.
std::string link_notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner);

} // namespace Tev::Rezevud::Testing
