#include "veyra/harvex/map_comparison.h"

#include "foundation/exceptions.h"
#include "platform/text.h"
#include "veyra/harvex/network_map_xml.h"
#include "veyra/settings/setting_factories.h"

#include <algorithm>
#include <future>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Veyra::Harvex {

namespace {

using Tev::Xml::Element;
using ElementHandle = Tev::SharedPtr<Element>;

// Texts compared as the texts' own comparison compares them: letter case
// folded by its rule unless exact. Lengths first: most names differ there.
bool same_text(std::u16string_view x, std::u16string_view y, bool exact = false)
{
    if (x.size() != y.size())
        return false;
    if (exact)
        return x == y;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i] && Tev::Platform::to_upper_wide(x[i]) != Tev::Platform::to_upper_wide(y[i]))
            return false;
    return true;
}

bool same_text(const Tev::StrUni& a, const Tev::StrUni& b, bool exact = false)
{
    return same_text(a.view(), b.view(), exact);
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

// Plain decimal digits, the form the maps hold, read directly: the
// reader's stream costs more than the rest of a device's comparison. False
// for any other text, which only the reader can judge.
bool plain_number(const Tev::StrUni& text, uint4& value)
{
    if (text.length() == 0 || text.length() > 9)
        return false;
    value = 0;
    for (char16_t unit : text) {
        if (unit < u'0' || unit > u'9')
            return false;
        value = value * 10 + uint4(unit - u'0');
    }
    return true;
}

// An integer attribute, read without adding it when it is missing (the
// typed reader would); the reader's error for one missing or not a number.
uint4 number_of(Element& element, const Tev::StrUni& name)
{
    const Tev::StrUni* text = attribute(element, name);
    if (text == nullptr)
        throw Tev::MsgExcept(Tev::StrAsc("Failed to get attribute \"") + name.to_utf8() + "\" from element \"" +
                             element.get_name().to_utf8() + "\"");
    uint4 value = 0;
    if (plain_number(*text, value))
        return value;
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

// A name's hash with letter case folded as same_text folds it.
std::size_t folded_hash(std::u16string_view name)
{
    std::size_t hash = 1469598103934665603ull;
    for (char16_t unit : name)
        hash = (hash ^ Tev::Platform::to_upper_wide(unit)) * 1099511628211ull;
    return hash;
}

// Texts copied out of a tree into one array, where reading them again costs
// nothing: a comparison of thousands of devices reads each text of the
// trees once, in the order the trees lie in memory, and then only these.
class Texts {
public:
    // Where a text lies in the array.
    struct Span {
        uint4 at = 0;
        uint4 size = 0;
    };

    Span copy(const Tev::StrUni& value)
    {
        Span const span{uint4(units.size()), value.length()};
        units.insert(units.end(), value.begin(), value.end());
        return span;
    }
    std::u16string_view text(Span span) const { return {units.data() + span.at, span.size}; }

private:
    std::vector<char16_t> units;
};

// A setting as read out of a tree: its identifier and its value.
struct FlatSetting {
    uint4 id;
    Texts::Span value;
};

// The elements of one name in a server's map, each name's first in search
// order: an element's direct children before anything below them, then
// each child's subtree in document order by the same rule; the search of
// the server's map this stands for finds that same first one.
// A comparison of thousands of devices would otherwise walk the server's
// tree once for this and again, device by device in the plan's order, for
// what it compares: what it needs of each device (name, parent's name, type,
// settings) is read here in the one walk, in the order the tree lies in
// memory, into a few arrays that stay in the cache. A device whose type or
// setting identifiers are not plain numbers, or that has no settings, is
// compared from its element instead, so that the reader's rules and errors
// stay the only ones.
class HeldElements {
public:
    using Span = Texts::Span;
    using Setting = FlatSetting;
    struct Held {
        Element* element;
        Span name;
        Span parent_name;
        uint4 type = 0;
        // The device's settings, by identifier, each identifier's first
        // before its later ones (settings[first_setting, end_setting)).
        uint4 first_setting = 0;
        uint4 end_setting = 0;
        // Type and settings read as plain numbers: compared from here.
        bool read = false;
    };

    HeldElements(Element* top, const Tev::StrUni& element_name, bool devices)
        : element_name(element_name), devices(devices)
    {
        if (top == nullptr)
            return;
        // A stack walk in the search's order: children first, then each
        // child's subtree in turn before the next child's.
        struct Frame {
            Element* element;
            Element::iterator next;
        };
        add_children(*top);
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
            add_children(child);
            stack.push_back({&child, child.begin()});
        }
        // At most two thirds full, so a probe for a missing name ends soon.
        std::size_t size = 16;
        while (size < held.size() + held.size() / 2 + 1)
            size *= 2;
        slots.assign(size, Slot{});
        for (uint4 i = 0; i < held.size(); ++i) {
            Slot* free = probe(text(held[i].name), hashes[i]);
            if (free->held == 0)
                *free = Slot{hashes[i], i + 1};
        }
    }

    const Held* find(std::u16string_view name) const
    {
        if (slots.empty())
            return nullptr;
        uint4 const at = probe(name, folded_hash(name))->held;
        return at == 0 ? nullptr : &held[at - 1];
    }

    std::u16string_view text(Span span) const { return texts.text(span); }

    // The device's first setting with that identifier, or null.
    const Setting* setting(const Held& device, uint4 id) const
    {
        auto const begin = settings.begin() + device.first_setting;
        auto const end = settings.begin() + device.end_setting;
        auto found = std::lower_bound(begin, end, id, [](const Setting& a, uint4 b) { return a.id < b; });
        return found != end && found->id == id ? &*found : nullptr;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        // One past the index of its element in held; 0 for an empty slot.
        uint4 held = 0;
    };

    Span copy(const Tev::StrUni& value) { return texts.copy(value); }

    void add_children(Element& parent)
    {
        bool named_parent = false;
        Span parent_name;
        for (const ElementHandle& child : parent) {
            Element& element = checked(child);
            if (!named(element, element_name))
                continue;
            Held device{&element, copy(text_of(element, MapXml::name)), {}};
            hashes.push_back(folded_hash(text(device.name)));
            if (devices) {
                // The element's own parent, as a device's anchor is read.
                Element* const up = element.get_parent();
                if (up == &parent) {
                    if (!named_parent)
                        parent_name = copy(text_of(parent, MapXml::name));
                    named_parent = true;
                    device.parent_name = parent_name;
                } else if (up != nullptr) {
                    device.parent_name = copy(text_of(*up, MapXml::name));
                }
                read_device(device);
            }
            held.push_back(device);
        }
    }

    // The type and the settings, or nothing when the element must answer.
    void read_device(Held& device)
    {
        const Tev::StrUni* type = attribute(*device.element, MapXml::type);
        if (type == nullptr || !plain_number(*type, device.type))
            return;
        Element* own = nullptr;
        for (const ElementHandle& child : *device.element) {
            if (child == nullptr)
                return;
            if (named(*child, MapXml::settings)) {
                own = child.get_rep();
                break;
            }
        }
        if (own == nullptr)
            return;
        std::size_t const first = settings.size();
        for (const ElementHandle& child : *own) {
            if (child == nullptr || !named(*child, MapXml::setting))
                continue;
            const Tev::StrUni* id = attribute(*child, MapXml::id);
            Setting setting{0, {}};
            if (id == nullptr || !plain_number(*id, setting.id)) {
                settings.resize(first);
                return;
            }
            setting.value = copy(child->get_cdata());
            settings.push_back(setting);
        }
        auto const by_id = [](const Setting& a, const Setting& b) { return a.id < b.id; };
        if (!std::is_sorted(settings.begin() + first, settings.end(), by_id))
            std::stable_sort(settings.begin() + first, settings.end(), by_id);
        device.first_setting = uint4(first);
        device.end_setting = uint4(settings.size());
        device.read = true;
    }

    // The slot holding that name, or the empty slot where it would go.
    const Slot* probe(std::u16string_view name, std::size_t hash) const
    {
        std::size_t const mask = slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.held == 0 || (slot.hash == hash && same_text(text(held[slot.held - 1].name), name)))
                return &slot;
        }
    }
    Slot* probe(std::u16string_view name, std::size_t hash)
    {
        return const_cast<Slot*>(std::as_const(*this).probe(name, hash));
    }

    const Tev::StrUni& element_name;
    bool const devices;
    std::vector<Held> held;
    std::vector<std::size_t> hashes;
    std::vector<Setting> settings;
    Texts texts;
    std::vector<Slot> slots;
};

