/*
 * Spreads four radio settings over a graph of linked radios in which a layer stores just its
 * direct partners. Edits from the property page and settings handed over at a join both go through
 * the setters into set_value, which stores the value and walks the graph. Loading a plan writes
 * the fields directly and so reaches no other radio. The flag changed_by_user decides at a join
 * which side's settings win, so it has to be loaded before the links are joined for the plan's
 * flag to count.
 */
#include "rezevud/model/radio_network_member.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/model.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <unordered_set>

namespace Tev::Rezevud {

// Pairs of code and text id. The codes are not positions in the list: for kind 78 the second entry
// is code 3 with text 24, so a chosen row must be turned into its code through this list.
std::vector<RadioPowerMode> radio_power_modes(int4 radio_kind)
{
    switch (radio_kind) {
    case 11:
    case 12:
    case 13:
        return {{0, 10}, {1, 11}, {2, 12}};
    case 78:
    case 79:
    case 80:
        return {{0, 10}, {3, 24}, {1, 11}, {4, 25}};
    default:
        return {};
    }
}

uint4 radio_network_title_id(int4 radio_kind)
{
    switch (radio_kind) {
    case 12:
        return 19;
    case 13:
        return 20;
    case 78:
        return 21;
    case 79:
        return 22;
    case 80:
        return 23;
    default:
        return 1;
    }
}

// This concerns the page alone. For kind 80 the hop sequence is still stored, spread and saved,
// since set_value and write_xml do not look at the kind.
bool radio_has_hop_control(int4 radio_kind)
{
    return radio_kind != 80;
}

RadioNetworkMember::RadioNetworkMember(DeviceBase* device, int4 radio_kind)
    : ProtocolStackMember(device), radio_kind(radio_kind)
{
}

// The member pointer picks the setting, so the four setters share one walk. The value is stored
// here before the partners are visited, which lets a path that leads back to this radio end at the
// equality test.
template <typename T>
void RadioNetworkMember::set_value(T RadioNetworkMember::*field, T value, bool by_user, bool propagate)
{
    if (this->*field == value)
        return;
    this->*field = value;
    changed_by_user = by_user;
    // The hop sequence marks the device too: otherwise an edit of it alone
    // left the plan unchanged and was lost at close.
    get_device()->mark_changed(true, true);
    if (!propagate)
        return;
    // The walk starts from copies of the direct partners, because this radio already has the
    // value.
    std::deque<RadioNetworkMember*> queue(partners.begin(), partners.end());
    std::unordered_set<RadioNetworkMember*> visited;
    while (!queue.empty()) {
        RadioNetworkMember* radio = queue.front();
        queue.pop_front();
        // A radio reachable by several paths can be queued more than once; it is handled the first
        // time it is taken out. Without this test two linked radios would queue each other
        // forever.
        if (!visited.insert(radio).second)
            continue;
        queue.insert(queue.end(), radio->partners.begin(), radio->partners.end());
        // Passing false makes the called radio store the value and mark its own device without
        // starting a walk of its own. Its partners were queued above even if it already held the
        // value, so an equal radio does not stop the spread.
        radio->set_value(field, value, changed_by_user, false);
    }
}

void RadioNetworkMember::set_hop_sequence(uint1 value, bool by_user, bool propagate)
{
    set_value(&RadioNetworkMember::hop_sequence, value, by_user, propagate);
}

void RadioNetworkMember::set_net_address(uint1 value, bool by_user, bool propagate)
{
    set_value(&RadioNetworkMember::net_address, value, by_user, propagate);
}

void RadioNetworkMember::set_power_mode(int4 value, bool by_user, bool propagate)
{
    set_value(&RadioNetworkMember::power_mode, value, by_user, propagate);
}

void RadioNetworkMember::set_retry_level(int4 value, bool by_user, bool propagate)
{
    set_value(&RadioNetworkMember::retry_level, value, by_user, propagate);
}

// The search begins with this radio itself, so a radio without partners is still connected to
// itself. In a chain A, B, C it finds C from A through B's partners, though A does not list C.
bool RadioNetworkMember::is_connected_to(const RadioNetworkMember& other) const
{
    std::deque<const RadioNetworkMember*> queue{this};
    std::unordered_set<const RadioNetworkMember*> visited;
    while (!queue.empty()) {
        const RadioNetworkMember* radio = queue.front();
        queue.pop_front();
        if (!visited.insert(radio).second)
            continue;
        if (radio == &other)
            return true;
        queue.insert(queue.end(), radio->partners.begin(), radio->partners.end());
    }
    return false;
}

// The list joins the codes of both kind groups and the radio's kind is not checked, so code 3
// gives text 24 for kind 11 as well.
StrAsc RadioNetworkMember::power_mode_text() const
{
    for (const RadioPowerMode& mode : {RadioPowerMode{0, 10}, RadioPowerMode{1, 11}, RadioPowerMode{2, 12},
                                       RadioPowerMode{3, 24}, RadioPowerMode{4, 25}})
        if (mode.code == power_mode)
            return text(section_radio_network, mode.text_id);
    return StrAsc();
}

StrAsc RadioNetworkMember::retry_level_text() const
{
    // Only 0 to 3 have a text; a damaged plan's level must not fail the notes.
    if (retry_level < 0 || retry_level > 3)
        return StrAsc();
    // The four texts are consecutive: level 0 gives id 14 and level 3 gives id 17.
    return text(section_radio_network, 14 + uint4(retry_level));
}

StrAsc RadioNetworkMember::network_title() const
{
    return text(section_radio_network, radio_network_title_id(radio_kind));
}

const StrAsc& RadioNetworkMember::hop_sequence_label()
{
    return text(section_radio_network, 2);
}

const StrAsc& RadioNetworkMember::net_address_label()
{
    return text(section_radio_network, 3);
}

const StrAsc& RadioNetworkMember::power_mode_label()
{
    return text(section_radio_network, 4);
}

const StrAsc& RadioNetworkMember::retry_level_label()
{
    return text(section_radio_network, 5);
}

void RadioNetworkMember::write_properties(Xml::Element& element)
{
    element.set_attr_uint4(hop_sequence, u"hop-sequence");
    element.set_attr_uint4(net_address, u"net-address");
    element.set_attr_int4(power_mode, u"power-mode");
    element.set_attr_int4(retry_level, u"retry-level");
}

namespace {

// A snapshot's value when present and within 0..highest.
bool snapshot_value(Xml::Element& element, const char16_t* name, int8 highest, int8& value)
{
    if (!element.has_attr(StrUni(name)))
        return false;
    value = element.get_attr_int8(StrUni(name));
    return value >= 0 && value <= highest;
}

// An 8-bit setting of the plan file.
uint1 stored_byte(Xml::Element& element, const char16_t* name)
{
    uint4 value = required_uint4(element, name);
    if (value > 255)
        throw std::invalid_argument(read_error_text("Value out of range", element, name).c_str());
    return uint1(value);
}

} // namespace

// The list is shared between the layers asked for pages, so the first radio of a network to be
// asked adds the page and later ones find it here. Pages owned by other kinds of layer fail the
// cast and are skipped.
void RadioNetworkMember::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    for (const PageHost* page : pages)
        if (const auto* radio = dynamic_cast<const RadioNetworkMember*>(page->get_owner()))
            if (radio->is_connected_to(*this))
                return;
    make_page(pages, {PageKind::radio_network, this, parent, dialog, network_title()});
}

