#include "rezevud/model/station.h"

#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/model.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

// Positions as the shortest text that reads back to the same double,
// whatever the process locale.
void set_position_attr(Xml::Element& element, double value, const char16_t* attribute)
{
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    element.set_attr_str(StrAsc(digits, uint4(result.ptr - digits)), StrUni(attribute));
}

StrAsc notes_text(const Xml::Element& notes)
{
    return notes.get_cdata().to_utf8();
}

// The station's own operations over its devices, in list order.
uint4 count_device_property_owners(const Station::devices_type& devices)
{
    uint4 count = 0;
    for (const auto& device : devices)
        count += device->count_property_owners();
    return count;
}

void collect_device_property_owners(const Station::devices_type& devices, std::vector<PropertyOwnerBase*>& out)
{
    for (const auto& device : devices)
        device->get_property_owners(out);
}

void mark_devices_changed(const Station::devices_type& devices, bool value)
{
    for (const auto& device : devices)
        device->mark_changed(value, false);
}

bool link_involves_device(const DeviceLink& link, const DeviceBase& device)
{
    return link.get_first_device() == &device || link.get_second_device() == &device;
}

} // namespace

Station::Station(uint4 id) : id(id), app_info(SharedPtr<Xml::Element>::make(StrUni(u"app-info"))) {}

Station::~Station()
{
    if (model != nullptr)
        model->forget_departed(*this);
}

void Station::set_model(Model* value)
{
    if (model != nullptr && model != value)
        model->forget_departed(*this);
    model = value;
}

bool Station::is_notes() const
{
    DeviceBase* main = get_main_device();
    return main != nullptr && main->get_type_code() == notes_type_code;
}

void Station::set_name(const StrAsc& value)
{
    if (value.compare(name, true) == 0)
        return;
    if (model != nullptr && model->has_station_named(value, this))
        throw std::invalid_argument(text(section_station, 1).c_str());
    for (const auto& device : devices)
        device->on_station_changed();
    StrAsc old_name = name;
    name = value;
    changed = true;
    if (model != nullptr)
        model->notify_station_renamed(*this, old_name);
}

void Station::set_position(double x, double y)
{
    if (x == model_x && y == model_y)
        return;
    model_x = x;
    model_y = y;
    changed = true;
    if (model != nullptr)
        model->notify_station_moved(*this);
}

void Station::add_device(SharedPtr<DeviceBase> device, std::size_t position)
{
    for (const auto& present : devices)
        if (present.get() == device.get())
            return;
    DeviceBase& added = *device;
    // The addresses first: a plan without a free one refuses the device
    // before the station holds it.
    const bool pelgram = model != nullptr && added.is_pelgram_device();
    const bool bmp1 = model != nullptr && added.has_bmp1_address();
    const uint2 pelgram_address = pelgram ? model->get_free_pelgram_address(0) : 0;
    const auto bmp1_address = bmp1 ? model->get_free_bmp1_address() : decltype(model->get_free_bmp1_address())();
    devices.insert(devices.begin() + std::ptrdiff_t(std::min(position, devices.size())), device);
    added.set_station(this);
    changed = true;
    if (model == nullptr)
        return;
    if (pelgram)
        added.set_pelgram_address(pelgram_address);
    if (bmp1)
        added.set_bmp1_address(bmp1_address);
    added.on_added_to_plan(false);
    model->notify_device_added(*this, added);
}

