#include "tunevo/settingcomp/comp_string.h"

#include "testsupport/process.h"
#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

TEST(StringDescriptions, AttributesAndJsonForm)
{
    auto desc = desc_of("<string name='Pass' length='8' validate='[a-z]*' multi-line='1' password='true' "
                        "password-needs-confirm='false' browse='TRUE'/>");
    auto& string_desc = dynamic_cast<const StringCompDesc&>(*desc);
    EXPECT_EQ(string_desc.get_max_len(), 8u);
    EXPECT_TRUE(string_desc.get_multi_line());
    EXPECT_TRUE(string_desc.is_password());
    EXPECT_FALSE(string_desc.get_password_needs_confirm());
    EXPECT_TRUE(string_desc.get_supports_browse());
    std::string json = json_of(*desc);
    EXPECT_NE(json.find("\"max_len\": 8,\"validate_pattern\": \"[a-z]*\",\"multi_line\": true,\"password\": true,"
                        "\"password_needs_confirm\": false,\"supports_browse\": true"),
              std::string::npos)
        << json;

    // Confirmation is asked for by default, but only of passwords; it is
    // read only beside "password".
    auto plain = desc_of("<string name='s' length='4' password-needs-confirm='false'/>");
    EXPECT_FALSE(dynamic_cast<const StringCompDesc&>(*plain).get_password_needs_confirm());
    EXPECT_NE(json_of(*plain).find("\"password_needs_confirm\": true"), std::string::npos);
    auto secret = desc_of("<string name='s' length='4' password='1'/>");
    EXPECT_TRUE(dynamic_cast<const StringCompDesc&>(*secret).get_password_needs_confirm());

    struct Case {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<string name='s'/>", "Failed to get attribute \"length\" from element \"string\""},
        {"<string name='s' length='ten'/>", "Failed to get attribute \"length\" from element \"string\""},
        {"<string name='s' length='1' multi-line='yes'/>", "Unable to interpret attribute as boolean"},
        {"<choice name='c'><item name='a' value='1'/></choice>", "Failed to get attribute \"length\" from element \"choice\""},
        {"<ssid name='n' pick='3' ssid-pos='0' dbm-pos='1'/>",
         "Failed to get attribute \"encrypted-pos\" from element \"ssid\""},
        {"<url-address name='u' max-length='x'/>", "Failed to get attribute \"max-length\" from element \"url-address\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_error(c.xml), c.error) << c.xml;
}

TEST(StringText, ParsingAndSettingCheckLengthAndPattern)
{
    struct Case {
        const char* xml;
        const char* input;
        const char* parsed;   // outcome of read_formatted
        const char* checked;  // outcome of set_formatted with check
    } cases[] = {
        {"<string name='S' length='0'/>", "", "stored: ", "stored: "},
        {"<string name='S' length='0'/>", "x", "invalid_argument: S", "invalid_argument: too long"},
        {"<string name='S' length='8'/>", "12345678", "stored: 12345678", "stored: 12345678"},
        {"<string name='S' length='8'/>", "123456789", "invalid_argument: S", "invalid_argument: too long"},
        {"<string name='S' length='8' validate='[0-9]+'/>", "0042", "stored: 0042", "stored: 0042"},
        {"<string name='S' length='8' validate='[0-9]+'/>", "12a", "invalid_argument: S", "invalid_argument: invalid content"},
        {"<string name='S' length='8' validate='[0-9]+'/>", "", "invalid_argument: S", "invalid_argument: invalid content"},
        // Case-sensitive, and the whole text must match.
        {"<string name='S' length='8' validate='[a-z]+'/>", "abC", "invalid_argument: S", "invalid_argument: invalid content"},
        {"<string name='S' length='8' validate='a|ab'/>", "ab", "stored: ab", "stored: ab"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        EXPECT_EQ(outcome_of(*comp, [&](CompBase& x) { read_text(x, c.input, false); }, true), c.parsed) << c.xml << " " << c.input;
        SharedPtr<CompBase> other = comp_of(c.xml);
        EXPECT_EQ(outcome_of(*other, [&](CompBase& x) { x.set_formatted(c.input, true); }, true), c.checked) << c.xml << " " << c.input;
        // Without check anything is stored.
        other->set_formatted(c.input, false);
        EXPECT_EQ(other->get_formatted().to_string(), c.input);
    }

    // A pattern that does not compile refuses at the check.
    SharedPtr<CompBase> broken = comp_of("<string name='S' length='8' validate='[a-'/>");
    EXPECT_THROW(broken->set_formatted("a", true), std::regex_error);
    broken->set_formatted("a", false);
    EXPECT_EQ(broken->get_formatted().to_string(), "a");
}

TEST(StringText, LinesAndMultiLineInput)
{
    SharedPtr<CompBase> single = comp_of("<string name='S' length='40'/>");
    read_text(*single, "abc\r\ndef", false);
    EXPECT_EQ(single->get_formatted().to_string(), "abc");
    SharedPtr<CompBase> multi = comp_of("<string name='S' length='40' multi-line='true'/>");
    read_text(*multi, "abc\r\ndef \n\n", false);
    EXPECT_EQ(multi->get_formatted().to_string(), "abc\r\ndef");
    // The plain form ends with a line feed, the readable one does not; the
    // wide form says the same.
    EXPECT_EQ(text_of(*single, false), "abc\n");
    EXPECT_EQ(text_of(*single, true), "abc");
    Tev::OStrUniStream wide;
    single->format_wide(wide, false);
    EXPECT_EQ(wide.str().to_utf8().to_string(), "abc\n");
}

// The text forms write a value as C text: a NUL read in would be lost on the
// way out, and what was written would read back as another value ("0" and a
// NUL as the item Off). Text that holds one is refused, in both forms, and
// what is taken is written back as it was read.
TEST(StringText, ANulIsRefusedSoTheTextFormsRoundTrip)
{
    const char* const kinds[] = {
        "<string name='N' length='8'/>",
        "<string name='N' length='8' multi-line='true'/>",
        "<choice name='N' length='3' accept-current-value='1'><item name='On' value='1'/><item name='Off' value='0'/></choice>",
        "<ssid name='N' pick='1' ssid-pos='0' dbm-pos='1' encrypted-pos='2'/>",
        "<url-address name='N' max-length='16'/>",
    };
    const std::string with_nul[] = {std::string("0\0", 2), std::string("a\0b", 3), std::string("\0", 1)};
    for (const char* xml : kinds) {
        for (bool readable : {false, true}) {
            SCOPED_TRACE(std::string(xml) + (readable ? " readable" : " plain"));
            for (const std::string& text : with_nul) {
                SharedPtr<CompBase> comp = comp_of(xml);
                EXPECT_EQ(outcome_of(*comp, [&](CompBase& x) { read_text(x, text, readable); }, readable),
                          "invalid_argument: N");
            }
            // A free value without one comes back as it went in.
            SharedPtr<CompBase> comp = comp_of(xml);
            read_text(*comp, "7", readable);
            std::string written = text_of(*comp, readable);
            SharedPtr<CompBase> again = comp_of(xml);
            read_text(*again, written, readable);
            EXPECT_EQ(text_of(*again, readable), written);
            EXPECT_EQ(again->get_formatted().to_string(), "7");
        }
    }
}

TEST(StringForms, BinaryAndJsonRoundTripAndCutOnlyWhenWritten)
{
    struct Case {
        const char* stored;
        const char* bytes;   // written with a length of 8
    } cases[] = {
        {"", "00"},
        {"abc", "61626300"},
        {"12345678", "313233343536373800"},   // exactly the length: whole
        {"123456789abc", "3132333435363700"}, // longer: cut to length - 1
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of("<string name='S' length='8'/>");
        comp->set_formatted(c.stored, false);
        EXPECT_EQ(binary_of(*comp), c.bytes) << c.stored;
        SharedPtr<CompBase> back = comp_of("<string name='S' length='8'/>");
        read_binary(*back, c.bytes);
        EXPECT_EQ(binary_of(*back), c.bytes) << c.stored;
        SharedPtr<CompBase> from_json = comp_of("<string name='S' length='8'/>");
        read_json(*from_json, json_of(*comp));
        EXPECT_EQ(from_json->get_formatted().to_string(), c.stored);   // JSON is not checked
    }
    SharedPtr<CompBase> comp = comp_of("<string name='S' length='8'/>");
    comp->set_formatted("keep", false);
    EXPECT_EQ(attempt(*comp, [](CompBase& x) { read_binary(x, "6162"); }).kind, "read_error");
    EXPECT_EQ(attempt(*comp, [](CompBase& x) { read_json(x, "[12]"); }).kind, "bad_cast");
    EXPECT_EQ(comp->get_formatted().to_string(), "keep");
}

TEST(StringConversions, NumbersAsTextInTheClassicLocale)
{
    struct Case {
        const char* text;
        const char* conversion;
        const char* outcome;
    } cases[] = {
        {"255", "uint1", "255"},      {"256", "uint1", "conversion"},    {"-1", "uint1", "conversion"},
        {" 12abc", "int4", "12"},     {"abc", "int4", "conversion"},     {"-32768", "int2", "-32768"},
        {"40000", "int2", "conversion"}, {"65535", "uint2", "65535"},    {"7", "uint4", "conversion"},
        {"-7", "int8", "-7"},         {"1.5e3", "double", "1500"},       {"x", "double", "invalid_argument"},
        {"0.25", "float", "0.25"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of("<string name='S' length='20'/>");
        comp->set_formatted(c.text, false);
        std::string got;
        try {
            std::string name = c.conversion;
            if (name == "uint1")
                got = std::to_string(comp->get_uint1());
            else if (name == "int2")
                got = std::to_string(comp->get_int2());
            else if (name == "uint2")
                got = std::to_string(comp->get_uint2());
            else if (name == "int4")
                got = std::to_string(comp->get_int4());
            else if (name == "uint4")
                got = std::to_string(comp->get_uint4());
            else if (name == "int8")
                got = std::to_string(comp->get_int8());
            else if (name == "float")
                got = std::to_string(comp->get_float()).substr(0, 4);
            else
                got = std::to_string(int(comp->get_double()));
        } catch (const InvalidComponentConversion&) {
            got = "conversion";
        } catch (const std::invalid_argument&) {
            got = "invalid_argument";
        }
        EXPECT_EQ(got, c.outcome) << c.text << " as " << c.conversion;
    }

    // Setters store the number's text unchecked, even past the length.
    SharedPtr<CompBase> comp = comp_of("<string name='S' length='1' validate='[a-z]'/>");
    comp->set_uint1(65);
    EXPECT_EQ(comp->get_formatted().to_string(), "65");
    comp->set_double(0.1);
    EXPECT_EQ(comp->get_formatted().to_string(), "0.1");
    comp->set_double(1e10);
    EXPECT_EQ(comp->get_formatted().to_string(), "1E+10");
    comp->set_int2(-300);
    EXPECT_EQ(comp->get_formatted().to_string(), "-300");
    EXPECT_THROW(comp->set_int8(1), InvalidComponentConversion);
}

TEST(StringPatterns, WholeTextMatchesAgreeWithNodeRegExp)
{
    if (!Tev::Testing::have_program("node"))
        GTEST_SKIP() << "node is not installed";
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"[0-9]+", "0042"}, {"[0-9]+", "12a"}, {"[0-9]+", ""},
        {"a|ab", "ab"}, {"a|ab", "a"},   // alternation must cover the whole text
        {"(ab)*c", "ababc"}, {"(ab)*c", "abac"},
        {"\\d{1,3}(\\.\\d{1,3}){3}", "10.0.0.1"}, {"\\d{1,3}(\\.\\d{1,3}){3}", "10.0.0"},
        {"[A-Za-z_][\\w-]*", "host-1"}, {"[A-Za-z_][\\w-]*", "1host"},
        {"\\s*\\S+\\s*", "  x "}, {"(?:x|y)+?", "xyx"},
        {"(a)\\1", "aa"}, {"(a)\\1", "ab"},
        {"[^,]*,[^,]*", "a,b"}, {"[^,]*,[^,]*", "a,b,c"},
        {"colou?r", "color"}, {"colou?r", "Colour"},
        {"\\bword\\b", "word"}, {"a.c", "abc"},
        {"(?=ab)a.", "ab"}, {"(?!ab)a.", "ab"},
        {"[\\u0041-\\u0043]+", "ABC"}, {"x{2,}", "x"}, {"x{2,}", "xxxx"},
    };
    std::string ours, input;
    for (const auto& c : cases) {
        std::string xml = std::string("<string name='S' length='64' validate='") + c.pattern + "'/>";
        auto desc = desc_of(xml);
        bool valid = dynamic_cast<const StringCompDesc&>(*desc).validate(c.text);
        ours += valid ? "1\n" : "0\n";
        input += std::string(c.pattern) + "\t" + c.text + "\n";
    }
    // The whole-text form of a pattern in the page scripting language.
    auto result = Tev::Testing::run_process(
        {"node", "-e",
         "let s='';process.stdin.on('data',d=>s+=d).on('end',()=>{for(const l of s.split('\\n')){"
         "if(!l)continue;const[p,t]=l.split('\\t');"
         "console.log(new RegExp('^(?:'+p+')$').test(t)?'1':'0');}});"},
        input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> expected = Tev::Testing::lines_of(result.out), got = Tev::Testing::lines_of(ours);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "pattern " << cases[i].pattern << " on '" << cases[i].text << "'";
}

const char* const power_choice =
    "<choice name='Power' length='4'><item name='On' value='1'/><ITEM name='Off' value='0'/>"
    "<other name='x' value='9'/><item name='Eco' value='E' min-minor='300'/></choice>";

TEST(ChoiceComponents, ItemsNamesAndValues)
{
    auto desc = desc_of(power_choice);
    auto& items = dynamic_cast<const ChoiceCompDesc&>(*desc).get_items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].min_minor, 44);   // low 8 bits of 300
    // The JSON form is the string description's: no items.
    EXPECT_EQ(json_of(*desc).find("item"), std::string::npos);

    SharedPtr<CompBase> comp = comp_of(desc);
    EXPECT_EQ(comp->get_formatted().to_string(), "1");   // the first item's value
    EXPECT_EQ(text_of(*comp, true), "On");
    EXPECT_EQ(text_of(*comp, false), "1");   // no line feed, unlike a string
    Tev::OStrUniStream wide;
    comp->format_wide(wide, true);
    EXPECT_EQ(wide.str().to_utf8().to_string(), "1");

    struct Case {
        const char* xml;
        const char* input;
        bool readable;
        const char* outcome;
    } cases[] = {
        {power_choice, "off", true, "stored: Off"},
        {power_choice, "OFF\r\n", true, "stored: Off"},
        {power_choice, "off", false, "range_error: Power"},
        {power_choice, "e", false, "stored: Eco"},
        {power_choice, "7", true, "range_error: Power"},
        {"<choice name='C' length='4' accept-current-value='1'><item name='On' value='1'/></choice>", "7", true, "stored: 7"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> choice = comp_of(c.xml);
        EXPECT_EQ(outcome_of(*choice, [&](CompBase& x) { read_text(x, c.input, c.readable); }, true), c.outcome) << c.input;
    }

    // A value of no item shows as itself only with accept-current-value.
    SharedPtr<CompBase> strict = comp_of(power_choice);
    read_binary(*strict, "3700");
    EXPECT_EQ(text_of(*strict, true), "");
    EXPECT_EQ(text_of(*strict, false), "");
    EXPECT_EQ(strict->get_formatted().to_string(), "7");
    SharedPtr<CompBase> open = comp_of("<choice name='C' length='4' accept-current-value='1'/>");
    read_binary(*open, "3700");
    EXPECT_EQ(text_of(*open, true), "7");
    EXPECT_EQ(open->get_formatted().to_string(), "7");

    // set_int4 picks an item by index; others change nothing. set_formatted
    // checks length and pattern, not the items.
    SharedPtr<CompBase> indexed = comp_of(power_choice);
    indexed->set_int4(1);
    EXPECT_EQ(indexed->get_formatted().to_string(), "0");
    for (int index : {-1, 3}) {
        indexed->set_has_changed(false);
        indexed->set_int4(index);
        EXPECT_EQ(indexed->get_formatted().to_string(), "0");
        EXPECT_FALSE(indexed->get_has_changed());
    }
    indexed->set_formatted("Z", true);
    EXPECT_EQ(indexed->get_formatted().to_string(), "Z");
    EXPECT_THROW(indexed->set_formatted("12345", true), std::invalid_argument);
    EXPECT_THROW(comp_of("<choice name='C' length='1'/>")->copy_from(*comp_of("<url-address name='u'/>")), std::bad_cast);
}

TEST(SsidComponents, NameLimitsAndForms)
{
    const char* xml = "<ssid name='Net' pick='7' ssid-pos='1' dbm-pos='2' encrypted-pos='3'/>";
    auto desc = desc_of(xml);
    auto& ssid_desc = dynamic_cast<const CompSsidDesc&>(*desc);
    EXPECT_EQ(ssid_desc.get_pick_id(), 7);
    EXPECT_EQ(ssid_desc.get_encrypted_pos(), 3u);
    EXPECT_NE(json_of(*desc).find("\"pick_id\": 7,\"ssid_pos\": 1,\"dbm_pos\": 2,\"encrypted_pos\": 3"), std::string::npos);

    std::string name32(32, 'n'), name33(33, 'n'), name40(40, 'w');
    struct Written {
        std::string stored;
        std::size_t written;
    } written[] = {{"home", 4}, {name32, 32}, {name33, 32}, {name40, 32}};
    for (const auto& w : written) {
        SharedPtr<CompBase> comp = comp_of(desc);
        comp->set_formatted(w.stored.c_str(), false);
        std::string hex = binary_of(*comp);
        EXPECT_EQ(hex.size(), (w.written + 1) * 2) << w.stored;
        EXPECT_EQ(hex.substr(hex.size() - 2), "00");
        EXPECT_EQ(comp->get_formatted().to_string(), w.stored);   // kept whole in memory
    }

    SharedPtr<CompBase> comp = comp_of(desc);
    comp->set_formatted("home", true);
    comp->set_has_changed(false);
    comp->set_formatted("home", true);
    EXPECT_FALSE(comp->get_has_changed());   // the same name changes nothing
    EXPECT_EQ(outcome_of(*comp, [&](CompBase& x) { x.set_formatted(name33.c_str(), true); }, true), "invalid_argument: too long");
    comp->set_formatted(name33.c_str(), false);
    EXPECT_EQ(comp->get_formatted().to_string(), name33);

    // Parsing keeps inner and leading spaces and line breaks, drops trailing ones.
    read_text(*comp, "  my net\r\nfloor 2 \r\n\n", false);
    EXPECT_EQ(comp->get_formatted().to_string(), "  my net\r\nfloor 2");
    EXPECT_EQ(text_of(*comp, false), "  my net\r\nfloor 2\n");
    SharedPtr<CompBase> copy = comp_of(desc);
    copy->copy_from(*comp);
    EXPECT_EQ(copy->get_formatted(), comp->get_formatted());
    copy->copy_from(*comp_of("<string name='s' length='3'/>"));   // another kind: nothing
    EXPECT_EQ(copy->get_formatted(), comp->get_formatted());
    EXPECT_THROW(copy->get_uint4(), InvalidComponentConversion);
}

TEST(UrlAddressComponents, LengthIsAlwaysChecked)
{
    struct Case {
        const char* xml;
        const char* input;
        const char* outcome;
    } cases[] = {
        {"<url-address name='U'/>", "  abc def", "stored: abc"},
        {"<url-address name='U'/>", "", "stored: "},
        {"<url-address name='U' min-length='4'/>", "abc", "invalid_argument: address is too short"},
        {"<url-address name='U' max-length='3'/>", "abcd", "invalid_argument: address is too long"},
        {"<url-address name='U' max-length='3'/>", "abc", "stored: abc"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        EXPECT_EQ(outcome_of(*comp, [&](CompBase& x) { read_text(x, c.input, true); }, true), c.outcome) << c.xml << " " << c.input;
    }
    EXPECT_EQ(read_error("<url-address name='U'/>"), "");
    std::string long_text(256, 'h');
    SharedPtr<CompBase> comp = comp_of("<url-address name='U'/>");
    EXPECT_EQ(outcome_of(*comp, [&](CompBase& x) { x.set_formatted(long_text.c_str(), false); }, true),
              "invalid_argument: address is too long");
    // From a message or JSON nothing is checked, and nothing is cut on the way out.
    read_json(*comp, "[\"" + long_text + "\"]");
    EXPECT_EQ(comp->get_formatted().to_string(), long_text);
    EXPECT_EQ(binary_of(*comp).size(), (long_text.size() + 1) * 2);
    read_binary(*comp, "6869ff00");
    EXPECT_EQ(dynamic_cast<UrlAddress&>(*comp).get_address().to_string(), "hi\xff");
    EXPECT_EQ(json_of(*comp_of("<url-address name='U'/>")), "[\"\"]");
    EXPECT_NE(json_of(*desc_of("<url-address name='U' min-length='2'/>")).find("\"max_length\": 255,\"min_length\": 2"),
              std::string::npos);
    EXPECT_THROW(comp->get_int4(), InvalidComponentConversion);
}

} // namespace
