#include "rezevud/models/pv820/dev_pv820.h"

#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

// The settings of the camera's description (device type 11) that the
// summary writes.
namespace Pv820Setting {
inline constexpr uint2 transmission_path = 2, rs232_baud_rate = 8, rs485_baud_rate = 7, sdc_address = 9;
// The picture sent to a datalogger.
inline constexpr uint2 destination_address = 4, transmit_compression = 11, auto_time_sync = 22;
inline constexpr uint2 file_compression = 10, motorised_enclosure = 16, picture_start = 12, picture_end = 13,
                       picture_interval = 14, time_embedded = 21, pictures_enabled = 19, picture_label = 20;
} // namespace Pv820Setting

namespace V = Pv820Setting;

const LocalStringLoader::EnglishRow pv820_english[] = {
    {2, "Pelgram address:", nullptr},
    {3, "File compression:", nullptr},
    {4, "Motorised enclosure:", nullptr},
    {5, "Time embedded:", nullptr},
    {6, "Picture start time:", nullptr},
    {7, "Picture end time:", nullptr},
    {8, "Picture interval:", nullptr},
    {9, "The start time must be set to a value before the end time.", nullptr},
    {10, "The Pelgram address specified is the same as that for %1%:%2%", nullptr},
    {11, "Send picture to %1%:%2%", nullptr},
    {12, "Send picture %1%", nullptr},
    {13, "Destination file name:", nullptr},
    {14, "Files to keep:", nullptr},
    {15, "Transmit compression:", nullptr},
    {16, "Automatically set time:", nullptr},
    {18, "The picture interval must be at least one minute.", nullptr},
    {0, nullptr, nullptr},
};

struct BaudCodeRow {
    uint4 up_to;
    uint4 code;
};
const BaudCodeRow baud_codes[] = {{1200, 8},  {9600, 7},  {19200, 6},  {28800, 5}, {38400, 4},
                                  {57600, 3}, {76800, 2}, {115200, 1}, {230400, 0}};

std::string decimal_of(uint4 value) { return std::to_string(value); }

// A 16-bit attribute that must be there, at most limit.
uint2 required_uint2(Xml::Element& element, const char16_t* attribute, uint4 limit = 65535)
{
    const uint4 value = required_uint4(element, attribute);
    if (value > limit)
        throw std::invalid_argument(read_error_text("Value out of range", element, attribute).c_str());
    return uint2(value);
}

StrAsc station_name_of(const DeviceBase& device)
{
    return device.get_station() != nullptr ? device.get_station()->get_name() : StrAsc();
}

} // namespace

void add_pv820_texts()
{
    static std::once_flag added;
    std::call_once(added, [] { add_device_texts(section_pv820, pv820_english); });
}

const LocalStringLoader& pv820_texts()
{
    add_pv820_texts();
    return family_section(section_pv820);
}

std::optional<uint4> pv820_baud_code(uint4 baud_rate)
{
    for (const BaudCodeRow& row : baud_codes)
        if (baud_rate <= row.up_to)
            return row.code;
    return std::nullopt;
}

// ---- DevPv820 ---------------------------------------------------------------

DevPv820::DevPv820(uint4 id) : DeviceBase(pv820_type_code, id)
{
    add_pv820_texts();
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this, 1)));
    rs232_member.bind(new Rs232StackMember(this, 2, 1200, 115200, 115200, false));
    pelgram_member.bind(new PelgramStackMember(this));
    rs232_stack.bind(new ProtocolStack(rs232_port, rs232_port, this, "RS232", 54, 1, 60000, 60000));
    rs232_stack->add_member(rs232_member);
    rs232_stack->add_member(pelgram_member);
    add_stack(rs232_stack);
    rs485_member.bind(new Rs485StackMember(this, 1200, 115200, 115200));
    rs485_stack.bind(new ProtocolStack(rs485_port, rs485_port, this, "RS485", 25, 13, 60000, 60000));
    rs485_stack->add_member(rs485_member);
    rs485_stack->add_member(pelgram_member);
    add_stack(rs485_stack);
    sdc7_member.bind(new QrioStackMember(this, 3, 57600, 1200, 57600, false));
    sdc7_stack.bind(new ProtocolStack(sdc7_port, sdc7_port, this, "QR I/O SDC7", 26, 2, 60000, 60000));
    sdc7_stack->add_member(sdc7_member);
    sdc7_stack->add_member(pelgram_member);
    add_stack(sdc7_stack);
    sdc8_member.bind(new QrioStackMember(this, 5, 57600, 1200, 57600, false));
    sdc8_stack.bind(new ProtocolStack(sdc8_port, sdc8_port, this, "QR I/O SDC8", 27, 2, 60000, 60000));
    sdc8_stack->add_member(sdc8_member);
    sdc8_stack->add_member(pelgram_member);
    add_stack(sdc8_stack);
}

