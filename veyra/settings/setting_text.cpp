#include "veyra/settings/setting_text.h"

#include <cstdlib>
#include <limits>

namespace Veyra::SettingText {

using namespace Tev;

uint4 parse_uint4(const char* text)
{
    unsigned long long const read = std::strtoull(text, nullptr, 10);
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p == '-') {
        // strtoull negates what it read; the magnitude past 32 bits saturates.
        unsigned long long const magnitude = 0 - read;
        if (magnitude > std::numeric_limits<uint4>::max())
            return std::numeric_limits<uint4>::max();
        return uint4(0 - uint4(magnitude));
    }
    if (read > std::numeric_limits<uint4>::max())
        return std::numeric_limits<uint4>::max();
    return uint4(read);
}

int8 parse_int8(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

bool is_all_digits(const char* text)
{
    if (*text == 0)
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

bool parse_flag(const StrAsc& word, bool& value)
{
    if (word.compare_no_case("true") || word.compare("1") == 0)
        value = true;
    else if (word.compare_no_case("false") || word.compare("0") == 0)
        value = false;
    else
        return false;
    return true;
}

void refuse(const char* reason)
{
    throw Refused(reason);
}

bool split_arguments(const char* text, std::vector<StrAsc>& arguments, CommandLine& line,
                     std::initializer_list<const char*> options)
{
    arguments.clear();
    for (const char* option : options)
        line.add_expected_option(option);
    try {
        StrUni const wide(text, true);
        line.parse(wide.c_str());
    } catch (const std::exception&) {
        return false;
    }
    for (unsigned i = 0; i < line.argument_count(); ++i) {
        StrAsc argument;
        line.get_argument(argument, i);
        arguments.push_back(argument);
    }
    return true;
}

bool split_arguments(const char* text, std::vector<StrAsc>& arguments)
{
    CommandLine line;
    return split_arguments(text, arguments, line, {});
}

const StrAsc& argument(const std::vector<StrAsc>& arguments, std::size_t index, const char* reason)
{
    if (index >= arguments.size())
        refuse(reason);
    return arguments[index];
}

int8 json_to_int8(double value)
{
    if (value != value)
        return 0;
    if (value <= double(std::numeric_limits<int8>::min()))
        return std::numeric_limits<int8>::min();
    if (value >= double(std::numeric_limits<int8>::max()))
        return std::numeric_limits<int8>::max();
    return int8(value);
}

Json::ValueBase& deref(const Json::ValueHandle& json)
{
    if (json == nullptr)
        throw std::invalid_argument("no JSON value");
    return *json;
}

double json_number(const Json::ValueHandle& json)
{
    return dynamic_cast<Json::Number&>(deref(json)).get_value();
}

const StrAsc& json_string(const Json::ValueBase& json)
{
    return dynamic_cast<const Json::String&>(json).get_value();
}

ZirDate json_date(const Json::ValueBase& json)
{
    if (auto* date = dynamic_cast<const Json::Date*>(&json))
        return date->get_value();
    return ZirDate::from_str(json_string(json).c_str());
}

Json::Object& json_object(const Json::ValueHandle& json)
{
    return dynamic_cast<Json::Object&>(deref(json));
}

Json::Array& json_array(const Json::ValueHandle& json)
{
    return dynamic_cast<Json::Array&>(deref(json));
}

uint4 member_uint4(const Json::Object& object, const char* name)
{
    int8 const read = json_to_int8(object.get_property_number(name));
    // Kept modulo 2^32, as the number's low bits, like a negative text.
    return uint4(uint8(read));
}

int4 member_int4(const Json::Object& object, const char* name)
{
    int8 const read = json_to_int8(object.get_property_number(name));
    if (read > std::numeric_limits<int4>::max())
        return std::numeric_limits<int4>::max();
    if (read < std::numeric_limits<int4>::min())
        return std::numeric_limits<int4>::min();
    return int4(read);
}

StrAsc member_text(const Json::Object& object, const char* name)
{
    auto const found = object.find(name);
    if (found == object.end())
        refuse("missing member");
    return json_string(deref(found->second));
}

bool member_flag(const Json::Object& object, const char* name)
{
    return object.get_property_bool(name);
}

ZirDate member_date(const Json::Object& object, const char* name)
{
    auto const found = object.find(name);
    if (found == object.end())
        refuse("missing member");
    return json_date(deref(found->second));
}

Json::ValueHandle new_json_flag(bool value)
{
    return Json::ValueHandle(new Json::Boolean(value));
}

Json::ValueHandle new_json_number(double value)
{
    return Json::ValueHandle(new Json::Number(value));
}

Json::ValueHandle new_json_text(const StrAsc& text)
{
    return Json::ValueHandle(new Json::String(text));
}

Json::ValueHandle new_json_date(const ZirDate& date)
{
    return Json::ValueHandle(new Json::Date(date));
}

} // namespace Veyra::SettingText
