// What the deployment notebook decides without the toolkit: its texts, the
// red block of problems it shows above a setting's description, and where
// that block goes into the description's page.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <vector>

namespace DevKvu {

using Tev::StrAsc;

enum DeploymentText : uint4 {
    deployment_factory_defaults = 1,
    deployment_factory_defaults_help = 2,
    deployment_read_file = 3,
    deployment_read_file_help = 4,
    deployment_summary = 5,
    deployment_summary_help = 6,
    deployment_apply_help = 7,
    deployment_cancel_help = 8,
    deployment_summary_title = 9,
    deployment_choose_summary = 10,
    deployment_read_file_failed = 11,
    deployment_cancelled = 12,
    deployment_saved = 13,
    deployment_save_failed = 14,
    deployment_failure = 15,
    deployment_unreadable_number = 16,
};
// The section "KVU Deployment".
const Tev::LocalStringLoader& kvu_deployment_strings();

// The message (markup) for a number field whose text is no whole number
// within its limits (emptied, say): text 16 naming the setting's component,
// escaped. The setting keeps its value and Apply stays off while it stands.
StrAsc unreadable_number_message(const StrAsc& component);

// A page's message text: the page's template with "%1%" filled by what came
// from outside (a component's complaint may quote what the user typed), so
// the filler is escaped while the template's own markup stays.
StrAsc page_message(const StrAsc& template_text, const StrAsc& filler);
// A problem that is plain text (the manager's validation) as markup.
StrAsc plain_message(const StrAsc& text);

// The block of messages (already markup): empty without any, else
// "<font color="red"><hr>\n", each message and "<br>\n", "<hr></font><br>\n".
StrAsc messages_block(const std::vector<StrAsc>& messages);

// The page text with the block just behind the first "<body>" (any letter
// case), or at the start when the page has none.
StrAsc insert_messages(const StrAsc& page, const StrAsc& block);

// The text of a description file for the red block: its bytes, or its name
// when it cannot be read.
StrAsc description_file_text(const StrAsc& file_name);

// Whether the description file can be opened for reading: one that cannot is
// named in its place, with or without the red block.
bool description_file_readable(const StrAsc& file_name);

// Whether a setting's description file may be shown: a description names
// its help file relative to the library's folder, and one that climbs out of
// it (or names a path elsewhere) is outside input that must not open other
// files. Either separator is taken; the test is on the names as written.
bool description_file_allowed(const StrAsc& file_name, const StrAsc& library_folder);

// The Cancel button's outcome: the text the session ends with (none when
// the manager had no changes when Cancel was pressed).
StrAsc cancel_report(bool had_changes);
// The end of a session whose manager failed: text 15 with the manager's
// text for the failure.
StrAsc failure_report(const StrAsc& failure_text);

} // namespace DevKvu
