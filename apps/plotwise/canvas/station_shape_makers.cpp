/*
 * Keeps one table from device type codes to shape makers and builds a station's shape by it. The
 * table is a static inside a function, built on first use, so registrations made during the static
 * initialisation of another file also find it ready.
 */
#include "apps/plotwise/canvas/station_shape_makers.h"

#include "apps/plotwise/canvas/station_shapes.h"

#include <map>

namespace {

std::map<uint4, StationShapeMaker>& shape_makers()
{
    static std::map<uint4, StationShapeMaker> makers;
    return makers;
}

} // namespace

void register_station_shape_maker(uint4 type_code, StationShapeMaker maker)
{
    if (maker == nullptr)
        shape_makers().erase(type_code);
    else
        shape_makers()[type_code] = maker;
}

Tev::SharedPtr<MyStationShape> make_station_shape(StationView* view, const Tev::SharedPtr<Tev::Rezevud::Station>& station)
{
    if (const Tev::Rezevud::DeviceBase* main = station->get_main_device()) {
        auto found = shape_makers().find(main->get_type_code());
        if (found != shape_makers().end())
            return found->second(view, station);
    }
    return Tev::SharedPtr<MyStationShape>::make(view, station);
}
