/*
 * Models a datalogger whose ports and channel records are laid down in the constructor from its
 * type code and then filled from XML. One writer serves both the plan and the property snapshot;
 * the plan reader fills the records in place, while the snapshot reader works on copies and
 * commits them at the end. The radio layers bound in the constructor are kept in members, and the
 * port list, the relay rule and the link rule work from them and from the port numbers. Activities
 * held on arrival later decide which collect schedule the device's network map entry gets.
 */
#include "rezevud/models/zjm/dev_zjm.h"

#include "foundation/exceptions.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

namespace P = ZjmPort;

// The row with id 0 and null text ends the table. Ids 3 and 4 become the names of the repeater
// ports in the constructor, and 5 becomes the title of the measurement page, so an id changed here
// must change there too.
const LocalStringLoader::EnglishRow zjm_texts[] = {
    {3, "Repeater Radio Master", nullptr},
    {4, "Repeater Radio Slave", nullptr},
    {5, "ZJM Measurement", nullptr},
    {0, nullptr, nullptr},
};

// Runs at each construction and each text lookup; the once flag lets just the first call in the
// process add the table, also when several threads arrive together.
void add_zjm_texts()
{
    static std::once_flag added;
    std::call_once(added, [] { add_device_texts(section_zjm, zjm_texts); });
}

// Adds the table before looking it up, so a text can be fetched before any device exists. A
// section that is not found gives an empty string instead of a null access.
StrAsc zjm_text(uint4 id)
{
    add_zjm_texts();
    const LocalStringLoader* section = find_device_text_section(section_zjm);
    return section != nullptr ? section->get_string(id) : StrAsc();
}

// Shortest text that reads back as the same double, in the C locale's form.
StrAsc double_text(double value)
{
    // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, so 40
    // leave room and the conversion cannot run out of space. to_chars writes no terminating zero,
    // which is why the string is built from the range up to result.ptr. For example, 1.019e-7
    // becomes "1.019e-07".
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return StrAsc(std::string(buffer, result.ptr).c_str());
}

// Reads the value in 32 bits and checks it before narrowing. Without the check 65536 would
// silently become 0; as it is, 65535 passes and 65536 throws with the element and attribute in the
// message.
uint2 required_uint2(Xml::Element& element, const char16_t* attribute)
{
    const uint4 value = required_uint4(element, attribute);
    if (value > 0xFFFF)
        throw std::invalid_argument(read_error_text("Value out of range", element, attribute).c_str());
    return uint2(value);
}

// An absent attribute leaves the field as the caller had it, so the default comes from the record
// and not from here. A present one must satisfy required_bool.
void read_bool_if(Xml::Element& element, const char16_t* attribute, bool& field)
{
    if (element.has_attr(attribute))
        field = required_bool(element, attribute);
}

void read_double_if(Xml::Element& element, const char16_t* attribute, double& field)
{
    if (element.has_attr(attribute))
        field = required_double(element, attribute);
}

// The cast yields null both for a null pointer and for a layer of another kind, so callers must
// test the result before use.
template <typename Kind>
Kind* layer_as(const SharedPtr<ProtocolStackMember>& layer)
{
    return dynamic_cast<Kind*>(layer.get_rep());
}

// A layer that was never bound counts as not linked, which lets callers ask about ports the
// variant does not have.
bool linked(const SharedPtr<ProtocolStackMember>& layer)
{
    return layer && layer->get_join_count() > 0;
}

} // namespace

// The two ranges leave out 97 to 101, and 105 lies between the second range and 106 without
// belonging to either: it has the repeater radio instead.
bool has_low_power_radio(uint4 type_code)
{
    return (type_code >= 94 && type_code <= 96) || (type_code >= 102 && type_code <= 104) || type_code == 106;
}

bool has_repeater_radio(uint4 type_code)
{
    return type_code == 68 || type_code == 105;
}

