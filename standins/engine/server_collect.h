// The collect areas that clients create and configure on the stand-in's
// loggers, on a device session:
//   326 {tran, wstr area, byte, count, per location: uint2 id, wstr name,
//        [byte 255: name the area]}  327 {tran, outcome, [wstr name given]}:
//        1 created (an area of that name is replaced), 3 no name and none
//        to be given; asked to name it, the server keeps the name when it is
//        free and otherwise appends "_2", "_3", ... (an empty name: "inlocs")
//   324 {tran, wstr area, count, blocks {id, length, value}}  325 {tran,
//        outcome, count, pairs {id, code}}: outcome 1, or 2 for an unknown
//        area (no pairs); codes 1 set, 2 not an area setting, 3 a value that
//        does not fit, 4 read-only. Setting 1 (the name) is read-only, 2
//        (enabled) one byte, 14 the list of input locations {count, per
//        location uint2 id, wstr name}, 3 to 20 any bytes.
// An outcome fault replaces the outcome of 325 and 327. A command too short
// to read, or sent on a session without a device, is rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 set_area_settings = 324;
constexpr uint4 set_area_settings_ack = 325;
constexpr uint4 create_inlocs_area = 326;
constexpr uint4 create_inlocs_area_ack = 327;
} // namespace MessageType

class ServerCollect {
public:
    using Inlocs = std::vector<std::pair<uint2, std::string>>;
    struct Area {
        std::string name;
        bool enabled = false;
        Inlocs inlocs;
        std::map<uint4, std::string> settings;
    };

    // The area of the device, or null.
    const Area* find_area(const StrUni& device, const std::string& name) const;
    // "enabled|disabled ID:NAME ..." of an area, for the script.
    static std::string describe(const Area& area);
    // Told of every area created (the device's collect-area watchers hear of it).
    void set_on_created(std::function<void(const StrUni& device, const std::string& area)> hook)
    {
        on_created = std::move(hook);
    }

    void install(ServerCore& core);

private:
    void create(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void set_settings(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // The code of one setting block; applies it when it is 1.
    static uint4 apply(Area& area, uint4 id, const std::string& bytes);
    Area* find(const std::string& device, const std::string& name);

    std::map<std::string, std::vector<Area>> areas;
    std::function<void(const StrUni&, const std::string&)> on_created;
};

} // namespace Standin
