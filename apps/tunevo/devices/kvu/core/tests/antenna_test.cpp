// The antenna dialog's arithmetic and the declination grid.
#include "apps/tunevo/devices/kvu/core/antenna.h"
#include "apps/tunevo/manage_os/os_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

using namespace DevKvu;

namespace {

// Renders the result as the page the user would see, so the tests cover rounding, units and the
// warning as well as the numbers. The text is copied out before the temporary document goes away.
std::string html(const antenna_orientation& result)
{
    return DevKvu::ManageOsHelpers::html_text(*orientation_document(result)).to_string();
}

bool shows(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

} // namespace

// Checks displayed text, to one decimal with a trailing zero dropped ("168"). Declination is added
// to the azimuth only: 138.3 with 7.98 shows 146.3, and the elevation stays 34.5. A satellite
// below the horizon, at -52.3, brings the warning. On the equator at -75.2 the azimuth formula
// becomes 0/0, hence NAN, while the elevation is 90.
TEST(KvuAntenna, OrientationTextsFollowTheFormulas)
{
    struct Case {
        double latitude, longitude, altitude;
        std::size_t satellite;
        double declination;
        const char* azimuth;
        const char* elevation;
        bool warning;
    } cases[] = {
        {40, -105, 1600, 0, 0, "138.3\xc2\xb0", "34.5\xc2\xb0", false},
        {40, -105, 1600, 1, 0, "224.4\xc2\xb0", "33.1\xc2\xb0", false},
        {40, 60, 0, 1, 0, "205.7\xc2\xb0", "-52.3\xc2\xb0", true},
        {40, -105, 1600, 0, 7.98, "146.3\xc2\xb0", "34.5\xc2\xb0", false},
        {40, -105, 1600, 0, -7.98, "130.3\xc2\xb0", "34.5\xc2\xb0", false},
        {52, 0, 0, 3, 0, "168\xc2\xb0", "29.8\xc2\xb0", false},
        {0, -105, 0, 0, 0, "90\xc2\xb0", "55.3\xc2\xb0", false},
        {0, -75.2, 0, 0, 0, "NAN\xc2\xb0", "90\xc2\xb0", false},
    };
    for (const Case& c : cases) {
        const std::string page =
            html(orient_antenna(c.latitude, c.longitude, c.altitude, satellite_table[c.satellite], c.declination));
        const std::string what = std::to_string(c.latitude) + "," + std::to_string(c.longitude) + " " + page;
        // The search includes the cell tags, so the whole cell must match and a longer number
        // containing the same digits does not pass.
        EXPECT_TRUE(shows(page, std::string("<td>") + c.azimuth + "</td>")) << what;
        EXPECT_TRUE(shows(page, std::string("<td>") + c.elevation + "</td>")) << what;
        // Comparing with c.warning also checks that the warning is absent when it should be.
        EXPECT_EQ(shows(page, "<p>\n<strong><font color=\"red\">Warning"), c.warning) << what;
        EXPECT_TRUE(shows(page, "Azimuth:")) << what;
        EXPECT_TRUE(shows(page, "Tilt angle of the antenna from the horizon.")) << what;
    }
}

TEST(KvuAntenna, MatchesAnIndependentRenderingOfTheFormulasOverManyPositions)
{
    // The same formulas written out again with the values the satellites
    // sit at; positions from a fixed pseudo-random walk.
    unsigned seed = 12345;
    // A linear congruential step: the unsigned product wraps by definition, so the walk is the
    // same on every platform with 32-bit unsigned. Bits 8 to 23 give 0 to 65535, which maps 0 to
    // low and 65535 to high.
    auto next = [&seed](double low, double high) {
        seed = seed * 1103515245u + 12345u;
        return low + (high - low) * double((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 500; ++i) {
        // The initializers run from left to right, so each pass draws latitude, longitude,
        // altitude and declination in that order. Reordering them changes every position tested.
        const double lat = next(-80, 80), lon = next(-180, 180), alt = next(0, 4000), d = next(-20, 20);
        const satellite& s = satellite_table[std::size_t(i) % satellite_count];
        const double rad = 3.14159265358979 / 180.0;
        // The altitude is divided by 1000 to match height_km. The ratio compares the observer's
        // distance from the earth's centre with the satellite's, and stays below 1 for any
        // positive height.
        const double ratio = (alt / 1000 + 6378) / (s.height_km + alt / 1000 + 6378);
        const double dl = (lon - s.longitude) * rad;
        // The cosine of the angle, seen from the earth's centre, between the position and the
        // point below the satellite. It is 1 directly underneath.
        const double c = std::cos(dl) * std::cos(lat * rad);
        const double azimuth = 180 + std::atan(std::tan(dl) / std::sin(lat * rad)) / rad + d;
        // The square root is the sine of that same angle. The result turns negative once c falls
        // below ratio, which is when the satellite is under the horizon.
        const double elevation = std::atan((c - ratio) / std::sqrt(1 - c * c)) / rad;
        const auto got = orient_antenna(lat, lon, alt, s, d);
        // The tolerance is in degrees and leaves room for small differences in constants and
        // rounding between the two calculations.
        EXPECT_NEAR(got.azimuth, azimuth, 1e-4) << lat << "," << lon;
        EXPECT_NEAR(got.elevation, elevation, 1e-4) << lat << "," << lon;
    }
}

// Fixed expected numbers catch a mistake that the C++ rendering above might share with the code
// under test. The rows use satellites 0 to 4 and both hemispheres, so reordering satellite_table
// breaks them.
TEST(KvuAntenna, AgreesWithAnIndependentPythonRenderingAtRandomPositions)
{
    // Written by a short Python program of the same formulas (math.radians
    // for the conversion) over seeded random positions.
    struct Case {
        double latitude, longitude, altitude;
        std::size_t satellite;
        double declination, azimuth, elevation;
    } cases[] = {
        {3.517, 110.409, 3842.0, 0, -8.41, 229.599813, -84.251175},
        {42.577, 73.519, 2645.5, 1, -15.59, 205.701144, -45.376723},
        {-75.69, -41.698, 2985.6, 2, -9.9, 253.507161, -6.965270},
        {0.256, -65.723, 3385.3, 3, 17.81, 107.877528, 6.118817},
        {-15.745, 179.441, 248.8, 4, 12.5, 194.559199, -76.299455},
        {60.051, -125.67, 2822.3, 0, 2.36, 127.925721, 9.955353},
        {72.83, -104.396, 2159.9, 1, 15.3, 229.304414, 5.707552},
        {22.204, -68.688, 327.5, 2, 17.59, 279.679275, -26.422497},
        {-4.144, 178.677, 566.4, 3, 12.49, 261.783729, -79.935204},
        {50.14, 151.191, 71.3, 4, -5.11, 139.270145, -40.748942},
        {-71.733, 90.733, 1418.6, 0, 18.38, 213.161593, -25.546372},
        {-20.027, 98.775, 3471.2, 1, -10.44, 92.578681, -38.516963},
        {9.091, 164.661, 2107.7, 2, -5.61, 90.284374, -39.408504},
        {-37.248, 103.129, 771.0, 3, 4.16, 271.961626, -11.419412},
        {8.887, 19.253, 517.9, 4, 6.34, 252.479897, 65.230301},
        {66.645, -65.204, 1328.3, 0, 16.36, 207.227699, 14.559592},
        {12.535, -81.872, 39.1, 1, 10.13, 271.592176, 25.912741},
        {-24.319, -11.823, 1090.0, 2, 5.32, 258.269143, 25.099174},
        {36.638, -68.476, 300.1, 3, 19.47, 116.713791, 0.919538},
        {65.607, -172.562, 2256.7, 4, 7.44, 195.597655, -31.583715},
        {-15.518, 83.391, 3839.3, 0, 3.61, 239.301589, -67.144305},
        {-17.348, -109.567, 1005.7, 1, -13.97, 105.693946, 52.449870},
        {-62.335, -103.54, 3368.1, 2, 1.48, 143.191885, -29.906975},
        {48.79, 151.267, 3243.1, 3, -18.02, 115.657524, -38.015358},
    };
    for (const Case& c : cases) {
        const auto got =
            orient_antenna(c.latitude, c.longitude, c.altitude, satellite_table[c.satellite], c.declination);
        // The expected values carry six decimals, so their own rounding is far below the 1e-4
        // tolerance.
        EXPECT_NEAR(got.azimuth, c.azimuth, 1e-4) << c.latitude << "," << c.longitude;
        EXPECT_NEAR(got.elevation, c.elevation, 1e-4) << c.latitude << "," << c.longitude;
    }
}

// Coordinates are rounded to whole degrees and shifted by 180 to index the grid, latitude first:
// 0.5, 0.4 reads entry (181, 180). Halves round away from zero, so 2.5 reads 3. Longitude 180
// wraps to -180, but 180.01 is already out of range and gives 0, as do NaN and infinity.
TEST(KvuAntenna, DeclinationReadsTheGridWithItsEdges)
{
    struct Case {
        double latitude, longitude, expected;
    } cases[] = {
        {0, 0, -4.51},      {0, -180, 9.80},   {0, 1, -4.17},   {0, 2, -3.84}, {0, 3, -3.52},
        {40, -105, 7.98},   {45, 0, 0.73},     {0.5, 0.4, -4.17 * 0 + magnetic_declination_entry(181, 180)},
        {39.6, -104.5, 7.98}, // halves away from zero: -104.5 reads -105
        {0, 2.5, -3.52},    {0, -0.4, -4.51},
        {0, 179.5, 9.80},   // rounds to 180, read as -180
        {0, 180, 9.80},     {0, 180.01, 0},    {181, 0, 0},     {0, -181, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {0, std::numeric_limits<double>::infinity(), 0},
    };
    // The entries are floats, so a value such as 7.98 is not exact and needs a tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(magnetic_declination(c.latitude, c.longitude), c.expected, 1e-5)
            << c.latitude << "," << c.longitude;

    // Every edge of the grid reads; outside it is 0.
    for (int edge : {0, 359}) {
        // Steps of 7 sample indices 0 to 357 along the first and last row and column. The bound of
        // 180 only shows that a plausible angle was read; it does not check the stored values.
        for (int i = 0; i < 360; i += 7) {
            EXPECT_LT(std::fabs(magnetic_declination_entry(edge, i)), 180.0f);
            EXPECT_LT(std::fabs(magnetic_declination_entry(i, edge)), 180.0f);
        }
    }
    // An index outside 0 to 359 gives exactly 0, so plain equality is enough here.
    EXPECT_EQ(magnetic_declination_entry(-1, 0), 0.0f);
    EXPECT_EQ(magnetic_declination_entry(0, 360), 0.0f);
    // Opposite corners pin the offset of 180 on both axes: -180 reads index 0 and 179 reads index
    // 359.
    EXPECT_NEAR(magnetic_declination(-180, -180), magnetic_declination_entry(0, 0), 1e-6);
    EXPECT_NEAR(magnetic_declination(179, 179), magnetic_declination_entry(359, 359), 1e-6);
}
