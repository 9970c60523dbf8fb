// The command links of a station's summary page, without windows: what a
// clicked target asks for, and the plan lookups its actions need. A target
// with a host (a protocol and host, an in-page anchor, any text before the
// first "/" or "?") asks for nothing; so does a target that does not parse.
// The summary's window consumes every link: a command it does not know is
// not loaded as a page, which could open any local path.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/uri.h"

namespace Tev::Rezevud {
class ActivityBase;
class Model;
class Station;
} // namespace Tev::Rezevud

namespace Plotwise {

// A number of a link's parameter, read as strtoul reads base 10: leading
// blanks skipped, digits taken as far as they go, 0 without any; a number
// beyond 32 bits reads as the largest.
uint4 read_link_number(const StrAsc& text);

struct SummaryLink {
    enum class Kind {
        has_host,          // not a command link: ignored
        unreadable,        // did not parse (error says why)
        unknown,           // a hostless link whose "cmd" is not a command (or empty)
        delete_device,
        edit_device_props,
        edit_station_props,
        configure,
        delete_activity,
        add_activity,
    };
    Kind kind = Kind::unknown;
    // "cmd" as the link gives it.
    StrAsc command;
    // "id" (the device commands), "source-id", "target-id" and "type".
    uint4 id = 0;
    uint4 source_id = 0;
    uint4 target_id = 0;
    uint4 type = 0;
    Tev::Uri uri;
    StrAsc error;
};

// The link's meaning; commands compare exactly.
SummaryLink read_summary_link(const StrAsc& target);

// The first activity in the plan's order from the device source_id to the
// device target_id of the kind; empty when none.
Tev::SharedPtr<Tev::Rezevud::ActivityBase> find_link_activity(const Tev::Rezevud::Model& model, uint4 source_id,
                                                             uint4 target_id, uint4 kind);

// Offers the link to the set-up tasks of the station's devices (devices in
// the station's order, tasks in the device's) until one takes it; true
// when one did. A task's failure passes to the caller.
bool offer_to_station_tasks(const Tev::Rezevud::Station& station, const Tev::Uri& link);

} // namespace Plotwise
