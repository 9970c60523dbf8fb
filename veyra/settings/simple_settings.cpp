#include "veyra/settings/simple_settings.h"

#include "veyra/settings/setting_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace Veyra {

using namespace Tev;

using namespace SettingText;

// ---- SettingBool ----

void SettingBool::format(std::ostream& out) const { out << (value ? "1" : "0"); }

bool SettingBool::read(Messaging::Message& message) { return message.read_bool(value); }

bool SettingBool::parse(const char* text)
{
    return parse_flag(text, value);
}

void SettingBool::write(Messaging::Message& message) const { write_flag(message, value); }

SharedPtr<Json::ValueBase> SettingBool::write_json() const { return Json::ValueHandle(new Json::Boolean(value)); }

bool SettingBool::read_json(const SharedPtr<Json::ValueBase>& json)
{
    return guarded([&] {
        value = dynamic_cast<Json::Boolean&>(deref(json)).get_value();
        return true;
    });
}

// ---- SettingInteger ----

template <typename T>
void SettingInteger<T>::format(std::ostream& out) const
{
    if constexpr (sizeof(T) == 1)
        out << unsigned(value);
    else
        out << value;
}

template <typename T>
bool SettingInteger<T>::read(Messaging::Message& message)
{
    if constexpr (std::is_same_v<T, uint1>) {
        return message.read_byte(value);
    } else if constexpr (std::is_same_v<T, uint2>) {
        return message.read_uint2(value);
    } else if constexpr (std::is_same_v<T, int8>) {
        return message.read_int8(value);
    } else {
        uint4 bits = 0;
        if (!message.read_uint4(bits))
            return false;
        value = T(bits);
        return true;
    }
}

template <typename T>
bool SettingInteger<T>::parse(const char* text)
{
    if constexpr (std::is_same_v<T, int8>) {
        value = parse_int8(text);
    } else if constexpr (std::is_same_v<T, int4>) {
        int8 const read = parse_int8(text);
        if (read > std::numeric_limits<int4>::max())
            value = std::numeric_limits<int4>::max();
        else if (read < std::numeric_limits<int4>::min())
            value = std::numeric_limits<int4>::min();
        else
            value = int4(read);
    } else {
        value = T(parse_uint4(text));
    }
    return true;
}

template <typename T>
void SettingInteger<T>::write(Messaging::Message& message) const
{
    if constexpr (sizeof(T) == 1)
        message.add_byte(value);
    else if constexpr (sizeof(T) == 2)
        message.add_uint2(value);
    else if constexpr (std::is_same_v<T, int8>)
        message.add_int8(value);
    else
        message.add_uint4(uint4(value));
}

template <typename T>
SharedPtr<Json::ValueBase> SettingInteger<T>::write_json() const
{
    return Json::ValueHandle(new Json::Number(double(value)));
}

template <typename T>
bool SettingInteger<T>::read_json(const SharedPtr<Json::ValueBase>& json)
{
    return guarded([&] {
        double const number = json_number(json);
        if constexpr (std::is_same_v<T, int8>) {
            value = json_to_int8(number);
        } else if constexpr (std::is_same_v<T, int4>) {
            int8 const read = json_to_int8(number);
            value = int4(std::clamp<int8>(read, std::numeric_limits<int4>::min(), std::numeric_limits<int4>::max()));
        } else {
            value = T(uint8(json_to_int8(number)));
        }
        return true;
    });
}

template class SettingInteger<uint1>;
template class SettingInteger<uint2>;
template class SettingInteger<uint4>;
template class SettingInteger<int4>;
template class SettingInteger<int8>;

// ---- SettingStrAsc and SettingAscPassword ----

void SettingStrAsc::format(std::ostream& out) const { out.write(value.c_str(), value.length()); }

bool SettingStrAsc::read(Messaging::Message& message)
{
    StrAsc candidate;
    if (!message.read_str(candidate) || !validate(candidate))
        return false;
    value = candidate;
    return true;
}

bool SettingStrAsc::parse(const char* text)
{
    StrAsc const candidate(text);
    if (!validate(candidate))
        return false;
    value = candidate;
    return true;
}

void SettingStrAsc::write(Messaging::Message& message) const { message.add_str(value); }

SharedPtr<Json::ValueBase> SettingStrAsc::write_json() const { return Json::ValueHandle(new Json::String(value)); }

bool SettingStrAsc::read_json(const SharedPtr<Json::ValueBase>& json)
{
    return guarded([&] {
        StrAsc const candidate = json_string(deref(json));
        if (!validate(candidate))
            return false;
        value = candidate;
        return true;
    });
}

bool SettingStrAsc::validate(const StrAsc&) const { return true; }

namespace {

// A masked value shows its length only; an empty one still shows a mark, so
// that a form never suggests that no password is set when one may be.
void write_password_mask(std::ostream& out, uint4 length)
{
    for (uint4 i = 0; i < std::max<uint4>(length, 1); ++i)
        out << '*';
}

} // namespace

