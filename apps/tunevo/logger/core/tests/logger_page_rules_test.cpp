// The monitor's and the logger control page's rules as tables.
#include "apps/tunevo/logger/core/logger_page_rules.h"

#include "datafiles/record.h"
#include "datafiles/value_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev::Tunevo;

namespace {

std::string text(const StrAsc& value)
{
    return value.to_string();
}

} // namespace

TEST(MonitorRows, ValuesAreNamedWithTheirSubscripts)
{
    using namespace Veyra::Broker;
    // The name is UTF-16, as the description takes it, and an empty subscripts list stands for a
    // value without an index, whose row shows the bare name with no brackets.
    struct Column {
        const char16_t* name;
        uint4 type;
        std::vector<uint4> subscripts;
    };
    // Six entries give five rows. The two Temp entries share a name and type and are told apart by
    // their subscripts, while the two Note entries of type 11 fold into one row that drops the
    // subscript.
    const std::vector<Column> columns = {
        {u"Batt_V", 9, {}}, {u"Temp", 9, {1, 1}}, {u"Temp", 9, {1, 2}}, {u"Flow", 6, {3}}, {u"Note", 11, {1}},
        {u"Note", 11, {2}},
    };
    RecordDescHandle desc(new RecordDesc(u"station", u"table"));
    for (const Column& c : columns) {
        ValueDescHandle value(new ValueDesc);
        value->name = StrUni(c.name);
        value->data_type = c.type;
        value->subscripts = c.subscripts;
        desc->values.push_back(value);
    }
    ValueFactory factory;
    // The description is filled before the record is built on it, and the expected names below
    // stand in the order in which the columns were pushed.
    Record record(desc, factory);
    std::vector<std::string> names;
    for (const ValueHandle& value : record.get_values())
        names.push_back(text(monitor_row_name(*value)));
    // A string stored one character an element is one value under its name.
    EXPECT_EQ(names, (std::vector<std::string>{"Batt_V", "Temp(1,1)", "Temp(1,2)", "Flow(3)", "Note"}));
}

TEST(MonitorRows, PublicAndStatusAreNeverReset)
{
    // The comparison ignores case but takes the whole name, so PUBLIC is refused while Public2 may
    // be reset. An empty name is refused as well.
    struct Row {
        const char16_t* table;
        bool reset;
    } rows[] = {
        {u"public", false}, {u"PUBLIC", false}, {u"Status", false}, {u"sTaTuS", false}, {u"", false},
        {u"Hourly", true},  {u"Public2", true}, {u"inlocs", true},  {u"DataTableInfo", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(table_can_be_reset(StrUni(row.table)), row.reset) << StrUni(row.table).to_utf8().c_str();
}

TEST(MonitorRows, OnlyFourPollOutcomesKeepTheLink)
{
    // Trying the whole run from 0 to 19 also catches an outcome wrongly added to the four: 12 lies
    // between two that keep the link, yet must drop it.
    for (uint4 outcome = 0; outcome < 20; ++outcome) {
        bool keeps = outcome == 1 || outcome == 10 || outcome == 11 || outcome == 13;
        EXPECT_EQ(poll_outcome_keeps_link(outcome), keeps) << outcome;
    }
}

TEST(ClockTexts, TheDifferenceHasTwoDecimalsInAnyLocale)
{
    // The difference is signed nanoseconds shown as seconds: 2'004'999'999 is 2.004999999 s and
    // reads 2.00, and a negative one keeps its sign. The decimal mark stays a point beside the
    // German word too. When the format has no placeholder, its own words are dropped and the
    // number stands alone.
    struct Row {
        const char* format;
        int8 nsec;
        const char* shown;
    } rows[] = {
        {"%.2f seconds", -1'500'000'000LL, "-1.50 seconds"},
        {"%.2f seconds", 0, "0.00 seconds"},
        {"%.2f seconds", 2'004'999'999LL, "2.00 seconds"},
        {"%.2f seconds", 90'000'000'000LL, "90.00 seconds"},
        {"%.2f Sekunden", 250'000'000LL, "0.25 Sekunden"},
        // A translation that lost its placeholder still shows the number.
        {"seconds", 1'000'000'000LL, "1.00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(text(clock_difference_text(row.format, row.nsec)), row.shown) << row.nsec;
}

TEST(ClockTexts, TheReferenceChoiceIsTheSettingLessOne)
{
    // Both directions are checked together, so the two functions stay inverses: entries 0, 1 and 2
    // go to settings 1, 2 and 3 and back.
    for (int4 entry = 0; entry < 3; ++entry) {
        EXPECT_EQ(clock_reference_value(entry), uint4(entry + 1));
        EXPECT_EQ(clock_reference_entry(uint4(entry + 1)), entry);
    }
    // 0 and 4 lie just outside the settings that have an entry, and give an empty result instead
    // of being clamped to a neighbour.
    EXPECT_FALSE(clock_reference_entry(0).has_value());
    EXPECT_FALSE(clock_reference_entry(4).has_value());
}

TEST(StationName, HeldInTheLoggersCodePage)
{
    // A name is converted whole or refused: the Polish one holds an o acute, which has a byte, but
    // its other accented letters have none, so no bytes come back. The empty name is accepted,
    // which differs from a refusal. The euro row splits its literal because a hex escape would
    // otherwise swallow the digits 10 that follow.
    struct Row {
        const char16_t* name;
        const char* bytes;   // hex-free: the expected bytes, null when refused
    } rows[] = {
        {u"North", "North"},
        {u"Gr\u00fcn", "Gr\xfcn"},
        {u"\u20ac10", "\x80" "10"},
        {u"", ""},
        {u"\u0141\u00f3d\u017a", nullptr},   // letters the code page has not
        {u"\u6771\u4eac", nullptr},
    };
    for (const Row& row : rows) {
        std::optional<StrAsc> bytes = station_name_bytes(StrUni(row.name));
        if (row.bytes == nullptr) {
            EXPECT_FALSE(bytes.has_value()) << StrUni(row.name).to_utf8().c_str();
        } else {
            // This has to be an ASSERT, since the next line dereferences the optional.
            ASSERT_TRUE(bytes.has_value()) << row.bytes;
            EXPECT_EQ(text(*bytes), row.bytes);
        }
    }
}

TEST(ProgramSend, OperatingSystemsCloseTheLink)
{
    // The match looks for the ending with its dot, in either case and anywhere in the path:
    // images.os as a folder closes the link, while objects has no dot before obj and does not.
    struct Row {
        const char* path;
        bool closes;
    } rows[] = {
        {"/home/me/KV9.OBJ", true},
        {"/home/me/kv9.obj", true},
        {"/home/me/image.Rom", true},
        {"/home/me/new.os", true},
        {"/home/me/images.os/program.cr1", true},   // in a folder name too
        {"/home/me/program.cr1", false},
        {"/home/me/program.dld", false},
        {"/home/me/objects/program", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(closes_after_send(row.path), row.closes) << row.path;
}
