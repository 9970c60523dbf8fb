/*
 * Models a third-party radio as a device with four ports, each a stack of one link layer above its
 * own Pelgram member. Joining and unjoining keep a list of peer layers in each over-the-air layer,
 * and those lists are the network: master lookup and packet size spreading walk them breadth
 * first. The size and its flag live in the radio, so its layers report a change at once. Link
 * counts decide which ports are still offered and whether the radio has a properties page.
 * Applying that page sets the RS-232 rate and then spreads the size.
 */
#include "rezevud/models/genericradio/generic_radio.h"

#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/rezevud_strings.h"

#include <deque>
#include <unordered_set>

namespace Tev::Rezevud {

namespace {

namespace G = GenericRadioStack;

// Names the child in both the properties and the saved plan. With another name, read_xml would
// pass over the child in existing plans and leave the defaults.
constexpr const char16_t* child_name = u"generic-radio";

// Breadth first over the peers from the layer (counted as visited), each
// newly visited layer handed to visit.
template <typename Layer, typename Visit> void walk_peers(const Layer* start, Visit visit)
{
    // The start counts as visited, so a cycle leading back to it never hands it to visit. Callers
    // must deal with the starting layer themselves.
    std::unordered_set<const Layer*> visited{start};
    std::deque<Layer*> queue(start->get_peers().begin(), start->get_peers().end());
    while (!queue.empty()) {
        Layer* layer = queue.front();
        queue.pop_front();
        // Layers are marked when taken off the queue, not when put on it, so one may be queued
        // several times. In a triangle A-B-C walked from A, the queue starts as B, C; B adds its
        // peers A and C again, and those repeats are dropped here.
        if (!visited.insert(layer).second)
            continue;
        // A visit that returns true ends the whole walk, not just this branch.
        if (visit(*layer))
            return;
        queue.insert(queue.end(), layer->get_peers().begin(), layer->get_peers().end());
    }
}

// Removes one entry, matching the one that a join added, and keeps the order of the rest, which
// decides the order of later walks. A partner that is not listed changes nothing.
template <typename Layer> void forget(std::vector<Layer*>& peers, const ProtocolStackMember* partner)
{
    for (auto it = peers.begin(); it != peers.end(); ++it)
        if (*it == partner) {
            peers.erase(it);
            return;
        }
}

bool linked(const ProtocolStackMember& layer)
{
    return layer.get_join_count() > 0;
}

bool has_room(const ProtocolStackMember& layer)
{
    return layer.get_join_count() < layer.get_max_joins();
}

} // namespace

GenericTransparentMember::GenericTransparentMember(DevGenericRadio* radio) : ProtocolStackMember(radio), radio(radio)
{
}

void GenericTransparentMember::spread_max_packet_size(int4 size)
{
    // Returning false keeps the walk going until every reachable layer has been visited.
    walk_peers(this, [size](GenericTransparentMember& layer) {
        layer.radio->set_packet_size_keeping_flag(size);
        return false;
    });
}

bool GenericTransparentMember::is_compatible(const ProtocolStackMember& other) const
{
    return dynamic_cast<const GenericTransparentMember*>(&other) != nullptr;
}

void GenericTransparentMember::on_join(ProtocolStackMember* partner)
{
    // A partner of another kind is not recorded, so it does not raise the join count. Sizes are
    // not compared here: radios at 400 and 250 keep them until one is applied.
    if (auto* peer = dynamic_cast<GenericTransparentMember*>(partner))
        peers.push_back(peer);
}

void GenericTransparentMember::on_unjoin(ProtocolStackMember* partner)
{
    forget(peers, partner);
}

uint4 GenericTransparentMember::get_packet_size_limit() const
{
    return uint4(radio->get_max_packet_size());
}

GenericPtmpMember::GenericPtmpMember(DevGenericRadio* radio, int4 role)
    : ProtocolStackMember(radio), radio(radio), role(role)
{
}

GenericPtmpMember* GenericPtmpMember::find_master() const
{
    // The walk never visits its start, so a master has to answer for itself here. The const_cast
    // is needed because a const method hands out a layer that can be changed.
    if (is_master())
        return const_cast<GenericPtmpMember*>(this);
    GenericPtmpMember* found = nullptr;
    walk_peers(this, [&found](GenericPtmpMember& layer) {
        if (layer.is_master())
            found = &layer;
        return found != nullptr;
    });
    return found;
}

void GenericPtmpMember::spread_max_packet_size(int4 size)
{
    walk_peers(this, [size](GenericPtmpMember& layer) {
        layer.radio->set_packet_size(size, true);
        return false;
    });
}

// Keeps a network to at most one master by looking up the master on both sides before the link
// exists. With M linked to S1 and S2, a link S1-S2 is refused as well, since both sides already
// find a master, even though it is the same one. Rings can therefore only form among slaves
// without a master.
bool GenericPtmpMember::is_compatible(const ProtocolStackMember& other) const
{
    const auto* peer = dynamic_cast<const GenericPtmpMember*>(&other);
    if (peer == nullptr)
        return false;
    const GenericPtmpMember* own_master = find_master();
    const GenericPtmpMember* peer_master = peer->find_master();
    if (is_master() && peer->is_master())
        return false;
    if (is_master())
        return peer_master == nullptr;
    if (peer->is_master())
        return own_master == nullptr;
    return own_master == nullptr || peer_master == nullptr;
}

bool GenericPtmpMember::is_foreign_to(const ProtocolStackMember& other) const
{
    return dynamic_cast<const GenericPtmpMember*>(&other) == nullptr;
}

// Compares roles only and does not look at whether the two are linked. Two slaves may be
// compatible and still not reach each other.
bool GenericPtmpMember::can_reach(const ProtocolStackMember& other) const
{
    const auto* peer = dynamic_cast<const GenericPtmpMember*>(&other);
    return peer != nullptr && is_master() != peer->is_master();
}

void GenericPtmpMember::on_join(ProtocolStackMember* partner)
{
    auto* peer = dynamic_cast<GenericPtmpMember*>(partner);
    if (peer == nullptr)
        return;
    DevGenericRadio& other = *peer->radio;
    // Equal sizes skip everything, flags included: a user's 250 meeting a default 250 leaves the
    // default radio unflagged.
    if (radio->get_max_packet_size() != other.get_max_packet_size()) {
        if (radio->get_changed_by_user() && !other.get_changed_by_user()) {
            // The spread leaves out the radio it starts from, so that radio is set first and its
            // network after it. A user's 500 meeting a default network at 250 turns every radio
            // there to 500 and marks each as the user's, so the size also wins in later joins.
            other.set_packet_size(radio->get_max_packet_size(), true);
            peer->spread_max_packet_size(radio->get_max_packet_size());
        } else if (!radio->get_changed_by_user() && other.get_changed_by_user()) {
            radio->set_packet_size(other.get_max_packet_size(), true);
            spread_max_packet_size(other.get_max_packet_size());
        }
    }
    peers.push_back(peer);
}

void GenericPtmpMember::on_unjoin(ProtocolStackMember* partner)
{
    forget(peers, partner);
}

uint4 GenericPtmpMember::get_packet_size_limit() const
{
    return uint4(radio->get_max_packet_size());
}

// The layers are made before the table because each row copies a pointer to its layer; the radio
// and the stack then share it. The layers hold a plain pointer back to the radio.
DevGenericRadio::DevGenericRadio(uint4 id) : DeviceBase(generic_radio_type_code, id)
{
    const LocalStringLoader& texts = section("GenericRadio");
    rs232_member.bind(new Rs232StackMember(this, 0, 1200, 115200, 115200, false));
    transparent_member.bind(new GenericTransparentMember(this));
    master_member.bind(new GenericPtmpMember(this, generic_radio_master));
    slave_member.bind(new GenericPtmpMember(this, generic_radio_slave));
    struct Row {
        int4 type;
        StrAsc name;
        int4 weight;
        int4 kind;
        SharedPtr<ProtocolStackMember> layer;
    };
    // The row order is the order of get_stacks(), with transparent ahead of master and slave
    // although its type number is the highest. The type number also serves as the port's id.
    const Row rows[] = {
        {G::rs232, "RS232", 50, 1, rs232_member},
        {G::transparent, texts.get_string(5), 25, 10, transparent_member},
        {G::master, texts.get_string(3), 25, 10, master_member},
        {G::slave, texts.get_string(4), 25, 10, slave_member},
    };
    for (const Row& row : rows) {
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(row.type, row.type, this, row.name, row.weight, row.kind, 60000, 60000));
        // The link layer goes in first, so it is member 0 of its stack, and the Pelgram member is
        // member 1.
        stack->add_member(row.layer);
        stack->add_member(SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)));
        add_stack(stack);
    }
}

