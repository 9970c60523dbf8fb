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
constexpr uint4 no_device = 104;
constexpr uint4 stale_delete = 105;
constexpr uint4 bad_place = 108;
constexpr uint4 bad_type = 109;
constexpr uint4 stale_add = 110;
} // namespace Outcome

bool same_name(const StrUni& a, const StrUni& b)
{
    return name_key(a) == name_key(b);
}

} // namespace

void ServerNetworkMap::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::advise_map, std::bind(&ServerNetworkMap::advise, this, _1, _2, _3, _4));
    core.add_command(MessageType::add_map_device, std::bind(&ServerNetworkMap::add_device, this, _1, _2, _3, _4));
    core.add_command(MessageType::delete_map_branch,
                     std::bind(&ServerNetworkMap::delete_branch, this, _1, _2, _3, _4));
}

std::size_t ServerNetworkMap::find(const StrUni& name) const
{
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (same_name(devices[i].name, name))
            return i;
    return npos;
}

std::size_t ServerNetworkMap::branch_end(std::size_t index) const
{
    std::size_t end = index + 1;
    while (end < devices.size() && devices[end].level > devices[index].level)
        ++end;
    return end;
}

uint4 ServerNetworkMap::add(ServerCore& core, const StrUni& name, uint4 type, const StrUni& parent)
{
    if (name.length() == 0 || find(name) != npos)
        return 0;
    Device device;
    device.type = type;
    device.name = name;
    std::size_t at = devices.size();
    if (parent.length() != 0) {
        std::size_t parent_at = find(parent);
        if (parent_at == npos)
            return 0;
        device.level = devices[parent_at].level + 1;
        at = branch_end(parent_at);
    }
    device.id = ++last_id;
    devices.insert(devices.begin() + std::ptrdiff_t(at), device);
    changed(core);
    return device.id;
}

bool ServerNetworkMap::remove_branch(ServerCore& core, const StrUni& name)
{
    std::size_t at = find(name);
    if (at == npos)
        return false;
    devices.erase(devices.begin() + std::ptrdiff_t(at), devices.begin() + std::ptrdiff_t(branch_end(at)));
    changed(core);
    return true;
}

bool ServerNetworkMap::rename(ServerCore& core, const StrUni& name, const StrUni& new_name)
{
    std::size_t at = find(name);
    std::size_t other = find(new_name);
    if (at == npos || new_name.length() == 0 || (other != npos && other != at))
        return false;
    devices[at].name = new_name;
    changed(core);
    return true;
}

bool ServerNetworkMap::move(ServerCore& core, const StrUni& name, const StrUni& parent)
{
    std::size_t at = find(name);
    if (at == npos)
        return false;
    std::size_t end = branch_end(at);
    std::size_t parent_at = npos;
    if (parent.length() != 0) {
        parent_at = find(parent);
        if (parent_at == npos || (parent_at >= at && parent_at < end))
            return false;
    }
    std::vector<Device> branch(devices.begin() + std::ptrdiff_t(at), devices.begin() + std::ptrdiff_t(end));
    devices.erase(devices.begin() + std::ptrdiff_t(at), devices.begin() + std::ptrdiff_t(end));
    uint4 top = branch.front().level;
    uint4 new_top = 0;
    std::size_t insert_at = devices.size();
    if (parent_at != npos) {
        if (parent_at > at)
            parent_at -= branch.size();
        new_top = devices[parent_at].level + 1;
        insert_at = branch_end(parent_at);
    }
    for (Device& device : branch)
        device.level = device.level - top + new_top;
    devices.insert(devices.begin() + std::ptrdiff_t(insert_at), branch.begin(), branch.end());
    changed(core);
    return true;
}

std::string ServerNetworkMap::describe() const
{
    std::string text = std::to_string(version);
    for (const Device& device : devices)
        text += " " + utf8_text(device.name) + "/" + std::to_string(device.type) + "/" + std::to_string(device.level);
    return text;
}

bool ServerNetworkMap::version_fits(const ServerCore& core, uint4 client_version) const
{
    if (client_version == version)
        return true;
    if (client_version != 0)
        return false;
    Tev::VersionNumber server;
    try {
        server = core.get_options().interface_version;
    } catch (const std::invalid_argument&) {
        return false;
    }
    return server >= Tev::VersionNumber("1.3.1.31");
}

void ServerNetworkMap::changed(ServerCore& core)
{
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
    bool placed = (anchor_code == 0 && anchor.length() == 0) ||
                  (anchor_code == 1 && anchor.length() != 0 && find(anchor) != npos);
    if (is_locked || !version_fits(core, client_version))
        natural = Outcome::stale_add;
    else if (name.length() == 0 || find(name) != npos)
        natural = Outcome::bad_name;
    else if (!placed)
        natural = Outcome::bad_place;
    else if (type == 0)
        natural = Outcome::bad_type;
    if (answer(core, link, session.number, MessageType::add_map_device_ack, transaction, natural))
        add(core, name, type, anchor_code == 1 ? anchor : StrUni());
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
    if (is_locked || !version_fits(core, client_version))
        natural = Outcome::stale_delete;
    else if (name.length() == 0)
        natural = Outcome::bad_name;
    else if (find(name) == npos)
        natural = Outcome::no_device;
    if (answer(core, link, session.number, MessageType::delete_map_branch_ack, transaction, natural))
        remove_branch(core, name);
}

} // namespace Standin
