/*
 * Supplies the deployment notebook's texts and turns the events of a session into messages.
 * Everything is looked up in one lazily made loader. Problems shown on a page come back as markup
 * with the variable part escaped, while the reports that end a session are the loader's text, with
 * the failure filled in where there is one.
 */
#include "apps/tunevo/devices/kvu/core/deployment_rules.h"

#include "foundation/html.h"

#include <string>

namespace DevKvu {

using Tev::LocalStringLoader;

namespace {

// Button labels carry "&" before their shortcut letter, whereas help texts are HTML, so the two
// kinds can't be swapped. The row with id 0 ends the table, so no text may use that id.
const LocalStringLoader::EnglishRow deployment_table[] = {
    {deployment_factory_defaults, "Fac&tory Defaults", nullptr},
    {deployment_factory_defaults_help,
     "<p>Click the <tt>Factory Defaults</tt> button to load factory default\nsetting values for <i>all</i> settings "
     "in the datalogger.  These setting\nvalues will not become active until you click the <tt>Apply</tt> "
     "button.</p>",
     nullptr},
    {deployment_read_file, "&Read File", nullptr},
    {deployment_read_file_help,
     "<p>Click the <tt>Read File</tt> button to read setting values that were saved\nin a previous session.  These "
     "changes will not be applied until you click on the\n<tt>Apply</tt> button.</p>",
     nullptr},
    {deployment_summary, "&Summary", nullptr},
    {deployment_summary_help,
     "<p>Click the <tt>Summary</tt> button to view a summary of the current datalogger setting\nvalues and to print "
     "and/or save them.</p>",
     nullptr},
    {deployment_apply_help,
     "<p>Click the <tt>Apply</tt> button to save any changes to datalogger settings\n(including factory defaults) "
     "and to end this session.</p>",
     nullptr},
    {deployment_cancel_help,
     "<p>Click the <tt>Cancel</tt> button to discard any changes (including factory defaults)\nand to end this "
     "session.</p>",
     nullptr},
    {deployment_choose_summary, "Choose a Summary to Read", nullptr},
    {deployment_read_file_failed, "Read File Failed", nullptr},
    {deployment_cancelled, "Settings changes were cancelled and the session ended.", nullptr},
    {deployment_saved, "Setting changes were saved", nullptr},
    {deployment_save_failed, "Failed to save the setting changes.", nullptr},
    {deployment_failure, "Settings cancel failure: \"%1%\"", nullptr},
    {deployment_unreadable_number, "%1%: not a whole number within its limits; its previous value is kept",
     "%1% is the setting's name"},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& kvu_deployment_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "KVU Deployment", deployment_table);
    return *section;
}

// For a component "Interval" the message begins "Interval: not a whole number within its limits".
StrAsc unreadable_number_message(const StrAsc& component)
{
    return page_message(kvu_deployment_strings().get_string(deployment_unreadable_number), component);
}

// Escaping keeps characters such as "<" in the manager's text from being read as tags.
StrAsc plain_message(const StrAsc& text) { return Tev::Html::escape(text, false); }

StrAsc cancel_report(bool had_changes)
{
    // An empty string means there is nothing to report, so callers can test the length.
    return had_changes ? kvu_deployment_strings().get_string(deployment_cancelled) : StrAsc();
}

StrAsc failure_report(const StrAsc& failure_text)
{
    // The failure text replaces %1% inside the quotation marks; it is not escaped here.
    return kvu_deployment_strings().format(deployment_failure, {failure_text.c_str()});
}

} // namespace DevKvu
