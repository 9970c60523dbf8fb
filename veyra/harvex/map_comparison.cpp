#include "veyra/harvex/map_comparison.h"

#include "foundation/exceptions.h"
#include "platform/text.h"
#include "veyra/harvex/network_map_xml.h"
#include "veyra/settings/setting_factories.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veyra::Harvex {

namespace {

using Tev::Xml::Element;
using ElementHandle = Tev::SharedPtr<Element>;

// Texts compared as the texts' own comparison compares them: letter case
// folded by its rule unless exact. Lengths first: most names differ there.
bool same_text(const Tev::StrUni& a, const Tev::StrUni& b, bool exact = false)
{
    std::u16string_view const x = a.view();
    std::u16string_view const y = b.view();
    if (x.size() != y.size())
        return false;
    if (exact)
        return x == y;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i] && Tev::Platform::to_upper_wide(x[i]) != Tev::Platform::to_upper_wide(y[i]))
            return false;
    return true;
}

bool named(const Element& element, const Tev::StrUni& name)
{
    return same_text(element.get_name(), name);
}

// An attribute's value, or null. Attribute names are unique without regard
// to letter case, so the first match is the one the element's own lookup
// finds; walking the few attributes an element has spares that lookup's
// copy of the name.
const Tev::StrUni* attribute(Element& element, const Tev::StrUni& name)
{
    for (auto at = element.attr_begin(); at != element.attr_end(); ++at)
        if (same_text(at->first, name))
            return &at->second;
    return nullptr;
}

