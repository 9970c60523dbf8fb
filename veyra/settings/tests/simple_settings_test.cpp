/*
 * Drives the simple setting types through their message, text and JSON forms, mostly with tables
 * whose cases all run through one loop of checks. A setting starts from a known value, takes input
 * through read, parse or read_json, and is then judged by the returned flag and by what it writes
 * or formats afterwards, so a refused input is also tested for what it leaves behind.
 * SettingHandle lets one table mix different types. Three small enumerations supply known names
 * and numbers, and the last tests cover string settings that check their text or keep it
 * untouched.
 */
#include "veyra/settings/device_string_settings.h"
#include "veyra/settings/tests/support/setting_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace Veyra;
using Tev::Messaging::Message;
using namespace Veyra::Testing;

namespace {

// The table of the serial flow-control kind.
class FlowControl : public SettingEnumeration {
public:
    FlowControl() : SettingEnumeration(7)
    {
        // A fresh FlowControl holds 1, which is why refused text in TextForms still formats as
        // flow-control. Keep 4 out of this table: both the text and the message tests use it as
        // the unknown number.
        add_value(1, "flow-control");
        add_value(2, "raise-rts");
        add_value(3, "lower-rts");
    }
};

// Has names that begin with digits. A parse that tried the number before the name would turn
// "1-100" into 1 and so into "1-10"; the text case for this table catches that.
class Range : public SettingEnumeration {
public:
    Range() : SettingEnumeration(8)
    {
        add_value(0, "none");
        add_value(1, "1-10");
        add_value(2, "1-100");
    }
};

// Serves the JSON cases, where 2 is reached by object, by number and by name, and 5 has to stay
// outside the table.
class Mode : public SettingEnumeration {
public:
    Mode() : SettingEnumeration(9)
    {
        add_value(1, "overwrite");
        add_value(2, "append");
    }
};

} // namespace

