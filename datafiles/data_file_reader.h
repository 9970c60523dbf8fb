// Veyra::Broker::DataFileReader: the interface of every logger data-file
// reader (TOA5, TOA6, TOA1, TOB1 to TOB3, the XML kind, mixed-array CSV). A
// reader opens a file and reads its header into record descriptions, walks
// its records, seeks, and can suspend (close the file, keeping a fingerprint)
// and resume while a logger appends to the file. The base holds what every
// reader shares: the record descriptions by table key, the value factory and
// the file kind; make_data_file_reader picks the reader for a file's kind.
//
// Failures are DataFileException codes: 1 "cannot open file", 2 "unsupported
// file type", 3 "corrupt file", 4 "not initialised", 5 "failure to open or
// read the FSL file", 0 and any other "unknown failure".
#pragma once

#include "datafiles/record.h"
#include "datafiles/record_desc.h"
#include "datafiles/value.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <map>

namespace Veyra::Broker {

class DataFileException : public std::exception {
public:
    enum : int4 {
        unknown_failure = 0,
        cannot_open_file = 1,
        unsupported_file_type = 2,
        corrupt_file = 3,
        not_initialised = 4,
        label_file_failure = 5,
    };

    explicit DataFileException(int4 code) : code(code) {}
    int4 get_code() const noexcept { return code; }
    const char* what() const noexcept override;

private:
    int4 code;
};

// One entry of a data-file index.
struct DataFileIndexEntry {
    Tev::ZirDate stamp;
    int8 record_no = 0;     // the uint4 record number
    int8 data_offset = 0;   // get_data_pos before the record was read
    uint4 table_no = 0;     // 0 for single-table files
};

using DataFileIndex = std::deque<DataFileIndexEntry>;

class DataFileReader {
public:
    // Results of read_next_record.
    enum ReadStatus : int {
        read_record = 1,     // a record was read into the record
        read_end = 2,        // no further record (yet)
        read_not_open = 3,   // no open file, or no description for the key
        read_failed = 4,     // the record cannot be read; the next call goes on after it
    };

    using descriptions_type = std::map<uint4, RecordDescHandle>;

    // What a header may ask for before the file counts as corrupt: the
    // characters of one text column, and the descriptions of one record
    // once texts and arrays are spread (about 425 bytes each, so 110 MB at
    // most). Larger figures would exhaust memory, not describe a logger.
    static constexpr uint4 max_string_length = 65536;
    static constexpr std::size_t max_descriptions = 262144;

    // An empty factory is replaced by a default one.
    explicit DataFileReader(const ValueFactoryHandle& factory = ValueFactoryHandle());
    virtual ~DataFileReader() = default;
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;

    // Opens the file and reads its header into the descriptions; the second
    // name is the label file that only the mixed-array reader uses.
    virtual void open(const StrAsc& file_name, const StrAsc& second_file_name) = 0;
    // Reloads what a reader keeps of the file's layout; base: nothing.
    virtual void prepare();
    // Closes the file and forgets the descriptions (records made from them
    // stay valid); base: empties the descriptions.
    virtual void close();
    // Remembers the position and the signatures of the header and of the
    // first data block (at most 1024 bytes), then closes the file.
    virtual void suspend() = 0;
    // Reopens the file; false when it was not suspended, cannot be reopened
    // or its header changed. restarted tells whether reading starts again at
    // the first record (the first block changed or the file got shorter).
    virtual bool resume(bool& restarted) = 0;
    // A new record over the key's description. DataFileException 4 for a key
    // without description.
    virtual RecordHandle make_record(uint4 key);
    // Reads the next record of the key into record; the flags, when given,
    // receive the record's file and remove marks. A ReadStatus.
    virtual int read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4 key) = 0;
    // Whether the last time stamp read wrote midnight as 24:00; base: false.
    virtual bool stamps_use_2400();
    virtual bool has_time_stamps();      // base: true
    virtual bool has_record_numbers();   // base: true
    virtual int8 get_header_len() = 0;
    // The 16-bit signature (seed 0xAAAA) of the header bytes.
    virtual uint2 get_header_sig() = 0;
    // The file's length less the header's.
    virtual int8 get_data_len() = 0;
    // The position less the header's length.
    virtual int8 get_data_pos() = 0;
    // Moves to the offset within the data; with align, back to the start of
    // the record that holds it.
    virtual void seek_data(int8 offset, bool align) = 0;
    // To the start of the last record: seek_data(data length - 1, align), or
    // to 0 for a file without data. The key is for readers of several tables.
    virtual void seek_last(uint4 key);
    // Appends an entry per record from the position to the end, or until
    // abort is set. next_record_no, when given, numbers files that store no
    // record numbers and is left one past the last number.
    virtual void index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no) = 0;
    // Appends a value named by the text ("column(2,3)", Veyra::Broker::ValueName)
    // with data type 0 to the description of the smallest key.
    // DataFileException 4 when there is none.
    virtual void add_value_desc(const char* name);

    int4 get_file_kind() const { return file_kind; }
    void set_file_kind(int4 kind) { file_kind = kind; }
    const descriptions_type& get_descriptions() const { return descriptions; }
    const ValueFactoryHandle& get_value_factory() const { return factory; }

protected:
    descriptions_type descriptions;
    ValueFactoryHandle factory;
    int4 file_kind = 0;
};

using DataFileReaderHandle = Tev::SharedPtr<DataFileReader>;
using DataFileReaderMaker = std::function<DataFileReaderHandle(int4 kind, const ValueFactoryHandle& factory)>;

// A new reader for files of the kind (datafiles/data_file_kind.h), not yet
// opened; empty for a kind without a reader.
DataFileReaderHandle new_data_file_reader(int4 kind, const ValueFactoryHandle& factory);

// Recognises the file's kind, makes its reader (through make_reader), stores
// the kind in it and opens it with both names. DataFileException 1 when the
// file cannot be opened, 2 for a kind without a reader (unknown, printable,
// binary); what open throws passes on and the reader is released.
DataFileReaderHandle make_data_file_reader(const StrAsc& file_name, const ValueFactoryHandle& factory,
                                           const StrAsc& second_file_name,
                                           const DataFileReaderMaker& make_reader = new_data_file_reader);

} // namespace Veyra::Broker
