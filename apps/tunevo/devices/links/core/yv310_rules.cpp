#include "apps/tunevo/devices/links/core/yv310_rules.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv310_texts.h"
#include "gui/core/address_text.h"

#include <cctype>
#include <string>
#include <utility>

namespace DevYv::Yv310 {

namespace yv310_rules_detail {

using DeploymentKit::SettingIdRow;

// Majors 1 and 2 differ only in the Telnet Password and the security code.
constexpr SettingIdRow id_rows[] = {
    {row_os_version, 1, 3}, {row_os_version, 2, 3},
    {row_wendrel_configuration, 1, 12}, {row_wendrel_configuration, 2, 12},
    {row_wendrel_server_port, 1, 13}, {row_wendrel_server_port, 2, 13},
    {row_wendrel_bridge_baud_rate, 1, 14}, {row_wendrel_bridge_baud_rate, 2, 14},
    {row_rs485_configuration, 1, 15}, {row_rs485_configuration, 2, 15},
    {row_rs485_baud_rate, 1, 16}, {row_rs485_baud_rate, 2, 16},
    {row_rs485_beacon, 1, 17}, {row_rs485_beacon, 2, 17},
    {row_rs485_verify, 1, 18}, {row_rs485_verify, 2, 18},
    {row_rs485_neighbours, 1, 19}, {row_rs485_neighbours, 2, 19},
    {row_rs485_server_port, 1, 20}, {row_rs485_server_port, 2, 20},
    {row_rs485_app_id, 1, 21}, {row_rs485_app_id, 2, 21},
    {row_qrio_configuration, 1, 22}, {row_qrio_configuration, 2, 22},
    {row_qrio_sdc_address, 1, 23}, {row_qrio_sdc_address, 2, 23},
    {row_qrio_beacon, 1, 24}, {row_qrio_beacon, 2, 24},
    {row_qrio_verify, 1, 25}, {row_qrio_verify, 2, 25},
    {row_qrio_server_port, 1, 26}, {row_qrio_server_port, 2, 26},
    {row_qrio_app_id, 1, 27}, {row_qrio_app_id, 2, 27},
    {row_rs232_configuration, 1, 28}, {row_rs232_configuration, 2, 28},
    {row_rs232_baud_rate, 1, 29}, {row_rs232_baud_rate, 2, 29},
    {row_rs232_beacon, 1, 30}, {row_rs232_beacon, 2, 30},
    {row_rs232_verify, 1, 31}, {row_rs232_verify, 2, 31},
    {row_rs232_neighbours, 1, 32}, {row_rs232_neighbours, 2, 32},
    {row_rs232_server_port, 1, 33}, {row_rs232_server_port, 2, 33},
    {row_rs232_app_id, 1, 34}, {row_rs232_app_id, 2, 34},
    {row_ethernet_port, 1, 35}, {row_ethernet_port, 2, 35},
    {row_ip_address, 1, 36}, {row_ip_address, 2, 36},
    {row_net_mask, 1, 37}, {row_net_mask, 2, 37},
    {row_default_gateway, 1, 38}, {row_default_gateway, 2, 38},
    {row_pelgram_address, 1, 39}, {row_pelgram_address, 2, 39},
    {row_tcp_server, 1, 42}, {row_tcp_server, 2, 42},
    {row_tcp_server_port, 1, 43}, {row_tcp_server_port, 2, 43},
    {row_tcp_client, 1, 44}, {row_tcp_client, 2, 44},
    {row_tcp_client_address, 1, 45}, {row_tcp_client_address, 2, 45},
    {row_tcp_client_port, 1, 46}, {row_tcp_client_port, 2, 46},
    {row_modbus_gateway, 1, 47}, {row_modbus_gateway, 2, 47},
    {row_telnet_password, 1, 48}, {row_telnet_password, 2, 49},
    {row_security_code, 1, 49}, {row_security_code, 2, 50},
    {DeploymentKit::table_end, 0, 0},
};

void set(Enables& out, std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        out[id] = on;
}

void merge(Enables& into, const Enables& later)
{
    for (const auto& [id, on] : later)
        into[id] = on;
}

const std::initializer_list<int> ip_list = {id_telnet_password, id_ip_address,  id_net_mask,
                                            id_default_gateway, id_tcp_server,  id_tcp_server_port,
                                            id_tcp_client,      id_tcp_client_address, id_tcp_client_port,
                                            id_modbus_gateway,  id_rs485_server_port,  id_rs232_server_port,
                                            id_qrio_server_port, id_wendrel_server_port};

std::string decimal(uint4 value) { return std::to_string(value); }

std::string range_part(const Tev::RangeList::Range& r)
{
    return r.first == r.last ? decimal(r.first) : decimal(r.first) + "-" + decimal(r.last);
}

const StrAsc& text(uint4 id) { return yv310_strings().get_string(id); }

StrAsc replaced(StrAsc pattern, const char* mark, const StrAsc& with)
{
    std::string s(pattern.view());
    const std::string m(mark);
    const auto at = s.find(m);
    if (at != std::string::npos)
        s.replace(at, m.size(), std::string(with.view()));
    return StrAsc(s);
}

} // namespace yv310_rules_detail

using namespace yv310_rules_detail;

const DeploymentKit::SettingIdTable& yv310_setting_ids()
{
    static const DeploymentKit::SettingIdTable table(id_rows);
    return table;
}

uint2 get_yv31x_setting_id(uint1 major, uint4 row) { return yv310_setting_ids().find(row, major); }

Enables server_rule(const Positions& p)
{
    return {{id_tcp_server_port, is_ip_enabled(p) && p.tcp_server == 0}};
}

Enables client_rule(const Positions& p)
{
    const bool on = is_ip_enabled(p) && p.tcp_client == 0;
    return {{id_tcp_client_address, on}, {id_tcp_client_port, on}};
}

Enables rs485_rule(const Positions& p)
{
    Enables out;
    set(out, {302, 303, 304, 305, 306, 308, 309, 310, 311, 312}, false);
    if (p.rs485 == 0)
        set(out, {302, 303, 304, 308, 309, 310, 311, 312}, true);
    else if (p.rs485 == 1 && is_ip_enabled(p))
        set(out, {305, 302}, true);
    else if (p.rs485 == 2)
        set(out, {306, 302}, true);
    return out;
}

Enables rs232_rule(const Positions& p)
{
    Enables out;
    set(out, {402, 403, 404, 405, 406, 408, 409, 410, 411, 412}, false);
    if (p.wendrel == 1)
        return out;
    if (p.rs232 == 0)
        set(out, {402, 403, 404, 408, 409, 410, 411, 412}, true);
    else if (p.rs232 == 1 && is_ip_enabled(p))
        set(out, {405, 402}, true);
    else if (p.rs232 == 2)
        set(out, {406, 402}, true);
    return out;
}

Enables qrio_rule(const Positions& p)
{
    Enables out;
    set(out, {502, 503, 504, 505, 506}, false);
    if (p.qrio == 0)
        set(out, {502, 503, 504}, true);
    else if (p.qrio == 1 && is_ip_enabled(p))
        set(out, {505, 502}, true);
    else if (p.qrio == 2)
        set(out, {506, 502}, true);
    return out;
}

Enables wendrel_rule(const Positions& p)
{
    Enables out;
    set(out, {602, 603}, false);
    if (p.wendrel == 0 && is_ip_enabled(p))
        out[602] = true;
    else if (p.wendrel == 1)
        out[603] = true;
    return out;
}

Enables rules_after_load(const Positions& p, bool has_telnet)
{
    Enables out;
    for (const auto& rule : {server_rule, client_rule, rs485_rule, rs232_rule, qrio_rule, wendrel_rule})
        merge(out, rule(p));
    set(out, {id_ip_address, id_net_mask, id_default_gateway}, is_ip_enabled(p));
    out[id_telnet_password] = has_telnet && is_ip_enabled(p);
    return out;
}

Enables rules_after_ethernet(const Positions& p, bool has_telnet)
{
    const bool ip = is_ip_enabled(p);
    Enables out;
    set(out, ip_list, ip);
    // Without its setting the Telnet Password stays off.
    if (!has_telnet)
        out[id_telnet_password] = false;
    merge(out, server_rule(p));
    merge(out, client_rule(p));
    if (p.rs485 == 1)
        set(out, {305, 302}, ip);
    else
        out[305] = false;
    if (p.rs232 == 1) {
        const bool on = ip && p.wendrel != 1;
        set(out, {405, 402}, on);
    } else {
        out[405] = false;
    }
    if (p.qrio == 1)
        set(out, {505, 502}, ip);
    else
        out[505] = false;
    out[602] = p.wendrel == 0 && ip;
    return out;
}

Enables rules_after_wendrel(const Positions& p)
{
    Enables out = wendrel_rule(p);
    set(out, {401, 402, 403, 404, 405, 408, 409, 410, 411, 412}, p.wendrel != 1);
    merge(out, rs232_rule(p));
    return out;
}

StrAsc range_text(const Tev::RangeList& ranges)
{
    std::string out;
    for (const auto& r : ranges) {
        if (!out.empty())
            out += ' ';
        out += range_part(r);
    }
    return StrAsc(out);
}

Tev::RangeList parse_range_text(std::string_view text)
{
    Tev::RangeList out;
    bool has_number = false;
    uint4 number = 0;
    bool has_open = false;
    uint4 open = 0;
    auto close = [&] {
        if (has_number && number != 0) {
            uint4 first = has_open ? open : number;
            uint4 last = number;
            if (last < first)
                std::swap(first, last);
            out.add_range(first, last);
            has_open = false;
        }
        has_number = false;
        number = 0;
    };
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isdigit(u)) {
            const uint8 next = uint8(number) * 10 + uint8(c - '0');
            number = next > Tev::RangeList::max_value ? Tev::RangeList::max_value : uint4(next);
            has_number = true;
        } else if (c == '-') {
            if (has_number) {
                open = number == 0 ? 1u : number;
                has_open = true;
            }
            has_number = false;
            number = 0;
        } else if (std::isspace(u)) {
            close();
        }
    }
    close();
    return out;
}

