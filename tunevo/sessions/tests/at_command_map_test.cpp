// Reading a command map into translators, and what a translator makes of a
// command's reply: its dependencies first, then its setting's value.
#include "tunevo/sessions/at_command_map.h"

#include "foundation/exceptions.h"
#include "foundation/xml.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/device_desc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Tunevo::DeviceDesc;
using Tev::Tunevo::AtCommandsHelpers::CommandMap;
using Tev::Tunevo::AtCommandsHelpers::Translator;

// A catalogue of a string (1), a byte (2) and a flag (3).
const char* const map_catalog =
    "<setting id='1' name='Access Point' default='internet'><string name='Access Point' length='64'/></setting>"
    "<setting id='2' name='Rings' default='0'><uint1 name='Rings' max='9'/></setting>"
    "<setting id='3' name='Echo' default='1'><bool name='Echo'/></setting>";

class AtCommandMapRead : public ::testing::Test {
protected:
    CommandMap read(const std::string& map, const std::string& catalog = map_catalog)
    {
        dir.write("map.xml", map);
        dir.write("device.dd", "<device-description model-no='AT31' device-type='31' config-protocol='at-commands' "
                               "at-command-map='map.xml'><setting-catalog major-version='1'>" + catalog +
                               "</setting-catalog></device-description>");
        description.bind(new DeviceDesc(StrAsc((dir / "device.dd").string().c_str()), StrAsc(dir.str().c_str())));
        return Tev::Tunevo::AtCommandsHelpers::read_command_map(*description);
    }

    Tev::Testing::TempDir dir;
    SharedPtr<DeviceDesc> description;
};

TEST_F(AtCommandMapRead, ReadsSettingsInitAndSaveInFileOrderWhateverTheLetterCase)
{
    CommandMap map = read("<?xml version='1.0'?><AT-Command-Map>"
                          "<INIT>ATE1</INIT>"
                          "<Setting id='2' read='ATS0?' write='ATS0='/>"
                          "<setting id='1' read='AT+QAPN?' write='AT+QAPN=\"' write-postfix='\"'>"
                          "<DEPENDS command='AT+QSERVICE?'>reply &lt;&gt; $\"NONE\"</DEPENDS>"
                          "<depends>  </depends><depends command='x'></depends>"
                          "<depends command='AT'>((</depends><note>ignored</note></setting>"
                          "<save>AT&amp;W</save><init/><setting id='77' read='AT+GONE?'/>"
                          "<setting id='2' read='ats0?'/><Save>ATZ</Save><other/></AT-Command-Map>");
    ASSERT_EQ(map.translators.size(), 3u);   // 77 is not in the catalogue
    const Translator& rings = *map.translators[0];
    EXPECT_EQ(rings.identifier(), 2);
    EXPECT_EQ(rings.read_command().to_string(), "ATS0?");
    EXPECT_EQ(rings.write_prefix().to_string(), "ATS0=");
    EXPECT_EQ(rings.write_postfix().to_string(), "");
    EXPECT_TRUE(rings.dependencies().empty());
    EXPECT_TRUE(rings.is_valid());
    EXPECT_TRUE(rings.setting().is_null());

    const Translator& apn = *map.translators[1];
    EXPECT_EQ(apn.identifier(), 1);
    EXPECT_EQ(apn.write_postfix().to_string(), "\"");
    // Whitespace is text that compiles; the empty one and the one that
    // does not compile are left out.
    ASSERT_EQ(apn.dependencies().size(), 2u);
    EXPECT_EQ(apn.dependencies()[0].first.to_string(), "AT+QSERVICE?");

    EXPECT_EQ(map.translators[2]->read_command().to_string(), "ats0?");
    std::vector<std::string> init, save;
    for (auto& text : map.init_commands)
        init.push_back(text.to_string());
    for (auto& text : map.save_commands)
        save.push_back(text.to_string());
    EXPECT_EQ(init, (std::vector<std::string>{"ATE1", ""}));
    EXPECT_EQ(save, (std::vector<std::string>{"AT&W", "ATZ"}));
}

TEST_F(AtCommandMapRead, RefusesWhatIsNoMap)
{
    struct BadMapCase {
        const char* what;
        std::string map;   // empty: no file at all
        std::string message;
    };
    const BadMapCase cases[] = {
        {"another root", "<command-map><setting id='1'/></command-map>", "invalid at command map structure"},
        {"a setting without id", "<at-command-map><setting read='AT'/></at-command-map>",
         "Failed to get attribute \"id\" from element \"setting\""},
        {"an id that is no number", "<at-command-map><setting id='one'/></at-command-map>",
         "Failed to get attribute \"id\" from element \"setting\""},
        {"an id beyond 16 bits", "<at-command-map><setting id='65536'/></at-command-map>",
         "Failed to get attribute \"id\" from element \"setting\""},
        {"no file", "", "failed to open the setting at command map file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        try {
            if (c.map.empty()) {
                read("<at-command-map/>");
                std::filesystem::remove(dir / "map.xml");
                Tev::Tunevo::AtCommandsHelpers::read_command_map(*description);
            } else {
                read(c.map);
            }
        } catch (const std::exception& e) {
            message = e.what();
        }
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    }
    EXPECT_THROW(read("<at-command-map><setting id='1'></at-command-map>"), Tev::Xml::ParsingError);
}