void SettingAscPassword::format(std::ostream& out) const
{
    if (masked)
        write_password_mask(out, value.length());
    else
        SettingStrAsc::format(out);
}

void SettingUniPassword::format(std::ostream& out) const
{
    if (masked)
        write_password_mask(out, value.length());
    else
        SettingStrUni::format(out);
}

// ---- SettingStrUni ----

void SettingStrUni::format(std::ostream& out) const
{
    StrAsc const utf8 = value.to_utf8();
    out.write(utf8.c_str(), utf8.length());
}

bool SettingStrUni::read(Messaging::Message& message)
{
    value = StrUni();
    uint4 count = 0;
    if (!message.read_uint4(count))
        return false;
    for (uint4 i = 0; i < count; ++i) {
        uint2 unit = 0;
        if (!message.read_uint2(unit))
            return false;
        value.append(char16_t(unit));
    }
    return true;
}

bool SettingStrUni::parse(const char* text)
{
    value = StrUni(text, true);
    return true;
}

void SettingStrUni::write(Messaging::Message& message) const { message.add_wstr(value); }

SharedPtr<Json::ValueBase> SettingStrUni::write_json() const
{
    return Json::ValueHandle(new Json::String(value.to_utf8()));
}

bool SettingStrUni::read_json(const SharedPtr<Json::ValueBase>& json)
{
    return guarded([&] {
        value = StrUni(json_string(deref(json)), true);
        return true;
    });
}

// ---- SettingStrAscList ----

void SettingStrAscList::format(std::ostream& out) const
{
    for (const StrAsc& element : value) {
        out << '{';
        out.write(element.c_str(), element.length());
        out << "}\n";
    }
}

bool SettingStrAscList::read(Messaging::Message& message)
{
    uint4 count = 0;
    if (!message.read_uint4(count))
        return false;
    value_type read;
    for (uint4 i = 0; i < count; ++i) {
        StrAsc element;
        if (!message.read_str(element))
            return false;
        read.push_back(element);
    }
    value = std::move(read);
    return true;
}

bool SettingStrAscList::parse(const char* text)
{
    value.clear();
    std::vector<StrAsc> arguments;
    if (!split_arguments(text, arguments))
        return false;
    value = std::move(arguments);
    return true;
}

void SettingStrAscList::write(Messaging::Message& message) const
{
    message.add_uint4(uint4(value.size()));
    for (const StrAsc& element : value)
        message.add_str(element);
}

SharedPtr<Json::ValueBase> SettingStrAscList::write_json() const
{
    auto* array = new Json::Array;
    Json::ValueHandle handle(array);
    for (const StrAsc& element : value)
        array->push_back(Json::ValueHandle(new Json::String(element)));
    return handle;
}

bool SettingStrAscList::read_json(const SharedPtr<Json::ValueBase>& json)
{
    value.clear();
    return guarded([&] {
        for (const Json::ValueHandle& element : dynamic_cast<Json::Array&>(deref(json)))
            value.push_back(json_string(deref(element)));
        return true;
    });
}

// ---- SettingEnumeration ----

void SettingEnumeration::format(std::ostream& out) const
{
    auto const found = table.find(value);
    if (found != table.end())
        out.write(found->second.c_str(), found->second.length());
    else
        out << value;
}

bool SettingEnumeration::read(Messaging::Message& message)
{
    uint4 candidate = 0;
    if (!message.read_uint4(candidate) || table.count(candidate) == 0)
        return false;
    value = candidate;
    return true;
}

bool SettingEnumeration::parse(const char* text)
{
    if (is_all_digits(text)) {
        uint4 const candidate = parse_uint4(text);
        if (table.count(candidate) == 0)
            return false;
        value = candidate;
        return true;
    }
    StrAsc const name(text);
    for (const auto& [number, entry] : table) {
        if (entry.length() == name.length() && entry.compare_no_case(name.c_str())) {
            value = number;
            return true;
        }
    }
    return false;
}

void SettingEnumeration::write(Messaging::Message& message) const { message.add_uint4(value); }

SharedPtr<Json::ValueBase> SettingEnumeration::write_json() const
{
    auto* object = new Json::Object;
    Json::ValueHandle handle(object);
    object->set_property("value", Json::ValueHandle(new Json::Number(value)));
    auto const found = table.find(value);
    object->set_property("value_str", Json::ValueHandle(new Json::String(found != table.end() ? found->second : StrAsc())));
    return handle;
}

bool SettingEnumeration::read_json(const SharedPtr<Json::ValueBase>& json)
{
    return guarded([&] {
        Json::ValueBase& given = deref(json);
        switch (given.get_type()) {
        case Json::type_object:
            set_value(uint4(json_to_int8(dynamic_cast<Json::Object&>(given).get_property_number("value"))));
            return true;
        case Json::type_number:
            set_value(uint4(json_to_int8(json_number(json))));
            return true;
        case Json::type_string:
            return parse(json_string(given).c_str());
        default:
            return false;
        }
    });
}

