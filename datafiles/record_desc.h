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

namespace Tev::Json {
class Object;
}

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

// The header writers of the data-file forms (TOA5, TOACI1, TOB1, two-line
// CSV, XML and JSON). They see the value list as fields: a string listed as
// one description per character (data type 11, last subscript the
// position) is one field, its first entry; the entries after it whose last
// subscript is not 1 are its continuation and count as characters. Fields
// are numbered from 0 and a writer takes those in [begin, end).
//
// Every header's numbers are written in the classic locale, whatever the
// stream's (the stream's own locale is put back afterwards). An empty
// entry in the value list throws Tev::SharedPtrException<ValueDesc> before
// anything is written.
class RecordDesc {
public:
    using values_type = std::vector<ValueDescHandle>;

    static constexpr uint4 all_fields = 0xFFFFFFFFu;

    // One field of the value list.
    struct Field {
        const ValueDesc* desc;
        uint4 index;           // from 0, continuation entries not counted
        uint4 string_length;   // type 11: 1 + the continuation entries after it; else 0
    };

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

    // The fields whose index lies in [begin, end).
    std::vector<Field> get_fields(uint4 begin = 0, uint4 end = all_fields) const;
    // A field's name as headers show it: the name as UTF-8, then its
    // subscripts in brackets, a string's character position left out.
    static void format_field_name(std::ostream& out, const Field& field);

    // The comma-separated items of one header line, each in double quotes:
    // the fields' names, units or processes (UTF-8). Items are written as they
    // are, without escaping: the readers of these headers take them so.
    void format_field_names(std::ostream& out, uint4 begin = 0, uint4 end = all_fields) const;
    void format_field_units(std::ostream& out, uint4 begin = 0, uint4 end = all_fields) const;
    void format_field_processes(std::ostream& out, uint4 begin = 0, uint4 end = all_fields) const;

    // The four header lines of a TOA5 file: environment, names, units,
    // processes, with the stamp ("TIMESTAMP", "TS") and record ("RECORD",
    // "RN") columns first as asked; lines end in CR LF, or LF without crlf.
    void format_toa5_header(std::ostream& out, bool crlf = true, bool with_stamp = true, bool with_record_no = true,
                            uint4 begin = 0, uint4 end = all_fields) const;
    // The two header lines of a TOACI1 file, all fields after "TMSTAMP" and
    // "RECNBR".
    void format_toaci1_header(std::ostream& out, bool crlf = true) const;
    // The five header lines of a TOB1 file, the last the binary types
    // ("ASCII(n)" for a string of n > 1 characters). A field whose data type
    // has no binary name (16, a NUL-ended string) throws
    // std::invalid_argument before anything is written: no reader could
    // size its column.
    void format_tob1_header(std::ostream& out, bool with_stamp = true, bool with_record_no = true, uint4 begin = 0,
                            uint4 end = all_fields) const;
    // The UTF-8 byte order mark, then names and units; the record column's
    // unit is empty.
    void format_csv_header(std::ostream& out, bool with_stamp = true, bool with_record_no = true, uint4 begin = 0,
                           uint4 end = all_fields) const;
    // The document start and the head element, indented, up to the opening
    // of the data element; with fragment only the head element.
    void format_xml_header(std::ostream& out, bool fragment = false, uint4 begin = 0, uint4 end = all_fields) const;
    // The head of a JSON data document: "transaction" (when not negative),
    // "signature", and, unless the signature equals previous_sig (compared
    // in 16 bits), "environment" and "fields".
    Tev::SharedPtr<Tev::Json::Object> make_json_header(uint4 begin, uint4 end, int8 transaction,
                                                       uint4 previous_sig) const;
    // That head written pretty at level 1; without fragment inside the
    // document's opening up to the opened "data" array.
    void format_json_header(std::ostream& out, bool fragment, uint4 begin, uint4 end, int8 transaction,
                            uint4 previous_sig) const;
    // The 16-bit signature (seed 0xAAAA) of station, table and the fields in
    // the range: name, display subscripts (4 bytes each, machine order), units
    // and process. A text of n characters contributes the first n bytes of
    // its UTF-16 storage, not 2n: stored files carry signatures made so.
    uint2 calc_signature(uint4 begin = 0, uint4 end = all_fields) const;

private:
    uint4 record_len = 0;
    bool record_len_known = false;
};

using RecordDescHandle = Tev::SharedPtr<RecordDesc>;

} // namespace Veyra::Broker