// The default covers 94 and 102 but also codes with no such radio at all, 97 for instance. The
// result therefore means something only after has_low_power_radio has said yes, as in the
// constructor.
int4 low_power_radio_kind(uint4 type_code)
{
    switch (type_code) {
    case 95:
    case 103:
        return 79;
    case 96:
    case 104:
        return 80;
    case 106:
        return 109;
    default:
        return 78;
    }
}

// Codes 68, 106 and 107 take the default and get one channel. The result fixes the size of the
// channel list at construction, and the readers depend on that size.
uint4 zjm_channel_count(uint4 type_code)
{
    switch (type_code) {
    case 94:
    case 95:
    case 96:
    case 102:
    case 103:
    case 104:
    case 105:
    case 108:
        return 3;
    default:
        return 1;
    }
}

// Writes each attribute even at its default value, so a written channel satisfies the required
// reads in read_xml and both polynomial groups are complete. Doubles go out through double_text so
// that they read back equal.
void DevZjm::Channel::write_xml(Xml::Element& element) const
{
    element.set_attr_str(name, u"name");
    element.set_attr_bool(enabled, u"enabled");
    element.set_attr_uint4(excitation, u"excitation");
    element.set_attr_uint4(low_freq, u"low-freq");
    element.set_attr_uint4(high_freq, u"high-freq");
    element.set_attr_bool(thermistor_enabled, u"thermistor-enabled");
    element.set_attr_str(double_text(therm_coef_a), u"therm-coefa");
    element.set_attr_str(double_text(therm_coef_b), u"therm-coefb");
    element.set_attr_str(double_text(therm_coef_c), u"therm-coefc");
    element.set_attr_bool(calc_eng, u"calc-eng");
    element.set_attr_bool(use_digits, u"use-digits");
    element.set_attr_bool(use_baseline, u"use-baseline");
    element.set_attr_bool(use_ambient_pressure, u"use-ambient-pressure");
    element.set_attr_str(double_text(baseline_freq), u"baseline-freq");
    element.set_attr_str(double_text(baseline_temp), u"baseline-temp");
    element.set_attr_str(double_text(freq_squared), u"freq-squared");
    element.set_attr_str(double_text(freq_linear), u"freq-linear");
    element.set_attr_str(double_text(freq_const), u"freq-const");
    element.set_attr_str(double_text(temp_squared), u"temp-squared");
    element.set_attr_str(double_text(temp_linear), u"temp-linear");
    element.set_attr_str(double_text(temp_hybrid), u"temp-hybrid");
    element.set_attr_str(units, u"units");
}

// Assigns field by field, so an exception half way leaves the earlier fields already changed. A
// caller that must not show a half-read channel has to read into a copy, as read_properties does.
void DevZjm::Channel::read_xml(Xml::Element& element)
{
    name = attribute_text(element, u"name");
    enabled = required_bool(element, u"enabled");
    excitation = required_uint2(element, u"excitation");
    low_freq = required_uint2(element, u"low-freq");
    high_freq = required_uint2(element, u"high-freq");
    // Absence sets true here, whatever the field held before, unlike the optional attributes
    // further down, which keep the current value.
    thermistor_enabled = element.has_attr(u"thermistor-enabled") ? required_bool(element, u"thermistor-enabled") : true;
    therm_coef_a = required_double(element, u"therm-coefa");
    therm_coef_b = required_double(element, u"therm-coefb");
    therm_coef_c = required_double(element, u"therm-coefc");
    read_bool_if(element, u"calc-eng", calc_eng);
    read_bool_if(element, u"use-digits", use_digits);
    read_bool_if(element, u"use-baseline", use_baseline);
    read_bool_if(element, u"use-ambient-pressure", use_ambient_pressure);
    read_double_if(element, u"baseline-freq", baseline_freq);
    read_double_if(element, u"baseline-temp", baseline_temp);
    // The three terms of a polynomial came into the plan together.
    if (element.has_attr(u"freq-squared")) {
        // The squared term stands for the whole group: with it, the other two are required and a
        // missing one throws; without it, a lone "freq-linear" is ignored and the three fields
        // keep their values.
        freq_squared = required_double(element, u"freq-squared");
        freq_linear = required_double(element, u"freq-linear");
        freq_const = required_double(element, u"freq-const");
    }
    if (element.has_attr(u"temp-squared")) {
        temp_squared = required_double(element, u"temp-squared");
        temp_linear = required_double(element, u"temp-linear");
        temp_hybrid = required_double(element, u"temp-hybrid");
    }
    if (element.has_attr(u"units"))
        units = attribute_text(element, u"units");
}

