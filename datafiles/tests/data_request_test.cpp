// Requests for the values of a name: their settings and the states that
// allow changing them, copies, comparisons, source names, column names and
// the values of a record that belong to a request, and the notice a sink
// gets of a state change.
#include "datafiles/data_request.h"

#include "datafiles/data_sources.h"
#include "datafiles/tests/support/sample_records.h"
#include "datafiles/value_types.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Veyra::DataSources::Manager;
using Veyra::DataSources::Request;
using Veyra::DataSources::RequestHandle;
using Veyra::DataSources::SinkBase;
using Veyra::DataSources::SourceBase;
using Veyra::DataSources::SourceHandle;
using Veyra::DataSources::UriParts;
using Veyra::DataSources::RequestHelpers::column_name_type;

// ZirDate is built from nanoseconds here, so at_second(5) is 5 * nsec_per_sec.
Tev::ZirDate at_second(int8 seconds) { return Tev::ZirDate(seconds * Tev::ZirDate::nsec_per_sec); }

// Turns an exception into its text and no exception into "", so one table column can hold both
// outcomes. Anything not derived from std::exception passes through and fails the test.
std::string what_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Records state notices and ignores failures. The pointers are kept to be compared, not followed.
class QuietSink : public SinkBase {
public:
    void on_request_failure(Manager*, const RequestHandle&, uint4) override {}
    void on_request_state(Manager* manager, Request* request) override
    {
        // The state is read from the request during the call, so the notice shows whether it was
        // stored before the sink was told.
        notices.push_back({manager, request, request->get_state()});
    }
    struct Notice {
        Manager* manager;
        Request* request;
        uint4 state;
    };
    std::vector<Notice> notices;
};

// The least that makes a source: the notice test needs a non-null handle that a manager can be set
// on. breakdown_uri leaves the parts as they are.
class NamedSource : public SourceBase {
public:
    StrUni get_name() const override { return u"src"; }
    void breakdown_uri(UriParts&, const StrUni&) const override {}
};

} // namespace

