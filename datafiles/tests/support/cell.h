// One value of a given data type over a record of its own, for the tests of
// the value classes: set its stored bytes, run an operation, look at the
// bytes again.
#pragma once

#include "datafiles/record.h"
#include "datafiles/value_types.h"
#include "foundation/number_format.h"

#include <string>

namespace Tev::Testing {

class Cell {
public:
    // A value of the code; a string of `characters` bytes for code 11.
    explicit Cell(uint4 code, uint4 characters = 1);

    Veyra::Broker::Value& value() const { return *record->get_values().front(); }
    template <typename T>
    T& as() const
    {
        return dynamic_cast<T&>(value());
    }

    void set_bytes(const std::string& bytes);
    void set_hex(const std::string& hex);
    std::string hex() const;

    std::string text() const;            // format on a byte stream, default arguments
    std::string wide_text_utf8() const;  // format on a wide stream, as UTF-8
    std::string json() const;            // format_json
    std::string to_json() const;         // the text of to_json's value
    std::string binary_hex() const;      // write_binary

    Veyra::Broker::RecordDescHandle desc;
    Tev::SharedPtr<Veyra::Broker::Record> record;
};

} // namespace Tev::Testing
