// Program statistics and collect areas of the stand-in's loggers, on a
// device session:
//   1030 {tran, [uint1 option flag]}  1031 {tran, outcome 1, str OS version,
//        uint2 7, str "std", str power-up program, uint4 program state, str
//        running program, uint2 3, int8 compile time, str compile result,
//        [str last text when one is set]}; other outcomes (by fault) alone
//   314 {tran, [uint1 255]}           315 {tran, count, per area: wstr name,
//        uint4 value 1, uint4 value 2 only when 255 came}; the session then
//        hears of areas added (315) and deleted (316 {tran, wstr name})
//        until it closes
// While the device is unreachable (a logger rebooting, set_unreachable_check)
// 1031 carries outcome 2 (communication failed) alone.
// An outcome fault on 1030 replaces the 1031 outcome; one on 314 answers 318
// (failed, no fields) instead of the list. A command too short to read, or
// sent on a session without a device, is rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 get_program_stats = 1030;
constexpr uint4 program_stats = 1031;
constexpr uint4 enumerate_areas = 314;
constexpr uint4 areas_added = 315;
constexpr uint4 area_deleted = 316;
constexpr uint4 areas_failed = 318;
} // namespace MessageType

class ServerPrograms {
public:
    struct Stats {
        std::string os_version{"Std.32.05"};
        std::string power_up_program;
        uint4 program_state = 0;
        std::string running_program;
        int8 compile_time = 0;
        std::string compile_result;
        bool has_last_text = false;
        std::string last_text;
    };
    struct Area {
        std::string name;
        uint4 value1 = 0;
        uint4 value2 = 0;
    };

    void set_stats(const StrUni& device, const Stats& stats);
    // Adds (or replaces) an area and tells the sessions that watch the device.
    void add_area(ServerCore& core, const StrUni& device, const Area& area);
    // False when the device has no such area.
    bool delete_area(ServerCore& core, const StrUni& device, const std::string& name);
    bool has_area(const StrUni& device, const std::string& name) const;

    void install(ServerCore& core);
    // Asked for each 1030: whether the device cannot be reached now.
    void set_unreachable_check(std::function<bool(const StrUni& device)> check) { unreachable = std::move(check); }

private:
    struct Watcher {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        bool extended = false;
        std::string device;
    };

    void get_stats(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void enumerate(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void send_areas(ServerCore& core, const Watcher& watcher, const std::vector<Area>& areas);

    std::map<std::string, Stats> stats;
    std::map<std::string, std::vector<Area>> areas;
    std::vector<Watcher> watchers;
    std::function<bool(const StrUni& device)> unreachable;
};

} // namespace Standin
