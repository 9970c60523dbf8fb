// Enable expressions over a settings manager loaded from a small device by
// an emulated session: what the three functions of the editor see, how a
// result decides, and that no text, however bad, ever disables a row.
#include "gui/settings_editor/core/enable_expression.h"

#include "foundation/tests/support/gui_loop.h"
#include "testsupport/temp_dir.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/sessions/tests/support/session_test_clients.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Tunevo::SettingsManager;

// Heater (bool, id 12), Mode (uint2), Label (string), Address (ipaddr),
// Gain (float) and Routes, two levels of host and port.
class EnableExpressions : public Tev::Testing::GuiLoop, public EnableSource {
protected:
    void SetUp() override
    {
        dir.write("lib/ex.dd",
                  "<device-description model-no='EX1' device-type='4401'><setting-catalog major-version='1'>"
                  "<setting id='12' name='Heater'><bool name='Heater'/></setting>"
                  "<setting id='13' name='Mode'><uint2 name='Mode'/></setting>"
                  "<setting id='14' name='Label'><string name='Label' length='16'/></setting>"
                  "<setting id='15' name='Address'><ipaddr name='Address'/></setting>"
                  "<setting id='16' name='Gain'><float name='Gain'/></setting>"
                  "<setting id='17' name='Routes' repeat-count='4'>"
                  "<string name='Host' length='16'/><uint2 name='Port'/></setting>"
                  "</setting-catalog></device-description>");
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc((dir / "lib").string().c_str())));
        const std::string path = dir.write("summary.xml",
            "<?xml version='1.0'?><device-config device-type='4401' major-version='1' minor-version='1'"
            " model-no='EX1' timestamp='2024-05-01T10:20:30'>"
            "<setting id='12'><component repeat-count='0'>1</component></setting>"
            "<setting id='13'><component repeat-count='0'>3</component></setting>"
            "<setting id='14'><component repeat-count='0'>north</component></setting>"
            "<setting id='15'><component repeat-count='0'>167772161</component></setting>"
            "<setting id='16'><component repeat-count='0'>2.5</component></setting>"
            "<setting id='17'><component name='Host' repeat-count='0'>alpha</component>"
            "<component name='Port' repeat-count='0'>80</component>"
            "<component name='Host' repeat-count='1'>beta</component>"
            "<component name='Port' repeat-count='1'>8080</component></setting>"
            "</device-config>").string();
        SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(StrAsc(path.c_str()), library));
        manager.bind(new SettingsManager(library, false));
        manager->add_client(&client);
        manager->start(SharedPtr<Tev::Tunevo::SessionBase>(new Tev::Tunevo::EmulatedSession(summary)), 0);
        ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 10000));
        ASSERT_EQ(client.events.front(), "started");
    }
    void TearDown() override
    {
        manager->remove_client(&client);
        manager.clear();
    }

    SharedPtr<SettingsManager> enable_manager() override { return with_manager ? manager : SharedPtr<SettingsManager>(); }
    int4 enable_position() override { return position; }

    bool enabled(const std::string& text)
    {
        EnableExpression expression(this);
        return expression.is_enabled(StrAsc(text.c_str()));
    }

    Tev::Testing::TempDir dir;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<SettingsManager> manager;
    Tev::Testing::SessionManagerRecorder client;
    bool with_manager = true;
    int4 position = 0;
};

TEST_F(EnableExpressions, WhatTheFunctionsSeeDecidesTheRow)
{
    struct Case {
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        // Numbers for the numeric kinds: a bool that is on compares equal to 1.
        {"CompValue(12, 0) = 1", true},
        {"CompValue(13, 0) = 3", true},
        {"CompValue(13, 0) > 3", false},
        {"CompValue(16, 0) = 2.5", true},
        // Text for the other kinds.
        {"CompValue(14, 0) = $\"north\"", true},
        {"CompValue(14, 0) = $\"south\"", false},
        {"CompValue(15, 0) = 10", false},
        // Counted across levels: level 1's port is component 3.
        {"CompValue(17, 3) = 8080", true},
        {"CompValue(17, 1) = 8080", false},
        {"SettingVal(13) = $\"3\"", true},
        {"SettingVal(14) = $\"south\"", false},
        // The names in any letter case.
        {"compvalue(13, 0) = 4", false},
        {"COMPVALUE(13, 0) = 4", false},
        {"settingVAL(13) = $\"4\"", false},
        {"comppos() > 0", false},
        // Constant results.
        {"0", false},
        {"1", true},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(enabled(c.text), c.enabled);
    }
}

