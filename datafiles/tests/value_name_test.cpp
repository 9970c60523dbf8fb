/*
 * Feeds texts to ValueName and compares the station, table, column and subscripts it splits them
 * into. Accepted spellings sit in one table, rejected ones must throw with a fixed message, and a
 * last test parses twice with the same object to show that nothing carries over from the first
 * text.
 */
#include "datafiles/value_name.h"

#include <gtest/gtest.h>

namespace {

using Veyra::Broker::ValueName;

TEST(ValueName, Parts)
{
    struct Case {
        const char16_t* text;
        const char16_t* station;
        const char16_t* table;
        const char16_t* column;
        std::vector<uint4> subscripts;
        const char16_t* subscripted;
    };
    // Blanks around parts and subscripts are dropped, while the full name keeps the text as given.
    // With an unclosed bracket a subscript counts only once a comma or blank has ended it:
    // "col(1,2" gives {1} and "col(7" gives none.
    const Case cases[] = {
        {u" st . tb . x.y( 2 , 3 ) ", u"st", u"tb", u"x.y", {2, 3}, u"x.y(2,3)"},
        {u"col", u"", u"", u"col", {}, u"col"},
        {u"tb.col", u"", u"tb", u"col", {}, u"col"},
        {u"st.tb.col(1)", u"st", u"tb", u"col", {1}, u"col(1)"},
        {u"col(7", u"", u"", u"col", {}, u"col"},
        {u"col(1,2", u"", u"", u"col", {1}, u"col(1)"},
        {u"col(1 ", u"", u"", u"col", {1}, u"col(1)"},
        {u"col(1)junk(", u"", u"", u"col", {1}, u"col(1)"},
        {u"col ( 04 )", u"", u"", u"col", {4}, u"col(4)"},
        {u"col(4294967295)", u"", u"", u"col", {4294967295u}, u"col(4294967295)"},
        {u"a.b.c.d", u"a", u"b", u"c.d", {}, u"c.d"},
        {u"a.b..d", u"a", u"b", u".d", {}, u".d"},
        // Shapes left open keep the last part as the column.
        {u"a.b.c.d.e", u"a.b.c", u"d", u"e", {}, u"e"},
        {u".tb.col", u"", u"tb", u"col", {}, u"col"},
        {u".col", u"", u"", u"col", {}, u"col"},
    };
    for (const Case& c : cases) {
        ValueName name{StrUni(c.text)};
        EXPECT_EQ(name.get_full_name(), StrUni(c.text));
        EXPECT_EQ(name.get_station_name(), StrUni(c.station)) << StrUni(c.text).to_utf8().c_str();
        EXPECT_EQ(name.get_table_name(), StrUni(c.table)) << StrUni(c.text).to_utf8().c_str();
        EXPECT_EQ(name.get_column_name(), StrUni(c.column)) << StrUni(c.text).to_utf8().c_str();
        EXPECT_EQ(name.get_subscripts(), c.subscripts) << StrUni(c.text).to_utf8().c_str();
        EXPECT_EQ(name.get_subscripted_name(), StrUni(c.subscripted)) << StrUni(c.text).to_utf8().c_str();
    }
}

TEST(ValueName, SyntaxErrors)
{
    // 4294967296 is one more than a uint4 holds, so it is refused, whereas the table above accepts
    // 4294967295.
    for (const char* text : {"col(1,)", "col(1 2)", "col(,1)", "col(x)", "col()", "col(1;2)", "", "   ",
                             "(1)", "tb.", "a..c", "st.tb. ", "col(4294967296)",
                             "tb.col(1.5)"}) { // a dot inside the subscripts splits nothing
        try {
            ValueName name(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ValueName::exc_invalid_syntax& e) {
            EXPECT_STREQ(e.what(), "Invalid value name syntax") << text;
        }
    }
}

TEST(ValueName, Utf8TextAndReparsing)
{
    ValueName name("st.tb.T\xc3\xa9mp(3)");
    EXPECT_EQ(name.get_column_name(), StrUni(u"T\u00e9mp"));
    // The second text names no station, table or subscript, so parse must empty those left by the
    // first.
    name.parse(u"other");
    EXPECT_EQ(name.get_station_name(), StrUni());
    EXPECT_EQ(name.get_table_name(), StrUni());
    EXPECT_TRUE(name.get_subscripts().empty());
    EXPECT_EQ(name.get_column_name(), StrUni(u"other"));
}

} // namespace
