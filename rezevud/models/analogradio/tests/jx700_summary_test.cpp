// The JX700M's configuration summary (type 23 v1 of the tests' own
// description): the switch id, the QR I/O port in use, the RS-232 port's
// use and the baud-rate code, from the modem's links.
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/analogradio/dev_jx620.h"
#include "rezevud/models/analogradio/dev_jx700.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/harvex/tests/support/harvex_plan.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

using J = DevJx700;

// The shipped device library in force while it lives.
struct ModemLibrary {
    // Making a summary needs the library set here, which is shared by the whole program. Keep this
    // object alive for as long as a test makes summaries.
    ModemLibrary()
    {
        library.bind(new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
        set_summary_library(library);
    }
    // Puts an empty library back, so that a later test does not depend on this one having run.
    ~ModemLibrary() { set_summary_library({}); }
    SharedPtr<Tev::Tunevo::LibraryManager> library;
};

// "id=value" in creation order.
std::vector<std::string> lines_of(const Tev::Tunevo::ConfigSummary& summary)
{
    std::vector<std::string> lines;
    for (const auto& setting : summary.get_settings()) {
        std::ostringstream out;
        setting->format(out, false);
        std::string text = out.str();
        // Trailing spaces and line ends come from the formatting, not the value, and would spoil
        // the exact comparisons.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        lines.push_back(std::to_string(setting->get_desc().get_identifier()) + "=" + text);
    }
    return lines;
}

// The pairs sit on the limits: 38400 and above gives 3, 19200 up to 38399 gives 2, 9600 gives 1,
// 1200 up to 9599 gives 5 and anything less gives 4. The codes do not rise with the rate, so they
// cannot be compared as if they did.
TEST(Jx700Summary, TheBaudRateCodes)
{
    struct Case {
        uint4 rate;
        int code;
    };
    for (Case c : {Case{38400, 3}, Case{38399, 2}, Case{19200, 2}, Case{9600, 1}, Case{9599, 5}, Case{1200, 5},
                   Case{1199, 4}, Case{115200, 3}, Case{0, 4}})
        EXPECT_EQ(int(jx700_baud_code(c.rate)), c.code) << c.rate;
}

struct SummaryPlan : HarvexPlan {
    SummaryPlan() { register_analogradio_models(); }
    DevJx700& add_modem(const char* station)
    {
        return dynamic_cast<DevJx700&>(add_device(J::jx700m, station, "JX700M_1"));
    }
};

TEST(Jx700Summary, TheSettingsFollowTheLinks)
{
    // Declared before the plans, so it outlives all three of them.
    ModemLibrary library;
    {
        SummaryPlan plan;
        DevJx700& modem = plan.add_modem("Hill");
        EXPECT_EQ(lines_of(*modem.make_config_summary()), (std::vector<std::string>{"1=1", "2=3", "3=2", "4=1"}))
            << "nothing linked: setting 2 keeps its description's default";
    }
    {
        // The master wired to the server at 9600 by RS-232.
        SummaryPlan plan;
        DevJx700& master = plan.add_modem("Hill");
        DevJx700& slave = plan.add_modem("Dale");
        ASSERT_TRUE(plan.link_server(DevHarvex::serial_port, master, J::rs232_port));
        ASSERT_TRUE(plan.model.add_link(stack_of(master, J::rf_master_port), stack_of(slave, J::rf_slave_port)));
        // Setting 1 is the analog master's 255, and setting 3 goes from 2 to 1 because the RS-232
        // port is wired. Setting 4 is code 1 for 9600.
        EXPECT_EQ(lines_of(*master.make_config_summary()),
                  (std::vector<std::string>{"1=255", "2=3", "3=1", "4=1"}));
        EXPECT_EQ(lines_of(*slave.make_config_summary()), (std::vector<std::string>{"1=2", "2=3", "3=2", "4=1"}));
    }
    {
        // A digital radio with the handshake, at 19200.
        SummaryPlan plan;
        DevJx700& master = plan.add_modem("Hill");
        DevJx700& slave = plan.add_modem("Dale");
        ASSERT_TRUE(
            plan.model.add_link(stack_of(master, J::digital_master_port), stack_of(slave, J::digital_slave_port)));
        master.set_handshake(true);
        Tev::Xml::Element props(u"properties");
        master.write_properties(props);
        // Replaces the rate alone in a full set of properties; 19200 then shows as code 2 in
        // setting 4.
        props.set_attr_uint4(19200, u"rs232-baud-rate");
        master.read_properties(props);
        // Setting 3 is 3 for the digital modem with the handshake, while its digital partner
        // without one keeps 2. Setting 1 stays 1, as a digital master does not take 255.
        EXPECT_EQ(lines_of(*master.make_config_summary()), (std::vector<std::string>{"1=1", "2=3", "3=3", "4=2"}));
        EXPECT_EQ(lines_of(*slave.make_config_summary()), (std::vector<std::string>{"1=2", "2=3", "3=2", "4=1"}));
    }
}

TEST(Jx700Summary, TheMePortInUseIsCodeSix)
{
    ModemLibrary library;
    SummaryPlan plan;
    DevJx700& modem = plan.add_modem("Hill");
    auto& radio = dynamic_cast<DevJx620&>(plan.add_device(DevJx620::jx620m, "Dale", "RF1"));
    ASSERT_TRUE(plan.model.add_link(stack_of(modem, J::me_master_port), stack_of(radio, DevJx620::me_port)));
    // Only setting 2 differs from the unlinked modem: the port in use replaces the default 3 with
    // 6.
    EXPECT_EQ(lines_of(*modem.make_config_summary()), (std::vector<std::string>{"1=1", "2=6", "3=2", "4=1"}));
}

TEST(Jx700Summary, WithoutTheDescriptionTheSummaryFails)
{
    SummaryPlan plan;
    DevJx700& modem = plan.add_modem("Hill");
    // Cleared here explicitly, so the result does not hang on which test ran before; the summary
    // must then throw and not come back empty.
    set_summary_library({});
    EXPECT_ANY_THROW(modem.make_config_summary());
}

} // namespace
