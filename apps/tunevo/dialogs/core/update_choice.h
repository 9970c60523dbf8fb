// The rules of Tunevo's program update dialog, kept apart from its window:
// the newest newer version in the update service's list with the change logs
// to ask for, the download gauge and why an installer did not start.
#pragma once

#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"

#include <deque>
#include <string>
#include <string_view>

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

// Why the desktop's opener, handed the installer, did not start it, from the
// exit code it ended with (its documented codes, or 128 plus the signal that
// ended it); empty for 0, which means the installer's program was started.
std::string opener_failure(std::string_view opener, uint4 exit_code);

} // namespace Tev::Tunevo
