/*
 * Builds the base station from two protocol stacks, one toward the datalogger and one toward the
 * sensors, plus two to-do items. The sensor-side member holds the network's radio address, so the
 * property page, the plan file and a live setup all end by storing it there. A change made through
 * set_radio_address also marks the plan changed, and repeating the current value does nothing. The
 * sensor member also supplies the value names for the program hints and the records of the
 * configuration file. When a sensor reports a change, the send task becomes due again.
 */
#include "rezevud/models/wsn/dev_hkb300.h"

#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/station.h"
#include "rezevud/model/wsn_sensor_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kvx700/kvx700_layers.h"
#include "rezevud/models/wsn/send_config_item.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <mutex>
#include <ostream>
#include <string>

namespace Tev::Rezevud {

namespace {

// The settings of the base station's description (device type 33) that its
// summary writes and reads back.
namespace Hkb300Setting {
inline constexpr uint2 radio_address = 3, standalone_mode = 5;
} // namespace Hkb300Setting

constexpr uint2 hkb300_summary_type = 33;
constexpr uint1 hkb300_summary_version = 1;

// Texts are fetched by row number, so a number must stay with its text. Placeholders are numbered
// by argument and not by position: in row 8 the date is argument 4 although it is printed before
// the link, argument 3. The row with number zero and null text closes the table.
const LocalStringLoader::EnglishRow hkb300_rows[] = {
    {2, "Wireless Sensor", nullptr},
    {3,
     "The datalogger program is going to need to declare a variable array\nin order to store wireless sensor "
     "network values.  The following code fragment\ndemonstrates this declaration:\n",
     nullptr},
    {4, "The datalogger program is going to need the following instruction inserted inside\nof its scan sequence:",
     nullptr},
    {5,
     "There are either no wireless sensors attached to this base or none of the attached\nsensors have valid "
     "radio addresses defined.",
     nullptr},
    {6, "Send a sensor configuration file to the datalogger attached to %1%:%2%", nullptr},
    {7,
     "<p><a href=\"%3%\">Click Here</a> to generate and send a configuration file to the datalogger attached\n"
     "to \"%1%:%2%\".</p>",
     nullptr},
    {8,
     "<p>A configuration file for \"%1%:%2%\" was generated and sent to a datalogger on %4%.\n"
     "<a href=\"%3%\">Click here to repeat.</a></p>",
     nullptr},
    {27, "Base Station Address:", nullptr},
    {28,
     "<p>The radio address, if specified, must have 12 characters and can only consist of hexadecimal digits "
     "(0-9, A-F)</p>",
     nullptr},
    {29,
     "<p>This control allows you to enter in the value for the radio address for the base station.\nThis value "
     "can be found on a sticker on the HKB300 and is also a read-only setting for the base\nbut is a required "
     "setting for the attached wireless sensors.  This value will be filled in when the\nbase is programmed.</p>",
     nullptr},
    {33, "<p>The base address is the same as that of one of the sensors.</p>", nullptr},
    {0, nullptr, nullptr},
};

// The text goes in as markup without escaping. The callers here pass table texts and lines built
// from numbers, which hold no user-entered names.
SharedPtr<Html::Tag> raw_block(const StrAsc& text, const char* tag)
{
    return SharedPtr<Html::Tag>(new Html::Text(text, tag, true));
}

} // namespace

void add_hkb300_texts()
{
    static std::once_flag added;
    // Each base station made and each text lookup comes through here, so the rows are added on the
    // first call and later calls return at once.
    std::call_once(added, [] { add_device_texts(section_hkb300, hkb300_rows); });
}

const LocalStringLoader& hkb300_texts()
{
    // The section has to exist before the lookup below, whose result is dereferenced without a
    // check. This makes the function usable before any base station is made.
    add_hkb300_texts();
    return *find_device_text_section(section_hkb300);
}

namespace Hkb300Rules {

StrAsc upper_ascii(const StrAsc& text)
{
    std::string out(text.c_str(), text.length());
    // Works on plain character ranges, so the result doesn't depend on the locale, and bytes
    // outside a-z pass through unchanged.
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return StrAsc(out.data(), uint4(out.size()));
}

bool is_hex(const StrAsc& text)
{
    // Empty text passes, and length isn't looked at. A caller that needs a complete address must
    // check for 12 characters itself.
    for (uint4 i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

StrAsc address_read_back(const StrAsc& text)
{
    // The length is measured with the prefix still on: "0x00a1b2c3d" has 11 characters and gives
    // an empty result, while "0x00a1b2c3d4e5" has 14 and gives "00A1B2C3D4E5".
    if (text.length() < 12)
        return StrAsc();
    std::string out(text.c_str(), text.length());
    // The prefix is matched before upper-casing and only with a small x, so "0X00a1b2c3d4e5" keeps
    // its first two characters.
    if (out.size() >= 2 && out[0] == '0' && out[1] == 'x')
        out.erase(0, 2);
    return upper_ascii(StrAsc(out.data(), uint4(out.size())));
}

} // namespace Hkb300Rules

DevHkb300::DevHkb300(uint4 id) : WsnSensorDevice(hkb300_type_code, id)
{
    // Must come first: the sensor stack below takes its name from text 2.
    add_hkb300_texts();
    send_config_item.bind(new SendConfigFileItem(this));
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this, 2)));
    // Added after the settings task, so it is the second to-do item.
    add_todo_item(send_config_item);
    // Each side follows the same order: make the member, make its stack, put the member in the
    // stack, then give the stack to the device. The members are kept as fields because the methods
    // below ask them directly for partners, joins and the address.
    slave_member.bind(new WsnBaseMember(this, 0));
    slave_stack.bind(new ProtocolStack(slave_port, slave_port, this, "HKB300 Slave", 25, 17, 60000, 60000));
    slave_stack->add_member(slave_member);
    add_stack(slave_stack);
    sensor_member.bind(new WsnSensorMember(this, 0));
    sensor_stack.bind(
        new ProtocolStack(sensor_port, sensor_port, this, hkb300_texts().get_string(2), 25, 7, 60000, 60000));
    sensor_stack->add_member(sensor_member);
    add_stack(sensor_stack);
}

