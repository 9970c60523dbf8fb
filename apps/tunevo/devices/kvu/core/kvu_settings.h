// How the current-series logger types find a page's settings and which
// deployment pages a logger gets, without the toolkit or a session.
#pragma once

#include "apps/tunevo/devices/kvu/core/kvu_models.h"

#include <exception>
#include <functional>
#include <span>
#include <vector>

namespace DevKvu {

// The model's setting identifiers to try for a common identifier at the
// catalogue's major version: its map's candidates, and at major 5 the
// model's own extra GOES setting behind them.
std::vector<uint2> get_setting_ids(Model model, int4 common_id, uint1 major_version);

// The first candidate the lookup finds. A lookup that throws a
// std::exception (the manager's "no such setting") or answers empty moves on
// to the next; none found gives an empty result.
template <class Result, class Lookup>
Result first_setting(const std::vector<uint2>& candidates, Lookup&& lookup)
{
    for (uint2 id : candidates) {
        try {
            Result found = lookup(id);
            if (found)
                return found;
        } catch (const std::exception&) {
        }
    }
    return Result();
}

// The deployment notebook's pages, in their order.
enum class DeploymentPage {
    datalogger,
    ports,
    ethernet,
    qrio_ip,
    ppp,
    cellular,
    jx294,
    jx271,
    goes,
    wifi,
    network_services,
    tls,
    advanced,
};

struct DeploymentPageRow {
    DeploymentPage page;
    int4 needs;   // the common setting the logger must have; -1 always shown
};
std::span<const DeploymentPageRow> deployment_page_rows();

// The pages of a logger, from whether it has each common setting.
std::vector<DeploymentPage> deployment_pages(const std::function<bool(int4)>& has_setting);

} // namespace DevKvu
