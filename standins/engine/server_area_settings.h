// The settings of the stand-in's collect areas, reported on a device
// session:
//   319 {tran, wstr area}  320 {tran, settings list} of every setting the
//                          area holds, at once; then 320 {tran, the changed
//                          setting} after each change, until the session
//                          closes or the report is stopped. An area the
//                          device does not have: 322 {tran, 2}.
//   322 {tran, reason}     the report stopped (script), after which the
//                          session hears no more of the area
// A setting is held as value bytes under any identifier, so a list may
// carry identifiers and values a client cannot read. Names compare without
// letter case. A command too short to read, or sent on a session without a
// device, is rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 area_settings_advise = 319;
constexpr uint4 area_settings = 320;
constexpr uint4 area_settings_stopped = 322;
} // namespace MessageType

class ServerAreaSettings {
public:
    static constexpr uint4 reason_no_area = 2;

    // A setting of the device's area, told to the area's watchers.
    void set(ServerCore& core, const StrUni& device, const std::string& area, uint4 id, const std::string& bytes);
    // Stops the reports of the area with the reason; how many stopped.
    std::size_t stop(ServerCore& core, const StrUni& device, const std::string& area, uint4 reason);
    // Areas the device has besides those holding settings (the listed ones).
    void set_more_areas(std::function<bool(const StrUni& device, const std::string& area)> known)
    {
        more_areas = std::move(known);
    }

    void install(ServerCore& core);
    // "area-setting DEVICE AREA ID HEX" ("-" for no bytes) and
    // "area-settings-fail DEVICE AREA REASON"; the reply.
    std::string script(ServerCore& core, const std::vector<std::string>& words);

private:
    struct Watcher {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string device;   // name keys
        std::string area;
    };
    using Values = std::map<uint4, std::string>;

    void advise(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // The watchers of the area, closed ones forgotten.
    std::vector<Watcher> watchers_of(ServerCore& core, const std::string& device, const std::string& area);

    // Device key, then area key.
    std::map<std::string, std::map<std::string, Values>> areas;
    std::vector<Watcher> watchers;
    std::function<bool(const StrUni&, const std::string&)> more_areas;
};

} // namespace Standin
