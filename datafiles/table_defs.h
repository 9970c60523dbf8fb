// Table-definition files: a binary list of a logger's tables with, for each
// field, its data-type code, name, processing, units, description and array
// shape. The text data-file readers take the types and string lengths of
// their columns from one when the file itself does not carry them.
//
// Layout (integers unsigned and big-endian; texts 8-bit UTF-8, each ended by
// a 0 byte):
//   byte version (1); then table entries up to the end of the file exactly:
//   table:  text name; uint4 table size; byte time type;
//           uint4 time-into seconds, uint4 nanoseconds;
//           uint4 interval seconds, uint4 nanoseconds;
//           field entries, ended by a type byte of 0
//   field:  byte type (bit 7 read-only, bits 0-6 the data-type code, not 0);
//           text name; byte reserved; text processing; text units;
//           text description; uint4 begin index (1-based linear index of the
//           first element described); uint4 piece size (elements described);
//           uint4 dimension sizes, first to last, ended by a uint4 0
// One field of a table may be described by several entries of the same name,
// each holding a run of the array's elements.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <deque>
#include <vector>

class Packet;

namespace Tev::Pelgram::Bmp5TableDefHelpers {

class FieldDef {
public:
    virtual ~FieldDef() = default;

    uint1 data_type = 0;    // a code of the loggers' file-format type list
    bool read_only = false;
    StrUni name;
    StrUni processing;
    StrUni units;
    StrUni description;
    uint4 begin_index = 0;  // 1-based linear index of the first element described
    uint4 piece_size = 0;   // the number of elements described
    std::vector<uint4> dimensions;

    // Reads one entry; false, having used the 0 type byte, at the end of a
    // table's field list. Stream::ReadException when the bytes end inside it.
    bool read(Packet& message);

    // Whether this entry describes the element with these subscripts. For a
    // string field (whose last dimension is its length) the element is the
    // string: its first character's index over all dimensions, or its index
    // over the dimensions without the length, lies in the run.
    bool holds_element(const std::vector<uint4>& subscripts) const;
};

class TableDef {
public:
    StrUni name;
    uint1 time_type = 0;    // the following three are kept as they are
    uint4 table_size = 0;
    int8 time_into = 0;     // nanoseconds
    int8 interval = 0;      // nanoseconds
    std::deque<FieldDef> fields;

    // Reads one table entry with its fields; true once it is read.
    // Stream::ReadException when the bytes end inside it (the fields read so
    // far stay).
    bool read(Packet& message);

    // The first field entry of that name (letter case ignored) that holds
    // the element; null when none does.
    const FieldDef* find_field(const StrUni& field_name, const std::vector<uint4>& subscripts) const;
};

using TableDefs = std::vector<TableDef>;

// Replaces the list with the tables of the file, in file order. Throws
// Tev::Win32::OsException "tdf file open failed" when the file cannot be
// opened, std::invalid_argument "invalid TDF version" when its first byte is
// not 1 (the list untouched), and Stream::ReadException when it ends inside
// a table entry: the complete tables before it stay in the list, nothing of
// the one cut off.
void read_table_defs(TableDefs& tables, const StrUni& file_name);

// The table of that name (letter case ignored); null when there is none.
const TableDef* find_table(const TableDefs& tables, const StrUni& table_name);

} // namespace Tev::Pelgram::Bmp5TableDefHelpers
