/*
 * Models one wireless sensor of the plan: what it stores, how it is saved and what its base
 * station learns of it. The radio identifier, custom field names and, where the model has them,
 * measurement settings come in from a plan element, the property page or a read of the device.
 * They go out as plan elements, a configuration summary and a record for the base's sensor list.
 * Default field names come from the catalogue looked up at construction and are overlaid by
 * position with the custom ones. Changes from the page, the station or a device read mark the
 * device and notify its partners; loading a plan does neither here.
 */
#include "rezevud/framework/wsn_sensor_device.h"

#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/station.h"
#include "rezevud/model/wsn_sensor_member.h"
#include "rezevud/rezevud_strings.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

// Texts are looked up by number, so a row must keep its id; the ids need not be contiguous (11 is
// absent). The section table carries no row count, so the row with id 0 and null texts marks the
// end and has to stay last.
const LocalStringLoader::EnglishRow hks_rows[] = {
    {1, "Wireless Sensor", nullptr},
    {2, "Radio Address:", nullptr},
    {3,
     "<p>You can use this property to specify the radio address for this wireless sensor if you know it.\n"
     "<em>This value will be read from the sensor when it is configured so you can leave it blank.</em></p>",
     nullptr},
    {4, "Measurement Configuration:", nullptr},
    {5, "<p>Specify the measurement that should be made by this configurable sensor.</p>\n%1%", nullptr},
    {6, "Sensor Field Name", nullptr},
    {7, "Custom Field Name", nullptr},
    {8,
     "%1%\n<p>You can use this control to view the default field names and, optionally, to change the names of "
     "the\nfields as they will be reported in the part of the base config file associated with this sensor.</p>\n",
     nullptr},
    {9, "<p>The combination of station name and the field name, \"%1%_%2%\" exceeds the allowed identifier length.</p>",
     nullptr},
    {10,
     "<p>Invalid syntax for \"%1%.\nA sensor field name can contain only alphabetic characters, digits, or "
     "underscores.\nIt must begin with an alphabetic character or an underscore.</p>",
     nullptr},
    {12,
     "<p>The radio address, if specified, must have 12 characters and can only consist of hexadecimal digits "
     "(0-9, A-F)</p>",
     nullptr},
    {13, "Excitation Voltage:", nullptr},
    {14, "<p>Specifies the excitation voltage level that will be applied before a measurement is made.</p>", nullptr},
    {15, "Excitation Delay (msec):", nullptr},
    {16,
     "<p>Specifies the delay (in milliseconds) between the time that the excitation voltage is applied and the "
     "measurement is made.</p>",
     nullptr},
    {17, "<p>The radio address is used by another wireless sensor node.</p>", nullptr},
    {0, nullptr, nullptr},
};

const SectionRows hks_sections[] = {{section_hks_base, hks_rows}};

// The joined identifier's limit is 38; the station rule leaves the "_" out.
constexpr uint4 identifier_limit = 38;

// Plain range checks give the same answer in every locale and can take negative char values, such
// as the bytes of UTF-8 letters, which isalpha must not be given unconverted. Those bytes count as
// no letter.
bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of white space counts as one separator and yields no empty words: "a  b" gives "a" and
// "b", and a blank text gives an empty list. The index of a word is the field position that custom
// names refer to.
std::vector<StrAsc> split_words(const StrAsc& text)
{
    std::vector<StrAsc> words;
    std::string word;
    for (uint4 i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            if (!word.empty())
                words.emplace_back(word.c_str());
            word.clear();
        } else {
            word += c;
        }
    }
    // A text that does not end in white space still has its last word pending here.
    if (!word.empty())
        words.emplace_back(word.c_str());
    return words;
}

// A file that cannot be opened gives an empty text, so missing help does not count as a failure.
// Binary mode keeps the bytes as stored, where text mode on Windows would change the line ends.
StrAsc read_whole_file(const StrAsc& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return StrAsc();
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return StrAsc(content.data(), uint4(content.size()));
}

// Every child is kept, empty ones included, because an entry's position says which default it
// replaces: dropping an empty first entry would move the second name onto the first field. The
// children's element names are not checked.
std::vector<StrAsc> read_user_fields(Xml::Element& parent)
{
    std::vector<StrAsc> fields;
    for (const auto& child : required_child(parent, u"user-fields"))
        fields.push_back(child->get_cdata().to_utf8());
    return fields;
}

