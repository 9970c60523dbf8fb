#include "standins/engine/server_settings.h"

#include "standins/engine/name_keys.h"

#include <algorithm>

namespace Standin {

namespace {

constexpr std::size_t any_size = 0;
constexpr std::size_t not_a_setting = ~std::size_t(0);

// The size of a device setting's value: fixed sizes for the numbers, flags,
// choices, dates and small records; any size for the texts and lists.
std::size_t device_value_size(uint4 id)
{
    switch (id) {
    case 7: case 8: case 9: case 17: case 23: case 26: case 29: case 30: case 31: case 32: case 33: case 104:
    case 105: case 106: case 107: case 108: case 119: case 120:
        return not_a_setting;
    case 10: case 18: case 22: case 27: case 28: case 36: case 39: case 40: case 41: case 42: case 46: case 50:
    case 51: case 56: case 57: case 63: case 67: case 68: case 72: case 80: case 84: case 88: case 92: case 95:
    case 101: case 102: case 117: case 118: case 122: case 125: case 129: case 12: case 73: case 75:
        return 1;
    case 16: case 44: case 55: case 71: case 74: case 79: case 82: case 109: case 131:
        return 2;
    case 2: case 3: case 4: case 11: case 21: case 34: case 35: case 37: case 45: case 53: case 54: case 69:
    case 70: case 76: case 83: case 85: case 91: case 94: case 97: case 98: case 99: case 100: case 103:
    case 113: case 121: case 132: case 20: case 52: case 58: case 60: case 61: case 62: case 78: case 81:
    case 111: case 126:
        return 4;
    case 112:
        return 8;
    case 14:
        return 12;
    case 1:
        return 17;
    case 5:
        return 25;
    default:
        return id >= 1 && id <= 138 ? any_size : not_a_setting;
    }
}

std::size_t server_value_size(uint4 id)
{
    switch (id) {
    case 26:
        return 1;
    case 6: case 11: case 13:
        return 2;
    case 10: case 18: case 22: case 23: case 38: case 39: case 42: case 49: case 50: case 55: case 56: case 58:
    case 59: case 60: case 61: case 62: case 69: case 9: case 37: case 40: case 46: case 47: case 51: case 53:
    case 57: case 63:
        return 4;
    case 64: case 17: case 41:
        return 8;
    case 2: case 3: case 4: case 5: case 15:
        return 9;
    case 14:
        return 4 + 32;
    case 29:
        return 17;
    case 30:
        return 25;
    case 21: case 24: case 25: case 27: case 52: case 66: case 67: case 68: case 20: case 43:
        return any_size;
    default:
        return id >= 1 && id <= 69 ? 1 : not_a_setting;
    }
}

} // namespace

bool read_blocks(Message& message, uint4 count, std::vector<std::pair<uint4, std::string>>& blocks)
{
    for (uint4 i = 0; i < count; ++i) {
        uint4 id = 0;
        uint4 length = 0;
        if (!message.read_uint4(id) || !message.read_uint4(length) || message.whats_left() < length)
            return false;
        std::string bytes(reinterpret_cast<const char*>(message.get_storage()) + message.get_read_index(), length);
        message.set_read_index(message.get_read_index() + length);
        blocks.emplace_back(id, bytes);
    }
    return true;
}

namespace {

// Lays a list out and adds it at once: a device's list is one append, not
// three a setting. bytes_of gives a block's bytes from its second member.
template <typename Blocks, typename BytesOf>
void add_block_list(Message& message, const Blocks& blocks, BytesOf bytes_of)
{
    auto put_uint4 = [](std::string& out, uint4 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(char((value >> shift) & 0xFF));
    };
    std::size_t size = 4;
    for (const auto& block : blocks)
        size += 8 + bytes_of(block.second).size();
    std::string list;
    list.reserve(size);
    put_uint4(list, uint4(blocks.size()));
    for (const auto& block : blocks) {
        const std::string& bytes = bytes_of(block.second);
        put_uint4(list, block.first);
        put_uint4(list, uint4(bytes.size()));
        list += bytes;
    }
    message.add_bytes(list.data(), uint4(list.size()));
}

} // namespace

void add_blocks(Message& message, const std::vector<std::pair<uint4, std::string>>& blocks)
{
    add_block_list(message, blocks, [](const std::string& bytes) -> const std::string& { return bytes; });
}

void ServerSettings::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::device_settings,
                     [this](ServerCore& c, Link& l, ServerCore::Session& s, Message& m) { enumerate(c, l, s, m, false); });
    core.add_command(MessageType::device_settings_old,
                     [this](ServerCore& c, Link& l, ServerCore::Session& s, Message& m) { enumerate(c, l, s, m, true); });
    core.add_command(MessageType::set_device_settings, std::bind(&ServerSettings::set_device, this, _1, _2, _3, _4));
    core.add_command(MessageType::override_device_settings,
                     std::bind(&ServerSettings::override_device, this, _1, _2, _3, _4));
    core.add_command(MessageType::server_settings_advise,
                     std::bind(&ServerSettings::advise_server, this, _1, _2, _3, _4));
    core.add_command(MessageType::set_server_settings, std::bind(&ServerSettings::set_server, this, _1, _2, _3, _4));
}

