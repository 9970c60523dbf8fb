/*
 * Holds what a data request asks for (where to start, in which order, which column) and the source
 * and state it currently has. The start setters work only until the request is started and are
 * silently ignored once its options are locked. Source and state share one mutex, and a change is
 * reported to the sink after that mutex is released; the other fields are not locked. Column names
 * are parsed into a name and subscripts, then matched against a record's values to give an index
 * range.
 */
#include "datafiles/data_request.h"

#include "datafiles/data_sources.h"
#include "foundation/exceptions.h"

#include <algorithm>
#include <stdexcept>

namespace Veyra::DataSources {

namespace {

// Covers the space and the five control characters from tab to carriage return.
bool is_column_blank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

// ---- column names ---------------------------------------------------------------

namespace RequestHelpers {

// Walks the text once as a small state machine. "Temp(2, 3)" sets open to 4, collects 2 at the
// comma, skips the blank, collects 3 at the closing parenthesis, and leaves the name "Temp". Each
// comma must be followed by a number, so "Temp()" and "Temp(1,)" throw. Whatever follows the
// closing parenthesis is ignored. The name is set last, so it stays empty when parsing throws.
void column_name_type::parse(const StrUni& text)
{
    name = StrUni();
    subscripts.clear();
    enum { in_name, before_subscript, in_subscript, after_subscript, done } state = in_name;
    uint4 open = text.length();
    uint8 number = 0;
    // The 64-bit number can pass the 32-bit limit by one digit before it stops growing, so it is
    // clamped here: 4294967296 is stored as 4294967295.
    auto end_number = [&] { subscripts.push_back(number > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint4(number)); };
    for (uint4 i = 0; i < text.length() && state != done; ++i) {
        const char16_t c = text[i];
        const bool digit = c >= u'0' && c <= u'9';
        switch (state) {
        case in_name:
            if (c == u'(') {
                open = i;
                state = before_subscript;
            }
            break;
        case before_subscript:
            if (digit) {
                number = uint8(c - u'0');
                state = in_subscript;
            } else if (!is_column_blank(c)) {
                throw std::invalid_argument("invalid value name syntax");
            }
            break;
        case in_subscript:
            if (digit) {
                // Saturates: more digits than 32 bits hold keep the top value.
                if (number <= 0xFFFFFFFFull)
                    number = number * 10 + uint8(c - u'0');
            } else if (c == u')') {
                end_number();
                state = done;
            } else if (c == u',') {
                end_number();
                state = before_subscript;
            } else if (is_column_blank(c)) {
                end_number();
                state = after_subscript;
            } else {
                throw std::invalid_argument("invalid column name syntax");
            }
            break;
        case after_subscript:
            if (c == u',')
                state = before_subscript;
            else if (c == u')')
                state = done;
            else if (!is_column_blank(c))
                throw std::invalid_argument("invalid column name syntax");
            break;
        case done: break;
        }
    }
    // A text that ends inside its parentheses would otherwise pass with what
    // was read so far: "Temp(1" would name Temp(1)'s column without saying so.
    if (state != in_name && state != done)
        throw std::invalid_argument("invalid column name syntax");
    name = text.sub(0, open);
}

// A column without subscripts matches every element of the array it names; with subscripts, their
// number and values must both agree.
bool value_matches(const column_name_type& column, const Veyra::Broker::ValueHandle& value)
{
    const Veyra::Broker::ValueDescHandle& desc = value->get_desc();
    if (!RequestHelpers::same_name(desc->name, column.name))
        return false;
    if (column.subscripts.empty())
        return true;
    // The zero check comes before the decrement, since an unsigned count of 0 would wrap around. A
    // merged string leaves its last subscript out of the comparison: one described with (2,1) is
    // matched by "Name(2)", not by "Name(2,1)".
    std::size_t count = desc->subscripts.size();
    if (count == 0)
        return false;
    if (value->is_merged_string())
        --count;
    return count == column.subscripts.size() &&
           std::equal(column.subscripts.begin(), column.subscripts.end(), desc->subscripts.begin());
}

} // namespace RequestHelpers

// ---- the request ------------------------------------------------------------------

Request::Request(SinkBase* sink, const StrUni& name) : sink(sink), name(name) {}

// Source and state are read through the getters, which take the other request's lock. The mutex
// itself cannot be copied, and the sink is not told of the new request.
Request::Request(const Request& other)
    : sink(other.sink),
      source(other.get_source()),
      state(other.get_state()),
      name(other.name),
      start_option(other.start_option),
      order_option(other.order_option),
      file_mark(other.file_mark),
      record_no(other.record_no),
      start_time(other.start_time),
      end_time(other.end_time),
      start_interval(other.start_interval),
      start_offset(other.start_offset),
      report_offset(other.report_offset),
      extra_count(other.extra_count),
      options_locked(other.options_locked),
      extra_flag(other.extra_flag),
      extra_flag_3(other.extra_flag_3),
      extra_text(other.extra_text)
{
}

Request& Request::operator=(const Request& other)
{
    if (&other == this) {
        extra_word = 0;
        return *this;
    }
    // The other request's values are fetched before this one's lock is taken. The two mutexes are
    // thus never held together, and two requests assigned to each other on different threads
    // cannot deadlock.
    Tev::SharedPtr<SourceBase> other_source = other.get_source();
    uint4 other_state = other.get_state();
    {
        std::lock_guard<std::mutex> guard(lock);
        source = other_source;
        state = other_state;
    }
    sink = other.sink;
    name = other.name;
    start_option = other.start_option;
    order_option = other.order_option;
    file_mark = other.file_mark;
    record_no = other.record_no;
    start_time = other.start_time;
    end_time = other.end_time;
    start_interval = other.start_interval;
    start_offset = other.start_offset;
    begin_index = other.begin_index;
    end_index = other.end_index;
    extra_count = other.extra_count;
    options_locked = other.options_locked;
    extra_flag = other.extra_flag;
    extra_flag_2 = other.extra_flag_2;
    extra_flag_3 = other.extra_flag_3;
    extra_text = other.extra_text;
    extra_word = 0;
    return *this;
}

// Takes the part before the first colon, without an opening quote: for "abc:def" written with its
// quotes, start is 1 and colon is 4, which gives the three characters abc. An empty name gives an
// empty result.
StrUni Request::get_source_name() const
{
    const uint4 length = name.length();
    uint4 colon = name.find(u":");
    if (colon > length)
        colon = length;
    const uint4 start = length > 0 && name[0] == u'"' ? 1 : 0;
    // An unquoted name without a colon would be its own source name.
    if (colon < start || colon - start >= length)
        return StrUni();
    return name.sub(start, colon - start);
}

Tev::SharedPtr<SourceBase> Request::get_source() const
{
    std::lock_guard<std::mutex> guard(lock);
    return source;
}

uint4 Request::get_state() const
{
    std::lock_guard<std::mutex> guard(lock);
    return state;
}

// Stores the pair under the lock, then tells the sink. The braces end the lock before the
// callback, because the mutex is not recursive and a sink that calls get_state or get_source would
// otherwise block itself. Clearing the source still stores the state but sends no notice.
void Request::set_state(const Tev::SharedPtr<SourceBase>& new_source, uint4 value)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        source = new_source;
        state = value;
    }
    if (sink == nullptr || new_source.is_null())
        return;
    // The sink is a plain pointer that this class does not own, so it is checked against the known
    // instances before it is called.
    if (!Tev::InstanceValidator::is_valid_instance<SinkBase>(sink))
        return;
    sink->on_request_state(new_source->get_manager(), this);
}

