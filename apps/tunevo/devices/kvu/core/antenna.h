// The antenna alignment dialog's arithmetic: where a geostationary satellite
// stands seen from a transmitter (azimuth and elevation), the result as the
// dialog shows it, and the magnetic declination at a position from an
// embedded one-degree grid.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"

#include <cstddef>

namespace DevKvu {

// The section "DevKvu::GoesSubPanel" (the GOES page and its dialog).
const Tev::LocalStringLoader& goes_strings();

struct satellite {
    const char* name;
    double longitude;  // degrees, east positive
    double height_km;  // orbit height above the surface
};
constexpr std::size_t satellite_count = 5;
extern const satellite satellite_table[satellite_count];

struct antenna_orientation {
    double azimuth;    // degrees, not reduced to 0..360
    double elevation;  // degrees
};
// Ordinary floating-point rules: at latitude 0 the azimuth is 90 or 270,
// directly under the satellite it is NaN. declination is signed (east +).
antenna_orientation orient_antenna(double latitude, double longitude, double altitude_m, const satellite& target,
                                   double declination);

// The result document: azimuth and elevation rows, and the warning paragraph
// when the elevation is below the horizon.
Tev::SharedPtr<Tev::Html::Document> orientation_document(const antenna_orientation& result);

// Degrees east positive; 0 for a latitude or longitude outside -180..180.
// Both are rounded half away from zero; a rounded 180 reads as -180.
double magnetic_declination(double latitude, double longitude);
// The grid entry at row, column (0..359); 0 outside.
float magnetic_declination_entry(int row, int column);

} // namespace DevKvu
