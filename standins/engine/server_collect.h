// The collect areas that clients create and configure on the stand-in's
// loggers, on a device session:
//   326 {tran, wstr area, byte, count, per location: uint2 id, wstr name,
//        [byte 255: name the area]}  327 {tran, outcome, [wstr name given]}:
//        1 created (an area of that name is replaced), 3 no name and none
//        to be given; asked to name it, the server keeps the name when it is
//        free and otherwise appends "_2", "_3", ... (an empty name: "inlocs")
//   324 {tran, wstr area, count, blocks {id, length, value}}  325 {tran,
//        outcome, count, pairs {id, code}}: outcome 1, or 2 for an unknown
//        area (no pairs; an area the device lists is kept as one made here
//        at its first settings); codes 1 set, 2 not an area setting, 3 a value that
//        does not fit, 4 read-only. Setting 1 (the name) is read-only, 2
//        (enabled) one byte, 14 the list of input locations {count, per
//        location uint2 id, wstr name}, 3 to 20 any bytes.
//   332 {tran, wstr area, uint4 option, byte}  polls an area (one created
//        here, or one the device lists): per step 1008 {tran, step, steps},
//        then 334 {tran, 1, steps, 0}; a held poll waits after its steps
//        until 333 {tran} cancels it: 334 {tran, 8}. An unknown area: 334
//        {tran, 3}.
// An outcome fault replaces the outcome of 325 and 327, and answers a poll
// with 334 {tran, outcome} alone. A command too short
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
constexpr uint4 poll_area = 332;
constexpr uint4 cancel_poll = 333;
constexpr uint4 poll_area_ack = 334;
constexpr uint4 poll_progress = 1008;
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

    // How the device's polls go: so many progress steps, and whether they
    // then wait for a cancel.
    void set_poll_plan(const StrUni& device, uint4 steps, bool hold);
    // Areas the device has besides those created here (the listed ones).
    void set_more_areas(std::function<bool(const StrUni& device, const std::string& area)> known)
    {
        more_areas = std::move(known);
    }

    void install(ServerCore& core);

private:
    struct PollPlan {
        uint4 steps = 2;
        bool hold = false;
    };
    struct HeldPoll {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
    };
    void poll(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void cancel(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void create(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void set_settings(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // The code of one setting block; applies it when it is 1.
    static uint4 apply(Area& area, uint4 id, const std::string& bytes);
    Area* find(const std::string& device, const std::string& name);

    std::map<std::string, std::vector<Area>> areas;
    std::function<void(const StrUni&, const std::string&)> on_created;
    std::function<bool(const StrUni&, const std::string&)> more_areas;
    std::map<std::string, PollPlan> poll_plans;
    std::vector<HeldPoll> held_polls;
};

} // namespace Standin
