// What the deployment notebook decides without the toolkit: its texts and
// the reports that end its session.
#pragma once

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <vector>

namespace DevKvu {

using Tev::StrAsc;
// The help window's rules are every deployment panel's.
using DeploymentKit::description_file_allowed;
using DeploymentKit::description_file_readable;
using DeploymentKit::description_file_text;
using DeploymentKit::insert_messages;
using DeploymentKit::messages_block;
using DeploymentKit::page_message;

enum DeploymentText : uint4 {
    deployment_factory_defaults = 1,
    deployment_factory_defaults_help = 2,
    deployment_read_file = 3,
    deployment_read_file_help = 4,
    deployment_summary = 5,
    deployment_summary_help = 6,
    deployment_apply_help = 7,
    deployment_cancel_help = 8,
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

// A problem that is plain text (the manager's validation) as markup.
StrAsc plain_message(const StrAsc& text);

// The Cancel button's outcome: the text the session ends with (none when
// the manager had no changes when Cancel was pressed).
StrAsc cancel_report(bool had_changes);
// The end of a session whose manager failed: text 15 with the manager's
// text for the failure.
StrAsc failure_report(const StrAsc& failure_text);

} // namespace DevKvu
