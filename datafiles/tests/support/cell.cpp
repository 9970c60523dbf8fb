/*
 * Builds a record holding a single value and turns the results of that value's operations into
 * plain strings that tests can compare. Bytes go in through set_bytes or set_hex, and the readers
 * work on the record's current storage, so a change made through value() shows in the next hex().
 */
#include "datafiles/tests/support/cell.h"

#include "foundation/strings.h"
#include "testsupport/hex.h"

#include <sstream>
#include <stdexcept>

namespace Tev::Testing {

// Text needs one column per character, v(1) to v(n), which Record joins into one string; other
// codes get a single column and ignore the count. For text the count must be at least 1, since
// value() takes the front value.
Cell::Cell(uint4 code, uint4 characters) : desc(new Veyra::Broker::RecordDesc(u"st", u"tb"))
{
    for (uint4 i = 1; i <= (code == TevAscii ? characters : 1); ++i) {
        Veyra::Broker::ValueDescHandle value(new Veyra::Broker::ValueDesc);
        value->name = StrUni(u"v");
        value->data_type = code;
        if (code == TevAscii)
            value->subscripts = {i};
        desc->values.push_back(value);
    }
    Veyra::Broker::ValueFactory factory;
    record.bind(new Veyra::Broker::Record(desc, factory));
}

void Cell::set_bytes(const std::string& bytes)
{
    // Record::set ignores extra bytes, so a wrong length is caught here.
    if (bytes.size() != record->get_storage_len())
        throw std::invalid_argument("a cell's bytes must fill its record");
    record->set(0, 0, 0, bytes.data(), uint4(bytes.size()));
}

void Cell::set_hex(const std::string& hex) { set_bytes(bytes_from_hex(hex)); }

std::string Cell::hex() const { return hex_of(record->get_storage(), record->get_storage_len()); }

std::string Cell::text() const
{
    OStrAscStream out;
    value().format(out);
    return out.str().to_string();
}

std::string Cell::wide_text_utf8() const
{
    OStrUniStream out;
    value().format(out);
    return out.str().to_utf8().to_string();
}

std::string Cell::json() const
{
    OStrAscStream out;
    value().format_json(out);
    return out.str().to_string();
}

std::string Cell::to_json() const
{
    OStrAscStream out;
    value().to_json()->format(out);
    return out.str().to_string();
}

std::string Cell::binary_hex() const
{
    StrBin out;
    value().write_binary(out);
    return hex_of(out.data(), out.length());
}

} // namespace Tev::Testing
