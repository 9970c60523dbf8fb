/*
 * Works out where an antenna must point for a position and a satellite, and turns text into
 * numbers and numbers into text around that calculation. A GPS setting's text goes through
 * position_field_text() to become a field's text, field_number() reads such a text back, and
 * alignment() takes the numbers and gives the result alignment_report() prints. The terminal's
 * byte strings and the maps' path are built separately. Numbers are read and written in the
 * classic locale, so the decimal sign is a point on every machine. The string section, built once,
 * is the only lasting state.
 */
#include "apps/tunevo/devices/transmitters/core/qs7xx_rules.h"

#include "foundation/number_format.h"

#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

using Tev::LocalStringLoader;

namespace Transmitters {

namespace {

// The placeholders are filled by position: in the report, %1% to %5% are azimuth, elevation,
// latitude, longitude and altitude, the order in which alignment_report() passes them. Reordering
// one side alone would show values under the wrong heading.
const LocalStringLoader::EnglishRow qs7xx_table[] = {
    {qs7xx_terminal, "Terminal", nullptr},
    {qs7xx_read_audit_log, "Read Audit Log", nullptr},
    {qs7xx_clear_timed_buffer, "Clear Timed Buffer", nullptr},
    {qs7xx_clear_random_buffer, "Clear Random Buffer", nullptr},
    {qs7xx_send_timed_buffer, "Send to Timed Buffer", nullptr},
    {qs7xx_send_random_buffer, "Send to Random Buffer", nullptr},
    {qs7xx_send_buffer_content, "Send Buffer Content", nullptr},
    {qs7xx_alignment, "Alignment", nullptr},
    {qs7xx_align_to_satellite, "Align to Satellite:", nullptr},
    {qs7xx_latitude, "Transmitter Latitude:", nullptr},
    {qs7xx_longitude, "Transmitter Longitude:", nullptr},
    {qs7xx_altitude, "Transmitter Altitude:", nullptr},
    {qs7xx_declination, "Magnetic Declination:", nullptr},
    {qs7xx_east, "East", nullptr},
    {qs7xx_west, "West", nullptr},
    {qs7xx_waiting, "<p>Waiting for GPS coordinates from the transmitter.</p>", nullptr},
    {qs7xx_report,
     "<h1>Antenna Alignment</h1>\n<table>\n  <tr>\n    <td><b>Azimuth:</b></td>\n    <td>%1% degrees</td>\n  </tr>\n"
     "  <tr>\n    <td><b>Elevation:</b></td>\n    <td>%2% degrees</td>\n  </tr>\n  <tr>\n"
     "    <td><b>Coordinates:</b></td>\n    <td>%3% by %4% at %5% meters</td>\n  </tr>\n</table>",
     nullptr},
    {qs7xx_no_position,
     "<p>The GPS position is not available:</p>\n<pre>%1%</pre>\n<p>If you know the coordinates of the tranmitter "
     "and its elevation, you can enter these\nmanually.</p>",
     nullptr},
    {qs7xx_variance_maps, "Magnetic Variance Maps", nullptr},
    {qs7xx_read_status, "Read Status", nullptr},
    {qs7xx_maps_missing, "The magnetic variance maps are not in the device library: %1%", nullptr},
    {0, nullptr, nullptr},
};

// The constants as the transmitters' documentation gives them.
constexpr double degrees_to_radians = 0.017453292519944444;
constexpr double half_pi = 1.570796326795;
constexpr double pi = 3.14159265359;
// Kilometers, as is the orbit's radius; altitudes arrive in meters and are divided by 1000 before
// they are added.
constexpr double earth_radius_km = 6378;
constexpr double orbit_radius_km = 42163;

// The precision counts significant digits, not decimals: 138.06989481 with 6 gives "138.07".
std::string general_number(double value, unsigned precision)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    Tev::float_to_stream(out, value, precision);
    return out.str();
}

// The result is a view into the caller's text, so it must not outlive it. The casts keep bytes
// above 127 from reaching isspace() as negative values, which it does not allow.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Built at the first call and never deleted, so references to it stay valid until the process
// ends, even while other statics are destroyed.
const LocalStringLoader& qs7xx_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "QS740", qs7xx_table);
    return *section;
}

// Asks for the section only so that it is built now, not when the first text is needed.
void register_qs7xx_section() { qs7xx_strings(); }

