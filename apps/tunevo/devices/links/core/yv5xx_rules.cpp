/*
 * Translates panel keys into device setting identifiers, suggests a Wi-Fi channel from a scan,
 * checks settings against each other and builds the texts the panel shows. A setting lookup runs
 * from link key to panel key, through the device-type test, to a table of key, major version and
 * identifier. The check walks numbered steps that add warnings and switch controls; a later step
 * overrides an earlier one for the same control. Apart from constant tables, the code here keeps
 * nothing between calls, so each result depends on the arguments and the string tables.
 */
#include "apps/tunevo/devices/links/core/yv5xx_rules.h"

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "foundation/base64.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <locale>
#include <sstream>

namespace DevYv {

using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;
using Tev::Tunevo::Setting;

namespace yv5xx_detail {

// Key and identifier; both majors share them, major 2 adds the last six.
struct KeyId {
    uint4 key;
    uint2 id;
};
// The client addresses (keys 14 to 17) and client ports (18 to 21) alternate in the identifiers:
// key 15 is 21 and its port, key 19, is 22. An identifier therefore cannot be had by adding an
// offset to a key.
constexpr KeyId shared_keys[] = {
    {1, 2},   {2, 4},   {3, 8},   {4, 10},  {5, 11},  {6, 12},  {7, 13},  {8, 14},  {9, 15},  {10, 16}, {11, 17},
    {12, 18}, {14, 19}, {15, 21}, {16, 23}, {17, 25}, {18, 20}, {19, 22}, {20, 24}, {21, 26}, {23, 27}, {24, 28},
    {25, 29}, {26, 32}, {27, 33}, {28, 34}, {29, 35}, {30, 36}, {31, 37}, {32, 39}, {33, 40}, {34, 49}, {35, 50},
    {36, 80}, {37, 81}, {38, 82}, {39, 83}, {40, 85}, {41, 86}, {42, 87}, {43, 88}, {44, 90}, {45, 91},
};
// These rows are entered for major 2 only. The identifiers do not rise with the keys at the end:
// 50 is 73, 51 is 70.
constexpr KeyId major2_keys[] = {{46, 60}, {47, 61}, {48, 64}, {49, 65}, {50, 73}, {51, 70}};

constexpr std::size_t shared_count = sizeof(shared_keys) / sizeof(shared_keys[0]);
constexpr std::size_t major2_count = sizeof(major2_keys) / sizeof(major2_keys[0]);

// Built on the first call and shared by later ones; C++ guarantees that the two statics are
// initialised once even with several threads. The row array is deliberately not deleted, so it
// stays valid as long as the table.
const SettingIdTable& key_table()
{
    static const auto* rows = [] {
        // Room for 43 shared rows twice, 6 rows of major 2 and the end row: 2 * 43 + 6 + 1 = 93.
        // The loops below write without a bounds check, so another loop needs its count added
        // here.
        auto* made = new SettingIdRow[2 * shared_count + major2_count + 1];
        std::size_t at = 0;
        for (const auto& row : shared_keys)
            made[at++] = {row.key, 1, row.id};
        for (const auto& row : shared_keys)
            made[at++] = {row.key, 2, row.id};
        for (const auto& row : major2_keys)
            made[at++] = {row.key, 2, row.id};
        // The table receives only a pointer, no length, so this row has to come last to mark where
        // the rows stop.
        made[at] = {DeploymentKit::table_end, 0, DeploymentKit::no_setting_id};
        return made;
    }();
    static const SettingIdTable table(rows);
    return table;
}

std::string yv5xx_lowered(const std::string& text)
{
    std::string result = text;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a non-ASCII byte can have.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

// Both sides are lowered, so the literal may be written in mixed case, as "Create Ad-hoc Open" is
// below.
bool yv5xx_same_text(const std::string& text, const char* literal) { return yv5xx_lowered(text) == yv5xx_lowered(literal); }

StrAsc yv5xx_text(uint4 id) { return yv5xx_strings().get_string(id); }

} // namespace yv5xx_detail

using namespace yv5xx_detail;

uint2 yv5xx_setting_id(uint4 key, uint1 major)
{
    // Key 0 means that no key was found, and the end marker is a row of the table itself; neither
    // may reach the search as if it were a real key.
    if (key == 0 || key == DeploymentKit::table_end)
        return DeploymentKit::no_setting_id;
    return key_table().find(key, major);
}

bool yv5xx_key_applies(uint4 key, uint2 device_type)
{
    // The range test relies on the Wi-Fi keys being consecutive in the enum. Key 45, the scan
    // results, lies outside it and applies to every device type.
    if (key >= yk_wifi_configuration && key <= yk_wifi_status)
        return device_type == yv580_device_type;
    return true;
}

// Resolves in two stages: the link key becomes a panel key, where 0 stands for none, then the
// panel key becomes an identifier. For example 1051 is the panel's own key 51, which gives 70 at
// major 2 and no identifier at major 1.
uint2 yv5xx_link_setting_id(uint4 link_key, uint1 major, uint2 device_type)
{
    uint4 key = 0;
    if (link_key >= yv5xx_own_keys) {
        key = link_key - yv5xx_own_keys;
    } else if (link_key >= key_client_address_first && link_key < key_client_address_first + 4) {
        // The offset within the group of four carries over: the third client address becomes key
        // 14 + 2 = 16, identifier 23.
        key = yk_client_address_first + (link_key - key_client_address_first);
    } else if (link_key >= key_client_port_first && link_key < key_client_port_first + 4) {
        key = yk_client_port_first + (link_key - key_client_port_first);
    } else {
        // Link keys with a single counterpart whatever the major version. A link key missing here
        // leaves key at 0 and so ends as no setting.
        static const std::pair<uint4, uint4> keys[] = {
            {key_bridge_mode, yk_bridge_mode},
            {key_admin_password, yk_admin_password},
            {key_serial_number, yk_serial_number},
            {key_os_version, yk_os_version},
            {key_dhcp, yk_dhcp},
            {key_ip_address, yk_ip_address},
            {key_netmask, yk_netmask},
            {key_gateway, yk_gateway},
            {key_dns, yk_dns},
            {key_wifi_status, yk_wifi_status},
            {key_wifi_configuration, yk_wifi_configuration},
            {key_network_name, yk_ssid},
            {key_wifi_password, yk_wifi_password},
            {key_rs232_configuration, yk_rs232_configuration},
            {key_rs232_service_port, yk_rs232_service_port},
            {key_rs232_baud_rate, yk_rs232_baud_rate},
            {key_rs232_beacon, yk_rs232_beacon},
            {key_rs232_verify, yk_rs232_verify},
            {key_rs232_neighbours, yk_rs232_neighbours},
            {key_rs232_modbus_timeout, yk_rs232_modbus_timeout},
            {key_serial_client_address, yk_serial_client_address},
            {key_serial_client_port, yk_serial_client_port},
            {key_qrio_configuration, yk_qrio_configuration},
            {key_qrio_service_port, yk_qrio_service_port},
            {key_qrio_sdc_address, yk_qrio_sdc_address},
            {key_qrio_beacon, yk_qrio_beacon},
            {key_qrio_verify, yk_qrio_verify},
            {key_qrio_modbus_timeout, yk_qrio_modbus_timeout},
            {key_pelgram_address, yk_pelgram_address},
            {key_pelgram_service_port, yk_pelgram_port},
            {key_pelgram_password, yk_pelgram_password},
            {key_telnet, yk_telnet},
            {key_icmp, yk_icmp},
        };
        // Handled apart from the pairs because the major version decides: key 9 (identifier 15) at
        // major 1, otherwise key 50 (identifier 73 at major 2).
        if (link_key == key_network_status)
            // The status line of major version 1 became the status setting.
            key = major == 1 ? yk_status_v1 : yk_status_v2;
        for (const auto& [from, to] : keys)
            if (from == link_key)
                key = to;
    }
    // The device type is tested on the panel key, so a Wi-Fi setting is refused for other devices
    // even though the table has a row for it.
    if (key == 0 || !yv5xx_key_applies(key, device_type))
        return DeploymentKit::no_setting_id;
    return yv5xx_setting_id(key, major);
}

// Index 0 leaves only the password on, index 1 only turns the password off, and index 2 allows
// everything and also tests the password as a WEP key. The low-power fields further need a
// low-power index other than 1.
Yv5xxWifiRules yv5xx_wifi_rules(int configuration, int low_power, const std::string& password)
{
    return {configuration != 1, configuration != 0, configuration != 0 && low_power != 1,
            configuration == 2 && !Tev::valid_wep_password(StrAsc(password.c_str()))};
}

std::vector<HeardNetwork> heard_networks(const Setting& scan_results)
{
    std::vector<HeardNetwork> heard;
    // A repeat starts with the network's name; its signal and channel follow.
    const uint4 per_repeat = uint4(scan_results.get_desc().get_components().size());
    // Fewer than three components means there is no signal and channel to read. It also rules out
    // a step of 0, with which the loop below would never advance.
    if (per_repeat < 3)
        return heard;
    // Testing k + 2 drops an incomplete last repeat: with three components and a size of 7, the
    // repeats at 0 and 3 are read and the one at 6 is not.
    for (uint4 k = 0; k + 2 < scan_results.size(); k += per_repeat) {
        // The try sits inside the loop so that one bad repeat is skipped and those after it are
        // still read.
        try {
            // The narrowing restores the sign of a 16-bit value: 65469 becomes -67.
            const int signal = int(int2(scan_results.get_comp_int4(k + 1)));
            const int channel = int(scan_results.get_comp_int4(k + 2));
            heard.push_back({signal, channel});
        } catch (const std::exception&) {
            // A repeat that does not hold two numbers tells nothing.
        }
    }
    return heard;
}

// Takes the strongest signal per channel, averages it over neighbouring channels, since Wi-Fi
// channels overlap, and picks the lowest average. A single network at -60 on channel 1 gives
// averages of -100, -105 and -108 for channels 1 to 3 and -120 from channel 4 on, so 4 is
// suggested.
ChannelSuggestion suggest_channel(const std::vector<HeardNetwork>& heard)
{
    ChannelSuggestion result;
    // Every channel starts as silent, which lets std::max work without a special case and keeps a
    // signal weaker than -120 from lowering the value.
    result.strongest.fill(silent_signal);
    for (const auto& network : heard)
        if (network.channel >= first_channel && network.channel <= last_channel) {
            double& strongest = result.strongest[std::size_t(network.channel - first_channel)];
            strongest = std::max(strongest, double(network.signal));
        }
    double best = 0;
    for (int c = first_channel; c <= last_channel; ++c) {
        double sum = 0;
        int count = 0;
        // The window is cut off at both ends, so channel 1 averages three channels, channel 2 four
        // and channel 3 five. Dividing by the actual count keeps the edge channels comparable.
        for (int d = std::max(first_channel, c - 2); d <= std::min(last_channel, c + 2); ++d) {
            sum += result.strongest[std::size_t(d - first_channel)];
            ++count;
        }
        const double average = sum / count;
        result.average[std::size_t(c - first_channel)] = average;
        // The first channel always sets best, so its initial 0 is never compared. The strict
        // comparison keeps the lower channel on a tie, and an empty scan yields channel 1.
        if (c == first_channel || average < best) {
            best = average;
            result.channel = c;
        }
    }
    return result;
}

StrAsc channel_cell(double signal)
{
    std::ostringstream out;
    // The classic locale keeps the digits free of the user's separators. Streaming prints -67.0 as
    // "-67", where std::to_string would add six decimals.
    out.imbue(std::locale::classic());
    out << signal;
    return StrAsc(out.str().c_str());
}

// Writes one table row of channel names, the suggested one highlighted, and below it a row of the
// strongest signals in the same order, so the columns line up.
StrAsc channel_page_html(const ChannelSuggestion& suggestion)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "<table><tr>";
    for (int c = first_channel; c <= last_channel; ++c) {
        if (c == suggestion.channel)
            out << "<td><font color=\"blue\"><b>CH" << c << "</b></font></td>";
        else
            out << "<td>CH" << c << "</td>";
    }
    out << "</tr><tr>";
    for (int c = first_channel; c <= last_channel; ++c) {
        const double strongest = suggestion.strongest[std::size_t(c - first_channel)];
        out << "<td>";
        // A channel still at the silent value gets an empty cell, not "-120"; the cell itself must
        // stay so that later signals keep their column.
        if (strongest > silent_signal)
            out << channel_cell(strongest).c_str();
        out << "</td>";
    }
    out << "</tr></table>";
    const std::string channel = std::to_string(suggestion.channel);
    out << "<b>" << yv5xx_strings().format(yv5xx_channel_selected, {channel.c_str()}).c_str() << "</b>";
    out << yv5xx_text(yv5xx_channel_help).c_str();
    return StrAsc(out.str().c_str());
}

// Runs its steps in a fixed order that callers can see: warnings are shown in the order they are
// added, and step 6 must come last to have the final word on the controls. Any warning makes
// passed() false.
Yv5xxCheck check_yv5xx(const Yv5xxCheckInputs& in)
{
    Yv5xxCheck check;
    // Assigning through the map lets a later call replace an earlier decision. A control that no
    // step names has no entry at all.
    auto set = [&check](std::initializer_list<int> ids, bool enabled) {
        for (int id : ids)
            check.enables[id] = enabled;
    };
    auto& warnings = check.warnings;

    // 1. The bridge turns the network and port controls off.
    const bool bridge = is_enable(in.bridge);
    set({8415, 8416, 8417, 8418, 8419, 8420, 8421, 8438, 8439, 8440, 8441, 8442, 8447, 8448, 8449, 8450, 8451,
         8443, 8444, 8445, 8453, 8454, 8455, 8456, 8457, 8458, 8460, 8461, 8462, 8463, 8464, 8465, 8467, 8468,
         8469, 8470, 8471, 8472, 8473, 8474},
        !bridge);

    // 2. The catalogue's own rules.
    warnings.insert(warnings.end(), in.catalogue_messages.begin(), in.catalogue_messages.end());

    // 3. The administrative password and its confirmation.
    if (in.admin_password != in.admin_confirm)
        warnings.push_back(yv5xx_text(yv5xx_admin_mismatch));

    // With the bridge on, step 1 has already turned these controls off and none of their values
    // are checked. The Wi-Fi controls are not in that list, so step 5 runs either way.
    if (!bridge) {
        struct Service {
            StrAsc name;
            uint4 port;
        };
        // The Pelgram server takes part in the port comparison whatever the serial configurations
        // are; the serial servers join further down when selected. Three services on one port give
        // three warnings, one for each pair.
        std::vector<Service> services{{yv5xx_text(yv5xx_pelgram_server), in.pelgram_port}};
        if (in.pelgram_password != in.pelgram_confirm)
            warnings.push_back(yv5xx_text(yv5xx_pelgram_mismatch));

        // Addresses: an ad-hoc network the device creates needs fixed ones.
        const bool dhcp = is_enable(in.dhcp);
        const bool ad_hoc = in.has_wifi && (yv5xx_same_text(in.wifi_configuration, "Create Ad-hoc Open") ||
                                            yv5xx_same_text(in.wifi_configuration, "Create Ad-hoc WEP"));
        // Creating an ad-hoc network makes the address fields editable and checked even while DHCP
        // is on.
        const bool fixed = !dhcp || ad_hoc;
        set({8416, 8417, 8418}, fixed);
        if (fixed)
            for (std::size_t i = 0; i < 3; ++i)
                if (!in.address_valid[i])
                    warnings.push_back(yv5xx_strings().format(yv5xx_address_invalid, {in.address_names[i].c_str()}));
        // The comparison of address, mask and gateway is narrower than the validity test above: it
        // is left out for an ad-hoc network. A result that is neither of the two zero cases is
        // reported as an unreachable gateway.
        if (!dhcp && !ad_hoc)
            for (uint4 text : check_general("disable", in.ip, in.mask, in.gateway))
                warnings.push_back(yv5xx_text(text == general_host_zero      ? yv5xx_host_zero
                                           : text == general_network_zero ? yv5xx_network_zero
                                                                          : yv5xx_gateway_unreachable));

        // RS-232.
        const std::string rs232 = yv5xx_lowered(in.rs232_configuration);
        // An unrecognised text makes all the RS-232 mode flags false, so the controls that depend
        // on the mode stay off.
        const bool rs232_known = rs232 == "pelgram" || rs232 == "tcp serial server" || rs232 == "tls serial server" ||
                                 rs232 == "modbus/tcp gateway" || rs232 == "tcp serial client";
        const bool rs232_server =
            rs232 == "tcp serial server" || rs232 == "tls serial server" || rs232 == "modbus/tcp gateway";
        set({8441, 8442, 8447, 8448, 8449, 8450, 8451}, rs232 == "pelgram");
        set({8440}, rs232_known);
        set({8439}, rs232_server);
        // Only the server modes listen on this port. In the "tcp serial client" mode it is not
        // entered, so it cannot clash.
        if (rs232_server)
            services.push_back({yv5xx_text(yv5xx_rs232_server), in.rs232_port});
        // The warning depends on the mode alone, so the check does not pass while the TLS server
        // is selected.
        if (rs232 == "tls serial server")
            warnings.push_back(yv5xx_text(yv5xx_rs232_tls));
        set({8443}, rs232 == "modbus/tcp gateway");
        set({8444, 8445}, rs232 == "tcp serial client");

        // QR I/O.
        const std::string qrio = yv5xx_lowered(in.qrio_configuration);
        // QR I/O has no client mode, unlike RS-232; apart from "pelgram", the modes tested here
        // are servers.
        const bool qrio_server =
            qrio == "tcp serial server" || qrio == "tls serial server" || qrio == "modbus/tcp gateway";
        set({8456, 8457}, qrio == "pelgram");
        set({8454}, qrio_server);
        set({8455}, qrio_server || qrio == "pelgram");
        if (qrio_server)
            services.push_back({yv5xx_text(yv5xx_qrio_server), in.qrio_port});
        if (qrio == "tls serial server")
            warnings.push_back(yv5xx_text(yv5xx_qrio_tls));
        set({8458}, qrio == "modbus/tcp gateway");

        // Every pair of services on one port.
        for (std::size_t i = 0; i < services.size(); ++i)
            for (std::size_t j = i + 1; j < services.size(); ++j)
                if (services[i].port == services[j].port)
                    warnings.push_back(
                        yv5xx_strings().format(yv5xx_port_clash, {services[i].name.c_str(), services[j].name.c_str()}));
    }

    // 5. Wi-Fi.
    if (in.has_wifi) {
        const auto rules = yv5xx_wifi_rules(in.wifi_configuration_index, in.low_power_index, in.wifi_password);
        set({8429, 8430}, rules.password);
        set({8431, 8432}, rules.channel);
        set({8435, 8436}, rules.low_power);
        if (rules.wep_invalid)
            warnings.push_back(yv5xx_text(yv5xx_wep_invalid));
    }

    // 6. Controls whose settings this device does not have.
    if (!in.has_dns)
        set({8419, 8420, 8421}, false);
    // Being last, this overrides the mode: "modbus/tcp gateway" turned 8443 on above, and it goes
    // off again if the device lacks the setting.
    if (!in.has_rs232_modbus)
        set({8443}, false);
    if (!in.has_serial_client)
        set({8444, 8445}, false);
    if (!in.has_qrio_modbus)
        set({8458}, false);
    return check;
}

// Reuses the whole check on a copy whose other sources of warnings are silenced, so the two can't
// drift apart in wording or order.
std::vector<StrAsc> yv5xx_service_warnings(const Yv5xxCheckInputs& inputs)
{
    std::vector<StrAsc> found;
    if (is_enable(inputs.bridge))
        return found;
    // Only the TLS and clash warnings of the whole check, in its order.
    Yv5xxCheckInputs quiet = inputs;
    // Equal pairs of passwords raise no mismatch.
    quiet.admin_confirm = quiet.admin_password;
    quiet.pelgram_confirm = quiet.pelgram_password;
    // DHCP on together with no Wi-Fi means no fixed addresses, which skips both address checks;
    // having no Wi-Fi also skips the WEP test.
    quiet.dhcp = "enable";
    quiet.has_wifi = false;
    quiet.catalogue_messages.clear();
    return check_yv5xx(quiet).warnings;
}

// Works in two passes, first dropping tags, then squeezing spaces, because removing a tag can
// bring two spaces together. "<b>Port</b>", a line break and " in use" become "Port in use".
// Entities such as &amp; are left as they are.
StrAsc plain_message(const StrAsc& html)
{
    std::string text;
    bool in_tag = false;
    for (char c : std::string(html.c_str())) {
        if (c == '<')
            in_tag = true;
        else if (c == '>')
            in_tag = false;
        else if (!in_tag)
            text += c == '\n' ? ' ' : c;
    }
    std::string squeezed;
    for (char c : text)
        if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' '))
            squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ')
        squeezed.pop_back();
    return StrAsc(squeezed.c_str());
}

