// Veyra::Broker::Toa1FileReader: the older comma-separated text data files of
// the loggers, "TOACI1", "TOAQR1" (also spelt "TOAQRI") and "TOARI1", one
// table each (key 0).
//
//   1 environment: the type, station, table
//   2 field names: "TMSTAMP", "RECNBR", then the value columns in the
//     value-name syntax
//   then one line per record: time stamp, record number, values.
//
// There are no units, processing or type lines: the data types come from a
// table-definition file named by open's second argument, or else from the
// first data line (plain numbers and quoted NaN, INF, -INF are floats,
// stamp-like texts stamps, other texts strings of 64 characters). Every
// record has a time stamp and a record number. Alignment moves to the start
// of the line that holds the offset; a key other than 0 reads as a failure
// (4).
#pragma once

#include "datafiles/text_file_reader.h"

namespace Veyra::Broker {

class Toa1FileReader : public TextFileReader {
public:
    explicit Toa1FileReader(const ValueFactoryHandle& factory = ValueFactoryHandle());

    // DataFileException 1 when the file cannot be opened, 3 for a malformed
    // header (or a header-only file without a table definition), 5 when the
    // table-definition file cannot be read or lacks the table or a column.
    // The reader is closed after any failure.
    void open(const StrAsc& file_name, const StrAsc& table_def_file) override;
};

} // namespace Veyra::Broker
