// StationView: what the station, link and note shapes need of the view they
// stand on: its shapes canvas, the picture switch and the pin, the history
// their edits go to, the menu it pops up, the link shape at a port, and the
// port the canvas commands work through. The planner's canvas (MyCanvas)
// implements it; the shapes know their view through this alone, so they
// never reach for the canvas class that holds them.
#pragma once

#include "foundation/shared_ptr.h"

class MyStationShape;
class MyStationLink;
class wxBitmap;
class wxCommand;
class wxMenu;

namespace Command {
class CanvasPort;
}

namespace Shapes {
class CanvasBase;
}

namespace Tev::Rezevud {
class Model;
}

class StationView {
public:
    virtual ~StationView() = default;

    // The window the shapes draw on, refresh and put their cursors on.
    virtual Shapes::CanvasBase* shapes_canvas() = 0;
    // The port the shapes' own steps (a port moved) work through.
    virtual Command::CanvasPort* command_port() = 0;
    virtual const Tev::SharedPtr<Tev::Rezevud::Model>& get_model() const = 0;
    // The "use-device-images" switch: each station's own picture, else the pin.
    virtual bool uses_device_images() const = 0;
    virtual const wxBitmap& station_pin() = 0;
    // Hands an undoable step to the history; false when the plan refused it.
    virtual bool submit(wxCommand* command) = 0;
    // Pops the menu up at the pointer; its items go to the frame.
    virtual void popup_menu(wxMenu& menu) = 0;
    // The device link shape that ends at the station's port; null when none.
    virtual MyStationLink* find_station_link_at(const MyStationShape& station, int port_key) const = 0;
};
