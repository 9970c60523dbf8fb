#include "apps/tunevo/dialogs/core/update_choice.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

namespace Tev::Tunevo {

namespace {

const Json::ValueBase& member(const Json::Object& object, const char* name)
{
    auto found = object.find(name);
    if (found == object.end() || !found->second)
        throw std::out_of_range("property not found");
    return *found->second;
}

// A member that must be a string: numbers and other kinds are refused.
StrAsc string_member(const Json::Object& object, const char* name)
{
    const Json::ValueBase& value = member(object, name);
    if (value.get_type() != Json::type_string)
        throw std::bad_cast();
    return object.get_property_str(name);
}

} // namespace

UpdateChoice choose_update(const Json::Object& reply, const VersionNumber& running)
{
    const auto& versions = dynamic_cast<const Json::Array&>(member(reply, "versions"));
    UpdateChoice choice;
    for (const auto& element : versions) {
        if (!element)
            throw std::bad_cast();
        const auto& record = dynamic_cast<const Json::Object&>(*element);
        string_member(record, "model");
        StrAsc version = string_member(record, "version");
        StrAsc build = string_member(record, "build");
        StrAsc release_date = string_member(record, "release_date");
        StrAsc number_text = version;
        number_text += ".";
        number_text += build;
        VersionNumber number(number_text.c_str());
        if (release_date.length() == 0)
            continue;
        if (running < number) {
            choice.changelog_queue.push_back(version);
            if (choice.newest_version < number) {
                choice.newest_version = number;
                choice.newest.bind(static_cast<Json::Object*>(record.clone()));
            }
        }
    }
    return choice;
}

int download_gauge(int8 received, int8 file_size)
{
    if (file_size <= 0 || received <= 0)
        return 0;
    // received * 1000 overflows only past 9.2 petabytes: divide first then.
    int8 position = received <= INT64_MAX / 1000 ? received * 1000 / file_size : received / file_size * 1000;
    return int(std::min<int8>(position, 1000));
}

std::string opener_failure(std::string_view opener, uint4 exit_code)
{
    const std::string name(opener);
    switch (exit_code) {
    case 0:
        return std::string();
    case 1:
        return name + " did not take its command line";
    case 2:
        return name + " did not find the file";
    case 3:
        return name + " misses a program it needs";
    case 4:
        return name + " has no program that opens this kind of file";
    default:
        break;
    }
    if (exit_code > 128 && exit_code < 128 + 65)
        return name + " was ended by signal " + std::to_string(exit_code - 128);
    return name + " ended with exit code " + std::to_string(exit_code);
}

} // namespace Tev::Tunevo
