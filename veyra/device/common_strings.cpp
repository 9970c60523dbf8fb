#include "veyra/device/common_strings.h"

#include "foundation/veyratools_strings.h"
#include "veyra/device/device_base.h"

namespace Veyra::Device {

namespace {

const Tev::LocalStringLoader::EnglishRow common_english[] = {
    {1, "success", nullptr},
    {2, "communication failed", nullptr},
    {3, "communication is disabled", nullptr},
    {4, "blocked by datalogger security", nullptr},
    {5, "the server has invalid table definitions for the datalogger", nullptr},
    {6, "aborted because of user action", nullptr},
    {7, "the datalogger is locked for another operation", nullptr},
    {8, "the server has no tables for this datalogger", nullptr},
    {9, "file I/O failed", nullptr},
    {10, "an invalid collect area name was specified", nullptr},
    {11, "the device was shut down", nullptr},
    {12, "an invalid file name was specified", nullptr},
    {13, "network is locked", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow sender_english[] = {
    {1, "success", nullptr},
    {2, "datalogger communication is disabled", nullptr},
    {3, "missing the destination file name", nullptr},
    {4, "invalid file name", nullptr},
    {5, "datalogger resource error", nullptr},
    {6, "datalogger compile failure", nullptr},
    {7, "datalogger communication failed", nullptr},
    {8, "datalogger permission denied", nullptr},
    {9, "the network map is locked", nullptr},
    {10, "the datalogger root directory is full", nullptr},
    {11, "the file is incompatible with the datalogger", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow controller_english[] = {
    {1, "success", nullptr},
    {2, "datalogger communication is disabled", nullptr},
    {3, "datalogger communication failed", nullptr},
    {4, "blocked by datalogger security or the datalogger is busy with the file or file system", nullptr},
    {5, "insufficient datalogger resources", nullptr},
    {6, "invalid file name", nullptr},
    {7, "unsupported file control command", nullptr},
    {8, "harvex datalogger locked", nullptr},
    {9, "harvex network map is locked", nullptr},
    {10, "the datalogger root directory is full", nullptr},
    {11, "the file cannot be deleted because the datalogger program has it open", nullptr},
    {12, "the device cannot be formatted because the datalogger has one or more files open", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow stats_english[] = {
    {1, "no program running", nullptr},
    {2, "program running", nullptr},
    {3, "compile error", nullptr},
    {4, "program stopped", nullptr},
    {5,
     "Running Program: %1%\nRun on Power Up Program: %2%\nProgram State: %3%\nCompile Time: %4%\nOS Version: "
     "%5%\n====================\n%6%",
     nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow logger_query_english[] = {
    {1, "wrong datalogger security code", nullptr},
    {2, "communication with the datalogger failed", nullptr},
    {3, "communication with the datalogger is disabled", nullptr},
    {4, "the specified table name does not exist", nullptr},
    {5, "the logger table definitions have changed", nullptr},
    {6, "there are not enough server resources for the query", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow logger_query_file_english[] = {
    {1, "success", nullptr},
    {2, "file open failed", nullptr},
    {3, "the query was interrupted", nullptr},
    {4, "cannot append to the file", nullptr},
    {5, "cannot write to the file", nullptr},
    {6, "temporary table created", nullptr},
    {7, "some data collected", nullptr},
    {8, "all data collected", nullptr},
    {9, "file mark created", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow clock_english[] = {
    {1, "station clock checked", nullptr},
    {2, "station clock set", nullptr},
    {3, "communication failed", nullptr},
    {4, "communication disabled", nullptr},
    {5, "blocked by station security", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow comm_resource_english[] = {
    {1, "the device has been shut down", nullptr},
    {2, "communication has been disabled", nullptr},
    {3, "this transaction is not supported for the device", nullptr},
    {4, "the device cannot be reached", nullptr},
    {5, "maximum time on-line has been exceeded", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow variable_setter_english[] = {
    {1, "The variable was set", nullptr},
    {2, "The variable is read-only", nullptr},
    {3, "Invalid table name specified", nullptr},
    {4, "Invalid column name specified", nullptr},
    {5, "Invalid array subscript specified", nullptr},
    // Two spaces after "column", as the translations have it.
    {6, "Invalid column  data type or conversion error", nullptr},
    {7, "Communication with the datalogger failed", nullptr},
    {8, "Communication with the datalogger is disabled", nullptr},
    {9, "Blocked by datalogger security", nullptr},
    {10, "The Harvex server has invalid table definitions", nullptr},
    {11, "An invalid device name was specified", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow variable_getter_english[] = {
    {1, "invalid table name", nullptr},
    {2, "invalid field name", nullptr},
    {3, "invalid array subscript", nullptr},
    {0, nullptr, nullptr},
};

// Entries by the sender's outcome; the others' texts come from the device base.
const Tev::LocalStringLoader::EnglishRow program_sender_english[] = {
    {1, "succeeded", nullptr},
    {2, "another transaction is already in progress for this station", nullptr},
    {3, "the program name specified is invalid", nullptr},
    {4, "the server does not have enough resources to buffer the program file", nullptr},
    {5, "communication with the datalogger failed", nullptr},
    {7, "the datalogger failed to compile the program", nullptr},
    {8, "the security code specified does not give rights to send the file", nullptr},
    {12, "the specified file cannot be opened", nullptr},
    {14, "there is not enough space on the logger to store or buffer the file", nullptr},
    {15, "the network is locked by another client", nullptr},
    {16, "the send attempt was aborted", nullptr},
    {17, "failed to get the datalogger table definitions", nullptr},
    {18, "the datalogger file is inaccessible", nullptr},
    {19, "the datalogger root directory is full", nullptr},
    {20, "the file is incompatible with the datalogger", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow logger_query_ex_english[] = {
    {1, "timed out waiting for client record acknowledgements", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow overrider_english[] = {
    {1, "Another override transaction is already active for the device", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow table_resetter_english[] = {
    {1, "The table was reset", nullptr},
    {2, "communication failed", nullptr},
    {3, "communication is disabled", nullptr},
    {4, "the specified table does not exist", nullptr},
    {5, "invalid datalogger security code", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow table_defs_refresher_english[] = {
    {1, "invalid table name", nullptr},
    {2, "already retrieving table definitions", nullptr},
    {3, "the network is locked", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const char* const section_common = "Veyra::Device::CommonStrings";
const char* const section_file_sender = "Veyra::Device::FileSender";
const char* const section_file_controller = "Veyra::Device::FileController";
const char* const section_program_stats = "Veyra::Device::ProgramStatsGetter";
const char* const section_logger_query = "Veyra::Device::LoggerQuery";
const char* const section_logger_query_file = "Veyra::Device::LoggerQueryFile";
const char* const section_settings_overrider = "Veyra::Device::SettingsOverrider";
const char* const section_clock_setter = "Veyra::Device::ClockSetter";
const char* const section_table_resetter = "Veyra::Device::TableResetter";
// Spelt as the section list has it.
const char* const section_table_defs_refresher = "Veyra::Devcice::TableDefsRefresher";
const char* const section_comm_resource_manager = "Veyra::Device::CommResourceManager";
const char* const section_variable_setter = "Veyra::Device::VariableSetter";
const char* const section_variable_getter = "Veyra::Device::VariableGetterStrings";
const char* const section_program_file_sender = "Veyra::Device::ProgramFileSender";
const char* const section_logger_query_ex = "Veyra::Device::LoggerQueryEx";

void supply_texts()
{
    Tev::Veyratools::supply_texts(section_common, common_english);
    Tev::Veyratools::supply_texts(section_file_sender, sender_english);
    Tev::Veyratools::supply_texts(section_file_controller, controller_english);
    Tev::Veyratools::supply_texts(section_program_stats, stats_english);
    Tev::Veyratools::supply_texts(section_logger_query, logger_query_english);
    Tev::Veyratools::supply_texts(section_logger_query_file, logger_query_file_english);
    Tev::Veyratools::supply_texts(section_settings_overrider, overrider_english);
    Tev::Veyratools::supply_texts(section_clock_setter, clock_english);
    Tev::Veyratools::supply_texts(section_table_resetter, table_resetter_english);
    Tev::Veyratools::supply_texts(section_table_defs_refresher, table_defs_refresher_english);
    Tev::Veyratools::supply_texts(section_comm_resource_manager, comm_resource_english);
    Tev::Veyratools::supply_texts(section_variable_setter, variable_setter_english);
    Tev::Veyratools::supply_texts(section_variable_getter, variable_getter_english);
    Tev::Veyratools::supply_texts(section_program_file_sender, program_sender_english);
    Tev::Veyratools::supply_texts(section_logger_query_ex, logger_query_ex_english);
}

const Tev::LocalStringLoader& section(const char* name)
{
    supply_texts();
    return Tev::Veyratools::section(name);
}

void format_outcome_text(std::ostream& out, uint4 outcome, std::initializer_list<OutcomeText> texts)
{
    Veyra::format_outcome_text(out, outcome, texts, {&section, &DeviceBase::format_failure});
}

const StrAsc& CommonStrings::get(uint4 id)
{
    return section(section_common).get_string(id);
}

} // namespace Veyra::Device
