// Veyra::Broker::ValueName: the parts of a value's name as people and files
// write it, "station.table.column(i,j)".
//
//  - Split at the dots before any "(": with two or three dots and at least
//    three non-empty parts, station, table, and the rest as the column (so a
//    column name may hold one dot); with one dot, table and column; with none,
//    the column alone. Any other shape (empty parts, a leading dot, more dots)
//    keeps the text after the last dot as the column, the part before it as
//    the table and everything earlier as the station.
//  - Station and table lose white space at both ends, the column at its start.
//  - Subscripts: "(" then decimal numbers separated by "," with white space
//    allowed around each, up to ")"; anything after ")" is ignored. A list the
//    text cuts off keeps the numbers completed before the end. Any other
//    character in the list, an empty subscript, or a number beyond 32 bits is
//    a syntax error, as are an empty column name and a station without table.
//  - The column name is the text before "(" without trailing white space;
//    subscripted_name is it followed by the subscripts in normal form "(2,3)".
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <exception>
#include <vector>

namespace Veyra::Broker {

class ValueName {
public:
    class exc_invalid_syntax : public std::exception {
    public:
        const char* what() const noexcept override { return "Invalid value name syntax"; }
    };

    // Both parse the text and throw exc_invalid_syntax when it is malformed;
    // the 8-bit form is UTF-8.
    explicit ValueName(const StrUni& text);
    explicit ValueName(const char* utf8_text);

    void parse(const StrUni& text);

    const StrUni& get_full_name() const { return full_name; }
    const StrUni& get_station_name() const { return station_name; }
    const StrUni& get_table_name() const { return table_name; }
    const StrUni& get_subscripted_name() const { return subscripted_name; }
    const StrUni& get_column_name() const { return column_name; }
    const std::vector<uint4>& get_subscripts() const { return subscripts; }

private:
    StrUni full_name;
    StrUni station_name;
    StrUni table_name;
    StrUni subscripted_name;
    StrUni column_name;
    std::vector<uint4> subscripts;
};

} // namespace Veyra::Broker
