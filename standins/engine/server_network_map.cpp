/*
 * Holds the network map as a flat list in which a device's level gives its depth, and sends the
 * whole map to advised sessions after each change. A branch is a device plus the deeper devices
 * right after it, so deleting and moving work on consecutive ranges. Command handlers check first,
 * acknowledge through answer, and only then alter the list. Each alteration marks the name index
 * stale and finishes in changed, which raises the version that clients must quote in their next
 * command.
 */
#include "standins/engine/server_network_map.h"

#include "foundation/version_number.h"
#include "standins/engine/name_keys.h"

#include <algorithm>
#include <stdexcept>

namespace Standin {

namespace {

namespace Outcome {
constexpr uint4 done = 0;
constexpr uint4 bad_name = 102;
constexpr uint4 bad_anchor = 103;
// Numbers are shared between commands: 104 is an outdated version for a move but a missing device
// for a deletion, and 109 is a locked map for a move but a bad type for an addition.
constexpr uint4 stale_move = 104;
constexpr uint4 move_locked = 109;
constexpr uint4 no_device = 104;
constexpr uint4 stale_delete = 105;
constexpr uint4 bad_place = 108;
constexpr uint4 bad_type = 109;
constexpr uint4 stale_add = 110;
} // namespace Outcome

} // namespace

void ServerNetworkMap::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::advise_map, std::bind(&ServerNetworkMap::advise, this, _1, _2, _3, _4));
    core.add_command(MessageType::add_map_device, std::bind(&ServerNetworkMap::add_device, this, _1, _2, _3, _4));
    core.add_command(MessageType::delete_map_branch,
                     std::bind(&ServerNetworkMap::delete_branch, this, _1, _2, _3, _4));
    core.add_command(MessageType::move_map_branch, std::bind(&ServerNetworkMap::move_branch, this, _1, _2, _3, _4));
}

std::size_t ServerNetworkMap::find(const StrUni& name) const
{
    std::string const key = name_key(name);
    if (!positions_current) {
        // After a change the first four lookups scan the list, and the fifth builds the index that
        // later ones use. A few lookups between two changes thus cost no rebuild.
        if (scans_since_change < 4) {
            ++scans_since_change;
            for (std::size_t i = 0; i < devices.size(); ++i)
                if (devices[i].key == key)
                    return i;
            return npos;
        }
        positions.clear();
        // emplace keeps the first of equal keys, which matches what the scan above returns.
        for (std::size_t i = 0; i < devices.size(); ++i)
            positions.emplace(devices[i].key, i);
        positions_current = true;
    }
    auto found = positions.find(key);
    return found == positions.end() ? npos : found->second;
}

// Must follow every change to the order or the keys of devices; otherwise find may return
// positions from the old list.
void ServerNetworkMap::positions_changed()
{
    positions_current = false;
    scans_since_change = 0;
}

// Returns the position just past the branch. With levels 0 1 2 1 0, the branch at 1 ends at 3 and
// the one at 0 ends at 4.
std::size_t ServerNetworkMap::branch_end(std::size_t index) const
{
    std::size_t end = index + 1;
    while (end < devices.size() && devices[end].level > devices[index].level)
        ++end;
    return end;
}

// Returns the new device's id, or 0 when the name is empty or in use, or the parent is unknown.
uint4 ServerNetworkMap::add(ServerCore& core, const StrUni& name, uint4 type, const StrUni& parent)
{
    if (name.length() == 0 || find(name) != npos)
        return 0;
    std::size_t parent_at = npos;
    if (parent.length() != 0 && (parent_at = find(parent)) == npos)
        return 0;
    Device device;
    device.type = type;
    device.name = name;
    std::size_t at = 0;
    // With a parent the device becomes its last child; without one, code 2 appends it at level 0.
    place(parent_at, parent_at == npos ? 2 : 1, at, device.level);
    return insert(core, device, at);
}

// The caller supplies the level and a position computed on the list as it stands now. Ids only
// count up, so a removed device's id is not given out again here.
uint4 ServerNetworkMap::insert(ServerCore& core, Device device, std::size_t at)
{
    device.id = ++last_id;
    device.key = name_key(device.name);
    devices.insert(devices.begin() + std::ptrdiff_t(at), device);
    positions_changed();
    changed(core);
    return device.id;
}

// Turns an anchor and a code into a position and level. With levels 0 1 0 and the anchor at 0,
// code 0 gives position 0 at level 0 (before it), code 1 gives position 2 at level 1 (its last
// child), and code 2 gives position 2 at level 0 (after its branch).
bool ServerNetworkMap::place(std::size_t anchor_at, uint4 anchor_code, std::size_t& at, uint4& level) const
{
    if (anchor_at == npos) {
        at = devices.size();
        level = 0;
        // Without an anchor there is nothing to be a child of, so code 1 fails, while 0 and 2 both
        // mean the end of the list.
        return anchor_code == 0 || anchor_code == 2;
    }
    level = devices[anchor_at].level;
    switch (anchor_code) {
    case 0:
        at = anchor_at;
        return true;
    case 1:
        at = branch_end(anchor_at);
        ++level;
        return true;
    case 2:
        at = branch_end(anchor_at);
        return true;
    default:
        return false;
    }
}

