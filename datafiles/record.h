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
#include <vector>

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

    void set_stamp(const Tev::ZirDate& value) { stamp = value; }
    void set_record_no(uint4 value) { record_no = value; }
    void set_file_mark_no(uint4 value) { file_mark_no = value; }

private:
    // Points every value into the buffer; false when they do not tile it.
    bool lay_values();

    values_type values;
    RecordDescHandle desc;
    Tev::ZirDate stamp;
    uint4 record_no = 0;
    uint4 file_mark_no = 0;
    std::unique_ptr<unsigned char[]> storage;
    uint4 storage_len = 0;
    bool native_order = true;
};

using RecordHandle = Tev::SharedPtr<Record>;

} // namespace Veyra::Broker
