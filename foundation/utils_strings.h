// The string section "Tev::UtilsStrings" of the shared library: the texts of
// the file helpers and of the data-file header checks, by number.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

#include <initializer_list>

namespace Tev::UtilsStrings {

// The text of an id (translated once a language is loaded).
const StrAsc& get_string(uint4 id);
// Hands the English table to the shared library's sections.
void supply_texts();

enum : uint4 {
    file_read_error = 1,
    file_write_error = 2,
    unable_to_create_dir = 4,         // %1% the folder
    not_a_directory = 5,              // %1% the path
    temp_file_failed = 6,
    xml_header_unparsable = 9,
    environment_fields = 10,
    invalid_file_type = 11,
    station_names_differ = 12,
    table_names_differ = 13,
    column_count_differs = 14,
    column_names_differ = 15,
    model_numbers_differ = 16,
    serial_numbers_differ = 17,
    os_versions_differ = 18,
    program_names_differ = 19,
    program_signatures_differ = 20,
    units_count_vs_columns = 21,
    field_units_differ = 22,          // %1% the field
    process_count_differs = 23,
    process_count_vs_columns = 24,
    units_count_differs = 25,
    field_process_differs = 26,       // %1% the field
    data_type_count_differs = 27,
    data_types_differ = 28,
    invalid_target_header = 29,
    format_not_expected = 30,         // %1% the existing format, %2% the expected one
    file_larger_than = 31,            // %1% the limit in bytes
};

// The text of an id (translated when a language is loaded) with %1%, %2% ...
// filled by the arguments in order.
StrAsc format(uint4 id, std::initializer_list<const char*> arguments = {});

} // namespace Tev::UtilsStrings