bool ServerNetworkMap::remove_branch(ServerCore& core, const StrUni& name)
{
    std::size_t at = find(name);
    if (at == npos)
        return false;
    // The whole branch goes. Children left behind would, by their levels, fall under whatever
    // device comes before them.
    devices.erase(devices.begin() + std::ptrdiff_t(at), devices.begin() + std::ptrdiff_t(branch_end(at)));
    positions_changed();
    changed(core);
    return true;
}

bool ServerNetworkMap::rename(ServerCore& core, const StrUni& name, const StrUni& new_name)
{
    std::size_t at = find(name);
    std::size_t other = find(new_name);
    // A match at the same position is the device itself, so changing only the letter case of its
    // name is allowed.
    if (at == npos || new_name.length() == 0 || (other != npos && other != at))
        return false;
    devices[at].name = new_name;
    devices[at].key = name_key(new_name);
    positions_changed();
    changed(core);
    return true;
}

bool ServerNetworkMap::move(ServerCore& core, const StrUni& name, const StrUni& parent)
{
    return move_to(core, name, parent, parent.length() == 0 ? 2 : 1) == Outcome::done;
}

uint4 ServerNetworkMap::check_move(const StrUni& name, const StrUni& anchor, uint4 anchor_code) const
{
    std::size_t const at = find(name);
    if (name.length() == 0 || at == npos)
        return Outcome::bad_name;
    std::size_t anchor_at = npos;
    if (anchor.length() != 0 && (anchor_at = find(anchor)) == npos)
        return Outcome::bad_anchor;
    // Code 1 asks for a child position, which needs an anchor.
    if (anchor_at == npos && anchor_code == 1)
        return Outcome::bad_anchor;
    // An anchor within the moved branch, its top included, would be gone once the branch is lifted
    // out. For a branch at positions 2 to 4, anchors at 2, 3 and 4 are refused.
    if (anchor_code > 2 || (anchor_at != npos && anchor_at >= at && anchor_at < branch_end(at)))
        return Outcome::bad_place;
    return Outcome::done;
}

uint4 ServerNetworkMap::move_to(ServerCore& core, const StrUni& name, const StrUni& anchor, uint4 anchor_code)
{
    // Checked here as well because move calls this directly; after this point the anchor is known
    // to lie outside the branch.
    uint4 const outcome = check_move(name, anchor, anchor_code);
    if (outcome != Outcome::done)
        return outcome;
    std::size_t const at = find(name);
    std::size_t const end = branch_end(at);
    // Copied before the erase, which destroys the originals.
    std::vector<Device> branch(devices.begin() + std::ptrdiff_t(at), devices.begin() + std::ptrdiff_t(end));
    devices.erase(devices.begin() + std::ptrdiff_t(at), devices.begin() + std::ptrdiff_t(end));
    // Lifting the branch out shifts everything behind it, so the index must be marked stale before
    // the anchor is looked up again.
    positions_changed();
    std::size_t const anchor_at = anchor.length() == 0 ? npos : find(anchor);
    std::size_t insert_at = 0;
    uint4 new_top = 0;
    place(anchor_at, anchor_code, insert_at, new_top);
    uint4 const top = branch.front().level;
    // Shifts the branch as a whole and keeps its shape: levels 2 3 3 moved to a new top of 1
    // become 1 2 2. No level in a branch is below its top, so the subtraction cannot wrap.
    for (Device& device : branch)
        device.level = device.level - top + new_top;
    devices.insert(devices.begin() + std::ptrdiff_t(insert_at), branch.begin(), branch.end());
    positions_changed();
    // Called once for the removal and the insertion together, so advisers never receive a map that
    // lacks the branch.
    changed(core);
    return Outcome::done;
}

std::string ServerNetworkMap::describe() const
{
    // The version comes first, then name/type/level for each device, as in "3 Root/1/0 Pump/5/1".
    std::string text = std::to_string(version);
    for (const Device& device : devices)
        text += " " + utf8_text(device.name) + "/" + std::to_string(device.type) + "/" + std::to_string(device.level);
    return text;
}

bool ServerNetworkMap::version_fits(const ServerCore& core, uint4 client_version) const
{
    if (client_version == version)
        return true;
    // Version 0 is accepted in place of the current one, but only if the server's interface
    // version is at least the one below.
    if (client_version != 0)
        return false;
    Tev::VersionNumber server;
    try {
        server = core.get_options().interface_version;
    } catch (const std::invalid_argument&) {
        // An interface version that cannot be parsed counts as too old for that.
        return false;
    }
    return server >= Tev::VersionNumber("1.3.1.31");
}

