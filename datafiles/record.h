// Veyra::Broker::Record: one record of a logger table, held as one byte
// buffer of exactly the description's record length with the typed values
// laid over it in column order, without gaps. Reading a record from a server
// message or a file is one copy into the buffer; the values convert on access.
//
// Building the values: each value description whose name equals the previous
// value's description name (letter case ignored) is first offered to that
// value (Value::absorb_desc); a string stored as one description per
// character thus becomes one value per run of characters that starts at last
// subscript 1. Every other description gets a value from the factory.
//
// Wire layout of a record (numbers big-endian):
//   uint4 record number; [uint4 file mark number, when asked for];
//   int8 time stamp (nanoseconds since 1990); uint4 byte count (not used);
//   exactly the record length in bytes.
#pragma once

#include "datafiles/record_desc.h"
#include "datafiles/value.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/zir_date.h"

#include <memory>
#include <ostream>
#include <vector>

namespace Tev::Json {
class Object;
}

namespace Tev::Messaging {
class Message;
}

namespace Veyra::Broker {

class Record {
public:
    using values_type = std::vector<ValueHandle>;

    // An empty description throws Tev::SharedPtrException<RecordDesc>; a
    // description whose values do not tile its record length exactly (a
    // string that took over an element of another size) throws
    // std::invalid_argument "the values of the record do not fit its length".
    Record(const RecordDescHandle& desc, const ValueFactory& factory);
    // Shares the description; copies numbers, stamp and bytes; clones every
    // value over the new buffer.
    Record(const Record& other);
    Record& operator=(const Record&) = delete;
    ~Record() = default;

    // Copies record number, file mark, stamp, bytes and native order from a
    // record of the same description object and shape; otherwise throws
    // std::invalid_argument "Cannot copy records with different meta-data".
    void copy_values(const Record& other);

    // The wire layout above; false as soon as the message ends (fields read
    // before that keep their new values).
    bool read(Tev::Messaging::Message& message, bool with_file_mark);

    // False, changing nothing, when length is below the record length;
    // otherwise stores the numbers and the first record-length bytes.
    bool set(uint4 record_no, uint4 file_mark_no, const Tev::ZirDate& stamp, const void* bytes, uint4 length);

    const RecordDescHandle& get_desc() const { return desc; }
    const values_type& get_values() const { return values; }
    const Tev::ZirDate& get_stamp() const { return stamp; }
    uint4 get_record_no() const { return record_no; }
    uint4 get_file_mark_no() const { return file_mark_no; }
    const unsigned char* get_storage() const { return storage.get(); }
    unsigned char* get_storage() { return storage.get(); }
    uint4 get_storage_len() const { return storage_len; }
    // Whether every value's stored bytes already are its binary form.
    bool get_native_order() const { return native_order; }
    // The values' to_double readings in their order (0 for a value without
    // one), the first `room` of them; answers the count of values. A run of
    // singles or doubles that to_double reads itself is widened in one loop,
    // without a call a value. A reader that takes every value of a record as
    // a number should call this, not to_double value by value: over a whole
    // file of singles it takes a fraction of the time.
    std::size_t get_doubles(double* out, std::size_t room) const;

    void set_stamp(const Tev::ZirDate& value) { stamp = value; }
    void set_record_no(uint4 value) { record_no = value; }
    void set_file_mark_no(uint4 value) { file_mark_no = value; }

    // The description; Tev::SharedPtrException<RecordDesc> without one.
    const RecordDescHandle& get_description() const;
    const StrUni& get_table_name() const;
    // The first value whose description's name equals the name, letter
    // case ignored; the end of the values when there is none.
    values_type::const_iterator find_value(const StrUni& name) const;
    // The first value whose name with its subscripts, "Temp(1,2)" (a
    // string's character count left out), equals the UTF-8 text, letter case
    // ignored; the end of the values when there is none.
    values_type::const_iterator find_value(const char* name) const;
    // Every value to its empty reading (NaN, an empty string, 0).
    void clear_values();