StrAsc warning_block(const std::vector<StrAsc>& warnings)
{
    // The empty result matters: help_with_warnings takes a length of 0 as nothing to insert.
    if (warnings.empty())
        return StrAsc();
    std::string block = "<font color=\"red\"><hr>";
    for (const auto& warning : warnings) {
        block += warning.c_str();
        block += "<br>";
    }
    block += "<hr></font><br>";
    return StrAsc(block.c_str());
}

StrAsc help_with_warnings(const StrAsc& help, const StrAsc& block)
{
    std::string text(help.c_str());
    if (block.length() == 0)
        return help;
    // The search is exact, so a body tag with attributes or in capitals counts as missing and the
    // block goes to the start. The 6 below is the length of "<body>".
    const auto body = text.find("<body>");
    if (body == std::string::npos)
        text.insert(0, block.c_str());
    else
        text.insert(body + 6, block.c_str());
    return StrAsc(text.c_str());
}

// Ranges 1 to 5 and 9 to 9 give "(1,5)(9,9)"; a range of one number still shows both ends, and no
// ranges give an empty text.
StrAsc range_pairs_text(const Tev::RangeList& ranges)
{
    std::string text;
    for (const auto& range : ranges)
        text += "(" + std::to_string(range.first) + "," + std::to_string(range.last) + ")";
    return StrAsc(text.c_str());
}

