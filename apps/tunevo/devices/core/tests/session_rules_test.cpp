// The session's decisions: the report of a session that ended, what a
// disconnect does with each answer, and the off-line summary's items.
#include "apps/tunevo/devices/core/session_rules.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Tunevo;

namespace {

SharedPtr<DeviceDesc> rules_desc(const Testing::TempDir& dir, const std::string& root_attributes)
{
    const auto path = dir.write("dev.dd", "<?xml version=\"1.0\"?>\n<device-description " + root_attributes +
                                              "></device-description>\n");
    return SharedPtr<DeviceDesc>(new DeviceDesc(path.string().c_str(), dir.str().c_str()));
}

} // namespace

TEST(SessionRules, TheLoadFailureOverIpNamesThePassword)
{
    Testing::TempDir dir;
    const std::string titled = "model-no=\"A\" network-config=\"true\" network-config-password-title=\"Device Password\"";
    const std::string untitled_network = "model-no=\"A\" network-config=\"true\"";
    const std::string title_without_network = "model-no=\"A\" network-config-password-title=\"Device Password\"";
    const std::string wrong_tcp = "Load Failed:\n  Communication with the device failed,\n  timed out, or the TCP Password is wrong.";
    const std::string wrong_device = "Load Failed:\n  Communication with the device failed,\n  timed out, or the Device Password is wrong.";
    struct Case {
        const char* name;
        bool use_tcp;
        uint4 failure;
        const std::string* attributes;   // none: no description
        std::string expected;
    } cases[] = {
        {"serial keeps the text", false, 3, &titled, "own text"},
        {"another failure keeps the text", true, 4, &titled, "own text"},
        {"IP, no description", true, 3, nullptr, wrong_tcp},
        {"IP, network config with a title", true, 3, &titled, wrong_device},
        {"IP, network config without a title", true, 3, &untitled_network, wrong_tcp},
        {"IP, a title but no network config", true, 3, &title_without_network, wrong_tcp},
    };
    for (const Case& c : cases) {
        SharedPtr<DeviceDesc> desc;
        if (c.attributes != nullptr)
            desc = rules_desc(dir, *c.attributes);
        StrAsc message = session_ended_message("own text", c.use_tcp, c.failure, desc.get_rep());
        EXPECT_EQ(std::string(message.c_str()), c.expected) << c.name;
    }
}

TEST(SessionRules, ASessionStartsWithTheDescriptionsTriesOnALineAndThreeLongOnesOverIp)
{
    Testing::TempDir dir;
    struct StartCase {
        const char* name;
        std::string attributes;
        bool ip;
        int4 retries, timeout_ms;
    };
    const std::vector<StartCase> cases = {
        {"a line, the defaults", "model-no=\"A\"", false, 375, 40},
        {"a line, the description's own", "model-no=\"A\" session-start-retries=\"20\" session-start-timeout=\"250\"",
         false, 20, 250},
        {"IP whatever the description says", "model-no=\"A\" session-start-retries=\"20\" session-start-timeout=\"250\"",
         true, 3, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tries = session_start_tries(*rules_desc(dir, c.attributes), c.ip);
        EXPECT_EQ(tries.retries, c.retries);
        EXPECT_EQ(tries.timeout_ms, c.timeout_ms);
    }
}

TEST(SessionRules, APortThatCannotBeOpenedIsNamedWithTheReasonAndWhatToDo)
{
    struct PortCase {
        const char* port;
        uint4 error;
        const char* message;   // null: none
    } cases[] = {
        {"/dev/ttyUSB7", ENOENT, "The port /dev/ttyUSB7 cannot be opened: No such file or directory."},
        {"/dev/ttyS0", EACCES,
         "The port /dev/ttyS0 cannot be opened: Permission denied. Serial ports may only be opened by members of "
         "the \"dialout\" group: add the user to that group and log in again."},
        {"/dev/ttyS0", 0, nullptr},
        {"", ENOENT, nullptr},
    };
    for (const PortCase& c : cases) {
        const auto message = port_failure_message(c.port, c.error);
        if (c.message == nullptr) {
            EXPECT_FALSE(message) << c.port << " " << c.error;
            continue;
        }
        ASSERT_TRUE(message) << c.port << " " << c.error;
        EXPECT_EQ(message->to_string(), c.message);
    }
}

TEST(SessionRules, DisconnectFollowsTheClientsTheChangesAndTheAnswer)
{
    using A = DisconnectAction;
    using Ans = DisconnectAnswer;
    struct Case {
        const char* name;
        DisconnectFacts facts;
        std::optional<Ans> answer;
        bool asks;
        A expected;
    } cases[] = {
        {"a client refuses", {false, true, false, true, true}, std::nullopt, false, A::refuse},
        {"no manager", {true, false, false, true, true}, std::nullopt, false, A::allow},
        {"no changes: cancel without reboot", {true, true, false, false, true}, std::nullopt, false, A::cancel_session},
        {"no changes, no editor", {true, true, false, false, false}, std::nullopt, false, A::allow},
        {"emulated with changes asks", {true, true, true, true, true}, std::nullopt, true, A::refuse},
        {"emulated, Yes commits into the summary", {true, true, true, true, true}, Ans::yes, true, A::commit},
        {"emulated, No drops the changes", {true, true, true, true, true}, Ans::no, true, A::cancel_session},
        {"emulated without changes", {true, true, true, false, true}, std::nullopt, false, A::cancel_session},
        {"changes, Yes commits", {true, true, false, true, true}, Ans::yes, true, A::commit},
        {"changes, No cancels", {true, true, false, true, true}, Ans::no, true, A::cancel_session},
        {"changes, No without editor", {true, true, false, true, false}, Ans::no, true, A::allow},
        {"changes, Cancel keeps", {true, true, false, true, true}, Ans::cancel, true, A::refuse},
        {"changes, Yes without editor still commits", {true, true, false, true, false}, Ans::yes, true, A::commit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(disconnect_asks(c.facts), c.asks) << c.name;
        EXPECT_EQ(disconnect_action(c.facts, c.answer), c.expected) << c.name;
    }
}

TEST(SessionRules, ASummaryItemWithoutALabelShowsTheDescriptionThenTheModel)
{
    Testing::TempDir dir;
    SharedPtr<DeviceDesc> described = rules_desc(dir, "model-no=\"SE100\" description=\"Sensor hub\"");
    SharedPtr<DeviceDesc> bare = rules_desc(dir, "model-no=\"SE100\"");
    EXPECT_EQ(std::string(summary_item_label("Factory", *described).c_str()), "Factory");
    EXPECT_EQ(std::string(summary_item_label("", *described).c_str()), "Sensor hub");
    EXPECT_EQ(std::string(summary_item_label("", *bare).c_str()), "SE100");
}
