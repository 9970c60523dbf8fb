/*
 * Holds the page's decisions as plain functions without window code. check_editors() gathers the
 * messages of failed rules, and shown_page() takes such a list to choose between the bare
 * description and one with a report inserted. step_page() separately works out notebook moves.
 */
#include "apps/tunevo/logger/constants_core/constants_page_rules.h"

namespace PanelProgramConstantsHelpers {

StrAsc failed_rules_report(const std::vector<StrAsc>& messages)
{
    StrAsc report("<font color=\"red\"><hr>\n");
    for (const StrAsc& message : messages) {
        report += message;
        report += "<br>\n";
    }
    report += "<hr></font><br>\n";
    return report;
}

StrAsc insert_report(const StrAsc& page, const StrAsc& report)
{
    const uint4 body = page.find("<body>", 0, false);
    // 6 is the length of "<body>". In "<html><body>Hi" the tag is found at 6, so the report goes
    // in at 12, before "Hi". A body tag with attributes does not match, and the report then goes
    // to the front.
    const uint4 at = body < page.length() ? body + 6 : 0;
    StrAsc shown(page.c_str(), at);
    shown += report;
    shown.append(page.c_str() + at, page.length() - at);
    return shown;
}

ShownPage shown_page(const StrAsc& description, bool is_url, const std::vector<StrAsc>& messages,
                     const LocationReader& read_location)
{
    ShownPage shown;
    if (messages.empty()) {
        shown.load_location = is_url;
        shown.text = description;
        return shown;
    }
    StrAsc page = description;
    if (is_url) {
        StrBin bytes;
        // An empty LocationReader is tested before the call, because calling an empty
        // std::function throws.
        page = read_location && read_location(description, bytes)
                   ? StrAsc(reinterpret_cast<const char*>(bytes.data()), bytes.length())
                   : StrAsc();
    }
    shown.text = insert_report(page, failed_rules_report(messages));
    return shown;
}

bool check_editors(const std::vector<CheckedEditor*>& editors, std::vector<StrAsc>& messages)
{
    messages.clear();
    bool all_good = true;
    for (CheckedEditor* editor : editors) {
        if (all_good && editor->is_invalid())
            all_good = false;
        // Runs for every editor even after all_good has become false, so no control keeps an
        // outdated state and no message is lost.
        editor->update_enabled();
        if (!editor->validate(messages))
            all_good = false;
    }
    return all_good;
}

PageStep step_page(int selection, int count, bool forward)
{
    if (count <= 0)
        return {-1, true};
    // With pages but no valid selection, either direction lands on page 0 and counts as no wrap.
    // With three pages, forward from 2 gives 0 and passes on; backward from 2 gives 1 and does
    // not.
    if (selection < 0 || selection >= count)
        return {0, false};
    if (forward)
        return selection == count - 1 ? PageStep{0, true} : PageStep{selection + 1, false};
    return selection == 0 ? PageStep{count - 1, true} : PageStep{selection - 1, false};
}

} // namespace PanelProgramConstantsHelpers