DevPv820::~DevPv820() = default;

SharedPtr<ProtocolStack> DevPv820::port(int4 type_id) const
{
    switch (type_id) {
    case rs232_port:
        return rs232_stack;
    case rs485_port:
        return rs485_stack;
    case sdc7_port:
        return sdc7_stack;
    case sdc8_port:
        return sdc8_stack;
    default:
        return {};
    }
}

void DevPv820::read_picture_timing(Xml::Element& element)
{
    if (!element.has_attr(u"picture-interval"))
        return;
    picture_start = element.get_attr_uint2(u"picture-start");
    picture_end = element.get_attr_uint2(u"picture-end");
    picture_interval = element.get_attr_uint2(u"picture-interval");
}

void DevPv820::write_properties(Xml::Element& element)
{
    element.set_attr_uint2(get_pelgram_address(), u"pelgram-address");
    element.set_attr_uint2(file_comp, u"file-comp");
    element.set_attr_uint2(picture_start, u"picture-start");
    element.set_attr_uint2(picture_end, u"picture-end");
    element.set_attr_uint2(picture_interval, u"picture-interval");
    element.set_attr_uint2(motorised_enclosure, u"motorised-enclosure");
    element.set_attr_uint2(watermark, u"watermark");
}

void DevPv820::read_properties(Xml::Element& element)
{
    set_pelgram_address(element.get_attr_uint2(u"pelgram-address"));
    file_comp = element.get_attr_uint2(u"file-comp");
    motorised_enclosure = element.get_attr_uint2(u"motorised-enclosure");
    watermark = element.get_attr_uint2(u"watermark");
    read_picture_timing(element);
    mark_changed(true, true);
}

void DevPv820::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    make_page(pages, {PageKind::pv820, this, parent, dialog, get_name()});
}

void DevPv820::read_xml(Xml::Element& element)
{
    Xml::Element& own = required_child(element, u"pv820");
    const uint2 transmit = required_uint2(own, u"transmit-comp");
    const uint2 file = required_uint2(own, u"file-comp");
    const uint2 start = required_uint2(own, u"picture-start", minutes_per_day);
    const uint2 end = required_uint2(own, u"picture-end", minutes_per_day);
    const uint2 interval = required_uint2(own, u"picture-interval");
    const uint2 enclosure = required_uint2(own, u"motorised-enclosure");
    const uint2 mark = required_uint2(own, u"watermark");
    DeviceBase::read_xml(element);
    transmit_comp = transmit;
    file_comp = file;
    picture_start = start;
    picture_end = end;
    picture_interval = interval;
    motorised_enclosure = enclosure;
    watermark = mark;
}

void DevPv820::write_xml(Xml::Element& element)
{
    auto own = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"pv820")));
    own->set_attr_uint2(transmit_comp, u"transmit-comp");
    own->set_attr_uint2(file_comp, u"file-comp");
    own->set_attr_uint2(picture_start, u"picture-start");
    own->set_attr_uint2(picture_end, u"picture-end");
    own->set_attr_uint2(picture_interval, u"picture-interval");
    own->set_attr_uint2(motorised_enclosure, u"motorised-enclosure");
    own->set_attr_uint2(watermark, u"watermark");
    DeviceBase::write_xml(element);
}

