// The two pages the manage-operating-system page shows: the report of the
// logger's operating systems with the versions on offer and their change
// logs, and the summary at the end of an update run. Texts that come from
// the device, the logger or the update service (system names, warnings,
// program names, log lines) are escaped; only the program's own texts may
// carry markup.
#pragma once

#include "apps/tunevo/manage_os/os_state.h"
#include "foundation/html.h"

#include <vector>

namespace DevKvu::ManageOsHelpers {

using OsStates = std::vector<Tev::SharedPtr<OsState>>;

// Appends one system's part of the report to its "div": the current
// version, then either that no update is available or the newest version
// with the highest impact any change log gives, the change logs' warnings
// and one block quotation per newer version, newest first. Without show_all
// only changes of severity "major" and "new-feature" are listed. True when
// some newer version carries a change log.
bool format_os_state(const OsState& state, Tev::Html::Tag& div, bool show_all);

struct Report {
    Tev::SharedPtr<Tev::Html::Document> document;
    bool shows_change_log = false;   // the tab is marked for it
};
Report build_report(const OsStates& states, bool show_all);

// What the summary says of the logger's program after the run.
struct ProgramSummary {
    Tev::StrAsc current_program;
    Tev::StrAsc power_up_program;
    Tev::StrAsc compile_results;
};

// "Update is Complete" with a line per system and the program's state, or
// "Update Failed" with the run's log, one item a line.
Tev::SharedPtr<Tev::Html::Document> build_update_summary(const OsStates& states, bool succeeded,
                                                         const Tev::StrAsc& log, const ProgramSummary& program);

// Throws MalformedReply, naming the version, when the change log could not
// be shown: an "impact" that is not a text, "warnings" that are not an array
// of texts, or entries the change-log formatter cannot read.
void check_change_log(const Tev::StrAsc& version_text, const Tev::Json::Object& change_log);

// The page's text, as the HTML window and the tests take it.
Tev::StrAsc html_text(Tev::Html::Tag& root);

} // namespace DevKvu::ManageOsHelpers