Alignment alignment(double latitude, double longitude, double altitude, double declination, int satellite,
                    int declination_sign)
{
    const double phi = latitude;
    // Longitudes west are negative and the satellite's figure is positive: 75 with -105 gives -30,
    // a transmitter west of the satellite's meridian.
    const double D = satellite + longitude;
    const double d = D * degrees_to_radians;
    const double c = std::sin(half_pi - phi * degrees_to_radians) * std::cos(d);
    // atan(x / sqrt(1 - x * x)) is the arcsine of x, used again for A0. At x = 1 the division
    // gives infinity and atan a quarter turn, so overhead on the equator still has a result.
    const double a = std::atan(c / std::sqrt(1 - c * c));
    const double b = a + half_pi;
    const double q = std::sin(d) / std::sin(b);
    const double A0 = std::atan(q / std::sqrt(1 - q * q)) / degrees_to_radians;
    const double R = altitude / 1000 + earth_radius_km;
    const double g = half_pi - b;
    const double u = R / std::sin(g);
    const double K = orbit_radius_km - u;
    const double L = std::sqrt(u * u - R * R);
    const double t = pi - g;
    const double M = std::sqrt(L * L + K * K - std::cos(t) * 2 * L * K);
    const double r = std::sin(t) / M * K;

    Alignment result;
    result.elevation = -std::atan(r / std::sqrt(1 - r * r)) / degrees_to_radians;

    // The rules in their order: a later one that applies wins.
    double A = A0;
    // An arcsine lies between -90 and 90 degrees, so the signs of D and of the latitude must pick
    // the quadrant. At latitude 40 with D = -30, A0 is about -41.93 and the azimuth 138.07.
    if (D < 0) {
        if (phi > 0)
            A = A0 + 180;
        else if (phi < 0)
            A = -A0;
    }
    if (D > 0) {
        if (phi < 0)
            A = 360 - A0;
        else if (phi > 0)
            A = A0 + 180;
    }
    // On the satellite's own meridian A0 is 0, and the antenna looks due south from the north and
    // due north, given as 360, from the south.
    if (D == 0) {
        if (phi > 0)
            A = 180;
        else if (phi < 0)
            A = 360;
    }
    // On the equator q is 1 or -1 up to rounding, and a hair beyond that makes A0 not-a-number;
    // fixed values of 270 and 90 avoid depending on it.
    if (phi == 0) {
        if (D > 0)
            A = 270;
        else if (D < 0)
            A = 90;
    }
    if (D == 0 && phi == 0)
        A = A0;
    result.azimuth = A + declination_sign * declination;
    return result;
}

// The whole text must match, so "No GPS Fix yet" or a surrounding blank gives false. Only the
// input is lowered, which is why the constant must stay in lower case.
bool is_no_gps_fix(std::string_view text)
{
    static constexpr std::string_view no_fix = "no gps fix";
    if (text.size() != no_fix.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != no_fix[i])
            return false;
    return true;
}

std::optional<std::string> position_field_text(std::string_view setting_text)
{
    // The transmitter's texts carry their unit ("1402.5 m"): the number at
    // the start is the value.
    // An empty text is no position, not the point at 0, 0.
    const std::string text(trimmed(setting_text));
    if (text.empty())
        return std::nullopt;
    double value = 0;
    try {
        value = Tev::str_to_double(text.c_str(), std::locale::classic(), true);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    // Texts such as "nan" or "-inf" must not end up in a field as a position.
    if (!std::isfinite(value))
        return std::nullopt;
    return general_number(value, 7);
}

// Stricter than position_field_text(): "1402.5 m" is refused here because nothing may follow the
// number. The value is looked at only after a successful read.
std::optional<double> field_number(std::string_view text)
{
    const std::string whole(trimmed(text));
    double value = 0;
    if (whole.empty() || !Tev::read_whole_double(whole.c_str(), std::locale::classic(), value) ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The azimuth is printed as given, with the declination already in it. The temporary strings live
// until format() has returned, so their pointers hold for the call.
StrAsc alignment_report(double latitude, double longitude, double altitude, const Alignment& result)
{
    return qs7xx_strings().format(qs7xx_report, {general_number(result.azimuth, 6).c_str(),
                                                 general_number(result.elevation, 6).c_str(),
                                                 general_number(latitude, 6).c_str(),
                                                 general_number(longitude, 6).c_str(),
                                                 general_number(altitude, 6).c_str()});
}

StrAsc no_position_report(std::string_view status)
{
    const std::string text(status);
    return qs7xx_strings().format(qs7xx_no_position, {text.c_str()});
}

// Each command ends in a carriage return, and read_status carries two of them in one string. A
// value outside the enumeration gives no bytes.
std::string qs7xx_command_bytes(Qs7xxCommand command)
{
    switch (command) {
    case Qs7xxCommand::read_audit_log:
        return "RAL\r";
    case Qs7xxCommand::clear_timed_buffer:
        return "CTB\r";
    case Qs7xxCommand::clear_random_buffer:
        return "CRB\r";
    case Qs7xxCommand::read_status:
        return "RST\rLTXS\r";
    }
    return {};
}

// Characters below 256 go out as the byte of the same value, so U+00E9 becomes E9 and the euro
// sign '?'. A character stored as a surrogate pair gives two '?'.
std::string qs7xx_buffer_bytes(bool timed, std::u16string_view text)
{
    if (text.empty())
        return {};
    std::string bytes = timed ? "TDT=" : "RDT=";
    for (char16_t c : text)
        bytes += c < 256 ? static_cast<char>(c) : '?';
    bytes += '\r';
    return bytes;
}

// Backslashes are turned before the last character is checked, so "C:\lib\" already ends in "/"
// and gets no second one. An empty folder gives a relative path, not one starting at the root.
std::string qs7xx_maps_path(std::string_view library_folder)
{
    std::string path(library_folder);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "qs740/misc/index.htm";
}

} // namespace Transmitters