void Station::remove_device(DeviceBase& device)
{
    auto pos = devices.begin();
    while (pos != devices.end() && pos->get() != &device)
        ++pos;
    if (pos == devices.end())
        return;
    for (std::size_t i = 0; i < links.size();) {
        if (link_involves_device(*links[i], device))
            take_out_link(links.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    // The device is kept alive for the clients, who hear of it after it left.
    const std::ptrdiff_t position = pos - devices.begin();
    SharedPtr<DeviceBase> removed = *pos;
    devices.erase(pos);
    if (model != nullptr)
        model->notify_device_removed(*this, removed, [&] { devices.insert(devices.begin() + position, removed); });
    changed = true;
}

SharedPtr<DeviceLink> Station::add_link(SharedPtr<ProtocolStack> stack1, SharedPtr<ProtocolStack> stack2)
{
    auto member = [this](const ProtocolStack& stack) {
        for (const auto& device : devices)
            if (device.get() == stack.get_device())
                return true;
        return false;
    };
    if (!member(*stack1) || !member(*stack2))
        throw std::invalid_argument("link refers to non-member device");
    stack1->require_room();
    stack2->require_room();
    stack1->join(*stack2);
    SharedPtr<DeviceLink> link;
    try {
        link = SharedPtr<DeviceLink>::make(stack1, stack2);
        stack2->join(*stack1);
    } catch (...) {
        stack1->unjoin(*stack2);
        throw;
    }
    // Made whole before anyone hears of it: a client that refuses the news
    // leaves a link that can be removed as any other.
    links.push_back(link);
    changed = true;
    if (model != nullptr)
        model->notify_station_link_added(*this, links.back());
    return link;
}

void Station::remove_link(const DeviceLink& link)
{
    auto pos = find_joining(links, link);
    if (pos == links.end())
        return;
    take_out_link(pos);
    changed = true;
}

void Station::take_out_link(links_type::iterator pos)
{
    TakenLink taken(links, pos);
    if (model != nullptr)
        model->notify_station_link_removed(*this, taken.get(), [&] { taken.put_back(); });
}

void Station::set_changed(bool value)
{
    changed = value;
    if (!value)
        mark_devices_changed(devices, false);
}

bool Station::is_changed() const
{
    if (changed)
        return true;
    for (const auto& device : devices)
        if (device->is_changed())
            return true;
    return false;
}

SharedPtr<DeviceBase> Station::find_device(uint4 device_id) const
{
    for (const auto& device : devices)
        if (device->get_id() == device_id)
            return device;
    throw std::invalid_argument("invalid device identifier");
}

SharedPtr<DeviceBase> Station::find_device_copy(uint4 device_id) const
{
    for (const auto& device : devices)
        if (device->get_id() == device_id)
            return device;
    throw std::invalid_argument("invalid device id");
}

DeviceBase* Station::find_device_or_null(uint4 device_id) const
{
    for (const auto& device : devices)
        if (device->get_id() == device_id)
            return device.get();
    return nullptr;
}

StrAsc Station::make_unique_device_name(const StrAsc& base) const
{
    StrAsc candidate = base;
    for (uint4 n = 2;; ++n) {
        bool taken = false;
        for (const auto& device : devices)
            if (device->get_name().compare(candidate, true) == 0) {
                taken = true;
                break;
            }
        if (!taken)
            return candidate;
        candidate = base;
        candidate += "_";
        candidate += StrAsc(std::to_string(n).c_str());
    }
}

bool Station::uses_id(uint4 value) const
{
    if (id == value)
        return true;
    for (const auto& device : devices)
        if (device->get_id() == value)
            return true;
    return false;
}

bool Station::uses_pelgram_address(uint2 address, DeviceBase** user) const
{
    for (const auto& device : devices)
        if (device->uses_pelgram_address(address)) {
            if (user != nullptr)
                *user = device.get();
            return true;
        }
    if (user != nullptr)
        *user = nullptr;
    return false;
}

bool Station::uses_attachment_id(int4 number) const
{
    for (const auto& device : devices)
        if (device->has_stack_uid(number))
            return true;
    return false;
}

int4 Station::get_activity_attachment_id(const ActivityBase& activity)
{
    if (model == nullptr)
        return -1;
    // All activities of one kind meet the shapes at one point (0 included).
    for (const auto& other : model->get_activities())
        if (other.get() != &activity && other->get_kind() == activity.get_kind() && other->peek_attachment() >= 0)
            return other->peek_attachment();
    return model->new_attachment_id();
}

void Station::get_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) const
{
    for (const auto& device : devices)
        device->list_free_stacks(out);
}

bool Station::has_free_stacks() const
{
    std::vector<SharedPtr<ProtocolStack>> free;
    get_free_stacks(free);
    return !free.empty();
}

bool Station::can_link_to(const Station& other) const
{
    std::vector<SharedPtr<ProtocolStack>> mine;
    std::vector<SharedPtr<ProtocolStack>> theirs;
    get_free_stacks(mine);
    other.get_free_stacks(theirs);
    std::vector<SharedPtr<DeviceLink>> candidates;
    find_possible_links(candidates, mine, theirs);
    if (candidates.empty())
        return false;
    return model == nullptr || model->find_link(*this, other) == model->get_links().end();
}

bool Station::can_add_peripheral(uint4 device_type) const
{
    try {
        DeviceCreator& creator = DeviceCreator::find(device_type);
        if (!creator.can_be_peripheral())
            return false;
        if (DeviceBase* main = get_main_device(); main != nullptr && !main->accepts_peripheral(device_type))
            return false;
        SharedPtr<DeviceBase> trial = DeviceCreator::make_device(device_type, 0);
        if (!trial)
            return false;
        std::vector<SharedPtr<ProtocolStack>> mine;
        std::vector<SharedPtr<ProtocolStack>> theirs;
        get_free_stacks(mine);
        trial->list_free_stacks(theirs);
        std::vector<SharedPtr<DeviceLink>> candidates;
        find_possible_links(candidates, mine, theirs);
        return !candidates.empty();
    } catch (const std::exception&) {
        return false;
    }
}

void Station::get_property_owners(std::vector<PropertyOwnerBase*>& out)
{
    collect_device_property_owners(devices, out);
    if (has_properties())
        out.push_back(this);
}

uint4 Station::count_property_owners() const { return count_device_property_owners(devices); }

bool Station::edit_on_create() const
{
    for (const auto& device : devices)
        if (device->edit_on_create())
            return true;
    return false;
}

void Station::write_properties(Xml::Element& element)
{
    auto child = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes")));
    child->set_cdata(StrUni(notes, true));
}

void Station::read_properties(Xml::Element& element)
{
    auto child = element.find_child(StrUni(u"notes"));
    if (child == element.end())
        return;
    set_notes(notes_text(**child));
}

void Station::set_notes(const StrAsc& value)
{
    if (value.compare(notes, true) == 0)
        return;
    notes = value;
    set_changed(true);
}

void Station::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (has_properties())
        make_page(pages, {PageKind::station_notes, this, parent, dialog, text(section_station, 5)});
}

