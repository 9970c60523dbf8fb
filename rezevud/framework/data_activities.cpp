/*
 * Implements the data activities and the scheduled poll: what they show the user and what they add
 * to the server's map. The data kinds share ActDataBase's code and differ by a constant record of
 * text ids and fragments of a sample instruction. The poll keeps its own schedule, which passes
 * between plan XML, property page, HTML table and one map setting. The callback switch goes on a
 * device element above the one passed in, so that element must already sit in its tree.
 */
#include "rezevud/framework/data_activities.h"

#include "gui/core/interval_text.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

#include <exception>
#include <sstream>
#include <string>

namespace Tev::Rezevud {

namespace {

enum GenericText : uint4 {
    text_comment_lines = 17,
};

// The two fragments go around the port name and addresses in data_instruction_example. The closing
// one here fixes the table and field names, where set and get leave placeholders to fill in.
const DataActivityKind callback_kind = {
    activity_callback, 4, 3, "SendVariables(ResultCode, ", ", 0, 0, \"Public\", \"CALLBACK\", Variable, 1)", 11, 12,
};
// The placeholders are written already HTML-escaped, to match the port name, which describe_html
// escapes before it is put between the fragments.
const DataActivityKind set_variable_kind = {
    activity_set_variable, 5, 6, "SendVariables(ResultCode, ",
    ", 0, 0, \"&lt;TableName&gt;\", \"&lt;VarName&gt;\", Variable, 1)", 11, 12,
};
const DataActivityKind get_variable_kind = {
    activity_get_variable, 7, 8, "GetVariables(ResultCode, ",
    ", 0, 0, \"&lt;TableName&gt;\", \"&lt;VarName&gt;\", Variable, 1)", 13, 14,
};
const DataActivityKind one_way_data_kind = {
    activity_one_way_data, 9, 10, "SendData(", ", &lt;TableName&gt;)", 15, 16,
};

const LocalStringLoader& generic_texts()
{
    return section(section_generic_activity);
}

// A text of a section filled with the target's station and name.
StrAsc about_target(const LocalStringLoader& texts, uint4 id, const DeviceBase& target)
{
    // A target in no station gives an empty station name, not a failure.
    StrAsc station = target.get_station() != nullptr ? target.get_station()->get_name() : StrAsc();
    return texts.format(id, {station.c_str(), target.get_name().c_str()});
}

// The type codes enclosing_port accepts as a port; devices of other types are passed over on the
// way up.
constexpr uint4 port_types[] = {11, 23, 38};

bool has_setting(Xml::Element& settings, uint4 setting_id)
{
    // Ids are compared as decimal text, so 7 matches "7" but not "07". The value of a found
    // setting is not looked at.
    StrAsc wanted(std::to_string(setting_id).c_str());
    for (const auto& child : settings) {
        if (!child->has_attr(u"id"))
            continue;
        StrAsc value;
        child->get_attr_str(value, u"id");
        if (value == wanted)
            return true;
    }
    return false;
}

SharedPtr<Xml::Element> settings_of(Xml::Element& element)
{
    return element.find_elem(u"settings", 0, true);
}

// The callback switch on the enclosing port, and hole collection on the
// device when asked; a damaged map ends the work quietly with what was added
// standing.
void add_data_settings(Xml::Element& device_element, bool one_way)
{
    try {
        // A device with no port above it gets no callback switch, yet the work goes on to hole
        // collection; only an exception skips that second step.
        if (Xml::Element* port = enclosing_port(device_element))
            add_switch_setting(*port, MapSetting::callback_enabled);
        if (one_way)
            add_switch_setting(device_element, MapSetting::do_hole_collect);
    } catch (const std::exception&) {
    }
}

} // namespace

// ---- the four data kinds --------------------------------------------------

StrAsc data_instruction_example(const DataActivityKind& traits, const StrAsc& port_name, uint2 neighbour_address,
                                uint2 target_address)
{
    OStrAscStream out;
    // With callback_kind, port COM1, neighbour 2 and target 5, the line reads
    // SendVariables(ResultCode, COM1, -2, 5, 0, 0, "Public", "CALLBACK", Variable, 1). The
    // neighbour's address is written negated; 0 stays 0.
    out << generic_texts().get_string(text_comment_lines).c_str() << "\n" << traits.opening << port_name.c_str()
        << ", " << -int4(neighbour_address) << ", " << uint4(target_address) << traits.closing;
    return out.str();
}

void ActDataBase::format_title(std::ostream& out) const
{
    out << about_target(generic_texts(), traits.title_text, *get_target()).c_str();
}

void ActDataBase::format_description(std::ostream& out) const
{
    out << about_target(generic_texts(), traits.description_text, *get_target()).c_str();
}

void ActDataBase::describe_html(Html::Tag& container) const
{
    StrAsc port_name;
    uint2 target_address = 0;
    uint2 neighbour_address = 0;
    // The three values are used only when a route is reported. The port name is escaped alone
    // because the fragments around it already are; escaping the finished example would escape the
    // placeholders twice.
    if (get_source()->get_route_to(&port_name, &target_address, &neighbour_address, *get_target())) {
        StrAsc example = data_instruction_example(traits, Html::escape(port_name, false), neighbour_address,
                                                  target_address);
        StrAsc hint = generic_texts().format(traits.hint_text, {example.c_str()});
        container.add_tag(SharedPtr<Html::Tag>(new Html::Text(hint, "p", true)));
    } else {
        container.add_tag(
            SharedPtr<Html::Tag>(new Html::Text(generic_texts().get_string(traits.no_route_text), StrAsc(), true)));
    }
}

ActCallback::ActCallback(DeviceBase* source, DeviceBase* target) : ActDataBase(callback_kind, source, target) {}

void ActCallback::add_network_map_settings(Xml::Element& device_element) const
{
    add_data_settings(device_element, false);
}

ActSetVariable::ActSetVariable(DeviceBase* source, DeviceBase* target)
    : ActDataBase(set_variable_kind, source, target)
{
}

ActGetVariable::ActGetVariable(DeviceBase* source, DeviceBase* target)
    : ActDataBase(get_variable_kind, source, target)
{
}

ActOneWayData::ActOneWayData(DeviceBase* source, DeviceBase* target)
    : ActDataBase(one_way_data_kind, source, target)
{
}

void ActOneWayData::add_network_map_settings(Xml::Element& device_element) const
{
    // Switches on the port as a callback does, then hole collection on the device element itself.
    add_data_settings(device_element, true);
}

// Adds the setting only when its id is absent, so several activities behind one port leave a
// single entry. An entry already there keeps its value, even one other than "true".
void add_switch_setting(Xml::Element& element, uint4 setting_id)
{
    SharedPtr<Xml::Element> settings = settings_of(element);
    if (has_setting(*settings, setting_id))
        return;
    SharedPtr<Xml::Element> setting = settings->add_child(SharedPtr<Xml::Element>::make(StrUni(u"setting")));
    setting->set_attr_uint4(setting_id, u"id");
    setting->set_cdata(StrUni(u"true"));
}

// Climbs from the parent, so element itself is not considered, and the nearest port wins: below a
// type 23 device that is below a type 11 one, the type 23 element is returned. The climb ends with
// null at the first ancestor not named "device" or past the root.
Xml::Element* enclosing_port(Xml::Element& element)
{
    for (Xml::Element* at = element.get_parent(); at != nullptr && at->get_name() == StrUni(u"device");
         at = at->get_parent()) {
        uint4 type = at->get_attr_uint4(u"type");
        for (uint4 port_type : port_types)
            if (type == port_type)
                return at;
    }
    return nullptr;
}

// ---- the scheduled poll ----------------------------------------------------

namespace {

// These ids count within the poll section only; 12 to 14 also occur in the data kinds' records,
// where they name texts of the generic section.
enum PollText : uint4 {
    poll_description = 1,
    poll_title = 3,
    poll_normal = 4,
    poll_primary = 6,
    poll_count = 8,
    poll_secondary = 10,
    poll_normal_too_long = 12,
    poll_primary_too_long = 13,
    poll_secondary_too_long = 14,
};

const LocalStringLoader& poll_texts()
{
    return section(section_scheduled_poll);
}

StrAsc interval_text(uint4 interval)
{
    std::ostringstream out;
    Gui::format_interval(out, interval, ActScheduledPoll::shortest_interval, ActScheduledPoll::longest_interval);
    return StrAsc(out.str().c_str());
}

} // namespace

ActScheduledPoll::Schedule ActScheduledPoll::read_schedule(Xml::Element& element)
{
    // All four values are collected before any is stored, so if a read throws, the activity keeps
    // its old schedule whole.
    Schedule read{};
    read.normal = element.get_attr_uint4(u"normal-interval");
    read.primary = element.get_attr_uint4(u"primary-interval");
    read.count = element.get_attr_uint4(u"primary-count");
    read.secondary = element.get_attr_uint4(u"secondary-interval");
    return read;
}

void ActScheduledPoll::set_schedule(uint4 normal, uint4 primary, uint4 count, uint4 secondary)
{
    // Stores without marking or telling anyone, which suits read_xml; read_properties gives the
    // notices itself.
    normal_interval = normal;
    primary_interval = primary;
    primary_count = count;
    secondary_interval = secondary;
}

void ActScheduledPoll::read_xml(Xml::Element& element)
{
    Schedule read = read_schedule(element);
    set_schedule(read.normal, read.primary, read.count, read.secondary);
}

void ActScheduledPoll::write_xml(Xml::Element& element)
{
    element.set_attr_uint4(normal_interval, u"normal-interval");
    element.set_attr_uint4(primary_interval, u"primary-interval");
    element.set_attr_uint4(primary_count, u"primary-count");
    element.set_attr_uint4(secondary_interval, u"secondary-interval");
}

void ActScheduledPoll::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    std::ostringstream title;
    format_title(title);
    make_page(pages, {PageKind::scheduled_poll, this, parent, dialog, StrAsc(title.str().c_str())});
}