void write_user_fields(Xml::Element& parent, const std::vector<StrAsc>& fields)
{
    auto list = parent.add_child(SharedPtr<Xml::Element>::make(StrUni(u"user-fields")));
    for (const StrAsc& field : fields)
        list->add_child(SharedPtr<Xml::Element>::make(StrUni(u"user-field"), StrUni(field, true)));
}

} // namespace

// The set is built on the first call and lasts until the program ends, so the reference can be
// kept. The lookup relies on the table registering its section under this same name, and the count
// passed must follow the table's size.
const LocalStringLoader& hks_texts()
{
    static const SectionSet sections(hks_sections, 1);
    return *sections.find(section_hks_base);
}

namespace HksRules {

bool is_identifier(const StrAsc& text)
{
    // "a1" and "_1" pass, "1a" fails at its first character and "a-b" at its second. An empty text
    // never enters the loop, so a caller that needs a name has to test for that itself.
    for (uint4 i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_')
            return false;
        if (i == 0 && is_ascii_digit(c))
            return false;
    }
    return true;
}

bool same_text(const StrAsc& a, const StrAsc& b)
{
    return a.length() == b.length() && a.compare(b, true) == 0;
}

// Order counts, as each entry belongs to the field at its index. Lists of different length differ
// even when the surplus entries are empty.
bool same_texts(const std::vector<StrAsc>& a, const std::vector<StrAsc>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_text(a[i], b[i]))
            return false;
    return true;
}

StrAsc html_body(const StrAsc& text)
{
    std::string help(text.c_str(), text.length());
    const std::size_t body = help.find("<body");
    // Searching from the opening tag on skips a closing tag that stands before it; without an
    // opening tag the whole text is searched. The match is case-sensitive, so tags in capitals are
    // not recognised.
    const std::size_t end = help.find("</body>", body == std::string::npos ? 0 : body);
    // The tail is cut before the front, since cutting the front first would shift the text and
    // leave the found end position pointing at the wrong place.
    if (end != std::string::npos)
        help.erase(end);
    if (body != std::string::npos) {
        const std::size_t close = help.find('>', body);
        if (close == std::string::npos)
            help.clear();
        else
            help.erase(0, close + 1);
    }
    return StrAsc(help.data(), uint4(help.size()));
}

} // namespace HksRules

HksBase::HksBase(uint4 type_code, uint4 id, uint1 tunevo_type, uint1 major_version,
                 const SharedPtr<Tunevo::LibraryManager>& library)
    : WsnSensorDevice(type_code, id), tunevo_type(tunevo_type), major_version(major_version), library(library)
{
    if (library) {
        try {
            catalog = library->find_catalog(tunevo_type, major_version);
        } catch (const std::exception&) {
            // A description that cannot be read leaves the sensor without defaults.
            catalog.clear();
        }
    }
    // The item takes the same object twice, once as the device and once as its TunevoDevice part.
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    sensor_member.bind(new WsnSensorMember(this, 1));
    stack.bind(new ProtocolStack(1, 1, this, hks_texts().get_string(1), 25, 7, 60000, 60000));
    // The member is in the stack before the device receives the stack. Both pointers are also kept
    // here, because later methods use them directly without testing for null.
    stack->add_member(sensor_member);
    add_stack(stack);
}

HksBase::~HksBase() = default;

void HksBase::get_default_field_names(std::vector<StrAsc>& names, int4 config, StrAsc* help) const
{
    names.clear();
    if (help != nullptr)
        help->clear();
    if (!catalog)
        return;
    try {
        // Configuration 2 reads setting 22. A configuration without a setting of its own returns
        // with the results already emptied above.
        auto found = catalog->find_setting(uint2(HksSetting::fields0 + config));
        if (found == catalog->get_settings().end())
            return;
        const Tunevo::SettingDesc& desc = **found;
        names = split_words(desc.get_default_value());
        if (help != nullptr && !desc.get_components().empty()) {
            // The description is either the help text itself or the path of a file that holds it;
            // the catalogue says which for component 0.
            const StrAsc text = desc.get_component_description_is_file(0)
                                    ? read_whole_file(desc.get_component_description(0))
                                    : desc.get_component_description(0);
            *help = HksRules::html_body(text);
        }
    } catch (const std::exception&) {
        // The names may already be filled when reading the help fails, so both results are emptied
        // and the caller gets a full answer or none.
        names.clear();
        if (help != nullptr)
            help->clear();
    }
}

