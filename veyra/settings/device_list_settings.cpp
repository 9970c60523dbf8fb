#include "veyra/settings/device_list_settings.h"

#include "veyra/settings/setting_text.h"

namespace Veyra::Device {

using namespace Tev;
using namespace SettingText;

namespace {

// An element's argument split again into its components.
std::vector<StrAsc> components(const StrAsc& element)
{
    std::vector<StrAsc> parts;
    if (!split_arguments(element.c_str(), parts))
        refuse("Syntax error in a list element");
    return parts;
}

bool flag_word(const StrAsc& word, const char* reason)
{
    bool flag = false;
    if (!parse_flag(word, flag))
        refuse(reason);
    return flag;
}

void write_text(std::ostream& out, const StrAsc& text)
{
    out.write(text.c_str(), text.length());
}

template <typename Container, typename F>
void write_counted(Messaging::Message& message, const Container& elements, F write_one)
{
    message.add_uint4(uint4(elements.size()));
    for (const auto& element : elements)
        write_one(element);
}

// The head the two generations of file rules share: pattern, folder, force.
template <typename Rule>
bool read_rule_head(Messaging::Message& message, Rule& rule)
{
    return message.read_str(rule.source_pattern) && message.read_str(rule.dest_dir) && message.read_bool(rule.force);
}

template <typename Rule>
void write_rule_head(Messaging::Message& message, const Rule& rule)
{
    message.add_str(rule.source_pattern);
    message.add_str(rule.dest_dir);
    write_flag(message, rule.force);
}

// "{{pattern} {dir}"
template <typename Rule>
void format_rule_head(std::ostream& out, const Rule& rule)
{
    out << "{{";
    write_text(out, rule.source_pattern);
    out << "} {";
    write_text(out, rule.dest_dir);
    out << '}';
}

template <typename Rule>
void rule_head_json(Json::Object& object, const Rule& rule)
{
    object.set_property("source_pattern", new_json_text(rule.source_pattern));
    object.set_property("dest_dir", new_json_text(rule.dest_dir));
    object.set_property("force", new_json_flag(rule.force));
}

template <typename Rule>
void read_rule_head_json(const Json::Object& object, Rule& rule)
{
    rule.source_pattern = member_text(object, "source_pattern");
    rule.dest_dir = member_text(object, "dest_dir");
    rule.force = member_flag(object, "force");
}

// A JSON array of one object an element, each made by `object_of`.
template <typename Container, typename F>
Json::ValueHandle json_objects(const Container& elements, F object_of)
{
    auto* array = new Json::Array;
    Json::ValueHandle handle(array);
    for (const auto& element : elements) {
        auto* object = new Json::Object;
        Json::ValueHandle entry(object);
        object_of(*object, element);
        array->push_back(entry);
    }
    return handle;
}

// Each entry of a JSON array must be an object, handed to `take`.
template <typename F>
void each_json_object(const Json::ValueHandle& json, F take)
{
    for (const Json::ValueHandle& entry : json_array(json))
        take(json_object(entry));
}

} // namespace

// ---- DialStringList ----

void DialStringList::format(std::ostream& out) const
{
    out << elements.size() << '\n';
    for (const Element& element : elements) {
        out << '{' << element.delay << " {";
        write_text(out, element.contents);
        out << "}}\n";
    }
}

bool DialStringList::read(Messaging::Message& message)
{
    return message.read_counted(elements, [&](Element& element) {
        return message.read_uint4(element.delay) && message.read_str(element.contents);
    });
}

void DialStringList::write(Messaging::Message& message) const
{
    write_counted(message, elements, [&](const Element& element) {
        message.add_uint4(element.delay);
        message.add_str(element.contents);
    });
}

Json::ValueHandle DialStringList::write_json() const
{
    return json_objects(elements, [](Json::Object& object, const Element& element) {
        object.set_property("delay", new_json_number(element.delay));
        object.set_property("contents", new_json_text(element.contents));
    });
}

void DialStringList::parse_arguments(const std::vector<StrAsc>& arguments)
{
    uint4 const count = parse_uint4(argument(arguments, 0, "Expected the number of records to follow").c_str());
    for (uint4 i = 1; i <= count; ++i) {
        std::vector<StrAsc> const parts = components(argument(arguments, i, "Insufficient records specified"));
        Element element;
        element.delay = parse_uint4(argument(parts, 0, "Expected the delay component").c_str());
        element.contents = argument(parts, 1, "Expected the contents component");
        elements.push_back(element);
    }
}

void DialStringList::read_json_value(const Json::ValueHandle& json)
{
    json_array(json);
    elements.clear();
    each_json_object(json, [this](const Json::Object& object) {
        Element element;
        element.delay = member_uint4(object, "delay");
        element.contents = member_text(object, "contents");
        elements.push_back(element);
    });
}

// ---- FileSynchControlEx ----

void FileSynchControlEx::format(std::ostream& out) const
{
    for (const Element& element : elements) {
        format_rule_head(out, element);
        if (element.force)
            out << " --force=true";
        if (element.max_files != no_file_limit)
            out << " --max-files=" << element.max_files;
        if (element.record_if_skipped)
            out << " --record-if-skipped=true";
        out << "}\n";
    }
}

bool FileSynchControlEx::read(Messaging::Message& message)
{
    elements.clear();
    return message.read_counted(elements, [&](Element& element) {
        return read_rule_head(message, element) && message.read_uint4(element.max_files) &&
               message.read_bool(element.record_if_skipped);
    });
}

void FileSynchControlEx::write(Messaging::Message& message) const
{
    write_counted(message, elements, [&](const Element& element) {
        write_rule_head(message, element);
        message.add_uint4(element.max_files);
        write_flag(message, element.record_if_skipped);
    });
}

Json::ValueHandle FileSynchControlEx::write_json() const
{
    return json_objects(elements, [](Json::Object& object, const Element& element) {
        rule_head_json(object, element);
        object.set_property("max_files", new_json_number(element.max_files));
        object.set_property("record_if_skipped", new_json_flag(element.record_if_skipped));
    });
}

void FileSynchControlEx::parse_arguments(const std::vector<StrAsc>& arguments)
{
    elements.clear();
    for (const StrAsc& rule : arguments) {
        std::vector<StrAsc> parts;
        CommandLine line;
        if (!split_arguments(rule.c_str(), parts, line, {"force", "max-files", "record-if-skipped"}))
            refuse("unknown option");
        Element element;
        element.source_pattern = argument(parts, 0, "expected the source pattern");
        element.dest_dir = argument(parts, 1, "expected the destination dir");
        StrAsc value;
        if (line.get_option_value("force", value))
            element.force = flag_word(value, "invalid force value");
        if (line.get_option_value("max-files", value)) {
            element.max_files = parse_uint4(value.c_str());
            if (element.max_files == 0)
                refuse("invalid max-files");
        }
        if (line.get_option_value("record-if-skipped", value))
            element.record_if_skipped = flag_word(value, "invalid record-if-skipped");
        elements.push_back(element);
    }
}

void FileSynchControlEx::read_json_value(const Json::ValueHandle& json)
{
    json_array(json);
    elements.clear();
    each_json_object(json, [this](const Json::Object& object) {
        Element element;
        read_rule_head_json(object, element);
        element.max_files = member_uint4(object, "max_files");
        element.record_if_skipped = member_flag(object, "record_if_skipped");
        elements.push_back(element);
    });
}

// ---- SettingFileSynchControl ----

void SettingFileSynchControl::format(std::ostream& out) const
{
    for (const Element& element : elements) {
        format_rule_head(out, element);
        out << ' ' << (element.force ? '1' : '0') << "}\n";
    }
}

bool SettingFileSynchControl::read(Messaging::Message& message)
{
    elements.clear();
    return message.read_counted(elements, [&](Element& element) { return read_rule_head(message, element); });
}

void SettingFileSynchControl::write(Messaging::Message& message) const
{
    write_counted(message, elements, [&](const Element& element) { write_rule_head(message, element); });
}

Json::ValueHandle SettingFileSynchControl::write_json() const
{
    return json_objects(elements, [](Json::Object& object, const Element& element) { rule_head_json(object, element); });
}

void SettingFileSynchControl::parse_arguments(const std::vector<StrAsc>& arguments)
{
    elements.clear();
    for (const StrAsc& rule : arguments) {
        std::vector<StrAsc> const parts = components(rule);
        Element element;
        element.source_pattern = argument(parts, 0, "expected the file source pattern");
        element.dest_dir = argument(parts, 1, "expected the destination dir");
        element.force = flag_word(argument(parts, 2, "expected the force parameter"), "Invalid force value");
        elements.push_back(element);
    }
}

void SettingFileSynchControl::read_json_value(const Json::ValueHandle& json)
{
    json_array(json);
    elements.clear();
    each_json_object(json, [this](const Json::Object& object) {
        Element element;
        read_rule_head_json(object, element);
        elements.push_back(element);
    });
}

// ---- PelgramAddressesList ----

void PelgramAddressesList::format(std::ostream& out) const
{
    bool first = true;
    for (const RangeList::Range& range : ranges) {
        if (!first)
            out << ' ';
        first = false;
        if (range.first == range.last)
            out << range.first;
        else
            out << '{' << range.first << ' ' << range.last << '}';
    }
}

bool PelgramAddressesList::read(Messaging::Message& message)
{
    ranges.clear();
    uint4 count = 0;
    if (!message.read_uint4(count))
        return false;
    for (uint4 i = 0; i < count; ++i) {
        uint2 begin = 0;
        uint2 end = 0;
        if (!message.read_uint2(begin) || !message.read_uint2(end))
            return false;
        ranges.add_range(begin, end);
    }
    return true;
}

void PelgramAddressesList::write(Messaging::Message& message) const
{
    message.add_uint4(uint4(ranges.size()));
    for (const RangeList::Range& range : ranges) {
        message.add_uint2(uint2(range.first));
        message.add_uint2(uint2(range.last));
    }
}

Json::ValueHandle PelgramAddressesList::write_json() const
{
    auto* array = new Json::Array;
    Json::ValueHandle handle(array);
    for (const RangeList::Range& range : ranges) {
        auto* pair = new Json::Array;
        Json::ValueHandle entry(pair);
        pair->push_back(new_json_number(range.first));
        pair->push_back(new_json_number(range.last));
        array->push_back(entry);
    }
    return handle;
}

void PelgramAddressesList::parse_arguments(const std::vector<StrAsc>& arguments)
{
    auto bound = [](const StrAsc& text, const char* reason) {
        uint4 const value = parse_uint4(text.c_str());
        if (value < 1 || value > 4094)
            refuse(reason);
        return value;
    };
    RangeList read;
    for (const StrAsc& range : arguments) {
        std::vector<StrAsc> const parts = components(range);
        if (parts.size() > 2)
            refuse("invalid range format");
        uint4 const begin = bound(argument(parts, 0, "missing begin range"), "invalid range begin");
        uint4 const end = parts.size() == 2 ? bound(parts[1], "invalid range end") : begin;
        read.add_range(begin, end);
    }
    ranges = read;
}

void PelgramAddressesList::read_json_value(const Json::ValueHandle& json)
{
    Json::Array& array = json_array(json);
    ranges.clear();
    for (const Json::ValueHandle& entry : array) {
        Json::Array& pair = json_array(entry);
        if (pair.size() < 2)
            refuse("a range is two numbers");
        ranges.add_range(uint2(json_to_int8(json_number(pair[0]))), uint2(json_to_int8(json_number(pair[1]))));
    }
}

// ---- PelgramTcpOutAddresses ----

void PelgramTcpOutAddresses::format(std::ostream& out) const
{
    for (const auto& [address, ip] : addresses) {
        out << '{' << address << " {";
        write_text(out, ip);
        out << "}}\n";
    }
}

bool PelgramTcpOutAddresses::read(Messaging::Message& message)
{
    uint4 count = 0;
    if (!message.read_uint4(count))
        return false;
    map_type read;
    for (uint4 i = 0; i < count; ++i) {
        uint2 address = 0;
        StrAsc ip;
        if (!message.read_uint2(address) || !message.read_str(ip))
            return false;
        read[address] = ip;
    }
    addresses = std::move(read);
    return true;
}

void PelgramTcpOutAddresses::write(Messaging::Message& message) const
{
    message.add_uint4(uint4(addresses.size()));
    for (const auto& [address, ip] : addresses) {
        message.add_uint2(address);
        message.add_str(ip);
    }
}

Json::ValueHandle PelgramTcpOutAddresses::write_json() const
{
    return json_objects(addresses, [](Json::Object& object, const map_type::value_type& entry) {
        object.set_property("pelgram_address", new_json_number(entry.first));
        object.set_property("ip_address", new_json_text(entry.second));
    });
}

void PelgramTcpOutAddresses::parse_arguments(const std::vector<StrAsc>& arguments)
{
    map_type read;
    for (const StrAsc& entry : arguments) {
        std::vector<StrAsc> const parts = components(entry);
        uint4 const address = parse_uint4(argument(parts, 0, "expected the pelgram address field").c_str());
        if (address > 4094)
            refuse("Invalid Pelgram address");
        read[uint2(address)] = argument(parts, 1, "Expected the IP address");
    }
    addresses = std::move(read);
}

void PelgramTcpOutAddresses::read_json_value(const Json::ValueHandle& json)
{
    json_array(json);
    addresses.clear();
    each_json_object(json, [this](const Json::Object& object) {
        uint2 const address = uint2(member_uint4(object, "pelgram_address"));
        addresses[address] = member_text(object, "ip_address");
    });
}

// ---- PooledTerminalServersSetting ----

void PooledTerminalServersSetting::format(std::ostream& out) const
{
    for (const Element& element : elements) {
        out << "\r\n{ ";
        write_text(out, element.address);
        out << ' ' << (element.use_rfc2217 ? "true" : "false") << " }";
    }
}

bool PooledTerminalServersSetting::read(Messaging::Message& message)
{
    std::vector<Element> read;
    if (!message.read_counted(read, [&](Element& element) {
            return message.read_str(element.address) && message.read_bool(element.use_rfc2217);
        }))
        return false;
    elements = std::move(read);
    return true;
}

void PooledTerminalServersSetting::write(Messaging::Message& message) const
{
    write_counted(message, elements, [&](const Element& element) {
        message.add_str(element.address);
        write_flag(message, element.use_rfc2217);
    });
}

Json::ValueHandle PooledTerminalServersSetting::write_json() const
{
    return json_objects(elements, [](Json::Object& object, const Element& element) {
        object.set_property("address", new_json_text(element.address));
        object.set_property("use_rfc2217", new_json_flag(element.use_rfc2217));
    });
}

void PooledTerminalServersSetting::parse_arguments(const std::vector<StrAsc>& arguments)
{
    std::vector<Element> read;
    for (const StrAsc& server : arguments) {
        std::vector<StrAsc> const parts = components(server);
        Element element;
        element.address = argument(parts, 0, "expected the address");
        std::string const address(element.address.c_str());
        std::size_t const colon = address.rfind(':');
        if (colon == std::string::npos)
            refuse("expected a port");
        uint4 const port = parse_uint4(address.c_str() + colon + 1);
        if (port < 1 || port > 65535)
            refuse("invalid port");
        if (parts.size() > 1)
            element.use_rfc2217 = flag_word(parts[1], "invalid use_rfc2217");
        read.push_back(element);
    }
    elements = std::move(read);
}

void PooledTerminalServersSetting::read_json_value(const Json::ValueHandle& json)
{
    json_array(json);
    elements.clear();
    each_json_object(json, [this](const Json::Object& object) {
        Element element;
        element.address = member_text(object, "address");
        element.use_rfc2217 = member_flag(object, "use_rfc2217");
        elements.push_back(element);
    });
}

// ---- SettingInlocIds ----

void SettingInlocIds::format(std::ostream& out) const
{
    out << elements.size() << '\n';
    for (const Element& element : elements) {
        out << '{' << element.logger_id << " {";
        write_text(out, element.field_name.to_utf8());
        out << "}}\n";
    }
}

bool SettingInlocIds::read(Messaging::Message& message)
{
    return message.read_counted(elements, [&](Element& element) {
        return message.read_uint2(element.logger_id) && message.read_wstr(element.field_name);
    });
}

void SettingInlocIds::write(Messaging::Message& message) const
{
    write_counted(message, elements, [&](const Element& element) {
        message.add_uint2(element.logger_id);
        message.add_wstr(element.field_name);
    });
}

Json::ValueHandle SettingInlocIds::write_json() const
{
    return json_objects(elements, [](Json::Object& object, const Element& element) {
        object.set_property("logger_id", new_json_number(element.logger_id));
        object.set_property("field_name", new_json_text(element.field_name.to_utf8()));
    });
}

void SettingInlocIds::parse_arguments(const std::vector<StrAsc>& arguments)
{
    uint4 const count = parse_uint4(argument(arguments, 0, "Expected the count of location records").c_str());
    for (uint4 i = 1; i <= count; ++i) {
        std::vector<StrAsc> const parts = components(argument(arguments, i, "Expected a location record"));
        Element element;
        element.logger_id = uint2(parse_uint4(argument(parts, 0, "Expected an input location identifier").c_str()));
        element.field_name = StrUni(argument(parts, 1, "Expected a field name"), true);
        elements.push_back(element);
    }
}

void SettingInlocIds::read_json_value(const Json::ValueHandle& json)
{
    json_array(json);
    elements.clear();
    each_json_object(json, [this](const Json::Object& object) {
        Element element;
        element.logger_id = uint2(member_uint4(object, "logger_id"));
        element.field_name = StrUni(member_text(object, "field_name"), true);
        elements.push_back(element);
    });
}

} // namespace Veyra::Device