uint4 ServerSettings::apply(Values& values, uint4 id, const std::string& bytes, bool device, bool locked)
{
    std::size_t const size = device ? device_value_size(id) : server_value_size(id);
    if (size == not_a_setting)
        return code_unknown;
    if (size != any_size && bytes.size() != size)
        return code_invalid;
    auto held = values.find(id);
    if (held != values.end() && held->second.read_only)
        return code_read_only;
    if (locked)
        return code_network_locked;
    values[id].bytes = bytes;
    return code_set;
}

bool ServerSettings::set_device_setting(ServerCore& core, const StrUni& device, uint4 id, const std::string& bytes,
                                        bool read_only)
{
    std::size_t const size = device_value_size(id);
    if (size == not_a_setting || (size != any_size && bytes.size() != size))
        return false;
    std::string const key = name_key(device);
    devices[key][id] = Value{bytes, read_only};
    notify(core, key, {{id, bytes}});
    return true;
}

void ServerSettings::set_device_setting_raw(ServerCore& core, const StrUni& device, uint4 id,
                                            const std::string& bytes)
{
    std::string const key = name_key(device);
    devices[key][id] = Value{bytes, false};
    notify(core, key, {{id, bytes}});
}

bool ServerSettings::set_server_setting(ServerCore& core, uint4 id, const std::string& bytes, bool read_only)
{
    std::size_t const size = server_value_size(id);
    if (size == not_a_setting || (size != any_size && bytes.size() != size))
        return false;
    server[id] = Value{bytes, read_only};
    notify(core, std::string(), {{id, bytes}});
    return true;
}

bool ServerSettings::device_setting(const StrUni& device, uint4 id, std::string& bytes) const
{
    auto found = devices.find(name_key(device));
    if (found == devices.end() || found->second.count(id) == 0)
        return false;
    bytes = found->second.at(id).bytes;
    return true;
}

bool ServerSettings::server_setting(uint4 id, std::string& bytes) const
{
    auto found = server.find(id);
    if (found == server.end())
        return false;
    bytes = found->second.bytes;
    return true;
}

void ServerSettings::notify(ServerCore& core, const std::string& device, const std::vector<Block>& changed)
{
    for (const Watcher& watcher : core.open_entries_of(watchers, device)) {
        if (device.empty()) {
            Message notice(watcher.session, MessageType::server_settings);
            add_blocks(notice, changed);
            core.send(*watcher.link, notice);
        } else if (watcher.old_form) {
            Message notice(watcher.session, MessageType::device_settings_list_old);
            add_blocks(notice, changed);
            core.send(*watcher.link, notice);
        } else {
            Message notice(watcher.session, MessageType::device_settings_list);
            notice.add_uint4(watcher.transaction);
            add_blocks(notice, changed);
            core.send(*watcher.link, notice);
        }
    }
}

void ServerSettings::enumerate(ServerCore& core, Link& link, ServerCore::Session& session, Message& message,
                               bool old_form)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || (!old_form && !message.read_uint4(transaction))) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Watcher watcher{&link, session.number, transaction, old_form, name_key(session.object_name)};
    if (core.outcome(1) != 1) {
        Message failed(session.number, MessageType::device_settings_failed);
        core.send(link, failed);
        return;
    }
    Message list(session.number, old_form ? MessageType::device_settings_list_old : MessageType::device_settings_list);
    if (!old_form)
        list.add_uint4(transaction);
    add_block_list(list, devices[watcher.device], [](const Value& value) -> const std::string& { return value.bytes; });
    core.send(link, list);
    watchers.push_back(watcher);
}

void ServerSettings::set_device(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 count = 0;
    std::vector<Block> blocks;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_uint4(count) ||
        !read_blocks(message, count, blocks)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    std::string const device = name_key(session.object_name);
    set_values(core, link, session, MessageType::set_device_settings_ack, transaction, blocks, device);
}

