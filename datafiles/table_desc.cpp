/*
 * Decodes table and column descriptions from a message and turns array subscripts into linear
 * positions. TableDesc::read takes the table's numbers and a column count, then lets one
 * ColumnDesc per column decode itself by the layout that the message type selects. Element runs
 * end up as a count and a 1-based start, the form holds_index tests. The first failed read ends
 * decoding with false, and what was decoded before it stays in the objects.
 */
#include "datafiles/table_desc.h"

#include "foundation/number_format.h"
#include "transport/messaging_message.h"

namespace Veyra::Broker {

namespace {

bool is_string_type(uint4 data_type) { return data_type == Tev::TevAscii || data_type == Tev::TevAsciiZ; }

} // namespace

// With dimensions {2, 3}, subscripts {2, 1} give 0 * 1 + 1 * 3 = 3. The lone subscript {2} serves
// both dimensions: 1 * 1 + 1 * 3 = 4. When there are more subscripts than dimensions the leading
// ones are ignored, since the walk starts at the last.
uint4 linear_index(const std::vector<uint4>& subscripts, const std::vector<uint4>& dimensions)
{
    // Unsigned arithmetic: figures from a peer may wrap, never trap.
    uint8 index = 0, stride = 1;
    std::size_t next = subscripts.size();
    for (std::size_t d = dimensions.size(); d-- > 0;) {
        uint8 subscript = 1;
        if (next > 0)
            subscript = subscripts[--next];
        else if (!subscripts.empty())
            subscript = subscripts.front();
        index += (subscript - 1) * stride;
        stride *= dimensions[d];
    }
    return uint4(index);
}

bool ColumnDesc::read(Tev::Messaging::Message& message)
{
    // Both layouts append to these lists, so a second read would otherwise add to the first.
    dimensions.clear();
    pieces.clear();
    switch (message.get_message_type()) {
    case 404:
        return read_404(message);
    case 431:
        return read_431(message);
    default:
        return false;
    }
}

bool ColumnDesc::read_404(Tev::Messaging::Message& message)
{
    uint4 dimension_count;
    if (!message.read_wstr(name) || !message.read_uint4(data_type) || !message.read_uint4(modifying_cmd) ||
        !message.read_wstr(units) || !message.read_wstr(process) || !message.read_uint4(dimension_count))
        return false;
    if (dimension_count == 0) {
        pieces.push_back({1, 1});
        return true;
    }
    if (dimension_count != 1)
        return false;
    uint4 size, start;
    if (!message.read_uint4(size) || !message.read_uint4(start))
        return false;
    pieces.push_back({size, start});
    if (size > 1 && !is_string_type(data_type)) {
        // Size 4 from start 3 ends at element 6, which becomes the dimension. The 64-bit sum shows
        // an end past 32 bits instead of wrapping.
        uint8 last = uint8(start) + size - 1;
        if (last > 0xFFFFFFFFu)
            return false;
        if (last != 0)
            dimensions.push_back(uint4(last));
    }
    return true;
}

bool ColumnDesc::read_431(Tev::Messaging::Message& message)
{
    uint4 dimension_count;
    if (!message.read_wstr(name) || !message.read_wstr(description) || !message.read_uint4(data_type) ||
        !message.read_uint4(modifying_cmd) || !message.read_wstr(units) || !message.read_wstr(process) ||
        !message.read_uint4(dimension_count))
        return false;
    bool is_string = is_string_type(data_type);
    // Keeps the final size after the loop, which for a string column is its length.
    uint4 last_size = 0;
    for (uint4 i = 0; i < dimension_count; ++i) {
        if (!message.read_uint4(last_size))
            return false;
        bool is_length = is_string && i + 1 == dimension_count;
        if (last_size != 0 && !is_length)
            dimensions.push_back(last_size);
    }
    if (is_string) {
        // Without its length a string column cannot be split into strings.
        if (dimension_count == 0 || last_size == 0)
            return false;
        // Cannot be 0 here, which the division of the run counts below relies on.
        string_len = last_size;
    }
    uint4 run_count;
    if (!message.read_uint4(run_count))
        return false;
    for (uint4 r = 0; r < run_count; ++r) {
        uint4 count, subscript_count;
        if (!message.read_uint4(count) || !message.read_uint4(subscript_count))
            return false;
        std::vector<uint4> subscripts;
        for (uint4 i = 0; i < subscript_count; ++i) {
            uint4 subscript;
            if (!message.read_uint4(subscript))
                return false;
            subscripts.push_back(subscript);
        }
        if (is_string) {
            if (subscripts.empty())
                return false;
            subscripts.pop_back();
            // With length 16, 48 characters from subscripts {2, 1} over dimensions {5} become 3
            // strings starting at index 2.
            count /= string_len;
        }
        pieces.push_back({count, linear_index(subscripts, dimensions) + 1});
    }
    uint4 unused;
    return message.read_uint4(unused);
}

bool ColumnDesc::holds_index(uint4 index) const
{
    // Subtracting after the start test avoids the overflow that start + count could have.
    for (const Piece& piece : pieces)
        if (piece.start <= index && index - piece.start < piece.count)
            return true;
    return false;
}

bool TableDesc::find_column(ColumnDescHandle& column, const StrUni& wanted) const
{
    column.clear();
    for (const ColumnDescHandle& candidate : columns) {
        if (candidate->name.length() == wanted.length() && candidate->name.compare(wanted, false) == 0) {
            column = candidate;
            return true;
        }
    }
    return false;
}

bool TableDesc::read(Tev::Messaging::Message& message)
{
    uint4 column_count;
    if (!message.read_int8(number_a) || !message.read_uint4(number_b) || !message.read_uint4(number_c) ||
        !message.read_uint4(column_count))
        return false;
    // The list is not emptied first, so reading twice into one object joins both results.
    for (uint4 i = 0; i < column_count; ++i) {
        ColumnDescHandle column(new ColumnDesc);
        if (!column->read(message))
            return false;
        columns.push_back(column);
    }
    return true;
}

} // namespace Veyra::Broker
