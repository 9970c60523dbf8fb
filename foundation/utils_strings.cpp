#include "foundation/utils_strings.h"

#include "foundation/veyratools_strings.h"

namespace Tev::UtilsStrings {

namespace {

const LocalStringLoader::EnglishRow english[] = {
    {file_read_error, "File read error", nullptr},
    {file_write_error, "File write error", nullptr},
    {unable_to_create_dir, "Unable to create %1% directory", "%1% is the directory path"},
    {not_a_directory, "%1% is not a directory", "%1% is the path"},
    {temp_file_failed, "temporary file creation failed", nullptr},
    {xml_header_unparsable, "Unable to parse the XML header in the file", nullptr},
    {environment_fields, "invalid number of fields in the environment line", nullptr},
    {invalid_file_type, "invalid file type specified", nullptr},
    {station_names_differ, "the station names don't match", nullptr},
    {table_names_differ, "the table names don't match", nullptr},
    {column_count_differs, "the number of columns doesn't match", nullptr},
    {column_names_differ, "some column names don't match", nullptr},
    {model_numbers_differ, "the model numbers don't match", nullptr},
    {serial_numbers_differ, "the serial numbers don't match", nullptr},
    {os_versions_differ, "the OS versions don't match", nullptr},
    {program_names_differ, "the program names don't match", nullptr},
    {program_signatures_differ, "the program signatures don't match", nullptr},
    {units_count_vs_columns, "the number of units strings doesn't match the columns count", nullptr},
    {field_units_differ, "the units for field %1% don't match", "%1% is the field name"},
    {process_count_differs, "the number of process strings doesn't match", nullptr},
    {process_count_vs_columns, "the number of process strings doesn't match the columns count", nullptr},
    {units_count_differs, "the number of units strings doesn't match", nullptr},
    {field_process_differs, "the process strings for field %1% don't match", "%1% is the field name"},
    {data_type_count_differs, "the number of data types doesn't match", nullptr},
    {data_types_differ, "one or more data types don't match", nullptr},
    {invalid_target_header, "invalid target header", nullptr},
    {format_not_expected, "the existing format, %1%, is not the same as the expected format, %2%",
     "%1% is the existing file format, %2% the expected one"},
    {file_larger_than, "the file is larger than %1% bytes", "%1% is the size limit in bytes"},
    {0, nullptr, nullptr},
};

} // namespace

const char* const section_name = "Tev::UtilsStrings";

void supply_texts() { Veyratools::supply_texts(section_name, english); }

const StrAsc& get_string(uint4 id)
{
    supply_texts();
    return Veyratools::section(section_name).get_string(id);
}

StrAsc format(uint4 id, std::initializer_list<const char*> arguments)
{
    supply_texts();
    return Veyratools::section(section_name).format(id, arguments);
}

} // namespace Tev::UtilsStrings
