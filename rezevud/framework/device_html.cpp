// The device's part of the station summary: the panel shows it as HTML and
// carries out its links, relative query strings whose first parameter is
// "cmd".
#include "rezevud/framework/device_base.h"

#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_pictures.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

namespace Tev::Rezevud {

namespace {

// Text ids within section_device_base, looked up through device_text. The values follow that
// section's own numbering, which is why 12 and 13 are left out here: a new entry takes its number
// from the section, not from the row above.
enum DeviceText : uint4 {
    text_pelgram_address = 1,
    text_pelgram_role = 2,
    text_router = 3,
    text_leaf = 4,
    text_links_heading = 5,
    text_routes_heading = 6,
    text_target = 7,
    text_through = 8,
    text_same_as_target = 9,
    text_delete = 10,
    text_edit_properties = 11,
    text_add_activity = 14,
};

const StrAsc& device_text(uint4 id)
{
    return text(section_device_base, id);
}

// A text the user gave (a name), made safe for the page.
StrAsc user_text(const StrAsc& value)
{
    return Html::escape(value, false);
}

// The value goes in as finished HTML, as the "<hr>" passed by describe_device shows, so a caller
// has to put names and other plain text through user_text first. The name is the tag around it,
// "b" or "p" for instance.
SharedPtr<Html::Tag> raw_text(const StrAsc& value, const StrAsc& name = StrAsc())
{
    return SharedPtr<Html::Tag>(new Html::Text(value, name, true));
}

SharedPtr<Html::Tag> line_break()
{
    return SharedPtr<Html::Tag>(new Html::Break);
}

SharedPtr<Html::Tag> link(const StrAsc& href, const StrAsc& link_text)
{
    return SharedPtr<Html::Tag>(new Html::Link(href, link_text));
}

StrAsc decimal(uint8 value)
{
    return StrAsc(std::to_string(value).c_str());
}

// "station:device (address)", the names escaped.
StrAsc device_with_address(const DeviceBase& device, uint2 address)
{
    // A device without a station keeps the colon: ":logger (12)" instead of "North:logger (12)".
    StrAsc out;
    if (device.get_station() != nullptr)
        out.append(user_text(device.get_station()->get_name()));
    out.append(":");
    out.append(user_text(device.get_name()));
    out.append(" (");
    out.append(decimal(address));
    out.append(")");
    return out;
}

} // namespace

Tev::Pictures::Picture DeviceBase::get_image(bool large) const
{
    // The pictures are kept by the type's creator, so devices of one type share them. A type code
    // that is not registered ends in the std::invalid_argument of find, not in an empty picture.
    const DeviceCreator& creator = DeviceCreator::find(type_code);
    return large ? creator.get_large_image() : creator.get_small_image();
}

Tev::Pictures::Picture DeviceBase::make_connector_image(int4 kind) const
{
    return has_stack_picture(kind) ? get_stack_image(kind) : Tev::Pictures::Picture();
}

// The order of the calls is the order on the page: heading, picture and commands first, then
// activities, Pelgram data and links, and the notes at the end.
void DeviceBase::describe(Html::Tag& container, int level)
{
    describe_device(container, level);
    describe_activities(container);
    describe_notes(container);
}

void DeviceBase::describe_device(Html::Tag& container, int level)
{
    // The level is written into both tags: level 2 gives "<h2>North:logger</h2>". Without a
    // station the colon goes too, unlike in device_with_address.
    auto heading = SharedPtr<Html::StringStreamTag>::make();
    heading->stream() << "<h" << level << ">";
    if (station != nullptr)
        heading->stream() << user_text(station->get_name()).c_str() << ":";
    heading->stream() << user_text(name).c_str() << "</h" << level << ">\n";
    container.add_tag(heading);

    const DeviceCreator& creator = DeviceCreator::find(type_code);
    container.add_tag(SharedPtr<Html::Tag>(new Html::ImageTag(StrAsc("memory:") + creator.get_image_file_name())));
    container.add_tag(line_break());
    container.add_tag(raw_text(creator.get_description()));
    container.add_tag(line_break());

    auto commands = SharedPtr<Html::List>::make();
    if (count_property_owners() > 0)
        commands->add_tag(link(StrAsc("?cmd=edit-device-props&id=") + decimal(id), device_text(text_edit_properties)));
    // The first device goes with its station.
    if (station != nullptr && station->get_main_device() != this)
        commands->add_tag(link(StrAsc("?cmd=delete-device&id=") + decimal(id), device_text(text_delete)));
    for (const auto& item : todo_items) {
        StrAsc action = item->get_action_uri();
        // An item without an action has nothing to link to and gets no entry among the commands.
        if (action.empty())
            continue;
        commands->add_tag(link(action, user_text(item->get_title())));
        container.add_tag(line_break());
    }
    // The commands are collected first and added only if there are some, so that no empty list
    // lands on the page.
    if (!commands->get_children().empty())
        container.add_tag(commands);
    container.add_tag(raw_text("<hr>"));
}

// Adds three parts that do not depend on each other: the activities this device is the source of,
// the Pelgram data if it is a node, and the links of its stacks. Without a model the activities
// and the route rows are missing, the rest still appears.
void DeviceBase::describe_activities(Html::Tag& container)
{
    Model* model = get_model();
    // Collected apart from the container because the add link has to come above the activities,
    // though it is made after them.
    auto activities = SharedPtr<Html::Empty>::make();
    if (model != nullptr) {
        for (const auto& activity : model->get_activities()) {
            // An activity is listed at its source only: one from A to B shows up in A's part and
            // not in B's.
            if (activity->get_source() != this)
                continue;
            // The description is plain text, so it is escaped before it goes in raw as bold text.
            OStrAscStream description;
            activity->format_description(description);
            activities->add_tag(raw_text(user_text(description.str()), "b"));
            activities->add_tag(line_break());
            // The link carries no id of the activity itself; source, target and kind together name
            // it, for example "?cmd=delete-activity&source-id=3&target-id=7&type=2".
            StrAsc remove = StrAsc("?cmd=delete-activity&source-id=") + decimal(id) + "&target-id=" +
                            decimal(activity->get_target()->get_id()) + "&type=" + decimal(activity->get_kind());
            activities->add_tag(link(remove, device_text(text_delete)));
            activities->add_tag(line_break());
            activity->describe_html(*activities->add_tag("blockquote"));
        }
    }
    if (can_source_activities(true)) {
        StrAsc add = StrAsc("?cmd=add-activity&source-id=") + decimal(id);
        // The query goes into the text through format, so the text under this id must keep its
        // placeholder for it.
        container.add_tag(raw_text(section(section_device_base).format(text_add_activity, {add.c_str()})));
    }
    if (!activities->get_children().empty())
        container.add_tag(activities);

    if (is_pelgram_node()) {
        // Warnings are plain text, escaped here where they become HTML.
        auto add_warning_text = [&](const StrAsc& warning) {
            auto paragraph = SharedPtr<Html::StringStreamTag>::make("p");
            paragraph->stream() << "<font color=\"blue\">" << user_text(warning).c_str() << "</font>";
            container.add_tag(paragraph);
        };
        // These entries are pointers, so the texts have to outlive the device's use of them; the
        // port warnings are gathered anew into a local vector on each call.
        for (const StrAsc* warning : warnings)
            add_warning_text(*warning);
        std::vector<StrAsc> port_warnings;
        list_port_warnings(port_warnings);
        for (const StrAsc& warning : port_warnings)
            add_warning_text(warning);
        std::vector<uint2> addresses;
        collect_pelgram_addresses(addresses);
        auto address = SharedPtr<Html::StringStreamTag>::make("p");
        address->stream() << "<b>" << device_text(text_pelgram_address).c_str() << ":</b> ";
        for (std::size_t i = 0; i < addresses.size(); ++i)
            address->stream() << (i == 0 ? "" : ", ") << addresses[i];
        container.add_tag(address);
        auto role = SharedPtr<Html::StringStreamTag>::make("p");
        role->stream() << "<b>" << device_text(text_pelgram_role).c_str() << ":</b> "
                       << device_text(is_router() ? text_router : text_leaf).c_str();
        container.add_tag(role);
        container.add_tag(raw_text(device_text(text_routes_heading), "p"));

        auto table = SharedPtr<Html::Table>::make();
        table->add_header(raw_text(device_text(text_target), "b"));
        table->add_header(raw_text(device_text(text_through), "b"));
        if (model != nullptr) {
            for (const auto& [key, route] : model->get_pelgram_network().get_routes()) {
                (void)key;
                // The device can be at either end of a route; one that merely passes through it is
                // skipped. For a route A, B, C seen from A the near hop is A-B, the far hop B-C,
                // the target C and the neighbour B. Seen from C, near and far change places and
                // the target is A.
                bool at_first = route->first_device() == this;
                if (!at_first && route->last_device() != this)
                    continue;
                const PelgramLink* near_hop = at_first ? route->first_link() : route->last_link();
                const PelgramLink* far_hop = at_first ? route->last_link() : route->first_link();
                const ProtocolStack* far_stack = at_first ? route->last_stack() : route->first_stack();
                const ProtocolStack* hop_stack = at_first ? route->first_hop_stack() : route->last_hop_stack();
                // Has to come before the dereferences and before add_row: a route lacking one of
                // the four gives no row at all, not a half-filled one.
                if (near_hop == nullptr || far_hop == nullptr || far_stack == nullptr || hop_stack == nullptr)
                    continue;
                const DeviceBase& far_device = *far_stack->get_device();
                // Compared with the target by object identity: on a direct route both are the same
                // device, and the second column says so instead of repeating the name and address.
                const DeviceBase& hop_device = *hop_stack->get_device();
                table->add_row();
                // A device can have several addresses, so the target is shown with the one it has
                // on the far hop, its own end of the route, not on the link next to this device.
                table->add_tag(raw_text(device_with_address(far_device, far_device.get_pelgram_address_on(*far_hop))));
                // The neighbour's address is the one it answers on the
                // link to this device.
                table->add_tag(raw_text(&hop_device == &far_device
                                            ? device_text(text_same_as_target)
                                            : device_with_address(hop_device, hop_device.get_pelgram_address_on(*near_hop))));
            }
        }
        // Added even when no route matched, so a node without routes shows the two headers alone.
        container.add_tag("blockquote")->add_tag(table);
    }

    if (!stack_links.empty()) {
        container.add_tag(raw_text(device_text(text_links_heading), "p"));
        auto list = SharedPtr<Html::List>::make();
        for (const auto& [own, partner] : stack_links) {
            auto item = SharedPtr<Html::Empty>::make();
            auto entry = SharedPtr<Html::StringStreamTag>::make();
            // The names before the brackets are the partner's, the one inside is this device's own
            // stack: "North:logger (COM1)" means that COM1 here leads to that logger.
            entry->stream() << user_text(partner->get_station_name()).c_str() << ":"
                            << user_text(partner->get_device_name()).c_str() << " ("
                            << user_text(own->get_name()).c_str() << ")";
            item->add_tag(entry);
            // check_link writes into the same item after the entry, so its output stays with the
            // link it belongs to.
            if (needs_link_check(*own, *partner))
                check_link(*item, *own, *partner);
            list->add_tag(item);
        }
        container.add_tag(list);
    }
}

} // namespace Tev::Rezevud
