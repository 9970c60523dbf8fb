// The variable setter and getter against the stand-in server, over TCP and
// in process: the set command's bytes for every column type (read from the
// server's log), the conversions that fail, both layouts of the table
// definitions, the server's outcomes, and the getter's records.
#include "veyra/device/variables.h"

#include "foundation/hex_text.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Device;
using Veyra::Testing::Heard;
using Veyra::Testing::outcome_text;
using Veyra::Testing::str_hex;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;
namespace SetterHelpers = Veyra::Device::VariableSetterHelpers;

namespace {

// A setter client that turns each completion into a line of text such as "complete 1", so a test
// can compare a whole run with a list of strings. It also notes the setter's state at the moment
// of the call, which a look after the run could not tell apart from a state reset later.
class VariableSetterHeard : public VariableSetterClient, public Heard {
public:
    void on_complete(VariableSetter* setter, uint4 outcome) override
    {
        // Read inside the callback on purpose: the setter must already be back in state 0 when its
        // client hears, so that a client could set it up again from here.
        state_then = setter->get_transaction_state();
        add("complete " + std::to_string(outcome));
    }
    // Starts at a value other than 0, so a callback that never came fails the check for state 0
    // instead of passing by default.
    uint4 state_then = 99;
};

// The getter's counterpart. The handle stays empty until a completion brings a record, and it can
// be handed on after the getter itself is gone, as get() does.
class VariableGetterHeard : public VariableGetterClient, public Heard {
public:
    void on_complete(VariableGetter*, uint4 outcome, const Veyra::Broker::RecordHandle& got) override
    {
        // Stored before the event is added, so whoever sees the event finds the record already in
        // place.
        record = got;
        add("complete " + std::to_string(outcome));
    }
    Veyra::Broker::RecordHandle record;
};

// Widens one char to one UTF-16 unit, which is right for ASCII only. The column names used here
// are ASCII; text with UTF-8 sequences would come out wrong.
std::u16string wide_of(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

StrUni name_of(const std::string& text)
{
    return StrUni(text.c_str(), true);
}

// A setter's run: its outcome and the value part of each 276 it sent.
struct SetRun {
    // "complete " and the outcome number, or empty if no completion came in time.
    std::string outcome;
    std::vector<std::string> bodies;
};

class VariableTransactions : public Veyra::Testing::TransactionTest {
protected:
    // This version makes the setter ask for the definitions with 430, which set_prefix() relies
    // on. A test that needs the older layout calls start_at() again with its own version.
    void SetUp() override { start_at("1.3.14.2"); }

    // One variable of each column type in the logger's table "Public".
    std::vector<std::string> server_objects() const override
    {
        // Each column is written as name:type, with a length as a third part where it has one:
        // "s11:11:8" is a string of eight bytes and "arr:24:3" an array of three floats. The names
        // carry the type number's usual short form, so a row in a test can be matched with its
        // line here.
        std::vector<std::string> lines{"device logger"};
        for (const char* column :
             {"b10:10", "b17:17", "b30:30", "b31:31", "u1:1", "i1:4", "u2:2", "i2:5", "i2l:19", "u2l:21", "u4:3",
              "i4:6", "i4l:20", "u4l:22", "f8:8", "f9:9", "f24:24", "d18:18", "d25:25", "s11:11:8", "fp2:7",
              "stamp:14", "arr:24:3"})
            lines.push_back(std::string("variable logger Public ") + column);
        // The one column marked read-only; SetterOutcomes uses it to show a refusal that comes
        // before any set command.
        lines.push_back("variable logger Public locked:9 - ro");
        return lines;
    }

    // Sets the column and runs the setter to its end.
    SetRun set(const std::string& column, const SetterHelpers::value_type& value, const std::string& subscripts = "")
    {
        // The client is declared before the setter, so the setter is destroyed first and never
        // holds a client that is already gone. get() keeps the same order.
        VariableSetterHeard heard;
        VariableSetter setter;
        setter.set_device_name(u"logger");
        setter.set_table_name(u"Public");
        setter.set_column_name(name_of(column));
        setter.set_subscripts(StrAsc(subscripts.c_str()));
        setter.set_value(value);
        // Marks the end of the log before the start, so that only this run's commands are counted
        // when a test sets several values in a row.
        std::size_t before = log().size();
        setter.start(&heard, &owner);
        // EXPECT rather than ASSERT, because the ASSERT macros can be used only in functions that
        // return void. The run therefore goes on after a timeout, and the next use of the events
        // has to allow for an empty list.
        EXPECT_TRUE(await_events(heard.events, 1));
        EXPECT_EQ(heard.state_then, 0u) << "finished before the client hears";
        SetRun run;
        run.outcome = heard.events.empty() ? "" : heard.events.front();
        // Over TCP the log can trail the answer: a set command is awaited.
        run.bodies = run.outcome == "complete 1" ? await_bodies("in", 276, before) : bodies("in", 276, before);
        return run;
    }
    SetRun set_text(const std::string& column, const std::string& text, const std::string& subscripts = "")
    {
        return set(column, SetterHelpers::value_type::of_text(StrAsc(text.c_str())), subscripts);
    }

    // The body a 276 for a scalar column of that type has before its value,
    // after definitions in the current layout.
    static std::string set_prefix(const std::string& column, uint4 type)
    {
        // The leading 3 numbers the command within the broker session: the 151 carries 1 and the
        // 430 carries 2. The type follows the names, and the closing 0 is the count of subscripts.
        // With the 403 layout a scalar is sent with one subscript instead, so this prefix does not
        // fit there.
        return u4_hex(3) + wide_hex(u"Public") + wide_hex(wide_of(column)) + u4_hex(type) + u4_hex(0);
    }

    // Reads the bytes the logger holds, past both the setter and the getter. A reply that does not
    // begin with "ok " is returned whole, so a failed comparison shows the server's own words.
    std::string variable_hex(const std::string& column)
    {
        std::string reply = front->command("get-variable logger Public " + column);
        return reply.rfind("ok ", 0) == 0 ? reply.substr(3) : reply;
    }

    // Runs a getter to its end and returns its record, which is empty if the get failed; the
    // outcome text goes back through the last parameter. An empty list of subscripts is passed on
    // as it is.
    Veyra::Broker::RecordHandle get(const std::string& column, uint4 count, const std::vector<uint4>& subscripts,
                                    std::string& outcome)
    {
        VariableGetterHeard heard;
        VariableGetter getter;
        getter.set_device_name(u"logger");
        getter.set_table_name(u"Public");
        getter.set_column_name(name_of(column));
        getter.set_subscripts(subscripts);
        getter.set_value_count(count);
        getter.start(&heard, &owner);
        EXPECT_TRUE(await_events(heard.events, 1));
        outcome = heard.events.empty() ? "" : heard.events.front();
        EXPECT_EQ(getter.get_transaction_state(), 0u);
        return heard.record;
    }
};

// Each test below runs twice, once for each front, so the expected bytes and outcomes must hold
// for both.
INSTANTIATE_TEST_SUITE_P(Fronts, VariableTransactions, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST_P(VariableTransactions, TextIsWrittenInEachColumnsType)
{
    // The values are in the order of the command, high byte first: -2 in 16 bits is fffe, and 12.5
    // is the float 41480000. A boolean is one byte, ff for true and 00 for false, and text that
    // reads as a number counts as true unless it is zero, so "2.5" gives ff and "0.0" gives 00.
    struct Row {
        const char* column;
        uint4 type;
        const char* text;
        std::string value_hex;
    } rows[] = {
        {"b10", 10, "TRUE", "ff"},
        {"b10", 10, "0.0", "00"},
        {"b17", 17, "False", "00"},
        {"b30", 30, "2.5", "ff"},
        {"b31", 31, "true", "ff"},
        {"u1", 1, "200", "c8"},
        {"i1", 4, "-128", "80"},
        {"u2", 2, "40000", "9c40"},
        {"i2", 5, "-2", "fffe"},
        {"i2l", 19, "-2", "fffe"},
        {"u2l", 21, "65535", "ffff"},
        {"u4", 3, "4000000000", "ee6b2800"},
        {"i4", 6, "-1", "ffffffff"},
        {"i4l", 20, "-2147483648", "80000000"},
        {"u4l", 22, "7", "00000007"},
        {"f8", 8, "1", "3f800000"},
        {"f9", 9, "12.5", "41480000"},
        {"f9", 9, "3.4028235e38", "7f7fffff"},   // rounds to the largest float
        {"f24", 24, "-1.5", "bfc00000"},
        {"d18", 18, "0.1", "3fb999999999999a"},
        {"d25", 25, "-2", "c000000000000000"},
        {"s11", 11, "hello", str_hex("hello")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.column) + " " + row.text);
        SetRun run = set_text(row.column, row.text);
        EXPECT_EQ(run.outcome, "complete 1");
        // Stops the test here if no command was logged, since the next line reads the first body.
        ASSERT_EQ(run.bodies.size(), 1u);
        EXPECT_EQ(run.bodies[0], set_prefix(row.column, row.type) + row.value_hex);
    }
    // The command carried fffe for -2, yet the variable holds feff: type 19 is stored low byte
    // first. These reads come after the loop and see the last value written to each column.
    EXPECT_EQ(variable_hex("i2l"), "feff") << "the logger keeps its own byte order";
    EXPECT_EQ(variable_hex("b31"), "ffffffff") << "a wide boolean takes the byte in every place";
    // The five bytes of "hello" are followed by three zero bytes that fill the column's eight.
    EXPECT_EQ(variable_hex("s11"), "68656c6c6f000000");
    EXPECT_EQ(outcome_text<VariableSetter>(1), "The variable was set");
}

// Numbers given as numbers follow other rules than text. A whole number too large for the column
// loses its high bits: 40000 is 9c40, so a u1 column gets 40, while the text "300" for the same
// column is refused.
TEST_P(VariableTransactions, AWholeNumberMeetsEachColumnType)
{
    // set_value(uint2) and the other integer kinds keep their value in wider
    // and floating-point columns; unsigned ones stay unsigned.
    struct Row {
        // The kind is kept beside the number because it decides the conversion. The byte c8 as
        // kind_uint1 is 200 and widens to 00c8; as kind_int1 it is -56 and widens to ffc8. A true
        // boolean becomes -1 in a float column (bf800000) but 1 in an integer column. Fractions
        // are dropped toward zero: 3.9 gives 3, and -70000.5 gives -70000, whose low 16 bits are
        // ee90. A boolean column tests the number before any such cut, so 0.25 is true.
        const char* column;
        uint4 type;
        SetterHelpers::value_type value;
        std::string value_hex;
    } rows[] = {
        {"f9", 9, SetterHelpers::value_type::of_whole(SetterHelpers::kind_uint2, 40000), "471c4000"},
        {"d18", 18, SetterHelpers::value_type::of_whole(SetterHelpers::kind_uint2, 40000), "40e3880000000000"},
        {"u4", 3, SetterHelpers::value_type::of_whole(SetterHelpers::kind_uint2, 40000), "00009c40"},
        {"u1", 1, SetterHelpers::value_type::of_whole(SetterHelpers::kind_uint2, 40000), "40"},
        {"b10", 10, SetterHelpers::value_type::of_whole(SetterHelpers::kind_uint2, 40000), "ff"},
        {"b10", 10, SetterHelpers::value_type::of_whole(SetterHelpers::kind_uint2, 0), "00"},
        {"f24", 24, SetterHelpers::value_type::of_whole(SetterHelpers::kind_int2, -2), "c0000000"},
        {"i4", 6, SetterHelpers::value_type::of_whole(SetterHelpers::kind_int2, -2), "fffffffe"},
        {"u2", 2, SetterHelpers::value_type::of_whole(SetterHelpers::kind_uint1, 200), "00c8"},
        {"i2", 5, SetterHelpers::value_type::of_whole(SetterHelpers::kind_int1, -56), "ffc8"},
        {"f9", 9, SetterHelpers::value_type::of_whole(SetterHelpers::kind_uint4, 4000000000), "4f6e6b28"},
        {"f9", 9, SetterHelpers::value_type::of_whole(SetterHelpers::kind_int4, -1), "bf800000"},
        {"f9", 9, SetterHelpers::value_type::of_whole(SetterHelpers::kind_bool, 1), "bf800000"},
        {"f9", 9, SetterHelpers::value_type::of_whole(SetterHelpers::kind_bool, 0), "00000000"},
        {"u2", 2, SetterHelpers::value_type::of_whole(SetterHelpers::kind_bool, 1), "0001"},
        {"u1", 1, SetterHelpers::value_type::of_whole(SetterHelpers::kind_bool, 1), "01"},
        {"u4", 3, SetterHelpers::value_type::of_real(SetterHelpers::kind_float, 3.9), "00000003"},
        {"i2", 5, SetterHelpers::value_type::of_real(SetterHelpers::kind_float, -70000.5), "ee90"},
        {"d25", 25, SetterHelpers::value_type::of_real(SetterHelpers::kind_float, 0.5), "3fe0000000000000"},
        {"b17", 17, SetterHelpers::value_type::of_real(SetterHelpers::kind_float, 0.25), "ff"},
        {"u4", 3, SetterHelpers::value_type::of_real(SetterHelpers::kind_double, -1.9), "ffffffff"},
        {"f24", 24, SetterHelpers::value_type::of_real(SetterHelpers::kind_double, 0.1), "3dcccccd"},
    };
    for (const Row& row : rows) {
        // The column alone does not name a row, as f9 appears with several kinds, so the kind's
        // number is added.
        SCOPED_TRACE(std::string(row.column) + " kind " + std::to_string(row.value.kind));
        SetRun run = set(row.column, row.value);
        EXPECT_EQ(run.outcome, "complete 1");
        ASSERT_EQ(run.bodies.size(), 1u);
        EXPECT_EQ(run.bodies[0], set_prefix(row.column, row.type) + row.value_hex);
    }
}

// These values fail on the client's side: the definitions are read to learn the column's type, the
// conversion fails, and no 276 is sent.
TEST_P(VariableTransactions, ValuesThatDoNotConvertSendNothing)
{
    using SetterHelpers::value_type;
    // Many rows sit just past a limit: -129 for a signed byte, -32769 for signed 16 bits,
    // 2147483648 for signed 32 bits. Others pin down which pairs of kind and column are refused: a
    // boolean is accepted by f9 but not by d18, and a float by b17 while a double is refused by
    // b10. The sign matters by kind as well: -1.0 as a float is refused for u4, though -1.9 as a
    // double is written as ffffffff. NaN and infinity have no defined result when cast to an
    // integer in C++, so they must be caught before the cast.
    struct Row {
        const char* what;
        const char* column;
        value_type value;
    } rows[] = {
        {"not a number for a boolean", "b10", value_type::of_text("abc")},
        {"above an unsigned byte", "u1", value_type::of_text("300")},
        {"below a signed byte", "i1", value_type::of_text("-129")},
        {"above 16 bits", "u2", value_type::of_text("70000")},
        {"below a signed 16 bits", "i2l", value_type::of_text("-32769")},
        {"negative for unsigned 32 bits", "u4", value_type::of_text("-1")},
        {"beyond 32 bits", "i4", value_type::of_text("2147483648")},
        {"no whole number", "i4l", value_type::of_text("x12")},
        {"beyond a float", "f9", value_type::of_text("1e39")},
        {"not a number for a double", "d18", value_type::of_text("zz")},
        {"a type without text", "fp2", value_type::of_text("1")},
        {"a stamp column", "stamp", value_type::of_text("1")},
        {"a number for a string", "s11", value_type::of_whole(SetterHelpers::kind_uint2, 1)},
        {"a number for FP2", "fp2", value_type::of_whole(SetterHelpers::kind_uint2, 1)},
        {"a boolean for a double", "d18", value_type::of_whole(SetterHelpers::kind_bool, 1)},
        {"a double for a boolean", "b10", value_type::of_real(SetterHelpers::kind_double, 1)},
        {"nothing set", "u4", value_type()},
        {"NaN for an integer", "u2", value_type::of_real(SetterHelpers::kind_float, std::nan(""))},
        {"infinity for an integer", "i4", value_type::of_real(SetterHelpers::kind_double, std::numeric_limits<double>::infinity())},
        {"beyond 64 bits", "u1", value_type::of_real(SetterHelpers::kind_double, 1e19)},
        {"negative for unsigned from a float", "u4", value_type::of_real(SetterHelpers::kind_float, -1.0)},
        {"beyond unsigned 32 bits from a float", "u4l", value_type::of_real(SetterHelpers::kind_float, 5e9)},
        {"a double beyond a float", "f8", value_type::of_real(SetterHelpers::kind_double, 1e300)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetRun run = set(row.column, row.value);
        EXPECT_EQ(run.outcome, "complete 9");
        // The log can be read without waiting for a command, because a refused value ends the run
        // before one is made.
        EXPECT_TRUE(run.bodies.empty());
    }
    EXPECT_EQ(outcome_text<VariableSetter>(9), "Invalid column  data type or conversion error");
}

TEST_P(VariableTransactions, SubscriptsOnBothSidesOfTheVersionGate)
{
    struct Row {
        const char* version;
        const char* column;
        const char* subscripts;
        uint4 definitions_type;
        // The count of subscripts and then the subscripts themselves, as they stand between the
        // type and the value.
        std::string block;
    } rows[] = {
        {"1.3.0.9", "u4", "", 403, u4_hex(1) + u4_hex(1)},
        {"1.3.1", "u4", "", 430, u4_hex(0)},
        {"1.3.14.2", "arr", "", 430, u4_hex(0)},
        {"1.3.14.2", "arr", "2", 430, u4_hex(1) + u4_hex(2)},
        {"1.3.0.9", "arr", "3", 403, u4_hex(1) + u4_hex(3)},
        {"1.3.14.2", "u4", "1 x 2", 430, u4_hex(1) + u4_hex(1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + row.column + " '" + row.subscripts + "'");
        start_at(row.version);
        // Taken after start_at(), so that the definitions request counted below belongs to this
        // row.
        std::size_t before = log().size();
        SetRun run = set_text(row.column, "7", row.subscripts);
        EXPECT_EQ(run.outcome, "complete 1");
        EXPECT_EQ(bodies("in", row.definitions_type, before).size(), 1u);
        // The text "7" is written as the float 40e00000 in the array, type 24, and as the integer
        // 00000007 in u4, type 3.
        uint4 type = std::string(row.column) == "arr" ? 24 : 3;
        std::string value = type == 24 ? "40e00000" : "00000007";
        ASSERT_EQ(run.bodies.size(), 1u);
        EXPECT_EQ(run.bodies[0], u4_hex(3) + wide_hex(u"Public") + wide_hex(wide_of(row.column)) + u4_hex(type) +
                                     row.block + value);
        // Twelve bytes for three floats: two untouched zeros, then 0000e040, which is 40e00000
        // with its bytes reversed. It shows that subscript 3 is the last element, so subscripts
        // count from 1.
        if (std::string(row.subscripts) == "3") {
            EXPECT_EQ(variable_hex("arr"), "00000000000000000000e040") << "the third element, in its own order";
        }
    }
}

TEST_P(VariableTransactions, TheSetterOpensTheStationsBrokerFirst)
{
    std::size_t before = log().size();
    SetRun run = set_text("U4", "5");
    EXPECT_EQ(run.outcome, "complete 1");
    // The cut keeps 8 digits for the command's number, 8 for the name's length and 4 for each of
    // the six letters of "logger", 40 in all. The broker session behind them is left out of the
    // comparison.
    EXPECT_EQ(bodies("in", 151, before).at(0).substr(0, 8 + 8 + 6 * 4), u4_hex(1) + wide_hex(u"logger"))
        << "151 names the station, then the broker session";
    EXPECT_EQ(bodies("in", 430, before).at(0), u4_hex(2) + wide_hex(u"Public"));
    EXPECT_EQ(run.bodies.at(0), u4_hex(3) + wide_hex(u"Public") + wide_hex(u"U4") + u4_hex(3) + u4_hex(0) +
                                    u4_hex(5))
        << "the column is found without regard to case and named as the caller named it";
}

TEST_P(VariableTransactions, SetterOutcomes)
{
    // Each row breaks one step of the run: opening the broker (151), watching the device (114),
    // reading the definitions (430) or the set itself (276). The server's codes are not the
    // client's: server 2 is reported as 5, both 5 and 10 as 9, and 9 and 13 as the general failure
    // 0. One client outcome can come from different steps, as 5 does for a column known to be
    // read-only and for a server that says so.
    struct Row {
        const char* what;
        std::vector<std::string> script;
        const char* column;
        const char* table;
        std::string outcome;
        // Whether a 276 goes out before the failure. It is false for the rows that fail at the
        // broker, the device or the definitions.
        bool sends;
        std::string text;
    } rows[] = {
        {"read-only", {}, "locked", "Public", "complete 5", false, "The variable is read-only"},
        {"no such column", {}, "nothing", "Public", "complete 7", false, "Invalid column name specified"},
        {"no such table", {}, "u4", "Other", "complete 6", false, "Invalid table name specified"},
        {"definitions refused", {"fault 430 outcome 3"}, "u4", "Public", "complete 6", false,
         "Invalid table name specified"},
        {"definitions cut short", {"fault 430 truncate 30"}, "u4", "Public", "complete 13", false,
         "The Harvex server has invalid table definitions"},
        {"no broker", {"fault 151 outcome 2"}, "u4", "Public", "complete 14", false,
         "Specified device is not defined"},
        {"broker refused", {"fault 151 outcome 5"}, "u4", "Public", "complete 2", false,
         "Communication with the server has been lost"},
        {"broker session gone", {"fault 430 close 1"}, "u4", "Public", "complete 14", false,
         "Specified device is not defined"},
        {"broker session lost", {"fault 430 close 3"}, "u4", "Public", "complete 2", false,
         "Communication with the server has been lost"},
        {"device not defined", {"fault 114 outcome 0"}, "u4", "Public", "complete 14", false,
         "Specified device is not defined"},
        {"no access", {"fault 276 reject 4"}, "u4", "Public", "complete 4", true,
         "The Harvex account does not have enough access"},
        {"server 2", {"fault 276 outcome 2"}, "u4", "Public", "complete 5", true, "The variable is read-only"},
        {"server 3", {"fault 276 outcome 3"}, "u4", "Public", "complete 6", true, "Invalid table name specified"},
        {"server 4", {"fault 276 outcome 4"}, "u4", "Public", "complete 7", true, "Invalid column name specified"},
        {"server 5", {"fault 276 outcome 5"}, "u4", "Public", "complete 9", true,
         "Invalid column  data type or conversion error"},
        {"server 6", {"fault 276 outcome 6"}, "u4", "Public", "complete 10", true,
         "Communication with the datalogger failed"},
        {"server 7", {"fault 276 outcome 7"}, "u4", "Public", "complete 11", true,
         "Communication with the datalogger is disabled"},
        {"server 8", {"fault 276 outcome 8"}, "u4", "Public", "complete 12", true, "Blocked by datalogger security"},
        {"server 9", {"fault 276 outcome 9"}, "u4", "Public", "complete 0", true,
         "An unrecognized failure has occurred"},
        {"server 10", {"fault 276 outcome 10"}, "u4", "Public", "complete 9", true,
         "Invalid column  data type or conversion error"},
        {"server 11", {"fault 276 outcome 11"}, "u4", "Public", "complete 8", true,
         "Invalid array subscript specified"},
        {"server 12", {"fault 276 outcome 12"}, "u4", "Public", "complete 13", true,
         "The Harvex server has invalid table definitions"},
        {"server 13", {"fault 276 outcome 13"}, "u4", "Public", "complete 0", true,
         "An unrecognized failure has occurred"},
        {"answer cut short", {"fault 276 truncate 2"}, "u4", "Public", "complete 0", true,
         "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        // The faults have to be in place before the setter starts, and after start_at(), which is
        // called afresh so that no row inherits the faults of the one before.
        script(row.script);
        VariableSetterHeard heard;
        VariableSetter setter;
        setter.set_device_name(u"logger");
        setter.set_table_name(name_of(row.table));
        setter.set_column_name(name_of(row.column));
        setter.set_value(StrAsc("1"));
        std::size_t before = log().size();
        setter.start(&heard, &owner);
        ASSERT_TRUE(await_only_events(heard.events, 1));
        // Compares the whole list, so a second completion would fail as well as a wrong one.
        EXPECT_EQ(heard.events, std::vector<std::string>{row.outcome});
        if (row.sends)
            EXPECT_EQ(await_bodies("in", 276, before).size(), 1u);
        else
            EXPECT_TRUE(bodies("in", 276, before).empty());
        // "complete " has nine characters, so "complete 14" leaves "14" to be turned into the
        // number.
        EXPECT_EQ(outcome_text<VariableSetter>(std::stoul(row.outcome.substr(9))), row.text);
        // The setter must let go of its broker session however the run ended, including the runs
        // that never got one.
        EXPECT_EQ(setter.get_broker_session_no(), 0u);
    }
    // No row produces 3, so its text is checked here. A number outside the known outcomes, such as
    // 99, gets the text of outcome 0.
    EXPECT_EQ(outcome_text<VariableSetter>(3), "Invalid logon information supplied to the server");
    EXPECT_EQ(outcome_text<VariableSetter>(99), "An unrecognized failure has occurred");
}

TEST_P(VariableTransactions, SetterSetUpAndStartChecks)
{
    VariableSetter setter;
    VariableSetterHeard heard;
    setter.set_subscripts(StrAsc("2 3 x 4"));
    EXPECT_EQ(setter.get_subscripts(), (std::vector<uint4>{2, 3})) << "stops at the first that cannot be read";
    setter.set_subscripts(StrAsc(""));
    EXPECT_TRUE(setter.get_subscripts().empty());
    setter.set_value(StrUni(u"\u00e9t\u00e9"));
    EXPECT_EQ(setter.get_value().kind, uint4(SetterHelpers::kind_text));
    // Three characters become five bytes, as each accented letter takes two in UTF-8. The escape
    // \xa9 ends at the t because t is not a hexadecimal digit.
    EXPECT_EQ(std::string(setter.get_value().text.c_str()), "\xc3\xa9t\xc3\xa9") << "sent as UTF-8";
    setter.set_value(uint2(40000));
    EXPECT_EQ(setter.get_value().kind, uint4(SetterHelpers::kind_uint2));

    // Both refusals leave the setter in state 0, so the same object can be completed with its
    // names and started below.
    EXPECT_THROW(setter.start(nullptr, &owner), std::invalid_argument);
    EXPECT_THROW(setter.start(&heard, &owner), std::invalid_argument) << "no device name";
    EXPECT_EQ(setter.get_transaction_state(), 0u);
    setter.set_device_name(u"logger");
    setter.set_table_name(u"Public");
    setter.set_column_name(u"u2");
    setter.start(&heard, &owner);
    // These three calls come before the wait for events, while the run is under way; its
    // properties are locked until it ends.
    EXPECT_THROW(setter.set_value(uint2(1)), Veyra::ClientBase::exc_invalid_state);
    EXPECT_THROW(setter.set_subscripts(StrAsc("1")), Veyra::ClientBase::exc_invalid_state);
    EXPECT_THROW(setter.start(&heard, &owner), Veyra::ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(heard.events, 1));
    EXPECT_EQ(heard.events, std::vector<std::string>{"complete 1"});
    // 40000 is the value set before the start. Neither the refused starts nor the refused
    // set_value(1) changed it.
    EXPECT_EQ(variable_hex("u2"), "9c40");
}

// Started on a router instead of an owner that is already logged on, so the setter has to bring
// its own logon name and password. The rest of the run is the same: -7 arrives as fff9.
TEST_P(VariableTransactions, SetterStartsOnARouterOfItsOwn)
{
    VariableSetter setter;
    VariableSetterHeard heard;
    setter.set_logon_name(u"Admin");
    setter.set_logon_password(u"Secret");
    setter.set_device_name(u"logger");
    setter.set_table_name(u"Public");
    setter.set_column_name(u"i2");
    setter.set_value(StrAsc("-7"));
    setter.start(&heard, new_router());
    ASSERT_TRUE(await_events(heard.events, 1));
    EXPECT_EQ(heard.events, std::vector<std::string>{"complete 1"});
    EXPECT_EQ(variable_hex("i2"), "fff9");
}

TEST_P(VariableTransactions, AClientGoneBeforeTheAnswerHearsNothing)
{
    // On the heap so that it can be destroyed in the middle of the run. The setter must notice
    // this, since calling a deleted client would be undefined behavior.
    auto* heard = new VariableSetterHeard;
    VariableSetter setter;
    setter.set_device_name(u"logger");
    setter.set_table_name(u"Public");
    setter.set_column_name(u"u1");
    setter.set_value(StrAsc("9"));
    std::size_t before = log().size();
    setter.start(heard, &owner);
    delete heard;
    // The waits follow the run in order, the command first and then its answer, so the state is
    // examined only once the setter has had something to report to the missing client.
    await_bodies("in", 276, before);
    await_log("out 3 277", before, 5000);
    EXPECT_TRUE(poll_until([&] { return setter.get_transaction_state() == 0u; }, 30000)) << "the setter went on";
    EXPECT_EQ(setter.get_transaction_state(), 0u);
}

TEST_P(VariableTransactions, GetterReadsARunOfValuesIntoARecord)
{
    // Four floats stored low byte first: 0000c03f is 1.5, then 2.5, 3.5 and 4.0. Starting at
    // subscript 2 and asking for three values skips the 1.5 and reads to the end of the array.
    script({"variable logger Public temps:24:4 0000c03f000020400000604000008040"});
    // Taken before the get, as a lower bound for the record's time stamp.
    Tev::ZirDate start = Tev::ZirDate::now();
    std::string outcome;
    Veyra::Broker::RecordHandle record = get("temps", 3, {2}, outcome);
    EXPECT_EQ(outcome, "complete 1");
    ASSERT_TRUE(bool(record));
    EXPECT_EQ(record->get_record_no(), 0u);
    EXPECT_EQ(record->get_file_mark_no(), 0u);
    EXPECT_GE(record->get_stamp(), start);
    EXPECT_EQ(std::string(record->get_desc()->station_name.to_utf8().c_str()), "logger");
    EXPECT_EQ(std::string(record->get_desc()->table_name.to_utf8().c_str()), "Public");
    ASSERT_EQ(record->get_values().size(), 3u);
    // These numbers are exact in binary, so they can be compared with EXPECT_EQ after passing
    // through a float.
    const double expected[] = {2.5, 3.5, 4.0};
    for (uint4 i = 0; i < 3; ++i) {
        std::ostringstream name;
        record->get_values()[i]->format_name(name);
        // The names count within the answer and not within the array: temps(1) is the value read
        // from subscript 2.
        EXPECT_EQ(name.str(), "temps(" + std::to_string(i + 1) + ")");
        double value = 0;
        EXPECT_TRUE(record->get_values()[i]->to_double(value));
        EXPECT_EQ(value, expected[i]);
    }

    record = get("u2", 1, {}, outcome);
    EXPECT_EQ(outcome, "complete 1");
    ASSERT_TRUE(bool(record));
    ASSERT_EQ(record->get_values().size(), 1u);
    std::ostringstream name;
    record->get_values()[0]->format_name(name);
    EXPECT_EQ(name.str(), "u2") << "one value has no subscript";
}

TEST_P(VariableTransactions, WhatTheSetterWritesTheGetterReadsBack)
{
    // Values that binary floating point holds exactly, so that equality is a fair test. f8 is left
    // out because the getter cannot build a value of that type, as the next test shows.
    struct Row {
        const char* column;
        const char* text;
        double value;
    } rows[] = {
        {"f24", "12.5", 12.5}, {"i2l", "-300", -300}, {"u4l", "123456", 123456}, {"d25", "-0.25", -0.25},
        {"b10", "true", -1}, // a true boolean reads as -1
        {"i1", "-5", -5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.column);
        EXPECT_EQ(set_text(row.column, row.text).outcome, "complete 1");
        std::string outcome;
        Veyra::Broker::RecordHandle record = get(row.column, 1, {}, outcome);
        ASSERT_TRUE(bool(record));
        double value = 0;
        EXPECT_TRUE(record->get_values().at(0)->to_double(value));
        EXPECT_EQ(value, row.value);
    }
}

TEST_P(VariableTransactions, GetterOutcomesAndAnswersThatCannotBeRead)
{
    // The getter numbers its outcomes differently from the setter: an undefined device is 12 here
    // and 14 there, and missing access ends as 0 instead of 4. The arr row asks for four values of
    // an array of three.
    struct Row {
        const char* what;
        std::vector<std::string> script;
        const char* column;
        uint4 count;
        std::string outcome;
    } rows[] = {
        {"no such column", {}, "nothing", 1, "complete 8"},
        {"beyond the array", {}, "arr", 4, "complete 5"},
        {"server 3", {"fault 1010 outcome 3"}, "u4", 1, "complete 6"},
        {"server 5", {"fault 1010 outcome 5"}, "u4", 1, "complete 9"},
        {"server 6", {"fault 1010 outcome 6"}, "u4", 1, "complete 10"},
        {"server 7", {"fault 1010 outcome 7"}, "u4", 1, "complete 0"},
        {"server 8", {"fault 1010 outcome 8"}, "u4", 1, "complete 7"},
        {"server 9", {"fault 1010 outcome 9"}, "u4", 1, "complete 11"},
        {"server 10", {"fault 1010 outcome 10"}, "u4", 1, "complete 0"},
        {"values cut short", {"fault 1010 truncate 18"}, "u4", 1, "complete 0"},
        {"count cut off", {"fault 1010 truncate 14"}, "u4", 1, "complete 0"},
        {"outcome cut off", {"fault 1010 truncate 4"}, "u4", 1, "complete 0"},
        {"a type without a value class", {}, "f8", 1, "complete 0"},
        {"device not defined", {"fault 114 outcome 0"}, "u4", 1, "complete 12"},
        {"unsupported", {"fault 1010 reject 1"}, "u4", 1, "complete 13"},
        {"session lost", {"fault 1010 close 3"}, "u4", 1, "complete 2"},
        {"no access", {"fault 1010 reject 4"}, "u4", 1, "complete 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        std::string outcome;
        Veyra::Broker::RecordHandle record = get(row.column, row.count, {}, outcome);
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_FALSE(bool(record));
    }
}

TEST_P(VariableTransactions, AHugeCountReservesNothing)
{
    // The server's answer claims four thousand million values and holds one.
    script({"fault 1010 drop"});
    VariableGetterHeard heard;
    VariableGetter getter;
    getter.set_device_name(u"logger");
    getter.set_table_name(u"Public");
    getter.set_column_name(u"u1");
    std::size_t before = log().size();
    getter.start(&heard, &owner);
    await_bodies("in", 1010, before);
    std::string line;
    // The loop keeps the last matching line. The spaces around 1010 stop it from matching inside a
    // longer number.
    for (const std::string& logged : log_lines("in ", before))
        if (logged.find(" 1010 ") != std::string::npos)
            line = logged;
    ASSERT_FALSE(line.empty());
    // A log line reads "in", the session and the command type, so the session lies between
    // position 3 and the next space.
    std::string session = line.substr(3, line.find(' ', 3) - 3);
    // The first 1 must match the number in the getter's request, or the answer would not belong to
    // it. Then come outcome 1, type 1 and the count 4294967295, with a single byte of value.
    // Memory must follow the bytes that are really there and not the count.
    ASSERT_EQ(front->command("send " + session + " 1011 " + u4_hex(1) + u4_hex(1) + u4_hex(1) + u4_hex(0xFFFFFFFF) +
                             "05"),
              "ok 1");
    ASSERT_TRUE(await_events(heard.events, 1));
    EXPECT_EQ(heard.events, std::vector<std::string>{"complete 0"});
    EXPECT_FALSE(bool(heard.record));
}

TEST_P(VariableTransactions, GetterSetUpAndStartChecks)
{
    VariableGetter getter;
    EXPECT_EQ(getter.get_table_name().length(), 0u);
    EXPECT_EQ(getter.get_column_name().length(), 0u);
    EXPECT_TRUE(getter.get_subscripts().empty());
    EXPECT_EQ(getter.get_value_count(), 1u);
    EXPECT_TRUE(bool(getter.get_value_factory()));
    EXPECT_EQ(getter.get_transaction_state(), 0u);

    VariableGetterHeard heard;
    getter.set_device_name(u"logger");
    getter.set_table_name(u"Public");
    getter.set_column_name(u"Temp");
    getter.set_subscripts({2, 3});
    getter.set_value_count(4);
    // An empty factory is accepted by the setter method and refused only by start(), which leaves
    // the getter in state 0, ready for a new factory.
    getter.set_value_factory(Veyra::Broker::ValueFactoryHandle());
    EXPECT_THROW(getter.start(&heard, &owner), Tev::SharedPtrException<Veyra::Broker::ValueFactory>);
    EXPECT_EQ(getter.get_transaction_state(), 0u);
    getter.set_value_factory(Veyra::Broker::ValueFactoryHandle(new Veyra::Broker::ValueFactory));
    EXPECT_THROW(getter.start(nullptr, &owner), std::invalid_argument);
    std::size_t before = log().size();
    getter.start(&heard, &owner);
    EXPECT_THROW(getter.set_value_count(1), Veyra::ClientBase::exc_invalid_state);
    EXPECT_THROW(getter.set_table_name(u"x"), Veyra::ClientBase::exc_invalid_state);
    // After the names come the count of subscripts, 2, the subscripts 2 and 3, and last the number
    // of values wanted, 4.
    EXPECT_EQ(await_bodies("in", 1010, before).at(0), u4_hex(1) + wide_hex(u"Public") + wide_hex(u"Temp") +
                                                          u4_hex(2) + u4_hex(2) + u4_hex(3) + u4_hex(4));
    // The table has no column "Temp", and the outcome is not checked here. The wait lets the run
    // end before the client, declared after the getter, is destroyed ahead of it.
    ASSERT_TRUE(await_events(heard.events, 1));
}
