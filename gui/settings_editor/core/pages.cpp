/*
 * Works out the editor's page layout, page keys and scroll distance as plain calculations, with no
 * state kept between calls.
 */
#include "gui/settings_editor/core/pages.h"

#include <algorithm>

namespace PanelSettingsEditor2 {

PagePlan plan_pages(const std::vector<StrAsc>& tab_names, const StrAsc& main_name)
{
    PagePlan plan;
    plan.use_tabs = std::any_of(tab_names.begin(), tab_names.end(), [](const StrAsc& n) { return !n.empty(); });
    if (!plan.use_tabs) {
        // The single empty name makes index 0 valid for the rows below.
        plan.names.emplace_back();
        plan.page_of_row.assign(tab_names.size(), 0);
        return plan;
    }
    for (const auto& tab : tab_names) {
        const StrAsc& name = tab.empty() ? main_name : tab;
        // Page names compare exactly (StrAsc's == ignores case).
        auto found = std::find_if(plan.names.begin(), plan.names.end(),
                                  [&](const StrAsc& page) { return page.compare(name, true) == 0; });
        if (found == plan.names.end()) {
            plan.names.push_back(name);
            // push_back may move the elements and invalidate found, so it is taken afresh before
            // the index is computed.
            found = plan.names.end() - 1;
        }
        plan.page_of_row.push_back(std::size_t(found - plan.names.begin()));
    }
    return plan;
}

PageStep page_step(bool use_tabs, int current, int page_count, bool forward)
{
    PageStep step;
    if (!use_tabs || page_count <= 0) {
        step.pass_on = true;
        return step;
    }
    // An invalid current page counts as the first, so forward from -1 of 3 pages selects page 1.
    if (current < 0 || current >= page_count)
        current = 0;
    if (forward) {
        step.page = (current + 1) % page_count;
        step.pass_on = current == page_count - 1;
    } else {
        // Adding page_count first keeps the remainder from going negative: from page 0 of 3, 2 % 3
        // gives 2.
        step.page = (current + page_count - 1) % page_count;
        step.pass_on = current == 0;
    }
    return step;
}

int steps_to_show(int top, int bottom, int view_height, int step)
{
    if (step <= 0)
        return 0;
    // With a view of 100 and steps of 20, a row from 90 to 129 needs a shift of 30 and so 2 steps;
    // one from -30 to 9 gives -2.
    int shift = 0;
    if (top < 0 || bottom - top + 1 > view_height)
        shift = top;
    else if (bottom >= view_height)
        shift = bottom - view_height + 1;
    // Whole steps, rounded away from the view, so the row is wholly seen.
    return shift > 0 ? (shift + step - 1) / step : -((-shift + step - 1) / step);
}

} // namespace PanelSettingsEditor2
