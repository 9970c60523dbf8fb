#include "rezevud/models/repeaterradio/repeater_radio_member.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <unordered_set>

namespace Tev::Rezevud {

namespace {

using Layer = RepeaterRadioMember;

// Breadth first from the queue, the visited set as given: the first master.
Layer* first_master(std::deque<Layer*> queue, std::unordered_set<const Layer*> visited)
{
    while (!queue.empty()) {
        Layer* layer = queue.front();
        queue.pop_front();
        if (!visited.insert(layer).second)
            continue;
        if (layer->is_master())
            return layer;
        queue.insert(queue.end(), layer->get_peers().begin(), layer->get_peers().end());
    }
    return nullptr;
}

// A stored value that must be there, be a number and lie in 0..highest;
// otherwise the read fails naming the element and attribute.
int4 stored_value(Xml::Element& element, const char16_t* attribute, int4 highest)
{
    const int4 value = required_int4(element, attribute);
    if (value < 0 || value > highest)
        throw std::invalid_argument(read_error_text("Value out of range", element, attribute).c_str());
    return value;
}

// A property value present and within 0..highest.
bool property_value(Xml::Element& element, const char16_t* attribute, int4 highest, int4& value)
{
    if (!element.has_attr(StrUni(attribute)))
        return false;
    const int8 read = element.get_attr_int8(StrUni(attribute));
    if (read < 0 || read > highest)
        return false;
    value = int4(read);
    return true;
}

} // namespace

RepeaterRadioMember::RepeaterRadioMember(DeviceBase* device, int4 role)
    : ProtocolStackMember(device), role(role == repeater_radio_master ? repeater_radio_master : repeater_radio_slave)
{
}

RepeaterRadioMember* RepeaterRadioMember::find_master() const
{
    auto* self = const_cast<Layer*>(this);
    if (is_master())
        return self;
    return first_master({self}, {});
}

bool RepeaterRadioMember::is_repeater() const
{
    return role == repeater_radio_slave && peers.size() > 1;
}

RepeaterRadioMember* RepeaterRadioMember::get_upstream() const
{
    if (is_master())
        return nullptr;
    for (Layer* peer : peers)
        if (first_master({peer->peers.begin(), peer->peers.end()}, {this}) != nullptr)
            return peer;
    return nullptr;
}

uint4 RepeaterRadioMember::count_downstream_repeaters() const
{
    const Layer* upstream = get_upstream();
    uint4 count = 0;
    for (const Layer* peer : peers)
        if (peer != upstream && peer->is_repeater())
            ++count;
    return count;
}

void RepeaterRadioMember::update_network(uint4 first_id, uint4 second_id)
{
    Layer* master = find_master();
    if (master == nullptr)
        return;
    if (master != this) {
        master->update_network(first_id, second_id);
        return;
    }
    const bool second_report = (pending_link == std::make_pair(first_id, second_id)) ||
                               (pending_link == std::make_pair(second_id, first_id));
    if (second_report)
        reassign();
    else
        pending_link = {first_id, second_id};
    repeater_number = 0;
    upstream_repeater_number = 0;
}

void RepeaterRadioMember::reassign()
{
    repeaters_used = std::any_of(peers.begin(), peers.end(), [](const Layer* peer) { return peer->is_repeater(); });
    use_repeater_frequency = false;
    int4 repeater_counter = 0;
    int4 key_counter = frequency_key;
    std::deque<Layer*> queue(peers.begin(), peers.end());
    std::unordered_set<const Layer*> visited;
    while (!queue.empty()) {
        Layer* layer = queue.front();
        queue.pop_front();
        if (!visited.insert(layer).second)
            continue;
        const Layer* upstream = layer->get_upstream();
        queue.insert(queue.end(), layer->peers.begin(), layer->peers.end());
        layer->use_repeater_frequency = false;
        // Another master in the network (a damaged or hand-made plan) keeps
        // its own settings: renumbering it would overwrite what the user
        // gave it. The device warns of the second master.
        if (layer != this && layer->is_master())
            continue;
        const int4 inherited_key = upstream != nullptr ? upstream->frequency_key : frequency_key;
        if (layer->is_repeater()) {
            if (++repeater_counter == 15)
                repeater_counter = 1;
            layer->repeater_number = repeater_counter;
            if (upstream != nullptr && upstream->count_downstream_repeaters() > 1)
                layer->use_repeater_frequency = true;
            if (layer->use_repeater_frequency) {
                if (++key_counter > repeater_radio_max_key)
                    key_counter = 0;
                layer->frequency_key = key_counter;
            } else {
                layer->frequency_key = inherited_key;
            }
        } else {
            layer->repeater_number = 15;
            layer->frequency_key = inherited_key;
        }
        if (upstream != nullptr)
            layer->upstream_repeater_number = upstream == this ? 0 : upstream->repeater_number;
        layer->repeaters_used = repeaters_used;
        layer->network_id = network_id;
    }
    repeater_number = 0;
    upstream_repeater_number = 0;
}

std::vector<RepeaterRadioMember*> RepeaterRadioMember::network() const
{
    std::vector<Layer*> out;
    std::deque<Layer*> queue{const_cast<Layer*>(this)};
    std::unordered_set<const Layer*> visited;
    while (!queue.empty()) {
        Layer* layer = queue.front();
        queue.pop_front();
        if (!visited.insert(layer).second)
            continue;
        out.push_back(layer);
        queue.insert(queue.end(), layer->peers.begin(), layer->peers.end());
    }
    return out;
}

std::vector<RepeaterRadioMember*> RepeaterRadioMember::network_masters() const
{
    std::vector<Layer*> out;
    for (Layer* layer : network())
        if (layer->is_master())
            out.push_back(layer);
    return out;
}

void RepeaterRadioMember::write_properties(Xml::Element& element)
{
    if (const Layer* master = find_master()) {
        element.set_attr_int4(master->frequency_key, u"frequency-key");
        element.set_attr_int4(master->network_id, u"network-id");
    }
    element.set_attr_int4(transmit_power, u"transmit-power");
}

void RepeaterRadioMember::read_properties(Xml::Element& element)
{
    Layer* master = find_master();
    int4 value = 0;
    if (master != nullptr && element.has_attr(u"network-id")) {
        if (property_value(element, u"frequency-key", repeater_radio_max_key, value))
            master->frequency_key = value;
        if (property_value(element, u"network-id", repeater_radio_max_network_id, value))
            master->network_id = value;
    }
    if (property_value(element, u"transmit-power", repeater_radio_max_power, value))
        transmit_power = value;
    get_device()->mark_changed(true, true);
    if (master != nullptr)
        master->update_network(master->pending_link.first, master->pending_link.second);
}

void RepeaterRadioMember::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (find_master() == nullptr)
        return;
    bool first = true;
    for (const PageHost* page : pages)
        if (dynamic_cast<const Layer*>(page->get_owner()) != nullptr)
            first = false;
    PageRequest request{PageKind::repeater_radio_network, this, parent, dialog,
                        section(section_repeater_radio).format(1, {get_device()->get_name().c_str()})};
    request.show_network = first;
    make_page(pages, request);
}

