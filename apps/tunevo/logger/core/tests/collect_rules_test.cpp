// The data collection page's rules as tables: what each mode and format
// makes of the query, when Start may be pressed, and the data files' names.
#include "apps/tunevo/logger/core/collect_rules.h"

#include "testsupport/temp_dir.h"
#include "veyra/device/logger_query_ex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

using namespace PanelDataCollectHelpers;
using Tev::ZirDate;

namespace {

// The range spans 18 days, with begin before end, so a date range built from the two is usable as
// it stands. Rows get their bad ranges by moving or swapping these values.
const ZirDate begin(2026, 12, 1, 8, 0);
const ZirDate end(2026, 12, 19, 8, 0);

// Gives every mode's fields a usable value, whatever the mode, so a row is refused only for the
// one value it changes. One hour (3600000 ms) and 25 records also differ from the query's defaults
// of one day (86400000 ms) and 1. A value copied under the wrong mode therefore shows up.
CollectParameters parameters(int4 mode, int4 format = format_toa5)
{
    CollectParameters p;
    p.mode = mode;
    p.format = format;
    p.begin = begin;
    p.end = end;
    p.interval_ms = 3600000;
    p.records_count = 25;
    return p;
}

} // namespace

TEST(CollectRules, EachModeAndFormatSetsItsQueryFields)
{
    struct Row {
        const char* what;
        CollectParameters p;
        // The number the query reports, written out here instead of taken from the page's
        // constants: mode_all_data has to come out as 5 and mode_date_range as 1.
        uint4 mode;
        int8 begin;
        int8 end;
        uint4 records;
        int8 interval;
        uint4 format;
    } rows[] = {
        // Unused fields keep the query's defaults.
        {"all data", parameters(mode_all_data), 5, 0, 0, 1, 86400000, 2},
        {"date range", parameters(mode_date_range), 1, begin.get_count(), end.get_count(), 1, 86400000, 2},
        {"recent interval", parameters(mode_recent_interval), 7, 0, 0, 1, 3600000, 2},
        {"recent records", parameters(mode_recent_records), 2, 0, 0, 25, 86400000, 2},
        {"binary", parameters(mode_all_data, format_tob1), 5, 0, 0, 1, 86400000, 3},
        {"xml", parameters(mode_recent_records, format_xml), 2, 0, 0, 25, 86400000, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new query for each row, because configure_query sets only the fields its mode uses. A
        // shared one would carry the hour of the recent interval row into the recent records row,
        // which expects 86400000.
        Veyra::Device::LoggerQueryEx query;
        configure_query(query, row.p);
        EXPECT_EQ(query.get_query_mode(), row.mode);
        EXPECT_EQ(query.get_begin_time().get_count(), row.begin);
        EXPECT_EQ(query.get_end_time().get_count(), row.end);
        EXPECT_EQ(query.get_record_count(), row.records);
        EXPECT_EQ(query.get_backfill_interval(), row.interval);
        EXPECT_EQ(query.get_file_format(), row.format);
        // The file option is 3 for every mode and format in the table, so it has no column.
        EXPECT_EQ(query.get_file_option(), 3u);
    }
}

TEST(CollectRules, ValuesTheModeCannotUseAreRefused)
{
    // Starts from values that are usable in the given mode and applies one change to a copy, so
    // the error a row expects can only come from that change or from the mode itself.
    auto with = [](int4 mode, const std::function<void(CollectParameters&)>& change) {
        CollectParameters p = parameters(mode);
        change(p);
        return p;
    };
    // The limits sit right at the edge. One count past end is refused while begin equal to end
    // passes, and 1LL << 32 is 4294967296, one more than 32 bits hold, which would become 0
    // records if it were simply cut down.
    struct Row {
        const char* what;
        CollectParameters p;
        const char* error;   // null: accepted
    } rows[] = {
        {"begin after end", with(mode_date_range, [](CollectParameters& p) { p.begin = ZirDate(end.get_count() + 1); }),
         "invalid date range"},
        {"begin equal to end", with(mode_date_range, [](CollectParameters& p) { p.begin = end; }), nullptr},
        {"no interval", with(mode_recent_interval, [](CollectParameters& p) { p.interval_ms = 0; }),
         "invalid backfill interval"},
        {"a negative interval", with(mode_recent_interval, [](CollectParameters& p) { p.interval_ms = -5; }),
         "invalid backfill interval"},
        {"no records", with(mode_recent_records, [](CollectParameters& p) { p.records_count = 0; }),
         "invalid max records"},
        {"more records than 32 bits", with(mode_recent_records, [](CollectParameters& p) { p.records_count = 1LL << 32; }),
         "invalid max records"},
        // A value of another mode is not looked at.
        {"all data with no records", with(mode_all_data, [](CollectParameters& p) { p.records_count = 0; }), nullptr},
        {"a stored mode no choice has", with(9, [](CollectParameters&) {}), "invalid collect mode"},
        {"a stored format no choice has", with(mode_all_data, [](CollectParameters& p) { p.format = 4; }),
         "invalid file format"},
    };
    for (const Row& row : rows) {
        Veyra::Device::LoggerQueryEx query;
        try {
            configure_query(query, row.p);
            // Reached only when nothing was thrown, so a row that expects an error fails here.
            EXPECT_EQ(row.error, nullptr) << row.what;
        } catch (const std::invalid_argument& e) {
            // An accepted row that throws is compared with "accepted", so the failure prints the
            // unexpected text. Other exception types are not caught here and end the test.
            EXPECT_STREQ(e.what(), row.error ? row.error : "accepted") << row.what;
        }
    }
}

TEST(CollectRules, StartNeedsADestinationATableAndUsableValues)
{
    auto with = [](int4 mode, const std::function<void(CollectParameters&)>& change) {
        CollectParameters p = parameters(mode);
        change(p);
        return p;
    };
    auto same = [](CollectParameters&) {};
    // The rule for Start is stricter than configure_query in one case: a range whose begin equals
    // its end is accepted there but keeps Start disabled here. As there, only the chosen mode's
    // values count, so the same empty range does no harm under all data.
    struct Row {
        const char* what;
        bool destination;
        bool selected;
        CollectParameters p;
        bool enabled;
    } rows[] = {
        {"all data", true, true, parameters(mode_all_data), true},
        {"no destination", false, true, parameters(mode_all_data), false},
        {"no table chosen", true, false, parameters(mode_all_data), false},
        {"a range", true, true, parameters(mode_date_range), true},
        {"an empty range", true, true, with(mode_date_range, [](CollectParameters& p) { p.begin = end; }), false},
        {"a reversed range", true, true,
         with(mode_date_range, [](CollectParameters& p) { std::swap(p.begin, p.end); }), false},
        {"an interval", true, true, with(mode_recent_interval, same), true},
        {"no interval", true, true, with(mode_recent_interval, [](CollectParameters& p) { p.interval_ms = 0; }), false},
        {"a count", true, true, with(mode_recent_records, same), true},
        {"no count", true, true, with(mode_recent_records, [](CollectParameters& p) { p.records_count = 0; }), false},
        {"an empty range under all data", true, true,
         with(mode_all_data, [](CollectParameters& p) { p.begin = end; }), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(start_enabled(row.destination, row.selected, row.p), row.enabled) << row.what;
}

TEST(CollectRules, TablesLeftOutAtFirst)
{
    // Names are matched whole and without letter case. Public_1 and Stat stay selected although
    // they begin like, or are the beginning of, a name that is left out.
    struct Row {
        const char16_t* table;
        bool selected;
    } rows[] = {
        {u"Public", false}, {u"public", false}, {u"STATUS", false}, {u"DataTableInfo", false},
        {u"datatableinfo", false}, {u"Hourly", true}, {u"Public_1", true}, {u"Stat", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(selected_by_default(StrUni(row.table)), row.selected) << StrUni(row.table).to_utf8().c_str();
}

TEST(CollectRules, DataFilesAreNamedAfterStationTableAndMinute)
{
    // The 59 seconds show that the time is cut to the minute and not rounded: the name says 09-05,
    // not 09-06. A hyphen stands between hour and minute.
    const ZirDate at(2026, 3, 7, 9, 5, 59);
    struct Row {
        const char16_t* setting;
        const char16_t* model;
        // A string with its own length, because one row holds a NUL. A plain pointer would end
        // that table name at "x".
        std::u16string table;
        const char* name;   // null: refused
    } rows[] = {
        {u"North", u"KV9", u"Hourly", "North_Hourly_2026-03-07T09-05.dat"},
        {u"", u"KV9", u"Hourly", "KV9_Hourly_2026-03-07T09-05.dat"},
        {u"Gr\u00fcn", u"KV9", u"Tag", "Gr\xc3\xbcn_Tag_2026-03-07T09-05.dat"},
        // Names from the device never leave the folder.
        {u"a/b", u"KV9", u"c\\d", "a_b_c_d_2026-03-07T09-05.dat"},
        {u"North", u"KV9", std::u16string(u"x\0y", 3), "North_x_y_2026-03-07T09-05.dat"},
        {u"..", u"KV9", u"Hourly", nullptr},
        {u"North", u"KV9", u"../../etc", nullptr},
    };
    for (const Row& row : rows) {
        // The setting wins and the model stands in when it is empty, so an empty setting with
        // model KV9 gives names that start with KV9_.
        StrUni station = station_for_files(StrUni(row.setting), StrUni(row.model));
        StrUni table;   // appended a unit at a time, so a NUL stays in it
        for (char16_t unit : row.table)
            table.append(unit);
        try {
            // A refused row that returns a name after all is compared with "refused", so the
            // failure shows the name. Separators and NULs become underscores, as in a/b to a_b,
            // but a station or table with a ".." part is refused outright and not rewritten.
            EXPECT_EQ(data_file_name(station, table, at).to_string(), row.name ? row.name : "refused");
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(row.name, nullptr) << e.what();
            EXPECT_STREQ(e.what(), "invalid file name");
        }
    }
}

TEST(CollectRules, ANameTakenInTheFolderGetsANumber)
{
    Tev::Testing::TempDir temp;
    StrAsc folder(temp.path().string().c_str());
    const StrAsc name("North_Hourly_2026-03-07T09-05.dat");
    // With an empty folder the name comes back unchanged. A number is added only after a clash.
    EXPECT_EQ(free_data_path(folder, name).to_string(), temp.path().string() + "/" + name.to_string());
    // Takes both the plain name and _2, so the search has to go past its first numbered try and
    // land on _3, with the number before the extension. Each stream is a temporary that closes at
    // the end of its statement, so both files exist when the next check looks.
    for (const char* taken : {"North_Hourly_2026-03-07T09-05.dat", "North_Hourly_2026-03-07T09-05_2.dat"})
        std::ofstream(temp.path() / taken) << "first";
    EXPECT_EQ(free_data_path(folder, name).to_string(),
              temp.path().string() + "/North_Hourly_2026-03-07T09-05_3.dat");
    // A folder that already ends in a slash must not get a second one, while the checks above
    // cover a folder without one.
    StrAsc slash(folder);
    slash += "/";
    EXPECT_EQ(join_folder(slash, "x.dat").to_string(), temp.path().string() + "/x.dat");
}
