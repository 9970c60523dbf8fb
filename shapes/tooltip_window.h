// The pop-up a canvas shows when the pointer rests over a shape: a small
// pop-up window (no title bar, left alone by a window manager) with an HTML
// view holding what the shape writes about itself (ShapeBase::describe), in
// the system's tool-tip colours. The canvas decides when and where; showing
// it leaves the keyboard focus where it was.
#pragma once

#include "gui/html_window.h"
#include "shapes/canvas.h"

#include <wx/popupwin.h>

namespace Shapes {

class TooltipWindow : public wxPopupWindow {
public:
    explicit TooltipWindow(CanvasBase* canvas);

    // Shows the shape's tool tip; hides the window for no shape or a shape
    // that writes nothing.
    void show_for(const CanvasBase::ShapePtr& shape);

    Tev::Gui::MyHtmlWindow* get_view() const { return view; }
    // The page last given to the view (UTF-8).
    const std::string& get_page() const { return page; }

    // The window's limits: it fits its text within them.
    static constexpr int min_side = 200;
    static constexpr int max_width = 480;
    static constexpr int max_height = 600;

private:
    void fit_to_page();

    Tev::Gui::MyHtmlWindow* view;
    CanvasBase* canvas;
    std::string page;
};

} // namespace Shapes
