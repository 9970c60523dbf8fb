/*
 * Answers a client's settings requests from a device model held in memory. The model is loaded
 * from JSON; each request is then dispatched by type to a handler, which reads big-endian fields
 * from the body and returns the reply's body. Writes gather in two maps: partial holds values
 * whose pieces are still arriving, pending holds whole values, and a commit copies pending into
 * the settings. Reads use the stored settings alone, so they do not show a write before its
 * commit. A body that ends too early throws in the reader, which becomes a one-byte reply.
 */
#include "standins/engine/server_tunevo_node.h"

#include "foundation/hex_text.h"
#include "foundation/json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace Standin {

namespace {

// Reads big-endian numbers from a request body; a body too short throws.
class TunevoNodeReader {
public:
    TunevoNodeReader(const std::string& body, std::size_t at = 0) : body(body), at(at) {}
    uint4 number(std::size_t size)
    {
        // The position is capped at the size so that the unsigned subtraction cannot wrap when a
        // reader starts past the end. The test comes before the loop, so a failed read leaves the
        // position unmoved.
        if (body.size() - std::min(at, body.size()) < size)
            throw std::out_of_range("request cut short");
        uint4 value = 0;
        // High byte first: 01 F4 gives 1 * 256 + 244 = 500. The cast to uint1 matters where char
        // is signed, as F4 would otherwise be widened with ones over the higher bits. A size above
        // 4 would lose the leading bytes.
        for (std::size_t i = 0; i < size; ++i)
            value = (value << 8) | uint1(body[at++]);
        return value;
    }
    std::string bytes(std::size_t count)
    {
        if (body.size() - std::min(at, body.size()) < count)
            throw std::out_of_range("request cut short");
        std::string taken = body.substr(at, count);
        at += count;
        return taken;
    }
    std::size_t left() const { return body.size() - std::min(at, body.size()); }

private:
    // A reference, not a copy: the body must outlive the reader, as a handler's argument does.
    const std::string& body;
    std::size_t at;
};

void tunevo_node_put(std::string& out, uint4 value, std::size_t size)
{
    // Counts down from the highest byte, so 990 in two bytes becomes 03 DE. Bits above the given
    // size are dropped.
    for (std::size_t i = size; i-- > 0;)
        out += char((value >> (8 * i)) & 0xFF);
}

enum TunevoNodeAction : uint1 {
    tunevo_node_commit = 1,
    tunevo_node_cancel = 2,
    tunevo_node_revert = 3,
    tunevo_node_keep_open = 4,
    tunevo_node_alternate_cancel = 5,
    tunevo_node_wifi_scan = 6,
};

enum TunevoNodeStatus : uint1 {
    tunevo_node_status_ok = 1,
    tunevo_node_status_unknown = 2,
    tunevo_node_status_read_only = 4,
};

double tunevo_node_number(const Tev::Json::Object& object, const char* name, double otherwise)
{
    return object.find(name) == object.end() ? otherwise : object.get_property_number(name);
}

std::string tunevo_node_hex(const Tev::Json::Object& object, const char* name, const std::string& otherwise)
{
    if (object.find(name) == object.end())
        return otherwise;
    return Tev::bytes_from_hex_text(object.get_property_str(name).c_str());
}

} // namespace

TunevoNodeDevice TunevoNodeDevice::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::invalid_argument("cannot open the model " + path);
    TunevoNodeDevice device;
    try {
        Tev::Json::Object model;
        model.parse(in);
        device.device_type = uint2(tunevo_node_number(model, "device-type", 1));
        device.major = uint1(tunevo_node_number(model, "major", 1));
        device.minor = uint1(tunevo_node_number(model, "minor", 0));
        device.security_code = uint2(tunevo_node_number(model, "security-code", 0));
        device.record_space = uint4(tunevo_node_number(model, "record-space", 990));
        device.fragment_size = uint4(tunevo_node_number(model, "fragment-size", 512));
        auto listed = model.find("settings");
        if (listed != model.end()) {
            auto* array = dynamic_cast<Tev::Json::Array*>(listed->second.get_rep());
            if (array == nullptr)
                throw std::invalid_argument("\"settings\" is no array");
            for (const Tev::Json::ValueHandle& element : *array) {
                auto* entry = dynamic_cast<Tev::Json::Object*>(element.get_rep());
                if (entry == nullptr)
                    throw std::invalid_argument("a setting is no object");
                Setting setting;
                setting.id = uint2(entry->get_property_number("id"));
                setting.value = tunevo_node_hex(*entry, "value", "");
                // Needs the value read just before it: without a default in the model, a revert
                // goes back to the value the model gave.
                setting.default_value = tunevo_node_hex(*entry, "default", setting.value);
                setting.read_only = entry->get_property_bool("read-only");
                // NAN stands for a missing limit and needs isnan, since it equals nothing. The
                // setting then keeps the limit 0xFFFFFFFF, which cuts no value short.
                double limit = tunevo_node_number(*entry, "inline", NAN);
                if (!std::isnan(limit))
                    setting.inline_limit = uint4(limit);
                device.settings.push_back(setting);
            }
        }
    } catch (const std::exception& error) {
        // The exceptions thrown inside the block pass through here too, so their messages also
        // gain the file's name.
        throw std::invalid_argument("the model " + path + " cannot be read: " + error.what());
    }
    return device;
}