void HksBase::get_field_names(std::vector<StrAsc>& names) const
{
    // A sensor without a measurement choice uses configuration 0. With defaults A, B, C and custom
    // entries "", X the result is A, X, C.
    get_default_field_names(names, has_measurement_config() ? measure_config : 0, nullptr);
    for (std::size_t i = 0; i < names.size() && i < custom_fields.size(); ++i)
        if (!custom_fields[i].empty())
            names[i] = custom_fields[i];
}

void HksBase::write_config_record(std::ostream& out) const
{
    std::vector<StrAsc> names;
    get_field_names(names);
    // The count is taken from the merged list, so it agrees with the names that follow. No line
    // end is written; ending the record is left to the caller.
    out << radio_id.c_str() << ' ' << get_station_name().c_str() << ' ' << std::to_string(names.size());
    for (const StrAsc& name : names)
        out << ' ' << name.c_str();
}

bool HksBase::is_radio_address_used(const StrAsc& address) const
{
    return sensor_member->find_address_user(address, this) != nullptr;
}

StrAsc HksBase::get_station_name() const
{
    return get_station() != nullptr ? get_station()->get_name() : StrAsc();
}

void HksBase::list_enum_choices(uint2 setting_id, HksChoices& out) const
{
    out.clear();
    if (!catalog)
        return;
    try {
        auto found = catalog->find_setting(setting_id);
        if (found == catalog->get_settings().end() || (*found)->get_components().empty())
            return;
        // Only the first component is looked at, and only when it is an enumeration held in one
        // byte. Another kind of component gives an empty list, not an error.
        const auto* items = dynamic_cast<const Tunevo::SettingComp::CompEnumDescBase<uint1>*>(
            (*found)->get_components().front().get_rep());
        if (items == nullptr)
            return;
        for (const auto& item : items->get_items())
            out.push_back({item.name, item.value});
    } catch (const std::exception&) {
        // Drops choices added before the failure, so a partial list is not offered.
        out.clear();
    }
}

// Fills the element that read_properties takes back, so the attribute names of both must match.
// The delay goes under "exc-name" here and in the plan file alike.
void HksBase::write_properties(Xml::Element& element)
{
    element.set_attr_str(radio_id, u"radio-id");
    if (has_measurement_config()) {
        element.set_attr_int4(measure_config, u"measure-config");
        element.set_attr_int4(exc_voltage, u"exc-voltage");
        element.set_attr_uint2(exc_delay, u"exc-name");
    }
    write_user_fields(element, custom_fields);
}

void HksBase::read_properties(Xml::Element& element)
{
    bool changed = false;
    StrAsc address;
    // A missing attribute leaves the address empty, which then clears an identifier stored before.
    if (element.has_attr(u"radio-id"))
        element.get_attr_str(address, u"radio-id");
    // The exact comparison also catches a change of letter case alone: with StrAsc's ==, "ab"
    // edited to "AB" would count as unchanged and be dropped.
    if (!HksRules::same_text(address, radio_id)) {
        radio_id = address;
        changed = true;
    }
    if (has_measurement_config()) {
        const int4 config = element.get_attr_int4(u"measure-config");
        const int4 voltage = element.get_attr_int4(u"exc-voltage");
        const uint2 delay = element.get_attr_uint2(u"exc-name");
        if (config != measure_config || voltage != exc_voltage || delay != exc_delay) {
            measure_config = config;
            exc_voltage = voltage;
            exc_delay = delay;
            changed = true;
        }
    }
    std::vector<StrAsc> fields = read_user_fields(element);
    if (!HksRules::same_texts(fields, custom_fields)) {
        custom_fields = std::move(fields);
        changed = true;
    }
    // Every stored value but the address reaches the base's file too (the
    // field names, and the measurement that picks them), so any change
    // makes the base send it again.
    if (changed) {
        mark_changed(true, true);
        sensor_member->notify_partners();
    }
}

void HksBase::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    StrAsc title;
    if (const Station* station = get_station()) {
        title = station->get_name();
        // The first device of a station goes by the station's name alone; a later one is titled
        // "station:device".
        if (!station->get_devices().empty() && station->get_devices().front().get_rep() != this)
            title += StrAsc(":") + get_name();
    } else {
        title = get_model_name();
    }
    make_page(pages, {PageKind::wsn_sensor, this, parent, dialog, title});
}

