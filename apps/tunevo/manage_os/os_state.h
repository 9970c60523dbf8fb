// The operating systems of a connected logger as the manage-operating-system
// page sees them: the record the device reports, and the state that adds the
// newer versions the update service offers, newest first. Also the image
// file name of a version, the check that keeps such a name inside the local
// image cache, and the reading of a flag from a change log.
#pragma once

#include "foundation/json.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"

#include <stdexcept>

namespace DevKvu::ManageOsHelpers {

// One operating system of the logger, as the device reports it.
struct OsRecord {
    Tev::StrAsc name;             // model or board name; image names begin with it
    bool beta = false;            // not a standard release: undated versions are offered too
    Tev::VersionNumber version;   // the one running now
    bool daughter = false;        // a daughter board's system, not the logger's own
    Tev::StrAsc note;             // when set, no check is made and the report shows it
};

// A reply of the update service that cannot be used: the text says which
// element is wrong and how, so an operation can log it and end.
class MalformedReply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OsState {
public:
    // Keeps the service's version objects that are newer than the record's
    // version (and dated, unless the record is a beta), each given a
    // "version_str" with its full version text, and sorts them newest first.
    // The kept objects are the service's own, shared. An empty array pointer
    // throws Tev::SharedPtrException; an element that is not an object, lacks
    // the text "version", "build" or "release_date" or whose version does
    // not read throws MalformedReply, and no state is made.
    OsState(const OsRecord& record, const Tev::SharedPtr<Tev::Json::Array>& service_versions);
    virtual ~OsState() = default;

    const Tev::StrAsc& get_name() const { return name; }
    bool get_beta() const { return beta; }
    const Tev::VersionNumber& get_version() const { return version; }
    bool get_daughter() const { return daughter; }
    const Tev::StrAsc& get_note() const { return note; }
    OsRecord get_record() const { return {name, beta, version, daughter, note}; }
    // The newer versions, newest first; empty when none is on offer.
    const Tev::SharedPtr<Tev::Json::Array>& get_versions() const { return versions; }

    // The image file name for one of the kept versions: the name, ".", the
    // version with every number after the first two digits wide, and ".iobj"
    // for a daughter board or ".obj" (KV9 with 12.1.3 gives KV9.12.01.03.obj).
    Tev::StrAsc os_file_name(const Tev::Json::Object& version_object) const;

private:
    Tev::StrAsc name;
    bool beta;
    Tev::VersionNumber version;
    bool daughter;
    Tev::StrAsc note;
    Tev::SharedPtr<Tev::Json::Array> versions;
};

// The version number of a kept version object, read from its "version_str".
// Throws MalformedReply when the member is missing or does not read.
Tev::VersionNumber version_of(const Tev::Json::Object& version_object);

// The change log the change-log operation attached to a kept version object,
// or null when it has none yet. One that is there but is not an object
// throws MalformedReply.
const Tev::Json::Object* change_log_of(const Tev::Json::Object& version_object);

// True when b's version is older than a's: the order that puts the newest
// first.
bool version_str_greater(const Tev::Json::Object& a, const Tev::Json::Object& b);

// A member read as a flag: absent or empty false; a boolean its value; a
// number true when not zero; a string true only for exactly "true" or "1";
// anything else false.
bool json_flag(const Tev::Json::Object& object, const Tev::StrAsc& name);

// Why an image file name may not be stored in the local image cache, or an
// empty text when it may. The name comes from the device and the service,
// so it must stay a plain name in that folder: no separator, no "..", no
// control character, not empty.
Tev::StrAsc refuse_cache_file_name(const Tev::StrAsc& file_name);

} // namespace DevKvu::ManageOsHelpers