TunevoNodeDevice::Answer TunevoNodeDevice::answer(uint1 type, const std::string& body, std::string& reply)
{
    std::string (TunevoNodeDevice::*handler)(const std::string&) = nullptr;
    switch (type) {
    case 15: handler = &TunevoNodeDevice::get_settings; break;
    case 16: handler = &TunevoNodeDevice::set_settings; break;
    case 17: handler = &TunevoNodeDevice::get_fragment; break;
    case 18: handler = &TunevoNodeDevice::set_fragment; break;
    case 19: handler = &TunevoNodeDevice::control; break;
    default: return Answer::unknown_type;
    }
    // Tested after the type is known, so an unknown type does not use up the fault, and before the
    // handler runs, so a withheld request leaves no trace in the settings, the log or the counts.
    if (withheld_type && (*withheld_type == 0 || *withheld_type == type)) {
        withheld_type.reset();
        return Answer::withheld;
    }
    try {
        reply = (this->*handler)(body);
    } catch (const std::out_of_range&) {
        reply = std::string(1, '\0');   // a request the device cannot read
    }
    return Answer::answered;
}

bool TunevoNodeDevice::value(uint2 identifier, std::string& bytes) const
{
    for (const Setting& setting : settings)
        if (setting.id == identifier) {
            bytes = setting.value;
            return true;
        }
    return false;
}

uint4 TunevoNodeDevice::get_setting_reads(uint2 identifier) const
{
    const auto found = reads_by_setting.find(identifier);
    return found == reads_by_setting.end() ? 0 : found->second;
}

bool TunevoNodeDevice::set_value(uint2 identifier, const std::string& bytes)
{
    Setting* setting = find(identifier);
    if (setting == nullptr)
        return false;
    // Goes straight to the stored value, past pending and the read-only mark. A value already
    // pending for the setting still replaces it at the next commit.
    setting->value = bytes;
    return true;
}

TunevoNodeDevice::Setting* TunevoNodeDevice::find(uint2 identifier)
{
    for (Setting& setting : settings)
        if (setting.id == identifier)
            return &setting;
    return nullptr;
}

std::string TunevoNodeDevice::get_settings(const std::string& body)
{
    // Counted before the body is read, so a wrong code or a short body counts as well.
    ++settings_reads;
    TunevoNodeReader read(body);
    if (!code_ok(uint2(read.number(2))))
        return std::string(1, char(2));
    std::vector<const Setting*> chosen;
    std::size_t index = 0;
    // The bytes after the code choose the form: four or more are a run, two or three an identifier
    // to go on after, and fewer ask for the list from its start.
    if (read.left() >= 4) {
        // A run of identifiers: the first, and one past the last.
        const uint4 first = read.number(2);
        const uint4 end = read.number(2);
        for (const Setting& setting : settings)
            if (setting.id >= first && setting.id < end)
                chosen.push_back(&setting);
    } else {
        for (const Setting& setting : settings)
            chosen.push_back(&setting);
        if (read.left() >= 2) {
            uint2 after = uint2(read.number(2) & 0x7FFF);
            // Goes on by position in the model's order, not by number. chosen holds every setting
            // in that same order here, so the index fits both lists; an identifier not found
            // leaves it at 0.
            for (std::size_t i = 0; i < settings.size(); ++i)
                if (settings[i].id == after) {
                    index = i + 1;
                    break;
                }
        }
    }
    std::string records;
    for (; index < chosen.size(); ++index) {
        const Setting& setting = *chosen[index];
        // The 4 is the record's identifier and flags. Signed, because the result can fall below
        // zero: with 988 of 990 bytes used it is -2.
        long space = long(record_space) - long(records.size()) - 4;
        std::size_t shown = std::min<std::size_t>(setting.value.size(), setting.inline_limit);
        if (long(shown) > space) {
            // A record that does not fit waits for the next answer, unless it is the first. That
            // one is cut instead, or a client would never get past it: with 990 bytes of space and
            // no inline limit, a 2000-byte value shows 986 bytes, and get_fragment gives the rest.
            if (!records.empty())
                break;   // the next answer starts with it
            shown = std::size_t(std::max(space, 0L));
        }
        // The length shares the field with the flags, so it has to stay below 0x4000. For 986
        // bytes of a longer, writable value the field is 0x83DA.
        uint4 flags = uint4(shown) | (setting.read_only ? 0x4000 : 0) | (shown < setting.value.size() ? 0x8000 : 0);
        tunevo_node_put(records, setting.id, 2);
        tunevo_node_put(records, flags, 2);
        records += setting.value.substr(0, shown);
        ++reads_by_setting[setting.id];
    }
    std::string reply(1, char(1));
    tunevo_node_put(reply, device_type, 2);
    reply += char(major);
    reply += char(minor);
    reply += char(index < chosen.size() ? 1 : 0);
    return reply + records;
}

