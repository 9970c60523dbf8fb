/*
 * Checks the registered interface texts by section and id, and the messages put together from
 * device names. The texts live in tables shared by the whole process, so each test registers them
 * itself before its first lookup and can run alone or in any order. The two tests of the
 * unreadable secrets message also depend on the process's secret key, which a fixture sets up, or
 * withholds, before the text is asked for.
 */
#include "apps/plotwise/core/plotwise_texts.h"

#include "foundation/local_strings.h"
#include "foundation/protected_text.h"
#include "foundation/tests/support/test_secret_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Plotwise;

TEST(PlotwiseTexts, SectionsAndTheirIds)
{
    register_texts();
    register_texts();   // once only
    // One text looked up through its section's name. The rows are samples, not the whole tables; a
    // failure prints the section and id, as ids start again in each section.
    struct Case {
        const char* section;
        uint4 id;
        const char* text;
    };
    const Case cases[] = {
        {"MyApp", app_command_line_error, "Command Line parsing error"},
        {"MyApp", app_library_error_caption, "Pelgram Settings Library Read Error"},
        {"MyFrame", frame_menu_file, "&File"},
        {"MyFrame", frame_zoom_out_tip, "Zoom Out"},
        {"MyFrame", frame_zoom_in, "Zoom &In"},
        {"MyFrame", frame_query_save, "The model has changed.  Do you want to save it?"},
        {"MyFrame", frame_open_failed, "Open failed: "},
        {"MyFrame", frame_rename_station_prompt, "Enter the new station name:"},
        {"Command::RenameStation", 1, "Rename %1% to %2%"},
        {"Add Activity Command", 1, "Add Activity"},
        {"Todo List", 1, "&Hide Completed"},
        {"PanelStationSummary", 1, "No summary available"},
        {"Add Activity Dialog", 1, "Add Device Activity"},
        {"Add Activity Dialog", 4, "Activity Properties"},
        {"DlgAddPeripheral", 6, "Add peripheral of type \"%1%\" to station \"%2%\""},
        {"DlgAddPeripheral", 8, "Details for %1%(%2%)"},
        {"DlgAddStationLink", 4, "to"},
        {"DlgAddStationLink", 9, "Device Link Properties"},
        {"MyActivityLink", 1, "Delete this Activity"},
        {"MyCanvas", 7, "New Station Properties"},
        {"MyDeviceLink", 1, "Delete this Link"},
        {"common", 1, "&Ok"},
        {"common", 2, "&Cancel"},
        {"common", 7, "&Apply"},
        {"Properties Dialogue", 1, "Click this button to apply any changes made in any of the property sheets"},
        {"Properties Dialogue", 2, "Click this button to cancel any changes made to any of the property sheets"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(section(c.section).get_string(c.id).c_str(), c.text) << c.section << " " << c.id;

    // Ids 1 to 65, then from 67: 66 is not used.
    EXPECT_THROW(section("MyFrame").get_string(66), std::invalid_argument);
    // An id without a text and a section without a registration both throw; neither gives an empty
    // text.
    EXPECT_EQ(section("MyApp").get_strings().size(), 7u);
    EXPECT_THROW(section("no such section"), std::invalid_argument);

    // Every section is one of the project's, with the program's version.
    for (const char* name : section_names()) {
        EXPECT_STREQ(section(name).get_project().c_str(), "Plotwise") << name;
        EXPECT_STREQ(section(name).get_version().c_str(), "2.15") << name;
    }
    // The thirteen commands' sections come first, in their list order, then
    // the shared buttons', the windows', dialogs' and shapes' in theirs.
    auto names = section_names();
    // Stops the test when the count is off, as the fixed indices and the iterator range below need
    // all entries. 27 is the 13 commands, at indices 0 to 12, and the 14 names compared next.
    ASSERT_EQ(names.size(), 27u);
    EXPECT_STREQ(names[0], "Add Activity Command");
    EXPECT_STREQ(names[12], "Command::SetProperties");
    // Made strings because comparing the raw pointers would compare addresses. The one name that
    // stands twice belongs to two separate sections, so duplicates in this list are expected.
    const std::vector<std::string> windows(names.begin() + 13, names.end());
    EXPECT_EQ(windows, (std::vector<std::string>{"common", "Properties Dialogue", "Add Activity Dialog", "DlgAddPeripheral", "DlgAddStationLink",
                                                 "MyActivityLink", "MyApp", "MyCanvas", "MyFrame", "MyDeviceLink",
                                                 "MyDeviceShape", "MyDeviceShape", "PanelStationSummary",
                                                 "Todo List"}));
    EXPECT_EQ(section("DlgAddPeripheral").get_strings().size(), 8u);
    // Seven texts although id 9 is in use: the ids have gaps, so the count of a section is not its
    // largest id. Id 2 is one of those gaps.
    EXPECT_EQ(section("DlgAddStationLink").get_strings().size(), 7u);
    EXPECT_THROW(section("DlgAddStationLink").get_string(2), std::invalid_argument);
}

TEST(PlotwiseTexts, TheStationListAndTheStationShapeEachKeepTheirOwnSectionOfOneName)
{
    register_texts();
    const Tev::LocalStringLoader& list = station_list_section();
    const Tev::LocalStringLoader& shape = station_shape_section();
    // Compared by address, since the name is the same for both and could not show that one section
    // had taken the other's place.
    EXPECT_NE(&list, &shape);
    EXPECT_STREQ(list.get_section().c_str(), "MyDeviceShape");
    EXPECT_STREQ(shape.get_section().c_str(), "MyDeviceShape");
    // Ids 1 and 6 exist in both sections with different texts, so a mix-up of the two shows in
    // either pair of lines.
    EXPECT_STREQ(list.get_string(1).c_str(), "Add Peripheral...");
    EXPECT_STREQ(list.get_string(6).c_str(), "Stations");
    EXPECT_STREQ(shape.get_string(1).c_str(), "Add Peripheral");
    EXPECT_STREQ(shape.get_string(6).c_str(), "Edit Properties ...");
    EXPECT_STREQ(shape.get_string(10).c_str(), "Properties for Device: %1%");
    EXPECT_EQ(shape.get_strings().size(), 10u);
    EXPECT_EQ(&section("MyDeviceShape"), &list) << "the name finds the first";
}

TEST(PlotwiseTexts, TheUnreadableSecretsMessageNamesTheDevices)
{
    // Stands before the message is made and lives to the end of the test, because the wording
    // depends on whether a key is at hand.
    Tev::Testing::TestSecretKey key;
    register_texts();
    std::string text = unreadable_secrets_text({"Station1:Logger1", "Station2:Link"}).c_str();
    EXPECT_NE(text.find("The passwords and keys of Station1:Logger1, Station2:Link were stored under a key"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("saved unchanged"), std::string::npos) << text;
    // With a key the message stays on one line; without one it also carries the key's own message,
    // which the last test looks for.
    EXPECT_EQ(text.find("\n"), std::string::npos) << "the key is set up: nothing more to say";
}

TEST(PlotwiseTexts, TheLeftOutDevicesMessageNamesTheDevices)
{
    register_texts();
    std::string text = left_out_devices_text({"North:Logger", "South:Old"}).c_str();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the joined names.
    EXPECT_EQ(text.rfind("North:Logger, South:Old could not be read from this plan and were left out", 0), 0u) << text;
}

TEST(PlotwiseTexts, WithoutAKeyTheUnreadableSecretsMessageSaysWhy)
{
    Tev::Testing::TestSecretKey no_key(false);
    // The cipher's state belongs to the process and outlasts a test. Once another test has keyed
    // it, the case without a key cannot be produced here, so the test is skipped; run it in a
    // process of its own to be sure it is checked.
    if (Tev::ProtectedText::available())
        GTEST_SKIP() << "the cipher of this process was keyed by an earlier test";
    register_texts();
    std::string text = unreadable_secrets_text({"Station1:Logger1"}).c_str();
    EXPECT_NE(text.find("Station1:Logger1"), std::string::npos) << text;
    EXPECT_NE(text.find(no_key.file().string()), std::string::npos) << "the key's message names its file: " << text;
}

} // namespace
