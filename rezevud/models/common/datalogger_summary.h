// The steps of the current dataloggers' summaries (the KV9 and the models
// whose tables differ from it only in identifiers and rows): the device's
// identity, the Wi-Fi settings, the Pelgram group of a port, the serial
// port rows with their mode and rate, and the PPP setting over the modem
// or a PPP port with the rates it sets. Also the checks that keep plan
// texts from breaking a list setting's form, and refusals that name the
// device and the setting. On the kit's writer.
#pragma once

#include "rezevud/models/common/summary_kit.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace Tev::Rezevud {

class Gx800Interface;
class IpInterface;
class PPPInterface;
class ProtocolStackMember;
class WifiInterface;


// A plan text that goes into a list setting or a line of lines: a comma, a
// bracket or a line break would shift every value after it, so it fails
// with std::invalid_argument naming the device, the setting and what the
// text is (a secret is never repeated).
void check_list_text(const DeviceBase& device, uint2 id, const char* what, const StrAsc& text, bool secret = false);

// The Pelgram/TCP client connections of the device's record (the kit's
// list over the client types) read into the setting, each server's host
// checked first.
void write_tcp_client_list(SummaryWriter& writer, const DeviceBase& device, uint2 id,
                           const std::vector<int4>& client_types);
// The received files and their storage (the kit's block), each destination
// file aimed at the device checked first.
void write_checked_file_send_block(SummaryWriter& writer, const DeviceBase& device,
                                   const std::vector<SharedPtr<ActivityBase>>& activities, uint2 list_id,
                                   uint2 storage_id);

// Where a model keeps its identity: the Pelgram address, the three
// security codes, the encryption key, the station's name and the router.
struct IdentityIds {
    uint2 address, codes, key, station, router;
};

// The address (uint16), the codes (three uint16), the key and the station's
// name (a device without a station fails naming the device), all ones for
// a router (else 0, unsigned 32-bit).
void write_identity(SummaryWriter& writer, const DeviceBase& device, bool router, const IdentityIds& ids);
// The KV9's: 3, 4, 96, 2, 5, then 51, 53, 52 the Ethernet interface's
// address, net mask and gateway.
void write_identity(SummaryWriter& writer, const DeviceBase& device, bool router, const IpInterface& ethernet);

// Where a model keeps its Wi-Fi settings, added in this order.
struct WifiSettingIds {
    uint2 configuration, ssid, password, address, net_mask, gateway, eap_user, eap_password, eap_method;
};
// The configuration, the texts, and the EAP method (PEAP 4, TTLS 2, any
// other left at its default).
void write_wifi_block(SummaryWriter& writer, const WifiInterface& wifi, const WifiSettingIds& ids);
// The KV9's: 257 configuration, 268 SSID, 267 password, 196 address, 198
// net mask, 197 gateway, 265 EAP user, 266 EAP password, 263 EAP method.
void write_wifi_block(SummaryWriter& writer, const WifiInterface& wifi);

// A built-in or attached cell modem's settings from the cellular interface,
// added in the order given: on 1 (signed 32-bit), the access point name,
// PPP user name and password, and the power-on time, on duration and
// repeat cycle into components 0 to 2 of schedule.
struct CellModemIds {
    uint2 on, apn, user, password, schedule;
};
void write_cell_modem_block(SummaryWriter& writer, const Gx800Interface& cell, const CellModemIds& ids,
                            std::initializer_list<uint2> order);

// A port's bottom layer and its Pelgram layer (the second), checked.
const ProtocolStackMember& port_bottom(const ProtocolStack* port);
const ProtocolStackMember& port_pelgram(const ProtocolStack* port);
bool layer_in_use(const ProtocolStackMember& layer);
// The rate of a serial layer: an RS-232 layer's own, an RS-485 layer's
// bus's lowest, a QR I/O layer's ME rate; 0 for another kind.
int4 serial_rate(const ProtocolStackMember& layer);

// The Pelgram group of a port whose Pelgram layer is in use: beacon,
// verify and neighbours added in this order, the intervals in seconds
// (unsigned 32-bit), the compact neighbour list while constrained, and the
// layer's largest packet size lowering the limit.
void write_pelgram_group(SummaryWriter& writer, const DeviceBase& device, const ProtocolStack& port, uint2 beacon,
                         uint2 verify, uint2 neighbours, PacketLimit& limit);

// A serial port row: while its Pelgram layer is in use the group, then the
// mode setting (added after the group, the value unsigned 32-bit) and the
// port's rate into the baud setting (signed 32-bit); while not, 0 into the
// baud setting when the row says so. 0 for a setting: the row has none. A
// missing port (the variant lacks it) writes nothing.
struct SerialRow {
    const ProtocolStack* port;
    uint2 beacon, verify, neighbours;
    uint2 mode;
    uint4 mode_value;
    uint2 baud;
    bool zero_when_unused;
};
void write_serial_rows(SummaryWriter& writer, const DeviceBase& device, std::initializer_list<SerialRow> rows,
                       PacketLimit& limit);

// A port that carries PPP or the modem, with its code in the PPP setting
// and the rate (and mode) settings of its connector that the carrier sets:
// 0 when none.
struct CarrierRow {
    const ProtocolStack* port;
    uint4 code;
    uint2 baud;
    uint2 mode;
};
// The PPP setting: over the modem while its layer is in use (the first
// linked modem port's code, the modem's PPP user name and password; its
// connector's baud := modem_rate and mode := 0), else over PPP while that
// layer is in use (the first linked PPP port's code and the PPP values;
// baud := the connector's rate and mode := 0), else code 0.
void write_carrier_block(SummaryWriter& writer, uint2 id, const ProtocolStackMember& cell_layer,
                         const Gx800Interface& cell, std::initializer_list<CarrierRow> cell_rows,
                         const ProtocolStackMember& ppp_layer, const PPPInterface& ppp,
                         std::initializer_list<CarrierRow> ppp_rows, int4 modem_rate = 115200,
                         const PppComponents& at = {});

} // namespace Tev::Rezevud
