// A sink's request for the values of one name ("source:station.table.column(2)"):
// the name, the sink that asked and, once the data-source manager has matched
// it, the source that serves it with the request's state; where in the
// source's data delivery starts and in which order records come; and which
// values of a record belong to it.
//
// The start and order settings, and the extra flag, change only while the
// request is new (state 0) or being removed (state 5); a source owns them
// otherwise. Once options_locked is set (the expression builder copies an
// expression's settings in and locks them) the setters leave them as they
// are. Source and state are set together and read together under the
// request's own lock, since a source may look at its requests from its own
// thread; the other fields belong to the thread that runs the manager.
#pragma once

#include "datafiles/value.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <mutex>
#include <vector>

namespace Veyra::DataSources {

class SinkBase;
class SourceBase;

namespace RequestHelpers {

// Names as requests and sources compare them: equal lengths, equal letters
// in any case.
inline bool same_name(const StrUni& a, const StrUni& b) { return a.length() == b.length() && a.compare(b, false) == 0; }

// A column name with its subscripts, in the order written: "Temp(1, 2)".
struct column_name_type {
    StrUni name;
    std::vector<uint4> subscripts;

    // Reads "name" or "name(n, ...)"; what follows the ")" is not read. A
    // subscript beyond 32 bits is 4294967295. Throws std::invalid_argument
    // "invalid value name syntax" where a subscript should start, "invalid
    // column name syntax" for anything else out of place, and for a text that
    // ends before its ")"; name is then empty and subscripts holds those
    // completed before the fault.
    void parse(const StrUni& text);
};

// Whether the value is the column: its description's name (any letter case)
// and, when the column has subscripts, the value's own (without the last
// of a merged string, whose last counts its characters) in number and
// order. Tev::SharedPtrException for an empty value or description.
bool value_matches(const column_name_type& column, const Veyra::Broker::ValueHandle& value);

} // namespace RequestHelpers

class Request {
public:
    // The states the manager sets.
    enum state_type : uint4 {
        state_new = 0,
        state_matched = 1,     // handed to (or waiting for) its source
        state_unserved = 3,    // no source of its name was there when it arrived
        state_removing = 5,    // removal asked, not yet carried out
    };

    // Where delivery starts.
    enum start_option_type : uint4 {
        start_at_record = 1,
        start_at_time = 2,
        start_at_newest = 3,
        start_after_newest = 4,
        start_relative_to_newest = 5,
        start_at_offset_from_newest = 6,
        start_time_range = 7,
    };

    // What a source may hang on a request; released with it.
    class Extra {
    public:
        virtual ~Extra() = default;
    };

    Request(SinkBase* sink, const StrUni& name);
    // Every field of the other but its value indices (0), extra data (none),
    // second extra flag (true) and extra word (0).
    Request(const Request& other);
    // Every field of the other, the value indices included, but the report
    // offset and the extra data, which stay; the extra word becomes 0.
    Request& operator=(const Request& other);
    virtual ~Request() = default;

    const StrUni& get_name() const { return name; }
    SinkBase* get_sink() const { return sink; }
    // The text of the name before its first ":", a leading double quote left
    // out; empty when the name holds no ":" (or the quote is all there is).
    StrUni get_source_name() const;

    Tev::SharedPtr<SourceBase> get_source() const;
    uint4 get_state() const;
    // Stores both; then a live sink hears of it (on_request_state, with the
    // source's manager) when there is a source.
    void set_state(const Tev::SharedPtr<SourceBase>& source, uint4 state);

    // ---- start and order: std::invalid_argument "request already started"
    // unless the state is 0 or 5; nothing changes while options_locked ----

    void set_order_option(uint4 option);
    void set_start_at_record(uint4 file_mark, uint4 record_no, const Tev::ZirDate& start_time);
    void set_start_at_time(const Tev::ZirDate& start_time);
    void set_start_at_newest();
    void set_start_after_newest();
    void set_start_relative_to_newest(int8 interval);
    void set_start_at_offset_from_newest(uint4 offset);
    void set_time_range(const Tev::ZirDate& begin, const Tev::ZirDate& end);
    // The same state test ("Request already started"); options_locked does
    // not matter.
    void set_extra_flag(bool value);

