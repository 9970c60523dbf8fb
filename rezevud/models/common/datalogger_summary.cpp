/*
 * Fills a datalogger summary's settings through a SummaryWriter, reading the values from the
 * device, its station, its stack ports and its interfaces. Callers supply the setting ids, so one
 * function serves models that number their settings differently. Texts bound for list settings are
 * checked before the list is written. The serial and carrier functions look at join counts first
 * and write a port's details only when it is in use, while one PacketLimit goes through the used
 * ports and is given each one's packet size. Missing ports or layers end in an exception, so a
 * summary can be left partly filled when a call fails.
 */
#include "rezevud/models/common/datalogger_summary.h"

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/datalogger_settings.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/model/wifi_interface.h"
#include "tunevo/settings/setting.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

// Rejects a text that would break the syntax of a list setting, where commas, brackets and line
// ends are separators: "a,b" throws std::invalid_argument, while "a.b" and an empty text pass.
void check_list_text(const DeviceBase& device, uint2 id, const char* what, const StrAsc& text, bool secret)
{
    const std::string value = text.c_str();
    if (value.find_first_of(",()\r\n") == std::string::npos)
        return;
    std::ostringstream message;
    ClassicLocale classic(message);
    message << summary_settings_of(device) << " cannot hold the " << what
            << " of setting " << id << ": ";
    // A secret value is left out of the message, which then tells only what the text is and the
    // setting's id.
    if (!secret)
        message << '"' << value << "\" ";
    message << "holds a comma, a bracket or a line break";
    throw std::invalid_argument(message.str());
}

// Every server address that goes with a kept link is checked before the list text is built, so a
// bad one throws while the setting is still unwritten. Links whose partner has no TCP layer, or
// does not keep its link, are not checked.
void write_tcp_client_list(SummaryWriter& writer, const DeviceBase& device, uint2 id,
                           const std::vector<int4>& client_types)
{
    for (const auto& [own, partner] : device.get_stack_links()) {
        // Tested ahead of the type filter, so a link with a null end throws even when its type is
        // not among client_types.
        if (!own || !partner)
            throw SharedPtrException<ProtocolStack>();
        if (std::find(client_types.begin(), client_types.end(), own->get_type_id()) == client_types.end())
            continue;
        const TcpStackMember* tcp = first_tcp_layer(*partner);
        if (tcp != nullptr && tcp->get_should_keep_link())
            check_list_text(device, id, "server address", required_server_address(device, *tcp, false));
    }
    const StrAsc text = tcp_client_list(device, client_types);
    naming_setting(device, id, [&] { writer.set_list(id, text, true); });
}

// Runs in two passes: the first checks the destination names and writes nothing, the second writes
// both settings. A null entry in the list throws in the first pass.
void write_checked_file_send_block(SummaryWriter& writer, const DeviceBase& device,
                                   const std::vector<SharedPtr<ActivityBase>>& activities, uint2 list_id,
                                   uint2 storage_id)
{
    for (const auto& activity : activities) {
        if (!activity)
            throw SharedPtrException<ActivityBase>();
        // Only file sends aimed at this device are checked; those it sends to others, and
        // activities of other kinds, are passed over.
        if (const auto* send = dynamic_cast<const ActFileSend*>(activity.get_rep()))
            if (activity->get_target() == &device)
                check_list_text(device, list_id, "destination file", send->get_dest_file());
    }
    naming_setting(device, list_id, [&] { write_file_send_block(writer, device, activities, list_id, storage_id); });
}

// The station is looked up first, so a device on no station throws before any of these settings is
// written.
void write_identity(SummaryWriter& writer, const DeviceBase& device, bool router, const IdentityIds& ids)
{
    const Station* station = device.get_station();
    if (station == nullptr)
        throw std::invalid_argument(summary_settings_of(device) +
                                    " need the name of its station, and the device is on none");
    naming_setting(device, ids.address, [&] { writer.set_u16(ids.address, 0, device.get_pelgram_address()); });
    // Elements count from 0 but the device's codes from 1: element 0 takes code 1 and element 2
    // takes code 3.
    for (uint4 code = 0; code < 3; ++code)
        naming_setting(device, ids.codes,
                       [&] { writer.set_u16(ids.codes, code, device.get_security_code(int(code) + 1)); });
    naming_setting(device, ids.key, [&] { writer.set_text(ids.key, 0, device.get_pelgram_encryption_key()); });
    naming_setting(device, ids.station, [&] { writer.set_text(ids.station, 0, station->get_name()); });
    // All ones: the device routes for every address.
    writer.set_u32(ids.router, 0, router ? 0xffffffffu : 0u);
}

