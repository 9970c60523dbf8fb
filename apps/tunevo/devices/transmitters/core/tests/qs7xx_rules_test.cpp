// The transmitters' rules as tables: the alignment against values worked out
// by hand from the documented formula (a small Python script with the same
// constants), the reading of the GPS settings and the page's fields, the
// reports, the terminal's command bytes and the maps' path.
#include "apps/tunevo/devices/transmitters/core/qs7xx_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Transmitters;

// Covers the three cases of D (negative, positive, zero) each for north, south and the equator, so
// every azimuth rule is reached.
TEST(Qs7xxRules, AlignmentFollowsTheReference)
{
    // The first four rows share one elevation: the declination and the side of the satellite's
    // meridian change only the azimuth. With D = 30 in place of -30 the azimuth is mirrored about
    // south, 221.93 against 138.07.
    const struct {
        double latitude, longitude, altitude, declination;
        int satellite, sign;
        double azimuth, elevation;
        const char* why;
    } rows[] = {
        {40, -105, 1600, 0, qs7xx_east_satellite, qs7xx_declination_east, 138.06989481, 36.7872246668,
         "D = -30, north: A0 + 180"},
        {40, -105, 1600, 2, qs7xx_east_satellite, qs7xx_declination_west, 140.06989481, 36.7872246668,
         "2 West adds 2"},
        {40, -105, 1600, 2, qs7xx_east_satellite, qs7xx_declination_east, 136.06989481, 36.7872246668,
         "2 East takes 2"},
        {40, -105, 1600, 0, qs7xx_west_satellite, qs7xx_declination_east, 221.93010519, 36.7872246668,
         "West: D = 30, north: A0 + 180"},
        {0, -60, 0, 0, qs7xx_east_satellite, qs7xx_declination_east, 270, 73.0786693334, "equator, D > 0"},
        {0, -90, 0, 0, qs7xx_east_satellite, qs7xx_declination_east, 90, 73.0786693334, "equator, D < 0"},
        {-20, -75, 100, 0, qs7xx_east_satellite, qs7xx_declination_east, 360, 67.4890203931, "D = 0, south"},
        {20, -75, 100, 0, qs7xx_east_satellite, qs7xx_declination_east, 180, 67.4890203932, "D = 0, north"},
        {0, -75, 0, 0, qs7xx_east_satellite, qs7xx_declination_east, 0, 89.99999999999407, "D = 0 on the equator: A0"},
        {-33.9, -150, 50, 0, qs7xx_east_satellite, qs7xx_declination_east, 81.5002045504, 8.8468327079,
         "D < 0, south: -A0"},
        {-33.9, 18.4, 50, 0, qs7xx_east_satellite, qs7xx_declination_east, 271.897867992, 5.83367286846,
         "D > 0, south: 360 - A0"},
        {41.752, -111.8322, 1402.5, 0, qs7xx_east_satellite, qs7xx_declination_east, 131.64013711, 31.7665497017,
         "the stand-in's fix"},
    };
    for (const auto& row : rows) {
        const Alignment result = alignment(row.latitude, row.longitude, row.altitude, row.declination, row.satellite,
                                           row.sign);
        // The tolerance absorbs the rounding of the written values, yet 0 and 360 stay different:
        // the southern row with D = 0 demands 360. A not-a-number result fails too.
        EXPECT_NEAR(result.azimuth, row.azimuth, 1e-6) << row.why;
        EXPECT_NEAR(result.elevation, row.elevation, 1e-6) << row.why;
    }
}