    // The start settings, the order, the extra count and text and the report
    // offset of the other; neither the state nor the lock is looked at.
    void copy_start(const Request& other);
    // The same sink, start option, name and extra text (any letter case),
    // value indices, and the start parameters of the option.
    bool same_request(const Request& other) const;
    // The same start option (1 to 7) and the parameters it starts from; the
    // order too, except for a time range. A zero start time at a record
    // matches any.
    bool same_start(const Request& other) const;

    // The values of a record that belong to the request, by the column text
    // ("Temp", "Arr(2)"): all for an empty text; the first value that is the
    // column, or the whole run of an array's elements named without
    // subscripts; both at the end when none is. Parse errors pass on.
    void set_value_indices(const std::vector<Veyra::Broker::ValueHandle>& values, const StrUni& column);

    uint4 get_start_option() const { return start_option; }
    uint4 get_order_option() const { return order_option; }
    uint4 get_file_mark() const { return file_mark; }
    uint4 get_record_no() const { return record_no; }
    const Tev::ZirDate& get_start_time() const { return start_time; }
    const Tev::ZirDate& get_end_time() const { return end_time; }
    int8 get_start_interval() const { return start_interval; }
    uint4 get_start_offset() const { return start_offset; }
    int8 get_report_offset() const { return report_offset; }
    void set_report_offset(int8 value) { report_offset = value; }
    uint4 get_begin_index() const { return begin_index; }
    uint4 get_end_index() const { return end_index; }
    bool get_options_locked() const { return options_locked; }
    void set_options_locked(bool value) { options_locked = value; }

    // Kept, copied and compared for the sources; the request gives them no
    // meaning.
    uint4 get_extra_count() const { return extra_count; }
    void set_extra_count(uint4 value) { extra_count = value; }
    const Tev::SharedPtr<Extra>& get_extra_data() const { return extra_data; }
    void set_extra_data(const Tev::SharedPtr<Extra>& value) { extra_data = value; }
    bool get_extra_flag() const { return extra_flag; }
    bool get_extra_flag_2() const { return extra_flag_2; }
    void set_extra_flag_2(bool value) { extra_flag_2 = value; }
    bool get_extra_flag_3() const { return extra_flag_3; }
    void set_extra_flag_3(bool value) { extra_flag_3 = value; }
    const StrUni& get_extra_text() const { return extra_text; }
    void set_extra_text(const StrUni& value) { extra_text = value; }
    uint4 get_extra_word() const { return extra_word; }
    void set_extra_word(uint4 value) { extra_word = value; }

private:
    // Throws unless the start settings may change (state 0 or 5).
    void check_not_started(const char* message) const;
    // check_not_started, then whether options_locked lets the change through.
    bool may_change_start() const;

    SinkBase* sink;
    mutable std::mutex lock;
    Tev::SharedPtr<SourceBase> source;   // guarded by lock
    uint4 state = state_new;             // guarded by lock
    StrUni name;
    uint4 start_option = start_at_newest;
    uint4 order_option = 4;
    uint4 file_mark = 0;
    uint4 record_no = 0;
    Tev::ZirDate start_time;
    Tev::ZirDate end_time;
    int8 start_interval = 0;
    uint4 start_offset = 0;
    int8 report_offset = 0;
    uint4 begin_index = 0;
    uint4 end_index = 0;
    uint4 extra_count = 1024;
    bool options_locked = false;
    Tev::SharedPtr<Extra> extra_data;
    bool extra_flag = false;
    bool extra_flag_2 = true;
    bool extra_flag_3 = false;
    StrUni extra_text;
    uint4 extra_word = 0;
};

using RequestHandle = Tev::SharedPtr<Request>;

} // namespace Veyra::DataSources