void Station::write_xml(Xml::Element& element)
{
    auto devices_element = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"devices")));
    auto links_element = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"links")));
    auto notes_element = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes")));
    element.set_attr_str(name, u"name");
    element.set_attr_uint4(id, u"id");
    set_position_attr(element, model_x, u"model-x");
    set_position_attr(element, model_y, u"model-y");
    notes_element->set_cdata(StrUni(notes, true));
    adopt_child(element, app_info);
    for (const auto& device : devices) {
        auto child = devices_element->add_child(SharedPtr<Xml::Element>::make(StrUni(u"device")));
        device->write_xml(*child);
    }
    for (const auto& link : links) {
        auto child = links_element->add_child(SharedPtr<Xml::Element>::make(StrUni(u"link")));
        link->write_xml(*child);
    }
    changed = false;
}

bool Station::left_out(uint4 device_id) const
{
    return std::find(left_out_ids.begin(), left_out_ids.end(), device_id) != left_out_ids.end();
}

void Station::read_xml(Xml::Element& element)
{
    auto devices_element = element.find_elem(StrUni(u"devices"), 0, true);
    auto links_element = element.find_elem(StrUni(u"links"), 0, true);
    auto notes_element = element.find_child(StrUni(u"notes"));
    if (element.has_attr(u"name"))
        element.get_attr_str(name, u"name");
    else
        name = StrAsc();
    app_info = take_kept_element(element, u"app-info");
    try {
        model_x = required_double(element, u"model-x");
        model_y = required_double(element, u"model-y");
    } catch (const std::exception& e) {
        throw std::invalid_argument(read_error_in_station(e.what(), name).c_str());
    }
    if (notes_element != element.end())
        notes = notes_text(**notes_element);
    devices.clear();
    left_out_devices.clear();
    left_out_ids.clear();
    for (auto& child : *devices_element) {
        uint4 type = child->get_attr_uint4(u"type");
        uint4 device_id = child->get_attr_uint4(u"id");
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(type, device_id);
        if (!device)
            throw MsgExcept(read_error_text(text(section_station, 3), *child, u"type"));
        try {
            device->read_xml(*child);
        } catch (const DeviceNotLoaded&) {
            left_out_devices.push_back(name + StrAsc(":") + attribute_text(*child, u"name"));
            left_out_ids.push_back(device_id);
            continue;
        } catch (const std::exception& e) {
            throw std::invalid_argument(read_error_in_device(e.what(), name, attribute_text(*child, u"name")).c_str());
        }
        device->set_station(this);
        devices.push_back(device);
    }
    for (auto& child : *links_element) {
        uint4 id1 = child->get_attr_uint4(u"device1-id");
        uint4 id2 = child->get_attr_uint4(u"device2-id");
        // A link of a device left out goes with it.
        if (left_out(id1) || left_out(id2))
            continue;
        DeviceBase* device1 = find_device_or_null(id1);
        DeviceBase* device2 = find_device_or_null(id2);
        if (device1 == nullptr)
            throw std::invalid_argument(read_error_text("invalid device id", *child, u"device1-id").c_str());
        if (device2 == nullptr)
            throw std::invalid_argument(read_error_text("invalid device id", *child, u"device2-id").c_str());
        links.push_back(SharedPtr<DeviceLink>::make(*device1, *device2, *child));
    }
    changed = false;
}

} // namespace Tev::Rezevud