DevGenericRadio::~DevGenericRadio() = default;

// Changes this radio alone; passing the size on is left to the caller.
void DevGenericRadio::set_packet_size(int4 size, bool by_user)
{
    max_packet_size = size;
    changed_by_user = by_user;
}

SharedPtr<ProtocolStack> DevGenericRadio::port(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack;
    return {};
}

bool DevGenericRadio::has_properties() const
{
    // A port without room for another join counts as linked.
    return !has_room(*rs232_member);
}

// The changed-by-user flag is left out because applying the page always sets it.
void DevGenericRadio::write_properties(Xml::Element& element)
{
    auto child = SharedPtr<Xml::Element>::make(StrUni(child_name));
    child->set_attr_int4(baud_rate, u"baud-rate");
    child->set_attr_int4(max_packet_size, u"max-packet-size");
    element.add_child(child);
}

void DevGenericRadio::read_properties(Xml::Element& element)
{
    Xml::Element& child = *element.find_elem(StrUni(child_name));
    // Both values are read before anything is assigned, so a missing or unreadable one leaves the
    // radio as it was. read_xml differs: it keeps what it read before the failure.
    const int4 rate = required_int4(child, u"baud-rate");
    const int4 size = required_int4(child, u"max-packet-size");
    baud_rate = rate;
    rs232_member->set_max_baud_rate(rate);
    rs232_member->set_baud_rate(uint4(rate), true);
    // Lowering the limit already moved this end's rate without the partner,
    // so the call above found nothing to pass on: the partner follows here.
    if (Rs232StackMember* partner = rs232_member->get_partner())
        if (partner->get_baud_rate() != uint4(rate))
            partner->set_baud_rate(uint4(rate), false);
    // Set here first because the spreads do not touch the radio they start from. A layer without
    // peers ends its walk at once, so all three can be called whatever mode is in use.
    set_packet_size(size, true);
    transparent_member->spread_max_packet_size(size);
    master_member->spread_max_packet_size(size);
    slave_member->spread_max_packet_size(size);
    // A radio that belongs to no model has nobody to notify.
    if (Model* model = get_model())
        model->notify_changed();
    mark_changed(true, true);
}