void ActScheduledPoll::read_properties(Xml::Element& element)
{
    Schedule read = read_schedule(element);
    // One differing value is enough to count as a change; an unchanged page marks nothing and
    // tells nothing.
    if (read.normal == normal_interval && read.primary == primary_interval && read.count == primary_count &&
        read.secondary == secondary_interval)
        return;
    set_schedule(read.normal, read.primary, read.count, read.secondary);
    get_source()->mark_changed(true, true);
    if (Model* model = get_source()->get_model())
        model->notify_activity_changed(*this);
}

void ActScheduledPoll::format_description(std::ostream& out) const
{
    out << about_target(poll_texts(), poll_description, *get_target()).c_str();
}

void ActScheduledPoll::format_title(std::ostream& out) const
{
    out << about_target(poll_texts(), poll_title, *get_target()).c_str();
}

void ActScheduledPoll::describe_html(Html::Tag& container) const
{
    try {
        // The table joins the container only after its last row, so a failure on the way leaves
        // out the whole table and never shows part of one.
        auto table = SharedPtr<Html::Table>::make();
        auto row = [&](uint4 label, const StrAsc& value) {
            table->add_row();
            table->add_tag(SharedPtr<Html::Tag>(new Html::Text(poll_texts().get_string(label), StrAsc(), true)));
            table->add_tag(SharedPtr<Html::Tag>(new Html::Text(value, StrAsc(), true)));
        };
        row(poll_normal, interval_text(normal_interval));
        row(poll_primary, interval_text(primary_interval));
        row(poll_count, StrAsc(std::to_string(primary_count).c_str()));
        row(poll_secondary, interval_text(secondary_interval));
        container.add_tag(table);
    } catch (const std::exception&) {
    }
}