// A request in state_removing counts as not started, so it can be set up again.
void Request::check_not_started(const char* message) const
{
    const uint4 now = get_state();
    if (now != state_new && now != state_removing)
        throw std::invalid_argument(message);
}

// Has two ways to refuse: a started request throws, while locked options return false and the
// calling setter leaves everything as it was.
bool Request::may_change_start() const
{
    check_not_started("request already started");
    return !options_locked;
}

void Request::set_order_option(uint4 option)
{
    if (may_change_start())
        order_option = option;
}

// The time is kept beside the record number and takes part in same_start, but not in same_request.
void Request::set_start_at_record(uint4 mark, uint4 record, const Tev::ZirDate& time)
{
    if (!may_change_start())
        return;
    start_option = start_at_record;
    file_mark = mark;
    record_no = record;
    start_time = time;
}

void Request::set_start_at_time(const Tev::ZirDate& time)
{
    if (!may_change_start())
        return;
    start_option = start_at_time;
    start_time = time;
}

void Request::set_start_at_newest()
{
    if (may_change_start())
        start_option = start_at_newest;
}

void Request::set_start_after_newest()
{
    if (may_change_start())
        start_option = start_after_newest;
}

void Request::set_start_relative_to_newest(int8 interval)
{
    if (!may_change_start())
        return;
    start_option = start_relative_to_newest;
    start_interval = interval;
}

