/*
 * Decodes the target of a summary link into a SummaryLink and provides the lookups that work on
 * the result. read_summary_link returns early for a target that does not parse or has a host;
 * otherwise it matches the command and reads the numbers with read_link_number. The numbers fit
 * find_link_activity, and the parsed URI fits offer_to_station_tasks.
 */
#include "apps/plotwise/core/summary_links.h"

#include "rezevud/model/model.h"

#include <limits>

namespace Plotwise {

uint4 read_link_number(const StrAsc& text)
{
    const char* at = text.c_str();
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f' || *at == '\v')
        ++at;
    uint8 value = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        // The 64-bit value cannot wrap: it is at most 4294967295 before each step, and the check
        // returns as soon as it exceeds that. So "4294967296" gives 4294967295, "12ab" gives 12
        // and "-5" gives 0.
        value = value * 10 + uint8(*at - '0');
        if (value > std::numeric_limits<uint4>::max())
            return std::numeric_limits<uint4>::max();
    }
    return uint4(value);
}

SummaryLink read_summary_link(const StrAsc& target)
{
    SummaryLink link;
    try {
        link.uri.parse(target);
    } catch (const std::exception& e) {
        link.kind = SummaryLink::Kind::unreadable;
        link.error = e.what();
        return link;
    }
    // Returning here leaves command empty and all the numbers 0.
    if (link.uri.get_host().length() != 0) {
        link.kind = SummaryLink::Kind::has_host;
        return link;
    }
    link.command = link.uri.find_param("cmd");
    struct Command {
        const char* name;
        SummaryLink::Kind kind;
    };
    static const Command commands[] = {
        {"delete-device", SummaryLink::Kind::delete_device},
        {"edit-device-props", SummaryLink::Kind::edit_device_props},
        {"edit-station-props", SummaryLink::Kind::edit_station_props},
        {"configure", SummaryLink::Kind::configure},
        {"delete-activity", SummaryLink::Kind::delete_activity},
        {"add-activity", SummaryLink::Kind::add_activity},
    };
    link.kind = SummaryLink::Kind::unknown;
    for (const Command& command : commands)
        if (link.command.compare(command.name, true) == 0)
            link.kind = command.kind;
    // The numbers are read for an unknown command too; a parameter without leading digits becomes
    // 0.
    link.id = read_link_number(link.uri.find_param("id"));
    link.source_id = read_link_number(link.uri.find_param("source-id"));
    link.target_id = read_link_number(link.uri.find_param("target-id"));
    link.type = read_link_number(link.uri.find_param("type"));
    return link;
}

Tev::SharedPtr<Tev::Rezevud::ActivityBase> find_link_activity(const Tev::Rezevud::Model& model, uint4 source_id,
                                                             uint4 target_id, uint4 kind)
{
    for (const auto& activity : model.get_activities()) {
        const Tev::Rezevud::DeviceBase* source = activity->get_source();
        const Tev::Rezevud::DeviceBase* target = activity->get_target();
        // An activity lacking either end is passed over, and the null tests must precede get_id.
        if (source != nullptr && target != nullptr && source->get_id() == source_id &&
            target->get_id() == target_id && activity->get_kind() == kind)
            return activity;
    }
    return Tev::SharedPtr<Tev::Rezevud::ActivityBase>();
}

bool offer_to_station_tasks(const Tev::Rezevud::Station& station, const Tev::Uri& link)
{
    // A copy: a task's action may change the station.
    const auto devices = station.get_devices();
    for (const auto& device : devices) {
        // The task list is held locally as well, so the loop does not depend on the device's own
        // list while a task runs.
        const auto tasks = device->get_todo_items();
        for (const auto& task : tasks)
            if (task->execute(link))
                return true;
    }
    return false;
}

} // namespace Plotwise