void DevPv820::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    const bool linked = rs232_member->get_join_count() > 0 || rs485_member->get_join_count() > 0 ||
                        sdc7_member->get_join_count() > 0 || sdc8_member->get_join_count() > 0;
    if (!linked) {
        out.push_back(sdc7_stack);
        out.push_back(sdc8_stack);
        out.push_back(rs232_stack);
        out.push_back(rs485_stack);
        return;
    }
    if (rs485_member->get_join_count() > 0 && rs485_member->get_join_count() < rs485_member->get_max_joins())
        out.push_back(rs485_stack);
}

bool DevPv820::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    return arriving.get_type_id() == rs485_port && leaving.get_type_id() == rs485_port;
}

SharedPtr<ActivityBase> DevPv820::create_activity(DeviceBase& target, uint4 kind)
{
    if (kind != activity_file_send || !target.supports_activity(activity_file_send))
        return {};
    return SharedPtr<ActivityBase>(new MyActFileSend(this, &target));
}

void DevPv820::make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target)
{
    if (send_activity || !target.supports_activity(activity_file_send))
        return;
    std::vector<SharedPtr<PelgramLink>> links;
    get_pelgram_neighbours(links, true);
    const bool neighbour = std::any_of(links.begin(), links.end(), [&](const SharedPtr<PelgramLink>& link) {
        return link->first_device() == &target || link->last_device() == &target;
    });
    if (neighbour)
        if (SharedPtr<ActivityBase> made = create_activity(target, activity_file_send))
            out.push_back(made);
}

void DevPv820::on_activity_added(ActivityBase& activity)
{
    if (activity.get_kind() != activity_file_send || activity.get_source() != this)
        return;
    // The model holds the activity already; the camera shares it.
    if (Model* model = get_model())
        for (const auto& held : model->get_activities())
            if (held.get() == &activity) {
                send_activity = held;
                return;
            }
}

void DevPv820::on_activity_removed(ActivityBase& activity)
{
    if (send_activity.get() == &activity)
        send_activity.clear();
}

SharedPtr<Tunevo::ConfigSummary> DevPv820::make_config_summary()
{
    SummaryWriter writer(*this, pv820_summary_type, pv820_summary_version);
    auto set = [&](uint2 id, const std::string& text) { writer.set_list(id, StrAsc(text.c_str()), false); };
    auto set_code = [&](uint2 id, uint4 rate) {
        writer.add(id);
        if (const std::optional<uint4> code = pv820_baud_code(rate))
            set(id, decimal_of(*code));
    };
    writer.add(V::transmission_path);
    if (rs232_member->get_join_count() > 0) {
        set_code(V::rs232_baud_rate, rs232_member->get_baud_rate());
        set(V::transmission_path, "2");
    } else if (rs485_member->get_join_count() > 0) {
        set_code(V::rs485_baud_rate, rs485_member->get_bus_baud_rate());
        set(V::transmission_path, "1");
    } else if (sdc7_member->get_join_count() > 0) {
        set(V::sdc_address, "7");
        set(V::transmission_path, "0");
    } else if (sdc8_member->get_join_count() > 0) {
        set(V::sdc_address, "8");
        set(V::transmission_path, "0");
    }
    if (!send_activity) {
        set(V::transmission_path, "3");
    } else {
        const auto& send = dynamic_cast<const MyActFileSend&>(*send_activity);
        writer.add({V::transmit_compression, V::auto_time_sync, V::destination_address});
        set(V::destination_address, decimal_of(send.get_target()->get_pelgram_address()));
        set(V::auto_time_sync, decimal_of(send.get_auto_time_synch()));
        set(V::transmit_compression, decimal_of(send.get_transmit_comp()));
    }
    writer.add({V::file_compression, V::motorised_enclosure, V::picture_start, V::picture_end,
                V::picture_interval, V::time_embedded, V::pictures_enabled, V::picture_label});
    set(V::file_compression, decimal_of(file_comp));
    set(V::motorised_enclosure, decimal_of(motorised_enclosure));
    set(V::picture_start, decimal_of(picture_start));
    set(V::picture_end, decimal_of(picture_end));
    set(V::picture_interval, decimal_of(picture_interval));
    set(V::time_embedded, decimal_of(watermark));
    set(V::pictures_enabled, "1");
    set(V::picture_label, "");
    return writer.get_summary();
}

