/*
 * Checks how value and record descriptions are decoded from a message, how a value's name is
 * printed with its subscripts, and how the record length is summed. value_wire() encodes one value
 * description, and the record test puts several of them behind a count, the layout that
 * read_values() takes apart. The flag for the description text has to be the same when writing and
 * when reading, since the message itself does not say which layout it has.
 */
#include "datafiles/record_desc.h"

#include "datafiles/tests/support/wire.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Tev::Testing::Wire;
using Veyra::Broker::RecordDesc;
using Veyra::Broker::ValueDesc;
using Veyra::Broker::ValueDescHandle;

Wire value_wire(const std::string& name, uint4 type, bool with_description, std::vector<uint4> subscripts)
{
    Wire wire;
    // The order is the wire order: name, type, modifying command, units, process, then the
    // optional description and the subscripts.
    wire.wstr(name).u4(type).u4(276).wstr("mV").wstr("Avg");
    if (with_description)
        wire.wstr("battery voltage");
    wire.u4_list(subscripts);
    return wire;
}

TEST(ValueDesc, ReadsBothLayouts)
{
    for (bool with_description : {false, true}) {
        auto message = value_wire("Batt", 9, with_description, {2, 3}).message(404);
        ValueDesc desc;
        // Leftovers that read() has to replace; appending would give five subscripts.
        desc.subscripts = {7, 7, 7};
        ASSERT_TRUE(desc.read(message, with_description)) << with_description;
        EXPECT_EQ(desc.name, StrUni(u"Batt"));
        EXPECT_EQ(desc.data_type, 9u);
        EXPECT_EQ(desc.modifying_cmd, 276u);
        EXPECT_EQ(desc.units, StrUni(u"mV"));
        EXPECT_EQ(desc.process, StrUni(u"Avg"));
        EXPECT_EQ(desc.description, with_description ? StrUni(u"battery voltage") : StrUni());
        EXPECT_EQ(desc.subscripts, (std::vector<uint4>{2, 3}));
        // Nothing may be left over, because in a record the next value's description follows
        // directly.
        EXPECT_EQ(message.whats_left(), 0u);
    }
}

TEST(ValueDesc, RefusesShortMessagesAndUnknownTypes)
{
    Wire good = value_wire("x", 18, true, {1, 2});
    // Cuts the body at every length short of the whole, so an end inside a string, a number or the
    // subscript list is met in turn.
    for (std::size_t keep = 0; keep < good.body().size(); ++keep) {
        auto message = good.message(431, keep);
        ValueDesc desc;
        EXPECT_FALSE(desc.read(message, true)) << "cut at " << keep;
    }
    for (uint4 type : {0u, 34u, 0xFFFFFFFFu}) {
        auto message = value_wire("x", type, false, {}).message(404);
        ValueDesc desc;
        EXPECT_FALSE(desc.read(message, false)) << type;
    }
    // A subscript count far beyond the bytes present reads what is there and fails.
    auto message = Wire().wstr("x").u4(9).u4(0).wstr("").wstr("").u4(0x40000000).u4(1).message(404);
    ValueDesc desc;
    EXPECT_FALSE(desc.read(message, false));
}

TEST(ValueDesc, FormatName)
{
    struct Case {
        std::vector<uint4> subscripts;
        bool with_subscripts;
        bool whole;
        const char* separator_prefix;
        const char* expected;
    };
    const Case cases[] = {
        {{}, true, true, "", "Temp"},
        {{3}, true, true, "", "Temp(3)"},
        {{3}, false, true, "", "Temp"},
        {{2, 10}, true, true, "", "Temp(2,10)"},
        {{2, 10}, true, true, " ", "Temp(2 ,10)"},
        {{4}, true, false, "", "Temp"},           // a merged string: the character position goes
        {{2, 10}, true, false, "", "Temp(2)"},
        {{1, 2, 3}, true, false, "", "Temp(1,2)"},
    };
    for (const Case& c : cases) {
        ValueDesc desc;
        desc.name = StrUni(u"Temp");
        desc.subscripts = c.subscripts;
        std::ostringstream out;
        // The prefix goes before the separator, not after it: " " turns 2,10 into "2 ,10". With
        // whole false the last subscript is dropped, and the brackets go too when none remains.
        desc.format_name(out, c.with_subscripts, "(", ",", c.separator_prefix, ")", c.whole);
        EXPECT_EQ(out.str(), c.expected);
    }
    ValueDesc utf8;
    utf8.name = StrUni(u"T\u00e9mp");
    std::ostringstream out;
    utf8.format_name(out);
    EXPECT_EQ(out.str(), "T\xc3\xa9mp");
}

TEST(RecordDesc, ReadValuesAndRecordLength)
{
    Wire wire;
    wire.u4(3);
    wire.bytes(value_wire("a", 9, false, {}).body());
    wire.bytes(value_wire("b", 13, false, {}).body());
    wire.bytes(value_wire("c", 11, false, {1}).body());
    auto message = wire.message(404);
    RecordDesc desc(u"station", u"table");
    ASSERT_TRUE(desc.read_values(message, false));
    ASSERT_EQ(desc.values.size(), 3u);
    EXPECT_EQ(desc.values[2]->name, StrUni(u"c"));
    // Type 9 takes 4 bytes, type 13 takes 6 and one character of type 11 takes 1, together 11.
    // Summed afresh after the pop_back() below it would be 10.
    EXPECT_EQ(desc.get_record_len(), 4u + 6u + 1u);
    // Computed once: later changes to the list do not move it.
    desc.values.pop_back();
    EXPECT_EQ(desc.get_record_len(), 11u);

    RecordDesc empty;
    auto none = Wire().u4(0).message(404);
    EXPECT_TRUE(empty.read_values(none, false));
    EXPECT_EQ(empty.get_record_len(), 0u);

    // A count beyond the values present: those read stay, the result is false.
    Wire short_wire;
    short_wire.u4(1000000).bytes(value_wire("a", 9, false, {}).body());
    auto short_message = short_wire.message(404);
    RecordDesc partial;
    EXPECT_FALSE(partial.read_values(short_message, false));
    EXPECT_EQ(partial.values.size(), 1u);
}

} // namespace