TEST_F(EnableExpressions, FailuresLeaveTheRowEnabled)
{
    const char* const cases[] = {
        "CompValue(17, 4) = 0",          // an index equal to the component count
        "CompValue(99, 0) = 0",          // an unknown setting
        "SettingVal(99) = $\"\"",
        "CompValue(13) = 0",             // one argument
        "CompValue(12, -1) = 0",
        "(CompValue(12, 0) = 0",         // unbalanced
        "CompValue(12, 0) = 0)",
        "NoSuchFunction(1) = 0",
        "CompVal(12, 0) = 0",            // the validation rules' alias is not known here
        "CompValue(1e300, 0) = 0",
        "CompValue(123456789012345678901234567890, 0) = 0",
        "CompValue(\xff\xfe, 0) = 0",
        "&&||",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(enabled(text));
    }
    // Without a manager (a level dialog) the settings cannot be read.
    with_manager = false;
    EXPECT_TRUE(enabled("CompValue(12, 0) = 0"));
    EXPECT_TRUE(enabled("SettingVal(13) = $\"x\""));
    EXPECT_FALSE(enabled("CompPos() = 1"));
}

TEST_F(EnableExpressions, CompPosDisablesOnlyTheFirstComponent)
{
    for (int4 p : {0, 1, 2}) {
        position = p;
        EXPECT_EQ(enabled("CompPos() > 0"), p > 0) << p;
    }
}

TEST_F(EnableExpressions, CompiledOnceAndFollowingLaterEdits)
{
    // An empty text makes no handler at all.
    EnableExpression empty(this);
    EXPECT_TRUE(empty.is_enabled(StrAsc()));
    EXPECT_FALSE(empty.has_handler());

    EnableExpression heater_on(this);
    EXPECT_TRUE(heater_on.is_enabled("CompValue(12, 0) = 1"));
    EXPECT_TRUE(heater_on.has_handler());
    manager->get_setting(12)->get_component(0)->set_formatted("0", false);
    // The text is read once: a later text is not compiled again.
    EXPECT_FALSE(heater_on.is_enabled("1"));
    manager->get_setting(12)->get_component(0)->set_formatted("1", false);
    EXPECT_TRUE(heater_on.is_enabled(StrAsc()));

    // One that does not parse stays enabled whatever the values become.
    EnableExpression broken(this);
    EXPECT_TRUE(broken.is_enabled("CompValue(12, 0) = = 0"));
    EXPECT_TRUE(broken.has_handler());
    manager->get_setting(12)->get_component(0)->set_formatted("0", false);
    EXPECT_TRUE(broken.is_enabled("CompValue(12, 0) = = 0"));
}

TEST_F(EnableExpressions, TheFunctionsDescribeThemselves)
{
    EnableExpressionTokenFactory factory(this);
    Tev::CountedPtr<Tev::Expression::Token> none;
    struct Case {
        const char16_t* name;
        const char* written;
        int4 arguments;
        const char* first_argument;
    };
    for (const Case& c : {Case{u"compvalue", "CompValue", 2, "setting_id"}, Case{u"SETTINGVAL", "SettingVal", 1, "id"},
                          Case{u"CompPos", "CompPos", 0, nullptr}}) {
        auto token = factory.make_token(none, c.name, 0);
        auto* function = dynamic_cast<Tev::Expression::Function*>(token.get_rep());
        ASSERT_NE(function, nullptr);
        std::ostringstream out;
        function->format(out);
        EXPECT_EQ(out.str(), c.written);
        EXPECT_EQ(function->get_argument_count(), c.arguments);
        if (c.first_argument != nullptr) {
            EXPECT_EQ(function->get_argument_name(0).to_utf8().to_string(), c.first_argument);
        }
        EXPECT_THROW(function->get_argument_name(c.arguments), std::invalid_argument);
        // A clone reads through the same row.
        EXPECT_NE(dynamic_cast<Tev::Expression::Function*>(token->clone().get_rep()), nullptr);
    }
    EXPECT_EQ(dynamic_cast<Tev::Expression::Function*>(factory.make_token(none, u"CompVal", 0).get_rep()), nullptr);
}

} // namespace