// An integer attribute, read without adding it when it is missing (the
// typed reader would); the reader's error for one missing or not a number.
// Plain decimal digits, the form the maps hold, are read here directly:
// the reader's stream costs more than the rest of a device's comparison.
uint4 number_of(Element& element, const Tev::StrUni& name)
{
    const Tev::StrUni* text = attribute(element, name);
    if (text == nullptr)
        throw Tev::MsgExcept(Tev::StrAsc("Failed to get attribute \"") + name.to_utf8() + "\" from element \"" +
                             element.get_name().to_utf8() + "\"");
    if (text->length() > 0 && text->length() <= 9) {
        uint4 value = 0;
        bool digits = true;
        for (char16_t unit : *text) {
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
    const Tev::StrUni* text = attribute(element, name);
    return text == nullptr ? none : *text;
}

Tev::StrAsc bytes_of(Element& element, const Tev::StrUni& name)
{
    return text_of(element, name).to_utf8();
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
        if (named(checked(child), name))
            return child.get_rep();
    return nullptr;
}

// How many devices ahead of the one compared their memory is asked for.
constexpr std::size_t look_ahead = 8;
// How much memory from a device's element on: a device with a handful of
// settings, as a tree read from text lays it out. A larger one's later
// settings are walked in the order they lie, which the processor foresees.
constexpr std::size_t prefetch_bytes = 3072;

// Asks for the memory that follows an element: the element's own, and in a
// tree read in document order its children's, which were made right after it.
void prefetch_around(const Element* element)
{
    // As an address, not a pointer: what lies past the element need not be
    // part of it, and a prefetch never faults.
    std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(element);
    for (std::size_t offset = 0; offset < prefetch_bytes; offset += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(start + offset));
}

// A name's hash with letter case folded as same_text folds it.
std::size_t folded_hash(const Tev::StrUni& name)
{
    std::size_t hash = 1469598103934665603ull;
    for (char16_t unit : name)
        hash = (hash ^ Tev::Platform::to_upper_wide(unit)) * 1099511628211ull;
    return hash;
}

// Elements of one name under an element, by folded name, each name's first
// in search order: an element's direct children before anything below
// them, then each child's subtree in document order by the same rule. The
// search of the server's map this stands for finds that same first one.
// One open-addressed table with each slot's hash beside it, so a probe
// compares names only when the hashes agree.
class NameIndex {
public:
    NameIndex(Element* top, const Tev::StrUni& element_name)
    {
        if (top == nullptr)
            return;
        std::vector<Slot> found;
        // A stack walk in the search's order: children first, then each
        // child's subtree in turn before the next child's.
        struct Frame {
            Element* element;
            Element::iterator next;
        };
        add_children(found, *top, element_name);
        std::vector<Frame> stack{{top, top->begin()}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.element->end()) {
                stack.pop_back();
                continue;
            }
            Element& child = checked(*frame.next++);
            if (!child.has_children())
                continue;
            add_children(found, child, element_name);
            stack.push_back({&child, child.begin()});
        }
        // At most two thirds full, so a probe for a missing name ends soon.
        std::size_t size = 16;
        while (size < found.size() + found.size() / 2 + 1)
            size *= 2;
        slots.assign(size, Slot{});
        for (const Slot& slot : found) {
            Slot* free = probe(*slot.name, slot.hash, slot.hash & (size - 1));
            if (free->name == nullptr)
                *free = slot;
        }
    }

    Element* find(const Tev::StrUni& name) const
    {
        Lookup const lookup = begin_lookup(name);
        return finish_lookup(lookup, name);
    }

    // A look-up made in three steps, so that what each step reads has been
    // asked for by the one before: the name's hash (its slot asked for),
    // then the first slot of that hash taken on trust (its element asked
    // for), then the name checked. The steps give the element that a probe
    // for the name gives.
    struct Lookup {
        std::size_t hash = 0;
        std::size_t at = 0;
    };
    Lookup begin_lookup(const Tev::StrUni& name) const
    {
        Lookup lookup{folded_hash(name), 0};
        if (!slots.empty()) {
            lookup.at = lookup.hash & (slots.size() - 1);
            __builtin_prefetch(&slots[lookup.at]);
        }
        return lookup;
    }
    // Slots of other hashes before it cannot hold the name: they are passed.
    void propose(Lookup& lookup) const
    {
        if (slots.empty())
            return;
        std::size_t const mask = slots.size() - 1;
        while (slots[lookup.at].name != nullptr && slots[lookup.at].hash != lookup.hash)
            lookup.at = (lookup.at + 1) & mask;
        if (slots[lookup.at].element != nullptr)
            prefetch_around(slots[lookup.at].element);
    }
    Element* finish_lookup(const Lookup& lookup, const Tev::StrUni& name) const
    {
        if (slots.empty())
            return nullptr;
        return probe(name, lookup.hash, lookup.at)->element;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        // The element's own name attribute, which outlives the index.
        const Tev::StrUni* name = nullptr;
        Element* element = nullptr;
    };

    void add_children(std::vector<Slot>& found, Element& parent, const Tev::StrUni& element_name)
    {
        for (const ElementHandle& child : parent) {
            Element& element = checked(child);
            if (named(element, element_name)) {
                const Tev::StrUni& name = text_of(element, MapXml::name);
                found.push_back({folded_hash(name), &name, &element});
            }
        }
    }

    // The slot holding that name, or the empty slot where it would go,
    // searched from a slot of its probe sequence on.
    Slot* probe(const Tev::StrUni& name, std::size_t hash, std::size_t from) const
    {
        std::size_t const mask = slots.size() - 1;
        for (std::size_t at = from;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.name == nullptr || (slot.hash == hash && same_text(*slot.name, name)))
                return const_cast<Slot*>(&slot);
        }
    }

    std::vector<Slot> slots;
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

// Whether the planned value differs from the server's. The factory is asked
// only about values that differ in letter case alone, the one case where
// being a secret changes the answer.
bool value_differs(Element& planned, Element& held, Secrets& secret, uint4 id)
{
    const Tev::StrUni& a = planned.get_cdata();
    const Tev::StrUni& b = held.get_cdata();
    if (same_text(a, b, true))
        return false;
    return !same_text(a, b) || secret(id);
}

// The first child named setting with that identifier (server side).
Element* setting_with_id(Element& settings, uint4 id)
{
    for (const ElementHandle& child : settings) {
        Element& element = checked(child);
        if (named(element, MapXml::setting) && number_of(element, MapXml::id) == id)
            return &element;
    }
    return nullptr;
}

// A server device's settings by identifier, each identifier's first, taken
// again for each device into the same storage.
class HeldSettings {
public:
    void take(Element& settings)
    {
        held.clear();
        for (const ElementHandle& child : settings) {
            Element& setting = checked(child);
            if (named(setting, MapXml::setting))
                held.push_back({number_of(setting, MapXml::id), uint4(held.size()), &setting});
        }
        std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
            return a.id != b.id ? a.id < b.id : a.order < b.order;
        });
    }

    Element* find(uint4 id) const
    {
        auto found = std::lower_bound(held.begin(), held.end(), id, [](const Held& a, uint4 b) { return a.id < b; });
        return found != held.end() && found->id == id ? found->element : nullptr;
    }