DevZjm::DevZjm(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    add_zjm_texts();
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    // Makes a new Pelgram layer at each call, so no two ports share one. In each port it comes
    // second, after the physical layer; accepts_pelgram_link depends on that order when it looks
    // at the front member.
    auto pelgram = [this] { return SharedPtr<ProtocolStackMember>(new MyPelgramMember<DevZjm>(this)); };
    usb_member.bind(new UsbSerialStackMember(this, 1, 1200, 115200, 115200, false, 0));
    add_own_port(*this, P::usb, "USB", 25, 16, {usb_member, pelgram()});
    // For other type codes both repeater members stay empty. They are bound together or not at
    // all, so a test of the master is enough to know about both.
    if (has_repeater_radio(type_code)) {
        repeater_master_member.bind(new RepeaterRadioMember(this, repeater_radio_master));
        add_own_port(*this, P::repeater_master, zjm_text(3), 24, 10, {repeater_master_member, pelgram()});
        repeater_slave_member.bind(new RepeaterRadioMember(this, repeater_radio_slave));
        add_own_port(*this, P::repeater_slave, zjm_text(4), 24, 10, {repeater_slave_member, pelgram()});
    }
    if (has_low_power_radio(type_code)) {
        low_power_radio_member.bind(new RadioNetworkMember(this, low_power_radio_kind(type_code)));
        add_own_port(*this, P::low_power, "Pelgram/Low Power Radio", 25, 7, {low_power_radio_member, pelgram()});
    }
    // Numbers the names from 1, so a three-channel type gets Chan1 to Chan3. The readers fill
    // these records and add none, whatever number of children the XML holds.
    for (uint4 n = 1; n <= zjm_channel_count(type_code); ++n)
        channels.emplace_back(StrAsc(("Chan" + std::to_string(n)).c_str()));
}

DevZjm::~DevZjm() = default;

SharedPtr<ProtocolStack> DevZjm::port(int4 type_id) const { return own_port(*this, type_id); }

RepeaterRadioMember* DevZjm::repeater_master() const { return layer_as<RepeaterRadioMember>(repeater_master_member); }
RepeaterRadioMember* DevZjm::repeater_slave() const { return layer_as<RepeaterRadioMember>(repeater_slave_member); }
RadioNetworkMember* DevZjm::low_power_radio() const { return layer_as<RadioNetworkMember>(low_power_radio_member); }

// Shared by the plan and the property snapshot, so both have the same form. "interval" and
// "configure" are written unconditionally, and read_properties requires them.
void DevZjm::write_channels(Xml::Element& channels_element) const
{
    channels_element.set_attr_uint4(measurement_interval, u"interval");
    channels_element.set_attr_bool(configure_measurements, u"configure");
    for (const Channel& channel : channels) {
        SharedPtr<Xml::Element> child(new Xml::Element(u"channel"));
        channel.write_xml(*child);
        channels_element.add_child(child);
    }
}

// The element is added before the base writes, so that it comes first among the children, and is
// filled afterwards through the returned pointer.
void DevZjm::write_xml(Xml::Element& element)
{
    SharedPtr<Xml::Element> channels_element = element.add_child(SharedPtr<Xml::Element>(new Xml::Element(u"channels")));
    DeviceBase::write_xml(element);
    write_channels(*channels_element);
}

