/*
 * Applies the toolkit-independent placement rules to real displays and to a live frame. The free
 * functions convert rectangles, gather the displays and hand both to those rules. FramePlacement
 * feeds the frame's size, move and maximize notices into its NormalPlace, and seen moves the frame
 * when that answers with a rectangle.
 */
#include "gui/window_placement.h"

#include "gui/core/screen_placement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <vector>

namespace Tev::Gui {

namespace {

ScreenRect from_wx(const wxRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }
wxRect to_wx(const ScreenRect& rect) { return wxRect(rect.x, rect.y, rect.width, rect.height); }

// The displays attached now, the primary first.
std::vector<DisplayArea> attached_displays()
{
    std::vector<DisplayArea> displays;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const DisplayArea area{from_wx(display.GetGeometry()), from_wx(display.GetClientArea())};
        // With displays 0, 1 and 2 and 1 the primary, the list becomes 1, 0, 2.
        if (display.IsPrimary())
            displays.insert(displays.begin(), area);
        else
            displays.push_back(area);
    }
    return displays;
}

} // namespace

// The inner call has two arguments and so picks the overload for ScreenRect, not this function
// again.
wxRect placed_on_displays(const wxRect& saved) { return to_wx(placed_on_displays(from_wx(saved), attached_displays())); }

wxRect centred_on_primary_display(const wxSize& size)
{
    return to_wx(centred_on_primary(size.x, size.y, attached_displays()));
}

FramePlacement::FramePlacement(wxTopLevelWindow& frame, const wxRect& normal)
    : frame(frame), rule(from_wx(normal), false)
{
    frame.Bind(wxEVT_SIZE, &FramePlacement::on_size, this);
    frame.Bind(wxEVT_MOVE, &FramePlacement::on_move, this);
    frame.Bind(wxEVT_MAXIMIZE, &FramePlacement::on_maximize, this);
}

// The frame must still exist here. Without these calls it would go on calling handlers of a
// destroyed object.
FramePlacement::~FramePlacement()
{
    frame.Unbind(wxEVT_SIZE, &FramePlacement::on_size, this);
    frame.Unbind(wxEVT_MOVE, &FramePlacement::on_move, this);
    frame.Unbind(wxEVT_MAXIMIZE, &FramePlacement::on_maximize, this);
}

void FramePlacement::show(bool maximized, bool keep_place)
{
    // Whatever the toolkit reports while it shows the frame maximized is
    // no place of the user's.
    rule = NormalPlace(rule.get(), maximized);
    // A frame without a place of its own takes the one the manager gives.
    const ScreenRect& normal = rule.get();
    // Comes after the rule is rebuilt, which would otherwise discard the opening state.
    if (keep_place && normal.x != wxDefaultCoord && normal.y != wxDefaultCoord)
        rule.opening();
    // Taken before Maximize and Show, since both can cause reports at once and seen measures their
    // age from this time.
    shown_at = std::chrono::steady_clock::now();
    if (maximized)
        frame.Maximize(true);
    frame.Show(true);
}

void FramePlacement::place(const wxRect& normal)
{
    // The rule learns the place first, so the reports that SetSize causes are judged against the
    // new one.
    rule.placed(from_wx(normal));
    if (!frame.IsMaximized() && !frame.IsIconized())
        frame.SetSize(normal);
}

wxRect FramePlacement::normal() const
{
    // During a put-back the frame's rectangle is not yet the normal one, so the rule's answer is
    // used instead.
    if (!rule.putting_back() && frame.IsShown() && !frame.IsMaximized() && !frame.IsIconized() && !frame.IsFullScreen() &&
        !frame.GetRect().IsEmpty())
        return frame.GetRect();
    return to_wx(rule.get());
}

void FramePlacement::on_size(wxSizeEvent& event)
{
    seen();
    event.Skip();
}

void FramePlacement::on_move(wxMoveEvent& event)
{
    seen();
    event.Skip();
}

void FramePlacement::on_maximize(wxMaximizeEvent& event)
{
    const int display = wxDisplay::GetFromWindow(&frame);
    // Falls back to display 0 when the toolkit cannot tell which one holds the frame.
    rule.maximized(from_wx(wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea()));
    event.Skip();
}

void FramePlacement::seen()
{
    // A report this long after the show is the user's.
    if (std::chrono::steady_clock::now() - shown_at > std::chrono::seconds(10))
        rule.opened();
    // Full screen counts as maximized here. The answer is copied into the deferred call because
    // this local is gone by the time it runs.
    const std::optional<ScreenRect> back =
        rule.seen(from_wx(frame.GetRect()), frame.IsMaximized() || frame.IsFullScreen(), frame.IsIconized());
    // Put back once the toolkit has finished with this report.
    if (back)
        frame.CallAfter([this, rect = to_wx(*back)] { frame.SetSize(rect); });
}

} // namespace Tev::Gui
