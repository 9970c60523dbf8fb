/*
 * Derives the Ethernet page's enabled fields from its settings and decides, from a snapshot of
 * page state and per-page options, whether a timer tick may poll.
 */
#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"

namespace DevKvu {

namespace {

const Tev::LocalStringLoader::EnglishRow tcpip_table[] = {
    {tcpip_title, "Ethernet", nullptr},
    {tcpip_power, "Ethernet Power:", nullptr},
    {tcpip_ip_address, "IP Address:", nullptr},
    {tcpip_subnet_mask, "Subnet Mask:", nullptr},
    {tcpip_gateway, "IP Gateway:", nullptr},
    {tcpip_info, "TCP/IP Info", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const Tev::LocalStringLoader& tcpip_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "DevKvu::TcpipSubPanel", tcpip_table);
    return *section;
}

namespace TcpipSubPanelHelpers {

ethernet_enables ethernet_rule(std::optional<int4> power, uint4 ip_address)
{
    // A missing setting reads as 0, which is not power_off, so the address field stays enabled
    // while the power choice does not.
    const int4 value = power.value_or(0);
    return {power.has_value(), value != power_off, value != power_off && ip_address != 0};
}

} // namespace TcpipSubPanelHelpers

bool may_poll(const poll_state& state, const poll_options& options)
{
    // These conditions bind every page; options only add more. With unapplied changes, goes_poll
    // still passes but ethernet_poll stops.
    if (state.polling || !state.shown || !state.has_manager || state.cancelling || !state.has_status_setting)
        return false;
    if (options.honour_changes && state.has_changes)
        return false;
    if (options.honour_modal_dialogs && state.modal_dialog_open)
        return false;
    return true;
}

} // namespace DevKvu
