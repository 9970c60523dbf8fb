// MyCanvas: the planner's geographic view, the shapes canvas bound to one
// plan. This part keeps the view's state with the plan: installing a plan
// clears the old picture and view and takes the origin and scale the plan
// stored; changing the origin or the scale marks the plan changed and tells
// the owner, which shows the scale in its zoom box. A plan file's picture is
// decoded on the view's first drawing (or when the extent is asked for), not
// when the file is read. The pan pad and the overview start as the
// configuration says, and the user's switching of either is stored there
// at once. (The station and link shapes and the editing tools come with the
// canvas's own issue.)
#pragma once

#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/core/plan_file.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"
#include "shapes/canvas.h"

#include <functional>

class MyCanvas : public Shapes::CanvasBase {
public:
    // The tool the view starts with.
    static constexpr int hand_tool = 6023;

    // Takes the layer mask and the two view switches from the configuration,
    // which must outlive the view.
    MyCanvas(wxWindow* parent, AppConfig& config);

    // Called with the new scale after every change of it.
    void set_zoom_listener(std::function<void(double)> listener) { zoom_listener = std::move(listener); }

    // Makes the plan current (may be empty).
    void set_model(Tev::SharedPtr<Tev::Rezevud::Model> model);
    const Tev::SharedPtr<Tev::Rezevud::Model>& get_model() const { return model; }
    bool is_loading() const { return loading; }

    int get_tool() const { return tool; }
    void set_tool(int id) { tool = id; }

    // The plan file's picture as the background; an undecoded one waits for
    // the first drawing. Pictures from elsewhere come through here too, so
    // that a save stores what the view shows.
    void set_background_picture(Plotwise::BackgroundPicture picture);
    // What a save stores: the picture as it was set, or the view's own
    // picture when that was replaced behind this setter's back.
    Plotwise::BackgroundPicture get_background_picture() const;
    bool is_background_pending() const { return background_pending; }

    Shapes::Rect get_extent() override;
    void before_draw(wxDC& dc) override;
    void set_zoom(double zoom) override;
    void set_origin(const Shapes::Point& origin) override;
    void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override;
    // The pan pad or the overview was switched: both switches go into the
    // configuration.
    void on_view_options_changed() override;

private:
    void mark_changed();
    void show_pending_background();

    AppConfig& config;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    std::function<void(double)> zoom_listener;
    bool loading = false;
    Plotwise::BackgroundPicture picture;
    bool background_pending = false;
    bool quiet_refresh = false;
    int tool = hand_tool;
};
