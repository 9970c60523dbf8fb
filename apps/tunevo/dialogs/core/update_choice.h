// The rules of Tunevo's program update dialog, kept apart from its window:
// the newest newer version in the update service's list with the change logs
// to ask for, and the download gauge.
#pragma once

#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"

#include <deque>

namespace Tev::Tunevo {

// What the list of versions offers the running version.
struct UpdateChoice {
    // The record of the newest newer version; empty when none is newer.
    SharedPtr<Json::Object> newest;
    // Its number: "version" + "." + "build".
    VersionNumber newest_version;
    // The "version" texts of every newer record, in list order: the change
    // logs to ask for.
    std::deque<StrAsc> changelog_queue;
};

// Reads the versions reply (a JSON object whose "versions" is an array of
// objects with the strings "model", "version", "build" and "release_date").
// Records with an empty "release_date" are skipped; of two equal newest
// numbers the first is kept. A reply of the wrong shape throws:
// std::out_of_range "property not found" for a missing member,
// std::bad_cast for a member of the wrong kind, std::invalid_argument for a
// version text that is not a number.
UpdateChoice choose_update(const Json::Object& reply, const VersionNumber& running);

// The gauge's position (0 to 1000) for the bytes received of a file of the
// size; 0 while the size is not known (0 or less).
int download_gauge(int8 received, int8 file_size);

} // namespace Tev::Tunevo