TEST(DataRequest, DefaultsAndTheStatesThatAllowChanges)
{
    Request fresh(nullptr, u"src:stn.tbl.col");
    // Option 3 is the one set_start_at_newest leaves, as the table below shows, so a new request
    // starts at the newest record unless told otherwise.
    EXPECT_EQ(fresh.get_start_option(), 3u);
    EXPECT_EQ(fresh.get_order_option(), 4u);
    EXPECT_EQ(fresh.get_extra_count(), 1024u);
    EXPECT_TRUE(fresh.get_extra_flag_2());
    EXPECT_FALSE(fresh.get_extra_flag());
    EXPECT_FALSE(fresh.get_options_locked());
    EXPECT_EQ(fresh.get_state(), 0u);
    EXPECT_TRUE(fresh.get_source().is_null());

    // Every start and order setter, with the option it should leave.
    struct SetterRow {
        const char* what;
        std::function<void(Request&)> set;
        uint4 option;
    };
    // The last row sets the order and not the start. Its option 0 marks that, and the check then
    // expects order 2, the value the row passes.
    const SetterRow setters[] = {
        {"at record", [](Request& r) { r.set_start_at_record(2, 7, at_second(5)); }, 1},
        {"at time", [](Request& r) { r.set_start_at_time(at_second(9)); }, 2},
        {"at newest", [](Request& r) { r.set_start_at_newest(); }, 3},
        {"after newest", [](Request& r) { r.set_start_after_newest(); }, 4},
        {"relative", [](Request& r) { r.set_start_relative_to_newest(-60); }, 5},
        {"offset", [](Request& r) { r.set_start_at_offset_from_newest(12); }, 6},
        {"range", [](Request& r) { r.set_time_range(at_second(1), at_second(2)); }, 7},
        {"order", [](Request& r) { r.set_order_option(2); }, 0},
    };
    // States 0 and 5 accept changes, 1 and 3 refuse them.
    const struct {
        uint4 state;
        bool allowed;
    } states[] = {{0, true}, {1, false}, {3, false}, {5, true}};
    for (const auto& state : states) {
        for (const SetterRow& setter : setters) {
            SCOPED_TRACE(std::string(setter.what) + " in state " + std::to_string(state.state));
            Request request(nullptr, u"src:stn.tbl.col");
            // Option 4 differs from the default 3, so a refused setter that reset the option would
            // show. It has to be set before set_state, because states 1 and 3 would refuse it.
            request.set_start_after_newest();
            request.set_state(SourceHandle(), state.state);
            const std::string error = what_of([&] { setter.set(request); });
            if (!state.allowed) {
                EXPECT_EQ(error, "request already started");
                EXPECT_EQ(request.get_start_option(), 4u) << "unchanged";
                EXPECT_EQ(request.get_order_option(), 4u) << "unchanged";
                // The flag obeys the same states as the setters but throws a text of its own, with
                // a capital R, so the two strings cannot be swapped.
                EXPECT_EQ(what_of([&] { request.set_extra_flag(true); }), "Request already started");
                EXPECT_FALSE(request.get_extra_flag());
                continue;
            }
            EXPECT_EQ(error, "");
            if (setter.option != 0)
                EXPECT_EQ(request.get_start_option(), setter.option);
            else
                EXPECT_EQ(request.get_order_option(), 2u);
        }
    }

    // A setter keeps the parameters of other options.
    Request kept(nullptr, u"n");
    kept.set_start_at_record(2, 7, at_second(5));
    // Moves the request to option 5 and writes the interval alone: file mark 2, record 7 and the
    // time of 5 seconds stay from the call before.
    kept.set_start_relative_to_newest(-60);
    EXPECT_EQ(kept.get_file_mark(), 2u);
    EXPECT_EQ(kept.get_record_no(), 7u);
    EXPECT_EQ(kept.get_start_time(), at_second(5));
    EXPECT_EQ(kept.get_start_interval(), -60);
    // The start time is one field shared by the record, time and range options, so the range
    // replaces 5 seconds with 10.
    kept.set_time_range(at_second(10), at_second(20));
    EXPECT_EQ(kept.get_start_time(), at_second(10));
    EXPECT_EQ(kept.get_end_time(), at_second(20));

    // Locked: no error, no change, but the extra flag still follows.
    Request locked(nullptr, u"n");
    locked.set_options_locked(true);
    // Each setter returns quietly under the lock, so what_of gives "" for every row. The checks
    // after the loop show that nothing was written; file mark 0, for one, means the first row did
    // not store its 2.
    for (const SetterRow& setter : setters)
        EXPECT_EQ(what_of([&] { setter.set(locked); }), "") << setter.what;
    EXPECT_EQ(locked.get_start_option(), 3u);
    EXPECT_EQ(locked.get_order_option(), 4u);
    EXPECT_EQ(locked.get_file_mark(), 0u);
    locked.set_extra_flag(true);
    EXPECT_TRUE(locked.get_extra_flag());
    // The lock does not hold back set_state, so state and lock now both stand against the setter.
    locked.set_state(SourceHandle(), 1);
    EXPECT_EQ(what_of([&] { locked.set_start_after_newest(); }), "request already started")
        << "the state is tested before the lock";
}

