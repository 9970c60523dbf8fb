#include "apps/plotwise/canvas/my_canvas.h"

#include <wx/settings.h>

MyCanvas::MyCanvas(wxWindow* parent, AppConfig& config)
    : Shapes::CanvasBase(parent, config.layer_mask), config(config)
{
    SetName("canvas");
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    show_scroll_pad(config.show_pan_btns);
    show_navigation(config.show_nav_window);
}

void MyCanvas::set_model(Tev::SharedPtr<Tev::Rezevud::Model> new_model)
{
    loading = true;
    picture = Plotwise::BackgroundPicture();
    background_pending = false;
    if (model) {
        set_background_image(wxImage());
        tool = hand_tool;
        set_origin(Shapes::Point{0, 0});
        set_zoom(1.0);
        clear_shapes();
    }
    model = std::move(new_model);
    if (model) {
        if (auto view = Plotwise::read_view_state(*model)) {
            set_origin(Shapes::Point{view->x, view->y});
            if (view->scale)
                set_zoom(*view->scale);
        }
    }
    loading = false;
    Refresh();
}

void MyCanvas::set_background_picture(Plotwise::BackgroundPicture new_picture)
{
    picture = std::move(new_picture);
    background_pending = false;
    set_background_image(picture.is_decoded() ? picture.image() : wxImage());
    background_pending = !picture.is_decoded();
}

Plotwise::BackgroundPicture MyCanvas::get_background_picture() const
{
    if (background_pending || picture.image().IsSameAs(get_background_image()))
        return picture;
    return Plotwise::BackgroundPicture(get_background_image());
}

void MyCanvas::show_pending_background()
{
    if (!background_pending)
        return;
    background_pending = false;
    // Called while drawing: the picture goes into this paint, not another one.
    quiet_refresh = true;
    set_background_image(picture.image());
    quiet_refresh = false;
}

Shapes::Rect MyCanvas::get_extent()
{
    show_pending_background();
    return Shapes::CanvasBase::get_extent();
}

void MyCanvas::before_draw(wxDC& dc)
{
    show_pending_background();
    Shapes::CanvasBase::before_draw(dc);
}

void MyCanvas::set_zoom(double zoom)
{
    Shapes::CanvasBase::set_zoom(zoom);
    if (zoom_listener)
        zoom_listener(get_zoom());
    mark_changed();
}

void MyCanvas::set_origin(const Shapes::Point& origin)
{
    Shapes::CanvasBase::set_origin(origin);
    mark_changed();
}

void MyCanvas::Refresh(bool erase_background, const wxRect* rect)
{
    if (!loading && !quiet_refresh)
        Shapes::CanvasBase::Refresh(erase_background, rect);
}

void MyCanvas::on_view_options_changed()
{
    config.set_show_pan_btns(is_pad_shown());
    config.set_show_nav_window(is_navigation_shown());
}

void MyCanvas::mark_changed()
{
    // The installer clears the new plan's mark once it is in place.
    if (model)
        model->set_changed(true);
}