RangeButtons range_buttons(const Tev::RangeList& ranges, uint4 begin, uint4 end)
{
    if (end < begin)
        return {false, false};
    std::string candidate(range_text(ranges).view());
    if (!candidate.empty())
        candidate += ' ';
    candidate += range_part({begin, end});
    return {candidate.size() <= range_text_limit, ranges.overlaps(begin, end)};
}

std::optional<StrAsc> storable_range_text(const Tev::RangeList& ranges)
{
    StrAsc out = range_text(ranges);
    if (out.length() > range_text_limit)
        return std::nullopt;
    return out;
}

std::vector<StrAsc> check_yv31x(const CheckInputs& in)
{
    std::vector<StrAsc> out;
    const Positions& p = in.positions;
    for (const auto& address : in.addresses)
        // Nothing typed is no address to refuse; a part typed is.
        if (address.text.length() != 0 &&
            !Tev::Gui::check_ipv4_text(address.text.view(), Tev::Gui::AddressCheck::complete))
            out.push_back(DeploymentKit::page_message(text(text_invalid_address), address.setting_name));

    if (is_ip_enabled(p)) {
        struct Entry {
            uint4 name;
            int port;
        };
        std::vector<Entry> ports;
        if (p.rs485 == 1)
            ports.push_back({text_rs485_port_name, in.rs485_port});
        if (p.rs232 == 1)
            ports.push_back({text_rs232_port_name, in.rs232_port});
        if (p.qrio == 1)
            ports.push_back({text_qrio_port_name, in.qrio_port});
        if (p.wendrel == 0)
            ports.push_back({text_wendrel_port_name, in.wendrel_port});
        if (p.tcp_server == 0)
            ports.push_back({text_server_port_name, in.server_port});
        if (p.modbus_gateway == 0)
            ports.push_back({text_gateway_port_name, gateway_port});
        for (std::size_t i = 0; i < ports.size(); ++i)
            for (std::size_t j = i + 1; j < ports.size(); ++j)
                if (ports[i].port == ports[j].port)
                    out.push_back(StrAsc(std::string(text(ports[i].name).view()) +
                                         std::string(text(text_port_conflict).view()) +
                                         std::string(text(ports[j].name).view())));
        if (in.telnet_max && in.telnet_text.length() > *in.telnet_max)
            out.push_back(text(text_telnet_too_long));
    } else {
        if (p.rs485 == 1)
            out.push_back(text(text_rs485_needs_ip));
        if (p.rs232 == 1)
            out.push_back(text(text_rs232_needs_ip));
        if (p.qrio == 1)
            out.push_back(text(text_qrio_needs_ip));
        if (p.wendrel == 0)
            out.push_back(text(text_wendrel_needs_ip));
        if (p.tcp_server == 0)
            out.push_back(text(text_server_needs_ip));
        if (p.tcp_client == 0)
            out.push_back(text(text_client_needs_ip));
    }

    std::vector<std::pair<const char*, int>> ids;
    if (p.rs485 == 2)
        ids.emplace_back("RS-485", in.rs485_app_id);
    if (p.rs232 == 2)
        ids.emplace_back("RS-232", in.rs232_app_id);
    if (p.qrio == 2)
        ids.emplace_back("QR I/O", in.qrio_app_id);
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            if (ids[i].second == ids[j].second)
                out.push_back(replaced(replaced(text(text_duplicate_app_ids), "%1%", StrAsc(ids[i].first)), "%2%",
                                       StrAsc(ids[j].first)));
    return out;
}

StrAsc help_page(const StrAsc& help_text, const std::vector<StrAsc>& messages)
{
    return DeploymentKit::insert_messages(help_text, DeploymentKit::messages_block(messages));
}

} // namespace DevYv::Yv310
