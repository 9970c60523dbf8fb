// Which shape shows a station: the maker registered for the type code of its
// first device, else the plain station shape. Registrations are made once at
// program start (the notes shape: register_text_shape).
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/station.h"

class StationView;
class MyStationShape;

using StationShapeMaker = Tev::SharedPtr<MyStationShape> (*)(StationView* view,
                                                             Tev::SharedPtr<Tev::Rezevud::Station> station);

// A later maker of a code replaces the earlier one; null forgets it.
void register_station_shape_maker(uint4 type_code, StationShapeMaker maker);
Tev::SharedPtr<MyStationShape> make_station_shape(StationView* view, const Tev::SharedPtr<Tev::Rezevud::Station>& station);