    // ---- the data lines of the data-file forms ----
    //
    // begin and end index the values: those in [begin, end) are written
    // (end may lie beyond the last). Numbers are classic whatever the
    // stream's locale. The forms that build their text in the record's own
    // buffer must not run on one record from two threads at once.

    static constexpr uint4 all_values = 0xFFFFFFFFu;

    // A TOA5 data line ending in CR LF: the quoted stamp, the record number,
    // the values ("%.*G" for floating values, texts with CR and LF as
    // blanks, '"' as an apostrophe and a backslash doubled; with
    // quote_values, the values that need quotes in double quotes). specials_as_7999 writes +INF as 7999,
    // NaN and -INF as -7999; midnight_as_24 writes 00:00 as 24:00 of the day
    // before.
    void format_toa5(std::ostream& out, bool with_stamp, bool with_record_no, bool specials_as_7999, uint4 begin,
                     uint4 end, bool midnight_as_24, bool quote_values) const;
    // The same line, without the 7999 form and quoting values; replaces
    // out's contents.
    void format_toa5(StrBin& out, bool with_stamp, bool with_record_no, uint4 begin, uint4 end,
                     bool midnight_as_24);
    void format_toa5(StrBin& out);
    // A line of the array-compatible CSV form under the option word: 0x100
    // the array id (bits 16 to 25) first; 0x8 year, 0x4 day of year, 0x2
    // hour and minute, 0x1 seconds of the stamp (0x10 midnight as 2400);
    // 0x20, 0x40, 0x80 go to the stamp values. Replaces out's contents.
    void format_array_csv(StrBin& out, uint4 options, uint4 begin = 0, uint4 end = all_values);
    // A TOB1 record appended to out: seconds and nanoseconds of the stamp,
    // the record number (4 bytes each, little-endian), then the values'
    // binary forms; the stored bytes themselves when they already are those
    // forms and all values are written.
    void format_tob1(StrBin& out, bool with_stamp, bool with_record_no, uint4 begin = 0, uint4 end = all_values) const;
    // The XML record element "r" and a line feed, appended to out. Options:
    // 0x1 time attribute, 0x2 record-number attribute ("no"), 0x4 name
    // attribute ("n") on each value, 0x8 midnight as hour 24. The values
    // are v1, v2 ... from the first one written.
    void format_xml(StrBin& out, uint4 options, uint4 begin = 0, uint4 end = all_values);
    // The JSON record: "no", "time" and "vals".
    Tev::SharedPtr<Tev::Json::Object> make_json(uint4 begin = 0, uint4 end = all_values) const;
    // Its text as a member of a data array (six spaces' indentation, no line
    // end after the closing brace); appended to out or replacing it.
    void format_json(StrBin& out, uint4 begin, uint4 end, bool append);
    // The 16-bit signature (seed 0xAAAA) of the stamp's nanosecond count (8
    // bytes), the record number (4 bytes) and the stored bytes.
    uint2 calc_signature() const;

private:
    // Points every value into the buffer; false when they do not tile it.
    bool lay_values();

    // Values in a row alike to get_doubles: `count` of them from value
    // `first`, of the direct width `width` from byte `offset`, or of width
    // 0, each read through to_double. Worked out when the values are laid.
    struct NumberRun {
        uint4 first = 0;
        uint4 count = 0;
        uint4 width = 0;
        uint4 offset = 0;
    };

    values_type values;
    std::vector<NumberRun> number_runs;
    RecordDescHandle desc;
    Tev::ZirDate stamp;
    uint4 record_no = 0;
    uint4 file_mark_no = 0;
    std::unique_ptr<unsigned char[]> storage;
    uint4 storage_len = 0;
    bool native_order = true;
    // The text forms are built here (a classic stream over a growing buffer);
    // made on first use, not copied.
    class Text;
    struct TextDeleter {
        void operator()(Text* text) const;
    };
    std::unique_ptr<Text, TextDeleter> scratch;
    Text& empty_scratch();
};

using RecordHandle = Tev::SharedPtr<Record>;

} // namespace Veyra::Broker
