#include "rezevud/model/pelgram_stack_member.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"

#include <algorithm>
#include <deque>
#include <set>
#include <stdexcept>

namespace Tev::Rezevud {

void PelgramStackMember::read_xml(Xml::Element& element)
{
    ProtocolStackMember::read_xml(element);
    Xml::Element& pelgram = required_child(element, u"pelgram");
    const char16_t* attribute = u"beacon-interval";
    try {
        uint4 beacon_read = pelgram.get_attr_uint4(attribute);
        attribute = u"verify-interval";
        uint4 verify_read = pelgram.get_attr_uint4(attribute);
        attribute = u"constrained";
        bool constrained_read = pelgram.get_attr_bool(attribute);
        beacon.committed = beacon_read;
        verify.committed = verify_read;
        constrained.committed = constrained_read;
    } catch (const std::exception& e) {
        throw std::invalid_argument(read_error_text(e.what(), pelgram, attribute).c_str());
    }
}

void PelgramStackMember::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    auto pelgram = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"pelgram")));
    pelgram->set_attr_uint4(beacon.committed, u"beacon-interval");
    pelgram->set_attr_uint4(verify.committed, u"verify-interval");
    pelgram->set_attr_bool(constrained.committed, u"constrained");
}

bool PelgramStackMember::is_compatible(const ProtocolStackMember& other) const
{
    return dynamic_cast<const PelgramStackMember*>(&other) != nullptr;
}

void PelgramStackMember::on_join(ProtocolStackMember* partner)
{
    neighbours.push_back(dynamic_cast<PelgramStackMember*>(partner));
}

void PelgramStackMember::on_unjoin(ProtocolStackMember* partner)
{
    auto* pelgram = dynamic_cast<PelgramStackMember*>(partner);
    auto found = std::find(neighbours.begin(), neighbours.end(), pelgram);
    if (found != neighbours.end())
        neighbours.erase(found);
}

uint4 PelgramStackMember::get_beacon_interval(bool zero_when_unset) const
{
    uint4 value = beacon.get();
    return value == no_value && zero_when_unset ? 0 : value;
}

uint4 PelgramStackMember::get_verify_interval(bool zero_when_unset) const
{
    uint4 value = verify.get();
    return value == no_value && zero_when_unset ? 0 : value;
}

bool PelgramStackMember::is_constrained() const
{
    return constrained.get();
}

template <typename T>
bool PelgramStackMember::set_staged(Staged<T>& staged, T value, bool commit)
{
    if (!commit) {
        staged.proposal = value;
        staged.proposed = true;
    } else if (value != staged.committed) {
        staged.committed = value;
        get_device()->mark_changed(true, true);
    }
    return true;
}

bool PelgramStackMember::set_beacon_interval(uint4 ms, bool commit)
{
    return set_staged(beacon, ms, commit);
}

bool PelgramStackMember::set_verify_interval(uint4 ms, bool commit)
{
    return set_staged(verify, ms, commit);
}

bool PelgramStackMember::set_constrained(bool value, bool commit)
{
    return set_staged(constrained, value, commit);
}

bool PelgramStackMember::commit_pending()
{
    bool changed = beacon.commit();
    changed = verify.commit() || changed;
    changed = constrained.commit() || changed;
    if (changed)
        get_device()->mark_changed(true, true);
    return true;
}

void PelgramStackMember::drop_pending()
{
    beacon.drop();
    verify.drop();
    constrained.drop();
}

uint2 PelgramStackMember::nearest_pelgram_address() const
{
    std::deque<const PelgramStackMember*> queue{this};
    std::set<const PelgramStackMember*> visited;
    while (!queue.empty()) {
        const PelgramStackMember* layer = queue.front();
        queue.pop_front();
        if (layer == nullptr || !visited.insert(layer).second)
            continue;
        const DeviceBase* device = layer->get_device();
        if (device->is_pelgram_device()) {
            if (uint2 address = device->get_pelgram_address())
                return address;
        }
        queue.insert(queue.end(), layer->neighbours.begin(), layer->neighbours.end());
    }
    return 0;
}

} // namespace Tev::Rezevud