void DevGenericRadio::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (!has_properties())
        return;
    make_page(pages, {PageKind::generic_radio, this, parent, dialog, get_name()});
}

void DevGenericRadio::read_xml(Xml::Element& element)
{
    // The child's values are read one by one: what was read stays, a
    // missing or unreadable one ends the child quietly.
    auto found = element.find_child(StrUni(child_name));
    if (found != element.end()) {
        Xml::Element& child = **found;
        try {
            // The rate comes first and is required, so without it the size and flag are not read
            // either. The other two are optional: without a size the default 250 stays and the
            // flag is still read.
            const int4 rate = required_int4(child, u"baud-rate");
            baud_rate = rate;
            rs232_member->set_max_baud_rate(rate);
            if (child.has_attr(u"max-packet-size"))
                max_packet_size = required_int4(child, u"max-packet-size");
            if (child.has_attr(u"changed-by-user"))
                changed_by_user = required_bool(child, u"changed-by-user");
        } catch (const std::exception&) {
        }
    }
    // A file without the child still keeps the device's own attributes.
    DeviceBase::read_xml(element);
}

void DevGenericRadio::write_xml(Xml::Element& element)
{
    auto child = SharedPtr<Xml::Element>::make(StrUni(child_name));
    child->set_attr_int4(baud_rate, u"baud-rate");
    child->set_attr_int4(max_packet_size, u"max-packet-size");
    child->set_attr_bool(changed_by_user, u"changed-by-user");
    element.add_child(child);
    DeviceBase::write_xml(element);
}

// A mode with a link hides the others but stays offered itself while it has room. With the master
// port linked, transparent is skipped by ptmp_linked and slave by the last test, leaving RS-232
// (if free) and master.
void DevGenericRadio::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (has_room(*rs232_member))
        out.push_back(port(G::rs232));
    const bool ptmp_linked = linked(*master_member) || linked(*slave_member);
    if (!ptmp_linked && has_room(*transparent_member))
        out.push_back(port(G::transparent));
    if (linked(*transparent_member))
        return;
    if (!linked(*slave_member) && has_room(*master_member))
        out.push_back(port(G::master));
    if (!linked(*master_member) && has_room(*slave_member))
        out.push_back(port(G::slave));
}

bool DevGenericRadio::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    const int4 in = arriving.get_type_id();
    const int4 out = leaving.get_type_id();
    // Two different ports always relay, and so does the slave port with itself, which is what lets
    // a slave repeat to further slaves.
    return !(in == out && (in == G::master || in == G::transparent));
}

} // namespace Tev::Rezevud