DevHkb300::~DevHkb300() = default;

const StrAsc& DevHkb300::get_radio_address() const
{
    // The device keeps no copy of its own; the sensor member is the one place the address is
    // stored.
    return sensor_member->get_base_address();
}

void DevHkb300::set_radio_address(const StrAsc& address)
{
    // Without this return, confirming a property page with the address untouched would mark the
    // plan changed.
    if (address == sensor_member->get_base_address())
        return;
    sensor_member->set_base_address(address);
    // The plan holds a new value, whether or not sensors are linked; the
    // base's tasks stay as they were.
    mark_changed(true, false);
}

int4 DevHkb300::get_partner_port() const
{
    // With no link, the slave member's own kind is the answer. It was constructed with 0, so an
    // unlinked base prints "HKB300(0, hkb300_fields)" in its notes.
    const WsnBaseMember* partner = slave_member->get_partner();
    return partner != nullptr ? partner->get_kind() : slave_member->get_kind();
}

void DevHkb300::write_sensor_config(std::ostream& out) const
{
    sensor_member->write_sensor_list(out);
}

bool DevHkb300::address_in_use(const StrAsc& address) const
{
    return sensor_member->find_address_user(address, this) != nullptr;
}

void DevHkb300::write_properties(Xml::Element& element)
{
    element.set_attr_str(get_radio_address(), u"radio-address");
}

void DevHkb300::read_properties(Xml::Element& element)
{
    // A missing attribute leaves this empty, and the empty value is then set, which clears the
    // address instead of keeping the old one.
    StrAsc address;
    if (element.has_attr(u"radio-address"))
        element.get_attr_str(address, u"radio-address");
    set_radio_address(address);
}

void DevHkb300::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    // Gives a title such as "Hill:Base"; a device outside a station gets ":Base".
    StrAsc title = get_station() != nullptr ? get_station()->get_name() : StrAsc();
    title += StrAsc(":") + get_name();
    make_page(pages, {PageKind::hkb300, this, parent, dialog, title});
}

void DevHkb300::read_xml(Xml::Element& element)
{
    Xml::Element& own = required_child(element, u"hkb300");
    StrAsc address;
    if (own.has_attr(u"radio-address"))
        own.get_attr_str(address, u"radio-address");
    // Stored directly in the member, not through set_radio_address, so this step doesn't mark the
    // plan changed while it is being loaded.
    sensor_member->set_base_address(address);
    WsnSensorDevice::read_xml(element);
}

void DevHkb300::write_xml(Xml::Element& element)
{
    auto own = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"hkb300")));
    own->set_attr_str(get_radio_address(), u"radio-address");
    WsnSensorDevice::write_xml(element);
}

void DevHkb300::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // The slave port takes a single partner and is offered only while it has none. The sensor port
    // stays on offer until its joins reach the member's maximum.
    if (slave_member->get_partner() == nullptr)
        out.push_back(slave_stack);
    if (sensor_member->get_join_count() < sensor_member->get_max_joins())
        out.push_back(sensor_stack);
}

void DevHkb300::describe_notes(Html::Tag& container)
{
    std::vector<StrAsc> names;
    sensor_member->get_value_names(names);
    const LocalStringLoader& texts = hkb300_texts();
    // Sensors may be linked and still give no names, for instance when their radio identifiers are
    // incomplete. A declaration of zero fields would be useless, so the explanation replaces all
    // the hints.
    if (names.empty()) {
        container.add_tag(raw_block(texts.get_string(5), "p"));
        return;
    }
    container.add_tag(raw_block(texts.get_string(3), "p"));
    // The array needs one element per value name: two HKS410 sensors with three names each give
    // hkb300_fields(6). The call further down must use the same array name.
    container.add_tag(raw_block(("Public hkb300_fields(" + std::to_string(names.size()) + ")\n").c_str(), "pre"));
    container.add_tag(raw_block(texts.get_string(4), "p"));
    container.add_tag(
        raw_block(("HKB300(" + std::to_string(get_partner_port()) + ", hkb300_fields)").c_str(), "pre"));
}

void DevHkb300::on_wsn_changed()
{
    send_config_item->set_done(false);
}

SharedPtr<Tunevo::ConfigSummary> DevHkb300::make_config_summary()
{
    SharedPtr<Tunevo::ConfigSummary> summary(
        new Tunevo::ConfigSummary(get_summary_library(), hkb300_summary_type, hkb300_summary_version));
    // The summary starts with this setting alone. The radio address is read from a live setup but
    // not written by this summary.
    summary->add_setting(Hkb300Setting::standalone_mode)->set_comp_value(uint2(0), 0);
    return summary;
}

void DevHkb300::on_settings_read(const SharedPtr<Tunevo::ConfigSummary>& summary)
{
    if (!summary)
        return;
    // The first setting with the address identifier decides and ends the search. A value too short
    // to be an address comes back empty and leaves the stored one untouched.
    for (const auto& setting : summary->get_settings()) {
        if (setting->get_desc().get_identifier() != Hkb300Setting::radio_address)
            continue;
        StrAsc text;
        setting->format_component(text, 0);
        const StrAsc address = Hkb300Rules::address_read_back(text);
        if (!address.empty())
            set_radio_address(address);
        return;
    }
}

} // namespace Tev::Rezevud
