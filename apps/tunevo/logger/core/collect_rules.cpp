/*
 * Turns the choices of a data collection page into a logger query and into names for the files
 * that receive the data. A page would ask start_enabled whether its values can be used, then have
 * configure_query set format and mode on the query. File names are built in steps:
 * station_for_files picks the station, data_file_name cleans both device-supplied names through
 * file_name_part, and free_data_path joins the folder and steps aside for existing files. Apart
 * from the text table, which is created once, nothing here keeps state between calls.
 */
#include "apps/tunevo/logger/core/collect_rules.h"

#include "foundation/file_system.h"
#include "veyra/device/logger_query_ex.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace PanelDataCollectHelpers {

namespace {

// Each row pairs an id with its English text and an optional note on the placeholder. The table is
// handed over without a length, so the row with id 0 has to stay last.
const Tev::LocalStringLoader::EnglishRow data_collect_table[] = {
    {collect_destination, "Destination Directory:", nullptr},
    {collect_choose_destination, "Choose the Data Collection Destination", nullptr},
    {collect_mode_label, "Collect Mode:", nullptr},
    {collect_all_data, "All Data", nullptr},
    {collect_date_range_text, "Date Range", nullptr},
    {collect_recent_interval, "Most Recent Interval", nullptr},
    {collect_recent_records, "Most Recent Records", nullptr},
    {collect_file_format, "File Format:", nullptr},
    {collect_format_toa5, "Comma Separated Values (TOA5)", nullptr},
    {collect_format_xml, "TEV-XML", nullptr},
    {collect_format_tob1, "Binary (TOB1)", nullptr},
    {collect_begin_date, "Begin Date:", nullptr},
    {collect_end_date, "End Date:", nullptr},
    {collect_interval, "Interval:", nullptr},
    {collect_records_count, "Records Count:", nullptr},
    {collect_selected, "Selected", nullptr},
    {collect_file_name, "File Name", nullptr},
    {collect_view, "&View", nullptr},
    {collect_view_destination, "View &Destination Directory", nullptr},
    {collect_start, "&Start", nullptr},
    {collect_started, "Collection was started", nullptr},
    {collect_aborted, "Collection was aborted", nullptr},
    {collect_collected, "Collected %1% records", "%1% is the number of records"},
    {collect_complete, "Complete with %1% records", "%1% is the number of records"},
    {collect_table_name, "Table Name", nullptr},
    {collect_status, "Status", nullptr},
    {collect_open_failed, "File open failed: \"%1%\"", "%1% is the system's reason"},
    {0, nullptr, nullptr},
};

} // namespace

const Tev::LocalStringLoader& data_collect_strings()
{
    // Created on first use and never deleted, so the reference stays valid even for code that runs
    // while the program shuts down.
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "Data Collection", data_collect_table);
    return *section;
}

void configure_query(Veyra::Device::LoggerQueryEx& query, const CollectParameters& parameters)
{
    // The format is set before the mode is looked at, so a query may already carry the new format
    // when a bad mode or value throws.
    switch (parameters.format) {
    case format_toa5:
    case format_tob1:
    case format_xml:
        query.set_file_format(uint4(parameters.format), 3);
        break;
    default:
        throw std::invalid_argument("invalid file format");
    }
    switch (parameters.mode) {
    case mode_all_data:
        query.set_collect_all();
        break;
    case mode_date_range:
        query.set_date_range(parameters.begin, parameters.end);
        break;
    case mode_recent_interval:
        query.set_backfill_interval(parameters.interval_ms);
        break;
    case mode_recent_records:
        // The count is checked while it is still wide, because the cast below keeps only 32 bits:
        // 4294967297 would become 1 and quietly collect a single record. Passing 0 relies on the
        // query to throw; the cast is not meant to be reached then.
        if (parameters.records_count <= 0 || parameters.records_count > std::numeric_limits<uint4>::max())
            query.set_max_records(0);   // refuses with its own text
        query.set_max_records(uint4(parameters.records_count));
        break;
    default:
        throw std::invalid_argument("invalid collect mode");
    }
}

bool selected_by_default(const StrUni& table)
{
    for (const char16_t* name : {u"Public", u"Status", u"DataTableInfo"}) {
        if (table.compare(StrUni(name), false) == 0)
            return false;
    }
    return true;
}

bool start_enabled(bool has_destination, bool any_selected, const CollectParameters& parameters)
{
    if (!has_destination || !any_selected)
        return false;
    switch (parameters.mode) {
    case mode_date_range:
        // Stricter than the query, which refuses only a begin later than the end: equal dates keep
        // Start off.
        return parameters.begin < parameters.end;
    case mode_recent_interval:
        return parameters.interval_ms > 0;
    case mode_recent_records:
        return parameters.records_count > 0;
    default:
        // Collecting all data needs no value. A mode that no choice has also ends up here, and is
        // refused only by configure_query.
        return true;
    }
}

StrUni station_for_files(const StrUni& setting_text, const StrUni& model_no)
{
    return setting_text.length() ? setting_text : model_no;
}

StrAsc file_name_part(const StrUni& name)
{
    StrUni part(name);
    for (uint4 i = 0; i < part.length(); ++i) {
        if (part[i] == u'/' || part[i] == u'\\' || part[i] == 0)
            part[i] = u'_';
    }
    StrAsc text = part.to_utf8_joined();
    // Checked after the replacement, which leaves dots alone: "../x" has become ".._x" and is
    // still refused. A find result at or past the length means not found, so single dots pass.
    if (text.find("..") < text.length())
        throw std::invalid_argument("invalid file name");
    return text;
}

// For station "CR1" and table "Hourly" the name starts "CR1_Hourly_". The time stops at the
// minute, so two collections within one minute get the same name, which free_data_path then sorts
// out.
StrAsc data_file_name(const StrUni& station, const StrUni& table, const Tev::ZirDate& start)
{
    StrAsc name = file_name_part(station);
    name += "_";
    name += file_name_part(table);
    name += "_";
    start.format(name, "%Y-%m-%dT%H-%M.dat");
    return name;
}

StrAsc join_folder(const StrAsc& folder, const StrAsc& name)
{
    StrAsc path(folder);
    // An empty folder adds no slash, so the name stays relative instead of pointing to the root.
    if (path.length() && path.last() != '/')
        path += "/";
    path += name;
    return path;
}

// Only looks for a free path and doesn't create the file, so the caller has to create it before
// asking again for the same name.
StrAsc free_data_path(const StrAsc& folder, const StrAsc& name)
{
    StrAsc path = join_folder(folder, name);
    if (!Tev::file_exists(path))
        return path;
    StrAsc stem(name);
    StrAsc extension;
    // The last dot counts, so dots in a station name stay in the stem: "v1.5_T.dat" becomes
    // "v1.5_T_2.dat". Without a dot the number simply goes at the end.
    uint4 dot = stem.rfind(".");
    if (dot < stem.length()) {
        extension = stem.sub(dot);
        stem.cut(dot);
    }
    for (uint4 number = 2;; ++number) {
        StrAsc numbered(stem);
        numbered += "_";
        numbered += std::to_string(number).c_str();
        numbered += extension;
        path = join_folder(folder, numbered);
        if (!Tev::file_exists(path))
            return path;
    }
}

} // namespace PanelDataCollectHelpers
