// What the commands ask of the canvas view: where a link's ends attach on
// its station shapes (the side of each port, one of the eight direction
// codes), moving a station's port and storing the station's attachment
// points, and the background picture. The canvas implements it; the tests
// use a fake. A command given no port works on the plan alone: no link has
// a shape there and no port can move.
#pragma once

#include "foundation/int_types.h"

namespace Plotwise {
class BackgroundPicture;
} // namespace Plotwise

namespace Tev::Rezevud {
class DeviceLink;
class Station;
} // namespace Tev::Rezevud

namespace Command {

// The side of an attachment id that the station's shape does not hold.
inline constexpr int4 no_side = -1;

class CanvasPort {
public:
    virtual ~CanvasPort() = default;

    // The sides of the link's first end (its shape's port id1) and second
    // end (id2); false when the canvas has no shape of this link object.
    virtual bool read_link_sides(const Tev::Rezevud::DeviceLink& link, int4 id1, int4 id2, int4& side1,
                                 int4& side2) = 0;
    // Gives the ends of the link's shape those sides; an end without that
    // port, or a link without a shape, is left alone.
    virtual void apply_link_sides(const Tev::Rezevud::DeviceLink& link, int4 id1, int4 side1, int4 id2,
                                  int4 side2) = 0;
    // Moves the port of the station's shape to the side and stores the
    // shape's attachment points in the station (marking the plan changed);
    // false when the canvas has no shape of the station.
    virtual bool move_station_port(Tev::Rezevud::Station& station, int4 id, int4 side) = 0;
    // Makes the picture the background (none clears it) and repaints; the
    // plan stores it as it is (its bytes as given).
    virtual void set_background(const Plotwise::BackgroundPicture& picture) = 0;
};

} // namespace Command
