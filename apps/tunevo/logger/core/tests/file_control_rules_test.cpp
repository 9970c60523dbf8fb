// The file control page's rules as tables: byte sizes, the seven orders and
// the column clicks between them, headers with arrows, the run-options
// cells, a listing grouped into drives, the buttons, the order of selection
// and the local names of fetched files.
#include "apps/tunevo/logger/core/file_control_rules.h"

#include "apps/tunevo/logger/core/tests/support/file_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace PanelFileControlHelpers;
using namespace PanelFileControlHelpers::Testing;

namespace {

// Takes the list by value, so each row sorts the same unsorted input. The comparison has to be a
// strict ordering for every order number, since std::sort has undefined behavior otherwise.
files_type rules_sorted(files_type files, int4 order)
{
    std::sort(files.begin(), files.end(), [&](const file_type& a, const file_type& b) {
        return file_order_less(a, b, order);
    });
    return files;
}

} // namespace

TEST(FileControlRules, ByteSizesTakeTheLargestUnitWithFourDigits)
{
    // Units step by 1000, not 1024, and trailing zeros are dropped: 1234567 is 1.234567 MB, shown
    // as 1.235 MB. The unit is picked before rounding, so 999999 is 999.999 KB and reads 1000 KB,
    // not 1 MB. Negative counts stay in bytes.
    struct Row {
        int8 count;
        const char* text;
    } rows[] = {
        {0, "0 B"},          {500, "500 B"},         {999, "999 B"},         {1000, "1 KB"},
        {2000, "2 KB"},      {1234567, "1.235 MB"},  {1500000000, "1.5 GB"}, {999999, "1000 KB"},
        {-5, "-5 B"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(format_byte_size(row.count).to_string(), row.text) << row.count;
}

TEST(FileControlRules, EachOrderSortsTheFilesItsWay)
{
    // Name, size, time and attributes each rank these four files differently, so an order that
    // sorts by the wrong column cannot pass. "alp" against "Alpha.cr8" also checks that letter
    // case is ignored, since capitals would sort first otherwise.
    const files_type files = {
        with_state(listed_file("CPU:beta.dat", 300, "2026-03-01 10:00:00"), false, true, false),
        with_state(listed_file("CPU:Alpha.cr8", 100, "2026-01-01 10:00:00"), true, false, false),
        with_state(listed_file("CPU:alp", 200, "2026-02-01 10:00:00"), false, false, false),
        with_state(listed_file("CPU:gamma", 50, "2026-04-01 10:00:00"), true, true, false),
    };
    struct Row {
        // Order 2 ranks running with power-up first, then running, then power-up, then neither.
        // Numbers outside 0 to 6, here 9 and -1, sort as order 0.
        int4 order;
        std::vector<std::string> expected;
    } rows[] = {
        {0, {"CPU:alp", "CPU:Alpha.cr8", "CPU:beta.dat", "CPU:gamma"}},
        {1, {"CPU:gamma", "CPU:beta.dat", "CPU:Alpha.cr8", "CPU:alp"}},
        {2, {"CPU:gamma", "CPU:Alpha.cr8", "CPU:beta.dat", "CPU:alp"}},
        {3, {"CPU:gamma", "CPU:Alpha.cr8", "CPU:alp", "CPU:beta.dat"}},
        {4, {"CPU:beta.dat", "CPU:alp", "CPU:Alpha.cr8", "CPU:gamma"}},
        {5, {"CPU:Alpha.cr8", "CPU:alp", "CPU:beta.dat", "CPU:gamma"}},
        {6, {"CPU:gamma", "CPU:beta.dat", "CPU:alp", "CPU:Alpha.cr8"}},
        {9, {"CPU:alp", "CPU:Alpha.cr8", "CPU:beta.dat", "CPU:gamma"}},
        {-1, {"CPU:alp", "CPU:Alpha.cr8", "CPU:beta.dat", "CPU:gamma"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(file_names(rules_sorted(files, row.order)), row.expected) << "order " << row.order;
}

TEST(FileControlRules, TimesThatDoNotParseCountAsTheStartOfTime)
{
    // Such a pair still compares one way, so a sort is well defined.
    const file_type late = listed_file("CPU:late", 0, "2026-05-01 00:00:00");
    const file_type garbled = listed_file("CPU:garbled", 0, "not a time");
    const file_type unreported = listed_file("CPU:unreported");
    EXPECT_TRUE(file_order_less(garbled, late, order_time_up));
    EXPECT_FALSE(file_order_less(late, garbled, order_time_up));
    EXPECT_TRUE(file_order_less(late, garbled, order_time_down));
    // Neither is less than the other, so an unreadable time and a missing one rank as equal. Both
    // directions have to be false for the sort to treat them so.
    EXPECT_FALSE(file_order_less(garbled, unreported, order_time_up));
    EXPECT_FALSE(file_order_less(unreported, garbled, order_time_up));
    EXPECT_EQ(last_modified_text(garbled).to_string(), "");
    EXPECT_EQ(last_modified_text(unreported).to_string(), "");
    // Only checked for being non-empty, so the display format of a time is not pinned here.
    EXPECT_NE(last_modified_text(late).to_string(), "");

    files_type many;
    // Mixes 14 garbled, 13 late and 13 unreported entries, so the sort meets many equal keys.
    // Ascending order must still leave a readable time at the end.
    for (int i = 0; i < 40; ++i)
        many.push_back(i % 3 == 0 ? garbled : i % 3 == 1 ? late : unreported);
    files_type up = rules_sorted(many, order_time_up);
    EXPECT_EQ(up.back().name.to_string(), "CPU:late");
}

TEST(FileControlRules, ColumnClicksMoveBetweenTheOrders)
{
    // A click on the sorted column flips its direction, and a click on another starts it
    // ascending: 3 becomes 4 on column 2, but 6 becomes 0 on column 0. Column 1 has the single
    // order 2 and stays there. An unknown column gives order 0, and an unknown current order
    // counts as some other column's.
    struct Row {
        int4 current;
        int column;
        int4 next;
    } rows[] = {
        {0, 0, 1}, {1, 0, 0}, {5, 0, 0}, {0, 1, 2}, {2, 1, 2}, {6, 1, 2}, {0, 2, 3},
        {3, 2, 4}, {4, 2, 3}, {0, 3, 5}, {5, 3, 6}, {6, 3, 5}, {3, 7, 0}, {-4, 2, 3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(next_sort_order(row.current, row.column), row.next) << row.current << " " << row.column;
    // Size twice from the start.
    EXPECT_EQ(next_sort_order(next_sort_order(0, 2), 2), 4);
}

TEST(FileControlRules, HeadersCarryTheArrowOfTheirOrder)
{
    // Five spaces and one triangle, which is a single character but three bytes in UTF-8.
    const std::string up = "     \xE2\x96\xB2";
    const std::string down = "     \xE2\x96\xBC";
    struct Row {
        // Order 7 belongs to no column, so no header gets an arrow.
        int4 order;
        std::vector<std::string> headers;
    } rows[] = {
        {0, {"File Name" + up, "Run Options", "Size", "Last Modified"}},
        {1, {"File Name" + down, "Run Options", "Size", "Last Modified"}},
        {2, {"File Name", "Run Options" + up, "Size", "Last Modified"}},
        {3, {"File Name", "Run Options", "Size" + up, "Last Modified"}},
        {4, {"File Name", "Run Options", "Size" + down, "Last Modified"}},
        {5, {"File Name", "Run Options", "Size", "Last Modified" + up}},
        {6, {"File Name", "Run Options", "Size", "Last Modified" + down}},
        {7, {"File Name", "Run Options", "Size", "Last Modified"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> headers;
        for (int column = 0; column < 4; ++column)
            headers.push_back(column_header_text(column, row.order).to_string());
        EXPECT_EQ(headers, row.headers) << row.order;
    }
    // The arrow counts as six characters when a column is sized.
    const StrAsc header = column_header_text(2, 3);
    EXPECT_FALSE(fits_contents(header, {"1.235 MB", "Size12345"}));
    EXPECT_TRUE(fits_contents(header, {"12.34 KB", "Size1234567"}));
    // Without any cells nothing can make room for the header, even one without an arrow.
    EXPECT_FALSE(fits_contents(StrAsc("Size"), {}));
}

TEST(FileControlRules, RunOptionsCellsFollowTheThreeAttributes)
{
    // Paused matters only together with run_now, where it turns "Running" into "Stopped". Paused
    // without run_now leaves the cell blank, with or without power-up.
    struct Row {
        bool run_now, power_up, paused;
        const char* text;
    } rows[] = {
        {false, false, false, ""},
        {true, false, false, "Running"},
        {false, true, false, "Power Up"},
        {true, true, false, "Running, Power Up"},
        {false, false, true, ""},
        {true, false, true, "Stopped"},
        {false, true, true, ""},
        {true, true, true, "Stopped, Power Up"},
    };
    for (const Row& row : rows) {
        file_type file = with_state(listed_file("CPU:p.cr8"), row.run_now, row.power_up, row.paused);
        EXPECT_EQ(run_options_text(file).to_string(), row.text) << row.run_now << row.power_up << row.paused;
    }
    // Attributes the logger did not report count as unset.
    file_type unreported = listed_file("CPU:p.cr8");
    unreported.run_now = unreported.flag3 = true;
    EXPECT_EQ(run_options_text(unreported).to_string(), "");
    file_type no_size = listed_file("CPU:p.cr8", 10);
    // The size of 10 is still in the record, but the cell stays blank once it is marked as not
    // reported.
    no_size.size_present = false;
    EXPECT_EQ(size_text(no_size).to_string(), "");
}

TEST(FileControlRules, AListingIsGroupedByDriveWithoutLetterCase)
{
    // Mixes the cases grouping has to cope with: a drive record before its files and after them,
    // two spellings of a drive, a drive without files, and a name without a colon, which ends up
    // in neither list.
    Veyra::Device::FileListerHelpers::files_type listing = {
        listed_file("CPU:", 5000),     listed_file("cpu:a.dat", 10), listed_file("CPU:b.dat", 20),
        listed_file("USB:x.txt", 30),  listed_file("USB:", 900),     listed_file("CRD:", 0),
        listed_file("nocolon", 1),     listed_file("usb:y.txt", 40),
    };
    Listing grouped = group_listing(listing);
    // A drive first seen through one of its files is named alone, then
    // takes its own record (its size) when that comes.
    EXPECT_EQ(file_names(grouped.drives), (std::vector<std::string>{"CPU:", "USB:", "CRD:"}));
    EXPECT_EQ(size_text(grouped.drives[1]).to_string(), size_text(listed_file("USB:", 900)).to_string());
    // A listing of files alone still shows their drive and its files.
    const Listing files_alone = group_listing({listed_file("CPU:Main.CR1", 300), listed_file("CPU:b.dat", 20)});
    EXPECT_EQ(file_names(files_alone.drives), (std::vector<std::string>{"CPU:"}));
    // The drive made up from its files has no size; their 300 and 20 are not added up for it.
    EXPECT_FALSE(files_alone.drives[0].size_present);
    EXPECT_EQ(file_names(files_of_drive(files_alone, files_alone.drives[0], order_name_up)),
              (std::vector<std::string>{"CPU:b.dat", "CPU:Main.CR1"}));
    // Files keep the order of the listing and their own spelling. Only the match to a drive
    // ignores case, so cpu:a.dat is found under CPU: below.
    EXPECT_EQ(file_names(grouped.all_files),
              (std::vector<std::string>{"cpu:a.dat", "CPU:b.dat", "USB:x.txt", "usb:y.txt"}));
    EXPECT_EQ(file_names(files_of_drive(grouped, grouped.drives[0], order_size_down)),
              (std::vector<std::string>{"CPU:b.dat", "cpu:a.dat"}));
    EXPECT_EQ(file_names(files_of_drive(grouped, grouped.drives[1], order_name_up)),
              (std::vector<std::string>{"USB:x.txt", "usb:y.txt"}));
    EXPECT_TRUE(files_of_drive(grouped, grouped.drives[2], 0).empty());
    EXPECT_TRUE(group_listing({}).drives.empty());

    // An index outside the list falls back to 0, as 2 does when only two drives are left. No
    // drives also gives 0, so the result may be used as an index only after checking that there is
    // a drive.
    struct Row {
        int4 index;
        std::size_t drives;
        int4 kept;
    } rows[] = {{-1, 3, 0}, {0, 3, 0}, {2, 3, 2}, {2, 2, 0}, {5, 0, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(checked_drive_index(row.index, row.drives), row.kept) << row.index << " of " << row.drives;
}

TEST(FileControlRules, ButtonsFollowTheStateOfThePage)
{
    using B = ButtonStates;
    struct Row {
        // As the rows show, a true first value disables everything, even refresh and stop. The
        // second has to be an index below the third, or only refresh and stop remain. Retrieve and
        // delete need a fourth value above 0; run options needs exactly 1 there and a true fifth
        // value.
        ButtonInputs in;
        B expected;   // send, format, refresh, retrieve, run options, delete, stop
    } rows[] = {
        {{false, -1, 0, 0, false}, {false, false, true, false, false, false, true}},
        {{true, 0, 2, 1, true}, {false, false, false, false, false, false, false}},
        {{false, 0, 2, 0, false}, {true, true, true, false, false, false, true}},
        {{false, 2, 2, 0, false}, {false, false, true, false, false, false, true}},
        {{false, 1, 2, 1, true}, {true, true, true, true, true, true, true}},
        {{false, 1, 2, 1, false}, {true, true, true, true, false, true, true}},
        {{false, 1, 2, 2, true}, {true, true, true, true, false, true, true}},
    };
    // The row number is the only label a failure has here, as the rows carry no text.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_TRUE(button_states(rows[i].in) == rows[i].expected) << "row " << i;
}

TEST(FileControlRules, SelectionKeepsTheOrderRowsWereSelectedIn)
{
    const files_type shown = {listed_file("CPU:a"), listed_file("CPU:b"), listed_file("CPU:c")};
    files_type selected;
    EXPECT_TRUE(select_row(shown, selected, 2));
    EXPECT_TRUE(select_row(shown, selected, 0));
    EXPECT_TRUE(select_row(shown, selected, 1));
    // Index 3 is just past the last row. A refused index returns false and leaves the selection as
    // it was.
    EXPECT_FALSE(select_row(shown, selected, 3));
    EXPECT_FALSE(select_row(shown, selected, -1));
    EXPECT_EQ(file_names(selected), (std::vector<std::string>{"CPU:c", "CPU:a", "CPU:b"}));
    // The index counts rows as shown, not as selected: 0 is CPU:a, which stands second in the
    // selection. The rest keep their order, and asking again fails because the row is no longer
    // selected.
    EXPECT_TRUE(deselect_row(shown, selected, 0));
    EXPECT_FALSE(deselect_row(shown, selected, 0));
    EXPECT_FALSE(deselect_row(shown, selected, 7));
    EXPECT_EQ(file_names(selected), (std::vector<std::string>{"CPU:c", "CPU:b"}));
}

TEST(FileControlRules, FetchedFilesStayInsideTheirFolder)
{
    // The name starts after the first colon, so later colons stay. Slashes of both kinds become
    // underscores, but a path part that is exactly ".." refuses the whole name, while a..b.dat is
    // an ordinary name. Nothing after the colon, a lone dot or no colon at all is refused too.
    struct Row {
        const char* logger_name;
        const char* local;   // null: refused
    } rows[] = {
        {"CPU:data.dat", "data.dat"},
        {"USB:sub/deeper.txt", "sub_deeper.txt"},
        {"CRD:win\\style.txt", "win_style.txt"},
        {"CPU:a..b.dat", "a..b.dat"},
        {"CPU:with:colon", "with:colon"},
        {"CPU:../escape", nullptr},
        {"CPU:sub/../../escape", nullptr},
        {"CPU:..", nullptr},
        {"CPU:.", nullptr},
        {"CPU:", nullptr},
        {"nocolon", nullptr},
    };
    for (const Row& row : rows) {
        StrAsc local;
        StrAsc error;
        bool ok = local_file_name(StrAsc(row.logger_name), local, error);
        EXPECT_EQ(ok, row.local != nullptr) << row.logger_name;
        if (ok)
            EXPECT_EQ(local.to_string(), row.local);
        else
            EXPECT_EQ(error.to_string(), "the name cannot be a local file name");
    }
    StrAsc local;
    StrAsc error;
    // The length of 9 carries the NUL into the name. It has to be replaced, as system calls that
    // take a path would stop at it.
    EXPECT_TRUE(local_file_name(StrAsc("CPU:nul\0x", 9), local, error));
    EXPECT_EQ(local.to_string(), "nul_x");
    // The slash is added only when the folder does not end in one.
    EXPECT_EQ(local_path_in("/tmp/dest", "a.dat").to_string(), "/tmp/dest/a.dat");
    EXPECT_EQ(local_path_in("/tmp/dest/", "a.dat").to_string(), "/tmp/dest/a.dat");
}
