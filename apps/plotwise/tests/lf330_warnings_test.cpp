// A hand-made plan whose LF330 carries links of two protocols, read as the
// planner reads it: the warnings pane lists the LF330's warning once under
// its station, and nothing once one link is gone.
#include "apps/plotwise/core/warnings_page.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/serial/dev_lf330.h"
#include "rezevud/models/serial/tests/support/serial_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

std::string lf330_warnings_body(const Model& model)
{
    Tev::Html::Empty body;
    Plotwise::write_warnings_page(model, body);
    std::ostringstream out;
    body.format_children(out);
    std::string text;
    for (char c : out.str())
        if (c != '\n')
            text += c;
    return text;
}

TEST(Lf330Warnings, TwoProtocolsAreListedUnderTheStation)
{
    SerialPlan plan;
    DeviceBase& lf330 = plan.add_device(lf330_type_code, "Quarry", "Interface");
    SerialLogger& first = plan.add_logger("First", 1);
    SerialLogger& second = plan.add_logger("Second", 2);
    plan.link_logger(lf330, "PPP/RS232", first);
    SharedPtr<DeviceLink> goes = plan.link_logger(lf330, "GOES/SDC11", second);
    ASSERT_TRUE(goes);
    PlanRead read = read_text(plan_text(plan.model));

    const std::string body = lf330_warnings_body(*read.model);
    EXPECT_NE(body.find("<b>Quarry</b>"), std::string::npos) << body;
    const std::string text = "The LF330 carries one protocol at a time, but its links use PPP, GOES.";
    const auto at = body.find(text);
    ASSERT_NE(at, std::string::npos) << body;
    EXPECT_EQ(body.find(text, at + 1), std::string::npos) << body;

    plan.model.remove_link(*goes);
    EXPECT_EQ(lf330_warnings_body(plan.model).find("LF330"), std::string::npos);
}

} // namespace
