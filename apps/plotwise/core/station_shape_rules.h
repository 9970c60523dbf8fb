// The station and link shapes' rules without windows: the station's context
// menu, the tool-tip texts of a port and of a link between stations, and the
// sides of a station's ports kept in its app-info.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <functional>
#include <map>
#include <vector>

namespace Tev::Rezevud {
class DeviceBase;
class DeviceLink;
class Model;
class ProtocolStack;
class Station;
} // namespace Tev::Rezevud

namespace Plotwise {

// The station menu's command identifiers (the frame's handlers answer them).
enum StationMenuId : int {
    menu_show_summary = 6008,
    menu_add_station_link = 6270,
    menu_rename_station = 6271,
    menu_delete_selection = 6272,
    menu_edit_properties = 6276,
    menu_add_activity = 6277,
    menu_remove_activity = 6278,
};

// One item of a menu; a submenu has the identifier 0 and its items (it may
// have none).
struct MenuEntry {
    int id = 0;
    StrAsc text;
    bool submenu = false;
    std::vector<MenuEntry> items;
};

// The station's context menu: "Add Peripheral" (the registered types, in
// ascending code, that may be peripherals, are not the first device's type
// and have a free port that links with one of the station's; an item, 6147
// plus the code, only for those the station takes now), "Link to Other..."
// (more than one station), "Rename ...", "Delete", "Show Summary", "Edit
// Properties ..." (with property owners), "Add Activity ..." and "Remove
// Activity ..." (an activity from one of its devices). A notes station has
// Delete, Show Summary and Edit Properties only.
std::vector<MenuEntry> station_menu(const Tev::Rezevud::Model& model, const Tev::Rezevud::Station& station);

// The title of the station's properties dialog: "Properties for Device: "
// with fewer than two devices, else "Properties for Station: ", then the
// station's name.
StrAsc station_properties_title(const Tev::Rezevud::Station& station);

// The tool tip of a port at its station shape: the port's name for the
// station's first device, else "device:port", in a paragraph, then what the
// device says of the link to the other stack. Names are escaped, the
// device's own markup is not.
StrAsc port_tooltip(const Tev::Rezevud::DeviceBase& device, const Tev::Rezevud::ProtocolStack& own,
                    const Tev::Rezevud::ProtocolStack& other);
// The tool tip of a link between stations: for each end whose device has
// details of the pair of stacks, "station:device" in bold and the details;
// the second end's after a rule ("<br><hr>").
StrAsc link_tooltip(const Tev::Rezevud::DeviceLink& link);

// The eight sides a port may take: 16 left, 32 right, 64 top, 128 bottom,
// 80 top left, 96 top right, 144 bottom left, 160 bottom right.
bool is_port_side(int4 code);

// The sides of a station's ports by attachment id.
using PortSides = std::map<int4, int4>;

// Replaces the children of app-info's "attachment_points" (made when
// absent) by one "attachment_point" (integer "id" and "direction") per
// port, in ascending id order.
void save_port_sides(Tev::Xml::Element& app_info, const PortSides& sides);
// Hands each stored entry, in order, to apply; entries with a side outside
// the eight are skipped. A missing or non-integer attribute ends the load
// (the entries before it stay applied) and answers false; no
// "attachment_points" is nothing to load.
bool load_port_sides(Tev::Xml::Element& app_info, const std::function<void(int4 id, int4 side)>& apply);

} // namespace Plotwise