// ---- MyActFileSend ----------------------------------------------------------

uint4 MyActFileSend::picture_bytes(uint2 transmit_comp)
{
    switch (transmit_comp) {
    case 0:
        return 32768;
    case 1:
        return 49124;
    case 2:
        return 73728;
    case 3:
        return 102400;
    default:
        return 491520;
    }
}

MyActFileSend::MyActFileSend(DevPv820* camera, DeviceBase* target) : ActFileSend(camera, target), camera(camera)
{
    set_dest_file(StrAsc("usr:") + camera->get_name() + ".jpg");
}

void MyActFileSend::write_properties(Xml::Element& element)
{
    camera->write_properties(element);
    element.set_attr_uint2(transmit_comp, u"transmit-comp");
    element.set_attr_uint2(auto_time_synch, u"auto-time-synch");
    ActFileSend::write_properties(element);
}

void MyActFileSend::read_properties(Xml::Element& element)
{
    const uint2 transmit = element.get_attr_uint2(u"transmit-comp");
    const uint2 automatic = element.get_attr_uint2(u"auto-time-synch");
    const uint4 kept_before = get_file_manager_count();
    const StrAsc dest_before = get_dest_file();
    const uint2 start_before = camera->get_picture_start();
    const uint2 end_before = camera->get_picture_end();
    const uint2 interval_before = camera->get_picture_interval();
    ActFileSend::read_properties(element);
    camera->read_picture_timing(element);
    const bool changed = transmit != transmit_comp || automatic != auto_time_synch ||
                         kept_before != get_file_manager_count() || dest_before != get_dest_file() ||
                         start_before != camera->get_picture_start() || end_before != camera->get_picture_end() ||
                         interval_before != camera->get_picture_interval();
    transmit_comp = transmit;
    auto_time_synch = automatic;
    // The camera's settings follow the activity's: its summary is due again.
    if (changed) {
        camera->mark_changed(true, true);
        if (Model* model = camera->get_model())
            model->notify_activity_changed(*this);
    }
}

void MyActFileSend::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    make_page(pages, {PageKind::pv820_picture_send, this, parent, dialog,
                      pv820_texts().format(12, {camera->get_name().c_str()})});
}

void MyActFileSend::read_xml(Xml::Element& element)
{
    const uint2 transmit = required_uint2(element, u"transmit-comp");
    const uint2 automatic = required_uint2(element, u"auto-time-synch");
    ActFileSend::read_xml(element);
    transmit_comp = transmit;
    auto_time_synch = automatic;
}

void MyActFileSend::write_xml(Xml::Element& element)
{
    ActFileSend::write_xml(element);
    element.set_attr_uint2(transmit_comp, u"transmit-comp");
    element.set_attr_uint2(auto_time_synch, u"auto-time-synch");
}

uint4 MyActFileSend::get_interval() const
{
    return uint4(camera->get_picture_interval()) * 60000u;
}

void MyActFileSend::format_description(std::ostream& out) const
{
    const DeviceBase& target = *get_target();
    out << pv820_texts().format(11, {station_name_of(target).c_str(), target.get_name().c_str()}).c_str();
}

void MyActFileSend::describe_html(Html::Tag& container) const
{
    const DeviceBase& target = *get_target();
    const StrAsc caption = pv820_texts().format(
        11, {Html::escape(station_name_of(target), false).c_str(), Html::escape(target.get_name(), false).c_str()});
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(caption, StrAsc(), true)));
}

uint4 MyActFileSend::get_storage_size() const
{
    const uint8 files = get_file_manager_count() > 0 ? get_file_manager_count() : 1;
    const uint8 bytes = uint8(picture_bytes(transmit_comp)) * files;
    return uint4(std::min<uint8>(bytes, std::numeric_limits<uint4>::max()));
}

} // namespace Tev::Rezevud