void RadioNetworkMember::read_properties(Xml::Element& element)
{
    int8 value = 0;
    if (snapshot_value(element, u"hop-sequence", 255, value))
        set_hop_sequence(uint1(value), true, true);
    if (snapshot_value(element, u"net-address", 255, value))
        set_net_address(uint1(value), true, true);
    if (snapshot_value(element, u"power-mode", 0x7fffffff, value))
        set_power_mode(int4(value), true, true);
    if (snapshot_value(element, u"retry-level", 0x7fffffff, value))
        set_retry_level(int4(value), true, true);
    // Told once, after all four values have been spread, so listeners do not see a half-applied
    // page. A device may have no model.
    if (Model* model = get_device()->get_model())
        model->notify_changed();
}

// Everything is read into locals before a field is assigned, so a value that throws, such as a hop
// sequence of 256, leaves the four settings and the flag as they were. A missing flag keeps the
// current one.
void RadioNetworkMember::read_xml(Xml::Element& element)
{
    Xml::Element& radio = required_child(element, u"RadioNetwork");
    const uint1 hop = stored_byte(radio, u"hop-sequence");
    const uint1 net = stored_byte(radio, u"net-address");
    const int4 power = required_int4(radio, u"power-mode");
    const int4 retry = required_int4(radio, u"retry-level");
    const bool by_user = radio.has_attr(u"changed-by-user") ? required_bool(radio, u"changed-by-user") : changed_by_user;
    ProtocolStackMember::read_xml(element);
    hop_sequence = hop;
    net_address = net;
    power_mode = power;
    retry_level = retry;
    changed_by_user = by_user;
}

void RadioNetworkMember::write_xml(Xml::Element& element)
{
    auto radio = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"RadioNetwork")));
    radio->set_attr_int4(1, u"version");
    radio->set_attr_uint4(hop_sequence, u"hop-sequence");
    radio->set_attr_uint4(net_address, u"net-address");
    radio->set_attr_int4(power_mode, u"power-mode");
    radio->set_attr_int4(retry_level, u"retry-level");
    radio->set_attr_bool(changed_by_user, u"changed-by-user");
    ProtocolStackMember::write_xml(element);
}

// Kinds must be equal, not merely similar: 11 and 12 offer the same power modes but do not match.
bool RadioNetworkMember::is_compatible(const ProtocolStackMember& other) const
{
    auto* radio = dynamic_cast<const RadioNetworkMember*>(&other);
    return radio != nullptr && radio->radio_kind == radio_kind;
}

void RadioNetworkMember::take_settings_of(const RadioNetworkMember& other)
{
    // Copied first: spreading over this network may reach other's values.
    const uint1 hop = other.hop_sequence;
    const uint1 net = other.net_address;
    const int4 power = other.power_mode;
    const int4 retry = other.retry_level;
    set_hop_sequence(hop, true, true);
    set_net_address(net, true, true);
    set_power_mode(power, true, true);
    set_retry_level(retry, true, true);
}

// Say this radio is configured with hop sequence 5 and the partner is not: the partner takes 5 and
// passes it to the radios already linked to it. When both or neither are configured, no setting is
// copied and just the link is recorded.
void RadioNetworkMember::on_join(ProtocolStackMember* other)
{
    auto* partner = dynamic_cast<RadioNetworkMember*>(other);
    if (partner == nullptr)
        return;
    // Before the partner is kept, so each side spreads over the network it
    // belonged to before the link.
    if (changed_by_user && !partner->changed_by_user)
        partner->take_settings_of(*this);
    else if (partner->changed_by_user && !changed_by_user)
        take_settings_of(*partner);
    partners.push_back(partner);
}

// Compares base pointers, so no cast is needed, and an unknown partner is ignored. The settings
// taken over at the join stay.
void RadioNetworkMember::on_unjoin(ProtocolStackMember* other)
{
    auto found = std::find(partners.begin(), partners.end(), other);
    if (found != partners.end())
        partners.erase(found);
}

} // namespace Tev::Rezevud
