/*
 * Ties two protocol stacks into a link, stores and re-makes that link as XML, and takes links out
 * of a list with a way back. A link built from two stacks leaves them as they are, while one read
 * from an element ends with both joined. write_xml and the reading constructor have to agree on
 * the child names "stack1" and "stack2". For a removal, find_joining gives the position, TakenLink
 * unjoins and erases there, and put_back reverses both steps.
 */
#include "rezevud/framework/device_link.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/model/station.h"

#include <algorithm>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

// The element of a stored link's end.
Xml::Element& stored_end_element(Xml::Element& link_element, const char16_t* child_name)
{
    auto child = link_element.find_child(StrUni(child_name));
    if (child == link_element.end())
        throw std::invalid_argument(
            read_error_text(StrAsc("Specified element does not exist: \"") + StrUni(child_name).to_utf8() + "\"",
                            link_element)
                .c_str());
    // One star is for the iterator, the other for the pointer it leads to. The element still
    // belongs to link_element, so the reference must not outlive it.
    return **child;
}

// The stack an end of a stored link names, found or made on its device.
SharedPtr<ProtocolStack> stored_end(DeviceBase& device, Xml::Element& end)
{
    int4 type_id = end.get_attr_int4(u"type-id");
    int4 stack_id = end.get_attr_int4(u"id");
    // The name is optional, unlike the two ids: an end without it is looked up with an empty name.
    const StrAsc name = end.has_attr(u"name") ? StrAsc(end.get_attr_str(u"name").to_utf8().c_str()) : StrAsc();
    try {
        return device.find_stored_stack(type_id, stack_id, name);
    } catch (const std::invalid_argument& e) {
        // Adds the element and its "type-id" to the message. Other kinds of exception pass through
        // here and are first caught by at_end.
        throw std::invalid_argument(read_error_text(e.what(), end, u"type-id").c_str());
    }
}

} // namespace

DeviceLink::DeviceLink(SharedPtr<ProtocolStack> first, SharedPtr<ProtocolStack> second)
    : first(std::move(first)), second(std::move(second))
{
}

DeviceLink::DeviceLink(DeviceBase& first_device, DeviceBase& second_device, Xml::Element& element)
{
    // A failure at an end names that end's device.
    auto at_end = [](DeviceBase& device, const auto& step) {
        // Whatever standard exception a step throws leaves as std::invalid_argument with station
        // and device in its text, so callers have one type to expect.
        try {
            return step();
        } catch (const std::exception& e) {
            const StrAsc station = device.get_station() != nullptr ? device.get_station()->get_name() : StrAsc();
            throw std::invalid_argument(read_error_in_device(e.what(), station, device.get_name()).c_str());
        }
    };
    // Fetched outside at_end: a missing child is an error of the link element and is reported
    // without a device.
    Xml::Element& first_end = stored_end_element(element, u"stack1");
    first = at_end(first_device, [&] { return stored_end(first_device, first_end); });
    Xml::Element& second_end = stored_end_element(element, u"stack2");
    second = at_end(second_device, [&] { return stored_end(second_device, second_end); });
    // Both ends are found before either is read, and both are read before they are joined, so an
    // error in the data leaves the two stacks unjoined.
    at_end(first_device, [&] { first->read_xml(first_end); });
    at_end(second_device, [&] { second->read_xml(second_end); });
    first->join(*second);
    second->join(*first);
}

DeviceBase* DeviceLink::get_first_device() const
{
    return first->get_device();
}

DeviceBase* DeviceLink::get_second_device() const
{
    return second->get_device();
}

Station* DeviceLink::get_first_station() const
{
    DeviceBase* device = get_first_device();
    // A stack may have no device, which gives no station here.
    return device != nullptr ? device->get_station() : nullptr;
}

Station* DeviceLink::get_second_station() const
{
    DeviceBase* device = get_second_device();
    return device != nullptr ? device->get_station() : nullptr;
}

bool DeviceLink::joins(const ProtocolStack* a, const ProtocolStack* b) const
{
    return (first.get() == a && second.get() == b) || (first.get() == b && second.get() == a);
}

int4 DeviceLink::get_preference() const
{
    int4 a = first->get_link_preference();
    int4 b = second->get_link_preference();
    return a > b ? a : b;
}

uint4 DeviceLink::count_owners_to_edit() const
{
    uint4 count = 0;
    for (const SharedPtr<ProtocolStack>* end : {&first, &second}) {
        const ProtocolStack& stack = **end;
        // Members count one by one and the device once per end: two members at one end and the
        // device at the other make 3.
        for (const auto& member : stack.get_members())
            if (member->edit_on_create())
                ++count;
        if (stack.get_device() != nullptr && stack.get_device()->edit_on_create())
            ++count;
    }
    return count;
}

void DeviceLink::write_xml(Xml::Element& element) const
{
    auto stack1 = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"stack1")));
    auto stack2 = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"stack2")));
    // Both stacks must have a device when the link is written. A station is not required: its id
    // is then stored as 0.
    DeviceBase& device1 = *first->get_device();
    DeviceBase& device2 = *second->get_device();
    element.set_attr_uint4(device1.get_id(), u"device1-id");
    element.set_attr_uint4(device1.get_station() != nullptr ? device1.get_station()->get_id() : 0, u"station1-id");
    element.set_attr_uint4(device2.get_id(), u"device2-id");
    element.set_attr_uint4(device2.get_station() != nullptr ? device2.get_station()->get_id() : 0, u"station2-id");
    first->write_xml(*stack1);
    second->write_xml(*stack2);
}

std::vector<SharedPtr<DeviceLink>>::iterator find_joining(std::vector<SharedPtr<DeviceLink>>& links,
                                                          const DeviceLink& link)
{
    return std::find_if(links.begin(), links.end(), [&](const SharedPtr<DeviceLink>& held) {
        return held->joins(link.get_first().get(), link.get_second().get());
    });
}

// The position must be that of an element, so the end returned by find_joining has to be ruled out
// first. The index and a share of the link are saved before the erase, which invalidates the
// iterator.
TakenLink::TakenLink(std::vector<SharedPtr<DeviceLink>>& links, std::vector<SharedPtr<DeviceLink>>::iterator pos)
    : links(links), position(std::size_t(pos - links.begin())), link(*pos)
{
    link->get_first()->unjoin(*link->get_second());
    link->get_second()->unjoin(*link->get_first());
    links.erase(pos);
}

void TakenLink::put_back()
{
    // The list may have shrunk since: with index 4 saved and 2 links left, the link goes in at 2,
    // the end. Call it once per taken link, as a second call would insert the link again.
    links.insert(links.begin() + std::ptrdiff_t(std::min(position, links.size())), link);
    link->get_first()->join(*link->get_second());
    link->get_second()->join(*link->get_first());
}

} // namespace Tev::Rezevud
