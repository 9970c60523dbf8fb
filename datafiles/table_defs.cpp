/*
 * Loads a table-definition file whole into a packet, then parses it front to back into table and
 * field objects that can be searched by name and subscripts. Each read takes bytes from the
 * packet's current position, so the order of the reads is the file layout and cannot be changed on
 * its own. Lookups go from table name to field name and then to the run of elements that covers
 * the requested one.
 */
#include "datafiles/table_defs.h"

#include "datafiles/table_desc.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/packet.h"
#include "foundation/trace.h"

#include <limits>
#include <stdexcept>

namespace Tev::Pelgram::Bmp5TableDefHelpers {

namespace {

StrUni read_text(Packet& message)
{
    StrAsc text;
    message.read_asciiz(text);
    return StrUni(text, true);
}

int8 read_nanoseconds(Packet& message)
{
    // Two statements fix the order of the reads; within one expression the compiler could take the
    // nanoseconds first.
    int8 seconds = message.read_uint4();
    int8 nanoseconds = message.read_uint4();
    // The seconds are already 64 bits wide here, so even 4294967295 of them fit: about 4.29e18
    // against a limit of about 9.22e18.
    return seconds * 1000000000LL + nanoseconds;
}

bool run_holds(const FieldDef& field, uint4 index)
{
    // Added in 64 bits so that a run ending near 4294967295 does not wrap. Begin 5 with size 3
    // holds 5, 6 and 7; size 0 holds nothing.
    return index >= field.begin_index && uint8(index) < uint8(field.begin_index) + field.piece_size;
}

bool same_name(const StrUni& a, const StrUni& b) { return a.compare(b, false) == 0; }

} // namespace

bool FieldDef::read(Packet& message)
{
    uint1 type = message.read_byte();
    if (type == 0)
        return false;
    data_type = type & 0x7F;
    read_only = (type & 0x80) != 0;
    name = read_text(message);
    message.read_byte(); // reserved
    processing = read_text(message);
    units = read_text(message);
    description = read_text(message);
    begin_index = message.read_uint4();
    piece_size = message.read_uint4();
    // Needed because TableDef::read reuses one object for every entry of a table.
    dimensions.clear();
    for (uint4 size; (size = message.read_uint4()) != 0;)
        dimensions.push_back(size);
    return true;
}

bool FieldDef::holds_element(const std::vector<uint4>& subscripts) const
{
    bool string_field = data_type == 11 && !dimensions.empty();
    if (!string_field)
        return run_holds(*this, Veyra::Broker::linear_index(subscripts, dimensions) + 1);
    // The first character of the string, over every dimension.
    std::vector<uint4> first_char = subscripts;
    // Missing subscripts become 1 and surplus ones are cut. With dimensions {3, 16} and subscript
    // {2} this gives {2, 1}, linear index 17; over {3} alone the same string is 2.
    first_char.resize(dimensions.size() - 1, 1);
    first_char.push_back(1);
    if (run_holds(*this, Veyra::Broker::linear_index(first_char, dimensions) + 1))
        return true;
    // The string itself, over the dimensions before its length.
    std::vector<uint4> outer(dimensions.begin(), dimensions.end() - 1);
    return run_holds(*this, Veyra::Broker::linear_index(subscripts, outer) + 1);
}

bool TableDef::read(Packet& message)
{
    name = read_text(message);
    table_size = message.read_uint4();
    time_type = message.read_byte();
    time_into = read_nanoseconds(message);
    interval = read_nanoseconds(message);
    fields.clear();
    for (FieldDef field; field.read(message);)
        fields.push_back(field);
    return true;
}

const FieldDef* TableDef::find_field(const StrUni& field_name, const std::vector<uint4>& subscripts) const
{
    for (const FieldDef& field : fields)
        if (same_name(field.name, field_name) && field.holds_element(subscripts))
            return &field;
    return nullptr;
}

void read_table_defs(TableDefs& tables, const StrUni& file_name)
{
    Packet contents;
    {
        FilePtr file(open_file(file_name, StrUni(u"rb")));
        if (!file) {
            Tev::Win32::OsException failure("tdf file open failed");
            TEV_TRACE(datafiles, "%s", failure.what());
            throw failure;
        }
        int8 length = long_file_length(file.get());
        // A packet counts its bytes in 32 bits.
        if (length < 0 || length > int8(std::numeric_limits<uint4>::max()))
            throw Stream::ReadException();
        contents.add_file(file.get(), uint4(length));
    }
    uint1 version = contents.read_byte();
    if (version != 1) {
        TEV_TRACE(datafiles, "invalid TDF version: %d", int(version));
        throw std::invalid_argument("invalid TDF version");
    }
    tables.clear();
    while (contents.whats_left() > 0) {
        // A fresh object per pass, stored only once read returns, so an exception drops the
        // unfinished table.
        TableDef table;
        table.read(contents);
        tables.push_back(std::move(table));
    }
}

const TableDef* find_table(const TableDefs& tables, const StrUni& table_name)
{
    for (const TableDef& table : tables)
        if (same_name(table.name, table_name))
            return &table;
    return nullptr;
}

} // namespace Tev::Pelgram::Bmp5TableDefHelpers
