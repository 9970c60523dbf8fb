#include "tunevo/settings/setting.h"

#include "foundation/exceptions.h"
#include "tunevo/protocol/message.h"

#include <stdexcept>

namespace Tev::Tunevo {

using SettingComp::CompBase;
using SettingComp::DescBase;

Setting::Setting(const SharedPtr<SettingDesc>& desc_)
    : desc(desc_), read_only(desc_->get_read_only()), has_changed(false), major_version(255), minor_version(255)
{
    if (desc->get_repeat_count() != 1)
        return;
    components = make_level(0);
    for (auto& component : components)
        component->set_read_only(read_only);
}

Setting::Setting(const Setting& other)
    : desc(other.desc), read_only(other.read_only), has_changed(false), major_version(other.major_version),
      minor_version(other.minor_version)
{
    copy_components(other, 0, other.size());
}

Setting::Setting(const Setting& other, uint4 level)
    : desc(other.desc), read_only(other.read_only), has_changed(false), major_version(other.major_version),
      minor_version(other.minor_version)
{
    uint8 first = uint8(level) * components_per_level();
    if (first < other.size())
        copy_components(other, uint4(first), uint4(std::min<uint8>(first + components_per_level(), other.size())));
}

Setting::~Setting() = default;

void Setting::copy_components(const Setting& other, uint4 first, uint4 last)
{
    uint4 n = components_per_level();
    for (uint4 start = first; start < last; start += n) {
        uint4 end = std::min(start + n, last);
        // A level's components are all made before any takes its value:
        // kinds that share storage (bit fields) place themselves as the
        // level is built.
        components_type level;
        SharedPtr<CompBase> previous;
        for (uint4 i = start; i < end; ++i) {
            SharedPtr<DescBase> component_desc = other.components[i]->get_desc();
            previous = component_desc->make_component(component_desc, previous);
            level.push_back(previous);
        }
        for (uint4 i = start; i < end; ++i) {
            const SharedPtr<CompBase>& made = level[i - start];
            made->copy_from(*other.components[i]);
            made->set_has_changed(true);
            made->set_version(major_version, minor_version);
            components.push_back(made);
        }
    }
    number_levels();
}

SharedPtr<Setting> Setting::clone() const
{
    SharedPtr<Setting> result(new Setting(desc));
    result->copy(*this);
    return result;
}

Setting& Setting::copy(const Setting& other)
{
    if (other.desc.get() != desc.get())
        throw MsgExcept("Cannot copy unrelated settings");
    components.clear();
    uint4 n = components_per_level();
    uint4 level = 0;
    for (auto source = other.components.begin(); source != other.components.end() && n != 0; ++level) {
        bool level_read_only = (*source)->get_read_only();
        for (SharedPtr<CompBase>& made : make_level(level)) {
            if (source == other.components.end())
                break;
            if (made->get_desc().get() != (*source)->get_desc().get())
                throw std::invalid_argument("Cannot copy unrelated component types");
            made->set_read_only(level_read_only);
            made->copy_from(**source);
            made->set_has_changed(true);
            components.push_back(made);
            ++source;
        }
    }
    has_changed = true;
    return *this;
}

void Setting::copy_level(const Setting& source, uint4 destination_level, uint4 source_level)
{
    if (source.desc.get() != desc.get())
        throw std::invalid_argument("setting descriptions don't match");
    uint8 n = components_per_level();
    uint8 first = source_level * n;
    if (source.size() < first)
        throw std::invalid_argument("invalid source level specified");
    if (n == 0)
        return;
    // Refuse before anything changes what could only be copied by writing
    // levels over each other once the setting is full.
    uint8 levels = (source.size() - first + n - 1) / n;
    if (destination_level + levels > desc->get_repeat_count())
        throw std::invalid_argument("invalid destination level specified");
    while (get_level_count() < destination_level)
        add_repeat(at_end);
    uint8 target = destination_level * n;
    for (uint8 i = first; i < source.size(); ++i, ++target) {
        if (target == components.size())
            add_repeat(at_end);
        const SharedPtr<CompBase>& from = source.components[i];
        const SharedPtr<CompBase>& to = components[target];
        if (to->get_desc().get() != from->get_desc().get())
            throw std::invalid_argument("Cannot copy unrelated component types");
        to->copy_from(*from);
        to->set_has_changed(true);
    }
}

Setting::components_type Setting::make_level(uint4 level) const
{
    components_type made;
    SharedPtr<CompBase> previous;
    for (const SharedPtr<DescBase>& component_desc : desc->get_components()) {
        previous = component_desc->make_component(component_desc, previous);
        previous->set_repeat_level(level);
        previous->set_version(major_version, minor_version);
        made.push_back(previous);
    }
    return made;
}

void Setting::number_levels()
{
    uint4 n = components_per_level();
    for (uint4 i = 0; i < components.size(); ++i)
        components[i]->set_repeat_level(i / n);
}

uint4 Setting::get_level_count() const
{
    uint4 n = components_per_level();
    return n == 0 ? 0 : size() / n;
}

void Setting::add_repeat(uint4 position)
{
    uint4 n = components_per_level();
    if (n == 0 || get_level_count() >= desc->get_repeat_count())
        return;
    // The whole level is made before any of it goes in, so a default that
    // cannot be read leaves the setting as it was.
    components_type level = make_level(0);
    for (auto& component : level) {
        const StrAsc& default_value = component->get_desc()->get_default_value();
        if (default_value.length() != 0)
            component->set_formatted(default_value, false);
    }
    uint8 at = uint8(position) * n;
    if (position != at_end && at < components.size())
        components.insert(components.begin() + at, level.begin(), level.end());
    else
        components.insert(components.end(), level.begin(), level.end());
    number_levels();
}

void Setting::remove_repeat(uint4 level)
{
    uint8 n = components_per_level();
    uint8 at = level * n;
    if (at >= components.size())
        return;
    components.erase(components.begin() + at, components.begin() + std::min<uint8>(at + n, components.size()));
    number_levels();
}

void Setting::clear_repeats()
{
    if (desc->get_repeat_count() <= 1)
        return;
    has_changed = true;
    components.clear();
}

namespace {

// The position-th component of the run of components of one level whose
// level is `level`, walking as a setting numbers them.
template <typename Iterator>
Iterator find_in(Iterator first, Iterator last, uint4 position, uint4 level)
{
    uint4 previous_level = 0, counter = 0;
    for (Iterator it = first; it != last; ++it) {
        uint4 this_level = (*it)->get_repeat_level();
        if (this_level != previous_level)
            counter = 0;
        if (this_level == level && counter == position)
            return it;
        previous_level = this_level;
        ++counter;
    }
    return last;
}

} // namespace

Setting::iterator Setting::find_level_component(uint4 position, uint4 level)
{
    iterator found = find_in(components.begin(), components.end(), position, level);
    uint4 n = components_per_level();
    // A full setting takes no further level: a file may number more levels
    // than the description allows.
    if (found != components.end() || position >= n || get_level_count() >= desc->get_repeat_count())
        return found;
    components_type made = make_level(level);
    for (auto& component : made)
        component->set_read_only(desc->get_read_only());
    components.insert(components.end(), made.begin(), made.end());
    return components.end() - n + position;
}

Setting::const_iterator Setting::find_level_component(uint4 position, uint4 level) const
{
    return find_in(components.begin(), components.end(), position, level);
}

void Setting::clear_has_changed()
{
    has_changed = false;
    for (auto& component : components)
        component->set_has_changed(false);
}

bool Setting::get_has_changed() const
{
    if (read_only)
        return false;
    if (has_changed)
        return true;
    for (const auto& component : components)
        if (component->get_has_changed())
            return true;
    return false;
}

void Setting::set_read_only(bool flag)
{
    read_only = flag;
    for (auto& component : components)
        component->set_read_only(flag);
}

void Setting::set_version(uint1 major, uint1 minor)
{
    major_version = major;
    minor_version = minor;
    for (auto& component : components)
        component->set_version(major, minor);
}

bool Setting::set_default()
{
    if (desc->get_default_value().length() == 0)
        return false;
    components_type kept = components;
    try {
        read_formatted_str(desc->get_default_value(), false);
    } catch (const std::exception&) {
        components = kept;
        return false;
    }
    return true;
}

void Setting::write_message(const SharedPtr<Message>& message)
{
    for (auto& component : components) {
        component->write_message(message);
        component->set_has_changed(false);
    }
}

bool Setting::get_component_description_is_file(const StrAsc& component_name) const
{
    return desc->get_component_description_is_file(component_name);
}

const StrAsc& Setting::get_component_description(const StrAsc& component_name) const
{
    return desc->get_component_description(component_name);
}

bool Setting::get_component_description_is_file(uint4 index) const
{
    return desc->get_component_description_is_file(index);
}

const StrAsc& Setting::get_component_description(uint4 index) const
{
    return desc->get_component_description(index);
}

const SettingComp::CompBase& Setting::component_or_throw(uint4 index) const
{
    if (index >= components.size() || !components[index])
        throw SharedPtrException<SettingComp::CompBase>();
    return *components[index];
}

int4 Setting::get_comp_int4(uint4 index) const { return component_or_throw(index).get_int4(); }

float Setting::get_component_float(uint4 index) const { return component_or_throw(index).get_float(); }

StrAsc& Setting::format_component(StrAsc& dest, uint4 index) const
{
    dest = component_or_throw(index).get_formatted();
    return dest;
}

void Setting::set_comp_value(uint2 value, uint4 index)
{
    components.at(index)->set_uint2(value);
}

void Setting::set_comp_value(int4 value, uint4 index)
{
    components.at(index)->set_int4(value);
}

void Setting::set_comp_value(uint4 value, uint4 index)
{
    components.at(index)->set_uint4(value);
}

void Setting::set_comp_value(const StrAsc& value, uint4 index, bool check)
{
    components.at(index)->set_formatted(value, check);
}

} // namespace Tev::Tunevo
