// The configuration summaries of the UB760 (1 v3), the LF330 (3 v3) and
// the LF350 (31 v1) on the shipped device library, in creation order with
// their values.
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/serial/dev_lf330.h"
#include "rezevud/models/serial/dev_lf350.h"
#include "rezevud/models/serial/dev_ub760.h"
#include "rezevud/models/serial/tests/support/serial_plan.h"
#include "rezevud/models/serial/serial_ports.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Lines = std::vector<std::string>;


struct Link {
    const char* port;
    int4 logger_port = 0;  // 0: the one that fits
};

// The rates go to every link of the setup whose lowest layer can take them; a rate with no such
// link has no effect. In the cases below, 0 followed by 9600 leaves RS-232 alone and sets the QR
// I/O port to 9600.
struct LinkSetup {
    std::vector<Link> links;
    uint4 rs232_rate = 0;  // 0: as the link left it
    int4 me_rate = 0;      // the linked QR I/O port's rate; 0: as the link left it
};

// Plans one device of the type, gives each link a logger of its own and makes the device's summary
// while the library of library_dir is set. The lines hold plain values, such as 8=3, or with
// readable the texts the library gives them, such as 8=38400.
Lines summary_of(uint4 type, const LinkSetup& setup, const char* library_dir = shared_library_dir,
                 bool readable = false)
{
    SerialPlan plan;
    DeviceBase& device = plan.add_device(type);
    int n = 0;
    for (const Link& link : setup.links) {
        ++n;
        SerialLogger& logger = plan.add_logger(("Logger " + std::to_string(n)).c_str(), uint2(n));
        // A null link means the model refused it. Throwing here keeps a case from being compared
        // with the summary of a device that lacks one of its links.
        if (!plan.link_logger(device, link.port, logger, 0, link.logger_port))
            throw std::logic_error(std::string("not linked: ") + link.port);
        // The stack is there: link_logger throws on a port name the device does not have.
        auto& own = link_layer_of(*serial_named_stack(device, link.port));
        // Set after linking, so this rate replaces the one the link settled on. A USB or RS485
        // link matches neither cast and keeps its rate.
        if (auto* line = dynamic_cast<Rs232StackMember*>(&own); line != nullptr && setup.rs232_rate != 0)
            line->set_baud_rate(setup.rs232_rate, true);
        if (auto* qrio = dynamic_cast<QrioStackMember*>(&own); qrio != nullptr && setup.me_rate != 0)
            qrio->set_me_baud_rate(setup.me_rate);
    }
    // Has to be set before the summary is made and stay until it is read, as its destructor takes
    // the library away again. Locals go in reverse order, so the summary is destroyed before it.
    SerialLibrary library(library_dir);
    auto summary = dynamic_cast<TunevoDevice&>(device).make_config_summary();
    if (!readable)
        return serial_summary_lines(*summary);
    Lines lines;
    // The text is taken as format writes it; unlike serial_summary_lines, this loop cuts off no
    // trailing newline.
    for (const auto& setting : summary->get_settings()) {
        std::ostringstream out;
        setting->format(out, true);
        lines.push_back(std::to_string(setting->get_desc().get_identifier()) + "=" + out.str());
    }
    return lines;
}

struct Case {
    LinkSetup setup;
    Lines lines;
};

// A rate class includes its upper bound: 9600 gives 16=0 and 9601 gives 16=1; on RS-232, 57600
// gives 8=4 and 57601 gives 8=5. The lists are compared in order, so 13 before 12, and 8 at the
// end, is part of what is checked.
TEST(SerialSummary, Ub760PortsAndRateClasses)
{
    const Case cases[] = {
        {{{{"SDC7"}, {"RS485", LoggerPort::rs485_9600}}}, {"2=0", "3=1", "13=1", "12=1"}},
        {{{{"QR I/O ME Master"}, {"RS485"}}, 0, 57600}, {"2=0", "3=6", "16=3", "13=0", "12=5"}},
        {{{{"QR I/O ME"}}, 0, 9600}, {"2=2", "3=0", "16=0"}},
        {{{{"QR I/O ME"}}, 0, 9601}, {"2=2", "3=0", "16=1"}},
        {{{{"QR I/O ME Master"}}, 0, 115200}, {"2=2", "3=6", "16=4"}},
        {{{{"RS232"}}, 38400}, {"2=2", "8=3"}},
        {{{{"RS232"}}, 9600}, {"2=2", "8=1"}},
        {{{{"RS232"}}, 2400}, {"2=2", "8=1"}},
        {{{{"RS232"}}, 1200}, {"2=2", "8=0"}},
        {{{{"RS232"}}, 57601}, {"2=2", "8=5"}},
        {{{{"RS232"}, {"RS485", LoggerPort::rs485_9600}}, 19200}, {"2=1", "13=1", "12=1", "8=2"}},
        {{{{"SDC8"}, {"RS232"}}, 57600}, {"2=2", "3=2", "8=4"}},
        {{{{"SDC10"}}}, {"2=2", "3=3"}},
        {{{{"SDC11"}}}, {"2=2", "3=4"}},
        {{}, {"2=2"}},
    };
    // front() needs at least one link, so the case without links is reported as "none".
    for (const Case& c : cases)
        EXPECT_EQ(summary_of(ub760_type_code, c.setup), c.lines)
            << (c.setup.links.empty() ? "none" : c.setup.links.front().port);
}

