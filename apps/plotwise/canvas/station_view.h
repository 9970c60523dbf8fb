// StationView: the shapes canvas the station, link and note shapes stand
// on, with what they ask of it beyond drawing: the picture switch and the
// pin, the history their edits go to, the menu it pops up, the link shape at
// a port, and the port the canvas commands work through. The planner's
// canvas (MyCanvas) is one; the shapes know their view through this alone,
// so they never reach for the class that holds them. A bare view has no
// switch, pin, history, menus or look-up: its shapes show an empty picture,
// their steps are refused, and no menu opens.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"
#include "shapes/canvas.h"

#include <wx/bitmap.h>
#include <wx/cmdproc.h>

class MyStationShape;
class MyStationLink;
class wxMenu;

namespace Command {
class CanvasPort;
}

class StationView : public Shapes::CanvasBase {
public:
    using Shapes::CanvasBase::CanvasBase;

    // The port the shapes' own steps (a port moved) work through; none: a
    // step works on the plan alone.
    virtual Command::CanvasPort* command_port() { return nullptr; }
    virtual const Tev::SharedPtr<Tev::Rezevud::Model>& get_model() const
    {
        static const Tev::SharedPtr<Tev::Rezevud::Model> none;
        return none;
    }
    // The "use-device-images" switch: each station's own picture, else the pin.
    virtual bool uses_device_images() const { return false; }
    virtual const wxBitmap& station_pin() { return wxNullBitmap; }
    // Hands an undoable step to the history; false when the plan refused it.
    // The view owns the step either way.
    virtual bool submit(wxCommand* command)
    {
        delete command;
        return false;
    }
    // Pops the menu up at the pointer; its items go to the frame.
    virtual void popup_menu(wxMenu& /*menu*/) {}
    // The device link shape that ends at the station's port; null when none.
    virtual MyStationLink* find_station_link_at(const MyStationShape& /*station*/, int /*port_key*/) const
    {
        return nullptr;
    }
};