TEST(DataRequest, CopiesAssignmentsAndStarts)
{
    // Construction, assignment and copy_start each carry a different set of fields. The original
    // differs from the defaults in its settings, so a field that is left behind can be seen.
    QuietSink sink;
    Request original(&sink, u"src:stn.tbl.col");
    original.set_start_at_record(3, 44, at_second(8));
    original.set_order_option(2);
    original.set_report_offset(900);
    original.set_extra_count(7);
    original.set_extra_text(u"extra");
    original.set_extra_flag(true);
    original.set_extra_flag_2(false);
    original.set_extra_flag_3(true);
    original.set_extra_word(99);
    original.set_extra_data(Tev::SharedPtr<Request::Extra>(new Request::Extra));
    // Locked last, because the start and order setters above would do nothing once the lock is on.
    original.set_options_locked(true);
    std::vector<Veyra::Broker::ValueHandle> none;
    original.set_value_indices(none, u"");   // 0, 0
    const Veyra::Broker::RecordDescHandle two =
        Tev::Testing::describe_fields({{u"A", Tev::TevIeee4Lsf}, {u"B", Tev::TevIeee4Lsf}});
    const Veyra::Broker::RecordHandle record = Tev::Testing::record_of(two, {"1", "2"});
    // B is the second of two values, so the indices become 1 and 2, with the end one past the
    // match. Neither is 0, which lets the checks below tell copied indices from fresh ones.
    original.set_value_indices(record->get_values(), u"B");
    ASSERT_EQ(original.get_begin_index(), 1u);

    // Copy construction takes the name, sink, start, order, report offset, extra count and text,
    // two of the flags and the lock. The remaining fields begin at their defaults.
    Request copy(original);
    EXPECT_EQ(copy.get_name(), original.get_name());
    EXPECT_EQ(copy.get_sink(), &sink);
    EXPECT_EQ(copy.get_start_option(), 1u);
    EXPECT_EQ(copy.get_file_mark(), 3u);
    EXPECT_EQ(copy.get_record_no(), 44u);
    EXPECT_EQ(copy.get_start_time(), at_second(8));
    EXPECT_EQ(copy.get_order_option(), 2u);
    EXPECT_EQ(copy.get_report_offset(), 900);
    EXPECT_EQ(copy.get_extra_count(), 7u);
    EXPECT_EQ(copy.get_extra_text(), StrUni(u"extra"));
    EXPECT_TRUE(copy.get_extra_flag());
    EXPECT_TRUE(copy.get_extra_flag_3());
    EXPECT_TRUE(copy.get_options_locked());
    EXPECT_EQ(copy.get_begin_index(), 0u) << "indices are the original's own";
    EXPECT_EQ(copy.get_end_index(), 0u);
    // True is the default; the original holds false. A caller who needs the original's value must
    // set it after copying.
    EXPECT_TRUE(copy.get_extra_flag_2());
    EXPECT_TRUE(copy.get_extra_data().is_null());
    EXPECT_EQ(copy.get_extra_word(), 0u);

    Request assigned(nullptr, u"other");
    // The target gets an offset, extra data and a word of its own first, to show which of them
    // survive the assignment.
    assigned.set_report_offset(-5);
    Tev::SharedPtr<Request::Extra> own_extra(new Request::Extra);
    assigned.set_extra_data(own_extra);
    assigned.set_extra_word(3);
    assigned = original;
    EXPECT_EQ(assigned.get_name(), StrUni(u"src:stn.tbl.col"));
    EXPECT_EQ(assigned.get_sink(), &sink);
    EXPECT_EQ(assigned.get_begin_index(), 1u) << "the indices come along";
    EXPECT_EQ(assigned.get_end_index(), 2u);
    // Unlike construction, assignment does carry this flag over.
    EXPECT_FALSE(assigned.get_extra_flag_2());
    EXPECT_EQ(assigned.get_report_offset(), -5) << "its own report offset stays";
    EXPECT_EQ(assigned.get_extra_data().get(), own_extra.get()) << "and its own extra data";
    // Neither the target's 3 nor the original's 99: assignment sets the word back to 0.
    EXPECT_EQ(assigned.get_extra_word(), 0u);

    // copy_start looks at neither the state nor the lock.
    Request started(nullptr, u"n");
    started.set_state(SourceHandle(), 1);
    started.set_options_locked(true);
    // In state 1 the ordinary setters would throw, so the start can only arrive by a direct copy
    // of the fields.
    started.copy_start(original);
    EXPECT_EQ(started.get_start_option(), 1u);
    EXPECT_EQ(started.get_order_option(), 2u);
    EXPECT_EQ(started.get_record_no(), 44u);
    EXPECT_EQ(started.get_extra_count(), 7u);
    EXPECT_EQ(started.get_extra_text(), StrUni(u"extra"));
    // Here the report offset belongs to what is copied, whereas assignment leaves the target's own
    // in place.
    EXPECT_EQ(started.get_report_offset(), 900);
    EXPECT_FALSE(started.get_extra_flag()) << "not a start setting";
    // Copying a start does not bring the request back to a state in which its setters work.
    EXPECT_EQ(started.get_state(), 1u);
}