std::vector<uint4> yv5xx_poll_keys(const PollGate& gate)
{
    std::vector<uint4> keys;
    if (gate.modal_dialogs > 0 || !gate.has_manager || gate.cancelling)
        return keys;
    if (gate.wifi_status_shown)
        keys.push_back(yk_wifi_status);
    // With unsaved changes only the Wi-Fi status may be polled; the address settings, which the
    // user can edit, wait. With every flag but has_changes set, the order is 44, 6, 7, 8, 51, 50.
    if (!gate.has_changes) {
        keys.insert(keys.end(), {yk_ip_address, yk_netmask, yk_gateway});
        if (gate.has_dns)
            keys.push_back(yk_dns);
        if (gate.has_status_v2)
            keys.push_back(yk_status_v2);
    }
    return keys;
}

StrAsc yv5xx_status_text(const Setting* wifi_status, const Setting* status_v1, uint1 major, const Setting* status_v2)
{
    std::string text;
    if (wifi_status != nullptr) {
        text += setting_plain_text(*wifi_status).c_str();
        text += "\r\n";
    }
    if (status_v1 != nullptr && major == 1) {
        StrAsc first;
        // A setting without components is not formatted; its name and the colon still appear, with
        // nothing after them.
        if (status_v1->size() > 0)
            status_v1->format_component(first, 0);
        text += status_v1->get_desc().get_name().c_str();
        text += ": ";
        text += first.c_str();
        text += "\r\n";
    }
    // This part comes last and so gets no line ending of its own.
    if (status_v2 != nullptr)
        text += setting_plain_text(*status_v2).c_str();
    return StrAsc(text.c_str());
}

} // namespace DevYv
