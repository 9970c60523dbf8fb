#include "veyra/harvex/map_comparison.h"

#include "foundation/exceptions.h"
#include "platform/text.h"
#include "veyra/harvex/network_map_xml.h"
#include "veyra/settings/setting_factories.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veyra::Harvex {

namespace {

using Tev::Xml::Element;
using ElementHandle = Tev::SharedPtr<Element>;
using MapXml::is_named;

// An integer attribute, read without adding it when it is missing (the
// typed reader would); the reader's error for one missing or not a number.
// Plain decimal digits, the form the maps hold, are read here directly:
// the reader's stream costs more than the rest of a device's comparison.
uint4 number_of(Element& element, const Tev::StrUni& name)
{
    auto found = element.find_attr(name);
    if (found == element.attr_end())
        throw Tev::MsgExcept(Tev::StrAsc("Failed to get attribute \"") + name.to_utf8() + "\" from element \"" +
                             element.get_name().to_utf8() + "\"");
    const Tev::StrUni& text = found->second;
    if (text.length() > 0 && text.length() <= 9) {
        uint4 value = 0;
        bool digits = true;
        for (char16_t unit : text) {
            if (unit < u'0' || unit > u'9') {
                digits = false;
                break;
            }
            value = value * 10 + uint4(unit - u'0');
        }
        if (digits)
            return value;
    }
    return element.get_attr_uint4(name);
}

const Tev::StrUni& text_of(Element& element, const Tev::StrUni& name)
{
    static const Tev::StrUni none;
    auto found = element.find_attr(name);
    return found == element.attr_end() ? none : found->second;
}

Tev::StrAsc bytes_of(Element& element, const Tev::StrUni& name)
{
    return text_of(element, name).to_utf8();
}

bool same_text(const Tev::StrUni& a, const Tev::StrUni& b, bool exact = false)
{
    return a.length() == b.length() && a.compare(b, exact) == 0;
}

Element& checked(const ElementHandle& element)
{
    if (element == nullptr)
        throw Tev::SharedPtrException<Element>();
    return *element;
}

// The first child of that name, or null.
Element* child_named(Element& parent, const Tev::StrUni& name)
{
    for (const ElementHandle& child : parent)
        if (is_named(checked(child), name))
            return child.get_rep();
    return nullptr;
}

// Names compared as the texts' comparison compares them (letter case folded
// by its rule), hashed alike, so the index needs no folded copies.
struct FoldedHash {
    std::size_t operator()(const Tev::StrUni* name) const noexcept
    {
        std::size_t hash = 1469598103934665603ull;
        for (char16_t unit : *name)
            hash = (hash ^ Tev::Platform::to_upper_wide(unit)) * 1099511628211ull;
        return hash;
    }
};
struct FoldedEqual {
    bool operator()(const Tev::StrUni* a, const Tev::StrUni* b) const noexcept { return same_text(*a, *b); }
};

// Elements of one name under an element, by folded name, each name's first
// in search order: an element's direct children before anything below
// them, then each child's subtree in document order by the same rule. The
// search of the server's map this stands for finds that same first one.
class NameIndex {
public:
    NameIndex(Element* top, const Tev::StrUni& element_name)
    {
        if (top == nullptr)
            return;
        // A stack walk in the search's order: children first, then each
        // child's subtree in turn before the next child's.
        struct Frame {
            Element* element;
            Element::iterator next;
        };
        add_children(*top, element_name);
        std::vector<Frame> stack{{top, top->begin()}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.element->end()) {
                stack.pop_back();
                continue;
            }
            Element& child = checked(*frame.next++);
            add_children(child, element_name);
            stack.push_back({&child, child.begin()});
        }
    }

    Element* find(const Tev::StrUni& name) const
    {
        auto found = by_name.find(&name);
        return found == by_name.end() ? nullptr : found->second;
    }

private:
    void add_children(Element& parent, const Tev::StrUni& element_name)
    {
        for (const ElementHandle& child : parent) {
            Element& element = checked(child);
            if (is_named(element, element_name))
                by_name.emplace(&text_of(element, MapXml::name), &element);
        }
    }