std::string TunevoNodeDevice::get_fragment(const std::string& body)
{
    TunevoNodeReader read(body);
    uint2 code = uint2(read.number(2));
    Setting* setting = find(uint2(read.number(2)));
    uint4 offset = read.number(4);
    // An offset equal to the size passes and gives an empty last piece; one beyond it must stop
    // here, as substr would throw. A wrong code also gets 3.
    if (!code_ok(code) || setting == nullptr || offset > setting->value.size())
        return std::string(1, char(3));
    std::string piece = setting->value.substr(offset, std::min<uint4>(fragment_size, 0x0FFF));
    // With 512-byte fragments a 1200-byte value comes as 512 and 512 bytes marked 0x8000, then 176
    // bytes from offset 1024 without the mark.
    uint4 flags = uint4(piece.size()) | (offset + piece.size() < setting->value.size() ? 0x8000 : 0);
    std::string reply(1, char(1));
    tunevo_node_put(reply, flags, 2);
    return reply + piece;
}

std::string TunevoNodeDevice::set_settings(const std::string& body)
{
    TunevoNodeReader read(body);
    if (!code_ok(uint2(read.number(2))))
        return std::string(1, char(2));
    std::string reply(1, char(1));
    while (read.left() >= 4) {
        uint2 identifier = uint2(read.number(2));
        uint4 flags = read.number(2);
        std::string value = read.bytes(flags & 0x7FFF);
        // Logged before the record is stored, so unknown and read-only settings appear in the log
        // too.
        log.push_back("set " + std::to_string(identifier));
        tunevo_node_put(reply, identifier, 2);
        reply += char(store(identifier, value, (flags & 0x8000) != 0));
    }
    return reply;
}

std::string TunevoNodeDevice::set_fragment(const std::string& body)
{
    TunevoNodeReader read(body);
    uint2 code = uint2(read.number(2));
    uint2 identifier = uint2(read.number(2));
    uint4 offset = read.number(4);
    uint4 flags = read.number(2);
    auto have = partial.find(identifier);
    // Pieces must arrive in order without gap or repeat: after a first piece of 300 bytes, sent by
    // set settings with 0x8000, the next offset is 300. A refused piece leaves those collected so
    // far as they were.
    if (!code_ok(code) || have == partial.end() || offset != have->second.size() || read.left() < (flags & 0x7FFF))
        return std::string(1, '\0');
    std::string whole = have->second + read.bytes(flags & 0x7FFF);
    // The status is not looked at: an identifier enters partial only after store has found it
    // known and writable.
    store(identifier, whole, (flags & 0x8000) != 0);
    return std::string(1, char(1));
}

uint1 TunevoNodeDevice::store(uint2 identifier, const std::string& value, bool more)
{
    Setting* setting = find(identifier);
    if (setting == nullptr)
        return tunevo_node_status_unknown;
    if (setting->read_only)
        return tunevo_node_status_read_only;
    if (more) {
        // A new first piece replaces an unfinished value. A whole value already pending stays
        // there until the last piece arrives.
        partial[identifier] = value;
    } else {
        partial.erase(identifier);
        pending[identifier] = value;
    }
    return tunevo_node_status_ok;
}

std::string TunevoNodeDevice::control(const std::string& body)
{
    TunevoNodeReader read(body);
    uint2 code = uint2(read.number(2));
    uint1 action = uint1(read.number(1));
    log.push_back("control " + std::to_string(action));
    bool guarded = action == tunevo_node_commit || action == tunevo_node_revert || action == tunevo_node_wifi_scan;
    if (guarded && !code_ok(code))
        return std::string(1, char(2));
    uint1 outcome = 0;
    // Comes after the code check, so a commit with a wrong code leaves the refusal waiting for the
    // next one.
    if (action == tunevo_node_commit && commit_refusal) {
        outcome = *commit_refusal;
        commit_refusal.reset();
        pending.clear();
        partial.clear();
        return std::string(1, char(outcome));
    }
    switch (action) {
    case tunevo_node_commit:
        // find cannot return null here: store puts only known identifiers into pending, and
        // settings are not removed after loading.
        for (const auto& [identifier, value] : pending)
            find(identifier)->value = value;
        ++commits;
        outcome = 1;
        break;
    case tunevo_node_cancel:
    case tunevo_node_alternate_cancel:
        outcome = 1;
        break;
    // Changes the stored values at once, with no commit needed.
    case tunevo_node_revert:
        // What the logger reports of itself (its system, serial number)
        // has no default to go back to.
        for (Setting& setting : settings)
            if (!setting.read_only)
                setting.value = setting.default_value;
        outcome = 5;
        break;
    case tunevo_node_keep_open:
        outcome = 5;
        break;
    case tunevo_node_wifi_scan:
        outcome = 10;
        break;
    default:
        break;
    }
    // Outcome 1 covers the commit and both cancels. Revert shares its 5 with keep-open, which must
    // not drop pending values, so it is told apart by its action.
    if (outcome == 1 || action == tunevo_node_revert) {
        // Stored, dropped or replaced by the defaults.
        pending.clear();
        partial.clear();
    }
    return std::string(1, char(outcome));
}

} // namespace Standin