TEST(DataRequest, SourceNames)
{
    // The source is the text before the first colon, once an opening quote is dropped. With no
    // colon, a plain name has no source, while a quoted one gives all that follows the quote, a
    // closing quote included.
    const struct {
        const char16_t* name;
        const char16_t* source;
    } cases[] = {
        {u"src:stn.tbl.col", u"src"},
        {u"\"src:stn.tbl.col\"", u"src"},
        {u"stn.tbl.col", u""},          // no colon: no source
        {u"a:b:stn.tbl.col", u"a"},     // the first colon
        {u":stn.tbl.col", u""},
        {u"\"", u""},
        {u"\"src\"", u"src\""},         // quoted without a colon: all but the first character
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Request(nullptr, c.name).get_source_name(), StrUni(c.source)) << StrUni(c.name).to_utf8().c_str();
}

TEST(DataRequest, ColumnNames)
{
    // The largest subscript a uint4 can hold. Larger numbers stop there and do not wrap:
    // 4294967296 is one more and still gives 4294967295, where wrapping would give 0.
    const uint4 top = std::numeric_limits<uint4>::max();
    // The error text depends on where parsing stops. A wrong character where a number should
    // begin, as in "Temp(-1)", gives the value name text. A wrong character after the digits, as
    // in "Temp(1a)", or the end of the text before ")" gives the column name text. White space
    // around a number is skipped, and whatever follows ")" is ignored.
    const struct {
        const char16_t* text;
        const char16_t* name;
        std::vector<uint4> subscripts;
        const char* error;
    } cases[] = {
        {u"Temp(1, 2)", u"Temp", {1, 2}, ""},
        {u"Temp( 3 )", u"Temp", {3}, ""},
        {u"Temp", u"Temp", {}, ""},
        {u"Temp(1)xyz", u"Temp", {1}, ""},
        {u"Temp(\t1\r,\n2\v)", u"Temp", {1, 2}, ""},
        {u"Temp(4294967295)", u"Temp", {top}, ""},
        {u"Temp(4294967296)", u"Temp", {top}, ""},
        {u"Temp(99999999999999999999999)", u"Temp", {top}, ""},
        {u"Temp(007)", u"Temp", {7}, ""},
        {u"A.B:c(1)", u"A.B:c", {1}, ""},
        {u"", u"", {}, ""},
        {u"Temp()", u"", {}, "invalid value name syntax"},
        {u"Temp(1,)", u"", {1}, "invalid value name syntax"},
        {u"Temp(,1)", u"", {}, "invalid value name syntax"},
        {u"Temp(-1)", u"", {}, "invalid value name syntax"},
        {u"Temp(1a)", u"", {}, "invalid column name syntax"},
        {u"Temp(1 2)", u"", {1}, "invalid column name syntax"},
        {u"Temp(1", u"", {}, "invalid column name syntax"},     // ends before its ")"
        {u"Temp(1, 2 ", u"", {1, 2}, "invalid column name syntax"},
        {u"Temp(", u"", {}, "invalid column name syntax"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StrUni(c.text).to_utf8().c_str());
        column_name_type column;
        // parse must clear what an earlier call left, even when it fails. A failing row expects an
        // empty name, but keeps the subscripts completed before the error: "Temp(1,)" leaves {1}.
        // In "Temp(1a)" the number is not finished when the error comes, so nothing is kept.
        column.name = u"left over";
        column.subscripts = {9};
        EXPECT_EQ(what_of([&] { column.parse(c.text); }), c.error);
        EXPECT_EQ(column.name, StrUni(c.name));
        EXPECT_EQ(column.subscripts, c.subscripts);
    }
}