void ServerSettings::override_device(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 operation = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_uint4(operation)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    std::string const device = name_key(session.object_name);
    Message ack(session.number, MessageType::override_ack);
    ack.add_uint4(transaction);
    auto held = overrides.find(device);
    // A period whose session has gone has ended.
    if (held != overrides.end() && !core.session_open(held->second.link, held->second.session)) {
        end_override(core, session.object_name);
        held = overrides.end();
    }
    if (operation == 0) {
        bool const taken = held != overrides.end();
        if (!taken)
            overrides[device] = Override{&link, session.number, transaction, {}};
        ack.add_uint4(core.outcome(taken ? 2 : 1));
        ack.add_uint4(0);
        core.send(link, ack);
        return;
    }
    std::vector<Block> blocks;
    if (held == overrides.end() || held->second.link != &link || held->second.session != session.number ||
        held->second.transaction != transaction || !read_blocks(message, 1, blocks)) {
        ack.add_uint4(core.outcome(2));
        ack.add_uint4(0);
        core.send(link, ack);
        return;
    }
    const Block& block = blocks[0];
    std::size_t const size = device_value_size(block.first);
    uint4 code = code_set;
    if (size == not_a_setting)
        code = code_unknown;
    else if (size != any_size && block.second.size() != size)
        code = code_invalid;
    ack.add_uint4(core.outcome(1));
    ack.add_uint4(1);
    ack.add_uint4(block.first);
    ack.add_uint4(code);
    core.send(link, ack);
    if (code != code_set)
        return;
    held->second.identifiers.push_back(block.first);
    for (const Watcher& watcher : core.open_entries_of(watchers, device)) {
        if (watcher.old_form)
            continue;
        Message overridden(watcher.session, MessageType::device_settings_overridden);
        overridden.add_uint4(watcher.transaction);
        add_blocks(overridden, {block});
        core.send(*watcher.link, overridden);
        Message ids(watcher.session, MessageType::overridden_identifiers);
        ids.add_uint4(0);
        ids.add_uint4(1);
        ids.add_uint4(block.first);
        ids.add_uint4(0);
        core.send(*watcher.link, ids);
    }
}

bool ServerSettings::end_override(ServerCore& core, const StrUni& device_name)
{
    std::string const device = name_key(device_name);
    auto held = overrides.find(device);
    if (held == overrides.end())
        return false;
    std::vector<uint4> const identifiers = held->second.identifiers;
    overrides.erase(held);
    for (const Watcher& watcher : core.open_entries_of(watchers, device)) {
        if (watcher.old_form)
            continue;
        Message stopped(watcher.session, MessageType::device_override_stopped);
        core.send(*watcher.link, stopped);
        Message ids(watcher.session, MessageType::overridden_identifiers);
        ids.add_uint4(0);
        ids.add_uint4(uint4(identifiers.size()));
        for (uint4 id : identifiers) {
            ids.add_uint4(id);
            ids.add_uint4(1);
        }
        core.send(*watcher.link, ids);
    }
    return true;
}

void ServerSettings::advise_server(ServerCore& core, Link& link, ServerCore::Session& session, Message&)
{
    std::vector<Block> all;
    for (const auto& [id, value] : server)
        all.emplace_back(id, value.bytes);
    Message list(session.number, MessageType::server_settings);
    add_blocks(list, all);
    core.send(link, list);
    watchers.push_back(Watcher{&link, session.number, 0, false, std::string()});
}

void ServerSettings::set_server(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 count = 0;
    std::vector<Block> blocks;
    if (!message.read_uint4(transaction) || !message.read_uint4(count) || !read_blocks(message, count, blocks)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    set_values(core, link, session, MessageType::set_server_settings_ack, transaction, blocks, std::string());
}

void ServerSettings::set_values(ServerCore& core, Link& link, const ServerCore::Session& session, uint4 ack_type,
                                uint4 transaction, const std::vector<Block>& blocks, const std::string& device)
{
    Values& values = device.empty() ? server : devices[device];
    bool const locked = lock != nullptr && lock->refuses(core, session);
    Message ack(session.number, ack_type);
    ack.add_uint4(transaction);
    ack.add_uint4(uint4(blocks.size()));
    std::vector<Block> changed;
    for (const Block& block : blocks) {
        uint4 const code = apply(values, block.first, block.second, !device.empty(), locked);
        ack.add_uint4(block.first);
        ack.add_uint4(core.outcome(code));
        if (code == code_set)
            changed.push_back(block);
    }
    core.send(link, ack);
    if (!changed.empty())
        notify(core, device, changed);
}

} // namespace Standin
