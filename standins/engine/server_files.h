// The file stores of the stand-in's loggers and the device commands that
// work on them, on a device session (one attached by 114):
//   290 {tran, str pattern}           291 {tran, outcome, count, per file:
//                                     str name, uint4 attribute count, per
//                                     attribute {uint4 id, uint4 length, value}}
//       attributes sent: 1 run now, 2 run on power up, 3 paused (bool), 4
//       size (uint4; 7 int8 beyond 32 bits; left out when the file says
//       so), 5 last modified (str); a drive's own entry ("CPU:") has no
//       bytes and its free space as size
//   295 {tran, str name, uint4 largest}  296 {tran, outcome 2 (more follows)
//                                     or 1 (last), bstr fragment}; 6 for an
//                                     unknown file, without bytes
//   297 {tran of the 296, uint1 0}    the next 296
//   292 {tran, uint1 0, bstr fragment, uint1 last, first only: str name,
//       uint1 option 1, uint1 option 2}
//                                     293 {tran, outcome}; after a fragment
//                                     that is not the last 294 {tran, 2, bytes
//                                     so far}; after the last 294 {tran, 1,
//                                     bytes}, and the file is stored
//   386 {tran, command, str name, str second}  387 {tran, outcome}: 4 deletes
//       (6 when there is no such file), 5 empties the drive named, 2 marks the
//       file run on power up (an empty name clears the mark), 1, 6 and 10 mark
//       it run now (6 when there is no such file); the running program: 7
//       and 8 stop it, 11 stops it keeping its data (it stays the running
//       one, paused), 12 restarts it, 13 NAME and 14 NAME restart that file
//       and 14 without a name stops it; 3 marks the file hidden (6 when
//       there is no such file); 21 is accepted, anything else is 8
//       (unsupported). Formatting keeps the drive's own entry.
// While the device is unreachable (a logger rebooting, set_unreachable), a
// send's first fragment is answered 294 {tran, 3, 0} (communication failed)
// and 386 with outcome 2; nothing is stored or changed.
// A file may fail its receive once N bytes went out (fail-after: the next
// 296 carries outcome 4, communication failed) or hold it there (hold-after:
// the 297 asking for more is answered only once released).
// An empty pattern lists every file; one from the root ("/*.vw") matches
// the part of each name after its drive ("CPU:"); "/DRVS" lists the drive
// entries ("CRD:", their size the free bytes) and the files stored under
// "/DRVS/" (without that part: entries of the answer that are no drives). An outcome fault replaces the outcome of 291, of the first 296, of 293 and
// of 387. File names and patterns (with * and ?) compare without letter case.
// A command too short to read, or sent on a session without a device, is
// rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 send_fragment = 292;
constexpr uint4 send_fragment_ack = 293;
constexpr uint4 send_status = 294;
constexpr uint4 receive_file = 295;
constexpr uint4 receive_fragment = 296;
constexpr uint4 receive_next = 297;
constexpr uint4 list_files = 290;
constexpr uint4 file_list = 291;
constexpr uint4 control_file = 386;
constexpr uint4 control_file_ack = 387;
} // namespace MessageType

class ServerFiles {
public:
    struct File {
        std::string name;
        std::string bytes;
        bool run_now = false;
        bool run_on_power_up = false;
        bool paused = false;
        bool report_size = true;
        int8 reported_size = -1;   // listed instead of the bytes' count when set
        std::string last_modified{"2026-01-02 03:04:05"};
        int8 fail_after = -1;   // bytes a receive sends before failing
        int8 hold_after = -1;   // bytes a receive sends before waiting for release
        bool hidden = false;    // command 3 marked it hidden
    };

    // A known name on that device is replaced.
    void put(const StrUni& device, const File& file);
    // Null when the device has no such file.
    const File* find(const StrUni& device, const std::string& name) const;
    // The same, to change; null when there is none.
    File* find_mutable(const StrUni& device, const std::string& name);

    void set_unreachable(const StrUni& device, std::chrono::steady_clock::time_point until);
    bool is_unreachable(const StrUni& device) const;
    // Answers the receives of that file held at its hold-after mark and lets
    // them run to the end; the number released.
    std::size_t release(ServerCore& core, const StrUni& device, const std::string& name);

    // Registers the commands above with the core (it must outlive neither).
    void install(ServerCore& core);

private:
    using Store = std::vector<File>;
    struct Transfer {
        uint4 transaction = 0;
        std::string name;
        std::string bytes;
        std::size_t sent = 0;
        uint4 largest = 0;
        StrUni device;
        int8 fail_after = -1;
        int8 hold_after = -1;
        bool held = false;
    };
    using TransferKey = std::pair<Link*, uint4>;

    Store* store_of(const StrUni& device, bool create);
    File* find_file(Store& store, const std::string& name);

    void list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void receive(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void receive_next(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void send_fragment(ServerCore& core, Link& link, uint4 session, Transfer& transfer, uint4 outcome_normal);
    void take_fragment(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void control(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);

    // Keyed by the device's name in lower case.
    std::map<std::string, Store> stores;
    std::map<TransferKey, Transfer> downloads;
    std::map<TransferKey, Transfer> uploads;
    std::map<std::string, std::chrono::steady_clock::time_point> down_until;
};

} // namespace Standin