// Supplies the ids of CurrentLoggerSetting to the general form, then adds the Ethernet settings. A
// device without a station fails in the first step, so no IP setting is written for it.
void write_identity(SummaryWriter& writer, const DeviceBase& device, bool router, const IpInterface& ethernet)
{
    namespace S = CurrentLoggerSetting;
    write_identity(writer, device, router,
                   IdentityIds{S::pelgram_address, S::security_codes, S::encryption_key, S::station_name, S::is_router});
    naming_setting(device, S::ip_address, [&] { writer.set_text(S::ip_address, 0, ethernet.get_address()); });
    naming_setting(device, S::subnet_mask, [&] { writer.set_text(S::subnet_mask, 0, ethernet.get_net_mask()); });
    naming_setting(device, S::ip_gateway, [&] { writer.set_text(S::ip_gateway, 0, ethernet.get_gateway()); });
}

// The nine ids are added in one go before any value is set, so their sequence comes from that list
// and not from the assignments below it.
void write_wifi_block(SummaryWriter& writer, const WifiInterface& wifi, const WifiSettingIds& ids)
{
    writer.add({ids.configuration, ids.ssid, ids.password, ids.address, ids.net_mask, ids.gateway, ids.eap_user,
                ids.eap_password, ids.eap_method});
    writer.set_i32(ids.configuration, 0, wifi.get_configuration());
    writer.set_text(ids.ssid, 0, wifi.get_ssid());
    writer.set_text(ids.password, 0, wifi.get_password());
    writer.set_text(ids.address, 0, wifi.get_address());
    writer.set_text(ids.net_mask, 0, wifi.get_net_mask());
    writer.set_text(ids.gateway, 0, wifi.get_gateway());
    writer.set_text(ids.eap_user, 0, wifi.get_eap_user());
    writer.set_text(ids.eap_password, 0, wifi.get_eap_password());
    // The setting has its own numbers, 4 for PEAP and 2 for TTLS. With any other method no value
    // is set and the entry stays as add left it.
    switch (wifi.get_eap_method()) {
    case WifiInterface::eap_peap:
        writer.set_i32(ids.eap_method, 0, 4);
        break;
    case WifiInterface::eap_ttls:
        writer.set_i32(ids.eap_method, 0, 2);
        break;
    default:
        break;
    }
}

void write_wifi_block(SummaryWriter& writer, const WifiInterface& wifi)
{
    namespace S = CurrentLoggerSetting;
    write_wifi_block(writer, wifi,
                     WifiSettingIds{S::wifi_configuration, S::wifi_network_name, S::wifi_password, S::wifi_ip_address,
                                    S::wifi_subnet_mask, S::wifi_ip_gateway, S::eap_user, S::eap_password,
                                    S::eap_method});
}

// The caller's order fixes the sequence of the entries, whatever the sequence of the assignments
// here. The modem is written as on without a test, so the caller decides whether the block
// applies. The schedule takes three elements: power-on time, on duration and repeat cycle.
void write_cell_modem_block(SummaryWriter& writer, const Gx800Interface& cell, const CellModemIds& ids,
                            std::initializer_list<uint2> order)
{
    writer.add(order);
    writer.set_i32(ids.on, 0, 1);
    writer.set_text(ids.apn, 0, cell.get_apn());
    writer.set_text(ids.user, 0, cell.get_ppp_user_name());
    writer.set_text(ids.password, 0, cell.get_ppp_password());
    writer.set_i32(ids.schedule, 0, cell.get_power_on_time());
    writer.set_i32(ids.schedule, 1, cell.get_on_duration());
    writer.set_i32(ids.schedule, 2, cell.get_repeat_cycle());
}

// The lowest layer is the port's first member. The reference points into the port's own member, so
// it must not outlive it; a null port, an empty one or a null first member throws.
const ProtocolStackMember& port_bottom(const ProtocolStack* port)
{
    if (port == nullptr)
        throw SharedPtrException<ProtocolStack>();
    if (port->get_members().empty() || !port->get_members().front())
        throw SharedPtrException<ProtocolStackMember>();
    return *port->get_members().front();
}

// Relies on the Pelgram layer being the second member, directly above the bottom one. A port with
// a single member throws.
const ProtocolStackMember& port_pelgram(const ProtocolStack* port)
{
    if (port == nullptr)
        throw SharedPtrException<ProtocolStack>();
    if (port->get_members().size() < 2 || !port->get_members()[1])
        throw SharedPtrException<ProtocolStackMember>();
    return *port->get_members()[1];
}

// Use is judged by joins alone: a layer that is configured but joined to nothing counts as unused.
bool layer_in_use(const ProtocolStackMember& layer)
{
    return layer.get_join_count() > 0;
}

