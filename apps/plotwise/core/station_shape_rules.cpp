/*
 * Turns the state of stations, devices and links into plain results: a menu as a tree of entries,
 * tool tips as HTML text, port sides as XML elements. For the menu, the registered device types
 * pass through links_with before the station itself is asked whether it takes them. Both tool tips
 * fill a container, let the devices add their details and render it through write_out. Port sides
 * travel only between the caller and the app-info element.
 */
#include "apps/plotwise/core/station_shape_rules.h"

#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "foundation/html.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/model.h"

#include <algorithm>
#include <exception>
#include <sstream>

namespace Plotwise {

using namespace Tev::Rezevud;
using Tev::SharedPtr;

namespace {

// Each number selects a text in station_shape_section, so the order here must match that section.
// A name put in the middle would shift those after it, for example text_rename from 3 to 4.
enum StationShapeText : uint4 {
    text_add_peripheral = 1,
    text_link_to_other,
    text_rename,
    text_delete,
    text_show_summary,
    text_edit_properties,
    text_add_activity,
    text_remove_activity,
    text_station_properties,
    text_device_properties,
};

MenuEntry item(int id, uint4 text) { return {id, station_shape_section().get_string(text), false, {}}; }

// Whether a device of the type would have a free port that links with one
// of the station's free ports.
bool links_with(const DeviceCreator& creator, const Station& station)
{
    // The free ports are read from an instance, so a temporary device is made and never added to
    // the station; a null result counts as no link.
    SharedPtr<DeviceBase> probe = creator.create_device(0);
    if (!probe)
        return false;
    std::vector<SharedPtr<ProtocolStack>> theirs;
    std::vector<SharedPtr<ProtocolStack>> mine;
    probe->list_free_stacks(theirs);
    station.get_free_stacks(mine);
    std::vector<SharedPtr<DeviceLink>> candidates;
    find_possible_links(candidates, mine, theirs);
    return !candidates.empty();
}

// The types the station could take as peripherals, in ascending code.
std::vector<const DeviceCreator*> peripheral_candidates(const Station& station)
{
    std::vector<const DeviceCreator*> out;
    const DeviceBase* first = station.get_main_device();
    // links_with comes last because it builds a device for each type it is asked about. The
    // pointers returned belong to the registry, so they hold only while its entries stay.
    for (const auto& [code, creator] : DeviceCreator::registry())
        if (creator->can_be_peripheral() && (first == nullptr || code != first->get_type_code()) &&
            type_code_fits(code) && links_with(*creator, station))
            out.push_back(creator.get());
    return out;
}

bool has_activity_from(const Model& model, const Station& station)
{
    const auto& activities = model.get_activities();
    // Stations are compared by address, so the caller must pass the model's own object; a copy
    // would match nothing.
    return std::any_of(activities.begin(), activities.end(), [&](const auto& activity) {
        return activity->get_source() != nullptr && activity->get_source()->get_station() == &station;
    });
}

StrAsc write_out(Tev::Html::Tag& tag)
{
    std::ostringstream out;
    if (tag.format_start(out)) {
        tag.format_children(out);
        tag.format_end(out);
    }
    return out.str().c_str();
}

// "station:device" in bold, then the device's details of the pair.
void describe_end(Tev::Html::Tag& out, const ProtocolStack& own, const ProtocolStack& other)
{
    out.add(SharedPtr<Tev::Html::Text>::make(own.get_station_name() + ":" + own.get_device_name(), "b"));
    out.add(SharedPtr<Tev::Html::Break>::make());
    own.get_device()->check_link(out, own, other);
}

} // namespace

std::vector<MenuEntry> station_menu(const Model& model, const Station& station)
{
    std::vector<MenuEntry> menu;
    const bool notes = station.is_notes();
    if (!notes) {
        // Shown whenever a type would link, even when the station takes
        // none of them now (then empty).
        const auto candidates = peripheral_candidates(station);
        if (!candidates.empty()) {
            MenuEntry submenu{0, station_shape_section().get_string(text_add_peripheral), true, {}};
            // With 6147 as the base, type code 10 gets the command 6157, and subtracting the base
            // gives the code back.
            for (const DeviceCreator* creator : candidates)
                if (station.can_add_peripheral(creator->get_type_code()))
                    submenu.items.push_back(
                        {first_add_peripheral + int(creator->get_type_code()), creator->get_model_name(), false, {}});
            menu.push_back(std::move(submenu));
        }
        if (model.get_stations().size() > 1)
            menu.push_back(item(menu_add_station_link, text_link_to_other));
        menu.push_back(item(menu_rename_station, text_rename));
    }
    menu.push_back(item(menu_delete_selection, text_delete));
    menu.push_back(item(menu_show_summary, text_show_summary));
    if (station.count_property_owners() > 0)
        menu.push_back(item(menu_edit_properties, text_edit_properties));
    if (!notes) {
        menu.push_back(item(menu_add_activity, text_add_activity));
        if (has_activity_from(model, station))
            menu.push_back(item(menu_remove_activity, text_remove_activity));
    }
    return menu;
}

StrAsc station_properties_title(const Station& station)
{
    return station_shape_section().format(station.get_device_count() < 2 ? text_device_properties
                                                                          : text_station_properties,
                                          {station.get_name().c_str()});
}

StrAsc port_tooltip(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& other)
{
    Tev::Html::Empty container;
    const Station* station = device.get_station();
    // A device outside any station counts as not first, so its tip names both device and port.
    const bool first = station != nullptr && station->get_main_device() == &device;
    StrAsc line = first ? own.get_name() : device.get_name() + ":" + own.get_name();
    container.add(SharedPtr<Tev::Html::Text>::make(line, "p"));
    if (device.needs_link_check(own, other))
        device.check_link(container, own, other);
    return write_out(container);
}

StrAsc link_tooltip(const DeviceLink& link)
{
    Tev::Html::Empty container;
    // Both stacks must be set, since they are dereferenced at once; their devices may be null and
    // are tested below.
    const ProtocolStack& first = *link.get_first();
    const ProtocolStack& second = *link.get_second();
    if (first.get_device() != nullptr && first.get_device()->needs_link_check(first, second))
        describe_end(container, first, second);
    // The pair is passed the other way round, so that each device gets its own stack first. When
    // neither device has details, nothing is put in the container.
    if (second.get_device() != nullptr && second.get_device()->needs_link_check(second, first)) {
        container.add(SharedPtr<Tev::Html::Break>::make());
        container.add(SharedPtr<Tev::Html::Tag>::make("hr"));
        describe_end(container, second, first);
    }
    return write_out(container);
}

bool is_port_side(int4 code)
{
    // Corners are sums of two sides: 80 is 64 + 16, 160 is 128 + 32. Opposite sides, such as 48
    // from 16 + 32, give false, as does 0.
    switch (code) {
    case 16: case 32: case 64: case 128: case 80: case 96: case 144: case 160:
        return true;
    default:
        return false;
    }
}

void save_port_sides(Tev::Xml::Element& app_info, const PortSides& sides)
{
    SharedPtr<Tev::Xml::Element> points = app_info.find_elem(u"attachment_points", 0, true);
    // Old entries go first, so a port no longer in sides leaves nothing behind; an empty map
    // leaves an empty element.
    points->clear_children();
    for (const auto& [id, side] : sides) {
        auto point = points->add_child(SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"attachment_point")));
        point->set_attr_int4(id, u"id");
        point->set_attr_int4(side, u"direction");
    }
}

bool load_port_sides(Tev::Xml::Element& app_info, const std::function<void(int4 id, int4 side)>& apply)
{
    auto found = app_info.find_child(u"attachment_points");
    if (found == app_info.end())
        return true;
    // The try also covers apply, so a standard exception from the callback ends the load with
    // false as well.
    try {
        for (const auto& point : **found) {
            // Both attributes are read before the side is checked, so an entry with a bad side and
            // no id ends the load instead of being skipped.
            const int4 side = point->get_attr_int4(u"direction");
            const int4 id = point->get_attr_int4(u"id");
            if (is_port_side(side))
                apply(id, side);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace Plotwise