void ActScheduledPoll::add_network_map_settings(Xml::Element& device_element) const
{
    SharedPtr<Xml::Element> settings = settings_of(device_element);
    SharedPtr<Xml::Element> setting = settings->add_child(SharedPtr<Xml::Element>::make(StrUni(u"setting")));
    setting->set_attr_uint4(MapSetting::collect_schedule, u"id");
    // Order and single spaces matter: normal 3600000, primary 60000, count 3 and secondary 300000
    // give "true 19900101 3600000 60000 3 300000". The intervals are written in the unit they are
    // stored in.
    std::string value = "true 19900101 " + std::to_string(normal_interval) + " " + std::to_string(primary_interval) +
                        " " + std::to_string(primary_count) + " " + std::to_string(secondary_interval);
    setting->set_cdata(StrUni(StrAsc(value.c_str()), true));
}

std::vector<StrAsc> ActScheduledPoll::validate(int8 normal, int8 primary, int8 secondary)
{
    // Each interval is checked on its own, so up to three texts come back, in the order normal,
    // primary, secondary. A value equal to the limit passes, and an empty list means no interval
    // is too long.
    std::vector<StrAsc> errors;
    if (normal > longest_server_interval)
        errors.push_back(poll_texts().get_string(poll_normal_too_long));
    if (primary > longest_server_interval)
        errors.push_back(poll_texts().get_string(poll_primary_too_long));
    if (secondary > longest_server_interval)
        errors.push_back(poll_texts().get_string(poll_secondary_too_long));
    return errors;
}

} // namespace Tev::Rezevud
