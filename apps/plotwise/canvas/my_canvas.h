// MyCanvas: the planner's geographic view, the shapes canvas bound to one
// plan. This part keeps the view's state with the plan: installing a plan
// clears the old picture and view and takes the origin and scale the plan
// stored; changing the origin or the scale marks the plan changed and tells
// the owner, which shows the scale in its zoom box. (The station and link
// shapes and the editing tools come with the canvas's own issue.)
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"
#include "shapes/canvas.h"

#include <functional>

class MyCanvas : public Shapes::CanvasBase {
public:
    // The tool the view starts with.
    static constexpr int hand_tool = 6023;

    MyCanvas(wxWindow* parent, unsigned layer_mask, bool show_pad, bool show_navigation);

    // Called with the new scale after every change of it.
    void set_zoom_listener(std::function<void(double)> listener) { zoom_listener = std::move(listener); }

    // Makes the plan current (may be empty).
    void set_model(Tev::SharedPtr<Tev::Rezevud::Model> model);
    const Tev::SharedPtr<Tev::Rezevud::Model>& get_model() const { return model; }
    bool is_loading() const { return loading; }

    int get_tool() const { return tool; }
    void set_tool(int id) { tool = id; }

    void set_zoom(double zoom) override;
    void set_origin(const Shapes::Point& origin) override;
    void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override;

private:
    void mark_changed();

    Tev::SharedPtr<Tev::Rezevud::Model> model;
    std::function<void(double)> zoom_listener;
    bool loading = false;
    int tool = hand_tool;
};
