/*
 * Creates collect areas for a device, applies setting blocks to them and plays out polls of them.
 * Areas sit in a list per device key, and the commands find them through the same lookup; the
 * more_areas callback vouches for areas that exist elsewhere, which can be polled as they are and
 * are copied into the list when settings arrive. Polls follow a plan per device and may be parked
 * until cancelled. Handlers read the whole command before changing an area, so a rejected one
 * leaves no trace.
 */
#include "standins/engine/server_collect.h"

#include "standins/engine/name_keys.h"
#include "standins/engine/server_settings.h"

namespace Standin {

namespace {

// Reads a list of input locations from a setting's value bytes; false when
// the bytes are not exactly such a list.
bool read_inloc_list(const std::string& bytes, ServerCollect::Inlocs& inlocs)
{
    // An empty message serves as a reader over the raw value bytes.
    Message value(0, 0);
    value.add_bytes(bytes.data(), uint4(bytes.size()));
    ServerCollect::Inlocs read;
    bool whole = value.read_counted(read, [&](std::pair<uint2, std::string>& inloc) {
        StrUni name;
        if (!value.read_uint2(inloc.first) || !value.read_wstr(name))
            return false;
        inloc.second = utf8_text(name);
        return true;
    });
    // Leftover bytes fail the value as much as missing ones do. The list is built in a local
    // first, so the caller's locations stay as they were on failure.
    if (!whole || value.whats_left() != 0)
        return false;
    inlocs = read;
    return true;
}

} // namespace

void ServerCollect::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::create_inlocs_area, std::bind(&ServerCollect::create, this, _1, _2, _3, _4));
    core.add_command(MessageType::set_area_settings, std::bind(&ServerCollect::set_settings, this, _1, _2, _3, _4));
    core.add_command(MessageType::poll_area, std::bind(&ServerCollect::poll, this, _1, _2, _3, _4));
    core.add_command(MessageType::cancel_poll, std::bind(&ServerCollect::cancel, this, _1, _2, _3, _4));
}

void ServerCollect::set_poll_plan(const StrUni& device, uint4 steps, bool hold)
{
    // Replaces the whole plan. With 0 steps a poll sends no progress and goes straight to its
    // answer or its wait.
    poll_plans[name_key(device)] = {steps, hold};
}

void ServerCollect::poll(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni area;
    uint4 option = 0;
    uint1 flag = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(area) ||
        !message.read_uint4(option) || !message.read_byte(flag)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // The areas kept here are asked first, then the callback, which may be unset.
    bool const known = find(name_key(session.object_name), utf8_text(area)) != nullptr ||
                       (more_areas && more_areas(session.object_name, utf8_text(area)));
    uint4 const outcome = core.outcome(known ? 1 : 3);
    Message answer(session.number, MessageType::poll_area_ack);
    answer.add_uint4(transaction);
    // The second test matters when a fault turns the 3 of an unknown area into 1: the poll still
    // ends here, with the bare outcome and no steps.
    if (outcome != 1 || !known) {
        answer.add_uint4(outcome);
        core.send(link, answer);
        return;
    }
    // A device without a plan gets the default entry: 2 steps, no hold. It then sends progress 1
    // of 2 and 2 of 2 before the final answer.
    PollPlan const plan = poll_plans[name_key(session.object_name)];
    for (uint4 step = 1; step <= plan.steps; ++step) {
        Message progress(session.number, MessageType::poll_progress);
        progress.add_uint4(transaction);
        progress.add_uint4(step);
        progress.add_uint4(plan.steps);
        core.send(link, progress);
    }
    // The prepared answer is dropped here; cancel builds its own from the stored session and
    // transaction.
    if (plan.hold) {
        core.forget_closed(held_polls);
        held_polls.push_back({&link, session.number, transaction});
        return;
    }
    answer.add_uint4(1);
    answer.add_uint4(plan.steps);
    answer.add_uint4(0);
    core.send(link, answer);
}

void ServerCollect::cancel(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // A cancel of a poll that is not waiting (done, or never held) changes nothing.
    for (auto held = held_polls.begin(); held != held_polls.end(); ++held) {
        // The transaction alone is not enough, since other sessions and links may use the same
        // number.
        if (held->link == &link && held->session == session.number && held->transaction == transaction) {
            // The erase invalidates the iterator, so the loop has to be left by the return below.
            held_polls.erase(held);
            Message answer(session.number, MessageType::poll_area_ack);
            answer.add_uint4(transaction);
            answer.add_uint4(8);
            core.send(link, answer);
            return;
        }
    }
}

ServerCollect::Area* ServerCollect::find(const std::string& device, const std::string& name)
{
    // The device must already be a name key, as that is how the map is filled; the area name is
    // passed as UTF-8 text.
    return find_named(areas, device, name);
}

const ServerCollect::Area* ServerCollect::find_area(const StrUni& device, const std::string& name) const
{
    // The cast lets this const method share the non-const find; callers get the area back as
    // const.
    return const_cast<ServerCollect*>(this)->find(name_key(device), name);
}

