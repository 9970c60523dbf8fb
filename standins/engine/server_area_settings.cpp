#include "standins/engine/server_area_settings.h"

#include "foundation/hex_text.h"
#include "standins/engine/name_keys.h"
#include "standins/engine/script_words.h"
#include "standins/engine/server_settings.h"

#include <stdexcept>

namespace Standin {

void ServerAreaSettings::install(ServerCore& core)
{
    core.add_command(MessageType::area_settings_advise,
                     [this](ServerCore& at, Link& link, ServerCore::Session& session, Message& message) {
                         advise(at, link, session, message);
                     });
}

std::vector<ServerAreaSettings::Watcher> ServerAreaSettings::watchers_of(ServerCore& core, const std::string& device,
                                                                         const std::string& area)
{
    std::vector<Watcher> found;
    for (const Watcher& watcher : core.open_entries_of(watchers, device))
        if (watcher.area == area)
            found.push_back(watcher);
    return found;
}

void ServerAreaSettings::advise(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni area;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(area)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    std::string const device_key = name_key(session.object_name);
    std::string const area_key = name_key(area);
    auto device = areas.find(device_key);
    const Values* values = nullptr;
    if (device != areas.end() && device->second.count(area_key) != 0)
        values = &device->second.at(area_key);
    if (values == nullptr && !(more_areas && more_areas(session.object_name, utf8_text(area)))) {
        Message stopped(session.number, MessageType::area_settings_stopped);
        stopped.add_uint4(transaction);
        stopped.add_uint4(reason_no_area);
        core.send(link, stopped);
        return;
    }
    Message list(session.number, MessageType::area_settings);
    list.add_uint4(transaction);
    std::vector<std::pair<uint4, std::string>> blocks;
    if (values != nullptr)
        blocks.assign(values->begin(), values->end());
    add_blocks(list, blocks);
    watchers.push_back({&link, session.number, transaction, device_key, area_key});
    core.send(link, list);
}

void ServerAreaSettings::set(ServerCore& core, const StrUni& device, const std::string& area, uint4 id,
                             const std::string& bytes)
{
    std::string const device_key = name_key(device);
    std::string const area_key = lower_ascii(area);
    areas[device_key][area_key][id] = bytes;
    for (const Watcher& watcher : watchers_of(core, device_key, area_key)) {
        Message notice(watcher.session, MessageType::area_settings);
        notice.add_uint4(watcher.transaction);
        add_blocks(notice, {{id, bytes}});
        core.send(*watcher.link, notice);
    }
}

std::size_t ServerAreaSettings::stop(ServerCore& core, const StrUni& device, const std::string& area, uint4 reason)
{
    std::string const device_key = name_key(device);
    std::string const area_key = lower_ascii(area);
    std::vector<Watcher> const stopped = watchers_of(core, device_key, area_key);
    std::erase_if(watchers, [&](const Watcher& watcher) {
        return watcher.device == device_key && watcher.area == area_key;
    });
    for (const Watcher& watcher : stopped) {
        Message notice(watcher.session, MessageType::area_settings_stopped);
        notice.add_uint4(watcher.transaction);
        notice.add_uint4(reason);
        core.send(*watcher.link, notice);
    }
    return stopped.size();
}

std::string ServerAreaSettings::script(ServerCore& core, const std::vector<std::string>& words)
{
    if (words[0] == "area-setting") {
        if (words.size() != 5)
            throw std::invalid_argument("usage: area-setting DEVICE AREA ID HEX");
        uint4 const id = word_number(words[3], "the setting identifier");
        std::string const bytes = words[4] == "-" ? std::string() : Tev::bytes_from_hex_text(words[4]);
        set(core, wide_text(words[1]), words[2], id, bytes);
        return "ok";
    }
    if (words.size() != 4)
        throw std::invalid_argument("usage: area-settings-fail DEVICE AREA REASON");
    std::size_t const count = stop(core, wide_text(words[1]), words[2], word_number(words[3], "the reason"));
    return "ok " + std::to_string(count);
}

} // namespace Standin
