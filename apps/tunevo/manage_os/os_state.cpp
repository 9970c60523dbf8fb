#include "apps/tunevo/manage_os/os_state.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace DevKvu::ManageOsHelpers {

using Tev::StrAsc;
using Tev::VersionNumber;
namespace Json = Tev::Json;

namespace {

std::string entry_text(std::size_t index)
{
    return "version " + std::to_string(index + 1) + " of the update service's list";
}

// A member that must be a string; the service sends these as texts, and a
// number or a container in their place means the reply is not one we know.
StrAsc text_member(const Json::Object& object, const char* member, std::size_t index)
{
    auto found = object.find(member);
    if (found == object.end() || !found->second)
        throw MalformedReply(entry_text(index) + " has no \"" + member + "\"");
    auto text = dynamic_cast<const Json::String*>(found->second.get());
    if (!text)
        throw MalformedReply(entry_text(index) + " has a \"" + member + "\" that is not a text");
    return text->get_value();
}

VersionNumber read_version(const StrAsc& text, const std::string& where)
{
    try {
        return VersionNumber(text.c_str());
    } catch (const std::invalid_argument&) {
        throw MalformedReply(where + " gives \"" + text.to_string() + "\", which is not a version number");
    }
}

} // namespace

OsState::OsState(const OsRecord& record, const Tev::SharedPtr<Json::Array>& service_versions)
    : name(record.name), beta(record.beta), version(record.version), daughter(record.daughter),
      note(record.note), versions(new Json::Array)
{
    const Json::Array& offered = *service_versions;
    // Numbers are parsed once here rather than again at every comparison.
    std::vector<std::pair<VersionNumber, Json::ValueHandle>> kept;
    for (std::size_t index = 0; index < offered.size(); ++index) {
        const Json::ValueHandle& element = offered[uint4(index)];
        auto object = dynamic_cast<Json::Object*>(element.get());
        if (!object)
            throw MalformedReply(entry_text(index) + " is not an object");
        StrAsc full = text_member(*object, "version", index);
        StrAsc build = text_member(*object, "build", index);
        StrAsc release_date = text_member(*object, "release_date", index);
        if (!build.empty()) {
            if (full.last() != '.' && build[0] != '.')
                full.append('.');
            full.append(build);
        }
        VersionNumber number = read_version(full, entry_text(index));
        if (number > version && (beta || !release_date.empty())) {
            object->set_property("version_str", Json::ValueHandle(new Json::String(full)));
            kept.emplace_back(std::move(number), element);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : kept)
        versions->push_back(entry.second);
}

StrAsc OsState::os_file_name(const Json::Object& version_object) const
{
    StrAsc file_name = name;
    file_name.append('.');
    file_name.append(version_of(version_object).to_str(true));
    file_name.append(daughter ? ".iobj" : ".obj");
    return file_name;
}

VersionNumber version_of(const Json::Object& version_object)
{
    auto found = version_object.find("version_str");
    if (found == version_object.end() || !found->second)
        throw MalformedReply("a version offered has no version text");
    auto text = dynamic_cast<const Json::String*>(found->second.get());
    if (!text)
        throw MalformedReply("a version offered has a version text that is not a text");
    return read_version(text->get_value(), "a version offered");
}

const Json::Object* change_log_of(const Json::Object& version_object)
{
    auto found = version_object.find("change_log");
    if (found == version_object.end())
        return nullptr;
    auto log = dynamic_cast<const Json::Object*>(found->second.get());
    if (!log)
        throw MalformedReply("the change log of version " + version_of(version_object).to_str().to_string() +
                             " is not an object");
    return log;
}

bool version_str_greater(const Json::Object& a, const Json::Object& b)
{
    return version_of(b) < version_of(a);
}

bool json_flag(const Json::Object& object, const StrAsc& name)
{
    auto found = object.find(name);
    if (found == object.end() || !found->second)
        return false;
    const Json::ValueBase& value = *found->second;
    if (auto flag = dynamic_cast<const Json::Boolean*>(&value))
        return flag->get_value();
    if (auto number = dynamic_cast<const Json::Number*>(&value))
        return number->get_value() != 0.0;
    if (auto text = dynamic_cast<const Json::String*>(&value))
        return text->get_value().view() == "true" || text->get_value().view() == "1";
    return false;
}

StrAsc refuse_cache_file_name(const StrAsc& file_name)
{
    std::string_view text = file_name.view();
    if (text.empty())
        return StrAsc("the image has no file name");
    for (char c : text) {
        if (c == '/' || c == '\\')
            return StrAsc("the image name \"" + std::string(text) + "\" holds a folder separator");
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return StrAsc("the image name holds a control character");
    }
    if (text.find("..") != std::string_view::npos)
        return StrAsc("the image name \"" + std::string(text) + "\" holds \"..\"");
    return StrAsc();
}

} // namespace DevKvu::ManageOsHelpers