// The rate sits in a different place for each kind of bottom layer, so the kinds are tried in
// turn. A layer of none of them gives 0, which callers write as it is.
int4 serial_rate(const ProtocolStackMember& layer)
{
    if (const auto* rs232 = dynamic_cast<const Rs232StackMember*>(&layer))
        return int4(rs232->get_baud_rate());
    if (const auto* rs485 = dynamic_cast<const Rs485StackMember*>(&layer))
        return int4(rs485->get_bus_baud_rate());
    if (const auto* qrio = dynamic_cast<const QrioStackMember*>(&layer))
        return qrio->get_me_baud_rate();
    return 0;
}

// The Pelgram layer is fetched first, so a port without one throws before any entry is added. Both
// intervals are converted to seconds.
void write_pelgram_group(SummaryWriter& writer, const DeviceBase& device, const ProtocolStack& port, uint2 beacon,
                         uint2 verify, uint2 neighbours, PacketLimit& limit)
{
    const ProtocolStackMember& pelgram = port_pelgram(&port);
    writer.add({beacon, verify, neighbours});
    naming_setting(device, beacon, [&] { writer.set_u32(beacon, 0, seconds(pelgram.get_beacon_interval(false))); });
    naming_setting(device, verify, [&] { writer.set_u32(verify, 0, seconds(pelgram.get_verify_interval(false))); });
    // An unconstrained port keeps its neighbours entry but gets no ranges in it.
    if (pelgram.is_constrained())
        naming_setting(device, neighbours,
                       [&] { write_neighbour_ranges(device, *writer.add(neighbours), port); });
    limit.lower(pelgram.get_max_packet_size());
}

// Rows are written in the order given. In a row, a null port means the model lacks it, and a mode
// or baud id of 0 means there is no such setting.
void write_serial_rows(SummaryWriter& writer, const DeviceBase& device, std::initializer_list<SerialRow> rows,
                       PacketLimit& limit)
{
    for (const SerialRow& row : rows) {
        if (row.port == nullptr)
            continue;
        // An unused port gets at most a rate of 0, and that only when its row asks for it; its
        // packet size does not reach the limit.
        if (!layer_in_use(port_pelgram(row.port))) {
            if (row.baud != 0 && row.zero_when_unused)
                writer.set_i32(row.baud, 0, 0);
            continue;
        }
        write_pelgram_group(writer, device, *row.port, row.beacon, row.verify, row.neighbours, limit);
        if (row.mode != 0)
            naming_setting(device, row.mode, [&] { writer.set_u32(row.mode, 0, row.mode_value); });
        if (row.baud != 0)
            naming_setting(device, row.baud,
                           [&] { writer.set_i32(row.baud, 0, serial_rate(port_bottom(row.port))); });
    }
}

namespace {

// Takes the first row whose port has a join, so the order of the rows is their priority. The
// pointer leads into the caller's list and holds only while that list lives.
const CarrierRow* first_linked(std::initializer_list<CarrierRow> rows)
{
    for (const CarrierRow& row : rows)
        if (row.port != nullptr && row.port->get_join_count() > 0)
            return &row;
    return nullptr;
}

// The mode entry is added ahead of the rate so that it comes first, though its value, 0, is set
// last.
void write_connector(SummaryWriter& writer, const CarrierRow& row, int4 rate)
{
    if (row.mode != 0)
        writer.add(row.mode);
    if (row.baud != 0)
        writer.set_i32(row.baud, 0, rate);
    if (row.mode != 0)
        writer.set_u32(row.mode, 0, 0);
}

} // namespace

// Writes one carrier at most, the cell modem before plain PPP: with both layers in use, PPP is
// ignored. If the cell layer has no joins, PPP has one and its second row is the first linked,
// that row's connector is written and its code goes into the PPP block. With neither in use,
// setting id becomes 0.
void write_carrier_block(SummaryWriter& writer, uint2 id, const ProtocolStackMember& cell_layer,
                         const Gx800Interface& cell, std::initializer_list<CarrierRow> cell_rows,
                         const ProtocolStackMember& ppp_layer, const PPPInterface& ppp,
                         std::initializer_list<CarrierRow> ppp_rows, int4 modem_rate, const PppComponents& at)
{
    if (layer_in_use(cell_layer)) {
        const CarrierRow* row = first_linked(cell_rows);
        if (row != nullptr)
            write_connector(writer, *row, modem_rate);
        // A layer in use with no linked row still gets its block, with code 0 and no connector
        // settings.
        write_cell_ppp_block(writer, id, row != nullptr ? row->code : 0, cell, at);
        return;
    }
    if (layer_in_use(ppp_layer)) {
        const CarrierRow* row = first_linked(ppp_rows);
        // Here the rate is read from the linked port's bottom layer, whereas the cell branch uses
        // the fixed modem_rate.
        if (row != nullptr)
            write_connector(writer, *row, serial_rate(port_bottom(row->port)));
        write_ppp_block(writer, id, row != nullptr ? row->code : 0, ppp, at);
        return;
    }
    writer.set_u32(id, 0, 0);
}

} // namespace Tev::Rezevud