private:
    struct Held {
        uint4 id;
        uint4 order;
        Element* element;
    };
    std::vector<Held> held;
};

// A device's settings element; the XML library's error when it has none.
Element& settings_of(Element& device)
{
    Element* settings = child_named(device, MapXml::settings);
    if (settings == nullptr)
        throw std::invalid_argument("Specified element does not exist");
    return *settings;
}

// A new child element; the element and its count in one allocation, as a
// long change list makes thousands of them.
ElementHandle append(Element& parent, const Tev::StrUni& name)
{
    return parent.add_child(ElementHandle::make(name));
}

void append_setting(Element& to, uint4 id, const Tev::StrUni& value)
{
    ElementHandle setting = append(to, MapXml::setting);
    setting->set_attr_uint4(id, MapXml::id);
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
            changed = server_setting != nullptr && value_differs(setting, *server_setting, secret, id);
        }
        if (!changed)
            continue;
        if (change == nullptr)
            change = append(changes, MapXml::set_harvex_settings);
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
        ElementHandle change = append(changes, *change_name);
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
    // Breadth first: devices in the order they are met, the next one to
    // take at head.
    std::vector<Element*> queue;
    std::size_t head = 0;
    // Each queued device's look-up of its match on the server, begun and
    // taken on a few devices ahead of its comparison (lookups[i] for
    // queue[i]; the first `proposed` have had their second step).
    std::vector<NameIndex::Lookup> lookups;
    std::size_t proposed = 0;
    HeldSettings held_settings;
    for (const ElementHandle& child : planned)
        if (named(checked(child), MapXml::device))
            queue.push_back(child.get_rep());
    while (head < queue.size()) {
        // A device's elements, its settings' among them, lie together, but
        // one device's are far from the next one's in breadth-first order:
        // asking for the memory of the devices a few places ahead, and of
        // their matches, while this one is compared hides most of the wait
        // for it.
        if (head + 3 * look_ahead < queue.size())
            prefetch_around(queue[head + 3 * look_ahead]);
        while (lookups.size() < queue.size() && lookups.size() <= head + 2 * look_ahead)
            lookups.push_back(held.begin_lookup(text_of(*queue[lookups.size()], MapXml::name)));
        while (proposed < lookups.size() && proposed <= head + look_ahead)
            held.propose(lookups[proposed++]);
        Element& device = *queue[head];
        Tev::StrUni const& name = text_of(device, MapXml::name);
        Element* const found = held.finish_lookup(lookups[head++], name);
        Element* parent = device.get_parent();
        static const Tev::StrUni none;
        Tev::StrUni const& anchor =
            parent != nullptr && named(*parent, MapXml::device) ? text_of(*parent, MapXml::name) : none;
        for (const ElementHandle& child : device)
            if (named(checked(child), MapXml::device))
                queue.push_back(child.get_rep());

        if (found == nullptr) {
            ElementHandle change = append(changes, MapXml::add_device);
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
                ElementHandle change = append(changes, MapXml::move_branch);
                change->get_attr_str(MapXml::device_name) = name;
                change->get_attr_str(MapXml::anchor) = anchor;
                change->set_attr_uint4(1, MapXml::anchor_type);
            }
        }

        Element& planned_settings = settings_of(device);
        bool const found_device = found != nullptr;
        if (found_device)
            held_settings.take(settings_of(*found));
        ElementHandle change;
        for (const ElementHandle& child : planned_settings) {
            Element& setting = checked(child);
            uint4 const id = number_of(setting, MapXml::id);
            bool changed = !found_device;
            if (!changed) {
                Element* held_setting = held_settings.find(id);
                changed = held_setting == nullptr || value_differs(setting, *held_setting, secret, id);
            }
            if (!changed)
                continue;
            if (change == nullptr) {
                change = ElementHandle::make(MapXml::set_device_settings);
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