TEST(DataRequest, ValuesOfARecordThatBelongToTheRequest)
{
    using Tev::Testing::FieldSpec;
    // A scalar, an array of five, a string array element whose last
    // subscript counts its characters, and a second scalar.
    const Veyra::Broker::RecordDescHandle desc = Tev::Testing::describe_fields({
        FieldSpec(u"Batt", Tev::TevIeee4Lsf),
        FieldSpec(u"Arr", Tev::TevIeee4Lsf, {1}),
        FieldSpec(u"Arr", Tev::TevIeee4Lsf, {2}),
        FieldSpec(u"Arr", Tev::TevIeee4Lsf, {3}),
        FieldSpec(u"Arr", Tev::TevIeee4Lsf, {4}),
        FieldSpec(u"Arr", Tev::TevIeee4Lsf, {5}),
        FieldSpec(u"Label", Tev::TevAscii, {2}, u"", u"", 4),
        FieldSpec(u"Temp", Tev::TevIeee4Lsf),
    });
    // One text for each description, in order: index 0 is Batt, 1 to 5 are Arr, 6 is Label and 7
    // is Temp. The ranges below are these positions.
    const Veyra::Broker::RecordHandle record =
        Tev::Testing::record_of(desc, {"12.5", "1", "2", "3", "4", "5", "abc", "20"});
    const auto& values = record->get_values();
    // The table uses 8 both as the end of the whole record and as the sign of no match, so another
    // size would make its rows meaningless.
    ASSERT_EQ(values.size(), 8u);

    // begin is included and end is not: Arr is 1 to 6, five values. A column that matches nothing
    // gives 8, 8, an empty range at the end of the record, and no error. Names match without
    // regard to case, so arr(2) finds Arr(2) at index 2.
    const struct {
        const char16_t* column;
        uint4 begin;
        uint4 end;
    } cases[] = {
        {u"", 0, 8},         {u"Arr", 1, 6},      {u"arr(2)", 2, 3},  {u"Arr(5)", 5, 6},   {u"Batt", 0, 1},
        {u"Batt(1)", 8, 8},  // a scalar has no subscripts to match
        {u"Label(2)", 6, 7}, // the character count is not part of the name
        {u"Label(2,1)", 8, 8}, {u"Label", 6, 7}, {u"Temp", 7, 8}, {u"Arr(6)", 8, 8}, {u"Nothing", 8, 8},
    };
    for (const auto& c : cases) {
        // A new request for each row, so indices left by the row before cannot pass for a result.
        // The column is handed over separately; the one in the request's name plays no part.
        Request request(nullptr, u"src:stn.tbl.col");
        request.set_value_indices(values, c.column);
        EXPECT_EQ(request.get_begin_index(), c.begin) << StrUni(c.column).to_utf8().c_str();
        EXPECT_EQ(request.get_end_index(), c.end) << StrUni(c.column).to_utf8().c_str();
    }

    Request request(nullptr, u"n");
    request.set_value_indices(values, u"Arr(2)");
    // x is not a number, so parsing throws before the indices are touched, and the 2 from the call
    // above remains.
    EXPECT_THROW(request.set_value_indices(values, u"Arr(x)"), std::invalid_argument);
    EXPECT_EQ(request.get_begin_index(), 2u) << "a parse error changes nothing";

    // Empty values and values without descriptions are refused, not read.
    std::vector<Veyra::Broker::ValueHandle> holed = {Veyra::Broker::ValueHandle()};
    EXPECT_THROW(request.set_value_indices(holed, u"Arr"), Tev::SharedPtrException<Veyra::Broker::Value>);
    // The value exists here but its description handle is null, so the failure comes one step
    // later than in the case above. The exception's template argument tells the two apart.
    std::vector<Veyra::Broker::ValueHandle> bare = {
        Veyra::Broker::ValueHandle(new Veyra::Broker::ValueTypes::VFloat(Veyra::Broker::ValueDescHandle()))};
    EXPECT_THROW(request.set_value_indices(bare, u"Arr"), Tev::SharedPtrException<Veyra::Broker::ValueDesc>);
    EXPECT_NO_THROW(request.set_value_indices(holed, u"")) << "all of them, none read";
}