TEST(SimpleSettings, BinaryFormsAreBigEndianAndRoundTrip)
{
    struct Case {
        const char* name;
        SettingHandle setting;
        std::vector<uint1> bytes;
    };
    // The plain pointers are kept because the values are filled through the concrete types; the
    // handles in the table take the objects afterwards.
    auto asc_list = new SettingStrAscList(1);
    // The empty second string is there for its length: it still writes four zero bytes after the
    // count of 2 and the entry "ab".
    asc_list->get_value() = {"ab", ""};
    auto names = new SettingNameSet(1);
    names->get_value() = {u"a", u"b"};
    // Strings and lists start with a four-byte count. For wide strings it counts units, not bytes:
    // the two units of the "str uni" case give a count of 2 followed by four bytes. The time is
    // eight bytes of nanoseconds, so one second, 1000000000, ends in 3B 9A CA 00.
    std::vector<Case> const cases = {
        {"bool true", SettingHandle(new SettingBool(1, true)), {0xFF}},
        {"bool false", SettingHandle(new SettingBool(1, false)), {0x00}},
        {"byte", SettingHandle(new SettingByte(1, 0xAB)), {0xAB}},
        {"uint2", SettingHandle(new SettingUInt2(1, 0x1234)), {0x12, 0x34}},
        {"uint4", SettingHandle(new SettingUInt4(1, 0x01020304)), {1, 2, 3, 4}},
        {"int4", SettingHandle(new SettingInt4(1, -2)), {0xFF, 0xFF, 0xFF, 0xFE}},
        {"int8", SettingHandle(new SettingInt8(1, 0x0102030405060708LL)), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"str asc", SettingHandle(new SettingStrAsc(1, "hi")), {0, 0, 0, 2, 'h', 'i'}},
        {"str uni", SettingHandle(new SettingStrUni(1, u"h\u00e9")), {0, 0, 0, 2, 0, 'h', 0, 0xE9}},
        {"asc list", SettingHandle(asc_list), {0, 0, 0, 2, 0, 0, 0, 2, 'a', 'b', 0, 0, 0, 0}},
        {"name set", SettingHandle(names), {0, 0, 0, 2, 0, 0, 0, 1, 0, 'a', 0, 0, 0, 1, 0, 'b'}},
        {"time", SettingHandle(new TimeSetting(1, Tev::ZirDate(Tev::ZirDate::nsec_per_sec))),
         {0, 0, 0, 0, 0x3B, 0x9A, 0xCA, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(*c.setting), c.bytes);
        Message in = message_of(c.bytes);
        // The setting reads its own bytes over the value it already holds, so the check of
        // whats_left is what shows that the whole message was consumed. ASSERT_TRUE leaves the
        // test at the first failed read, and the cases after it do not run.
        ASSERT_TRUE(c.setting->read(in));
        EXPECT_EQ(written(*c.setting), c.bytes);
        EXPECT_EQ(in.whats_left(), 0u);
    }
}

TEST(SimpleSettings, ShortMessagesFailAndKeepTheValueWhereTheTypeSaysSo)
{
    SettingBool flag(1, true);
    Message empty;
    EXPECT_FALSE(flag.read(empty));
    EXPECT_TRUE(flag.get_value());

    SettingUInt4 number(1, 42);
    Message three = message_of({1, 2, 3});
    EXPECT_FALSE(number.read(three));
    EXPECT_EQ(number.get_value(), 42u);

    SettingStrAscList list(1);
    list.get_value() = {"kept"};
    // The count promises two strings. "x" is complete, but the next one announces five bytes and
    // only 'y' follows, so the list must not be replaced until every entry has been read.
    Message cut = message_of({0, 0, 0, 2, 0, 0, 0, 1, 'x', 0, 0, 0, 5, 'y'});
    EXPECT_FALSE(list.read(cut));
    EXPECT_EQ(list.get_value(), std::vector<Tev::StrAsc>{"kept"}) << "a cut list keeps the old one";

    SettingNameSet names(1);
    // Same kind of cut with the other outcome: "a" is read whole, then a length of 9 has nothing
    // behind it. Unlike the string list, the name set keeps the entry it got.
    Message cut_names = message_of({0, 0, 0, 2, 0, 0, 0, 1, 0, 'a', 0, 0, 0, 9});
    EXPECT_FALSE(names.read(cut_names));
    ASSERT_EQ(names.get_value().size(), 1u) << "the names read before the cut stay";

    // A count of four billion units is refused from the bytes there, not
    // reserved.
    SettingStrUni wide(1, u"old");
    // Only one wide unit follows the huge count. The read fails, yet the value ends up one unit
    // long instead of the three of "old", so a failed read does change this type.
    Message huge = message_of({0xFF, 0xFF, 0xFF, 0xFF, 0, 'a'});
    EXPECT_FALSE(wide.read(huge));
    EXPECT_EQ(wide.get_value().length(), 1u);
}

TEST(SimpleSettings, AnyNonZeroByteReadsAsTrue)
{
    // 0x01 and 0x80 have no bit in common, so a read that looked at a single bit would miss one of
    // them. Writing uses 0xFF for true.
    for (uint1 byte : {uint1(0x01), uint1(0x80), uint1(0xFF)}) {
        SettingBool flag(1);
        Message in = message_of({byte});
        ASSERT_TRUE(flag.read(in));
        EXPECT_TRUE(flag.get_value()) << int(byte);
    }
}

// Text numbers saturate at 32 bits before they are narrowed to the type. "4294967296" becomes
// 4294967295, whose low byte is 255, whereas "257" fits in 32 bits and only loses its upper part,
// leaving 1. Text without digits is accepted as 0.
TEST(SimpleSettings, TextForms)
{
    struct Case {
        const char* name;
        SettingHandle setting;
        const char* text;
        bool accepted;
        const char* formatted; // after the parse
    };
    // The string list is split into arguments, so braces and quotes group words, # starts a
    // comment, and an option or an open brace refuses the text. The name set needs its count first
    // and then takes that many names: with "1 {a} {b}" the second is ignored, with "2 {a}" the
    // parse fails but "a" remains.
    std::vector<Case> const cases = {
        {"bool TRUE", SettingHandle(new SettingBool(1)), "TRUE", true, "1"},
        {"bool False", SettingHandle(new SettingBool(1, true)), "False", true, "0"},
        {"bool 1", SettingHandle(new SettingBool(1)), "1", true, "1"},
        {"bool yes", SettingHandle(new SettingBool(1, true)), "yes", false, "1"},
        {"uint4 abc", SettingHandle(new SettingUInt4(1, 5)), "abc", true, "0"},
        {"uint4 12abc", SettingHandle(new SettingUInt4(1)), "12abc", true, "12"},
        {"uint4 saturates", SettingHandle(new SettingUInt4(1)), "4294967296", true, "4294967295"},
        {"uint4 far past 32 bits", SettingHandle(new SettingUInt4(1)), "99999999999999999999", true, "4294967295"},
        {"uint4 -1", SettingHandle(new SettingUInt4(1)), "-1", true, "4294967295"},
        {"byte modulo", SettingHandle(new SettingByte(1)), "257", true, "1"},
        {"byte saturated then modulo", SettingHandle(new SettingByte(1)), "4294967296", true, "255"},
        {"uint2 modulo", SettingHandle(new SettingUInt2(1)), "65537", true, "1"},
        {"int4 signed", SettingHandle(new SettingInt4(1)), "  -17", true, "-17"},
        {"int4 saturates high", SettingHandle(new SettingInt4(1)), "3000000000", true, "2147483647"},
        {"int4 saturates low", SettingHandle(new SettingInt4(1)), "-3000000000", true, "-2147483648"},
        {"int8", SettingHandle(new SettingInt8(1)), "-9000000000", true, "-9000000000"},
        {"str asc", SettingHandle(new SettingStrAsc(1)), "a b", true, "a b"},
        {"str uni", SettingHandle(new SettingStrUni(1)), "caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"asc list", SettingHandle(new SettingStrAscList(1)), "{a b} c \"d e\" # note", true, "{a b}\n{c}\n{d e}\n"},
        {"asc list unbalanced", SettingHandle(new SettingStrAscList(1)), "{a b", false, ""},
        {"asc list option", SettingHandle(new SettingStrAscList(1)), "a --opt", false, ""},
        {"name set", SettingHandle(new SettingNameSet(1)), "2\n{a}\n{b}\n", true, "2\n{a}\n{b}\n"},
        {"name set extra ignored", SettingHandle(new SettingNameSet(1)), "1 {a} {b}", true, "1\n{a}\n"},
        {"name set cut at white space", SettingHandle(new SettingNameSet(1)), "1 {a b}", true, "1\n{a}\n"},
        {"name set missing name", SettingHandle(new SettingNameSet(1)), "2 {a}", false, "1\n{a}\n"},
        {"name set no count", SettingHandle(new SettingNameSet(1)), "", false, "0\n"},
        {"name set empty name", SettingHandle(new SettingNameSet(1)), "1 {}", false, "0\n"},
        {"enum upper case name", SettingHandle(new FlowControl), "RAISE-RTS", true, "raise-rts"},
        {"enum number", SettingHandle(new FlowControl), "3", true, "lower-rts"},
        {"enum number not in table", SettingHandle(new FlowControl), "4", false, "flow-control"},
        {"enum unknown name", SettingHandle(new FlowControl), "rts", false, "flow-control"},
        {"enum name like a number", SettingHandle(new Range), "1-100", true, "1-100"},
        {"enum none", SettingHandle(new Range), "none", true, "none"},
        {"time", SettingHandle(new TimeSetting(1)), "2020-01-02 03:04:05.25", true, "2020-01-02 03:04:05.25"},
        {"time bad", SettingHandle(new TimeSetting(1)), "not a date", false, "1990-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.setting->parse(c.text), c.accepted);
        // Checked for refused text too, since the types differ in what they keep: a refused
        // enumeration stays as it was, a name set may hold part of the input.
        EXPECT_EQ(c.setting->format_text().to_string(), c.formatted);
        if (c.accepted) {
            // The text form reads back to the same value.
            std::vector<uint1> const bytes = written(*c.setting);
            // Feeds the setting its own formatted text and compares bytes, which also covers the
            // forms whose text differs from what was typed, such as "{a b} c" coming back one
            // entry to a line.
            ASSERT_TRUE(c.setting->parse(c.setting->format_text().c_str()));
            EXPECT_EQ(written(*c.setting), bytes);
        }
    }
}

TEST(SimpleSettings, EnumerationValuesOutsideTheTable)
{
    FlowControl flow;
    Message four = message_of({0, 0, 0, 4});
    // Starts from 2 rather than the initial 1, so that a refused read which reset the setting
    // would be noticed.
    flow.set_value(2);
    EXPECT_FALSE(flow.read(four));
    EXPECT_EQ(flow.get_value(), 2u);
    EXPECT_THROW(flow.set_value(9), std::invalid_argument);
    // The unchecked setter skips the table. A value without a name then formats as its number,
    // which is how 9 becomes visible here.
    flow.set_value_unchecked(9);
    EXPECT_EQ(flow.format_text().to_string(), "9");
}

TEST(SimpleSettings, PasswordIsMaskedOnlyInItsTextFormAfterTheHook)
{
    SettingAscPassword empty(1);
    EXPECT_EQ(empty.format_text().to_string(), "");
    // The mask appears only once hook has been called. It has one star for each character but at
    // least one, so an empty password shows "*" and "abc" shows "***".
    empty.hook();
    EXPECT_EQ(empty.format_text().to_string(), "*");

    SettingAscPassword secret(1, "abc");
    secret.hook();
    EXPECT_EQ(secret.format_text().to_string(), "***");
    // Message and JSON forms keep carrying the plain password after the hook; only format_text
    // changes. The extra parentheses stop the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(written(secret), (std::vector<uint1>{0, 0, 0, 3, 'a', 'b', 'c'}));
    EXPECT_EQ(json_text(secret.write_json()), "\"abc\"");
}

TEST(SimpleSettings, JsonForms)
{
    struct Case {
        const char* name;
        SettingHandle setting;
        const char* json_in;
        bool accepted;
        const char* json_out;
    };
    // JSON numbers wrap where text saturates: 4294967297 gives 1 for a uint4. Types are strict, so
    // a bool refuses 1 and an int8 refuses "7". An enumeration is read from an object, a number or
    // a name, but is always written as the object with both members.
    std::vector<Case> const cases = {
        {"bool", SettingHandle(new SettingBool(1)), "true", true, "true"},
        {"bool refuses a number", SettingHandle(new SettingBool(1)), "1", false, "false"},
        {"byte truncated", SettingHandle(new SettingByte(1)), "257", true, "1"},
        {"uint2 truncated", SettingHandle(new SettingUInt2(1)), "65538", true, "2"},
        {"uint4 modulo", SettingHandle(new SettingUInt4(1)), "4294967297", true, "1"},
        {"int4", SettingHandle(new SettingInt4(1)), "-5", true, "-5"},
        {"int8", SettingHandle(new SettingInt8(1)), "123456789012", true, "123456789012"},
        {"int8 refuses a string", SettingHandle(new SettingInt8(1, 3)), "\"7\"", false, "3"},
        {"str asc", SettingHandle(new SettingStrAsc(1)), "\"x y\"", true, "\"x y\""},
        {"str uni", SettingHandle(new SettingStrUni(1)), "\"\\u00e9\"", true, "\"\\u00e9\""},
        {"asc list", SettingHandle(new SettingStrAscList(1)), "[\"a\",\"b\"]", true, "[\"a\",\"b\"]"},
        {"asc list of numbers", SettingHandle(new SettingStrAscList(1)), "[1]", false, "[]"},
        {"name set", SettingHandle(new SettingNameSet(1)), "[\"t1\"]", true, "[\"t1\"]"},
        {"enum object", SettingHandle(new Mode), "{\"value\":2,\"value_str\":\"append\"}", true,
         "{\"value\": 2,\"value_str\": \"append\"}"},
        {"enum number", SettingHandle(new Mode), "2", true, "{\"value\": 2,\"value_str\": \"append\"}"},
        {"enum name", SettingHandle(new Mode), "\"append\"", true, "{\"value\": 2,\"value_str\": \"append\"}"},
        {"enum outside", SettingHandle(new Mode), "5", false, "{\"value\": 1,\"value_str\": \"overwrite\"}"},
        {"enum boolean", SettingHandle(new Mode), "true", false, "{\"value\": 1,\"value_str\": \"overwrite\"}"},
        {"time", SettingHandle(new TimeSetting(1)), "\"2020-01-02T03:04:05\"", true, "\"2020-01-02T03:04:05\""},
        {"time bad", SettingHandle(new TimeSetting(1)), "\"soon\"", false, "\"1990-01-01T00:00:00\""},
        {"json string", SettingHandle(new JsonString(1)), "{\"a\":[1]}", true, "{\"a\": [1]}"},
        {"json string refuses an array", SettingHandle(new JsonString(1)), "[1]", false, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.setting->read_json(json_of(c.json_in)), c.accepted);
        EXPECT_EQ(json_text(c.setting->write_json()), c.json_out);
    }
    SettingInt4 number(1, 4);
    EXPECT_FALSE(number.read_json(Tev::Json::ValueHandle())) << "an empty pointer is refused";
    EXPECT_EQ(number.get_value(), 4);
}

TEST(SimpleSettings, JsonStringCarriesItsObjectAsIndentedText)
{
    JsonString setting(1);
    ASSERT_TRUE(setting.parse("{\"a\":1}"));
    Message out;
    setting.write(out);
    JsonString copy(2);
    // Reads from the message that write has just filled, into a second setting, so the text has to
    // travel through the bytes.
    ASSERT_TRUE(copy.read(out));
    EXPECT_EQ(copy.format_text(), setting.format_text());
    EXPECT_NE(setting.format_text().to_string().find('\n'), std::string::npos);
    EXPECT_FALSE(copy.parse("{\"a\":"));

    // read_json holds the very object it is given.
    auto object = json_of("{\"b\":true}");
    ASSERT_TRUE(setting.read_json(object));
    // Compares the object pointers, so a copy with equal contents would fail. Because the object
    // is shared, a later change made through the other handle shows in the setting as well.
    EXPECT_EQ(setting.get_value().get_rep(), object.get_rep());
}

TEST(SimpleSettings, NameSetMatchesNamesWithoutRegardToCase)
{
    SettingNameSet names(1);
    names.get_value() = {u"Public", u"Status"};
    EXPECT_TRUE(names.has_name(u"public"));
    EXPECT_TRUE(names.has_name(u"STATUS"));
    // One name is shorter and the next longer than "Public", so neither a prefix match nor a cut
    // comparison would pass.
    EXPECT_FALSE(names.has_name(u"Pub"));
    EXPECT_FALSE(names.has_name(u"Publicx"));
}

TEST(DeviceStringSettings, WebSocketAddressAcceptsOnlyWsSchemes)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    Case const cases[] = {
        {"WSS://server.example:443/pelgram", true},
        {"ws://server.example/", true},
        {"http://server.example/", false},
        {"server.example", false}, // no scheme means http
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Veyra::Device::PelgramWsServerUrl url(1, "ws://old/");
        EXPECT_EQ(url.parse(c.text), c.accepted);
        EXPECT_EQ(url.read_json(Tev::Json::ValueHandle(new Tev::Json::String(c.text))), c.accepted);
        Message message;
        message.add_str(c.text);
        EXPECT_EQ(url.read(message), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(url.get_value().to_string(), "ws://old/");
        }
    }
}

TEST(DeviceStringSettings, PortNameIsTakenAsTyped)
{
    Veyra::Device::ComPortIdSetting port(1);
    // Leading spaces and braces stay part of the value, unlike in the list types, where they
    // separate and group arguments.
    EXPECT_TRUE(port.parse("  COM3 {x}"));
    EXPECT_EQ(port.get_value().to_string(), "  COM3 {x}");
}