// Goes through both readers: the one for settings, which accepts a unit after the number, and the
// one for fields, which does not.
TEST(Qs7xxRules, GpsSettingsAndFieldsRead)
{
    // Each text is given to both functions. "No GPS Fix yet" is neither the no-fix text nor a
    // number, and "12.345678901" shows the rounding to seven digits.
    const struct {
        const char* text;
        bool no_fix;
        const char* field;   // nullptr: no number
    } rows[] = {
        {"No GPS Fix", true, nullptr},   {"no gps fix", true, nullptr},  {"NO GPS FIX", true, nullptr},
        {"No GPS Fix yet", false, nullptr}, {"41.7520", false, "41.752"}, {"-111.8322", false, "-111.8322"},
        {"1402.5", false, "1402.5"},     {"12.345678901", false, "12.34568"}, {"", false, nullptr},
        {"abc", false, nullptr},         {"1402.5 m", false, "1402.5"},  {" 7 ", false, "7"},
        {"nan", false, nullptr},         {"-inf", false, nullptr},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(is_no_gps_fix(row.text), row.no_fix) << row.text;
        const auto field = position_field_text(row.text);
        // value_or() turns a missing number into "none", so such a row fails as a comparison that
        // names its text instead of throwing and ending the test.
        if (row.field == nullptr)
            EXPECT_FALSE(field) << row.text;
        else
            EXPECT_EQ(field.value_or("none"), row.field) << row.text;
    }

    // What the user types: a half-typed sign or point is no number yet.
    const struct {
        // "1,5" is refused because the classic locale takes no comma as decimal sign, while "-.5"
        // and "1e2" are complete numbers. The value of a refused row is not compared.
        const char* text;
        bool number;
        double value;
    } fields[] = {
        {"-", false, 0}, {".", false, 0},  {"-.", false, 0}, {"", false, 0},    {"1,5", false, 0},
        {"-.5", true, -0.5}, {"40", true, 40}, {"1e2", true, 100}, {"nan", false, 0}, {"inf", false, 0},
    };
    for (const auto& row : fields) {
        const auto value = field_number(row.text);
        EXPECT_EQ(value.has_value(), row.number) << row.text;
        // An EXPECT that fails lets the test go on, so the value is read only when there is one.
        if (value && row.number) {
            EXPECT_DOUBLE_EQ(*value, row.value) << row.text;
        }
    }
}

// Checks the filled texts by fragments with their markup, which ties each number to its place in
// the table.
TEST(Qs7xxRules, ReportsShowSixDigits)
{
    // The alignment is written out rather than calculated, so a failure here points to the report
    // and not to the formula.
    const std::string report(alignment_report(40, -105, 1600, {138.06989481, 36.7872246668}).c_str());
    EXPECT_NE(report.find("<td>138.07 degrees</td>"), std::string::npos) << report;
    EXPECT_NE(report.find("<td>36.7872 degrees</td>"), std::string::npos) << report;
    // Whole numbers appear without a decimal point or trailing zeros.
    EXPECT_NE(report.find("<td>40 by -105 at 1600 meters</td>"), std::string::npos) << report;

    const std::string missing(no_position_report("No fix available").c_str());
    EXPECT_NE(missing.find("<pre>No fix available</pre>"), std::string::npos) << missing;
    // The placeholder must be gone, not merely joined by the status text.
    EXPECT_EQ(missing.find("%1%"), std::string::npos);
}

// Compares complete strings, so a missing carriage return or a changed prefix fails.
TEST(Qs7xxRules, CommandsAreWholeWrites)
{
    const struct {
        Qs7xxCommand command;
        const char* bytes;
    } rows[] = {
        {Qs7xxCommand::read_audit_log, "RAL\r"},
        {Qs7xxCommand::clear_timed_buffer, "CTB\r"},
        {Qs7xxCommand::clear_random_buffer, "CRB\r"},
        {Qs7xxCommand::read_status, "RST\rLTXS\r"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(qs7xx_command_bytes(row.command), row.bytes);
    // Four bytes for "RST" and five for "LTXS", each with its carriage return.
    EXPECT_EQ(qs7xx_command_bytes(Qs7xxCommand::read_status).size(), 9u);

    EXPECT_EQ(qs7xx_buffer_bytes(false, u"HELLO 1"), "RDT=HELLO 1\r");
    EXPECT_EQ(qs7xx_buffer_bytes(true, u"x"), "TDT=x\r");
    // An empty text must not leave a bare prefix and carriage return to be sent, for either
    // buffer.
    EXPECT_EQ(qs7xx_buffer_bytes(false, u""), "");
    EXPECT_EQ(qs7xx_buffer_bytes(true, u""), "");
    // U+00E9 fits in one byte and is kept, U+20AC does not and becomes '?'. The '?' also ends the
    // hex escape before it, as it is no hex digit.
    EXPECT_EQ(qs7xx_buffer_bytes(false, u"\u00e9\u20ac"), "RDT=\xe9?\r");
}

// A folder with and without its closing separator must give the same path.
TEST(Qs7xxRules, MapsLieInTheLibrary)
{
    // The backslash row checks both the conversion and that the closing separator is not doubled;
    // the empty row must stay relative.
    const struct {
        const char* folder;
        const char* path;
    } rows[] = {
        {"/opt/lib", "/opt/lib/qs740/misc/index.htm"},
        {"/opt/lib/", "/opt/lib/qs740/misc/index.htm"},
        {"C:\\lib\\", "C:/lib/qs740/misc/index.htm"},
        {"", "qs740/misc/index.htm"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(qs7xx_maps_path(row.folder), row.path) << row.folder;
}
