// The ZJM's configuration summary (description 64, catalogue 1): identity,
// the Pelgram timing of the repeater radio port in use, the channels'
// measurement settings when the plan makes them, the repeater radio's role
// and network, and the low-power radio.
#include "foundation/exceptions.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"
#include "rezevud/models/zjm/dev_zjm.h"
#include "tunevo/settings/setting.h"

#include <charconv>
#include <string>

namespace Tev::Rezevud {

namespace {

namespace P = ZjmPort;

// The ZJM's settings (description 64), named as its description names them.
namespace ZjmSetting {
inline constexpr uint2 logger_name = 5, pelgram_address = 6, security_codes = 7, pelgram_router = 8;
inline constexpr uint2 max_packet_size = 18, encryption_key = 68;
inline constexpr uint2 beacon_interval = 11, verify_interval = 13, neighbours_allowed = 15;
inline constexpr uint2 measurement_interval = 21;
// A vibrating-wire channel's settings, the first channel's; the others
// follow one by one.
inline constexpr uint2 vw_channel = 22, vw_polynomial = 65, vw_baselines = 69;
// The repeater radio.
inline constexpr uint2 radio_off = 52, radio_address = 50, radio_mode = 27, radio_network_id = 49,
                       frequency_key = 28, network_uses_repeaters = 38, own_frequency_key = 41,
                       upstream_repeater_number = 44, repeater_number = 45, transmit_power = 34,
                       slave_protocol = 36, repeater = 43;
// The low-power radio.
inline constexpr uint2 net_address = 223, power_mode = 211, retry_level = 210, hop_sequence = 212;
} // namespace ZjmSetting

namespace V = ZjmSetting;

// The same pair, 64 and 1, with which the page rules look up the catalogue, so the two places have
// to change together.
constexpr uint2 zjm_summary_type = 64;
constexpr uint1 zjm_summary_version = 1;

// Writes the shortest decimal text that reads back as the same value, with a point whatever the
// locale. It calls add even for a setting the caller has added already, so it relies on getting
// that setting back with its other components kept.
void set_real(SummaryWriter& writer, uint2 id, uint4 component, double value)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    writer.add(id)->set_comp_value(StrAsc(std::string(buffer, result.ptr).c_str()), component, false);
}

// Takes the stack's second member, index 1, as the Pelgram one. A null stack, a stack with fewer
// than two members and an empty slot all end in the same exception, so a caller that gets a
// reference has a real member. The reference does not keep the stack alive.
const ProtocolStackMember& pelgram_of(const SharedPtr<ProtocolStack>& stack)
{
    if (!stack || stack->get_members().size() < 2 || !stack->get_members()[1])
        throw SharedPtrException<ProtocolStackMember>();
    return *stack->get_members()[1];
}

// The radio and the setting number the modes differently: 1, 3 and 4 become 2, 1 and 3. Any other
// value, 2 included, becomes 0.
int4 power_mode_code(int4 mode)
{
    switch (mode) {
    case 1:
        return 2;
    case 3:
        return 1;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// Testing the range before the cast keeps a negative level from turning into a huge unsigned
// number: -1 gives 0, 2 stays 2, 4 gives 0.
uint4 retry_level_code(int4 level)
{
    return level >= 1 && level <= 3 ? uint4(level) : 0;
}

} // namespace

// Fills one writer part by part and hands over its summary at the end. The device must belong to a
// station, and a linked port must have its Pelgram member; otherwise the method throws and no
// summary comes back. Without a repeater radio or a low-power radio, the part for that radio is
// left out.
SharedPtr<Tunevo::ConfigSummary> DevZjm::make_config_summary()
{
    SummaryWriter writer(*this, zjm_summary_type, zjm_summary_version);
    writer.add({V::pelgram_address, V::security_codes, V::logger_name, V::pelgram_router, V::max_packet_size,
                V::encryption_key});
    writer.set_u16(V::pelgram_address, 0, get_pelgram_address());
    // Levels count from 1 and components from 0, so level 3 fills component 2.
    for (uint4 level = 1; level <= 3; ++level)
        writer.set_u16(V::security_codes, level - 1, get_security_code(int(level)));
    if (get_station() == nullptr)
        throw SharedPtrException<Station>();
    writer.set_text(V::logger_name, 0, get_station()->get_name());
    writer.set_i32(V::pelgram_router, 0, pelgram_router ? -1 : 0);
    writer.set_i32(V::max_packet_size, 0, 1000);
    writer.set_text(V::encryption_key, 0, get_pelgram_encryption_key());

    RepeaterRadioMember* master = repeater_master();
    RepeaterRadioMember* slave = repeater_slave();
    // A port is in use once its member has at least one join. These two flags choose the branches
    // for the timing here and for the radio settings further down.
    const bool master_linked = master != nullptr && master->get_join_count() > 0;
    const bool slave_linked = slave != nullptr && slave->get_join_count() > 0;
    if (master != nullptr && (master_linked || slave_linked)) {
        writer.add({V::beacon_interval, V::verify_interval});
        // With both ports linked the master's timing is taken, which agrees with the role chosen
        // in the radio part below.
        const ProtocolStackMember& pelgram = pelgram_of(port(master_linked ? P::repeater_master : P::repeater_slave));
        writer.set_i32(V::beacon_interval, 0, int4(seconds(pelgram.get_beacon_interval(true))));
        writer.set_i32(V::verify_interval, 0, int4(seconds(pelgram.get_verify_interval(true))));
    }

    if (configure_measurements) {
        // The catalogue's interval is an I4 enumeration, which takes only
        // its signed setter (and refuses a value no item carries).
        writer.add(V::measurement_interval);
        writer.set_i32(V::measurement_interval, 0, int4(measurement_interval));
        for (std::size_t n = 0; n < channels.size(); ++n) {
            // Disabled channels are written too, with component 1 at 0 and their other values
            // kept.
            const Channel& channel = channels[n];
            // The second channel, n = 1, writes settings 23, 66 and 70. The ids leave room for
            // three channels: with n = 3 the terms would land on 65 + 3 = 68, which is the
            // encryption key.
            const auto head = uint2(V::vw_channel + n), terms = uint2(V::vw_polynomial + n),
                       baselines = uint2(V::vw_baselines + n);
            writer.add({head, terms, baselines});
            writer.set_text(head, 0, channel.name);
            writer.set_u32(head, 1, channel.enabled);
            writer.set_u32(head, 2, channel.excitation);
            writer.set_u32(head, 3, channel.low_freq);
            writer.set_u32(head, 4, channel.high_freq);
            writer.set_u32(head, 5, channel.thermistor_enabled);
            set_real(writer, head, 6, channel.therm_coef_a);
            set_real(writer, head, 7, channel.therm_coef_b);
            set_real(writer, head, 8, channel.therm_coef_c);
            writer.set_u32(head, 9, channel.calc_eng);
            writer.set_u32(head, 10, channel.use_digits);
            writer.set_u32(head, 11, channel.use_baseline);
            writer.set_u32(head, 12, channel.use_ambient_pressure);
            writer.set_text(head, 13, channel.units);
            // The array's order is the component order: the frequency terms fill 0 to 2, the
            // temperature terms and the hybrid one 3 to 5. Moving an entry would write a
            // coefficient into another one's place.
            const double coefficients[] = {channel.freq_squared, channel.freq_linear, channel.freq_const,
                                           channel.temp_squared, channel.temp_linear, channel.temp_hybrid};
            for (uint4 c = 0; c < 6; ++c)
                set_real(writer, terms, c, coefficients[c]);
            set_real(writer, baselines, 0, channel.baseline_freq);
            set_real(writer, baselines, 1, channel.baseline_temp);
        }
    }

    if (master != nullptr) {
        writer.add(V::radio_off);
        // A repeater radio with neither port linked is written as switched off, and none of its
        // other settings follow.
        if (!master_linked && !slave_linked) {
            writer.set_u32(V::radio_off, 0, 1);
        } else {
            writer.add({V::radio_address, V::radio_mode, V::radio_network_id, V::frequency_key,
                        V::network_uses_repeaters, V::own_frequency_key, V::upstream_repeater_number,
                        V::repeater_number, V::transmit_power});
            writer.set_u32(V::radio_off, 0, 0);
            writer.set_u16(V::radio_address, 0, get_pelgram_address());
            // With both ports linked the master role wins, and the slave's values are not written.
            if (master_linked) {
                writer.set_u32(V::radio_network_id, 0, uint4(master->get_network_id()));
                writer.set_u32(V::network_uses_repeaters, 0, master->get_repeaters_used());
                writer.set_u32(V::radio_mode, 0, 2);
                writer.set_u32(V::frequency_key, 0, uint4(master->get_frequency_key()));
                writer.set_u32(V::own_frequency_key, 0, master->get_use_repeater_frequency());
                writer.set_u32(V::upstream_repeater_number, 0, uint4(master->get_upstream_repeater_number()));
                writer.set_u32(V::repeater_number, 0, uint4(master->get_repeater_number()));
                writer.set_i32(V::transmit_power, 0, master->get_transmit_power());
            } else {
                // This branch is reached only when the slave is linked, so the pointer is not null
                // here.
                writer.add({V::slave_protocol, V::repeater});
                const RepeaterRadioMember* found = slave->find_master();
                // The network id and the use of repeaters have to match the whole network, so they
                // come from the master that was found. The frequency key, the repeater numbers and
                // the power are this radio's own. When no master is found, the slave's values
                // serve for both.
                const RepeaterRadioMember& root = found != nullptr ? *found : *slave;
                const bool repeater = slave->is_repeater();
                // The mode and the repeater flag come from the same answer and have to agree: 7
                // goes with 1, 3 goes with 0.
                writer.set_u32(V::radio_mode, 0, repeater ? 7 : 3);
                writer.set_u32(V::repeater, 0, repeater ? 1 : 0);
                writer.set_u32(V::radio_network_id, 0, uint4(root.get_network_id()));
                writer.set_u32(V::slave_protocol, 0, 2);
                writer.set_u32(V::network_uses_repeaters, 0, root.get_repeaters_used());
                writer.set_u32(V::frequency_key, 0, uint4(slave->get_frequency_key()));
                writer.set_u32(V::own_frequency_key, 0, slave->get_use_repeater_frequency());
                writer.set_u32(V::upstream_repeater_number, 0, uint4(slave->get_upstream_repeater_number()));
                writer.set_u32(V::repeater_number, 0, uint4(slave->get_repeater_number()));
                writer.set_i32(V::transmit_power, 0, slave->get_transmit_power());
            }
        }
    }

    if (const RadioNetworkMember* radio = low_power_radio()) {
        writer.add(V::radio_off);
        // No joins means the radio is off, and its network and timing settings are left out.
        if (radio->get_join_count() == 0) {
            writer.set_u32(V::radio_off, 0, 1);
        } else {
            writer.add({V::net_address, V::power_mode, V::retry_level, V::beacon_interval, V::verify_interval,
                        V::neighbours_allowed});
            writer.set_u32(V::radio_off, 0, 0);
            if (radio->get_radio_kind() != 80)
                writer.set_u32(V::hop_sequence, 0, radio->get_hop_sequence());
            writer.set_u32(V::net_address, 0, radio->get_net_address());
            writer.set_u32(V::power_mode, 0, uint4(power_mode_code(radio->get_power_mode())));
            writer.set_u32(V::retry_level, 0, retry_level_code(radio->get_retry_level()));
            // Held in a variable because the Pelgram member refers into the stack and the
            // neighbour ranges are worked out from it as well.
            const SharedPtr<ProtocolStack> stack = port(P::low_power);
            const ProtocolStackMember& pelgram = pelgram_of(stack);
            const bool constrained = pelgram.is_constrained();
            // A constrained member gets a beacon interval of 0 and a list of its neighbours
            // instead. An unconstrained one keeps its interval, and no list is written. The verify
            // interval is written in both cases.
            writer.set_u32(V::beacon_interval, 0, constrained ? 0 : seconds(pelgram.get_beacon_interval(true)));
            writer.set_u32(V::verify_interval, 0, seconds(pelgram.get_verify_interval(true)));
            if (constrained)
                writer.set_list(V::neighbours_allowed,
                                format_ranges(neighbour_ranges(*this, *stack, true), NeighbourForm::spaced));
        }
    }
    return writer.get_summary();
}

} // namespace Tev::Rezevud