// The device reads each rate class as the rate it stands for: the shipped
// description's items are the summary's classes, named by their upper
// bound.
TEST(SerialSummary, Ub760RateClassesReadAsTheirRatesOnTheDevice)
{
    const struct {
        LinkSetup setup;
        const char* setting;
    } cases[] = {
        {{{{"QR I/O ME"}}, 0, 9600}, "16=9600"},
        {{{{"QR I/O ME"}}, 0, 19200}, "16=19200"},
        {{{{"QR I/O ME Master"}}, 0, 38400}, "16=38400"},
        {{{{"QR I/O ME Master"}}, 0, 57600}, "16=57600"},
        {{{{"QR I/O ME Master"}}, 0, 115200}, "16=115200"},
        {{{{"RS232"}}, 1200}, "8=1200"},
        {{{{"RS232"}}, 9600}, "8=9600"},
        {{{{"RS232"}}, 19200}, "8=19200"},
        {{{{"RS232"}}, 38400}, "8=38400"},
        {{{{"RS232"}}, 57600}, "8=57600"},
        {{{{"RS232"}}, 115200}, "8=115200"},
        {{{{"SDC7"}, {"RS485", LoggerPort::rs485_9600}}}, "12=9600"},
    };
    for (const auto& c : cases) {
        const Lines lines = summary_of(ub760_type_code, c.setup, shared_library_dir, true);
        // Looks for the one line only, so the other settings of the summary may change without
        // failing this test.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.setting), lines.end())
            << c.setting << " in " << ::testing::PrintToString(lines);
    }
}

// Setting 2 holds a code, not the SDC number: GOES/SDC7 gives 1, SDC8 2, PPP/SDC10 5 and SDC11 6,
// and 0 stands when no QR I/O port is linked. Setting 7 appears only with an RS-232 link and
// classes its rate by upper bound, so 1200 gives 0 and 1201 gives 1.
TEST(SerialSummary, Lf330AddressAndRateCodes)
{
    const Case cases[] = {
        {{}, {"2=0"}},
        {{{{"SDC8"}, {"RS232"}}, 38400}, {"2=2", "7=3"}},
        {{{{"SDC8"}, {"RS232"}}, 9600}, {"2=2", "7=1"}},
        {{{{"RS232"}}, 57600}, {"2=0", "7=4"}},
        {{{{"RS232"}}, 57601}, {"2=0", "7=5"}},
        {{{{"RS232"}}, 115200}, {"2=0", "7=5"}},
        {{{{"RS232"}}, 1200}, {"2=0", "7=0"}},
        {{{{"RS232"}}, 1201}, {"2=0", "7=1"}},
        {{{{"GOES/SDC7"}}}, {"2=1"}},
        {{{{"PPP/SDC10"}, {"PPP/RS232"}}, 19200}, {"2=5", "7=2"}},
        {{{{"SDC11"}}}, {"2=6"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summary_of(lf330_type_code, c.setup), c.lines)
            << (c.setup.links.empty() ? "none" : c.setup.links.front().port);
}

// Here setting 2 is the SDC number itself, so SDC11 gives 2=11. Without an SDC link the summary is
// empty, and a USB link adds no line.
TEST(SerialSummary, Lf350TheLinkedAddressOrNothing)
{
    const Case cases[] = {
        {{}, {}},
        {{{{"SDC11"}}}, {"2=11"}},
        {{{{"SDC7"}}}, {"2=7"}},
        {{{{"SDC8"}, {"USB"}}}, {"2=8"}},
        {{{{"SDC10"}}}, {"2=10"}},
        {{{{"USB"}}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summary_of(lf350_type_code, c.setup), c.lines)
            << (c.setup.links.empty() ? "none" : c.setup.links.front().port);
}

TEST(SerialSummary, ALibraryWithoutTheTypeOrSettingFails)
{
    // A library folder without their descriptions.
    Tev::Testing::TempDir empty;
    // The LF350 needs a link here: without one its summary holds no setting, so there would be
    // none to look up in the library.
    const LinkSetup linked{{{"SDC7"}}};
    EXPECT_ANY_THROW(summary_of(lf350_type_code, linked, empty.str().c_str()));
    EXPECT_ANY_THROW(summary_of(lf330_type_code, {}, empty.str().c_str()));
    EXPECT_ANY_THROW(summary_of(ub760_type_code, {}, empty.str().c_str()));
}

} // namespace
