// The QS7xx satellite transmitters without the toolkit: the section
// "QS740", the antenna's azimuth and elevation for a position and satellite,
// the alignment page's report texts and the reading of its fields, the
// terminal's command bytes, and the file of the magnetic variance maps.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <string>
#include <string_view>

namespace Transmitters {

using Tev::StrAsc;

inline constexpr const char* qs7xx_model = "QS743/QS740/QS718";

enum Qs7xxText : uint4 {
    qs7xx_terminal = 1,
    qs7xx_read_audit_log = 2,
    qs7xx_clear_timed_buffer = 3,
    qs7xx_clear_random_buffer = 4,
    qs7xx_send_timed_buffer = 5,
    qs7xx_send_random_buffer = 6,
    qs7xx_send_buffer_content = 7,
    qs7xx_alignment = 8,
    qs7xx_align_to_satellite = 9,
    qs7xx_latitude = 10,
    qs7xx_longitude = 11,
    qs7xx_altitude = 12,
    qs7xx_declination = 13,
    qs7xx_east = 14,
    qs7xx_west = 15,
    qs7xx_waiting = 16,
    qs7xx_report = 17,
    qs7xx_no_position = 18,
    qs7xx_variance_maps = 19,
    qs7xx_read_status = 20,
    // Beyond the page's own: the maps' file is not in the library.
    qs7xx_maps_missing = 101,
};
// The section "QS740".
const Tev::LocalStringLoader& qs7xx_strings();
void register_qs7xx_section();

// The settings the alignment page reads.
inline constexpr uint2 qs7xx_latitude_setting = 28;
inline constexpr uint2 qs7xx_longitude_setting = 29;
inline constexpr uint2 qs7xx_altitude_setting = 30;
inline constexpr uint2 qs7xx_gps_status_setting = 31;

// The satellites' data and the declination's sign of the page's choices.
inline constexpr int qs7xx_east_satellite = 75;
inline constexpr int qs7xx_west_satellite = 135;
inline constexpr int qs7xx_declination_east = -1;
inline constexpr int qs7xx_declination_west = 1;

struct Alignment {
    double azimuth = 0;     // degrees, the declination applied
    double elevation = 0;   // degrees
};
// The antenna's alignment at latitude, longitude (degrees), altitude
// (meters) with the magnetic declination (degrees) for the satellite's
// longitude offset (75 East, 135 West) and the declination's sign (-1 East,
// 1 West). Impossible geometry gives not-a-number, never an error.
Alignment alignment(double latitude, double longitude, double altitude, double declination, int satellite,
                    int declination_sign);

// Whether a GPS setting's text says there is no fix (any case).
bool is_no_gps_fix(std::string_view text);
// A setting's text as the position field shows it: the number it starts
// with (a unit may follow), seven significant digits; nothing when the text
// starts with no number.
std::optional<std::string> position_field_text(std::string_view setting_text);
// A field's text as a number: the whole text, white space aside, in the
// classic form; nothing otherwise (empty, "-", ".", "12abc").
std::optional<double> field_number(std::string_view text);

// The report (the section's text 17) for these inputs and their alignment.
StrAsc alignment_report(double latitude, double longitude, double altitude, const Alignment& result);
// The no-position message (text 18) around the status text.
StrAsc no_position_report(std::string_view status);

enum class Qs7xxCommand { read_audit_log, clear_timed_buffer, clear_random_buffer, read_status };
// The bytes of a fixed command, sent in one write.
std::string qs7xx_command_bytes(Qs7xxCommand command);
// The bytes of a "Send to" button: prefix, the text, a carriage return; none
// for an empty text. The text goes as 8-bit characters (others become '?').
std::string qs7xx_buffer_bytes(bool timed, std::u16string_view text);

// The variance maps' page of the library folder, with "/" separators.
std::string qs7xx_maps_path(std::string_view library_folder);

} // namespace Transmitters
