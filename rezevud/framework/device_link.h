// A link between two devices: one protocol stack of each, joined both ways.
// Links inside a station (kept by the station) and between stations (kept by
// the model) are the same object. Its "link" element holds "stack1" and
// "stack2" and the ids of both ends' devices and stations.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/xml.h"
#include "rezevud/model/protocol_stack.h"

#include <cstddef>
#include <vector>

namespace Tev::Rezevud {

class DeviceBase;
class Station;

class DeviceLink {
public:
    // A link of two stacks; nothing is joined (the model and the station join).
    DeviceLink(SharedPtr<ProtocolStack> first, SharedPtr<ProtocolStack> second);
    // Re-makes a stored link: each end's stack found (or made) on its device
    // by "type-id" and "id" of "stack1" and "stack2", read, then joined both
    // ways. Errors name the element and attribute.
    DeviceLink(DeviceBase& first_device, DeviceBase& second_device, Xml::Element& element);

    const SharedPtr<ProtocolStack>& get_first() const { return first; }
    const SharedPtr<ProtocolStack>& get_second() const { return second; }
    DeviceBase* get_first_device() const;
    DeviceBase* get_second_device() const;
    Station* get_first_station() const;
    Station* get_second_station() const;
    // Whether the link joins the two stacks, in either order.
    bool joins(const ProtocolStack* a, const ProtocolStack* b) const;
    // The larger of the two stacks' link preferences.
    int4 get_preference() const;
    // How many of its owners want their pages shown at once.
    uint4 count_owners_to_edit() const;

    void write_xml(Xml::Element& element) const;

private:
    SharedPtr<ProtocolStack> first;
    SharedPtr<ProtocolStack> second;
};

// The position in `links` of the link that joins the same two stacks as
// `link`, either way round; the end when none does.
std::vector<SharedPtr<DeviceLink>>::iterator find_joining(std::vector<SharedPtr<DeviceLink>>& links,
                                                          const DeviceLink& link);

// Takes the link at `pos` out of `links` and unjoins its stacks both ways;
// put_back undoes that (the link where it was, joined again), for a removal
// that is refused. The station's and the model's removals share it and
// tell their own clients.
class TakenLink {
public:
    TakenLink(std::vector<SharedPtr<DeviceLink>>& links, std::vector<SharedPtr<DeviceLink>>::iterator pos);
    const SharedPtr<DeviceLink>& get() const { return link; }
    void put_back();

private:
    std::vector<SharedPtr<DeviceLink>>& links;
    std::size_t position;
    SharedPtr<DeviceLink> link;
};

} // namespace Tev::Rezevud
