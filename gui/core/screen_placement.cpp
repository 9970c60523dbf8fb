#include "gui/core/screen_placement.h"

#include <algorithm>
#include <cstdint>

namespace Tev::Gui {

namespace {

// In 64 bits throughout: a place saved far out must not wrap onto a display.
std::int64_t right_of(const ScreenRect& rect) { return std::int64_t(rect.x) + rect.width; }
std::int64_t bottom_of(const ScreenRect& rect) { return std::int64_t(rect.y) + rect.height; }

bool lies_within(const ScreenRect& inner, const ScreenRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && right_of(inner) <= right_of(outer) &&
           bottom_of(inner) <= bottom_of(outer);
}

std::int64_t overlap(const ScreenRect& one, const ScreenRect& other)
{
    const std::int64_t width =
        std::min(right_of(one), right_of(other)) - std::max(std::int64_t(one.x), std::int64_t(other.x));
    const std::int64_t height =
        std::min(bottom_of(one), bottom_of(other)) - std::max(std::int64_t(one.y), std::int64_t(other.y));
    return width > 0 && height > 0 ? width * height : 0;
}

// The start of a span of that length moved the least it takes into the
// area's span (its own length already no longer than the area's).
int moved_into(std::int64_t start, int length, int area_start, int area_length)
{
    const std::int64_t last = std::int64_t(area_start) + area_length - length;
    return int(std::clamp(start, std::int64_t(area_start), std::max(last, std::int64_t(area_start))));
}

// The put-backs an opening allows: a report the toolkit makes while it
// learns the window manager's border and title bar (it counts them in or out
// of the frame's place, so such a report lies off by their size), the
// manager's own placement, and one to spare.
constexpr int most_put_backs = 3;

} // namespace

ScreenPoint centred_on(const ScreenRect& area, int width, int height)
{
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
}

ScreenRect centred_on_primary(int width, int height, const std::vector<DisplayArea>& displays)
{
    if (displays.empty())
        return {0, 0, width, height};
    const ScreenRect& area = displays.front().work_area;
    const int fitted_width = std::min(width, std::max(area.width, 1));
    const int fitted_height = std::min(height, std::max(area.height, 1));
    const ScreenPoint corner = centred_on(area, fitted_width, fitted_height);
    return {corner.x, corner.y, fitted_width, fitted_height};
}

ScreenRect placed_on_displays(const ScreenRect& saved, const std::vector<DisplayArea>& displays)
{
    if (saved.width <= 0 || saved.height <= 0 || displays.empty())
        return saved;
    const bool fits = std::any_of(displays.begin(), displays.end(),
                                  [&](const DisplayArea& display) { return lies_within(saved, display.geometry); });
    if (fits)
        return saved;
    const DisplayArea* chosen = &displays.front();
    std::int64_t most = 0;
    for (const DisplayArea& display : displays) {
        const std::int64_t shared = overlap(saved, display.geometry);
        if (shared > most) {
            most = shared;
            chosen = &display;
        }
    }
    const ScreenRect& area = chosen->work_area;
    ScreenRect placed{saved.x, saved.y, std::min(saved.width, std::max(area.width, 1)),
                      std::min(saved.height, std::max(area.height, 1))};
    if (most == 0) {
        const ScreenPoint centred = centred_on(area, placed.width, placed.height);
        placed.x = centred.x;
        placed.y = centred.y;
    }
    placed.x = moved_into(placed.x, placed.width, area.x, area.width);
    placed.y = moved_into(placed.y, placed.height, area.y, area.height);
    return placed;
}

NormalPlace::NormalPlace(const ScreenRect& normal, bool maximizing)
    : normal(normal), before(normal), maximizing(maximizing)
{
}

std::optional<ScreenRect> NormalPlace::seen(const ScreenRect& now, bool maximized, bool minimised)
{
    if (minimised)
        return std::nullopt;
    if (maximized) {
        was_maximized = true;
        back_pending = false;
        open_pending = false;
        return std::nullopt;
    }
    if (maximizing)
        return std::nullopt;
    const bool normal_size = now.width == normal.width && now.height == normal.height;
    if (open_pending) {
        const bool asked_size = now.width == asked.width && now.height == asked.height;
        if (asked_size && now.x == asked.x && now.y == asked.y) {
            // Where it was asked once it has been through the toolkit's
            // mapping or a put-back: it stands there.
            if (been_away)
                open_pending = false;
        } else if (asked_size) {
            // Elsewhere at its size, by however little: a title bar's height
            // off is a window a user sees moved. Put back, and seen again.
            been_away = true;
            if (++put_backs >= most_put_backs)
                open_pending = false;
            normal = asked;
            before = asked;
            return asked;
        } else {
            been_away = true;
        }
    }
    if (back_pending) {
        if (!normal_size)
            return std::nullopt;
        back_pending = false;
    } else if (was_maximized) {
        was_maximized = false;
        if (!normal_size) {
            back_pending = true;
            return normal;
        }
    }
    if (now.width <= 0 || now.height <= 0 || now == normal)
        return std::nullopt;
    before = normal;
    normal = now;
    return std::nullopt;
}

void NormalPlace::maximized(const ScreenRect& work_area)
{
    maximizing = false;
    was_maximized = true;
    if (normal.width >= work_area.width && normal.height >= work_area.height)
        normal = before;
}

void NormalPlace::placed(const ScreenRect& rect)
{
    normal = rect;
    before = rect;
}

void NormalPlace::opening()
{
    open_pending = !maximizing && normal.width > 0 && normal.height > 0;
    been_away = false;
    put_backs = 0;
    asked = normal;
}

} // namespace Tev::Gui