void SettingEnumeration::set_value(uint4 v)
{
    if (table.count(v) == 0)
        throw std::invalid_argument("Invalid enumerated setting value");
    value = v;
}

void SettingEnumeration::add_value(uint4 v, const StrAsc& name)
{
    if (table.empty())
        value = v;
    table[v] = name;
}

// ---- SettingNameSet ----

void SettingNameSet::format(std::ostream& out) const
{
    out << value.size() << '\n';
    for (const StrUni& name : value) {
        StrAsc const utf8 = name.to_utf8();
        out << '{';
        out.write(utf8.c_str(), utf8.length());
        out << "}\n";
    }
}

bool SettingNameSet::read(Messaging::Message& message)
{
    value.clear();
    uint4 count = 0;
    if (!message.read_uint4(count))
        return false;
    for (uint4 i = 0; i < count; ++i) {
        StrUni name;
        if (!message.read_wstr(name))
            return false;
        value.push_back(name);
    }
    return true;
}

bool SettingNameSet::parse(const char* text)
{
    value.clear();
    std::vector<StrAsc> arguments;
    if (!split_arguments(text, arguments) || arguments.empty())
        return false; // expected the count
    uint4 const count = parse_uint4(arguments[0].c_str());
    for (uint4 i = 1; i <= count; ++i) {
        if (i >= arguments.size())
            return false; // expected a name
        std::vector<StrAsc> words;
        if (!split_arguments(arguments[i].c_str(), words) || words.empty())
            return false;
        value.push_back(StrUni(words[0], true));
    }
    return true;
}

void SettingNameSet::write(Messaging::Message& message) const
{
    message.add_uint4(uint4(value.size()));
    for (const StrUni& name : value)
        message.add_wstr(name);
}

SharedPtr<Json::ValueBase> SettingNameSet::write_json() const
{
    auto* array = new Json::Array;
    Json::ValueHandle handle(array);
    for (const StrUni& name : value)
        array->push_back(Json::ValueHandle(new Json::String(name.to_utf8())));
    return handle;
}

bool SettingNameSet::read_json(const SharedPtr<Json::ValueBase>& json)
{
    value.clear();
    return guarded([&] {
        for (const Json::ValueHandle& element : dynamic_cast<Json::Array&>(deref(json)))
            value.push_back(StrUni(json_string(deref(element)), true));
        return true;
    });
}

bool SettingNameSet::has_name(const StrUni& name) const
{
    for (const StrUni& held : value)
        if (held.length() == name.length() && held.compare(name, false) == 0)
            return true;
    return false;
}

// ---- TimeSetting ----

void TimeSetting::format(std::ostream& out) const { value.format(out, "%Y-%m-%d %H:%M:%S%x"); }

bool TimeSetting::read(Messaging::Message& message)
{
    int8 nanoseconds = 0;
    if (!message.read_int8(nanoseconds))
        return false;
    value = ZirDate(nanoseconds);
    return true;
}

bool TimeSetting::parse(const char* text)
{
    return guarded([&] {
        value = ZirDate::from_str(text);
        return true;
    });
}

void TimeSetting::write(Messaging::Message& message) const { message.add_int8(value.get_count()); }

SharedPtr<Json::ValueBase> TimeSetting::write_json() const { return Json::ValueHandle(new Json::Date(value)); }

bool TimeSetting::read_json(const SharedPtr<Json::ValueBase>& json)
{
    return guarded([&] {
        Json::ValueBase& given = deref(json);
        if (auto* date = dynamic_cast<Json::Date*>(&given)) {
            value = date->get_value();
            return true;
        }
        value = ZirDate::from_str(json_string(given).c_str());
        return true;
    });
}

// ---- JsonString ----

JsonString::JsonString(uint4 identifier) : Setting(identifier), value(new Json::Object) {}

void JsonString::format(std::ostream& out) const { value->format(out, true); }

bool JsonString::read(Messaging::Message& message)
{
    StrAsc text;
    if (!message.read_str(text))
        return false;
    return parse(text.c_str());
}

bool JsonString::parse(const char* text)
{
    return guarded([&] {
        std::istringstream in{std::string(text)};
        value->parse(in);
        return true;
    });
}

void JsonString::write(Messaging::Message& message) const { message.add_str(format_text()); }

SharedPtr<Json::ValueBase> JsonString::write_json() const { return Json::ValueHandle(value->clone()); }

bool JsonString::read_json(const SharedPtr<Json::ValueBase>& json)
{
    return guarded([&] {
        if (deref(json).get_type() != Json::type_object)
            return false;
        value = SharedPtr<Json::Object>(json);
        return true;
    });
}

} // namespace Veyra
