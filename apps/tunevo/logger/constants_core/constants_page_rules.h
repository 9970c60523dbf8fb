// The program constants page's own rules: what its HTML window shows (the
// focused constant's help with the report of failed rules), the check of
// every editor that decides Apply, and where Ctrl+Tab and Ctrl+Shift+Tab
// take its pages.
#pragma once

#include "foundation/strings.h"

#include <functional>
#include <vector>

namespace PanelProgramConstantsHelpers {

// Reads a page location (a path, or any form the page's file system knows)
// into bytes; false when it does not open.
using LocationReader = std::function<bool(const StrAsc& location, StrBin& bytes)>;

// The report of the messages: a red rule, each message and a line break, a
// red rule. Messages are the description's own HTML, not escaped.
StrAsc failed_rules_report(const std::vector<StrAsc>& messages);

// The page with the report right after its first "<body>" (any letter
// case), or before everything when it has none.
StrAsc insert_report(const StrAsc& page, const StrAsc& report);

// What the HTML window shows.
struct ShownPage {
    bool load_location = false;   // text is a location to load, not HTML
    StrAsc text;
};
// Without messages: the description (a location to load when it is one).
// With messages: the report inserted into the description, or into the
// content of the page it names (an unreadable page counts as empty).
ShownPage shown_page(const StrAsc& description, bool is_url, const std::vector<StrAsc>& messages,
                     const LocationReader& read_location);

// An editor as the check of all constants sees it.
class CheckedEditor {
public:
    virtual ~CheckedEditor() = default;
    // The last entry was refused.
    virtual bool is_invalid() const = 0;
    virtual void update_enabled() = 0;
    // Runs the rules, adding the messages of those that failed; true when none did.
    virtual bool validate(std::vector<StrAsc>& messages) = 0;
};

// Every editor updates its control and runs its rules, so the messages of
// all are collected (replacing messages'); true, Apply may be pressed, when
// no editor's entry was refused and no rule failed.
bool check_editors(const std::vector<CheckedEditor*>& editors, std::vector<StrAsc>& messages);

// A page step of the page's notebook: the next (or previous) page, wrapping
// at the ends; the step passes on to the frame's own notebook when it
// wrapped. No pages: nothing selected, the step passes on.
struct PageStep {
    int selection;
    bool pass_on;
};
PageStep step_page(int selection, int count, bool forward);

} // namespace PanelProgramConstantsHelpers