// What the comparison asks of a setting's type: whether it is a secret's
// (asked of the factory once per identifier) and the server's own form of
// a value it is sent.
class SettingTypes {
public:
    explicit SettingTypes(SettingFactory& factory) : factory(factory) {}
    bool is_secret(uint4 id)
    {
        auto found = known.find(id);
        if (found == known.end())
            found = known.emplace(id, MapXml::is_secret(factory, id)).first;
        return found->second;
    }
    // The text parsed by the setting of that identifier, as the server reads
    // a value it is sent, and written back as the server shows it: "true"
    // becomes "1". False when the text is refused or the factory knows no
    // such setting.
    bool server_form(uint4 id, std::u16string_view text, Tev::StrUni& form)
    {
        SettingHandle made = factory.make_setting(id);
        if (made == nullptr)
            return false;
        Tev::StrAsc const bytes = Tev::StrUni(text.data(), uint4(text.size())).to_utf8();
        if (!made->parse(bytes.c_str()))
            return false;
        form = Tev::StrUni(made->format_text(), true);
        return true;
    }

private:
    SettingFactory& factory;
    std::unordered_map<uint4, bool> known;
};

// Whether the planned value differs from the server's: as texts, and then,
// for texts that differ, whether the server, sent the planned text, would
// show what it shows now (it writes a value in its own form, so "true" and
// "1" are one flag). A held text not in the server's form stays a change.
// The factory is asked about secrets only for values that differ in letter
// case alone, the one case where being a secret changes the answer.
bool value_differs(std::u16string_view planned, std::u16string_view held, SettingTypes& types, uint4 id)
{
    if (same_text(planned, held, true))
        return false;
    if (same_text(planned, held))
        return types.is_secret(id);
    Tev::StrUni form;
    if (!types.server_form(id, planned, form))
        return true;
    if (same_text(form.view(), held, true))
        return false;
    return !same_text(form.view(), held) || types.is_secret(id);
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
    SettingTypes types(factory);
    ElementHandle change;
    for (const ElementHandle& child : *planned_settings) {
        Element& setting = checked(child);
        uint4 const id = number_of(setting, MapXml::id);
        bool changed = held == nullptr;
        if (!changed) {
            Element* server_setting = setting_with_id(*held, id);
            changed = server_setting != nullptr &&
                      value_differs(setting.get_cdata().view(), server_setting->get_cdata().view(), types, id);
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
    HeldElements const held(child_named(server, MapXml::custom_modem_types), MapXml::custom_modem, false);
    for (const ElementHandle& child : *planned_types) {
        Element& modem = checked(child);
        Tev::StrUni const& name = text_of(modem, MapXml::name);
        Tev::StrAsc const reset = bytes_of(modem, MapXml::reset);
        Tev::StrAsc const init = bytes_of(modem, MapXml::init);
        const HeldElements::Held* held_modem = held.find(name.view());
        Element* found = held_modem != nullptr ? held_modem->element : nullptr;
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

// A planned map's devices breadth first, the order they are compared in,
// read out of the tree in one pass as HeldElements reads the server's. A
// plan with anything only the reader can judge (a device without
// settings, an identifier or type that is not a plain number, an empty
// element) is left to its elements: complete() is false.
class PlannedDevices {
public:
    using Span = Texts::Span;
    struct Device {
        Element* element;
        Span name;
        Span type_text;
        Span anchor;
        uint4 type = 0;
        bool plain_type = false;
        uint4 first_setting = 0;
        uint4 end_setting = 0;
    };

    explicit PlannedDevices(Element& planned)
    {
        std::vector<Queued> queue;
        for (const ElementHandle& child : planned) {
            if (child == nullptr)
                return;
            if (named(*child, MapXml::device))
                queue.push_back({child.get_rep(), nullptr, {}});
        }
        for (std::size_t head = 0; head < queue.size(); ++head) {
            if (!add(queue[head], queue))
                return;
        }
        complete_ = true;
    }

    bool complete() const { return complete_; }
    const std::vector<Device>& all() const { return devices; }
    const FlatSetting* settings_begin(const Device& device) const { return settings.data() + device.first_setting; }
    const FlatSetting* settings_end(const Device& device) const { return settings.data() + device.end_setting; }
    std::u16string_view text(Span span) const { return texts.text(span); }

private:
    // A device met, with the device it was met under and that one's name.
    struct Queued {
        Element* element;
        const Element* under;
        Span under_name;
    };

    bool add(const Queued& queued, std::vector<Queued>& queue)
    {
        Element& element = *queued.element;
        Device device{&element, texts.copy(text_of(element, MapXml::name)), {}, {}};
        const Tev::StrUni* type = attribute(element, MapXml::type);
        if (type != nullptr) {
            device.type_text = texts.copy(*type);
            device.plain_type = plain_number(*type, device.type);
        }
        // The element's own parent, as the tree's reading takes it.
        Element* parent = element.get_parent();
        if (parent != nullptr && parent == queued.under)
            device.anchor = queued.under_name;
        else if (parent != nullptr && named(*parent, MapXml::device))
            device.anchor = texts.copy(text_of(*parent, MapXml::name));
        Element* own = nullptr;
        for (const ElementHandle& child : element) {
            if (child == nullptr)
                return false;
            if (named(*child, MapXml::device))
                queue.push_back({child.get_rep(), &element, device.name});
            else if (own == nullptr && named(*child, MapXml::settings))
                own = child.get_rep();
        }
        if (own == nullptr)
            return false;
        device.first_setting = uint4(settings.size());
        for (const ElementHandle& child : *own) {
            if (child == nullptr)
                return false;
            const Tev::StrUni* id = attribute(*child, MapXml::id);
            FlatSetting setting{0, {}};
            if (id == nullptr || !plain_number(*id, setting.id))
                return false;
            setting.value = texts.copy(child->get_cdata());
            settings.push_back(setting);
        }
        device.end_setting = uint4(settings.size());
        devices.push_back(device);
        return true;
    }

    std::vector<Device> devices;
    std::vector<FlatSetting> settings;
    Texts texts;
    bool complete_ = false;
};

Tev::StrUni string_of(std::u16string_view text)
{
    Tev::StrUni made;
    made.append(text.data(), uint4(text.size()));
    return made;
}

// One planned device compared with the server's map, read through
// `Planned`: its elements (DeviceElements) or the flat reading of the plan
// (FlatDevice), which give the same texts and numbers.
template <typename Planned>
void compare_device(const HeldElements& held, Planned& device, SettingTypes& types, HeldSettings& held_settings,
                    Element& changes)
{
    std::u16string_view const name = device.name();
    const HeldElements::Held* const found = held.find(name);
    std::u16string_view const anchor = device.anchor();
    if (found == nullptr) {
        ElementHandle change = append(changes, MapXml::add_device);
        change->get_attr_str(MapXml::device_name) = string_of(name);
        change->get_attr_str(MapXml::device_type) = string_of(device.type_text());
        change->get_attr_str(MapXml::anchor) = string_of(anchor);
        change->set_attr_uint4(anchor.empty() ? 2 : 1, MapXml::anchor_type);
    } else {
        uint4 const planned_type = device.type();
        uint4 const server_type = found->read ? found->type : number_of(*found->element, MapXml::type);
        if (planned_type != server_type)
            throw Tev::MsgExcept(Tev::StrAsc("The type of device ") + string_of(name).to_utf8() + ", " +
                                 Tev::StrAsc(std::to_string(planned_type).c_str()) + ", is not the same as the type of " +
                                 text_of(*found->element, MapXml::name).to_utf8() + ", " +
                                 Tev::StrAsc(std::to_string(server_type).c_str()));
        if (!anchor.empty() && !same_text(anchor, held.text(found->parent_name))) {
            ElementHandle change = append(changes, MapXml::move_branch);
            change->get_attr_str(MapXml::device_name) = string_of(name);
            change->get_attr_str(MapXml::anchor) = string_of(anchor);
            change->set_attr_uint4(1, MapXml::anchor_type);
        }
    }

    device.open_settings();
    bool const from_element = found != nullptr && !found->read;
    if (from_element)
        held_settings.take(settings_of(*found->element));
    ElementHandle change;
    device.each_setting([&](uint4 id, std::u16string_view value) {
        bool changed = found == nullptr;
        if (from_element) {
            Element* held_setting = held_settings.find(id);
            changed = held_setting == nullptr || value_differs(value, held_setting->get_cdata().view(), types, id);
        } else if (found != nullptr) {
            const HeldElements::Setting* held_setting = held.setting(*found, id);
            changed = held_setting == nullptr || value_differs(value, held.text(held_setting->value), types, id);
        }
        if (!changed)
            return;
        if (change == nullptr) {
            change = ElementHandle::make(MapXml::set_device_settings);
            change->get_attr_str(MapXml::device_name) = string_of(name);
        }
        append_setting(*change, id, string_of(value));
    });
    if (change != nullptr)
        changes.add_child(change);
}

// A planned device read from its elements, whatever they hold: the
// reader's rules and errors, at the point the comparison reads each.
class DeviceElements {
public:
    explicit DeviceElements(Element& device) : device(device) {}

    std::u16string_view name() const { return text_of(device, MapXml::name).view(); }
    std::u16string_view type_text() const { return text_of(device, MapXml::type).view(); }
    uint4 type() const { return number_of(device, MapXml::type); }
    std::u16string_view anchor() const
    {
        Element* parent = device.get_parent();
        return parent != nullptr && named(*parent, MapXml::device) ? text_of(*parent, MapXml::name).view()
                                                                   : std::u16string_view();
    }
    void open_settings() { settings = &settings_of(device); }
    template <typename Take>
    void each_setting(Take take) const
    {
        for (const ElementHandle& child : *settings) {
            Element& setting = checked(child);
            take(number_of(setting, MapXml::id), setting.get_cdata().view());
        }
    }

private:
    Element& device;
    Element* settings = nullptr;
};

// The comparison read from the planned map's elements, for a plan the
// flat reading leaves to them.
void compare_planned_elements(const HeldElements& held, Element& planned, SettingTypes& types, Element& changes)
{
    // Breadth first: devices in the order they are met, the next one to
    // take at head.
    std::vector<Element*> queue;
    HeldSettings held_settings;
    for (const ElementHandle& child : planned)
        if (named(checked(child), MapXml::device))
            queue.push_back(child.get_rep());
    for (std::size_t head = 0; head < queue.size(); ++head) {
        Element& device = *queue[head];
        for (const ElementHandle& child : device)
            if (named(checked(child), MapXml::device))
                queue.push_back(child.get_rep());
        DeviceElements reading(device);
        compare_device(held, reading, types, held_settings, changes);
    }
}

// Whether the flat reading of the plan can stand for its elements against
// this server's map: a device matched on the server must have a plain type.
bool flat_plan_fits(const PlannedDevices& plan, const HeldElements& held)
{
    if (!plan.complete())
        return false;
    for (const PlannedDevices::Device& device : plan.all())
        if (!device.plain_type && held.find(plan.text(device.name)) != nullptr)
            return false;
    return true;
}

// A planned device as the flat reading of the plan holds it.
class FlatDevice {
public:
    FlatDevice(const PlannedDevices& plan, const PlannedDevices::Device& device) : plan(plan), device(device) {}

    std::u16string_view name() const { return plan.text(device.name); }
    std::u16string_view type_text() const { return plan.text(device.type_text); }
    uint4 type() const { return device.type; }
    std::u16string_view anchor() const { return plan.text(device.anchor); }
    void open_settings() const {}
    template <typename Take>
    void each_setting(Take take) const
    {
        for (const FlatSetting* setting = plan.settings_begin(device); setting != plan.settings_end(device); ++setting)
            take(setting->id, plan.text(setting->value));
    }

private:
    const PlannedDevices& plan;
    const PlannedDevices::Device& device;
};

// The plan's devices from first to end compared into changes.
void compare_flat_range(const HeldElements& held, const PlannedDevices& plan, std::size_t first, std::size_t end,
                        SettingFactory& factory, Element& changes)
{
    SettingTypes types(factory);
    HeldSettings held_settings;
    for (std::size_t at = first; at < end; ++at) {
        FlatDevice reading(plan, plan.all()[at]);
        compare_device(held, reading, types, held_settings, changes);
    }
}

// From how many planned devices on the later half is compared on a thread
// of its own: making the change elements is most of what is left once the
// maps are read, and below this a thread costs more than it saves.
constexpr std::size_t devices_for_two_threads = 1024;

// A long plan's later half is compared on a second thread into a list of its
// own, which then follows the first half's; an error of the first half is
// the first error. The factory only makes settings, which keeps no state.
void compare_planned_flat(const HeldElements& held, const PlannedDevices& plan, SettingFactory& factory,
                          Element& changes)
{
    std::size_t const count = plan.all().size();
    std::size_t const half = count >= devices_for_two_threads ? count / 2 : count;
    Element later(MapXml::network_map_changes);
    std::future<void> comparing;
    if (half < count) {
        try {
            comparing = std::async(std::launch::async,
                                   [&] { compare_flat_range(held, plan, half, count, factory, later); });
        } catch (const std::system_error&) {
        }
    }
    compare_flat_range(held, plan, 0, half, factory, changes);
    if (half == count)
        return;
    if (comparing.valid())
        comparing.get();
    else
        compare_flat_range(held, plan, half, count, factory, later);
    for (const ElementHandle& change : later)
        changes.add_child(change);
}

void compare_devices(Element& server, Element& planned, Element& changes)
{
    // The two maps are read at once, the server's on a thread of its own:
    // reading them is most of the comparison's time, and mostly waiting on
    // memory. Without a thread to be had, one after the other.
    std::future<HeldElements> reading;
    try {
        reading = std::async(std::launch::async, [&server] { return HeldElements(&server, MapXml::device, true); });
    } catch (const std::system_error&) {
    }
    PlannedDevices const plan(planned);
    HeldElements const held = reading.valid() ? reading.get() : HeldElements(&server, MapXml::device, true);
    static Device::DeviceSettingFactory factory;
    if (flat_plan_fits(plan, held)) {
        compare_planned_flat(held, plan, factory, changes);
    } else {
        SettingTypes types(factory);
        compare_planned_elements(held, planned, types, changes);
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