void DevZjm::read_xml(Xml::Element& element)
{
    // The result is used without a null test, so this call has to deliver an element even when the
    // plan has no "channels". Neither the attributes nor a child is then found and the device
    // keeps its values.
    SharedPtr<Xml::Element> channels_element = element.find_elem(u"channels", 0, true);
    DeviceBase::read_xml(element);
    if (channels_element->has_attr(u"interval"))
        measurement_interval = required_uint4(*channels_element, u"interval");
    if (channels_element->has_attr(u"configure"))
        configure_measurements = required_bool(*channels_element, u"configure");
    // Counts filled records, not children, so an element of another name does not shift the
    // channels. Four "channel" children on a three-channel device leave the fourth unread; two
    // leave the third record as it was.
    std::size_t index = 0;
    for (const SharedPtr<Xml::Element>& child : *channels_element) {
        if (index >= channels.size())
            break;
        if (child->get_name() != StrUni(u"channel"))
            continue;
        channels[index++].read_xml(*child);
    }
}

void DevZjm::write_properties(Xml::Element& element)
{
    SharedPtr<Xml::Element> channels_element = element.add_child(SharedPtr<Xml::Element>(new Xml::Element(u"channels")));
    DeviceBase::write_properties(element);
    write_channels(*channels_element);
}

void DevZjm::read_properties(Xml::Element& element)
{
    auto found = element.find_child(StrUni(u"channels"));
    if (found != element.end()) {
        Xml::Element& channels_element = **found;
        // Read into copies first: a snapshot that fails leaves the device as
        // it was.
        const uint4 interval = required_uint4(channels_element, u"interval");
        const bool configure = required_bool(channels_element, u"configure");
        // The copy keeps the device's channel count and gives absent optional attributes their
        // current values to fall back on.
        std::deque<Channel> read = channels;
        std::size_t index = 0;
        // Goes by position alone and does not look at element names, unlike read_xml;
        // write_channels puts nothing but "channel" children here.
        for (const SharedPtr<Xml::Element>& child : channels_element) {
            if (index >= read.size())
                break;
            read[index++].read_xml(*child);
        }
        // The reads that can throw on this element are done by now, so the three values change
        // together and the model is marked once for all of them.
        measurement_interval = interval;
        configure_measurements = configure;
        channels = std::move(read);
        mark_changed(true, true);
    }
    // The measurement page's snapshot holds only "channels": the Pelgram
    // page gives the base's part in a snapshot of its own.
    if (found == element.end() || element.has_attr(u"pelgram-address"))
        DeviceBase::read_properties(element);
}

void DevZjm::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    PageRequest request{PageKind::zjm_measurement, this, parent, dialog, zjm_text(5)};
    make_page(pages, request);
    DeviceBase::make_property_sheets(pages, parent, dialog);
}

// Marks the model only on a real change, so setting the same value again leaves no trace. Both
// cases report success.
bool DevZjm::set_router(bool value)
{
    if (value != pelgram_router) {
        pelgram_router = value;
        mark_changed(true, true);
    }
    return true;
}

void DevZjm::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (is_free(*usb_member))
        out.push_back(port(P::usb));
    // Each port is offered unless the other one is linked. With only the slave linked, the slave
    // port stays on offer and the master port goes; with both linked, neither is offered.
    if (repeater_master_member) {
        const bool master_linked = linked(repeater_master_member);
        const bool slave_linked = linked(repeater_slave_member);
        if (!slave_linked)
            out.push_back(port(P::repeater_master));
        if (!master_linked)
            out.push_back(port(P::repeater_slave));
    }
    if (low_power_radio_member && is_free(*low_power_radio_member))
        out.push_back(port(P::low_power));
}

// Between the radio ports one direction is refused: in at the master and out at the slave. Slave
// to master passes, and so does slave to slave, where a packet leaves by the port it came in on.
bool DevZjm::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    if (arriving.get_type_id() == P::usb || leaving.get_type_id() == P::usb)
        return false;
    return !(arriving.get_type_id() == P::repeater_master && leaving.get_type_id() == P::repeater_slave);
}

