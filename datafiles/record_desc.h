// The descriptions of logger table records: Veyra::Broker::ValueDesc, one
// scalar value of a record (an array element is a value of its own, told by
// its subscripts), and Veyra::Broker::RecordDesc, the values of one table in
// column order with the logger environment they came from. Descriptions come
// from server messages or data-file headers and are shared by Tev::SharedPtr
// between the record descriptions, the records and their values.
//
// Wire layout of a value description (numbers big-endian, wide strings as a
// uint4 count of UTF-16 units):
//   wstr name; uint4 data type; uint4 modifying command; wstr units;
//   wstr process; [wstr description, when asked for]; uint4 subscript count n;
//   n x uint4 subscripts
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <ostream>
#include <vector>

namespace Tev::Messaging {
class Message;
}

namespace Veyra::Broker {

class ValueDesc {
public:
    StrUni name;
    uint4 data_type = 0;        // a code of the data-type table; 0 not known yet
    uint4 modifying_cmd = 0;    // the message that changes the value (276: set variable); 0 none
    StrUni units;
    StrUni process;
    StrUni description;
    std::vector<uint4> subscripts; // 1-based, first dimension first; empty for a scalar

    // Writes the name as UTF-8 and, with with_subscripts and a subscript
    // list, open + subscripts + close, the subscripts separated by
    // separator_prefix + separator. With whole clear (a merged string, whose
    // last subscript counts the characters) the last subscript is left out,
    // and with it the brackets when it was the only one.
    void format_name(std::ostream& out, bool with_subscripts = true, const char* open = "(",
                     const char* separator = ",", const char* separator_prefix = "", const char* close = ")",
                     bool whole = true) const;

    // Reads the wire layout above; false when the message ends early or the
    // data type is not in the data-type table (checked before the subscripts
    // are read). The subscript list is replaced.
    bool read(Tev::Messaging::Message& message, bool with_description);
};

using ValueDescHandle = Tev::SharedPtr<ValueDesc>;

class RecordDesc {
public:
    using values_type = std::vector<ValueDescHandle>;

    RecordDesc(const StrUni& station_name = StrUni(), const StrUni& table_name = StrUni());

    StrUni station_name;
    StrUni table_name;
    // The logger environment, where the source knows it (data files).
    StrAsc model;
    StrAsc serial_no;
    StrAsc os_version;
    StrAsc program_name;
    StrAsc program_sig;   // decimal text of the 16-bit signature
    values_type values;

    // The sum of the data-type sizes of the values, computed on the first
    // call (the value list must be complete by then) and kept.
    uint4 get_record_len();

    // A uint4 count, then that many value descriptions, each appended once
    // read; false at the first one that fails.
    bool read_values(Tev::Messaging::Message& message, bool with_description);

private:
    uint4 record_len = 0;
    bool record_len_known = false;
};

using RecordDescHandle = Tev::SharedPtr<RecordDesc>;

} // namespace Veyra::Broker
