#include "tunevo/settings/setting.h"

#include "foundation/exceptions.h"
#include "tunevo/settings/tests/support/setting_fixture.h"
#include "testsupport/hex.h"
#include "tunevo/protocol/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using namespace Tev::Tunevo::Testing;
using Tev::SharedPtr;

SharedPtr<Message> message_of(const std::string& hex)
{
    std::string bytes = Tev::Testing::bytes_from_hex(hex);
    SharedPtr<Message> message(new Message(Message::response_to(Message::type_get_settings), 1));
    message->add_bytes(bytes.data(), uint4(bytes.size()));
    return message;
}

std::vector<const void*> objects_of(const Setting& setting)
{
    std::vector<const void*> objects;
    for (const auto& component : setting)
        objects.push_back(component.get());
    return objects;
}

TEST(SettingMessage, LevelsUntilTheMessageIsUsedUp)
{
    const char* const pairs = "<setting id='1' name='Pairs' repeat-count='3'><uint2 name='a'/><int1 name='b'/></setting>";
    const char* const single = "<setting id='1' name='One'><uint2 name='a'/><int1 name='b'/></setting>";
    struct Case {
        const char* xml;
        const char* bytes;
        const char* outcome;   // the values read, or the error
        uint4 left;            // bytes left unread after a read
    } cases[] = {
        {pairs, "", "", 0},
        {pairs, "0001ff", "0:1|0:-1", 0},
        {pairs, "0001ff0002fe0003fd", "0:1|0:-1|1:2|1:-2|2:3|2:-3", 0},
        {pairs, "0001ff0002fe0003fd0004", "error: Too many values specified for the Pairs setting.", 0},
        {pairs, "0001ff0002", "error: Stream read exception", 0},
        {single, "", "", 0},
        {single, "0001ff", "0:1|0:-1", 0},
        {single, "0001ff0203", "0:1|0:-1", 2},
        {single, "0001", "error: Stream read exception", 0},
    };
    for (const auto& c : cases) {
        SharedPtr<Setting> setting = setting_of(c.xml);
        setting->read_formatted_str("9\n 9\n", false);
        setting->clear_has_changed();
        std::string before = values_of(*setting);
        std::vector<const void*> objects = objects_of(*setting);
        SharedPtr<Message> message = message_of(c.bytes);
        std::string outcome;
        try {
            setting->read_message(message);
            outcome = values_of(*setting);
            EXPECT_EQ(message->whats_left(), c.left) << c.xml << " " << c.bytes;
            EXPECT_FALSE(setting->get_has_changed()) << c.xml << " " << c.bytes;
        } catch (const std::exception& e) {
            outcome = std::string("error: ") + e.what();
            // The setting is as it was: the same components with the same values.
            EXPECT_EQ(values_of(*setting), before) << c.xml << " " << c.bytes;
            EXPECT_EQ(objects_of(*setting), objects) << c.xml << " " << c.bytes;
        }
        EXPECT_EQ(outcome, c.outcome) << c.xml << " " << c.bytes;
    }
}

TEST(SettingMessage, ASettingThatDoesNotRepeatKeepsItsComponents)
{
    SharedPtr<Setting> setting = setting_of("<setting id='1' name='S'><uint4 name='n'/></setting>");
    auto held = *setting->begin();
    setting->read_message(message_of("0000002a"));
    EXPECT_EQ(held->get_uint4(), 42u);
    EXPECT_EQ(setting->begin()->get(), held.get());
    EXPECT_FALSE(held->get_has_changed());
    // The setting's own mark is left as it was.
    setting->read_formatted_str("1", false);
    setting->read_message(message_of("00000002"));
    EXPECT_TRUE(setting->get_has_changed());
    // An empty message leaves no components.
    setting->read_message(message_of(""));
    EXPECT_EQ(setting->size(), 0u);
}

TEST(SettingMessage, WrittenFormReadsBack)
{
    SharedPtr<SettingDesc> desc = setting_desc_of(
        "<setting id='1' name='S' repeat-count='3'><double name='d'/><enum name='e'><item value='1'/><item value='7'/></enum>"
        "<line name='t'/></setting>");
    Setting written(desc);
    written.read_formatted_str("0.5\n 1\n one\n\n -2\n 7\n two words\n\n", false);
    SharedPtr<Message> message(new Message);
    written.write_message(message);
    Setting read(desc);
    read.read_message(message);
    EXPECT_EQ(values_of(read), values_of(written));
    EXPECT_EQ(values_of(read), "0:0.5|0:1|0:one|1:-2|1:7|1:two words");
}

} // namespace
