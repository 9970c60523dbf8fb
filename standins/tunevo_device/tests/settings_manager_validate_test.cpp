// Validation of a loaded device's settings against the rules of their
// component descriptions: "value" bound to each component, rules that look
// at other settings, messages in order, and rules that cannot be compiled or
// evaluated costing only their own component.
#include "tunevo/settings/manager/settings_manager.h"

#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Testing::DeviceFixture;
using Tev::Testing::DeviceLink;

constexpr uint2 validated_device_type = 4300;
constexpr uint2 validated_code = 4321;
constexpr uint2 levels_id = 2;

// A component element with its rules: {predicate, message} pairs.
std::string ruled(const std::string& kind, const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& rules, const std::string& extra = "")
{
    std::string xml = "<" + kind + " name='" + name + "'" + extra + "><validate>";
    for (const auto& [predicate, message] : rules)
        xml += "<rule><predicate><![CDATA[" + predicate + "]]></predicate><message>" + message + "</message></rule>";
    return xml + "</validate></" + kind + ">";
}

class ValidationRecorder : public SettingsManagerClient {
public:
    void on_started(SettingsManager*) override { ++started; }
    void on_failure(SettingsManager*, int4) override { ++failed; }
    int started = 0;
    int failed = 0;
};

class SettingsManagerValidate : public DeviceFixture {
protected:
    void SetUp() override
    {
        auto setting = [](int id, const std::string& name, const std::string& components, int repeat = 1) {
            return "<setting id='" + std::to_string(id) + "' name='" + name + "' sort-order='" + std::to_string(id) +
                   "' repeat-count='" + std::to_string(repeat) + "'>" + components + "</setting>";
        };
        const std::string catalog =
            setting(1, "Port",
                    ruled("uint4", "Port", {{"value > 4000000000", "port beyond 32 bits signed"}, {"value > 0", "port set"}})) +
            setting(levels_id, "Levels",
                    ruled("uint2", "A", {{"VALUE > 5", "A above 5"}}) + "<uint2 name='B'/>", 3) +
            setting(3, "Key", ruled("string", "Key", {{"ValidWepPassword(value) = 0", "not a WEP key"}}, " length='30'")) +
            setting(4, "Broken",
                    ruled("uint2", "X", {{"1 = 1", "before the broken rule"}, {"value 5", "never"}}) +
                        ruled("uint2", "Y", {{"value = 4", "Y is 4"}})) +
            setting(5, "Refs",
                    ruled("uint2", "R1", {{"CompValue(2, 1) = 1", "second of the first level"}}) +
                        ruled("uint2", "R2", {{"CompVal(2, 2) = 7", "first of the second level"}}) +
                        ruled("uint2", "R3", {{"Left(SettingVal(6), 5) = $\"hello\"", "named hello"}}) +
                        ruled("uint2", "R4", {{"CompValue(2) = 0", "never"}, {"1", "never after a failed rule"}}) +
                        ruled("uint2", "R5", {{"CompValue(99, 0) = 0", "never"}}) +
                        ruled("uint2", "R6", {{"CompValue(2, 6) = 0", "never"}}) +
                        ruled("uint2", "R7", {{"ValidWepPassword(SettingValue(1))", "the port's digits are a WEP key"}}) +
                        ruled("uint2", "R8", {{"value = 12", "the rules go on"}})) +
            setting(6, "Name", "<string name='Name' length='20'/>");
        dir.write("lib/validated.dd", "<device-description model-no='VD1' device-type='" +
                                          std::to_string(validated_device_type) +
                                          "'><setting-catalog major-version='1'>" + catalog +
                                          "</setting-catalog></device-description>");
        library.bind(new LibraryManager(StrAsc((dir / "lib").string().c_str())));

        const std::string model =
            "{\"device-type\": " + std::to_string(validated_device_type) + ", \"major\": 1, \"minor\": 0,"
            " \"security-code\": " + std::to_string(validated_code) + ", \"settings\": ["
            "{\"id\": 1, \"value\": \"ffffffff\"},"
            "{\"id\": 2, \"value\": \"000600010007000200080003\"},"
            "{\"id\": 3, \"value\": \"6162636465666768696a00\"},"
            "{\"id\": 4, \"value\": \"00010004\"},"
            "{\"id\": 5, \"value\": \"000c000c000c000c000c000c000c000c\"},"
            "{\"id\": 6, \"value\": \"68656c6c6f00\"}]}";
        start_device(DeviceLink::pty, dir.write("validated.json", model).string());
        session = make_session();
        manager.bind(new SettingsManager(library, false));
        manager->add_client(&client);
        manager->start(session, validated_code);
        ASSERT_TRUE(pump_until([&] { return client.started + client.failed > 0; }, 30000));
        ASSERT_EQ(client.started, 1);
    }

    std::vector<std::string> validated(bool& passed)
    {
        std::list<StrAsc> found{"left from before"};
        passed = manager->validate(found);
        std::vector<std::string> texts;
        for (const auto& text : found)
            texts.push_back(text.to_string());
        return texts;
    }

    Tev::Testing::TempDir dir;
    SharedPtr<LibraryManager> library;
    SharedPtr<Session> session;
    SharedPtr<SettingsManager> manager;
    ValidationRecorder client;
};

TEST_F(SettingsManagerValidate, MessagesOfTheRulesThatFireInOrder)
{
    const std::vector<std::string> expected = {
        // 4294967295 compares as itself, not as -1; both rules fire, in order.
        "port beyond 32 bits signed", "port set",
        // One rule on every level's first component.
        "A above 5", "A above 5", "A above 5",
        "not a WEP key",
        // A rule that does not compile costs its component only.
        "Y is 4",
        "second of the first level", "first of the second level", "named hello", "the port's digits are a WEP key",
        "the rules go on",
    };
    bool passed = true;
    EXPECT_EQ(validated(passed), expected);
    EXPECT_FALSE(passed);

    // Compiled once: a second run uses the same handlers and says the same.
    auto levels = manager->get_setting(levels_id);
    auto& cache = levels->get_component(0)->get_rules_cache();
    ASSERT_EQ(cache.size(), 1u);
    auto* handler = cache.front().handler.get_rep();
    EXPECT_EQ(validated(passed), expected);
    EXPECT_EQ(levels->get_component(0)->get_rules_cache().front().handler.get_rep(), handler);
    EXPECT_TRUE(levels->get_component(1)->get_rules_cache().empty());

    // New values, and a setting whose rules no longer fire.
    (*manager->get_setting(1)->begin())->set_formatted("0");
    levels->get_component(0)->set_formatted("1");
    levels->get_component(2)->set_formatted("2");
    levels->get_component(4)->set_formatted("3");
    auto after = validated(passed);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], "not a WEP key");
    EXPECT_EQ(after[1], "Y is 4");
}

TEST_F(SettingsManagerValidate, RefreshedSettingsAreCompiledAgainAndNoSettingsPass)
{
    // A refresh brings new components, compiled again at the next run.
    client.started = 0;
    manager->start_refresh();
    ASSERT_TRUE(pump_until([&] { return client.started > 0; }, 30000));
    EXPECT_TRUE(manager->get_setting(levels_id)->get_component(0)->get_rules_cache().empty());
    bool passed = true;
    EXPECT_EQ(validated(passed).size(), 12u);

    SettingsManager empty(library, false);
    std::list<StrAsc> found{"left from before"};
    EXPECT_TRUE(empty.validate(found));
    EXPECT_TRUE(found.empty());
}

} // namespace