void HksBase::read_xml(Xml::Element& element)
{
    WsnSensorDevice::read_xml(element);
    // Values are read into locals and stored at the very end, so a missing or malformed one throws
    // while this class's fields are still as they were. The base class has already read its part
    // by then.
    Xml::Element& hks = required_child(element, u"hksbase");
    std::vector<StrAsc> fields = read_user_fields(hks);
    StrAsc address;
    if (hks.has_attr(u"radio-id"))
        hks.get_attr_str(address, u"radio-id");
    if (has_measurement_config()) {
        const int4 config = required_int4(hks, u"measure-config");
        int4 voltage = 0;
        uint2 delay = default_exc_delay;
        // Voltage and delay come as a pair: a plan without "exc-voltage" gets 0 and 500, while one
        // that has it must give the delay too.
        if (hks.has_attr(u"exc-voltage")) {
            voltage = required_int4(hks, u"exc-voltage");
            const uint4 read = required_uint4(hks, u"exc-name");
            // The delay is kept in 16 bits: 65535 is accepted, while 65536 would become 0 in the
            // cast below and is refused instead.
            if (read > 0xffffu)
                throw std::invalid_argument(read_error_text("Value out of range", hks, u"exc-name").c_str());
            delay = uint2(read);
        }
        measure_config = config;
        exc_voltage = voltage;
        exc_delay = delay;
    }
    radio_id = address;
    custom_fields = std::move(fields);
}

void HksBase::write_xml(Xml::Element& element)
{
    WsnSensorDevice::write_xml(element);
    auto hks = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"hksbase")));
    hks->set_attr_str(radio_id, u"radio-id");
    if (has_measurement_config()) {
        hks->set_attr_int4(measure_config, u"measure-config");
        hks->set_attr_int4(exc_voltage, u"exc-voltage");
        hks->set_attr_uint2(exc_delay, u"exc-name");
    }
    write_user_fields(*hks, custom_fields);
}

void HksBase::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // The port is offered only while its member can take another join; entries already in the list
    // are left alone.
    if (sensor_member->get_join_count() < sensor_member->get_max_joins())
        out.push_back(stack);
}

// Every field name has to fit, so the longest decides: beside a field of 8 characters a station
// name of 30 passes and one of 31 fails. The merged names are used, so a custom name counts in
// place of its default. With no field names only the spelling is checked.
bool HksBase::is_valid_name(const StrAsc& value) const
{
    if (!HksRules::is_identifier(value))
        return false;
    std::vector<StrAsc> names;
    get_field_names(names);
    for (const StrAsc& name : names)
        if (value.length() + name.length() > identifier_limit)
            return false;
    return true;
}

// The station's name is part of the record in the base's sensor list and of the sensor's own
// summary, so a change of station or name puts both out of date.
void HksBase::on_station_changed()
{
    mark_changed(true, true);
    sensor_member->notify_partners();
}

SharedPtr<Tunevo::ConfigSummary> HksBase::make_config_summary()
{
    SharedPtr<Tunevo::ConfigSummary> summary(new Tunevo::ConfigSummary(library, tunevo_type, 0));
    namespace V = HksSetting;
    summary->add_setting(V::sensor_name)->set_comp_value(get_station_name(), 0, false);
    summary->add_setting(V::base_station_address)->set_comp_value(sensor_member->get_base_address(), 0, false);
    summary->add_setting(V::sensor_mode)->set_comp_value(uint2(0), 0);
    // The type code decides here, while storing and loading ask has_measurement_config; a model
    // with measurement settings has to answer to both.
    if (get_type_code() == configurable_type_code) {
        // The mask keeps the low byte, which loses nothing of a value picked from
        // list_enum_choices, as those are uint1.
        summary->add_setting(V::measurement_configuration)->set_comp_value(uint2(measure_config & 0xff), 0);
        summary->add_setting(V::excitation_voltage)->set_comp_value(uint2(exc_voltage & 0xff), 0);
        summary->add_setting(V::excitation_delay)->set_comp_value(exc_delay, 0);
    }
    return summary;
}

// Takes over the radio address alone and ignores the other settings. An address equal to the
// stored one marks nothing, so reading an unchanged sensor does not make the base send its file
// again.
void HksBase::on_settings_read(const SharedPtr<Tunevo::ConfigSummary>& summary)
{
    if (!summary)
        return;
    for (const auto& setting : summary->get_settings()) {
        if (setting->get_desc().get_identifier() != HksSetting::radio_address)
            continue;
        StrAsc text;
        setting->format_component(text, 0);
        if (!HksRules::same_text(text, radio_id)) {
            radio_id = text;
            mark_changed(true, true);
            sensor_member->notify_partners();
        }
        // The first address setting settles the matter, whether it differed or not.
        return;
    }
}

} // namespace Tev::Rezevud