    // Keyed by the elements' own name attributes, which outlive the index.
    std::unordered_map<const Tev::StrUni*, Element*, FoldedHash, FoldedEqual> by_name;
};

// Whether a setting's identifier is a secret's, asked of the factory once.
class Secrets {
public:
    explicit Secrets(SettingFactory& factory) : factory(factory) {}
    bool operator()(uint4 id)
    {
        auto found = known.find(id);
        if (found == known.end())
            found = known.emplace(id, MapXml::is_secret(factory, id)).first;
        return found->second;
    }

private:
    SettingFactory& factory;
    std::unordered_map<uint4, bool> known;
};

// Whether the planned value differs from the server's.
bool value_differs(Element& planned, Element& held, bool secret)
{
    return !same_text(planned.get_cdata(), held.get_cdata(), secret);
}

// The first child named setting with that identifier (server side).
Element* setting_with_id(Element& settings, uint4 id)
{
    for (const ElementHandle& child : settings) {
        Element& element = checked(child);
        if (is_named(element, MapXml::setting) && number_of(element, MapXml::id) == id)
            return &element;
    }
    return nullptr;
}

// A device's settings element; the XML library's error when it has none.
Element& settings_of(Element& device)
{
    Element* settings = child_named(device, MapXml::settings);
    if (settings == nullptr)
        throw std::invalid_argument("Specified element does not exist");
    return *settings;
}

void append_setting(Element& to, uint4 id, const Tev::StrUni& value)
{
    ElementHandle setting = MapXml::append_element(to, MapXml::setting);
    setting->get_attr_str(MapXml::id) = Tev::StrUni(std::to_string(id).c_str(), true);
    setting->set_cdata(value);
}

void compare_server_settings(Element& server, Element& planned, Element& changes)
{
    Element* planned_settings = child_named(planned, MapXml::settings);
    if (planned_settings == nullptr)
        return;
    Element* held = child_named(server, MapXml::settings);
    static HarvexSettingFactory factory;
    Secrets secret(factory);
    ElementHandle change;
    for (const ElementHandle& child : *planned_settings) {
        Element& setting = checked(child);
        uint4 const id = number_of(setting, MapXml::id);
        bool changed = held == nullptr;
        if (!changed) {
            Element* server_setting = setting_with_id(*held, id);
            changed = server_setting != nullptr && value_differs(setting, *server_setting, secret(id));
        }
        if (!changed)
            continue;
        if (change == nullptr)
            change = MapXml::append_element(changes, MapXml::set_harvex_settings);
        append_setting(*change, id, setting.get_cdata());
    }
}

void compare_modem_types(Element& server, Element& planned, Element& changes)
{
    Element* planned_types = child_named(planned, MapXml::custom_modem_types);
    if (planned_types == nullptr)
        return;
    NameIndex held(child_named(server, MapXml::custom_modem_types), MapXml::custom_modem);
    for (const ElementHandle& child : *planned_types) {
        Element& modem = checked(child);
        Tev::StrUni const& name = text_of(modem, MapXml::name);
        Tev::StrAsc const reset = bytes_of(modem, MapXml::reset);
        Tev::StrAsc const init = bytes_of(modem, MapXml::init);
        Element* found = held.find(name);
        const Tev::StrUni* change_name = &MapXml::add_modem_type;
        if (found != nullptr) {
            if (same_text(text_of(*found, MapXml::reset), text_of(modem, MapXml::reset)) &&
                same_text(text_of(*found, MapXml::init), text_of(modem, MapXml::init)))
                continue;
            change_name = &MapXml::change_modem_type;
        }
        ElementHandle change = MapXml::append_element(changes, *change_name);
        change->get_attr_str(MapXml::name) = name;
        change->set_attr_str(reset, MapXml::reset);
        change->set_attr_str(init, MapXml::init);
    }
}