void Request::set_start_at_offset_from_newest(uint4 offset)
{
    if (!may_change_start())
        return;
    start_option = start_at_offset_from_newest;
    start_offset = offset;
}

void Request::set_time_range(const Tev::ZirDate& begin, const Tev::ZirDate& end)
{
    if (!may_change_start())
        return;
    start_option = start_time_range;
    start_time = begin;
    end_time = end;
}

// Unlike the start setters, this does not look at options_locked.
void Request::set_extra_flag(bool value)
{
    check_not_started("Request already started");
    extra_flag = value;
}

// Copies without checking the state or options_locked. Sink, source, state, name and the value
// indices stay as they are.
void Request::copy_start(const Request& other)
{
    start_option = other.start_option;
    order_option = other.order_option;
    file_mark = other.file_mark;
    record_no = other.record_no;
    start_time = other.start_time;
    end_time = other.end_time;
    start_interval = other.start_interval;
    start_offset = other.start_offset;
    extra_count = other.extra_count;
    extra_text = other.extra_text;
    report_offset = other.report_offset;
}

// Compares the sink, names and value range first, then only the fields that the start option uses,
// since the others may hold leftovers from an earlier setter. The order option is not compared.
bool Request::same_request(const Request& other) const
{
    if (sink != other.sink || start_option != other.start_option || !RequestHelpers::same_name(name, other.name) ||
        !RequestHelpers::same_name(extra_text, other.extra_text) || begin_index != other.begin_index ||
        end_index != other.end_index)
        return false;
    switch (start_option) {
    case start_at_record: return file_mark == other.file_mark && record_no == other.record_no;
    case start_at_time: return start_time == other.start_time;
    case start_relative_to_newest: return start_interval == other.start_interval;
    case start_at_offset_from_newest: return start_offset == other.start_offset;
    case start_time_range: return start_time == other.start_time && end_time == other.end_time;
    default: return true;
    }
}

// Compares only where and how reading starts, whatever the sink, name or columns.
bool Request::same_start(const Request& other) const
{
    if (start_option != other.start_option)
        return false;
    const bool same_order = order_option == other.order_option;
    switch (start_option) {
    case start_at_record:
        // A time with count 0 on either side acts as not given, so the file mark and record number
        // decide alone.
        return same_order && file_mark == other.file_mark && record_no == other.record_no &&
               (start_time == other.start_time || start_time.get_count() == 0 || other.start_time.get_count() == 0);
    case start_at_time: return same_order && start_time == other.start_time;
    case start_at_newest:
    case start_after_newest: return same_order;
    case start_relative_to_newest: return same_order && start_interval == other.start_interval;
    case start_at_offset_from_newest: return same_order && start_offset == other.start_offset;
    // A time range is compared by its two ends only, without the order option.
    case start_time_range: return start_time == other.start_time && end_time == other.end_time;
    default: return false;
    }
}

// Sets a half-open range, begin_index included and end_index not. An empty column selects all
// values. The column is parsed before either index is written, so invalid syntax throws and keeps
// the old range.
void Request::set_value_indices(const std::vector<Veyra::Broker::ValueHandle>& values, const StrUni& column)
{
    const uint4 count = uint4(values.size());
    if (column.length() == 0) {
        begin_index = 0;
        end_index = count;
        return;
    }
    RequestHelpers::column_name_type wanted;
    wanted.parse(column);
    for (uint4 i = 0; i < count; ++i) {
        if (!RequestHelpers::value_matches(wanted, values[i]))
            continue;
        begin_index = i;
        end_index = i + 1;
        // A name without subscripts takes the whole array it names.
        if (wanted.subscripts.empty() && !values[i]->get_desc()->subscripts.empty())
            while (end_index < count && RequestHelpers::value_matches(wanted, values[end_index]))
                ++end_index;
        return;
    }
    // No match gives an empty range at the end, so a loop from begin_index to end_index does
    // nothing.
    begin_index = count;
    end_index = count;
}

} // namespace Veyra::DataSources