TEST(DataRequest, SameRequestAndSameStart)
{
    QuietSink sink, other_sink;
    // Two requests alike but for what each row changes; start option first.
    struct CompareRow {
        const char* what;
        uint4 option;
        std::function<void(Request&)> change;
        // same_request asks whether the same data is meant. It ignores the order, and at option 1
        // it compares file mark and record number but not the time.
        bool same_request;
        // same_start is stricter: it also compares the order, except for a time range (option 7),
        // and the time at option 1, unless one of the two times is zero.
        bool same_start;
    };
    // Gives a request fixed parameters for an option. Both requests of a row go through it, so
    // they are equal until the row's change is made.
    auto start = [](Request& r, uint4 option) {
        switch (option) {
        case 1: r.set_start_at_record(1, 10, at_second(100)); break;
        case 2: r.set_start_at_time(at_second(100)); break;
        case 3: r.set_start_at_newest(); break;
        case 4: r.set_start_after_newest(); break;
        case 5: r.set_start_relative_to_newest(-60); break;
        case 6: r.set_start_at_offset_from_newest(5); break;
        case 7: r.set_time_range(at_second(100), at_second(200)); break;
        }
    };
    // Each change is made to the second request only. The last three rows alter things that
    // neither comparison counts: the case of the extra text, the report offset and the state.
    const CompareRow rows[] = {
        {"nothing", 1, [](Request&) {}, true, true},
        {"nothing", 7, [](Request&) {}, true, true},
        {"order", 1, [](Request& r) { r.set_order_option(1); }, true, false},
        {"order", 2, [](Request& r) { r.set_order_option(1); }, true, false},
        {"order", 3, [](Request& r) { r.set_order_option(1); }, true, false},
        {"order", 4, [](Request& r) { r.set_order_option(1); }, true, false},
        {"order", 5, [](Request& r) { r.set_order_option(1); }, true, false},
        {"order", 6, [](Request& r) { r.set_order_option(1); }, true, false},
        {"order", 7, [](Request& r) { r.set_order_option(1); }, true, true},
        {"mark", 1, [](Request& r) { r.set_start_at_record(2, 10, at_second(100)); }, false, false},
        {"record", 1, [](Request& r) { r.set_start_at_record(1, 11, at_second(100)); }, false, false},
        {"time at record", 1, [](Request& r) { r.set_start_at_record(1, 10, at_second(101)); }, true, false},
        {"zero time at record", 1, [](Request& r) { r.set_start_at_record(1, 10, Tev::ZirDate()); }, true, true},
        {"time", 2, [](Request& r) { r.set_start_at_time(at_second(101)); }, false, false},
        {"interval", 5, [](Request& r) { r.set_start_relative_to_newest(-61); }, false, false},
        {"offset", 6, [](Request& r) { r.set_start_at_offset_from_newest(6); }, false, false},
        {"range end", 7, [](Request& r) { r.set_time_range(at_second(100), at_second(201)); }, false, false},
        {"option", 3, [](Request& r) { r.set_start_after_newest(); }, false, false},
        {"extra text case", 3, [](Request& r) { r.set_extra_text(u"X"); }, true, true},
        {"report offset", 3, [](Request& r) { r.set_report_offset(5); }, true, true},
        {"state", 3, [](Request& r) { r.set_state(SourceHandle(), 1); }, true, true},
    };
    for (const CompareRow& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", option " + std::to_string(row.option));
        // Sink and name are the same on both sides, because same_request looks at them too; they
        // are varied separately after this loop.
        Request a(&sink, u"src:stn.tbl.col");
        Request b(&sink, u"src:stn.tbl.col");
        a.set_extra_text(u"x");
        b.set_extra_text(u"x");
        start(a, row.option);
        start(b, row.option);
        // The change has to follow start. Otherwise start would overwrite new parameters, and in
        // the state row it would throw, because state 1 refuses the setters.
        row.change(b);
        EXPECT_EQ(a.same_request(b), row.same_request);
        EXPECT_EQ(a.same_start(b), row.same_start);
        // In the zero time row only b holds the zero, so asking from b as well checks that a zero
        // on either side leaves the time out.
        EXPECT_EQ(b.same_start(a), row.same_start) << "both ways";
    }
    Request mine(&sink, u"src:a"), theirs(&other_sink, u"src:a");
    EXPECT_FALSE(mine.same_request(theirs)) << "another sink";
    EXPECT_TRUE(mine.same_start(theirs));
    // The names are compared whole and without regard to case. One of these goes on past "src:a"
    // and one stops short of it, so a match on a common beginning would be caught.
    const struct {
        const char16_t* name;
        bool same;
    } names[] = {{u"SRC:A", true}, {u"src:a2", false}, {u"src:", false}};
    for (const auto& n : names) {
        Request named(&sink, n.name);
        EXPECT_EQ(mine.same_request(named), n.same) << StrUni(n.name).to_utf8().c_str();
        EXPECT_TRUE(mine.same_start(named)) << "the name is no part of the start";
    }
}