void RepeaterRadioMember::read_xml(Xml::Element& element)
{
    read_problem = StrAsc();
    try {
        ProtocolStackMember::read_xml(element);
        Xml::Element& radio = required_child(element, u"repeater-radio");
        if (is_master()) {
            frequency_key = stored_value(radio, u"frequency-key", repeater_radio_max_key);
            network_id = stored_value(radio, u"network-id", repeater_radio_max_network_id);
        }
        if (radio.has_attr(u"transmit-power"))
            transmit_power = stored_value(radio, u"transmit-power", repeater_radio_max_power);
    } catch (const std::exception& e) {
        read_problem = e.what();
    }
}

void RepeaterRadioMember::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    auto radio = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"repeater-radio")));
    if (is_master()) {
        radio->set_attr_int4(frequency_key, u"frequency-key");
        radio->set_attr_int4(network_id, u"network-id");
    }
    radio->set_attr_int4(transmit_power, u"transmit-power");
}

bool RepeaterRadioMember::is_compatible(const ProtocolStackMember& other) const
{
    const auto* radio = dynamic_cast<const Layer*>(&other);
    if (radio == nullptr)
        return false;
    if (is_master() && radio->is_master())
        return false;
    return find_master() == nullptr || radio->find_master() == nullptr;
}

bool RepeaterRadioMember::is_foreign_to(const ProtocolStackMember& other) const
{
    return dynamic_cast<const Layer*>(&other) == nullptr;
}

bool RepeaterRadioMember::can_reach(const ProtocolStackMember& other) const
{
    const auto* radio = dynamic_cast<const Layer*>(&other);
    return radio != nullptr && is_master() != radio->is_master();
}

void RepeaterRadioMember::on_join(ProtocolStackMember* partner)
{
    auto* radio = dynamic_cast<Layer*>(partner);
    if (radio == nullptr)
        return;
    // Kept in the order of the peers' devices (then roles), which the plan
    // file keeps: the order links come back in on reading differs from the
    // order they were made in (a station's own links are kept apart from
    // those between stations), and numbering by it would renumber the
    // network on every reload.
    auto goes_before = [](const Layer* first, const Layer* second) {
        const uint4 a = first->get_device()->get_id();
        const uint4 b = second->get_device()->get_id();
        return a < b || (a == b && first->role <= second->role);
    };
    auto at = std::find_if(peers.begin(), peers.end(), [&](const Layer* peer) { return !goes_before(peer, radio); });
    peers.insert(at, radio);
    update_network(get_device()->get_id(), radio->get_device()->get_id());
}

void RepeaterRadioMember::on_unjoin(ProtocolStackMember* partner)
{
    auto found = std::find(peers.begin(), peers.end(), partner);
    if (found == peers.end())
        return;
    peers.erase(found);
    // Each end renumbers its own part at once: after a split the two
    // reports reach different masters (or none), and a part left with its
    // old numbers would give its radios settings of a network that is gone.
    if (Layer* master = find_master()) {
        master->reassign();
        master->pending_link = {0, 0};
    }
}

} // namespace Tev::Rezevud