std::string ServerCollect::describe(const Area& area)
{
    // An enabled area with locations 1 and 2 reads "enabled 1:north 2:south"; without locations
    // the first word stands alone.
    std::string text = area.enabled ? "enabled" : "disabled";
    for (const auto& [id, name] : area.inlocs)
        text += " " + std::to_string(id) + ":" + name;
    return text;
}

void ServerCollect::create(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni wide_name;
    uint1 flag = 0;
    uint4 count = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(wide_name) ||
        !message.read_byte(flag) || !message.read_uint4(count)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Inlocs inlocs;
    // The count comes from the client, but a count larger than the data ends in a rejection at the
    // first failed read.
    for (uint4 i = 0; i < count; ++i) {
        uint2 id = 0;
        StrUni name;
        if (!message.read_uint2(id) || !message.read_wstr(name)) {
            core.reject(link, message, RejectReason::unsupported);
            return;
        }
        inlocs.emplace_back(id, utf8_text(name));
    }
    uint1 reply = 0;
    // The byte is optional: when it is absent the read fails, name_it is false and the command is
    // still valid.
    bool const name_it = message.read_byte(reply) && reply == 0xFF;
    std::string const device = name_key(session.object_name);
    std::string name = utf8_text(wide_name);
    uint4 outcome = 1;
    if (name_it) {
        std::string const base = name.empty() ? "inlocs" : name;
        name = base;
        // If "tank" and "tank_2" are taken, n = 2 fails and n = 3 gives "tank_3". Without name_it
        // a taken name is kept and the area is replaced further down.
        for (uint4 n = 2; find(device, name) != nullptr; ++n)
            name = base + "_" + std::to_string(n);
    } else if (name.empty()) {
        outcome = 3;
    }
    outcome = core.outcome(outcome);
    if (outcome == 1) {
        // Looked up again because a client-given name may match an existing area. The pointer is
        // taken after push_back, which can move the areas in the vector.
        Area* known = find(device, name);
        if (known == nullptr) {
            areas[device].push_back({});
            known = &areas[device].back();
        }
        *known = Area();
        known->name = name;
        known->inlocs = inlocs;
    }
    Message answer(session.number, MessageType::create_inlocs_area_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    if (outcome == 1 && name_it)
        answer.add_wstr(StrUni(name.c_str(), true));
    core.send(link, answer);
    // Runs after the acknowledgement is sent, so the creating client sees its answer before
    // anything the hook sends. The hook gets the final name, including an added suffix.
    if (outcome == 1 && on_created)
        on_created(session.object_name, name);
}

uint4 ServerCollect::apply(Area& area, uint4 id, const std::string& bytes)
{
    // Refusals return before the store at the end, so the area stays unchanged. Settings 2 and 14
    // are kept twice, decoded in the area's fields and as raw bytes in the map.
    switch (id) {
    case 1:
        return 4;
    case 2:
        if (bytes.size() != 1)
            return 3;
        area.enabled = bytes[0] != 0;
        break;
    case 14:
        if (!read_inloc_list(bytes, area.inlocs))
            return 3;
        break;
    default:
        // Ids 1, 2 and 14 are handled above, so this takes 3 to 13 and 15 to 20 unchecked; 0 and
        // 21 get code 2.
        if (id < 3 || id > 20)
            return 2;
        break;
    }
    area.settings[id] = bytes;
    return 1;
}

void ServerCollect::set_settings(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni wide_name;
    uint4 count = 0;
    std::vector<std::pair<uint4, std::string>> blocks;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(wide_name) ||
        !message.read_uint4(count) || !read_blocks(message, count, blocks)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Area* area = find(name_key(session.object_name), utf8_text(wide_name));
    // Adoption happens before the outcome is decided, so the area stays in the list even if a
    // fault then refuses the command.
    if (area == nullptr && more_areas && more_areas(session.object_name, utf8_text(wide_name))) {
        // An area the device lists takes settings too: the server keeps it
        // as one of its own from then on.
        std::vector<Area>& held = areas[name_key(session.object_name)];
        held.push_back({});
        area = &held.back();
        area->name = utf8_text(wide_name);
    }
    uint4 const outcome = core.outcome(area != nullptr ? 1 : 2);
    Message answer(session.number, MessageType::set_area_settings_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    // The null test guards apply when a fault forces outcome 1 for an unknown area.
    if (outcome == 1 && area != nullptr) {
        answer.add_uint4(uint4(blocks.size()));
        // Blocks are applied in order and independently: ids 2 (one byte), 1 and 30 give the pairs
        // {2, 1}, {1, 4}, {30, 2}. When an id repeats, the last value that fits stays.
        for (const auto& [id, bytes] : blocks) {
            answer.add_uint4(id);
            answer.add_uint4(apply(*area, id, bytes));
        }
    } else {
        answer.add_uint4(0);
    }
    core.send(link, answer);
}

} // namespace Standin