TEST(DataRequest, ALiveSinkHearsOfStateChangesWithASource)
{
    Manager manager;
    SourceHandle source(new NamedSource);
    source->set_manager(&manager);
    // Held by a unique_ptr so that the sink can be destroyed halfway through while the request
    // lives on.
    auto sink = std::make_unique<QuietSink>();
    // Valid only until sink.reset() below; nothing may read the notices after that.
    QuietSink* seen = sink.get();
    Request request(sink.get(), u"src:stn.tbl.col");

    request.set_state(source, 1);
    // An assertion and not an expectation, because the next lines read the first element.
    ASSERT_EQ(seen->notices.size(), 1u);
    EXPECT_EQ(seen->notices[0].manager, &manager) << "the manager the source names";
    EXPECT_EQ(seen->notices[0].request, &request);
    EXPECT_EQ(seen->notices[0].state, 1u) << "stored before the notice";
    EXPECT_EQ(request.get_source(), source);

    request.set_state(SourceHandle(), 3);
    EXPECT_EQ(seen->notices.size(), 1u) << "no source: no notice";
    EXPECT_EQ(request.get_state(), 3u);

    // The request was given a plain pointer to this sink. A call through it now would be undefined
    // behaviour, so set_state has to know that the sink is gone, store the state and source, and
    // send no notice.
    sink.reset();
    request.set_state(source, 5);
    EXPECT_EQ(request.get_state(), 5u) << "stored for a destroyed sink too";
    EXPECT_EQ(request.get_source(), source);

    // A source alone is not enough for a notice: with a null sink the state is stored and nobody
    // is called.
    Request without_sink(nullptr, u"src:x");
    without_sink.set_state(source, 1);
    EXPECT_EQ(without_sink.get_state(), 1u);
    // The manager is a local object that the source knows by address, so the link is cut while
    // both still exist.
    source->set_manager(nullptr);
}