void compare_devices(Element& server, Element& planned, Element& changes)
{
    NameIndex held(&server, MapXml::device);
    static Device::DeviceSettingFactory factory;
    Secrets secret(factory);
    std::deque<Element*> queue;
    std::unordered_map<uint4, Element*> held_settings;
    for (const ElementHandle& child : planned)
        if (is_named(checked(child), MapXml::device))
            queue.push_back(child.get_rep());
    while (!queue.empty()) {
        Element& device = *queue.front();
        queue.pop_front();
        Tev::StrUni const& name = text_of(device, MapXml::name);
        Element* parent = device.get_parent();
        static const Tev::StrUni none;
        Tev::StrUni const& anchor =
            parent != nullptr && is_named(*parent, MapXml::device) ? text_of(*parent, MapXml::name) : none;
        for (const ElementHandle& child : device)
            if (is_named(checked(child), MapXml::device))
                queue.push_back(child.get_rep());

        Element* found = held.find(name);
        if (found == nullptr) {
            ElementHandle change = MapXml::append_element(changes, MapXml::add_device);
            change->get_attr_str(MapXml::device_name) = name;
            change->get_attr_str(MapXml::device_type) = text_of(device, MapXml::type);
            change->get_attr_str(MapXml::anchor) = anchor;
            change->set_attr_uint4(anchor.length() == 0 ? 2 : 1, MapXml::anchor_type);
        } else {
            uint4 const planned_type = number_of(device, MapXml::type);
            uint4 const server_type = number_of(*found, MapXml::type);
            if (planned_type != server_type)
                throw Tev::MsgExcept(Tev::StrAsc("The type of device ") + name.to_utf8() + ", " +
                                     Tev::StrAsc(std::to_string(planned_type).c_str()) + ", is not the same as the type of " +
                                     text_of(*found, MapXml::name).to_utf8() + ", " +
                                     Tev::StrAsc(std::to_string(server_type).c_str()));
            Element* server_parent = found->get_parent();
            Tev::StrUni const& server_anchor = server_parent != nullptr ? text_of(*server_parent, MapXml::name) : none;
            if (anchor.length() != 0 && !same_text(anchor, server_anchor)) {
                ElementHandle change = MapXml::append_element(changes, MapXml::move_branch);
                change->get_attr_str(MapXml::device_name) = name;
                change->get_attr_str(MapXml::anchor) = anchor;
                change->set_attr_uint4(1, MapXml::anchor_type);
            }
        }

        Element& planned_settings = settings_of(device);
        // The server device's settings by identifier, each id's first.
        held_settings.clear();
        bool const found_device = found != nullptr;
        if (found_device) {
            for (const ElementHandle& child : settings_of(*found)) {
                Element& setting = checked(child);
                if (is_named(setting, MapXml::setting))
                    held_settings.emplace(number_of(setting, MapXml::id), &setting);
            }
        }
        ElementHandle change;
        for (const ElementHandle& child : planned_settings) {
            Element& setting = checked(child);
            uint4 const id = number_of(setting, MapXml::id);
            bool changed = !found_device;
            if (!changed) {
                auto held_setting = held_settings.find(id);
                changed = held_setting == held_settings.end() || value_differs(setting, *held_setting->second, secret(id));
            }
            if (!changed)
                continue;
            if (change == nullptr) {
                change = ElementHandle(new Element(MapXml::set_device_settings));
                change->get_attr_str(MapXml::device_name) = name;
            }
            append_setting(*change, id, setting.get_cdata());
        }
        if (change != nullptr)
            changes.add_child(change);
    }
}

} // namespace

ElementHandle make_network_map_changes(const ElementHandle& server_map, const ElementHandle& planned_map)
{
    Element& server = checked(server_map);
    Element& planned = checked(planned_map);
    ElementHandle changes(new Element(MapXml::network_map_changes));
    compare_server_settings(server, planned, *changes);
    compare_modem_types(server, planned, *changes);
    compare_devices(server, planned, *changes);
    return changes;
}

} // namespace Veyra::Harvex
