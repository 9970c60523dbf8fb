// The plan's stations and the links between them on the canvas: a station
// shape shows its station's picture (or the pin) with its name and keeps
// the sides of its ports in the station's app-info; a station link runs
// between the ports of its two stacks' attachment ids.
#pragma once

#include "apps/plotwise/canvas/station_view.h"
#include "apps/plotwise/core/station_shape_rules.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"
#include "shapes/line.h"
#include "shapes/shape.h"

class wxMenu;

// The pin a station shows without device pictures (its view keeps one).
wxBitmap make_station_pin();

// The draw orders on the canvas (the lower drawn above): stations, then
// the links and activities between them, then notes at the back.
constexpr int station_draw_order = 10;
constexpr int link_draw_order = 20;
constexpr int notes_draw_order = 100;

class MyStationShape : public Shapes::BitmapShape {
public:
    MyStationShape(StationView* view, Tev::SharedPtr<Tev::Rezevud::Station> station);

    const Tev::SharedPtr<Tev::Rezevud::Station>& get_station() const { return station; }
    unsigned layer() const override { return 2; }
    int get_default_draw_order() const override { return station->is_notes() ? notes_draw_order : station_draw_order; }
    // The user dropped a dragged port on another side: the move becomes an
    // undoable step (the shape itself changes nothing outside it).
    void end_port_drag(int port_key, int previous_side) override;
    // The properties dialog over the station's owners, applying its pages as
    // one undoable step; nothing for a station without owners.
    void on_double_click(const wxPoint& point) override;
    // That dialog, also the frame's Edit Properties.
    void edit_properties();
    void on_right_click(const wxPoint& point) override;
    void on_context_menu() override;
    // The tool tip of the port under the pointer: what describe_port says.
    void describe(std::ostream& out) override;
    // The port's name (with its device's unless that is the first) and what
    // the device says of the link between stations that ends there; nothing
    // for a port without such a link.
    void describe_port(int port_key, std::ostream& out) const;
    // The station's menu (core/station_shape_rules.h); the caller owns it.
    wxMenu* make_context_menu() const;

    // The side of the port, Command::no_side when the shape has none.
    int4 get_attachment_direction(int4 id) const;
    // Moves an existing port (others: nothing) and repaints.
    void apply_attachment_direction(int4 id, int4 side);
    // The ports' sides into the station's app-info; marks the plan changed.
    void save_attachment_points();
    void load_attachment_points();
    // The picture as the view's switch says: the station's own or the pin.
    void refresh_picture(bool device_images);

private:
    StationView* view;
    Tev::SharedPtr<Tev::Rezevud::Station> station;
};

class MyStationLink : public Shapes::LineBase {
public:
    MyStationLink(StationView* view, const ShapePtr& first, const ShapePtr& second,
                  Tev::SharedPtr<Tev::Rezevud::DeviceLink> link);

    const Tev::SharedPtr<Tev::Rezevud::DeviceLink>& get_link() const { return link; }
    unsigned layer() const override { return 4; }
    // Below the stations (a link running past one leaves its picture and
    // name whole), above the notes.
    int get_default_draw_order() const override { return link_draw_order; }
    // Each end shows the picture of its stack's kind.
    wxImage start_image() override;
    wxImage end_image() override;
    void describe(std::ostream& out) override;
    // "Delete this Link", which the frame carries out on the selection.
    void on_right_click(const wxPoint& point) override;

private:
    struct Keys {
        int first;
        int second;
    };
    MyStationLink(StationView* view, const ShapePtr& first, const ShapePtr& second,
                  Tev::SharedPtr<Tev::Rezevud::DeviceLink> link, Keys keys);
    static Keys take_keys(const Tev::Rezevud::DeviceLink& link);

    StationView* view;
    Tev::SharedPtr<Tev::Rezevud::DeviceLink> link;
};

// An activity: a dot-dashed line (layer 8) between its devices' stations,
// the activity's own attachment id at both ends, so that each activity has
// its own port on each shape, also when both ends are one station.
class MyActivityLink : public Shapes::LineBase {
public:
    MyActivityLink(StationView* view, Tev::SharedPtr<Tev::Rezevud::ActivityBase> activity, const ShapePtr& source,
                   const ShapePtr& target);

    const Tev::SharedPtr<Tev::Rezevud::ActivityBase>& get_activity() const { return activity; }
    unsigned layer() const override { return 8; }
    int get_default_draw_order() const override { return link_draw_order; }
    wxImage start_image() override;
    wxImage end_image() override;
    // "Delete this Activity", as a station link's menu.
    void on_right_click(const wxPoint& point) override;

private:
    StationView* view;
    Tev::SharedPtr<Tev::Rezevud::ActivityBase> activity;
};
