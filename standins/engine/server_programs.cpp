/*
 * Answers program statistics requests and keeps the collect area lists that sessions can watch.
 * Statistics are set whole for a device and wait to be asked for, whereas areas are also pushed:
 * an enumerate sends the current list and registers a watcher, and areas added or deleted later
 * are sent to the device's watchers under the transaction number of that request. All this state
 * is keyed by name_key of the device name, so a lookup by the raw name could miss.
 */
#include "standins/engine/server_programs.h"
#include "standins/engine/name_keys.h"

#include <algorithm>
#include <cctype>

namespace Standin {

void ServerPrograms::set_stats(const StrUni& device, const Stats& new_stats)
{
    stats[name_key(device)] = new_stats;
}

void ServerPrograms::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::get_program_stats, std::bind(&ServerPrograms::get_stats, this, _1, _2, _3, _4));
    core.add_command(MessageType::enumerate_areas, std::bind(&ServerPrograms::enumerate, this, _1, _2, _3, _4));
}

void ServerPrograms::get_stats(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // A device whose statistics were never set gets an entry here, so it is answered with the
    // defaults of Stats rather than refused.
    const Stats& found = stats[name_key(session.object_name)];
    Message answer(session.number, MessageType::program_stats);
    answer.add_uint4(transaction);
    // The unreachable check goes first, and core.outcome is not called when it holds. With no
    // check installed the empty std::function tests false and is not invoked.
    uint4 outcome = unreachable && unreachable(session.object_name) ? 2 : core.outcome(1);
    answer.add_uint4(outcome);
    if (outcome == 1) {
        answer.add_str(found.os_version.c_str());
        answer.add_uint2(7);
        answer.add_str("std");
        answer.add_str(found.power_up_program.c_str());
        answer.add_uint4(found.program_state);
        answer.add_str(found.running_program.c_str());
        answer.add_uint2(3);
        answer.add_int8(found.compile_time);
        answer.add_str(found.compile_result.c_str());
        if (found.has_last_text)
            answer.add_str(found.last_text.c_str());
    }
    core.send(link, answer);
}

void ServerPrograms::enumerate(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint1 extended = 0;
    Watcher watcher;
    watcher.link = &link;
    watcher.session = session.number;
    watcher.transaction = transaction;
    // A missing byte, or one other than 255, leaves value 2 out of this list and of the later
    // pushes to this watcher.
    watcher.extended = message.read_byte(extended) && extended == 255;
    watcher.device = name_key(session.object_name);
    // Returning here registers no watcher, so a failed request brings no later pushes.
    if (core.outcome(1) != 1) {
        Message failed(session.number, MessageType::areas_failed);
        core.send(link, failed);
        return;
    }
    watchers.push_back(watcher);
    send_areas(core, watcher, areas[watcher.device]);
}

void ServerPrograms::send_areas(ServerCore& core, const Watcher& watcher, const std::vector<Area>& list)
{
    Message answer(watcher.session, MessageType::areas_added);
    answer.add_uint4(watcher.transaction);
    answer.add_uint4(uint4(list.size()));
    for (const Area& area : list) {
        answer.add_wstr(StrUni(area.name.c_str(), true));
        answer.add_uint4(area.value1);
        if (watcher.extended)
            answer.add_uint4(area.value2);
    }
    core.send(*watcher.link, answer);
}

void ServerPrograms::add_area(ServerCore& core, const StrUni& device, const Area& area)
{
    std::vector<Area>& list = areas[name_key(device)];
    // A known name is overwritten in place and keeps its position. Watchers get the replacement in
    // the same message as a new area, a list of one.
    auto known = std::find_if(list.begin(), list.end(), [&](const Area& a) { return a.name == area.name; });
    if (known != list.end())
        *known = area;
    else
        list.push_back(area);
    for (const Watcher& watcher : core.open_entries_of(watchers, name_key(device)))
        send_areas(core, watcher, {area});
}

bool ServerPrograms::has_area(const StrUni& device, const std::string& name) const
{
    // Looks up with find because operator[] would add an empty list for the device and cannot be
    // used in a const method.
    auto found = areas.find(name_key(device));
    if (found == areas.end())
        return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const Area& area) { return lower_ascii(area.name) == lower_ascii(name); });
}

bool ServerPrograms::delete_area(ServerCore& core, const StrUni& device, const std::string& name)
{
    std::vector<Area>& list = areas[name_key(device)];
    auto known = std::find_if(list.begin(), list.end(), [&](const Area& a) { return a.name == name; });
    if (known == list.end())
        return false;
    list.erase(known);
    // The erase has invalidated known, so the message is built from the caller's name.
    for (const Watcher& watcher : core.open_entries_of(watchers, name_key(device))) {
        Message deleted(watcher.session, MessageType::area_deleted);
        deleted.add_uint4(watcher.transaction);
        deleted.add_wstr(StrUni(name.c_str(), true));
        core.send(*watcher.link, deleted);
    }
    return true;
}

} // namespace Standin
