/*
 * Turns the bridge and configuration texts into sets of enable flags, and moves addresses and port
 * numbers between settings and the client rows. Both enable functions first reduce the
 * configuration to a PortMode, which a bridge that is on forces to other, and then derive the
 * flags from that mode. rule_text yields the text those functions compare, while write_typed_text
 * and typed_text carry the text a user types and reads. Nothing is remembered between calls:
 * writes land directly in the settings passed in, and a value refused there comes back from
 * write_client_rows as an entry in its result.
 */
#include "apps/tunevo/devices/links/core/port_rules.h"

#include "tunevo/settingcomp/comp_ipaddr.h"

#include <algorithm>
#include <cctype>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace DevYv {

namespace {

// The sizes are compared first because this form of std::equal takes no end for b and would run
// past a shorter one. The casts matter as well: std::tolower is undefined for a negative char.
bool same_text(const std::string& a, const char* b)
{
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// With the bridge on every comparison with a configuration counts as false.
PortMode mode_unless_bridged(const std::string& bridge, const std::string& configuration)
{
    return is_enable(bridge) ? PortMode::other : port_mode(configuration);
}

bool server_mode(PortMode mode) { return mode == PortMode::modbus_gateway || mode == PortMode::tcp_serial_server; }

} // namespace

PortMode port_mode(const std::string& configuration)
{
    static const std::pair<const char*, PortMode> known[] = {
        {"Pelgram", PortMode::pelgram},
        {"Disable", PortMode::disable},
        {"MODBUS/TCP gateway", PortMode::modbus_gateway},
        {"TCP Serial Server", PortMode::tcp_serial_server},
        {"TCP Serial Client", PortMode::tcp_serial_client},
    };
    for (const auto& [text, mode] : known)
        if (same_text(configuration, text))
            return mode;
    return PortMode::other;
}

QrioEnables qrio_enables(const std::string& bridge, const std::string& configuration)
{
    const bool bridged = is_enable(bridge);
    const PortMode mode = mode_unless_bridged(bridge, configuration);
    QrioEnables enables{};
    enables.configuration = !bridged;
    enables.service_port = server_mode(mode);
    // The bridge needs its own test here: it turns the mode into other, which also differs from
    // disable, so the second condition alone would leave the address on.
    enables.sdc_address = !bridged && mode != PortMode::disable;
    enables.beacon = mode == PortMode::pelgram;
    enables.verify = mode == PortMode::pelgram;
    enables.modbus_timeout = server_mode(mode);
    return enables;
}

Rs232Enables rs232_enables(const Rs232Inputs& inputs)
{
    const bool bridged = is_enable(inputs.bridge);
    const PortMode mode = mode_unless_bridged(inputs.bridge, inputs.configuration);
    const bool pelgram = mode == PortMode::pelgram;
    const bool client = mode == PortMode::tcp_serial_client;
    Rs232Enables enables{};
    enables.configuration = !bridged;
    // Tested against the bridge for the same reason as sdc_address in qrio_enables. The flags
    // below need no such test, since they ask for particular modes that a bridged port never has.
    enables.baud_rate = !bridged && mode != PortMode::disable;
    enables.service_port = server_mode(mode);
    enables.beacon = pelgram;
    enables.verify = pelgram;
    enables.modbus_timeout = server_mode(mode);
    enables.client_address = client && inputs.has_client_address;
    enables.client_port = client && inputs.has_client_port;
    enables.neighbours = pelgram;
    enables.add = pelgram && inputs.add_allowed;
    enables.remove = pelgram && inputs.remove_allowed;
    return enables;
}

std::string rule_text(const Tev::Tunevo::Setting* setting)
{
    if (setting == nullptr || setting->size() == 0)
        return std::string();
    // Just the kind of the result is used; the options it lists play no part.
    if (choice_options(*setting->get_component(0), 255).kind == ChoiceOptions::enumeration) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        setting->format_component(out, 0, true);
        return out.str();
    }
    return std::string(setting->get_component(0)->get_formatted().view());
}

void write_typed_text(Tev::Tunevo::Setting& setting, const StrAsc& text)
{
    if (setting.size() == 0)
        return;
    if (dynamic_cast<const Tev::Tunevo::SettingComp::CompIpAddr*>(setting.get_component(0).get_rep()))
        setting.read_component_formatted_str(text, 0, true);
    else
        setting.set_comp_value(text, 0, true);
}

StrAsc typed_text(const Tev::Tunevo::Setting& setting)
{
    if (setting.size() == 0)
        return StrAsc();
    std::ostringstream shown;
    // A new stream takes the global locale, which may group digits and show 6785 as 6,785; the
    // classic locale keeps the text plain.
    shown.imbue(std::locale::classic());
    setting.format_component(shown, 0, true);
    return StrAsc(shown.str().c_str());
}

ClientRowView client_row_view(const ClientRowSettings& row)
{
    // The enabled flags follow the pointers alone, so a port setting without components is shown
    // enabled with the default port.
    ClientRowView view{StrAsc(), default_client_port, row.address != nullptr, row.port != nullptr};
    if (row.address != nullptr)
        view.address = typed_text(*row.address);
    if (row.port != nullptr && row.port->size() != 0)
        view.port = row.port->get_component(0)->get_uint4();
    return view;
}

std::vector<ClientRowRefusal> write_client_rows(const std::array<ClientRowSettings, client_row_count>& rows,
                                                 const std::array<ClientRowInput, client_row_count>& inputs)
{
    std::vector<ClientRowRefusal> refused;
    for (uint4 index = 0; index < client_row_count; ++index) {
        const ClientRowSettings& row = rows[index];
        if (row.address != nullptr) {
            // Address and port have separate try blocks, so a refused address does not keep the
            // same row's port from being written.
            try {
                write_typed_text(*row.address, inputs[index].address);
            } catch (const std::exception& error) {
                refused.push_back({index, true, StrAsc(error.what())});
            }
        }
        if (row.port != nullptr && row.port->size() != 0) {
            try {
                const int8 port = inputs[index].port;
                // Checked before the cast, which would otherwise wrap: 4294967296 would be written
                // as 0 and -1 as 4294967295. The exception is caught just below and becomes a
                // refusal like one from the setting itself.
                if (port < 0 || port > int8(0xFFFFFFFF))
                    throw std::out_of_range("port out of range");
                row.port->get_component(0)->set_uint4(uint4(port));
            } catch (const std::exception& error) {
                refused.push_back({index, false, StrAsc(error.what())});
            }
        }
    }
    return refused;
}

} // namespace DevYv
