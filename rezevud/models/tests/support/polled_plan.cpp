#include "rezevud/models/tests/support/polled_plan.h"

#include "rezevud/framework/activity.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/netlink/dev_yv310.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

namespace {

constexpr std::size_t polled_loggers_per_link = 10;

DeviceBase& add_polled_station(Model& model, uint4 type, const std::string& name, double x, double y)
{
    auto station = SharedPtr<Station>::make(model.new_id());
    // Unique by their numbers (the model's own search for a free name walks
    // every station).
    station->set_name(name.c_str());
    station->set_position(x, y);
    model.add_station(station);
    SharedPtr<DeviceBase> device = DeviceCreator::make_device(type, model.new_id());
    if (!device)
        throw std::runtime_error("device type " + std::to_string(type) + " is not registered");
    device->set_name(station->make_unique_device_name(DeviceCreator::find(type).get_model_name()));
    station->add_device(device);
    return *device;
}

// The first of the model's own candidates between the two devices' free
// stacks, joined; false when they have none.
bool link_polled_devices(Model& model, DeviceBase& a, DeviceBase& b, SharedPtr<ProtocolStack> own = {})
{
    std::vector<SharedPtr<ProtocolStack>> mine;
    std::vector<SharedPtr<ProtocolStack>> theirs;
    if (own)
        mine.push_back(own);
    else
        a.list_free_stacks(mine);
    b.list_free_stacks(theirs);
    std::vector<SharedPtr<DeviceLink>> candidates;
    find_possible_links(candidates, mine, theirs);
    if (candidates.empty())
        return false;
    return bool(model.add_link(candidates.front()->get_first(), candidates.front()->get_second()));
}

} // namespace

PolledPlanCounts build_polled_plan(Model& model, std::size_t logger_count)
{
    const Tev::Rezevud::Testing::QuietClients quiet(model);
    PolledPlanCounts counts;
    DeviceBase& server = add_polled_station(model, harvex_type_code, "Office", 0, 0);
    dynamic_cast<DevHarvex&>(server).get_computer_interface()->set_address(polled_plan_server_address);
    std::vector<DeviceBase*> netlinks;
    std::vector<DeviceBase*> loggers;
    for (std::size_t i = 0; i < logger_count; ++i) {
        const double x = 120.0 * double(i % 40);
        const double y = 90.0 * double(i / 40 + 1);
        if (i % polled_loggers_per_link == 0) {
            const std::size_t number = netlinks.size() + 1;
            netlinks.push_back(&add_polled_station(model, yv310_type_code, "Link " + std::to_string(number), x, y - 45));
            // The address its loggers are given to call it.
            dynamic_cast<TcpIpHost&>(*netlinks.back())
                .get_interfaces()
                .front()
                ->set_address(("10.1." + std::to_string(number / 250) + "." + std::to_string(number % 250 + 1)).c_str());
        }
        loggers.push_back(&add_polled_station(model, Kv9Type::kv9, "Logger " + std::to_string(i + 1), x, y));
    }
    // The polls before the links: the network's agent hears each poll
    // even while the others sit the building out, and a plan without
    // links has no routes to find.
    for (DeviceBase* logger : loggers)
        if (SharedPtr<ActivityBase> poll = server.create_activity(*logger, activity_scheduled_poll)) {
            model.add_activity(poll);
            ++counts.polls;
        }
    // The network links call the server on its one call-back port: a port
    // of its own for each would take more of the server's addresses than
    // it has.
    SharedPtr<ProtocolStack> callback = server.make_stack(DevHarvex::tcp_callback_port);
    for (std::size_t i = 0; i < loggers.size(); ++i) {
        DeviceBase& netlink = *netlinks[i / polled_loggers_per_link];
        if (i % polled_loggers_per_link == 0 && link_polled_devices(model, server, netlink, callback))
            ++counts.links;
        if (link_polled_devices(model, netlink, *loggers[i]) || (i % polled_loggers_per_link != 0 && link_polled_devices(model, *loggers[i - 1], *loggers[i])))
            ++counts.links;
    }
    counts.stations = model.get_stations().size();
    return counts;
}

} // namespace Tev::Rezevud::Testing
