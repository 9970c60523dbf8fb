// A server's own description of a table: Veyra::Broker::TableDesc with its
// Veyra::Broker::ColumnDesc list. A column may be an array, described by its
// dimension sizes and by runs of elements it holds; a string column keeps its
// string length apart from its dimensions.
//
// Table layout (the body of a table-definitions answer after its transaction
// number and outcome; numbers big-endian):
//   int8 number_a; uint4 number_b; uint4 number_c; uint4 column count;
//   the columns, each in the layout of the message type being read:
// 404:  wstr name; uint4 data type; uint4 modifying command; wstr units;
//       wstr process; uint4 d (0 or 1); for d = 1: uint4 size s, uint4 start b.
//       One run {count 1, start 1} for d = 0, {s, b} for d = 1; a numeric
//       column with s > 1 has the one dimension b + s - 1.
// 431:  wstr name; wstr description; uint4 data type; uint4 modifying command;
//       wstr units; wstr process; uint4 d; d x uint4 sizes; uint4 run count m;
//       m x {uint4 element count c; uint4 k; k x uint4 subscripts of the run's
//       first element}; uint4 (not used). Zero sizes are dropped. A string
//       column (11, 16) must carry its string length as its last size and at
//       least one subscript per run: the length leaves the dimensions for
//       string_len, each run drops its last subscript and counts c / length
//       strings. A run starts at linear_index(subscripts, dimensions) + 1.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <vector>

namespace Tev::Messaging {
class Message;
}

namespace Veyra::Broker {

// The 0-based position of an element in an array of the given dimension
// sizes: the sum over the dimensions of (subscript - 1) times the product of
// the sizes after it, dimensions and subscripts both walked from the last;
// when the subscripts run out the first one is used again (a missing list
// counts as subscript 1).
uint4 linear_index(const std::vector<uint4>& subscripts, const std::vector<uint4>& dimensions);

class ColumnDesc {
public:
    // A run of elements: count elements from the 1-based linear start index.
    struct Piece {
        uint4 count = 0;
        uint4 start = 0;
        bool operator==(const Piece&) const = default;
    };

    StrUni name;
    StrUni description;
    uint4 data_type = 1;
    uint4 modifying_cmd = 0;
    StrUni units;
    StrUni process;
    std::vector<uint4> dimensions;
    std::vector<Piece> pieces;
    uint4 string_len = 1;

    // Reads the layout of the message's type (404 or 431; any other type,
    // a message that ends early, or a column the notes above refuse gives false).
    bool read(Tev::Messaging::Message& message);

    // Whether the 1-based linear index lies in one of the runs.
    bool holds_index(uint4 index) const;

private:
    bool read_404(Tev::Messaging::Message& message);
    bool read_431(Tev::Messaging::Message& message);
};

using ColumnDescHandle = Tev::SharedPtr<ColumnDesc>;

class TableDesc {
public:
    explicit TableDesc(const StrUni& name = StrUni()) : name(name) {}

    StrUni name;
    int8 number_a = 0;
    uint4 number_b = 0;
    uint4 number_c = 0;
    std::vector<ColumnDescHandle> columns;

    // The first column whose name equals name without regard to case; column
    // is emptied first.
    bool find_column(ColumnDescHandle& column, const StrUni& name) const;

    // Appends each column read; false at the first one that fails.
    bool read(Tev::Messaging::Message& message);
};

using TableDescHandle = Tev::SharedPtr<TableDesc>;

} // namespace Veyra::Broker