void ServerNetworkMap::changed(ServerCore& core)
{
    // Raised before sending, so the notice carries the number clients must quote next. A command
    // still quoting the previous one no longer fits.
    ++version;
    // An adviser whose session has gone (or whose link is another now) is dropped.
    core.forget_closed(advisers);
    for (const Adviser& adviser : advisers)
        send_map(core, *adviser.link, adviser.session);
}

void ServerNetworkMap::send_map(ServerCore& core, Link& link, uint4 session)
{
    Message notice(session, MessageType::map_notice);
    notice.add_uint4(version);
    notice.add_uint4(second_value);
    notice.add_uint4(uint4(devices.size()));
    // No parent is sent; the order and the levels together give the tree, so the list order must
    // be kept.
    for (const Device& device : devices) {
        notice.add_uint4(device.type);
        notice.add_uint4(device.id);
        notice.add_wstr(device.name);
        notice.add_uint4(device.level);
    }
    core.send(link, notice);
}

void ServerNetworkMap::advise(ServerCore& core, Link& link, ServerCore::Session& session, Message&)
{
    // Asking again resends the map without a second entry, which would make every later change
    // arrive twice.
    for (const Adviser& adviser : advisers)
        if (adviser.link == &link && adviser.session == session.number) {
            send_map(core, link, session.number);
            return;
        }
    advisers.push_back({&link, session.number});
    send_map(core, link, session.number);
}

bool ServerNetworkMap::answer(ServerCore& core, Link& link, uint4 session, uint4 type, uint4 transaction,
                              uint4 natural)
{
    Message acknowledgement(session, type);
    uint4 outcome = core.outcome(natural);
    // The answer goes before the map it changes, as a server acknowledges a
    // command before it reports its effects.
    acknowledgement.add_uint4(transaction);
    acknowledgement.add_uint4(outcome);
    core.send(link, acknowledgement);
    // Both are needed: a fault can hold back a valid change, but it cannot push through one that
    // failed its checks.
    return natural == Outcome::done && outcome == Outcome::done;
}

void ServerNetworkMap::add_device(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 client_version = 0;
    StrUni anchor;
    uint4 anchor_code = 0;
    uint4 type = 0;
    StrUni name;
    if (!message.read_uint4(transaction) || !message.read_uint4(client_version) || !message.read_wstr(anchor) ||
        !message.read_uint4(anchor_code) || !message.read_uint4(type) || !message.read_wstr(name)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 natural = Outcome::done;
    std::size_t anchor_at = anchor.length() == 0 ? npos : find(anchor);
    std::size_t at = 0;
    uint4 level = 0;
    // An unknown anchor must not reach place, where npos means that no anchor was given. It ends
    // as bad_place below.
    bool const placed = (anchor.length() == 0 || anchor_at != npos) && place(anchor_at, anchor_code, at, level);
    // Lock and version come before the checks on content, so a client with an outdated map learns
    // that first.
    if (locked_for(core, session) || !version_fits(core, client_version))
        natural = Outcome::stale_add;
    else if (name.length() == 0 || find(name) != npos)
        natural = Outcome::bad_name;
    else if (!placed)
        natural = Outcome::bad_place;
    else if (type == 0)
        natural = Outcome::bad_type;
    if (answer(core, link, session.number, MessageType::add_map_device_ack, transaction, natural)) {
        Device device;
        device.type = type;
        device.name = name;
        device.level = level;
        // The position computed above still holds, since the list has not been altered since.
        insert(core, device, at);
    }
}

void ServerNetworkMap::delete_branch(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 client_version = 0;
    StrUni name;
    if (!message.read_uint4(transaction) || !message.read_uint4(client_version) || !message.read_wstr(name)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 natural = Outcome::done;
    // A locked map and an outdated version share one outcome here, as they do for an addition.
    if (locked_for(core, session) || !version_fits(core, client_version))
        natural = Outcome::stale_delete;
    else if (name.length() == 0)
        natural = Outcome::bad_name;
    else if (find(name) == npos)
        natural = Outcome::no_device;
    if (answer(core, link, session.number, MessageType::delete_map_branch_ack, transaction, natural))
        remove_branch(core, name);
}

void ServerNetworkMap::move_branch(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 client_version = 0;
    StrUni name;
    StrUni anchor;
    uint4 anchor_code = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(client_version) || !message.read_wstr(name) ||
        !message.read_wstr(anchor) || !message.read_uint4(anchor_code)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 natural = Outcome::done;
    // A move, unlike the other two commands, reports a locked map and an outdated version with
    // different outcomes.
    if (locked_for(core, session))
        natural = Outcome::move_locked;
    else if (!version_fits(core, client_version))
        natural = Outcome::stale_move;
    else
        natural = check_move(name, anchor, anchor_code);
    if (answer(core, link, session.number, MessageType::move_map_branch_ack, transaction, natural))
        move_to(core, name, anchor, anchor_code);
}

} // namespace Standin
