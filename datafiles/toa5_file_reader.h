// Veyra::Broker::Toa5FileReader and Veyra::Broker::Toa6FileReader: the
// logger's comma-separated text data files with a header of four (TOA5) or
// five (TOA6) lines, one table each (key 0).
//
//   1 environment: "TOA5" or "TOA6", station, model, serial number,
//     operating-system version, program name, program signature, table
//   2 field names: "TIMESTAMP" first when the file has time stamps, then
//     "RECORD" when it has record numbers; then the value columns, in the
//     value-name syntax ("name(2,3)")
//   3 units, 4 processing: one field per column
//   5 (TOA6) data types: one per column, "IEEE4", "ASCII(16)", ... (text
//     after a blank ignored)
//   then one line per record: the quoted time stamp, the record number, the
//   values (numbers plain or as the quoted words NaN, Inf, -Inf; texts and
//   stamps quoted).
//
// TOA5 takes the data types from a table-definition file named by open's
// second argument, or else from the first data line (plain numbers and the
// special words are doubles, stamp-like texts stamps, other texts strings of
// max(64, 10 x their length) characters). TOA6 reads quoted fields with
// backslash escapes and skips data lines whose first field begins with "#".
// Header texts are UTF-8.
#pragma once

#include "datafiles/text_file_reader.h"

namespace Veyra::Broker {

class Toa5FileReader : public TextFileReader {
public:
    explicit Toa5FileReader(const ValueFactoryHandle& factory = ValueFactoryHandle());

    // DataFileException 1 when the file cannot be opened, 3 for a malformed
    // header (or a header-only file without a table definition), 5 when the
    // table-definition file cannot be read or lacks the table or a column.
    // The reader is closed after any failure.
    void open(const StrAsc& file_name, const StrAsc& table_def_file) override;
    // Whether the last time stamp read wrote midnight as 24:00.
    bool stamps_use_2400() override;

protected:
    Toa5FileReader(const ValueFactoryHandle& factory, bool toa6);

private:
    void read_header(const StrAsc& file_name, const StrAsc& table_def_file);

    bool toa6;
};

// open as for TOA5, without a table-definition file (the second name is not
// used). An unknown type name throws std::invalid_argument "Unknown data type
// specified", a malformed escape in the header std::invalid_argument "invalid
// escape sequence in string" or "invalid unicode sequence in string"; the
// reader is closed.
class Toa6FileReader : public Toa5FileReader {
public:
    explicit Toa6FileReader(const ValueFactoryHandle& factory = ValueFactoryHandle());
};

} // namespace Veyra::Broker
