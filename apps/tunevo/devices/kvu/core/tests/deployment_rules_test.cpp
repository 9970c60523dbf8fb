// The deployment notebook's own texts: its plain problems escaped, and the
// reports that end its session.
#include "apps/tunevo/devices/kvu/core/deployment_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace DevKvu;

namespace {

std::string str(const StrAsc& text) { return std::string(text.view()); }

} // namespace

TEST(KvuDeployment, PlainProblemsAreEscaped)
{
    EXPECT_EQ(str(plain_message("Address 4094 is <kept>")), "Address 4094 is &lt;kept&gt;");
}

TEST(KvuDeployment, TheSessionEndsWithTheTextsOfItsOutcome)
{
    EXPECT_EQ(str(cancel_report(true)), "Settings changes were cancelled and the session ended.");
    EXPECT_EQ(str(cancel_report(false)), "");
    EXPECT_EQ(str(failure_report("Communication failed")), "Settings cancel failure: \"Communication failed\"");
}

