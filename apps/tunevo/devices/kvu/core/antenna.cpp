#include "apps/tunevo/devices/kvu/core/antenna.h"

#include "foundation/number_format.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace DevKvu {

extern const unsigned char magnetic_declination_bytes[];
extern const std::size_t magnetic_declination_size;

namespace {

constexpr double k = 0.0174532925;
// Degrees to radians and back, over the one constant the alignment figures use.
constexpr double deg_to_rad(double degrees) { return degrees * k; }
constexpr double rad_to_deg(double radians) { return radians / k; }
constexpr double earth_radius_km = 6378.0;
constexpr int grid_size = 360;

const Tev::LocalStringLoader::EnglishRow goes_table[] = {
    {1, "GOES", nullptr},
    {2, "General Radio Options", nullptr},
    {3, "GOES Enabled", nullptr},
    {4, "GOES COM Port:", nullptr},
    {5, "GOES Platform ID:", nullptr},
    {6, "GOES Time:", nullptr},
    {7, "Self Timed TX Options", nullptr},
    {8, "Channel:", nullptr},
    {9, "BAUD Rate:", nullptr},
    {10, "TX Rate:", nullptr},
    {11, "TX Offset Time:", nullptr},
    {12, "TX Window:", nullptr},
    {13, "Random TX Options", nullptr},
    {14, "Channel:", nullptr},
    {15, "BAUD Rate:", nullptr},
    {16, "TX Rate:", nullptr},
    {17, "Repeat Count:", nullptr},
    {18, "General Radio Status", nullptr},
    {19, "OS Version:", nullptr},
    {20, "Fail-safe Status:", nullptr},
    {21, "Radio Temperature:", nullptr},
    {22, "Last Transmission Status", nullptr},
    {23, "Battery Volts Before TX:", nullptr},
    {24, "Battery Volts During TX:", nullptr},
    {26, "GPS Status", nullptr},
    {27, "Acquisition Status:", nullptr},
    {28, "Last Fix Time:", nullptr},
    {29, "Number of Missed Fixes:", nullptr},
    {30, "Location:", nullptr},
    {31, "Duration:", nullptr},
    {32, "Forward Power:", nullptr},
    {33, "Reflected Power:", nullptr},
    {34, "VSWR:", nullptr},
    {35, "Channel Number:", nullptr},
    {36, "Start Time:", nullptr},
    {37, "Data Length:", nullptr},
    {38, "Status:", nullptr},
    {39, "Orient Antenna", nullptr},
    {40, "Align to Satellite:", nullptr},
    {41, "Transmitter Latitude:", nullptr},
    {42, "Transmitter Longitude:", nullptr},
    {43, "Transmitter Altitude (m):", nullptr},
    {44, "Magnetic Declination:", nullptr},
    {45, "East", nullptr},
    {46, "West", nullptr},
    {47, "Azimuth:", nullptr},
    {48, "Elevation:", nullptr},
    {49, "Rotation angle of the antenna on the horizontal plane.", nullptr},
    {50, "Tilt angle of the antenna from the horizon.", nullptr},
    {51, "<strong><font color=\"red\">Warning: the calculated elevation is below the horizon.</font></strong>",
     nullptr},
    {52, "Antenna Status:", nullptr},
    {53, "Current Battery:", nullptr},
    {0, nullptr, nullptr},
};

const std::vector<float>& magnetic_declination_grid()
{
    static const std::vector<float> values = [] {
        std::vector<float> read(std::size_t(grid_size) * grid_size, 0.0f);
        for (std::size_t i = 0; i < read.size() && 2 * i + 1 < magnetic_declination_size; ++i) {
            const auto n = int16_t(uint16_t(magnetic_declination_bytes[2 * i]) |
                                   uint16_t(uint16_t(magnetic_declination_bytes[2 * i + 1]) << 8));
            read[i] = float(n) / 100.0f;
        }
        return read;
    }();
    return values;
}

Tev::SharedPtr<Tev::Html::Tag> raw_text(const StrAsc& text, const char* element = "")
{
    return Tev::SharedPtr<Tev::Html::Tag>(new Tev::Html::Text(text, element, true));
}

StrAsc text_of(uint4 id) { return goes_strings().get_string(id); }

StrAsc degrees_text(double value, unsigned digits)
{
    std::ostringstream out;
    Tev::float_to_stream(out, value, digits);
    return StrAsc(out.str().c_str()) + "\xc2\xb0";
}

} // namespace

const Tev::LocalStringLoader& goes_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "DevKvu::GoesSubPanel", goes_table);
    return *section;
}

const satellite satellite_table[satellite_count] = {
    {"GOES-16 (East)", -75.2, 35786.0}, {"GOES-17 (West)", -137.2, 35786.0}, {"METEOSAT-8", 41.5, 35768.0},
    {"METEOSAT-10", 9.5, 35768.0},      {"METEOSAT-11", 0.0, 35768.0},
};

antenna_orientation orient_antenna(double latitude, double longitude, double altitude_m, const satellite& target,
                                   double declination)
{
    const double phi = deg_to_rad(latitude);
    const double lambda = deg_to_rad(longitude);
    const double lambda_s = deg_to_rad(target.longitude);
    const double r = (altitude_m / 1000 + earth_radius_km) / (target.height_km + altitude_m / 1000 + earth_radius_km);
    const double delta = lambda - lambda_s;
    const double c = std::cos(delta) * std::cos(phi);
    antenna_orientation result;
    result.azimuth = rad_to_deg(deg_to_rad(180) + std::atan(std::tan(delta) / std::sin(phi))) + declination;
    result.elevation = rad_to_deg(std::atan((c - r) / std::sqrt(1 - c * c)));
    return result;
}

Tev::SharedPtr<Tev::Html::Document> orientation_document(const antenna_orientation& result)
{
    using namespace Tev::Html;
    Tev::SharedPtr<Document> document(new Document(""));
    Tev::SharedPtr<Table> table(new Table);
    document->add_tag(Tev::SharedPtr<Tag>(table));
    const std::pair<uint4, StrAsc> rows[] = {
        {47, degrees_text(result.azimuth, 4)},
        {48, degrees_text(result.elevation, 3)},
    };
    uint4 help = 49;
    for (const auto& [label, value] : rows) {
        table->add_row();
        table->add_tag(raw_text(text_of(label)));
        table->set_cell_attr("align", "right");
        table->add_tag(raw_text(value));
        table->add_tag(raw_text(text_of(help++)));
    }
    if (result.elevation < 0)
        document->add_tag(raw_text(text_of(51), "p"));
    return document;
}

float magnetic_declination_entry(int row, int column)
{
    if (row < 0 || row >= grid_size || column < 0 || column >= grid_size)
        return 0.0f;
    return magnetic_declination_grid()[std::size_t(row) * grid_size + std::size_t(column)];
}

double magnetic_declination(double latitude, double longitude)
{
    if (!(latitude >= -180 && latitude <= 180 && longitude >= -180 && longitude <= 180))
        return 0;
    auto index = [](double degrees) {
        const int rounded = int(std::round(degrees));
        return rounded >= 180 ? 0 : rounded + 180;
    };
    return double(magnetic_declination_entry(index(latitude), index(longitude)));
}

} // namespace DevKvu