bool DevZjm::accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const
{
    if (own_end.get_type_id() != P::repeater_slave)
        return true;
    // The device may be at either end of the link. If the first stack is its own, the last one is
    // the far end: for a link from a to b, a picks b through last_stack and b picks a through
    // first_stack.
    const ProtocolStack* far = link.first_stack();
    if (far == nullptr || far->get_device() == this)
        far = link.last_stack();
    // front() on an empty member list is undefined behaviour, so a far end without layers is
    // turned into an exception first.
    if (far == nullptr || far->get_members().empty())
        throw SharedPtrException<ProtocolStack>();
    // The front member is the physical layer. A far end that is a repeater slave is refused at
    // once; one that is not a repeater radio passes this test and leaves the decision to the
    // device's own path to a master.
    const auto* radio = dynamic_cast<const RepeaterRadioMember*>(far->get_members().front().get_rep());
    if (radio != nullptr && !radio->is_master())
        return false;
    const RepeaterRadioMember* own = repeater_slave();
    return own != nullptr && own->find_master() != nullptr;
}

// Keeps the activity in the list that make_network_map_settings consults to tell whether the
// device is polled.
void DevZjm::on_activity_added(ActivityBase& activity)
{
    hold_activity(incoming_activities, *this, activity);
}

void DevZjm::on_activity_removed(ActivityBase& activity)
{
    release_activity(incoming_activities, activity);
}

SharedPtr<Xml::Element> DevZjm::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                 const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                 const PelgramLink& hop)
{
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    SharedPtr<Xml::Element> branch = server.make_pelgram_port_element(root, parent, hop);
    if (!root || !branch)
        throw SharedPtrException<Xml::Element>();
    std::string name = station_map_name(*this).c_str();
    // The first station of a name wins. Handing back the branch instead of null still gives the
    // caller an element to hang further entries on.
    if (find_device_element(*root, StrAsc(name.c_str()), uint4(map_device_type)))
        return branch;
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_int4(map_device_type, u"type");
    element->set_attr_str(StrAsc(name.c_str()), u"name");
    add_map_setting(*element, MapSetting::pelgram_node_identifier,
                    StrAsc(std::to_string(get_pelgram_address(&stack)).c_str()));
    add_map_setting(*element, MapSetting::user_description, get_station()->get_notes());
    add_map_setting(*element, MapSetting::security_code, StrAsc(std::to_string(get_security_code(1)).c_str()));
    // The entry joins the tree and the index before its settings are made, so a failure from here
    // on has to take it out of both.
    branch->add_child(element);
    NetworkMapIndex* index = NetworkMapIndex::open_for(*root);
    if (index != nullptr)
        index->added(element);
    try {
        make_network_map_settings(*element, server);
    } catch (...) {
        // All or nothing: the entry goes again with its settings.
        if (index != nullptr)
            index->removed(*element);
        // Looks for the entry by pointer identity, so a sibling with the same name or content is
        // never erased by mistake. The loop ends right after the erase because the iterator may no
        // longer be valid.
        for (auto child = branch->begin(); child != branch->end(); ++child)
            if (child->get_rep() == element.get_rep()) {
                branch->erase_child(child);
                break;
            }
        throw;
    }
    return element;
}

// A device without a poll gets the disabled schedule after the base's settings. For a polled one
// nothing is added here, so the schedule the base wrote for the poll stands alone.
void DevZjm::make_network_map_settings(Xml::Element& device_element, DeviceBase& partner)
{
    const bool polled = is_polled(*this, incoming_activities);
    DeviceBase::make_network_map_settings(device_element, partner);
    if (!polled)
        add_map_setting(device_element, MapSetting::collect_schedule, disabled_collect_schedule);
}

} // namespace Tev::Rezevud
