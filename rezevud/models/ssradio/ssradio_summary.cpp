// The radios' configuration summaries in their two forms: the JX263A's and
// JX271's (one wired row, the radio's four values, intervals and the spaced
// neighbour list while stand-alone) and the six types' (power and retry
// parameter tables, the compact neighbour list). Each form is one function
// told by a small table of its families' differences.
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/ssradio/spread_spectrum_radio.h"

#include <string>

namespace Tev::Rezevud {

namespace {

// The spread-spectrum radios' settings (the JX263A form's descriptions 62
// and 67, the six-type form's 14 and 30), named as the descriptions name
// them.
namespace SsRadioSetting {
// Both forms write these. The numbers are the setting ids handed to the writer, so changing one
// changes the summary itself and not just a name.
inline constexpr uint2 active_interface = 0, sdc_address = 1, protocol_mode = 6, rs232_baud_rate = 7;
inline constexpr uint2 hop_sequence = 10, network_address = 17, pelgram_address = 25;
inline constexpr uint2 beacon_interval = 30, verify_interval = 31, allowed_neighbours = 33, me_baud_rate = 34;
// The JX263A form's.
inline constexpr uint2 rs232_parity = 3, rs232_stop_bits = 4, rs232_flow_control = 5, retry_level = 36,
                       power_mode = 37;
// The six-type form's.
inline constexpr uint2 standby_mode = 8, wake_up_interval = 9, retry_count = 13, retry_window = 14,
                       header_length = 18, listen_window = 19, retry_timeout = 24;
} // namespace SsRadioSetting

namespace V = SsRadioSetting;

} // namespace

namespace {

StrAsc number(int8 value)
{
    return StrAsc(std::to_string(value).c_str());
}

// The port of the family with the layer, its type id (0: none).
int4 port_of(const SpreadSpectrumRadio& radio, SsLayer layer, int4 qrio_mode = -1)
{
    // A negative mode matches every mode, so only the SDC lookups tell ports of one layer apart. A
    // port the table lists but this radio's type lacks is skipped. The resulting 0 may go straight
    // into is_linked, which answers false for a port that does not exist.
    for (const SsPort& port : radio.get_family().ports)
        if (port.layer == layer && (qrio_mode < 0 || port.qrio_mode == qrio_mode) &&
            radio.port(port.type_id) != nullptr)
            return port.type_id;
    return 0;
}

uint4 rs232_rate(const SpreadSpectrumRadio& radio, int4 type)
{
    // The cast yields null both for a missing port and for a link layer of another class. Either
    // way the rate becomes 0, which the code functions below turn into code 0.
    const auto* layer = dynamic_cast<const Rs232StackMember*>(radio.link_layer(type));
    return layer != nullptr ? layer->get_baud_rate() : 0;
}

int4 me_rate(const SpreadSpectrumRadio& radio, int4 type)
{
    const auto* layer = dynamic_cast<const QrioStackMember*>(radio.link_layer(type));
    return layer != nullptr ? layer->get_me_baud_rate() : 0;
}

// The SDC ports in the order they are tested, with the address each names.
struct SdcAddress {
    // Compared with the port table's qrio_mode.
    int4 mode;
    int4 address;
};
// The order is a priority: with modes 5 and 8 both linked, mode 5 is met first and address 8 is
// written.
constexpr SdcAddress sdc_addresses[] = {{3, 7}, {5, 8}, {8, 10}, {10, 11}};

int4 me_code(int4 rate)
{
    // Rates are rounded down to a step: 38400 and above give 2, 19200 gives 1, and 9600 or an
    // unknown rate of 0 gives 0.
    return rate >= 38400 ? 2 : rate >= 19200 ? 1 : 0;
}

PelgramStackMember& radio_pelgram(const SpreadSpectrumRadio& radio)
{
    // Callers use the result without a test, so a radio stack with no Pelgram layer ends the
    // summary with an exception rather than a null access.
    PelgramStackMember* pelgram = radio.pelgram_layer(radio.get_family().radio_stack);
    if (pelgram == nullptr)
        throw SharedPtrException<PelgramStackMember>();
    return *pelgram;
}

// ---- the JX263A and JX271 form ----

struct Jx263aForm {
    uint2 device_type;
    bool hop_last;          // 10 after the others, and not for the JX273
    // Read only when hop_last is set; the 0 in the other row is never compared.
    uint4 no_hop_type;
    int4 (*power_code)(int4 power_mode);
};

int4 jx263a_power_code(int4 power_mode)
{
    return power_mode == 1 ? 4 : power_mode == 2 ? 5 : 0;
}

const Jx263aForm& jx263a_form(const SpreadSpectrumRadio& radio)
{
    static const Jx263aForm jx263a{62, false, 0, jx263a_power_code};
    static const Jx263aForm jx271{67, true, 80, radio_power_mode_code};
    // The family is recognised by the address of its table, so this relies on jx271_family()
    // returning the same object each time. Every other family gets the first row.
    return &radio.get_family() == &jx271_family() ? jx271 : jx263a;
}

int4 jx263a_rs232_code(uint4 rate)
{
    // Highest first, because the first floor reached decides. A rate of 56000 passes over 115200
    // and 57600, stops at 38400 with i = 2 and gives 6 - 2 = 4; anything below 4800 gives 0.
    const uint4 floors[] = {115200, 57600, 38400, 19200, 9600, 4800};
    for (uint4 i = 0; i < 6; ++i)
        if (rate >= floors[i])
            return int4(6 - i);
    return 0;
}

} // namespace

// Lists the settings that apply, fills in the radio's own values, then picks one interface by the
// first linked port. The Pelgram role is settled last, since it does not depend on that choice
// alone: an attached radio may be managed.
SharedPtr<Tunevo::ConfigSummary> make_jx263a_form_summary(const SpreadSpectrumRadio& radio)
{
    const Jx263aForm& form = jx263a_form(radio);
    const RadioNetworkMember& layer = radio.radio_layer();
    SummaryWriter writer(radio, form.device_type, 0);
    // False only for type 80 in the jx271 row. The same flag guards both the listing of the
    // setting and its value, so the two must stay together.
    const bool hop = !form.hop_last || radio.get_type_code() != form.no_hop_type;
    if (form.hop_last) {
        writer.add({V::active_interface, V::protocol_mode, V::network_address, V::power_mode, V::retry_level});
        if (hop)
            writer.add(V::hop_sequence);
    } else {
        writer.add({V::active_interface, V::protocol_mode, V::hop_sequence, V::network_address, V::power_mode,
                    V::retry_level});
    }
    if (hop)
        writer.set_text(V::hop_sequence, 0, number(layer.get_hop_sequence()));
    writer.set_text(V::network_address, 0, number(layer.get_net_address()));
    writer.set_text(V::power_mode, 0, number(form.power_code(layer.get_power_mode())));
    const int4 retry = layer.get_retry_level();
    // Levels 1 to 3 pass unchanged; anything else, such as 4 or -1, is written as 0.
    writer.set_text(V::retry_level, 0, number(retry >= 1 && retry <= 3 ? retry : 0));

    const SdcAddress* sdc = nullptr;
    // The null test comes first, so once a port is found the later candidates are not looked up
    // and cannot replace it.
    for (const SdcAddress& candidate : sdc_addresses)
        if (sdc == nullptr && radio.is_linked(port_of(radio, SsLayer::sdc, candidate.mode)))
            sdc = &candidate;
    const int4 me_master = port_of(radio, SsLayer::me_master);
    const int4 rs232 = port_of(radio, SsLayer::rs232);
    // The order of the branches decides when several ports are linked: SDC, then ME master, RS-232
    // and USB. Exactly one branch runs, so active_interface gets a single value.
    if (sdc != nullptr) {
        writer.add(V::sdc_address);
        writer.set_text(V::active_interface, 0, "3");
        writer.set_text(V::sdc_address, 0, number(sdc->address));
    } else if (radio.is_linked(me_master)) {
        writer.add(V::me_baud_rate);
        writer.set_text(V::active_interface, 0, "5");
        writer.set_text(V::me_baud_rate, 0, number(me_code(me_rate(radio, me_master))));
    } else if (radio.is_linked(rs232)) {
        writer.add({V::rs232_baud_rate, V::rs232_parity, V::rs232_stop_bits, V::rs232_flow_control});
        writer.set_text(V::active_interface, 0, "1");
        writer.set_text(V::rs232_baud_rate, 0, number(jx263a_rs232_code(rs232_rate(radio, rs232))));
        // These three are fixed at 0 and not read from the RS-232 layer; only the baud rate
        // follows the link.
        for (uint2 id : {V::rs232_parity, V::rs232_stop_bits, V::rs232_flow_control})
            writer.set_text(id, 0, "0");
    } else if (radio.is_linked(port_of(radio, SsLayer::usb))) {
        writer.set_text(V::active_interface, 0, "7");
    } else {
        // None of the ports tested above is linked, so the radio itself is the active interface
        // and its Pelgram layer supplies the intervals.
        const PelgramStackMember& pelgram = radio_pelgram(radio);
        writer.add({V::verify_interval, V::beacon_interval, V::allowed_neighbours});
        const bool constrained = pelgram.is_constrained();
        // A constrained radio gets beacon interval 0 whatever its layer holds, and its neighbours
        // are listed below instead. The verify interval is written in both cases.
        writer.set_text(V::beacon_interval, 0, number(constrained ? 0 : seconds(pelgram.get_beacon_interval(false))));
        writer.set_text(V::verify_interval, 0, number(seconds(pelgram.get_verify_interval(false))));
        writer.set_text(V::active_interface, 0, "6");
        if (constrained)
            writer.set_list(V::allowed_neighbours,
                            format_ranges(neighbour_ranges(radio, radio.radio_stack(), true), NeighbourForm::spaced));
    }
    // True for a stand-alone radio and for an attached one that is managed. An attached, unmanaged
    // radio gets protocol mode 1 and no Pelgram address.
    if (radio.is_pelgram_node()) {
        writer.add(V::pelgram_address);
        writer.set_text(V::protocol_mode, 0, "2");
        writer.set_text(V::pelgram_address, 0, number(radio.get_pelgram_address()));
    } else {
        writer.set_text(V::protocol_mode, 0, "1");
    }
    return writer.get_summary();
}

namespace {

// ---- the six types' form ----

struct PowerParameters {
    // Each field is named after the id of the setting it fills: 8, 9, 18 and 19.
    int4 s8, s9, s18, s19;
};

// The four values belong together as one row per power mode. Modes other than 1 and 2 share the
// default row.
PowerParameters power_parameters(int4 power_mode)
{
    switch (power_mode) {
    case 1:
        return {4, 12, 20, 18};
    case 2:
        return {7, 82, 80, 78};
    default:
        return {0, 1, 50, 65535};
    }
}

struct RetryParameters {
    int4 s13, s14, s24;
};

// Level 1 has no case of its own and takes the default row, as does any unknown level. A stored 9
// therefore gives 3, 1 and 400 here, while the other form writes 0 for it.
RetryParameters retry_parameters(int4 retry_level)
{
    switch (retry_level) {
    case 0:
        return {0, 0, 65535};
    case 2:
        return {5, 2, 400};
    case 3:
        return {7, 3, 400};
    default:
        return {3, 1, 400};
    }
}

int4 six_type_rs232_code(uint4 rate)
{
    // Agrees with jx263a_rs232_code up to 38400 but stops there: 115200 gives 4 here and 6 in the
    // other form.
    return rate >= 38400 ? 4 : rate >= 19200 ? 3 : rate >= 9600 ? 2 : rate >= 4800 ? 1 : 0;
}

} // namespace

// Works like the other form, with three differences: power mode and retry level are spread over
// several settings, a plain ME port is tested as well, and the node role is gathered along the way
// instead of being asked of the radio at the end.
SharedPtr<Tunevo::ConfigSummary> make_six_type_form_summary(const SpreadSpectrumRadio& radio)
{
    // Type codes 49 to 51 are the ones with the USB port; the choice selects the device type 30
    // over 14.
    const bool usb_type = radio.get_type_code() >= 49 && radio.get_type_code() <= 51;
    SummaryWriter writer(radio, usb_type ? 30 : 14, usb_type ? 1 : 8);
    const RadioNetworkMember& layer = radio.radio_layer();
    writer.add({V::active_interface, V::protocol_mode, V::standby_mode, V::wake_up_interval, V::hop_sequence,
                V::retry_count, V::retry_window, V::network_address, V::header_length, V::listen_window,
                V::retry_timeout});
    writer.set_text(V::hop_sequence, 0, number(layer.get_hop_sequence()));
    // Written as a list of two lines, the network address and then a fixed 0: address 1234 becomes
    // "1234" followed by "0".
    writer.set_list(V::network_address, number(layer.get_net_address()) + "\n0");
    const PowerParameters power = power_parameters(layer.get_power_mode());
    writer.set_text(V::standby_mode, 0, number(power.s8));
    writer.set_text(V::wake_up_interval, 0, number(power.s9));
    writer.set_text(V::header_length, 0, number(power.s18));
    writer.set_text(V::listen_window, 0, number(power.s19));
    const RetryParameters retry = retry_parameters(layer.get_retry_level());
    writer.set_text(V::retry_count, 0, number(retry.s13));
    writer.set_text(V::retry_window, 0, number(retry.s14));
    writer.set_text(V::retry_timeout, 0, number(retry.s24));

    const SdcAddress* sdc = nullptr;
    for (const SdcAddress& candidate : sdc_addresses)
        if (sdc == nullptr && radio.is_linked(port_of(radio, SsLayer::sdc, candidate.mode)))
            sdc = &candidate;
    // A port this type lacks comes back as 0 and fails its is_linked test below, so one chain
    // serves both the USB and the QR I/O types.
    const int4 me = port_of(radio, SsLayer::me);
    const int4 me_master = port_of(radio, SsLayer::me_master);
    const int4 rs232 = port_of(radio, SsLayer::rs232);
    // Starts from the managed flag, which settles the matter for an attached radio. The last
    // branch below sets it to true, because a radio with no linked port is a node whatever the
    // flag says.
    bool node = radio.get_is_managed();
    if (sdc != nullptr) {
        writer.add(V::sdc_address);
        writer.set_text(V::active_interface, 0, "3");
        writer.set_text(V::sdc_address, 0, number(sdc->address));
    } else if (radio.is_linked(me)) {
        writer.add(V::me_baud_rate);
        writer.set_text(V::active_interface, 0, "2");
        writer.set_text(V::me_baud_rate, 0, number(me_code(me_rate(radio, me))));
    } else if (radio.is_linked(me_master)) {
        writer.add(V::me_baud_rate);
        writer.set_text(V::active_interface, 0, "5");
        writer.set_text(V::me_baud_rate, 0, number(me_code(me_rate(radio, me_master))));
    } else if (radio.is_linked(rs232)) {
        writer.add(V::rs232_baud_rate);
        writer.set_text(V::active_interface, 0, "1");
        writer.set_text(V::rs232_baud_rate, 0, number(six_type_rs232_code(rs232_rate(radio, rs232))));
    } else if (radio.is_linked(port_of(radio, SsLayer::usb))) {
        writer.set_text(V::active_interface, 0, "7");
    } else {
        const PelgramStackMember& pelgram = radio_pelgram(radio);
        writer.set_text(V::active_interface, 0, "6");
        writer.add({V::verify_interval, V::beacon_interval});
        const bool constrained = pelgram.is_constrained();
        writer.set_text(V::beacon_interval, 0, number(constrained ? 0 : seconds(pelgram.get_beacon_interval(false))));
        writer.set_text(V::verify_interval, 0, number(seconds(pelgram.get_verify_interval(false))));
        if (constrained)
            writer.set_list(V::allowed_neighbours,
                            format_ranges(neighbour_ranges(radio, radio.radio_stack(), true), NeighbourForm::compact));
        node = true;
    }
    // The address goes in only for a node, while the protocol mode is written either way. A radio
    // linked over USB and not managed ends with interface 7, mode 1 and no address.
    if (node) {
        writer.add(V::pelgram_address);
        writer.set_text(V::pelgram_address, 0, number(radio.get_pelgram_address()));
    }
    writer.set_text(V::protocol_mode, 0, node ? "2" : "1");
    return writer.get_summary();
}

} // namespace Tev::Rezevud
