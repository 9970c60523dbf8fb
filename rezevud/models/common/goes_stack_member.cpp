/*
 * Links satellite transmitter, pass-through and logger port layers into a graph, through which
 * each can read the transmission settings held by a logger port. Joins fill the partner lists, and
 * a breadth-first walk over them finds the nearest logger port or transmitter. The getters repeat
 * that walk at each call, so they follow every join and unjoin at once. Only a logger port stores
 * the settings in the plan and opens the property page.
 */
#include "rezevud/models/common/goes_stack_member.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <queue>
#include <set>

namespace Tev::Rezevud {

namespace {

// The table is symmetric, so either end may ask. Two layers of the same kind never pair, nor do
// the two transmitter kinds with each other. A new kind needs its own case and an entry in its
// partners' cases, or it is refused.
bool pairs_with(GoesMemberKind kind, GoesMemberKind other)
{
    switch (kind) {
    case GoesStackMember::goes_transmitter:
    case GoesStackMember::meteosat_transmitter:
        return other == GoesStackMember::pass_through || other == GoesStackMember::logger_port;
    case GoesStackMember::pass_through:
        return other == GoesStackMember::goes_transmitter || other == GoesStackMember::meteosat_transmitter ||
               other == GoesStackMember::logger_port;
    case GoesStackMember::logger_port:
        return other == GoesStackMember::goes_transmitter || other == GoesStackMember::meteosat_transmitter ||
               other == GoesStackMember::pass_through;
    default:
        return false;
    }
}

uint2 required_uint2(Xml::Element& element, const char16_t* attribute)
{
    uint4 value = required_uint4(element, attribute);
    // Checked before the cast, which would wrap: 65535 passes, while 65536 would otherwise become
    // 0.
    if (value > 0xffffu)
        throw std::invalid_argument(
            read_error_text("The value is not a 16-bit number", element, attribute).c_str());
    return uint2(value);
}

// Everything is read into a local value first, so an attribute that throws leaves the layer's
// present settings whole.
GoesStackMember::Settings read_settings(Xml::Element& element)
{
    GoesStackMember::Settings read;
    read.platform_id = attribute_text(element, u"platform-id");
    read.self_timed_channel = required_uint2(element, u"self-timed-channel");
    read.self_timed_baud_rate = required_uint2(element, u"self-timed-baud-rate");
    read.self_timed_interval = attribute_text(element, u"self-timed-interval");
    read.self_timed_offset = attribute_text(element, u"self-timed-offset");
    read.random_channel = required_uint2(element, u"random-channel");
    read.random_baud_rate = required_uint2(element, u"random-baud-rate");
    read.random_tx_rate = attribute_text(element, u"random-tx-rate");
    read.random_repeat_count = required_uint2(element, u"random-repeat-count");
    return read;
}

// The plan's child element and the property page share these attribute names with read_settings();
// a name changed on one side alone breaks the round trip.
void write_settings(Xml::Element& element, const GoesStackMember::Settings& settings)
{
    element.set_attr_str(settings.platform_id, u"platform-id");
    element.set_attr_uint2(settings.self_timed_channel, u"self-timed-channel");
    element.set_attr_uint2(settings.self_timed_baud_rate, u"self-timed-baud-rate");
    element.set_attr_str(settings.self_timed_interval, u"self-timed-interval");
    element.set_attr_str(settings.self_timed_offset, u"self-timed-offset");
    element.set_attr_uint2(settings.random_channel, u"random-channel");
    element.set_attr_uint2(settings.random_baud_rate, u"random-baud-rate");
    element.set_attr_str(settings.random_tx_rate, u"random-tx-rate");
    element.set_attr_uint2(settings.random_repeat_count, u"random-repeat-count");
}

} // namespace

GoesStackMember::GoesStackMember(DeviceBase* device, GoesMemberKind kind) : ProtocolStackMember(device), kind(kind)
{
    // This tests the parameter, which hides the member of the same name. The other kinds keep the
    // rates that Settings starts with.
    if (kind == meteosat_transmitter) {
        settings.self_timed_baud_rate = 1201;
        settings.random_baud_rate = 1201;
    }
}

bool GoesStackMember::is_compatible(const ProtocolStackMember& other) const
{
    const auto* goes = dynamic_cast<const GoesStackMember*>(&other);
    return goes != nullptr && pairs_with(kind, goes->kind);
}

// Each join adds an entry, and the order of entries decides which of two equally near layers a
// search finds first.
void GoesStackMember::on_join(ProtocolStackMember* partner)
{
    if (auto* goes = dynamic_cast<GoesStackMember*>(partner))
        partners.push_back(goes);
}

void GoesStackMember::on_unjoin(ProtocolStackMember* partner)
{
    // One entry is removed per call; a partner that is not in the list changes nothing.
    auto found = std::find(partners.begin(), partners.end(), partner);
    if (found != partners.end())
        partners.erase(found);
}

// The starting layer is tested first, then its partners, then theirs. From a transmitter joined to
// a pass-through that is joined to a logger port, the holder is found on the third visit. The cast
// lets const getters hand out a layer that callers may change.
template <typename Stop>
GoesStackMember* GoesStackMember::search(Stop stop) const
{
    // A layer may be queued twice before it is visited; the visited set
    // keeps cycles from running forever and each layer to one visit.
    std::queue<const GoesStackMember*> queue;
    std::set<const GoesStackMember*> visited;
    queue.push(this);
    while (!queue.empty()) {
        const GoesStackMember* layer = queue.front();
        queue.pop();
        if (!visited.insert(layer).second)
            continue;
        if (stop(*layer))
            return const_cast<GoesStackMember*>(layer);
        for (const GoesStackMember* partner : layer->partners)
            if (visited.count(partner) == 0)
                queue.push(partner);
    }
    return nullptr;
}

// A logger port finds itself on the first visit, linked or not, so its getters return its own
// settings.
GoesStackMember* GoesStackMember::find_settings_holder() const
{
    return search([](const GoesStackMember& layer) { return layer.kind == logger_port; });
}

GoesStackMember* GoesStackMember::find_transmitter() const
{
    return search([](const GoesStackMember& layer) {
        return layer.kind == goes_transmitter || layer.kind == meteosat_transmitter;
    });
}

// The member pointer picks the field, so the getters differ in nothing else. When no logger port
// is reached the result is T(): 0 for a number, an empty text for a string.
template <typename T>
T GoesStackMember::read_through(T Settings::*field) const
{
    const GoesStackMember* holder = find_settings_holder();
    return holder != nullptr ? holder->settings.*field : T();
}

StrAsc GoesStackMember::get_platform_id() const
{
    return read_through(&Settings::platform_id);
}

StrAsc GoesStackMember::get_self_timed_interval() const
{
    return read_through(&Settings::self_timed_interval);
}

StrAsc GoesStackMember::get_self_timed_offset() const
{
    return read_through(&Settings::self_timed_offset);
}

StrAsc GoesStackMember::get_random_tx_rate() const
{
    return read_through(&Settings::random_tx_rate);
}

uint2 GoesStackMember::get_self_timed_baud_rate() const
{
    return read_through(&Settings::self_timed_baud_rate);
}

uint2 GoesStackMember::get_self_timed_channel() const
{
    return read_through(&Settings::self_timed_channel);
}

uint2 GoesStackMember::get_random_channel() const
{
    return read_through(&Settings::random_channel);
}

uint2 GoesStackMember::get_random_baud_rate() const
{
    return read_through(&Settings::random_baud_rate);
}

uint2 GoesStackMember::get_random_repeat_count() const
{
    return read_through(&Settings::random_repeat_count);
}


// True for a logger port that has no partner but whose settings differ from the defaults in at
// least one field.
bool GoesStackMember::holds_unlinked_values() const
{
    return kind == logger_port && partners.empty() && !(settings == Settings());
}

void GoesStackMember::set_settings(const Settings& value)
{
    // Equal values return early, so confirming the page without an edit does not mark the device
    // changed.
    if (value == settings)
        return;
    settings = value;
    if (DeviceBase* device = get_device())
        device->mark_changed(true, true);
}

void GoesStackMember::read_xml(Xml::Element& element)
{
    ProtocolStackMember::read_xml(element);
    // The other kinds stop after the base's attributes, matching write_xml(), which gives them no
    // "goes-member" child.
    if (kind != logger_port)
        return;
    // Assigned directly and not through set_settings(), so loading a plan does not mark the device
    // changed.
    settings = read_settings(required_child(element, u"goes-member"));
}

void GoesStackMember::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    if (kind != logger_port)
        return;
    write_settings(*element.add_child(SharedPtr<Xml::Element>(new Xml::Element(u"goes-member"))), settings);
}

void GoesStackMember::write_properties(Xml::Element& element)
{
    // Writes this layer's own settings without a search, which fits because the page is made for a
    // logger port, the layer that holds them.
    write_settings(element, settings);
}

void GoesStackMember::read_properties(Xml::Element& element)
{
    set_settings(read_settings(element));
}

void GoesStackMember::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (kind != logger_port)
        return;
    // A logger port whose links reach no transmitter gets no page, as the title depends on the
    // transmitter's kind. The search stops at two kinds only, so anything but GOES here is
    // Meteosat and takes text 2.
    const GoesStackMember* transmitter = find_transmitter();
    if (transmitter == nullptr)
        return;
    const StrAsc title = section("Tev::Rezevud::Goes").get_string(transmitter->kind == goes_transmitter ? 1 : 2);
    make_page(pages, {PageKind::goes, this, parent, dialog, title});
}

// A transmitter passed in is its own result; null means that the layer's links lead to none.
GoesStackMember* find_linked_transmitter(const GoesStackMember& layer)
{
    return layer.find_transmitter();
}

} // namespace Tev::Rezevud
