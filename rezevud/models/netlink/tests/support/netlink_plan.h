// Plans around the network links, made with the planner's test support: a
// logger of our own with an RS-232 port and one QR I/O port for each kind
// a network link's QR I/O stacks join, the test hosts as TCP peers, and the
// fixture device library as the summaries' library.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

inline constexpr uint4 link_logger_type = 1291;
inline constexpr int4 link_logger_rs232 = 1;
// The logger's QR I/O port that joins the network link's QR I/O kind k is
// link_logger_qrio_base + k.
inline constexpr int4 link_logger_qrio_base = 100;

class LinkLogger : public TestDevice {
public:
    LinkLogger(uint4 type_code, uint4 id);
};

// Registers the planner's types, the network links and the test types.
void register_netlink_test_types();

struct NetlinkPlan {
    NetlinkPlan();

    DeviceBase& add_device(uint4 type, const char* station, const char* device);
    LinkLogger& add_logger(const char* station, uint2 address);
    // The logger's port that joins the link's stack of the type.
    SharedPtr<DeviceLink> link_logger(DeviceBase& netlink, int4 stack_type, LinkLogger& logger);
    SharedPtr<DeviceLink> link(DeviceBase& a, int4 a_type, DeviceBase& b, int4 b_type);

    Model model;
};

#ifdef TEV_SOURCE_DIR
// The fixture library's folder, as the tests' source tree names it.
inline const char* const netlink_fixture_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";
#endif

// The fixture device library, set as the summaries' library while it lives.
class FixtureLibrary {
public:
    // The tests' own source tree names the folder.
    explicit FixtureLibrary(const char* dir);
    ~FixtureLibrary();
    FixtureLibrary(const FixtureLibrary&) = delete;
    FixtureLibrary& operator=(const FixtureLibrary&) = delete;
    SharedPtr<Tunevo::LibraryManager> library;
};

// A library of one description of our own in a folder of its own, set as
// the summaries' library while it lives.
class OwnLibrary {
public:
    explicit OwnLibrary(const char* description);
    ~OwnLibrary();
    OwnLibrary(const OwnLibrary&) = delete;
    OwnLibrary& operator=(const OwnLibrary&) = delete;
    Tev::Testing::TempDir dir;
    SharedPtr<Tunevo::LibraryManager> library;
};

// A YV520 description (type 44, catalogue 1) without setting 17.
const char* yv520_without_17_description();

// The stack of the type on the device (null when it has none).
SharedPtr<ProtocolStack> netlink_stack(const DeviceBase& device, int4 type);
// The HTML notes of the device's link check.
std::string netlink_notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner);
// The summary as "id=value" lines (component 0, plain text form), in order.
std::vector<std::string> netlink_summary_lines(const Tunevo::ConfigSummary& summary);

} // namespace Tev::Rezevud::Testing