TEST_F(AtCommandMapRead, ADescriptionWithoutCatalogueGivesNoTranslators)
{
    CommandMap map = read("<at-command-map><setting id='1' read='AT'/><init>AT</init></at-command-map>", "");
    description.bind(nullptr);
    EXPECT_TRUE(map.translators.empty());
    EXPECT_EQ(map.init_commands.size(), 1u);
}

class AtTranslatorReply : public AtCommandMapRead {
protected:
    SharedPtr<Translator> translator(const std::string& setting_element)
    {
        CommandMap map = read("<at-command-map>" + setting_element + "</at-command-map>");
        return map.translators.at(0);
    }

    static std::string value_of(Translator& translator)
    {
        std::ostringstream out;
        translator.setting()->format(out, false);
        return out.str();
    }
};

TEST_F(AtTranslatorReply, DependenciesDecideBeforeTheValueIsRead)
{
    struct ReplyCase {
        const char* what;
        std::vector<std::pair<const char*, const char*>> replies;   // {command, reply}
        bool valid;
        const char* value;   // plain text; null: no setting made
    };
    // The service must not be "NONE"; the read command serves as its own
    // dependency too: a value holding "bad" is no value.
    const std::string element =
        "<setting id='1' read='AT+QAPN?'>"
        "<depends command='AT+QSERVICE?'>InStr(1, reply, $\"NONE\") = 0</depends>"
        "<depends command='at+qapn?'>InStr(1, text, $\"bad\") = 0</depends>"
        "</setting>";
    const ReplyCase cases[] = {
        {"read alone", {{"AT+QAPN?", "web\r\n\r\n"}}, true, "web\n"},
        {"read in other letter case", {{"at+qapn?", "web\r\n"}}, true, "web\n"},
        {"service there, then read", {{"AT+QSERVICE?", "LTE\r\n"}, {"AT+QAPN?", "web\r\n"}}, true, "web\n"},
        {"no service", {{"AT+QSERVICE?", "NONE\r\n"}, {"AT+QAPN?", "web\r\n"}}, false, nullptr},
        {"no service, then service again",
         {{"AT+QSERVICE?", "NONE\r\n"}, {"AT+QSERVICE?", "LTE\r\n"}, {"AT+QAPN?", "web\r\n"}}, false, nullptr},
        {"a command nobody listens to", {{"AT+OTHER?", "NONE\r\n"}, {"AT+QAPN?", "web\r\n"}}, true, "web\n"},
        {"a later read replaces the value", {{"AT+QAPN?", "web\r\n"}, {"AT+QAPN?", "net\r\n"}}, true, "net\n"},
        {"a value its own dependency refuses", {{"AT+QAPN?", "badly\r\n"}}, false, nullptr},
        {"refused after a good read", {{"AT+QAPN?", "web\r\n"}, {"AT+QAPN?", "bad\r\n"}}, false, "web\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SharedPtr<Translator> apn = translator(element);
        for (auto& [command, reply] : c.replies)
            apn->on_command_complete(command, reply);
        EXPECT_EQ(apn->is_valid(), c.valid);
        if (c.value == nullptr) {
            EXPECT_TRUE(apn->setting().is_null());
        } else {
            ASSERT_FALSE(apn->setting().is_null());
            EXPECT_EQ(value_of(*apn), c.value);
        }
    }
}

TEST_F(AtTranslatorReply, EveryVariableOfADependencySeesTheReply)
{
    SharedPtr<Translator> apn =
        translator("<setting id='1' read='R'><depends command='R'>one &lt;&gt; two</depends></setting>");
    apn->on_command_complete("R", "same\r\n");
    EXPECT_FALSE(apn->is_valid());
}

TEST_F(AtTranslatorReply, AReplyTheSettingCannotReadEndsTheSetting)
{
    SharedPtr<Translator> rings = translator("<setting id='2' read='ATS0?' write='ATS0='/>");
    rings->on_command_complete("ATS0?", "3\r\n\r\n");
    ASSERT_TRUE(rings->is_valid());
    EXPECT_EQ(value_of(*rings), "3");
    rings->on_command_complete("ATS0?", "12\r\n");   // beyond its maximum of 9
    EXPECT_FALSE(rings->is_valid());
    rings->on_command_complete("ATS0?", "4\r\n");
    EXPECT_FALSE(rings->is_valid());
    EXPECT_EQ(value_of(*rings), "3");

    // Without a read command the empty command's reply is read.
    SharedPtr<Translator> apn = translator("<setting id='1'/>");
    apn->on_command_complete("", "");
    EXPECT_TRUE(apn->is_valid());
    EXPECT_EQ(value_of(*apn), "\n");
}

TEST_F(AtTranslatorReply, WriteTextHasNoLineEndInside)
{
    struct WriteCase {
        std::string element;
        const char* reply;
        const char* text;
    };
    const WriteCase cases[] = {
        {"<setting id='1' read='R' write='AT+QAPN=\"' write-postfix='\"'/>", "web.example\r\n", "AT+QAPN=\"web.example\""},
        {"<setting id='1' read='R' write='AT+QAPN='/>", "\r\n", "AT+QAPN="},
        {"<setting id='2' read='R' write='ATS0='/>", "7\r\n", "ATS0=7"},
        {"<setting id='3' read='R' write='AT+QECHO=' write-postfix=';'/>", "1\r\n", "AT+QECHO=1;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        SharedPtr<Translator> t = translator(c.element);
        t->on_command_complete("R", c.reply);
        ASSERT_TRUE(t->is_valid());
        EXPECT_EQ(t->write_text().to_string(), c.text);
    }
}

} // namespace
