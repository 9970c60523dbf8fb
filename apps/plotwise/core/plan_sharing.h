// How Plotwise windows of one user share a plan file without saving over
// each other unawares: the stamp of the file as a window read or last
// wrote it, so that a save over a file that changed on disk since asks
// first; and the marker that says a plan is open in a Plotwise, so that
// opening it in another says so.
//
// The markers live in the user's private runtime folder (platform/
// user_folders.h), in "plotwise-plans", one a plan named after the SHA-256
// of its real path (symbolic links followed, so two links to one plan
// share one): nothing is written beside the plan, whose folder may be
// shared or read-only. A marker holds "Plotwise <process id>" and the path;
// it goes when its window lets go of the plan or closes, and one that a
// process which is gone left behind counts for nothing (platform/
// file_lock.h, MarkerFile).
#pragma once

#include "foundation/strings.h"
#include "platform/file_lock.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Plotwise {

// The file as seen by a window: nothing for a file that is not there.
using PlanStamp = std::optional<Tev::Platform::FileStamp>;
PlanStamp stamp_plan_file(const StrAsc& path);

// Whether a save over the file must ask first: it was seen (read or
// written here) and is there now as another file or another version. A
// file gone since is written without a question: nothing of it is lost.
bool changed_on_disk(const PlanStamp& seen, const PlanStamp& now);

// The marker's path for the plan; empty when there is no runtime folder.
std::string plan_marker_path(const StrAsc& plan_path);

// The recently used plans with each file once: an entry naming a file an
// entry before it names (by their real paths: a symbolic link to a plan
// and the plan's own path are one file) is left out, as are empty ones; at
// most `most` entries.
std::vector<StrAsc> distinct_recent_plans(const std::vector<StrAsc>& recent, std::size_t most);
// The list after a plan was opened or saved: that path first, as it was
// given, then the others without the file it names.
std::vector<StrAsc> recent_plans_after_use(const std::vector<StrAsc>& recent, const StrAsc& used, std::size_t most);

// The marker of one plan, held by the window that has it open.
class PlanMarker {
public:
    enum class Outcome {
        taken,            // this window's now
        open_elsewhere,   // another Plotwise (of this process or another) has it
        unmarked,         // no marker could be made (no runtime folder): nothing is known
    };
    struct Take {
        Outcome outcome = Outcome::unmarked;
        std::uint32_t holder = 0;   // open_elsewhere: the holder's process id (0 when it cannot be read)
    };

    // Takes the plan's marker, letting go of one held before; taking the
    // plan held already keeps it.
    Take take(const StrAsc& plan_path);
    // Lets go of the marker (removed); nothing when none is held.
    void release();
    // Whether this marker is the plan's (by its real path).
    bool holds(const StrAsc& plan_path) const;

private:
    Tev::Platform::MarkerFile file;
    std::string plan;
};

} // namespace Plotwise
