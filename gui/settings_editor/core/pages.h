// How the settings editor's rows fall on pages: by their settings' tab
// names, in the order the rows come, how the page keys move, and how far a
// page scrolls to show a row.
#pragma once

#include "foundation/strings.h"

#include <cstddef>
#include <vector>

namespace PanelSettingsEditor2 {

struct PagePlan {
    // False when no row has a tab name: one untitled page holds every row.
    bool use_tabs = false;
    // The pages' names in the order of their first row (one empty name
    // without tabs).
    std::vector<StrAsc> names;
    // For each row, the index of its page in names.
    std::vector<std::size_t> page_of_row;
};

// The rows' tab names in row order; rows without one go to main_name, which
// is placed where the first such row falls.
PagePlan plan_pages(const std::vector<StrAsc>& tab_names, const StrAsc& main_name);

// Ctrl+Tab (forward) or Ctrl+Shift+Tab from the current page of page_count:
// the page to select (wrapping) and whether the key also goes on to the
// parent (leaving the last page forward, the first backward, or no tabs).
struct PageStep {
    int page = -1;          // -1: no page change
    bool pass_on = false;
};
PageStep page_step(bool use_tabs, int current, int page_count, bool forward);

// How many scroll steps of `step` pixels (negative: up) bring a row that
// spans top to bottom (pixels from the top of the visible part, bottom
// the last pixel) wholly into a view `view_height` high: none when it is
// seen already; a row taller than the view, or above it, comes to the top.
int steps_to_show(int top, int bottom, int view_height, int step);

} // namespace PanelSettingsEditor2
